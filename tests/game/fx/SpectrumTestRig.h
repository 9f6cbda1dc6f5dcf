#pragma once
// The spectrum bars of a play scene without its states: a game root (on an inactive node, so that
// it does not build a level) holding the song's data and two dots, and the bars built by
// BuildSpectrumBars, in a headless Engine whose resources folder receives the test recordings.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "game/audio/Conductor.h"
#include "game/audio/SpectrumData.h"
#include "game/fx/SpectrumElement.h"
#include "game/fx/SpectrumTemplate.h"
#include "game/fx/SpectrumVisualizer.h"
#include "game/level/ClipData.h"
#include "game/play/DotObject.h"
#include "game/play/Game.h"
#include "tests/game/GameTestEngine.h"

namespace pivot::testing_support {

struct SpectrumTestRig {
  static constexpr float kDt = 1.f / 60.f;

  explicit SpectrumTestRig(const std::string& name, std::string clipname = "song")
      : engine(name), resources(engine.folder() / "resources") {
    std::filesystem::create_directories(resources);
    auto root = world().CreateNode("Root");
    root->SetActive(false);
    game = root->AddComponent<Game>();
    clock = root->AddComponent<Conductor>();
    game->m_conductor = clock;
    auto clip = std::make_shared<ClipData>();
    clip->clipname = std::move(clipname);
    game->SetData(GameData{nullptr, clip});
    dot = root->AddComponent<DotObject>();
    other = root->AddComponent<DotObject>();
    game->SetDot(dot);
    game->SetDotOther(other);
  }

  engine::World& world() { return engine.world(); }

  // A packaged recording under this resource name.
  void AddRecording(const std::string& resource, const SpectrumData& recording) {
    ASSERT_TRUE(SaveSpectrumDataFile(recording, resources / (resource + ".bytes")));
  }
  void AddBytes(const std::string& resource, const std::string& bytes) {
    std::ofstream(resources / (resource + ".bytes"), std::ios::binary) << bytes;
  }

  // The bars, wired to the game root; they start at the next frame.
  SpectrumVisualizer& Build(const SpectrumLayout& layout) {
    bars = BuildSpectrumBars(world(), nullptr, layout);
    bars.visualizer->m_game = game;
    return *bars.visualizer;
  }
  SpectrumVisualizer& Build(int barCount) {
    SpectrumLayout layout;
    layout.bars = barCount;
    return Build(layout);
  }

  SpectrumElement& Bar(size_t i) { return *bars.visualizer->m_elements[i]; }
  engine::Color MaterialColor() const { return bars.material->color(); }

  void Step(int frames = 1) { engine.Step(frames, kDt); }

  gametest::GameTestEngine engine;
  std::filesystem::path resources;
  engine::Ref<Game> game;
  engine::Ref<Conductor> clock;
  engine::Ref<DotObject> dot, other;
  SpectrumBars bars;
};

// A recording of these frames.
inline SpectrumData Recording(std::vector<std::vector<float>> frames) {
  SpectrumData recording;
  for (auto& frame : frames) recording.data.push_back(std::move(frame));
  return recording;
}

}  // namespace pivot::testing_support
