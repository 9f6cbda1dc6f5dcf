#include "game/audio/LowLatencyAudio.h"

#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"
#include "engine/io/FileRequest.h"
#include "engine/io/FileRequests.h"
#include "engine/io/Files.h"
#include "game/audio/FileUtilities.h"
#include "game/audio/MusicPlugin.h"

namespace pivot {

using engine::Log;

namespace {
const MusicPluginApi& Api() { return MusicPlugin::Api(); }
}  // namespace

// --- entry points: each does nothing when the plug-in is missing ------------------------------

void LowLatencyAudio::Initialize(int samplerate, int buffersize) {
  if (Api().Initialize) Api().Initialize(samplerate, buffersize);
}
void LowLatencyAudio::LoadMusicFile(const std::string& path) {
  if (Api().LoadMusicFile) Api().LoadMusicFile(path.c_str());
}
void LowLatencyAudio::Play() {
  if (Api().Play) Api().Play();
}
void LowLatencyAudio::Pause() {
  if (Api().Pause) Api().Pause();
}
void LowLatencyAudio::SetVolume(float vol) {
  if (Api().SetVolume) Api().SetVolume(vol);
}
float LowLatencyAudio::GetVolume() { return Api().GetVolume ? Api().GetVolume() : 0.f; }
void LowLatencyAudio::SetTempo(double value, bool isMasterTempo) {
  if (Api().SetTempo) Api().SetTempo(value, isMasterTempo ? 1 : 0);
}
double LowLatencyAudio::GetPosition() { return Api().GetPosition ? Api().GetPosition() : 0.0; }
unsigned LowLatencyAudio::GetDuration() { return Api().GetDuration ? Api().GetDuration() : 0u; }
float LowLatencyAudio::GetCurrentProgress() { return Api().GetCurrentProgress ? Api().GetCurrentProgress() : 0.f; }
bool LowLatencyAudio::IsLoop() { return Api().IsLoop && Api().IsLoop() != 0; }
void LowLatencyAudio::SetLoop(bool loop) {
  if (Api().SetLoop) Api().SetLoop(loop ? 1 : 0);
}
bool LowLatencyAudio::IsPlaying() { return Api().IsPlaying && Api().IsPlaying() != 0; }

// --- the component ----------------------------------------------------------------------------

void LowLatencyAudio::Awake() {
  auto* output = world().FindService<engine::AudioOutput>();
  m_bufferSize = output ? output->bufferLength() : 256;
  m_sampleRate = output ? output->sampleRate() : 48000;
  Initialize(m_sampleRate, m_bufferSize);
  if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
  if (!audioSource) audioSource = node().AddComponent<engine::AudioSource>();
}

void LowLatencyAudio::OnApplicationPause(bool paused) {
  // On resume the music clock restarts playback itself; nothing to do here.
  if (paused) Pause();
}

void LowLatencyAudio::LoadStreamingAssetMusic(const std::string& relativePath, Completed onCompleted, Failed onFailed) {
  world().routines().Start(C_LoadMusicForAndroid(this, relativePath, std::move(onCompleted), std::move(onFailed)));
}

engine::Routine LowLatencyAudio::C_LoadMusicForAndroid(engine::Ref<LowLatencyAudio> self, std::string relativePath,
                                                       Completed onCompleted, Failed onFailed) {
  self->m_isAndroidMusicLoaded = false;
  self->m_copyFailed = false;
  self->m_copyError.clear();
  FileUtilities::Instance(self->world())
      ->CopyStreamingAssetsToPersistentFolder(
          relativePath, [self](const std::string& path) { if (self) self->OnMusicCopied(path); },
          [self](const std::string& error) {
            if (!self) return;
            self->m_copyFailed = true;
            self->m_copyError = error;
          });
  const double giveUpAt = self->world().time().time + kLoadTimeoutSeconds;
  for (;;) {
    if (!self) co_return;  // the bridge went away with its scene
    if (self->m_isAndroidMusicLoaded) {
      if (onCompleted) onCompleted();
      co_return;
    }
    if (self->m_copyFailed || self->world().time().time >= giveUpAt) {
      std::string error = self->m_copyFailed ? self->m_copyError
                                             : "Loading the music " + relativePath + " timed out after " +
                                                   std::to_string(static_cast<int>(kLoadTimeoutSeconds)) + " s";
      Log::Error(error);
      if (onFailed) onFailed(error);
      co_return;
    }
    co_await engine::NextFrame();
  }
}

void LowLatencyAudio::OnMusicCopied(const std::string& filePath) {
  LoadMusicFile(filePath);
  m_isAndroidMusicLoaded = true;
}

void LowLatencyAudio::SetTempo(float value) {
  SetTempo(static_cast<double>(value), false);
  if (audioSource) audioSource->SetPitch(value);
}

void LowLatencyAudio::SetupMusicTempo(float value) { SetTempo(static_cast<double>(value), true); }

void LowLatencyAudio::SetPlaybackLoop(bool value) { SetLoop(value); }

void LowLatencyAudio::SetVolumeMusic(float value) { SetVolume(value); }

void LowLatencyAudio::PlayMusic() {
  Play();
  Log::Info("Playing music file");
}

void LowLatencyAudio::PauseMusic() { Pause(); }

float LowLatencyAudio::GetCurrentMusicPosition() { return static_cast<float>(GetPosition()); }

void LowLatencyAudio::C_LoadMusicFromStreamingAssets(const std::string& relativePath, Completed onCompleted,
                                                     Failed onFailed) {
  std::string why;
  if (!FileUtilities::IsSafeRelativePath(relativePath, &why)) {
    Log::Error("Refused to load music into the audio source: " + why);
    if (onFailed) onFailed(why);
    return;
  }
  const auto& root = engine::Engine::Current().paths().streamingAssetsDir();
  std::string url = engine::Files::PathToFileUrl(root / relativePath);
  world().routines().Start(LoadIntoAudioSource(this, url, std::move(onCompleted), std::move(onFailed)));
}

engine::Routine LowLatencyAudio::LoadIntoAudioSource(engine::Ref<LowLatencyAudio> self, std::string url,
                                                     Completed onCompleted, Failed onFailed) {
  auto request = self->world().Service<engine::FileRequests>().Get(url);
  co_await engine::WaitFor(request);
  if (!self) co_return;
  // A failed request is a failure: no clip is taken from it.
  std::string error = request->error();
  engine::AudioClipPtr clip;
  if (error.empty()) {
    clip = request->audioClip();
    if (!clip) error = "the file at " + url + " is not audio that can be played: " + request->audioError();
  }
  if (!error.empty()) {
    Log::Warning(error);
    if (onFailed) onFailed(error);
  } else {
    if (self->audioSource) self->audioSource->SetClip(clip);
    if (onCompleted) onCompleted();
  }
  request.reset();
  co_await engine::NextFrame();
}

}  // namespace pivot
