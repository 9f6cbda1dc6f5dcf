#pragma once
// SpriteShininess: for a short while the sprite is drawn with the shine shader in a colour, its
// "_Shininess" following a triangle wave of the time since start-up; then the callback is
// called and the sprite's own shader and colour come back.

#include <map>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "game/fx/Effect.h"

namespace pivot {

class SpriteShininess : public Effect {
 public:
  void play(engine::Ref<engine::Node> target, OnFinishCallback callback,
            const std::vector<std::any>& paramList) override;

  // The triangle wave that rises from 0 to length and falls back, period 2 x length.
  static float PingPong(float t, float length);

  float m_duration = 0.3f;
  float m_signature = 0.7f;
  std::string m_shader = "Sprites/Shine";  // set with the scene
  engine::Color m_color{1, 0, 0, 1};
  engine::Ref<engine::Node> m_target;

 private:
  // A shine started while another runs on the same material must not take the shine's shader and
  // colour for the sprite's own: the first one remembers, the last one to end restores.
  struct Remembered {
    std::string shader;
    engine::Color color;
    int running = 0;
  };
  std::map<const engine::Material*, Remembered> m_remembered;

  engine::Routine _AnimateManaShininess(engine::Ref<engine::SpriteRenderer> renderer, float duration);
};

}  // namespace pivot
