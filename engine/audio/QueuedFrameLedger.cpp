/*
 * Sizes each mix from the posted and played totals, keeping played_ from passing posted_ so
 * queued() never goes negative.
 */
#include "engine/audio/QueuedFrameLedger.h"

#include <algorithm>

namespace engine {

QueuedFrameLedger::QueuedFrameLedger(int chunkFrames) : chunkFrames_(std::max(1, chunkFrames)) {}

std::int64_t QueuedFrameLedger::FramesToMix(std::int64_t aheadFrames) const {
  const std::int64_t missing = aheadFrames - queued();
  if (missing <= 0) return 0;
  // Rounds up: 200 missing frames with chunks of 128 give 2 chunks, 256 frames.
  const std::int64_t chunks = (missing + chunkFrames_ - 1) / chunkFrames_;
  return chunks * chunkFrames_;
}

void QueuedFrameLedger::Posted(std::int64_t frames) {
  if (frames > 0) posted_ += frames;
}

void QueuedFrameLedger::OnPlayedReport(std::int64_t playedTotal) {
  played_ = std::clamp(playedTotal, played_, posted_);
}

}  // namespace engine
