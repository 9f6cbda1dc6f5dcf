/*
 * Keeps a list of voices under one mutex and adds them into a stereo buffer on request. Values are
 * sanitised as they enter, so the mixing loop can rely on finite gains, steps and positions. Mix
 * only sets a voice's ended flag; FindLocked hides flagged voices from the other calls until Play
 * or Stop takes them out of the list.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr size_t kReservedVoices = 64;  // so that starting a voice rarely reallocates under the lock

float SanitizeVolume(float volume) { return std::isfinite(volume) ? std::max(volume, 0.0f) : 0.0f; }

float SanitizePitch(float pitch) {
  return std::isfinite(pitch) ? std::clamp(pitch, 0.0f, AudioMixer::kMaxPitch) : 0.0f;
}

// The result may equal the frame count, one past the last readable frame; MixFrames handles that
// case before it reads.
double ClampFrame(double frame, const AudioClip& clip) {
  if (!std::isfinite(frame)) return 0;
  return std::clamp(frame, 0.0, static_cast<double>(clip.frameCount()));
}

// Adds one voice into the buffer and advances its position; returns whether it reached the end of
// a clip that does not loop.
template <int Channels>
bool MixFrames(const AudioClip& clip, double& position, double step, float gain, bool loop,
               std::span<float> out) {
  const float* s = clip.samples().data();
  const std::int64_t frames = clip.frameCount();
  const auto length = static_cast<double>(frames);
  const size_t outFrames = out.size() / 2;
  // A voice moved to the very end (SetPosition) has nothing left to read.
  if (position >= length) {
    if (!loop) return true;
    // The length is above zero here, since Play marks a voice with an empty clip as ended and Mix
    // skips it; fmod by zero would give NaN.
    position = std::fmod(position, length);
  }
  for (size_t i = 0; i < outFrames; ++i) {
    const auto i0 = static_cast<std::int64_t>(position);
    // Position 2.25 reads frame 2 with a fraction of 0.25, so samples 0.2 and 0.6 blend to 0.2 +
    // 0.4 * 0.25 = 0.3.
    const auto frac = static_cast<float>(position - static_cast<double>(i0));
    // Past the last frame a looping voice reads towards the first one, others hold the last.
    const std::int64_t i1 = i0 + 1 < frames ? i0 + 1 : (loop ? 0 : i0);
    const float* a = s + i0 * Channels;
    const float* b = s + i1 * Channels;
    const float left = a[0] + (b[0] - a[0]) * frac;
    const float right = Channels == 2 ? a[Channels - 1] + (b[Channels - 1] - a[Channels - 1]) * frac : left;
    out[2 * i] += left * gain;
    out[2 * i + 1] += right * gain;
    position += step;
    if (position >= length) {
      if (!loop) return true;
      // One step can be longer than a short clip, so a single subtraction would not be enough:
      // with 10 frames, position 9 plus step 16 is 25, which wraps to 5. The fractional part
      // survives, which keeps loops in time.
      position = std::fmod(position, length);
    }
  }
  return false;
}

}  // namespace

// The floor of 1, also applied in SetOutputRate, keeps the division in MixVoiceLocked away from
// zero.
AudioMixer::AudioMixer(int outputRate) : outputRate_(std::max(outputRate, 1)) { voices_.reserve(kReservedVoices); }

int AudioMixer::outputRate() const {
  std::lock_guard lock(mutex_);
  return outputRate_;
}

void AudioMixer::SetOutputRate(int rate) {
  std::lock_guard lock(mutex_);
  outputRate_ = std::max(rate, 1);
}

float AudioMixer::masterVolume() const {
  std::lock_guard lock(mutex_);
  return masterVolume_;
}

void AudioMixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  masterVolume_ = SanitizeVolume(volume);
}

VoiceId AudioMixer::Play(AudioClipPtr clip, const VoiceParams& params) {
  if (!clip) return kNoVoice;
  Voice voice;
  voice.clip = std::move(clip);
  voice.params = params;
  voice.params.volume = SanitizeVolume(params.volume);
  voice.params.pitch = SanitizePitch(params.pitch);
  voice.position = ClampFrame(params.startFrame, *voice.clip);
  // An empty clip still gets an id, but the voice counts as ended from the start, so IsActive is
  // false for it.
  voice.ended = voice.clip->frameCount() == 0;
  // Declared before the lock because locals are destroyed in reverse order: the mutex is released
  // first, then the clips are dropped.
  std::vector<Voice> ended;
  std::lock_guard lock(mutex_);
  ended = TakeEndedLocked();
  voice.id = nextId_++;
  voices_.push_back(std::move(voice));
  return voices_.back().id;
}

void AudioMixer::Stop(VoiceId id) {
  std::vector<Voice> removed;  // destroyed after the lock is released
  std::lock_guard lock(mutex_);
  // Marking the voice lets the same sweep remove it along with those that ended while mixing.
  if (Voice* v = FindLocked(id)) v->ended = true;
  removed = TakeEndedLocked();
}

void AudioMixer::StopAll() {
  std::vector<Voice> removed;
  std::lock_guard lock(mutex_);
  removed.swap(voices_);
  // The swap left voices_ with the capacity of an empty vector, so the reserve is made again.
  voices_.reserve(kReservedVoices);
}

void AudioMixer::SetPaused(VoiceId id, bool paused) {
  std::lock_guard lock(mutex_);
  if (Voice* v = FindLocked(id)) v->params.paused = paused;
}

void AudioMixer::SetVolume(VoiceId id, float volume) {
  std::lock_guard lock(mutex_);
  if (Voice* v = FindLocked(id)) v->params.volume = SanitizeVolume(volume);
}

void AudioMixer::SetPitch(VoiceId id, float pitch) {
  std::lock_guard lock(mutex_);
  if (Voice* v = FindLocked(id)) v->params.pitch = SanitizePitch(pitch);
}

void AudioMixer::SetLoop(VoiceId id, bool loop) {
  std::lock_guard lock(mutex_);
  if (Voice* v = FindLocked(id)) v->params.loop = loop;
}

void AudioMixer::SetPosition(VoiceId id, double frame) {
  std::lock_guard lock(mutex_);
  if (Voice* v = FindLocked(id)) v->position = ClampFrame(frame, *v->clip);
}

bool AudioMixer::IsActive(VoiceId id) const {
  std::lock_guard lock(mutex_);
  return FindLocked(id) != nullptr;
}

bool AudioMixer::IsPlaying(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = FindLocked(id);
  return v && !v->params.paused;
}

std::optional<double> AudioMixer::Position(VoiceId id) const {
  std::lock_guard lock(mutex_);
  if (const Voice* v = FindLocked(id)) return v->position;
  return std::nullopt;
}

size_t AudioMixer::activeVoiceCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.ended; }));
}

void AudioMixer::Mix(std::span<float> stereoOut) {
  // Voices add to the buffer, so it must start silent; with no voice to play, the silence is the
  // result.
  std::fill(stereoOut.begin(), stereoOut.end(), 0.0f);
  std::lock_guard lock(mutex_);
  // A paused or zero-pitch voice is skipped whole, so its position stays put and it resumes from
  // there.
  for (Voice& voice : voices_)
    if (!voice.ended && !voice.params.paused && voice.params.pitch > 0) MixVoiceLocked(voice, stereoOut);
}

void AudioMixer::MixVoiceLocked(Voice& voice, std::span<float> stereoOut) const {
  const AudioClip& clip = *voice.clip;
  // Clip frames per output frame: pitch 2 with a 24000 Hz clip on a 48000 Hz output gives a step
  // of 1.
  const double step = static_cast<double>(voice.params.pitch) * clip.sampleRate() / outputRate_;
  const float gain = voice.params.volume * masterVolume_;
  voice.ended = clip.channels() == 2
                    ? MixFrames<2>(clip, voice.position, step, gain, voice.params.loop, stereoOut)
                    : MixFrames<1>(clip, voice.position, step, gain, voice.params.loop, stereoOut);
}

AudioMixer::Voice* AudioMixer::FindLocked(VoiceId id) {
  // Ids are handed out once each, so the search can stop at the first match even when that voice
  // has ended.
  for (Voice& v : voices_)
    if (v.id == id) return v.ended ? nullptr : &v;
  return nullptr;
}

const AudioMixer::Voice* AudioMixer::FindLocked(VoiceId id) const {
  for (const Voice& v : voices_)
    if (v.id == id) return v.ended ? nullptr : &v;
  return nullptr;
}

std::vector<AudioMixer::Voice> AudioMixer::TakeEndedLocked() {
  std::vector<Voice> ended;
  // Live voices keep their relative order at the front, and the ended ones gather behind them.
  auto firstEnded = std::stable_partition(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.ended; });
  if (firstEnded == voices_.end()) return ended;
  // Moving the voices out carries their clip references along, so the erase below destroys emptied
  // entries and frees no clip under the lock.
  ended.assign(std::make_move_iterator(firstEnded), std::make_move_iterator(voices_.end()));
  voices_.erase(firstEnded, voices_.end());
  return ended;
}

}  // namespace engine
