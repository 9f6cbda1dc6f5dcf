/*
 * Converts DSP moments to song positions on demand; Position also changes state, because it
 * notices when an unlooped song ends.
 */
#include "engine/audio/MusicTimeline.h"

#include <algorithm>
#include <cmath>

namespace engine {

void MusicTimeline::Reset() {
  playing_ = false;
  held_ = 0;
  anchor_ = 0;
}

bool MusicTimeline::Start(double dspNow) {
  if (playing_) return false;
  const bool ended = durationKnown() && held_ >= duration_;
  // Held at 10 with rate 2 and dspNow 100, the anchor becomes 95, so DSP moment 101 reads 12.
  AnchorAt(ended ? 0 : held_, dspNow);
  playing_ = true;
  return true;
}

bool MusicTimeline::Pause(double dspNow) {
  if (!playing_) return false;
  held_ = Position(dspNow);
  playing_ = false;
  return true;
}

bool MusicTimeline::SetRate(double rate, double dspNow) {
  if (!(rate > 0) || !std::isfinite(rate)) return false;
  // Read first, because the old anchor only fits the old rate.
  const double position = Position(dspNow);
  rate_ = rate;
  if (playing_) AnchorAt(position, dspNow);
  return true;
}

void MusicTimeline::SetLoop(bool loop, double dspNow) {
  const double position = Position(dspNow);
  loop_ = loop;
  // Without the new anchor, switching looping off after the first pass would end the song at once.
  if (playing_) AnchorAt(position, dspNow);
}

double MusicTimeline::Position(double dspNow) {
  if (!playing_) return held_;
  const double position = std::max(0.0, (dspNow - anchor_) * rate_);
  if (!durationKnown()) return position;
  if (loop_) return std::fmod(position, duration_);
  if (position < duration_) return position;
  playing_ = false;
  held_ = duration_;
  return duration_;
}

bool MusicTimeline::Playing(double dspNow) {
  Position(dspNow);  // notices the end
  return playing_;
}

}  // namespace engine
