/*
 * Turns the song position into what the tutorial shows. Begin plans the level, keeps the hints not
 * yet seen and finds the first tap; Step then compares the position with those times once a frame,
 * and End hides the result. Times planned in beats become seconds through m_crotchet, so that is
 * set before they are worked out. m_shown and m_firstTap point into m_hints, so that list must
 * stay unchanged until the next Begin.
 */
#include "game/play/TutorialGuide.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/Conductor.h"
#include "game/base/GameWorld.h"
#include "game/base/UserData.h"
#include "game/play/DotObject.h"
#include "game/play/Game.h"
#include "game/ui/IngameUI.h"

namespace pivot {

namespace {
constexpr int kMarkerOrder = 3;  // with the dots' rings, above the tiles
constexpr float kMarkerPulse = 0.35f;  // how much larger than a tile the ring starts each beat
const engine::Color kMarkerColour{1.f, 0.85f, 0.3f, 1.f};
}  // namespace

void TutorialGuide::Begin(Game& game) {
  // Runs first, while m_game still names the previous attempt and before m_hints is cleared,
  // because m_shown points into that list.
  End();
  m_game = &game;
  m_goDone = false;
  m_hints.clear();
  m_firstTap = nullptr;
  m_crotchet = game.m_conductor ? game.m_conductor->Crotchet() : 0.f;
  const GameData& data = game.Data();
  // With a crotchet of zero each beat would fall at second 0 and the marker's phase would divide
  // by zero, so no hints are planned.
  if (!data.clipData || !(m_crotchet > 0)) return;
  const LevelPlan plan = PlanLevel(data.clipData->levelData);
  const std::vector<double> beats = TapBeats(plan);
  // The first tap is the second entry of TapBeats; with fewer than two entries there is none to
  // announce, and Go counts as done.
  m_firstTapDue = beats.size() > 1 ? Seconds(beats[1]) : 0.f;
  if (beats.size() < 2) m_goDone = true;
  const bool shortPreview = data.levelData && data.levelData->isReview;
  UserData& user = UserData::GetInstance();
  for (TutorialHint& hint : PlanTutorial(user.CurrentLevel(), plan, shortPreview))
    if (!user.HintSeen(HintKey(hint.kind))) m_hints.push_back(std::move(hint));
  m_landed.assign(m_hints.size(), false);
  // The pointer is taken only once the list is complete, since push_back may move the elements.
  for (const TutorialHint& hint : m_hints)
    if (hint.kind == HintKind::FirstTap) m_firstTap = &hint;
  if (auto ui = game.ingameUIController) ui->SetTutorialText(CountdownTutorialText(user.CurrentLevel()));
  if (m_firstTap) MakeMarker();
}

void TutorialGuide::End() {
  if (m_game) {
    if (auto ui = m_game->ingameUIController) {
      ui->HideGo();
      ui->HideHint();
    }
  }
  if (m_marker) m_marker->SetActive(false);
  m_shown = nullptr;
}

void TutorialGuide::Step(float songPosition) {
  if (!m_game) return;
  StepGo(songPosition);
  MarkLandedHintsSeen();
  StepHints(songPosition);
  StepMarker(songPosition);
}

void TutorialGuide::StepGo(float songPosition) {
  auto ui = m_game->ingameUIController;
  if (!ui || m_goDone) return;
  if (!ui->IsShowingGo() && songPosition >= m_firstTapDue) ui->ShowGo();
  if (ui->IsShowingGo() && songPosition >= m_firstTapDue + m_crotchet) {
    ui->HideGo();
    m_goDone = true;
  }
}

void TutorialGuide::MarkLandedHintsSeen() {
  for (size_t i = 0; i < m_hints.size(); ++i) {
    if (m_landed[i] || m_game->CurrentSeqID() < m_hints[i].tile) continue;
    // The flag keeps this to one MarkHintSeen per hint and attempt, although the tile stays
    // reached in later frames.
    m_landed[i] = true;
    UserData::GetInstance().MarkHintSeen(HintKey(m_hints[i].kind));
  }
}

void TutorialGuide::StepHints(float songPosition) {
  // The latest hint whose stretch holds the position; a later one takes the place of an earlier.
  const TutorialHint* due = nullptr;
  // A stretch includes its start and excludes its end: with a crotchet of 0.5 s, beats 4 to 8
  // cover 2.0 s up to, but not including, 4.0 s.
  for (const TutorialHint& hint : m_hints)
    if (songPosition >= Seconds(hint.showFromBeats) && songPosition < Seconds(hint.hideAtBeats)) due = &hint;
  // The first tap's word lights exactly at its moment, and goes once the tap has landed.
  if (due == m_firstTap && due && m_game->CurrentSeqID() >= due->tile) due = nullptr;
  if (due == m_shown) return;
  m_shown = due;
  auto ui = m_game->ingameUIController;
  if (!ui) return;
  if (due) {
    ui->ShowHint(due->text);
  } else {
    ui->HideHint();
  }
}

void TutorialGuide::StepMarker(float songPosition) {
  if (!m_marker || !m_firstTap) return;
  const float due = Seconds(m_firstTap->dueBeats);
  const bool lit = songPosition >= due && songPosition < Seconds(m_firstTap->hideAtBeats) &&
                   m_game->CurrentSeqID() < m_firstTap->tile;
  if (m_marker->activeSelf() != lit) m_marker->SetActive(lit);
  if (!lit) return;
  // It starts large on the beat and closes onto the tile, once per crotchet.
  float phase = (songPosition - due) / m_crotchet;
  // Dropping the whole part leaves the place within the beat; lit ensures it is not negative. With
  // a crotchet of 0.5 s, 0.6 s after the due time gives 1.2, then 0.2, and a scale of 1 + 0.35 *
  // 0.8 = 1.28.
  phase -= static_cast<float>(static_cast<int>(phase));
  const float scale = 1.f + kMarkerPulse * (1.f - phase);
  m_marker->SetLocalScale({scale, scale, 1.f});
}

void TutorialGuide::MakeMarker() {
  engine::Ref<GameWorld> tiles = m_game->World();
  engine::Ref<DotObject> dot = m_game->Dot();
  if (!tiles || !dot || m_firstTap->tile >= tiles->Count()) return;
  engine::Ref<GameEntity> tile = tiles->GetObject(m_firstTap->tile);
  // The marker borrows a sprite from the dot: that of a node named Ring, or of the first renderer
  // found when no node has that name.
  engine::Ref<engine::SpriteRenderer> ring = dot->node().GetComponentInChildren<engine::SpriteRenderer>(true);
  for (auto& renderer : dot->node().GetComponentsInChildren<engine::SpriteRenderer>(true))
    if (renderer->node().name() == "Ring") ring = renderer;
  if (!tile || !ring || !ring->sprite()) return;
  m_marker = m_game->world().CreateNode("FirstTapMarker", &tiles->node());
  m_marker->SetPosition(tile->node().position());
  engine::Ref<engine::SpriteRenderer> renderer = m_marker->AddComponent<engine::SpriteRenderer>(ring->sprite());
  renderer->SetColor(kMarkerColour);
  renderer->SetSortingOrder(kMarkerOrder);
  m_marker->SetActive(false);
}

}  // namespace pivot
