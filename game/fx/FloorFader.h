#pragma once
// FloorFader: the tile preview. At the start of a level it hides every tile but the start tile,
// reveals one more per beat during the count-in, and from then on, each time a dot lands on a
// tile, fades out the oldest visible tile behind the dots and fades in one more at the far end, so
// that the level's maxPreviewBar tiles stay visible ahead. Only levels whose isReview is set use
// it (the game root calls initialize; otherwise it deactivates the fader's node).
//
// The fader does no fading itself: its fade animator fades a tile's node, with every sprite
// under it. Tiles are addressed by their index in the game root's tile list (their seqID).

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace pivot {

class Conductor;
class DotObject;
class FadeAnimator;
class FloorObject;
class Game;

class FloorFader : public engine::Component {
 public:
  // The last count-in beat: beats 1 to 5 may reveal tiles, later ones never do.
  static constexpr int kLastRevealBeat = 5;

  // --- set with the scene -------------------------------------------------------------------
  engine::Ref<Conductor> m_conductor;
  engine::Ref<Game> m_game;
  engine::Ref<FadeAnimator> m_animator;
  float m_fadeInAlpha = 1;   // a revealed tile fades to this
  float m_fadeOutAlpha = 0;  // a passed tile fades to this

  // --- state --------------------------------------------------------------------------------
  std::int32_t m_currentBarIndex = 0;  // the farthest tile revealed
  std::int32_t m_fadeoutIndex = 0;     // the next tile to fade out
  std::int32_t m_maxPreview = 4;       // tiles shown ahead; the level's maxPreviewBar
  std::int32_t m_offset = 0;           // the first count-in beat that reveals a tile
  engine::Ref<FloorObject> m_lastFloor;  // the tile landed on last

  // Sets the fader up for the level: joins the clock's beats and bars and both dots' hits, takes
  // the level's maxPreviewBar and hides the path but its start tile. `game` is not used: the
  // fader works on its own m_game and m_conductor, which refer to the same root and clock.
  void initialize(Game* game);

  void OnBeat(Conductor* conductor);
  void OnBar(Conductor* /*conductor*/) {}
  void OnPlay(Conductor* /*conductor*/) {}
  void OnReady(Conductor* /*conductor*/) {}
  // A dot landed on a tile: the oldest visible tile goes, one more is revealed ahead.
  void OnHit(DotObject* dot, FloorObject* tile);

  // Hides every tile but the start tile at once and shows the start tile.
  void StartAnimation();
  // Reveals the next tile, if there is one, over (maxPreview + 1) crotchets.
  void FadeIn();
  // Fades out the oldest visible tile, if there is one, over 2 * maxPreview crotchets.
  void FadeOut();

 protected:
  void OnDisable() override { LeaveEvents(); }
  void OnDestroy() override { LeaveEvents(); }

 private:
  void LeaveEvents();
  int TileCount() const;
  engine::Ref<engine::Node> TileNode(int index) const;
  float Crotchet() const;
  // Whether there is an animator to fade with; without one, an error (once) and no fades.
  bool CanFade();

  bool m_reportedNoAnimator = false;
};

}  // namespace pivot
