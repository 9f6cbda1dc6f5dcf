/*
 * Shows a moving window of tiles along the path, driven by the music clock's beats and the dots'
 * hits. initialize joins those events and hides the path; count-in beats then advance only the
 * revealing end, while each hit advances both ends. Two indices hold the window's ends, and the
 * fades themselves are left to the animator. LeaveEvents undoes the joins when the component is
 * disabled or destroyed.
 */
#include "game/fx/FloorFader.h"

#include "engine/core/Log.h"
#include "game/audio/Conductor.h"
#include "game/base/GameWorld.h"
#include "game/fx/FadeAnimator.h"
#include "game/play/DotObject.h"
#include "game/play/FloorObject.h"
#include "game/play/Game.h"

namespace pivot {

void FloorFader::initialize(Game* /*game*/) {
  if (!m_conductor || !m_game) {
    engine::Log::Error("FloorFader: the music clock (m_conductor) or the game root (m_game) is not set, so the "
                       "tile preview does not run and every tile stays visible; set both on the fader");
    return;
  }
  m_conductor->onBeat.Join(this, &FloorFader::OnBeat);
  m_conductor->onBar.Join(this, &FloorFader::OnBar);
  for (engine::Ref<DotObject> dot : {m_game->Dot(), m_game->DotOther()})
    if (dot) dot->onHit.Join(this, &FloorFader::OnHit);
  if (const auto& level = m_game->Data().levelData) m_maxPreview = level->maxPreviewBar;
  StartAnimation();
  // With a preview of 2 the offset is 3, so beats 3, 4 and 5 reveal tiles 1, 2 and 3.
  m_offset = kLastRevealBeat - m_maxPreview;
}

// Each join made in initialize needs its match here. The references are checked again because
// either may be empty by now.
void FloorFader::LeaveEvents() {
  if (m_conductor) {
    m_conductor->onBeat.Leave(this, &FloorFader::OnBeat);
    m_conductor->onBar.Leave(this, &FloorFader::OnBar);
  }
  if (!m_game) return;
  for (engine::Ref<DotObject> dot : {m_game->Dot(), m_game->DotOther()})
    if (dot) dot->onHit.Leave(this, &FloorFader::OnHit);
}

void FloorFader::StartAnimation() {
  if (!CanFade()) return;
  const int tiles = TileCount();
  // A duration of 0 hides the tile at once instead of starting a fade.
  for (int i = 1; i < tiles; ++i) m_animator->FadeOut(TileNode(i), 0.f, 0.f);
  // The clock's crotchet is still 0 while the song loads: the start tile shows at once.
  if (tiles > 0) m_animator->FadeIn(TileNode(0), m_fadeInAlpha, Crotchet());
  m_currentBarIndex = 0;
}

void FloorFader::OnBeat(Conductor* conductor) {
  const int beat = conductor ? conductor->BeatCount() : 0;
  if (beat <= kLastRevealBeat && beat >= m_offset) FadeIn();
}

void FloorFader::FadeIn() {
  // The index moves on even when nothing can be faded, so it keeps step with the beats and hits.
  m_currentBarIndex += 1;
  if (m_currentBarIndex < TileCount() && CanFade())
    m_animator->FadeIn(TileNode(m_currentBarIndex), m_fadeInAlpha, Crotchet() * static_cast<float>(m_maxPreview + 1));
}

void FloorFader::FadeOut() {
  if (m_fadeoutIndex >= TileCount()) return;
  // With a preview of 4 and a crotchet of 0.5 s, the fade takes 4 s.
  if (CanFade())
    m_animator->FadeOut(TileNode(m_fadeoutIndex), m_fadeOutAlpha, Crotchet() * 2.f * static_cast<float>(m_maxPreview));
  m_fadeoutIndex += 1;
}

void FloorFader::OnHit(DotObject* /*dot*/, FloorObject* tile) {
  FadeOut();
  FadeIn();
  m_lastFloor = tile;
}

int FloorFader::TileCount() const {
  if (!m_game || !m_game->World()) return 0;
  return m_game->World()->Count();
}

// Uses the game and its world unchecked, so callers first compare the index with TileCount, which
// is 0 when either is absent.
engine::Ref<engine::Node> FloorFader::TileNode(int index) const {
  engine::Ref<GameEntity> tile = m_game->World()->GetObject(index);
  return tile ? engine::Ref<engine::Node>(&tile->node()) : nullptr;
}

float FloorFader::Crotchet() const { return m_conductor ? m_conductor->Crotchet() : 0.f; }

bool FloorFader::CanFade() {
  if (m_animator) return true;
  // This is asked again on beats and hits, so the flag keeps the log to one message.
  if (!m_reportedNoAnimator) {
    m_reportedNoAnimator = true;
    engine::Log::Error("FloorFader: no fade animator is set (m_animator), so the tiles are not faded; set it to "
                       "the play scene's FadeEffectAnimator");
  }
  return false;
}

}  // namespace pivot
