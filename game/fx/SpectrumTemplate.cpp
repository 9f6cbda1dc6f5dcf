/*
 * Turns a layout into a finished node tree. The layout is checked first, then the root gets the
 * visualizer and one material, and every bar node gets the same sprite, that material and an
 * element appended to the visualizer's list. BarPositions supplies both the node positions and the
 * input of BarBins, so a valid layout gives the same bar order in the scene and in a recording.
 */
#include "game/fx/SpectrumTemplate.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "game/fx/SpectrumAnalyzer.h"
#include "game/fx/SpectrumElement.h"
#include "game/fx/SpectrumVisualizer.h"

namespace pivot {
namespace {

constexpr float kPixelsPerUnit = 100.f;

SpectrumLayout Checked(const SpectrumLayout& layout) {
  // A NaN in a float field fails these comparisons as well, so it also leads to the default
  // layout.
  if (layout.bars > 0 && layout.spacing > 0 && layout.barWidth > 0 && layout.barHeight > 0 &&
      layout.restScale > 0) return layout;
  engine::Log::Error("BuildSpectrumBars: the layout needs at least one bar and a positive spacing, width, "
                     "height and rest scale (it has " + std::to_string(layout.bars) + " bars, spacing " +
                     std::to_string(layout.spacing) + "); the default layout is built instead");
  return {};
}

// A white bar of the layout's width and height whose pivot is its bottom edge.
std::shared_ptr<engine::Sprite> BarSprite(const SpectrumLayout& layout) {
  // Adding 0.5 before the cast rounds to the nearest pixel: the default 0.45 by 0.3 units give 45
  // by 30 pixels. The minimum of 1 keeps a very thin bar from getting an empty texture.
  const int width = std::max(1, static_cast<int>(layout.barWidth * kPixelsPerUnit + 0.5f));
  const int height = std::max(1, static_cast<int>(layout.barHeight * kPixelsPerUnit + 0.5f));
  return engine::Sprite::Create({.texture = engine::Texture::Solid("SpectrumBar", width, height, engine::Color::White()),
                                 .rect = {0, 0, static_cast<float>(width), static_cast<float>(height)},
                                 .pivot = {0.5f, 0.f},
                                 .pixelsPerUnit = kPixelsPerUnit,
                                 .name = "SpectrumBar"});
}

}  // namespace

std::vector<float> BarPositions(const SpectrumLayout& layout) {
  std::vector<float> positions;
  for (int i = 0; i < layout.bars; ++i) positions.push_back(static_cast<float>(i) * layout.spacing);
  return positions;
}

// The layout is used as given, without the fallback to defaults. With the default spacing of
// 0.5625, bar 1 maps to 38.75, so bin 39, and bar 31 to 601.25, so bin 601.
std::vector<int> BarBins(const SpectrumLayout& layout) {
  std::vector<int> bins;
  for (float x : BarPositions(layout)) bins.push_back(SpectrumAnalyzer::BinForBar(x));
  return bins;
}

SpectrumBars BuildSpectrumBars(engine::World& world, engine::Node* parent, const SpectrumLayout& requested) {
  const SpectrumLayout layout = Checked(requested);
  SpectrumBars bars;
  bars.root = world.CreateNode("Spectrum", parent);
  bars.material = engine::Material::Create("SpectrumBars");
  bars.visualizer = bars.root->AddComponent<SpectrumVisualizer>();
  bars.visualizer->spectrumMaterial = bars.material;
  const auto sprite = BarSprite(layout);
  const std::vector<float> positions = BarPositions(layout);
  for (size_t i = 0; i < positions.size(); ++i) {
    engine::Ref<engine::Node> node = world.CreateNode("Bar " + std::to_string(i), bars.root.get());
    node->SetLocalPosition({positions[i], 0, 0});
    // The element captures this scale as its rest scale once, so it has to be in place before the
    // element starts.
    node->SetLocalScale({1, layout.restScale, 1});
    auto renderer = node->AddComponent<engine::SpriteRenderer>(sprite);
    renderer->SetSharedMaterial(bars.material);
    renderer->SetSortingOrder(layout.sortingOrder);
    auto element = node->AddComponent<SpectrumElement>();
    element->m_renderer = renderer;
    // The place in this list decides which value of a recorded frame the bar shows.
    bars.visualizer->m_elements.push_back(element);
  }
  return bars;
}

}  // namespace pivot
