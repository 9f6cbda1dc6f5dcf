#pragma once
// One of the two dots. At any moment one dot is the pivot (`ischosen`) and sweeps the other, the
// moving dot, clockwise round itself at half a turn per crotchet of the music times the game
// speed. A tap asks the pivot to switch; at the pivot's next update it rounds the sweep to the
// nearest quarter turn and looks for the next tile of the path in that cell. Found: the moving
// dot is set exactly on the cell and becomes the pivot, the sweep's reference time moves to the
// ideal moment of the beat, and the tile's speed and camera turn take effect. Not found: the dot
// raises onDamage and the play state ends the attempt, asking FailedTapReason whether the tap
// that found nothing came before or after the next tile's ideal moment.
//
// A tap carries the song position at which it was pressed: the check rounds the sweep as it stood
// then (where the moving dot was when the player pressed), not as it stands at the update that
// handles it, and the landed tap's offset from the ideal moment goes to the game root's
// tapOffsets; the tile gets a TapMark where the moving dot was at the press. Taps of one frame after the first wait their turn: each is judged by the pivot of
// its moment, at its own position.
//
// Angles are radians in single precision, 0 straight up, growing clockwise; they are never
// reduced to one turn. The dot also records where the pivot placed it (the last 120 positions)
// so that a failed attempt can be replayed slowly.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/base/AttemptResult.h"
#include "game/base/GameEntity.h"

namespace pivot {

class Game;
class Conductor;
class FloorObject;

class DotObject : public GameEntity {
 public:
  static constexpr float PI = 3.1415927f;      // half a turn: the sweep per crotchet at speed 1
  static constexpr float HalfPI = 1.5707964f;  // the snapping step and the start angle
  static constexpr int MAX_CACHE_SIZE = 120;   // length of the position history
  // How much the pivot's radius shrinks per update once the attempt has failed.
  static constexpr float kShrinkPerUpdate = 0.05f;
  // The replay shows one recorded position per this many seconds, after a pause of kReplayPause.
  static constexpr float kReplayStepDelay = 0.1f;
  static constexpr float kReplayPause = 1.0f;

  // --- fields -------------------------------------------------------------------------------
  float radius = 1;  // distance at which this dot, as pivot, holds the moving dot
  engine::Ref<DotObject> otherDot;
  engine::Ref<engine::SpriteRenderer> spriteRender;  // template reference: draws the dot
  engine::Ref<engine::TrailRenderer> trailRenderer;  // template reference: kept, nothing reads it
  float snappednextangle = 0;  // the snapped angle of this dot's last completed switch
  float snappedlastangle = 0;  // base angle: where the sweep started at lastHitPosition
  bool flashed = false;        // vanished after a failure and raised onStop
  engine::Ref<Game> m_gameRef;
  engine::Ref<Conductor> conductor;

  engine::Event<DotObject*> onStop;
  engine::Event<DotObject*> onDamage;
  engine::Event<DotObject*, FloorObject*> onHit;
  engine::Event<DotObject*, FloorObject*> onSwitched;

  engine::Ref<engine::Node> tf;                  // own transform, looked up at start
  engine::Ref<engine::Node> m_cacheOtherTransf;  // the partner's, looked up when first needed
  engine::Vec3 m_cachePosition{};                // the position last given to the partner
  // Position history; allocated at start when replay is enabled, absent otherwise.
  std::unique_ptr<std::array<engine::Vec3, MAX_CACHE_SIZE>> m_lastPositions;
  std::int32_t m_storeCounter = 0;     // positions stored since the dot was made (goes past 120)
  std::int32_t m_currentPointer = -1;  // slot of the newest stored position
  std::int32_t layerMask = 0;          // bit of the "Floor" physics layer
  bool m_isEnableReplay = true;        // template setting: record positions for the replay
  bool m_isReplay = false;             // a replay runs; movement is suspended
  bool m_switchChoosen = false;        // a switch waits for this dot's next update
  bool m_switched = false;             // this update's check found the next tile
  std::optional<float> m_pressPosition;  // the song position of the awaited switch's tap
  std::vector<float> m_laterPresses;     // further taps of the same frame, in order
  engine::Ref<FloorObject> m_hitObject;  // the tile the check found
  bool ischosen = false;               // this dot is the pivot
  float angle = 0;                     // sweep angle of the moving dot round this dot

