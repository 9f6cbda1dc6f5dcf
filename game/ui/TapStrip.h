#pragma once
// TapStrip: a small horizontal chart of one attempt's landed taps, each a mark placed left to
// right in the order the taps landed along the path, above the centre line when the tap was late
// and below it when early (as far from the line as the tap was off, up to kRangeMs), coloured
// by side as well (white when on the beat), so that a run of early or late taps shows at a
// glance. The marks are child nodes with a flat-colour Image each, made once and reused when
// the strip is shown again.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pivot {

class TapOffsets;

class TapStrip : public engine::Component {
 public:
  static constexpr double kRangeMs = 150;  // a tap this far off or further sits at the strip's edge
  static constexpr float kMarkSize = 14;    // canvas units, narrower when there are many taps
  static constexpr const char* kMarkName = "TapMark";

  engine::Color earlyColour = engine::Color::FromBytes(90, 170, 255);
  engine::Color lateColour = engine::Color::FromBytes(255, 150, 70);
  engine::Color onBeatColour = engine::Color::White();  // within half a millisecond of the ideal moment

  // One mark per landed tap of `offsets`, the marks of an earlier showing beyond them hidden.
  void Show(const TapOffsets& offsets);
  int markCount() const { return shown_; }
  // Where mark `index` sits inside the strip, as fractions of its width and height (0..1).
  static engine::Vec2 MarkAnchor(int index, int count, double offsetMs);

 private:
  engine::Node& Mark(int index);

  std::vector<engine::Ref<engine::Node>> marks_;
  int shown_ = 0;
};

}  // namespace pivot
