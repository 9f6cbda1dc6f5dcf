#include "game/fx/GameCamera.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace pivot {
namespace {

// Progress of a timed change: elapsed / duration clamped to [0, 1]. A change without a duration
// is already finished (its quotient would be infinite, or not a number at elapsed 0).
float Progress(float elapsed, float duration) {
  if (!(duration > 0)) return 1.f;
  return engine::math::Clamp01(elapsed / duration);
}

}  // namespace

void GameCamera::Pulse() {
  fromsize = camsize - pulsemagnitude;
  tosize = camsize;
  pulsetimer = 0;
}

void GameCamera::ZoomOut() {
  pulsetimer = 0;
  tosize = kZoomOutSize;
  pulsedur = kZoomOutDuration;
}

void GameCamera::RotateSmooth(float angle) {
  torot += angle;
  fromrot = rot;
  rottimer = 0;
}

void GameCamera::FlashBg() {
  if (!flashBG) {
    engine::Log::Warning("GameCamera on \"" + name() +
                         "\": no flash overlay (flashBG) to show; the won level's white flash is skipped");
    return;
  }
  world().routines().Start(C_FlashBG(flashBG, &world()));
}

engine::Routine GameCamera::C_FlashBG(engine::Ref<engine::SpriteRenderer> flash, engine::World* world) {
  co_await engine::NextFrame();
  if (!flash) co_return;
  flash->SetColor(engine::Color::White());
  flash->node().SetActive(true);
  co_await engine::NextFrame();
  float alpha = 1.f;
  for (;;) {
    if (!flash) co_return;  // the scene went away under the flash
    alpha = engine::math::Clamp(alpha - kFlashFadeSpeed * world->deltaTime(), 0.f, 1.f);
    flash->SetColor({1, 1, 1, alpha});
    co_await engine::NextFrame();
    if (alpha <= 0) break;
  }
  // Hidden one frame after the colour reached full transparency.
  if (flash) flash->node().SetActive(false);
}

void GameCamera::Awake() {
  if (!flashBG)
    engine::Log::Error("GameCamera on \"" + name() +
                       "\": the flash overlay (flashBG) is not set; a won level will end without its "
                       "white flash. Give the camera node a white sprite child and set flashBG to it");
}

void GameCamera::Start() {
  camera = GetComponent<engine::Camera>();
  if (!camera) {
    engine::Log::Error(kNoCameraError);
    m_idle = true;
    return;
  }
  topos = node().position();
  frompos = topos;
  tosize = camsize;
}

void GameCamera::Update() {
  if (m_idle || !camera) return;
  const float dt = world().deltaTime();
  Glide(dt);
  ResizeView(dt);
  Roll(dt);
  ApplyRoll();
}

void GameCamera::Glide(float dt) {
  m_timer += dt;
  node().SetPosition(engine::math::Slerp(frompos, topos, Progress(m_timer, m_camspeed)));
}

void GameCamera::ResizeView(float dt) {
  pulsetimer += dt;
  const float size = fromsize + (tosize - fromsize) * Progress(pulsetimer, pulsedur);
  // The first change opens the view from size 0, and a pulse larger than the resting size
  // would go below it; a size of 0 or less cannot be drawn, so the camera keeps its last size.
  if (size > 0) camera->SetOrthographicSize(size);
}

void GameCamera::Roll(float dt) {
  rottimer += dt;
  rot = fromrot + (torot - fromrot) * Progress(rottimer, kRollDuration);
}

void GameCamera::ApplyRoll() {
  const engine::Vec3 angles = node().localEulerAngles();
  node().SetLocalEulerAngles({angles.x, angles.y, rot});
}

}  // namespace pivot
