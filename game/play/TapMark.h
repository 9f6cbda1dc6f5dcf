#pragma once
// TapMark: the small mark a landed tap leaves on its tile, where the moving dot really was when the
// tap was pressed (beside the cell the dot was snapped to), so that the player sees how early or
// late each tap was. Early, on-time and late taps get marks of different shapes and colours (the
// tile template paints them). The mark is a child of the tile's node: it moves and fades with the
// tile, and it changes nothing of the play.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"

namespace pivot {

class FloorObject;

// How a landed tap stood against its tile's ideal moment.
enum class TapTiming { early, onTime, late };

// The three mark pictures; a tile whose template has none for a timing gets no mark for it.
struct TapMarkSprites {
  std::shared_ptr<engine::Sprite> early;
  std::shared_ptr<engine::Sprite> onTime;
  std::shared_ptr<engine::Sprite> late;
};

class TapMark : public engine::Component {
 public:
  // Taps at most this far (seconds) from the ideal moment, either way, count as on time: closer
  // than a frame at any common refresh rate, where the two positions would touch on screen.
  static constexpr double kOnTimeSeconds = 0.005;
  // Drawn above the tiles, the ring and the dots, so that a fresh mark shows at once.
  static constexpr int kSortingOrder = 5;
  static constexpr const char* kNodeName = "TapMark";

  TapMark() { SetReceivesUpdate(false); }

  // Early below -kOnTimeSeconds, late above kOnTimeSeconds, on time in between.
  static TapTiming TimingOf(double offsetSeconds);
  // Puts a mark for a tap `offsetSeconds` from the ideal moment (late positive) on `tile`, at the
  // world position `where`, with the tile's mark picture for that timing. Returns the mark; none
  // when the tile has no picture for that timing.
  static engine::Ref<TapMark> Place(FloorObject& tile, engine::Vec3 where, double offsetSeconds);

  TapTiming timing() const { return timing_; }
  double offsetSeconds() const { return offsetSeconds_; }

 private:
  TapTiming timing_ = TapTiming::onTime;
  double offsetSeconds_ = 0;
};

}  // namespace pivot
