#pragma once
// The smallest backend that runs the game's clock as the desktop game does: the engine's SDL audio
// output (the real DeviceDspClock, interpolating between callbacks) as the World's AudioOutput, and
// no window, renderer or input.

#include <memory>
#include <string_view>

#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlAudioOutput.h"

namespace musicsync {

class MusicSyncPlatform final : public engine::Platform {
 public:
  explicit MusicSyncPlatform(engine::SdlAudioSettings settings) : settings_(settings) {}

  std::string_view name() const override { return "music-sync"; }
  void Install(engine::World& world) override;
  void BeginFrame(float dt, engine::Input& input, engine::PlatformEvents& events) override;
  void Present(engine::World&) override {}
  void Shutdown() override;

  // Valid after Install; owned by the World.
  engine::SdlAudioOutput& audio() { return *audio_; }

 private:
  engine::SdlAudioSettings settings_;
  engine::SdlAudioOutput* audio_ = nullptr;
};

}  // namespace musicsync
