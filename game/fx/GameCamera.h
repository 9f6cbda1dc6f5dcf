#pragma once
// GameCamera: drives the play scene's orthographic camera. Three independent timed changes run
// side by side and advance once per frame:
//   - the glide of the position from `frompos` to `topos` over `Camspeed` seconds (the play
//     state points it at the new pivot after every switch), turning the direction evenly;
//   - the size change from `fromsize` to `tosize` over `pulsedur` seconds (a pulse on every hit,
//     a long zoom-out when the level ends);
//   - the roll from `fromrot` to `torot` in half a second (camera-turn tiles add to the target).
// A white full-screen sprite (`flashBG`) flashes and fades out at the end of a won level.
//
// Every change restarts from its stored start value when its timer is reset, not from where an
// unfinished change had got to, and stays at its target once its factor has reached 1.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/ColourScheme.h"

namespace pivot {

class GameCamera : public engine::Component {
 public:
  static constexpr const char* kNoCameraError = "No camera in game, every thing will go wrong";
  static constexpr float kZoomOutSize = 100.f;
  static constexpr float kZoomOutDuration = 10.f;
  static constexpr float kRollDuration = 0.5f;
  static constexpr float kFlashFadeSpeed = 2.f;  // opacity units per second: gone in half a second

  engine::Ref<engine::Node> following;  // kept for the scene's authors; nothing reads it
  engine::Ref<engine::SpriteRenderer> flashBG;  // white sprite covering the view, inactive at rest
  engine::Vec3 topos{0, 0, 0};
  engine::Vec3 frompos{0, 0, 0};
  engine::Color fromcol = engine::Color::Clear(), tocol = engine::Color::Clear();
  float coltimer = 0, coldur = 0;
  engine::Color col = engine::Color::Clear();
  float torot = 0;
  float fromrot = 0;
  float rot = 0;
  float pulsemagnitude = 0.2f;  // setting: how far a pulse shrinks the view
  float camsize = 5.f;          // setting: the resting orthographic size
  float tosize = 0;
  float fromsize = 0;
  float pulsetimer = 0;
  float rottimer = 0;
  float pulsedur = 0.2f;
  engine::Ref<engine::Camera> camera;  // the camera on this node, found at start
  bool doAnimation = true;
  std::shared_ptr<const ColourScheme> currentColourScheme;

  // Seconds since the current glide began; the play state resets it when it starts a glide.
  float timer() const { return m_timer; }
  void SetTimer(float value) { m_timer = value; }
  // Seconds a glide takes; the game root sets it to two beats once the music clock is ready.
  float Camspeed() const { return m_camspeed; }
  void SetCamspeed(float value) { m_camspeed = value; }

  // The view snaps in by `pulsemagnitude` and opens back to `camsize` over `pulsedur`.
  void Pulse();
  // From the start value of the last size change to 100 over 10 seconds. `pulsedur` stays at 10,
  // so later pulses are as slow: the level is over by then.
  void ZoomOut();
  // Adds `angle` degrees to the roll target and rolls there from the current roll in half a second.
  void RotateSmooth(float angle);
  // Shows the white overlay and fades it out over half a second. The routine runs on the world's
  // own scheduler, not on this component; it holds only a weak reference to the overlay, so it
  // ends quietly when the scene goes away before the flash is over.
  void FlashBg();

  // The flash routine: one step per frame (see FlashBg). Static, because it is not owned by this
  // component and may outlive it.
  static engine::Routine C_FlashBG(engine::Ref<engine::SpriteRenderer> flash, engine::World* world);

 protected:
  // Reports a missing overlay while the scene is being built, before anything can ask for a flash.
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Glide(float dt);
  void ResizeView(float dt);
  void Roll(float dt);
  void ApplyRoll();

  float m_timer = 0;
  float m_camspeed = 0;
  bool m_idle = false;  // no camera on the node: nothing to drive
};

}  // namespace pivot
