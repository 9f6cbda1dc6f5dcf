#pragma once
// TutorialGuide: shows the level's tutorial on the song clock while the level is played: "Go" on
// the countdown label at the first tap's moment (for one beat), the hints of the level's
// TutorialPlan on the hint label, and on level 0 a pulsing ring on the first tile the dot must
// land on, lit from the moment the first tap is due until it lands. A hint the player's options
// mark as seen is not shown; a hint becomes seen once the dot lands on its tile.
//
// A plain object of the Play state: Begin on entry, Step once per frame with the clock's
// position, End on exit (everything it shows goes away).

#include <vector>

#include "engine/core/Node.h"
#include "game/level/TutorialPlan.h"

namespace pivot {

class Game;

class TutorialGuide {
 public:
  void Begin(Game& game);
  void Step(float songPosition);
  void End();

  // The song position at which the first tap is due (seconds), for what is shown then.
  float FirstTapDue() const { return m_firstTapDue; }
  // The hint on screen now, if any.
  const TutorialHint* ShownHint() const { return m_shown; }
  // The first-tap ring in the world (none on levels without it).
  engine::Ref<engine::Node> FirstTapMarker() const { return m_marker; }

 private:
  void StepGo(float songPosition);
  void StepHints(float songPosition);
  void StepMarker(float songPosition);
  void MarkLandedHintsSeen();
  void MakeMarker();
  float Seconds(double beats) const { return static_cast<float>(beats) * m_crotchet; }

  Game* m_game = nullptr;
  float m_crotchet = 0;
  float m_firstTapDue = 0;
  bool m_goDone = false;
  std::vector<TutorialHint> m_hints;  // those not yet seen when the attempt began
  std::vector<bool> m_landed;         // per hint: its tile was reached in this attempt
  const TutorialHint* m_shown = nullptr;
  const TutorialHint* m_firstTap = nullptr;
  engine::Ref<engine::Node> m_marker;
};

}  // namespace pivot
