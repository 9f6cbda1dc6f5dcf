#pragma once
// The state in which the level is played: taps become switch requests to the pivot dot once the
// count-in has passed, the miss rule ends the attempt when the moving dot has gone too long
// without a successful switch, and the dots' and the clock's events move the camera, keep the
// progress, light the reached tiles, play tile sounds and end the attempt (Failed or Won).
// A tap is handed to the pivot with the song position it was pressed at, and the miss rule looks
// at that moment too while a tap waits to be judged. As the attempt ends, its result line (see
// AttemptResult) is kept on the game root and written to the log, with why a failed attempt
// failed (the damaged pivot's early or late tap, or no tap when the miss rule ends it), and the
// attempt's percent, accuracy and outcome go to the level's record, written at once with the
// progress (UserData::EndAttempt). The level's tutorial runs alongside (TutorialGuide); the
// countdown number stays up past the play event while it says "Go".

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "game/base/AttemptResult.h"
#include "game/play/GameStateBase.h"
#include "game/play/LitTileIndex.h"
#include "game/play/TutorialGuide.h"

namespace pivot {

class Conductor;
class DotObject;
class FloorObject;

class GameStatePlay : public GameStateBase {
 public:
  void Enter(engine::Ref<engine::Node> entity) override;
  void Exit() override;
  void Update() override;

  void SetupCallbacks(DotObject* dot);
  void RemoveCallbacks(DotObject* dot);
  void OnConductorReady(Conductor* sender);
  void OnConductorPlay(Conductor* sender);
  void OnHit(DotObject* dotObj, FloorObject* floorObj);
  void OnSwitch(DotObject* dot, FloorObject* floor);
  void OnDamage(DotObject* dot);
  void OnMissed(DotObject* dot);
  void OnStopped(DotObject* dot);
  void GameOver(bool disable = false);

 private:
  void CameraFollow();
  void EndAttempt();
  void RelightReachedTiles();
  // The song positions of this frame's taps, in the order pressed (a tap without a moment: now).
  std::vector<float> TapPositions() const;
  void ReportResult(bool won);
  // Says once per attempt when the audio output device is no longer the one whose offset is applied.
  void ReportADeviceChange();

  engine::Ref<Conductor> m_conductor;
  FailureReason m_failure = FailureReason::none;  // why the attempt is ending, when it fails
  TutorialGuide m_tutorial;  // "Go", the hints and the first-tap ring, on the song clock
  LitTileIndex m_litTiles;  // the run of lit tiles, to find those on screen
  double m_inputOffsetSeconds = 0;  // the player's latency on this device, taken off every press
  std::string m_timingDevice;       // the audio output device the offset belongs to
  bool m_deviceChangeReported = false;  // a device change mid-level is warned about once
};

}  // namespace pivot
