#pragma once
// SpectrumElement: one bar of the spectrum. The bar rests at the scale it has in the scene and
// grows upwards from it (only the vertical scale changes); the SpectrumVisualizer gives it one
// value per update step. It also knows which bin of the spectrum it shows when the game records
// one (m_freq, from its local x position).
//
// All bars are drawn with one shared material, whose colour the visualizer animates; a bar's
// own status colours (colorStart, colorEnd) are kept for the status flash and drive nothing.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/SpriteRenderer.h"

namespace pivot {

class SpectrumElement : public engine::Component {
 public:
  // How much of its extra height a bar keeps from one update step to the next.
  static constexpr float kDecay = 0.95f;

  engine::Ref<engine::Node> cachedTransform;  // the bar's own node
  engine::Vec3 oriScale{1, 1, 1};             // scale at rest
  engine::Vec3 updateScale{1, 1, 1};          // current scale
  int m_freq = 0;                             // the spectrum bin this bar shows when recording
  engine::Ref<engine::SpriteRenderer> m_renderer;  // the bar's sprite; the node's own when unset

  // Status flash colours (see SpectrumVisualizer::Flash).
  engine::Color colorStart = engine::Color::White();
  engine::Color colorEnd = engine::Color::Clear();
  float colorTimer = 0;

  // Takes the rest scale, the transform and the bin from the node, once; Start does it, and the
  // visualizer does it first when it needs a bar that has not started yet.
  void CaptureRest();
  bool hasCapturedRest() const { return m_captured; }

  // One update step: the bar jumps up to `height` above its rest scale when that is higher than
  // its decayed extra height, else sinks by 5 % of its extra height.
  void Show(float height);
  // The extra height above rest.
  float ExtraHeight() const { return updateScale.y - oriScale.y; }

  void SetStatusColors(engine::Color from, engine::Color to);

 protected:
  // Captures the rest state and clears the shared material's colour (the bars start unseen; the
  // visualizer's first flash shows them).
  void Start() override;

 private:
  bool m_captured = false;
};

}  // namespace pivot
