#include "tools/music_sync/MusicSyncPlatform.h"

#include "engine/core/World.h"

namespace musicsync {

void MusicSyncPlatform::Install(engine::World& world) {
  std::unique_ptr<engine::AudioOutput> output = engine::SdlAudioOutput::Open(settings_);
  audio_ = static_cast<engine::SdlAudioOutput*>(output.get());
  world.AddService<engine::AudioOutput>(std::move(output));
}

void MusicSyncPlatform::BeginFrame(float, engine::Input&, engine::PlatformEvents&) {
  if (audio_) audio_->Advance();  // what the desktop backend does each frame (nothing with a device)
}

void MusicSyncPlatform::Shutdown() {
  if (audio_) audio_->Close();
}

}  // namespace musicsync
