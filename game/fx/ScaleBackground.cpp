/*
 * Scales a background sprite to the main camera's view, once at start and, if ExecuteOnUpdate is
 * set, again on updates that find a changed orthographic size. The last size and scale are
 * remembered so that unchanged values cost no further work.
 */
#include "game/fx/ScaleBackground.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace pivot {

void ScaleBackground::Start() {
  m_cacheTrans = &node();
  Resize(KeepAspectRatio);
}

void ScaleBackground::Update() {
  if (ExecuteOnUpdate) Resize(KeepAspectRatio);
}

void ScaleBackground::Resize(bool keepAspect) {
  engine::Ref<engine::Camera> camera = engine::Camera::main(world());
  if (!camera) return;
  const float size = camera->orthographicSize();
  if (size == m_lastCamSize) return;
  m_lastCamSize = size;

  engine::Ref<engine::SpriteRenderer> renderer = GetComponent<engine::SpriteRenderer>();
  if (!renderer || !renderer->sprite()) return;
  const engine::Vec2 bounds = renderer->sprite()->worldSize();
  // Both bounds are divisors below.
  if (bounds.x <= 0 || bounds.y <= 0) return;

  const float viewHeight = 2 * size;
  // The camera's aspect is the screen's width over its height, kept up to date by the backend.
  const float viewWidth = viewHeight * camera->aspect();
  float scaleX = viewWidth / bounds.x;
  float scaleY = viewHeight / bounds.y;
  // The larger factor covers the view without distortion: a 4 by 5 sprite in a 16 by 10 view has
  // factors 4 and 2, so it becomes 16 by 20.
  if (keepAspect) scaleX = scaleY = std::max(scaleX, scaleY);

  if (scaleX == m_scale.x && scaleY == m_scale.y) return;
  m_scale.x = scaleX;
  m_scale.y = scaleY;
  engine::Node& target = m_cacheTrans ? *m_cacheTrans : node();
  target.SetLocalScale({scaleX, scaleY, m_scale.z});
}

}  // namespace pivot
