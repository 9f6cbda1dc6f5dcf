/*
 * Sorts a tap's offset into early, on time or late, picks the tile's picture for it and hangs a
 * marked node on the tile.
 */
#include "game/play/TapMark.h"

#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "game/play/FloorObject.h"

namespace pivot {
namespace {

const std::shared_ptr<engine::Sprite>& SpriteFor(const TapMarkSprites& sprites, TapTiming timing) {
  switch (timing) {
    case TapTiming::early: return sprites.early;
    case TapTiming::late: return sprites.late;
    default: return sprites.onTime;
  }
}

}  // namespace

TapTiming TapMark::TimingOf(double offsetSeconds) {
  // Both comparisons are strict, so an offset of exactly 0.005 is on time, while -0.008 is early.
  if (offsetSeconds < -kOnTimeSeconds) return TapTiming::early;
  if (offsetSeconds > kOnTimeSeconds) return TapTiming::late;
  return TapTiming::onTime;
}

engine::Ref<TapMark> TapMark::Place(FloorObject& tile, engine::Vec3 where, double offsetSeconds) {
  const TapTiming timing = TimingOf(offsetSeconds);
  const std::shared_ptr<engine::Sprite>& sprite = SpriteFor(tile.markSprites, timing);
  // Checked before the node is created, so a missing picture leaves nothing behind on the tile.
  if (!sprite) return nullptr;
  engine::Ref<engine::Node> node = tile.world().CreateNode(kNodeName, &tile.node());
  // Set after parenting and as a world position, so the mark lands at `where` whatever the tile's
  // own transform.
  node->SetPosition(where);
  engine::Ref<engine::SpriteRenderer> picture = node->AddComponent<engine::SpriteRenderer>(sprite);
  picture->SetSortingOrder(kSortingOrder);
  engine::Ref<TapMark> mark = node->AddComponent<TapMark>();
  mark->timing_ = timing;
  mark->offsetSeconds_ = offsetSeconds;
  return mark;
}

}  // namespace pivot