  float SnappedNextAngle() const { return snappednextangle; }
  float SnappedLastAngle() const { return snappedlastangle; }
  bool IsReplay() const { return m_isReplay; }

  // --- operations ---------------------------------------------------------------------------
  // Joins the dot to the game root and its partner, takes the root's clock, shows the level's
  // dot sprite (the second dot's when `isOther`) and finds the "Floor" layer. Called while the
  // play scene is built; missing parts of the scene are reported here as errors.
  void Initialize(engine::Ref<Game> game, engine::Ref<DotObject> other, bool isChoosen, bool isOther);
  // The first pivot's sweep starts pointing right.
  void InitFirstAngle() { snappedlastangle = HalfPI; }
  // Asks for a switch at this dot's next update, judged at the song position of that update.
  void SwitchChosen();
  // Asks for switches judged at the song positions the taps were pressed at (in order): the first
  // at this dot's next update; the others go on to the pivot after each landed switch.
  void SwitchChosenAt(const std::vector<float>& pressPositions);
  // The press position of the switch this dot waits for, if it waits for one that has one.
  std::optional<float> PendingPressPosition() const { return m_switchChoosen ? m_pressPosition : std::nullopt; }
  // The sweep angle of the moving dot at song position `position` (the pivot's reference as it is).
  float AngleAt(float position) const;
  // The sweep angle at which the moving dot is exactly over the next tile of the path, on the lap
  // nearest to the angle `near` (the first pivot's sweep passes it once a turn during the
  // count-in); none without a next tile.
  std::optional<float> NextTileAngleNear(float near) const;
  // Why this pivot's tap found no next tile: pressed before the moment the sweep reaches that
  // tile (early) or after it (late). The tap is the one waiting to be judged, at its press
  // position (without one, at the clock's position); without a next tile, the half turn straight
  // ahead stands for it.
  FailureReason FailedTapReason() const;

  // The angle rounded to the nearest quarter turn; a quotient exactly halfway goes to even.
  static float SnapAngle(float angle);
  // The unit step for a snapped angle: up, right, down, left for 0, 1, 2, 3 quarter turns,
  // counted modulo 4 (a count of -1 is left, as the angle -HalfPI points).
  static engine::Vec3 CardinalOffset(float snappedangle);
  // This dot's position plus the cardinal offset of `snappedangle`.
  engine::Vec3 SnappedCardinalDirection(float snappedangle) const;
  // Where this pivot holds the moving dot at sweep angle `sweepAngle`.
  engine::Vec3 MovingPositionAt(float sweepAngle) const;
  // Moves this dot onto the cell next to its partner in the direction of `snappedangle`.
  void SnapToCardinalDirection(float snappedangle);
  // Moves this dot to the nearest whole cell, at z = 0.
  bool SnapToGrid();

  void OnStop() { onStop.Raise(this); }
  void OnDamage() { onDamage.Raise(this); }
  // Raises onHit, then lets the tile react (a new colour sprite; lit).
  void OnHit(FloorObject* obj);
  void OnSwitched(FloorObject* obj) { onSwitched.Raise(this, obj); }

  // The steps of one update (public so that they can be driven one at a time).
  void UpdateMovement();
  void SetOthersToAngle();
  void CheckSwitch();
  void DoSwitch();

  // --- replay -------------------------------------------------------------------------------
  // Appends a position to the history; a dot without a history records nothing.
  void storePosition(engine::Vec3 position);
  // Starts the slow replay of the recorded positions; IsReplay stays set until it has ended.
  void ReplayFailStep();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  engine::Routine C_ReplayLastPosition();
  engine::Node& Self() const { return tf ? *tf : node(); }
  // Writes one error per missing part of the play scene that the dot needs in play.
  void ReportMissingSceneParts() const;
};

}  // namespace pivot
