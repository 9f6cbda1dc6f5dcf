/*
 * Plays audio devices without hardware. SDL_OpenAudioDevice registers a Device in the process-wide
 * Card and starts its thread; runDevice then produces one buffer per period, keeps it if the
 * device is captured, and updates the figures that streams() copies out. The card's mutex, the
 * capture mutex and each device's recursive lock are taken by runDevice one after another, not
 * nested, and closing joins the thread with the card's mutex released. captureLibrary has to be
 * called before the device it is meant for is opened.
 */
#include "tools/music_sync/SharedSoundCard.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace musicsync {
namespace {

// Above 0, which SDL_OpenAudioDevice returns for failure.
constexpr SDL_AudioDeviceID kFirstDeviceId = 100;
constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

struct Device {
  SDL_AudioSpec spec{};
  StreamInfo info;
  bool captured = false;
  std::recursive_mutex lock;  // SDL's device lock is recursive too
  std::atomic<bool> paused{true};
  std::atomic<bool> closing{false};
  std::vector<float> buffer;
  std::thread thread;
};

// Everything the card knows. Never destroyed: the plug-in closes its device from a static destructor.
struct Card {
  // Guards devices, closed, nextId and captureFragment, and also the info of a device once it is
  // in the map.
  std::mutex mutex;
  std::map<SDL_AudioDeviceID, std::shared_ptr<Device>> devices;
  std::vector<StreamInfo> closed;
  SDL_AudioDeviceID nextId = kFirstDeviceId;
  std::string captureFragment;

  std::mutex captureMutex;
  std::int64_t captureFrom = 0;
  std::vector<float> captured;
};

Card& card() {
  static Card* instance = new Card;
  return *instance;
}

// The returned shared_ptr keeps the Device alive after the mutex is released, even if another
// thread closes it meanwhile. Null for an unknown or closed id, which the SDL calls below treat as
// nothing to do.
std::shared_ptr<Device> findDevice(SDL_AudioDeviceID id) {
  std::lock_guard guard(card().mutex);
  auto it = card().devices.find(id);
  return it == card().devices.end() ? nullptr : it->second;
}

// Appends the part of a buffer that lies at or after captureFrom. With captureFrom 1000 and a
// 256-frame buffer starting at frame 768, skip is 232 and the last 24 frames (48 floats) are kept.
// The clamp makes a buffer wholly before captureFrom add nothing and one wholly after it go in
// complete.
void keepCaptured(const std::vector<float>& interleaved, std::int64_t firstFrame) {
  std::lock_guard guard(card().captureMutex);
  const std::int64_t frames = static_cast<std::int64_t>(interleaved.size() / 2);
  const std::int64_t skip = std::clamp<std::int64_t>(card().captureFrom - firstFrame, 0, frames);
  card().captured.insert(card().captured.end(), interleaved.begin() + skip * 2, interleaved.end());
}

// The device's clock: buffer i is due at start + i * buffer / rate, whatever the callback costs, so
// the stream never drifts against steady_clock; a late wake-up delays one callback, not the rest.
void runDevice(Device& device) {
  const std::int64_t bufferFrames = device.spec.samples;
  const std::int64_t rate = device.spec.freq;
  while (!device.closing) {
    // Computed from the total frame count, so the integer division's rounding does not add up: at
    // 48000 Hz, frame 768 is due 16,000,000 ns after the start. Only this thread changes frames,
    // so it may read it here without the card's mutex.
    const std::int64_t due = device.info.startNanos + device.info.frames * kNanosPerSecond / rate;
    // Returns at once when due has already passed, which lets the thread catch up after a late
    // buffer.
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(due)));
    bool called = false;
    {
      std::lock_guard guard(device.lock);
      if (device.paused) {
        // Silent buffers are still captured and counted below, so positions in the capture keep
        // matching stream frames across a pause.
        std::fill(device.buffer.begin(), device.buffer.end(), 0.0f);
      } else {
        called = true;
        device.spec.callback(device.spec.userdata, reinterpret_cast<Uint8*>(device.buffer.data()),
                             static_cast<int>(device.buffer.size() * sizeof(float)));
      }
    }
    // Taken after the callback returned, so it includes the wait for the device lock and the
    // callback's own running time.
    const std::int64_t late = SharedSoundCard::nowNanos() - due;
    if (device.captured) keepCaptured(device.buffer, device.info.frames);
    std::lock_guard guard(card().mutex);
    device.info.worstLateNanos = std::max(device.info.worstLateNanos, late);
    // Set once, before frames moves on: with three paused buffers of 256 frames first, it becomes
    // 768.
    if (called && device.info.firstCalledFrame < 0) device.info.firstCalledFrame = device.info.frames;
    device.info.frames += bufferFrames;
  }
}

// dladdr maps the callback's address to the file loaded there, which is how streams of the plug-in
// and the engine are told apart.
std::string ownerOf(SDL_AudioCallback callback) {
  Dl_info where{};
  if (dladdr(reinterpret_cast<void*>(callback), &where) == 0 || where.dli_fname == nullptr) return "?";
  return where.dli_fname;
}

}  // namespace

