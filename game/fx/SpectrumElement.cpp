#include "game/fx/SpectrumElement.h"

#include <algorithm>

#include "game/fx/SpectrumAnalyzer.h"

namespace pivot {

void SpectrumElement::CaptureRest() {
  if (m_captured) return;
  m_captured = true;
  cachedTransform = &node();
  oriScale = node().localScale();
  updateScale = oriScale;
  m_freq = SpectrumAnalyzer::BinForBar(node().localPosition().x);
  if (!m_renderer) m_renderer = GetComponent<engine::SpriteRenderer>();
}

void SpectrumElement::Start() {
  CaptureRest();
  // The colour the bar's flash would end on: clear. The material is shared by all bars; a bar
  // left on the process-wide default material (a scene without the bars' material) must not
  // clear it, since every other sprite draws with it.
  if (m_renderer && m_renderer->sharedMaterial() != engine::Material::DefaultSprite())
    m_renderer->sharedMaterial()->SetColor(colorEnd);
}

void SpectrumElement::Show(float height) {
  CaptureRest();
  const float growth = std::max(ExtraHeight() * kDecay, height);
  updateScale.y = oriScale.y + growth;
  if (cachedTransform) cachedTransform->SetLocalScale(updateScale);
}

void SpectrumElement::SetStatusColors(engine::Color from, engine::Color to) {
  colorStart = from;
  colorEnd = to;
  colorTimer = 0;
}

}  // namespace pivot
