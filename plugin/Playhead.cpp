#include "plugin/Playhead.h"

#include <algorithm>

namespace fmodex {

Playhead::Buffer Playhead::fill(FrameRing& ring, float* out, std::size_t frames, std::optional<long long> startLate,
                                bool lastPart, double& position) {
  if (ring.clears() != ringClears_) {  // emptied for a new song or a restart: what was owed is void
    ringClears_ = ring.clears();
    stop();
  }
  if (startLate) return start(ring, out, frames, *startLate, lastPart, position);
  return run(ring, out, frames, lastPart, position);
}

void Playhead::stop() {
  owed_ = 0;
  running_ = false;
}

// Waits until the ring also holds the frames the start drops, so that a ring still filling never
// leaves the song late.
Playhead::Buffer Playhead::start(FrameRing& ring, float* out, std::size_t frames, long long late, bool lastPart,
                                 double& position) {
  stop();
  const auto dropped = static_cast<std::size_t>(std::max(late, 0LL));
  const auto lead = static_cast<std::size_t>(std::min<long long>(std::max(-late, 0LL), static_cast<long long>(frames)));
  if (ring.readableFrames() < frames + dropped && !lastPart) return {};
  ring.skip(dropped, position);
  std::fill(out, out + lead * 2, 0.0f);
  const std::size_t read = ring.read(out + lead * 2, frames - lead, position);
  running_ = true;
  return {true, lead, read};
}

Playhead::Buffer Playhead::run(FrameRing& ring, float* out, std::size_t frames, bool lastPart, double& position) {
  if (owed_ > 0) owed_ -= ring.skip(owed_, position);
  if ((owed_ == 0 && ring.readableFrames() >= frames) || lastPart) {
    owed_ = 0;
    const std::size_t read = ring.read(out, frames, position);
    running_ = true;
    return {true, 0, read};
  }
  if (running_) owed_ += frames;  // this buffer was due and plays silence
  return {};
}

}  // namespace fmodex
