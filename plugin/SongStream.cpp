#include "plugin/SongStream.h"

#include <array>
#include <chrono>
#include <cstdio>

#include "plugin/Mp3Decoder.h"

namespace fmodex {

namespace {

constexpr std::size_t kRenderBlockFrames = 512;
constexpr auto kIdlePoll = std::chrono::milliseconds(2);

}  // namespace

SongStream::SongStream(std::string path, int outputRate, const TempoSettings& settings, FrameRing& ring,
                       AudioOutput& output)
    : path_(std::move(path)), outputRate_(outputRate), ring_(ring), output_(output), requestedSettings_(settings) {}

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
  Mp3Decoder decoder;
  if (!openSong(decoder)) {
    loadState_ = LoadState::Failed;
    return;
  }
  loadState_ = LoadState::Ready;
  while (!stopping_) {
    applyPendingRestart();
    if (renderIntoRing()) continue;
    if (decodeMore(decoder)) continue;
    waitForWork();
  }
}

bool SongStream::openSong(Mp3Decoder& decoder) {
  std::string error;
  if (!decoder.open(path_, error)) {
    std::fprintf(stderr, "FMODEx: LoadMusicFile failed: %s. No music is loaded.\n", error.c_str());
    return false;
  }
  songRate_ = decoder.sampleRate();
  if (decoder.expectedFrames() > 0) {
    song_.reserveFrames(static_cast<std::size_t>(decoder.expectedFrames()));
    publishLength(static_cast<double>(decoder.expectedFrames()));
  }
  renderer_.emplace(decoder.sampleRate(), outputRate_);
  return true;
}

void SongStream::publishLength(double frames) {
  songFrames_ = frames;
  durationMs_ = static_cast<uint32_t>(frames * 1000.0 / songRate_);
}

// Runs the restart the main thread asked for. The output is locked while the ring is emptied, so
// the callback never sees half of the old audio and half of the new.
void SongStream::applyPendingRestart() {
  if (!restartPending_) return;
  TempoSettings settings;
  std::optional<double> position;
  {
    std::lock_guard lock(requestMutex_);
    settings = requestedSettings_;
    position = requestedPosition_;
  }
  renderer_->prepare(settings);
  AudioOutputLock outputLock(output_);
  const double from = position ? *position : ring_.nextPosition().value_or(renderer_->nextPosition(song_));
  ring_.clear();
  renderer_->restart(settings, from);
  renderedToEnd_ = false;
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
  const std::size_t made = renderer_->render(song_, fullyDecoded_, frames.data(), positions.data(), room);
  ring_.write(frames.data(), positions.data(), made);
  if (renderer_->finished()) renderedToEnd_ = true;
  return made > 0;
}

bool SongStream::decodeMore(Mp3Decoder& decoder) {
  if (fullyDecoded_) return false;
  const bool more = decoder.decodeNextPiece(song_);
  decodedBytes_ = song_.bytesHeld();
  if (!more) {
    if (!decoder.lastError().empty()) {
      std::fprintf(stderr, "FMODEx: '%s' is damaged after %zu frames (%s); playing what was readable.\n",
                   path_.c_str(), song_.frameCount(), decoder.lastError().c_str());
    }
    publishLength(static_cast<double>(song_.frameCount()));
    fullyDecoded_ = true;
  }
  return true;
}

void SongStream::waitForWork() {
  std::unique_lock lock(requestMutex_);
  wake_.wait_for(lock, kIdlePoll, [this] { return stopping_ || restartPending_; });
}

}  // namespace fmodex
