#pragma once
// A small scene that exercises the engine (the engine_demo program runs it): a row of tiles, a
// pivot dot and a moving dot that sweeps round it at half a turn per beat and hops to the next
// tile on every second beat, driven by the audio DSP clock. The pivot dot shines (the shine
// shader) on every beat, the moving dot has an outline (the outline shader) and leaves a trail,
// labels show the title and the beat, and a button plays a click sound and counts the clicks.
// It runs on every backend: headless it draws nothing and stays silent, but the same logic runs.

#include "engine/core/World.h"

namespace demo {

inline constexpr const char* kDemoSceneName = "Demo";

// Registers the "Demo" scene (and its templates) in the world.
void RegisterDemoScene(engine::World& world);

}  // namespace demo
