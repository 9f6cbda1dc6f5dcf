#include "plugin/SongStream.h"

#include <array>
#include <chrono>
#include <cinttypes>
#include <cstdio>

namespace fmodex {

namespace {

constexpr std::size_t kRenderBlockFrames = 512;
// About 1.5 s of a 44.1 kHz song (256 KiB): far more than the renderer reads at once (1024 frames)
// or the ring holds, at any speed, so the decoder rides out a slow pass; and the same for any song.
constexpr std::size_t kWindowFrames = 65536;
// Decode when at least this much room is free, so that each decoder call does a useful amount.
constexpr std::size_t kDecodePieceFrames = 4608;
constexpr auto kIdlePoll = std::chrono::milliseconds(2);
// A header length (an estimate without a LAME/Info tag) may be off by a frame or two of MPEG.
constexpr int64_t kLengthSlackFrames = 2 * 1152;

}  // namespace

SongStream::SongStream(std::string path, std::unique_ptr<Mp3Decoder> decoder, int outputRate,
                       const TempoSettings& settings, FrameRing& ring, AudioOutput& output)
    : path_(std::move(path)),
      outputRate_(outputRate),
      ring_(ring),
      output_(output),
      requestedSettings_(settings),
      decoder_(std::move(decoder)),
      window_(kWindowFrames),
      renderer_(decoder_->sampleRate(), outputRate) {
  songRate_ = decoder_->sampleRate();
  if (decoder_->expectedFrames() > 0) publishLength(static_cast<double>(decoder_->expectedFrames()));
}

SongStream::~SongStream() { stop(); }

void SongStream::stop() {
  {
    std::lock_guard lock(requestMutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SongStream::start() {
  // The first restart sets the renderer up from the beginning with the settings given at creation.
  requestRestart(requestedSettings_, 0.0);
  thread_ = std::thread([this] { run(); });
}

void SongStream::requestRestart(const TempoSettings& settings, std::optional<double> songPosition) {
  {
    std::lock_guard lock(requestMutex_);
    requestedSettings_ = settings;
    // A restart from a given position wins over a later "from where it is" request in the same frame.
    if (songPosition || !restartPending_) requestedPosition_ = songPosition;
    restartPending_ = true;
  }
  wake_.notify_all();
}

void SongStream::run() {
  while (!stopping_) {
    applyPendingRestart();
    if (renderIntoRing()) continue;
    if (decodeAhead()) continue;
    waitForWork();
  }
}

void SongStream::publishLength(double frames) {
  songFrames_ = frames;
  durationMs_ = static_cast<uint32_t>(frames * 1000.0 / songRate_);
}

// Runs the restart the main thread asked for. The output is locked while the ring is emptied, so
// the callback never sees half of the old audio and half of the new; any seek the new position
// needs happens afterwards, in decodeAhead, with the output free (the callback plays silence
// meanwhile, as the restart is still pending for it).
void SongStream::applyPendingRestart() {
  if (!restartPending_) return;
  TempoSettings settings;
  std::optional<double> position;
  {
    std::lock_guard lock(requestMutex_);
    settings = requestedSettings_;
    position = requestedPosition_;
  }
  renderer_.prepare(settings);
  {
    AudioOutputLock outputLock(output_);
    const double from = position ? *position : ring_.nextPosition().value_or(renderer_.nextPosition(window_));
    ring_.clear();
    renderer_.restart(settings, from);
    renderedToEnd_ = false;
  }
  decodeAhead();  // at least the first piece from the new position, before the restart is over
  std::lock_guard lock(requestMutex_);
  // A request that arrived while this one ran stays pending for the next pass.
  if (requestedSettings_ == settings && requestedPosition_ == position) restartPending_ = false;
}

bool SongStream::renderIntoRing() {
  if (renderedToEnd_) return false;
  const std::size_t room = std::min(ring_.freeFrames(), kRenderBlockFrames);
  if (room == 0) return false;
  std::array<float, kRenderBlockFrames * 2> frames{};
  std::array<double, kRenderBlockFrames> positions{};
  const std::size_t made = renderer_.render(window_, frames.data(), positions.data(), room);
  ring_.write(frames.data(), positions.data(), made);
  if (renderer_.finished()) renderedToEnd_ = true;
  return made > 0;
}

// Keeps the window holding the frame the renderer needs next and as much after it as fits.
bool SongStream::decodeAhead() {
  if (renderer_.finished()) return false;
  const int64_t needed = renderer_.neededFrame();
  const auto length = window_.songLength();
  if (length && needed >= *length) return false;  // the renderer wraps or ends without new audio
  if (!window_.holds(needed) && needed != window_.end()) return seekDecoderTo(needed);
  if (decoderAtEnd_) return false;
  const std::size_t room = window_.roomKeeping(needed);
  if (room < kDecodePieceFrames && window_.holds(needed)) return false;  // far enough ahead
  switch (decoder_->decodeInto(window_, room)) {
    case Mp3Decoder::Step::Decoded: break;
    case Mp3Decoder::Step::EndOfFile: onEndOfFile(); break;
    case Mp3Decoder::Step::Failed: onDecodeError(); break;
  }
  return true;
}

bool SongStream::seekDecoderTo(int64_t frame) {
  if (!decoder_->seekTo(frame)) {
    std::fprintf(stderr, "FMODEx: warning: '%s' cannot be read from %s (%s); the song ends there.\n", path_.c_str(),
                 timeOf(frame).c_str(), decoder_->lastError().c_str());
    window_.setSongLength(frame);
    publishLength(static_cast<double>(frame));
    return true;
  }
  window_.restartAt(decoder_->nextFrame());
  decoderAtEnd_ = false;
  return true;
}

// The file's end: from now on the song is this long (a header that promised more was wrong, or the
// file was cut short, which is worth a warning the first time).
void SongStream::onEndOfFile() {
  decoderAtEnd_ = true;
  if (window_.songLength()) return;
  const int64_t end = decoder_->nextFrame();
  const int64_t promised = decoder_->expectedFrames();
  if (promised > 0 && end + kLengthSlackFrames < promised && !damageReported_) {
    std::fprintf(stderr, "FMODEx: warning: '%s' ends early, at %s of the %s its header gives; the file is cut short "
                 "(replace it with a whole copy). The song ends there.\n", path_.c_str(), timeOf(end).c_str(),
                 timeOf(promised).c_str());
    damageReported_ = true;
  }
  window_.setSongLength(end);
  publishLength(static_cast<double>(end));
}

// A stream that breaks off ends the song at the damage, with what was decoded before it.
void SongStream::onDecodeError() {
  const int64_t end = decoder_->nextFrame();
  if (!damageReported_) {
    std::fprintf(stderr, "FMODEx: warning: '%s' is damaged at %s (%s); the song ends there. Replace the file with a "
                 "good copy.\n", path_.c_str(), timeOf(end).c_str(), decoder_->lastError().c_str());
    damageReported_ = true;
  }
  decoderAtEnd_ = true;
  window_.setSongLength(end);
  publishLength(static_cast<double>(end));
}

// "1:23.456 (frame 3690000)": where in the song a frame lies.
std::string SongStream::timeOf(int64_t frame) const {
  const double seconds = static_cast<double>(frame) / songRate_;
  const auto minutes = static_cast<long long>(seconds / 60.0);
  char text[96];
  std::snprintf(text, sizeof(text), "%lld:%06.3f (frame %" PRId64 ")", minutes, seconds - 60.0 * minutes, frame);
  return text;
}

void SongStream::waitForWork() {
  std::unique_lock lock(requestMutex_);
  wake_.wait_for(lock, kIdlePoll, [this] { return stopping_ || restartPending_; });
}

}  // namespace fmodex
