#pragma once
// The spectrum bars' node, built the way a scene file would build it:
//
//   Spectrum       SpectrumVisualizer (m_elements = the bars, spectrumMaterial = their material)
//   ├ Bar 0        SpectrumElement, SpriteRenderer drawn with the shared material
//   ├ Bar 1        ...
//   └ Bar N-1
//
// Bar i stands at local x = i * spacing, so that the recording mode and the offline recorder give
// it bin SpectrumAnalyzer::BinForBar(i * spacing). Each bar is a white sprite whose pivot is its
// bottom edge, so that it grows upwards from its rest scale; the material's colour tints all
// of them at once. The play scene places and scales the root node and sets the visualizer's
// scene references (m_game, m_colorScheme, m_spriteData).

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"

namespace pivot {

class SpectrumVisualizer;

struct SpectrumLayout {
  int bars = 32;
  float spacing = 18.f / 32.f;  // spreads the bars over local x 0 to 18: bins 20 to 601
  float barWidth = 0.45f;       // world units, before the root node's scale
  // The sprite's height in world units: a bar at vertical scale s stands s * barHeight tall, and a
  // recorded value v raises it by v * 2000 * barHeight (with the visualizer's default factors).
  float barHeight = 0.3f;
  float restScale = 0.1f;       // the bars' vertical scale at rest
  int sortingOrder = -10;       // behind the tiles and dots
};

// The local x position of every bar, in order.
std::vector<float> BarPositions(const SpectrumLayout& layout);
// The spectrum bin of every bar, in order: what a recording holds for each bar.
std::vector<int> BarBins(const SpectrumLayout& layout);

struct SpectrumBars {
  engine::Ref<engine::Node> root;
  engine::Ref<SpectrumVisualizer> visualizer;
  std::shared_ptr<engine::Material> material;
};

// Builds the bars' node under `parent` (at the root level when null). A layout without bars or
// with a spacing that is not positive is an error in the log and builds the default layout.
SpectrumBars BuildSpectrumBars(engine::World& world, engine::Node* parent = nullptr,
                               const SpectrumLayout& layout = {});

}  // namespace pivot
