#pragma once
// Fades of every sprite under a node: at once, or over time.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/render/SpriteRenderer.h"

namespace pivot {

class FadeAnimator : public engine::Component {
 public:
  // From opacity 0 to `to`.
  virtual void FadeIn(engine::Ref<engine::Node> obj, float to, float duration) = 0;
  // From opacity 1 to `to`.
  virtual void FadeOut(engine::Ref<engine::Node> obj, float to, float duration) = 0;
};

class FadeEffectAnimator : public FadeAnimator {
 public:
  void FadeIn(engine::Ref<engine::Node> obj, float to, float duration) override;
  void FadeOut(engine::Ref<engine::Node> obj, float to, float duration) override;
  // Sets, or moves over `duration` seconds, the opacity of every sprite renderer on obj and its
  // active descendants from fromAlpha towards toAlpha, keeping their colours.
  void Fade(engine::Ref<engine::Node> obj, float duration, float fromAlpha, float toAlpha);

 private:
  engine::Routine FadeRoutine(std::vector<engine::Ref<engine::SpriteRenderer>> renderers, float duration,
                              float fromAlpha, float toAlpha);
};

}  // namespace pivot
