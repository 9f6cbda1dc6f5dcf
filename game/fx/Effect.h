#pragma once
// Effect: a one-shot effect played on a scene node (a blink, a shine). The callback, when given,
// hears the effect once it has finished. The parameter list is accepted for callers that pass
// one; no effect reads it.

#include <any>
#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace pivot {

class Effect;
using OnFinishCallback = std::function<void(Effect*)>;

class Effect : public engine::Component {
 public:
  virtual void play(engine::Ref<engine::Node> target, OnFinishCallback callback,
                    const std::vector<std::any>& paramList) = 0;

 protected:
  OnFinishCallback m_callback;
};

// The play scene's effects, by index (the play states use entry 0 when the player fails).
class EffectManager : public engine::Component {
 public:
  std::vector<engine::Ref<Effect>> m_effects;  // set with the scene
};

}  // namespace pivot