std::int64_t SharedSoundCard::nowNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SharedSoundCard::captureLibrary(const std::string& fragment) {
  std::lock_guard guard(card().mutex);
  card().captureFragment = fragment;
}

void SharedSoundCard::restartCapture(std::int64_t fromFrame) {
  std::lock_guard guard(card().captureMutex);
  card().captureFrom = fromFrame;
  card().captured.clear();
}

std::vector<float> SharedSoundCard::capture(std::int64_t& firstFrame) {
  std::lock_guard guard(card().captureMutex);
  firstFrame = card().captureFrom;
  return card().captured;
}

std::vector<StreamInfo> SharedSoundCard::streams() {
  std::lock_guard guard(card().mutex);
  std::vector<StreamInfo> all = card().closed;
  for (const auto& [id, device] : card().devices) all.push_back(device->info);
  return all;
}

StreamInfo SharedSoundCard::stream(const std::string& fragment) {
  for (const StreamInfo& info : streams()) {
    if (info.open && info.owner.find(fragment) != std::string::npos) return info;
  }
  // A default StreamInfo has open false, which is how callers see that nothing matched.
  return {};
}

}  // namespace musicsync

// --- SDL's device calls, as the engine and the plug-in make them ---------------------------------

using musicsync::Device;

extern "C" {

SDL_AudioDeviceID SDL_OpenAudioDevice(const char* /*device*/, int iscapture, const SDL_AudioSpec* desired,
                                      SDL_AudioSpec* obtained, int /*allowed_changes*/) {
  // The rest of the code relies on these limits: buffers are handled as two floats per frame, freq
  // is a divisor, and a buffer of 0 frames would never move the clock on.
  if (iscapture != 0 || desired == nullptr || desired->callback == nullptr || desired->format != AUDIO_F32SYS ||
      desired->channels != 2 || desired->freq <= 0 || desired->samples == 0) {
    SDL_SetError("the measurement's sound card plays stereo float streams with a callback only");
    return 0;
  }
  auto device = std::make_shared<Device>();
  device->spec = *desired;
  // In bytes, as SDL defines it: 256 frames give 256 * 2 * 4 = 2048.
  device->spec.size = static_cast<Uint32>(desired->samples) * 2 * sizeof(float);
  device->spec.silence = 0;
  device->buffer.assign(static_cast<std::size_t>(desired->samples) * 2, 0.0f);
  device->info.open = true;
  device->info.owner = musicsync::ownerOf(desired->callback);
  device->info.sampleRate = desired->freq;
  device->info.bufferFrames = desired->samples;
  device->info.startNanos = musicsync::SharedSoundCard::nowNanos();
  if (obtained != nullptr) *obtained = device->spec;
  SDL_AudioDeviceID id = 0;
  {
    std::lock_guard guard(musicsync::card().mutex);
    const std::string& fragment = musicsync::card().captureFragment;
    // Decided once, at opening. The empty check is needed because find("") matches every owner,
    // which would capture all streams.
    device->captured = !fragment.empty() && device->info.owner.find(fragment) != std::string::npos;
    id = musicsync::card().nextId++;
    musicsync::card().devices[id] = device;
  }
  Device* raw = device.get();
  // The thread holds a plain pointer; the map, and then the local shared_ptr in
  // SDL_CloseAudioDevice, keep the Device alive until the join.
  device->thread = std::thread([raw] { musicsync::runDevice(*raw); });
  return id;
}

void SDL_PauseAudioDevice(SDL_AudioDeviceID id, int pause_on) {
  if (auto device = musicsync::findDevice(id)) {
    std::lock_guard guard(device->lock);  // no callback runs once this returns
    device->paused = pause_on != 0;
  }
}

void SDL_LockAudioDevice(SDL_AudioDeviceID id) {
  if (auto device = musicsync::findDevice(id)) device->lock.lock();
}

void SDL_UnlockAudioDevice(SDL_AudioDeviceID id) {
  if (auto device = musicsync::findDevice(id)) device->lock.unlock();
}

// The caller must not hold this device's lock, since the thread may need it to finish its buffer
// before it can be joined.
void SDL_CloseAudioDevice(SDL_AudioDeviceID id) {
  std::shared_ptr<Device> device;
  {
    std::lock_guard guard(musicsync::card().mutex);
    auto it = musicsync::card().devices.find(id);
    if (it == musicsync::card().devices.end()) return;
    device = it->second;
    musicsync::card().devices.erase(it);
  }
  // The loop tests this once per buffer, so a last callback may still run during the join, but
  // none after it. The join must happen outside the card's mutex, which the thread takes at the
  // end of each buffer.
  device->closing = true;
  device->thread.join();
  std::lock_guard guard(musicsync::card().mutex);
  device->info.open = false;
  musicsync::card().closed.push_back(device->info);
}

}  // extern "C"
