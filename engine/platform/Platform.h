#pragma once
// The small interface each backend implements (headless under platform/headless, the desktop
// window under platform/sdl). The Engine calls BeginFrame first in every frame (pump the OS, fill
// this frame's input, advance the clocks) and Present last (draw the frame); the whole order of a
// frame is in engine/runtime/Engine.h.
// The backend installs its own services into the World when the Engine starts (its AudioOutput
// and its renderer's draw target), so game code never knows which backend runs.

#include <chrono>
#include <optional>
#include <string_view>
#include <thread>

namespace engine {

class World;
class Input;

struct PlatformEvents {
  bool quitRequested = false;
  // Set when the application lost (true) or regained (false) focus this frame.
  std::optional<bool> pauseChanged;
};

class Platform {
 public:
  virtual ~Platform() = default;
  virtual std::string_view name() const = 0;
  // Adds the backend's services (AudioOutput, the renderer's target, ...) to the world.
  virtual void Install(World& world) = 0;
  virtual void BeginFrame(float dt, Input& input, PlatformEvents& events) = 0;
  virtual void Present(World& world) = 0;
  // Between frames, in real time: returns at `due`, the start of the next frame. A backend with
  // real input reads it here as it arrives, so each press is stamped within moments of reaching
  // the program rather than when the next frame begins.
  virtual void WaitUntil(std::chrono::steady_clock::time_point due) { std::this_thread::sleep_until(due); }
  // Called once before the world and its services go away.
  virtual void Shutdown() {}
};

}  // namespace engine
