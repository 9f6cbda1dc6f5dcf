/*
 * Show turns each tap offset into one child mark, taken from a pool that Mark grows on demand,
 * then places, sizes and colours it. The pool never shrinks; marks beyond the current count are
 * only deactivated.
 */
#include "game/ui/TapStrip.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "game/base/TapOffsets.h"

namespace pivot {

engine::Vec2 TapStrip::MarkAnchor(int index, int count, double offsetMs) {
  // With 4 taps, index 1 sits at x = 1.5 / 4 = 0.375, and 75 ms late gives y = 0.5 + 0.5 * 0.5 =
  // 0.75.
  const float x = count > 0 ? (static_cast<float>(index) + 0.5f) / static_cast<float>(count) : 0.5f;
  const double clamped = std::clamp(offsetMs / kRangeMs, -1.0, 1.0);
  return {x, static_cast<float>(0.5 + clamped * 0.5)};
}

engine::Node& TapStrip::Mark(int index) {
  while (static_cast<int>(marks_.size()) <= index) {
    engine::Ref<engine::Node> mark =
        world().CreateNode(std::string(kMarkName) + std::to_string(marks_.size()), &node());
    mark->AddComponent<engine::UiRect>();
    mark->AddComponent<engine::Image>(lateColour);
    marks_.push_back(mark);
  }
  return *marks_[static_cast<size_t>(index)];
}

void TapStrip::Show(const TapOffsets& offsets) {
  const std::vector<double>& seconds = offsets.seconds();
  const int count = static_cast<int>(seconds.size());
  engine::Ref<engine::UiRect> own = node().GetComponent<engine::UiRect>();
  const float width = own ? own->sizeDelta().x : 0;
  // A strip 200 wide with 50 taps gives marks of 4 units; the floor of 2 means marks overlap on a
  // very crowded strip.
  const float size = count > 0 && width > 0 ? std::clamp(width / static_cast<float>(count), 2.f, kMarkSize) : kMarkSize;
  for (int i = 0; i < count; ++i) {
    const double ms = seconds[static_cast<size_t>(i)] * 1000.0;
    engine::Node& mark = Mark(i);
    mark.GetComponent<engine::UiRect>()->Place(MarkAnchor(i, count, ms), {0.5f, 0.5f}, {0, 0}, {size, size});
    mark.GetComponent<engine::Image>()->SetColor(std::fabs(ms) < 0.5 ? onBeatColour : ms < 0 ? earlyColour : lateColour);
    mark.SetActive(true);
  }
  for (size_t i = static_cast<size_t>(count); i < marks_.size(); ++i) marks_[i]->SetActive(false);
  shown_ = count;
}

}  // namespace pivot
