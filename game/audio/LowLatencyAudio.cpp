#include "game/audio/LowLatencyAudio.h"

#include <filesystem>
#include <system_error>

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

// --- entry points: each does nothing when the plug-in lacks it (saying so once) -----------------

namespace {

// The entry point when the plug-in has it; otherwise null, after reporting the operation that fails.
template <class Fn>
Fn Entry(Fn entry, const char* name, const char* operation) {
  if (!entry) MusicPlugin::ReportUnavailable(name, operation);
  return entry;
}

}  // namespace

void LowLatencyAudio::Initialize(int samplerate, int buffersize) {
  if (auto f = Entry(Api().Initialize, "Initialize", "start the music output")) f(samplerate, buffersize);
}
void LowLatencyAudio::LoadMusicFile(const std::string& path) {
  if (auto f = Entry(Api().LoadMusicFile, "LoadMusicFile", "load the music")) f(path.c_str());
}
void LowLatencyAudio::Play() {
  if (auto f = Entry(Api().Play, "Play", "play the music")) f();
}
void LowLatencyAudio::Pause() {
  if (auto f = Entry(Api().Pause, "Pause", "pause the music")) f();
}
void LowLatencyAudio::SetVolume(float vol) {
  if (auto f = Entry(Api().SetVolume, "SetVolume", "set the music volume")) f(vol);
}
float LowLatencyAudio::GetVolume() {
  auto f = Entry(Api().GetVolume, "GetVolume", "read the music volume");
  return f ? f() : 0.f;
}
void LowLatencyAudio::SetTempo(double value, bool isMasterTempo) {
  if (auto f = Entry(Api().SetTempo, "SetTempo", "set the music speed")) f(value, isMasterTempo ? 1 : 0);
}
double LowLatencyAudio::GetPosition() {
  auto f = Entry(Api().GetPosition, "GetPosition", "read the music position");
  return f ? f() : 0.0;
}
unsigned LowLatencyAudio::GetDuration() {
  auto f = Entry(Api().GetDuration, "GetDuration", "read the music length");
  return f ? f() : 0u;
}
float LowLatencyAudio::GetCurrentProgress() {
  auto f = Entry(Api().GetCurrentProgress, "GetCurrentProgress", "read the music progress");
  return f ? f() : 0.f;
}
bool LowLatencyAudio::IsLoop() {
  auto f = Entry(Api().IsLoop, "IsLoop", "read the music loop flag");
  return f && f() != 0;
}
void LowLatencyAudio::SetLoop(bool loop) {
  if (auto f = Entry(Api().SetLoop, "SetLoop", "set the music loop flag")) f(loop ? 1 : 0);
}
bool LowLatencyAudio::IsPlaying() {
  auto f = Entry(Api().IsPlaying, "IsPlaying", "ask whether the music plays");
  return f && f() != 0;
}

// Why the plug-in could not take the song at `path`, or "" when it took it. The plug-in reads the
// file's header while LoadMusicFile runs and reports a file it cannot decode with a length of 0
// (its own log line gives the decoder's reason); the file itself says which of the usual causes it is.
std::string LowLatencyAudio::HandSongToPlugin(const std::string& path) {
  if (!Api().LoadMusicFile) {
    if (!MusicPlugin::LibraryLoaded()) return "";  // no plug-in at all: the level plays in silence, as reported
    LoadMusicFile(path);
    return "the audio plug-in has no entry point 'LoadMusicFile', so the music " + path +
           " cannot be loaded; rebuild the plug-in (plugin/) so that it exports it";
  }
  LoadMusicFile(path);
  if (!Api().GetDuration || Api().GetDuration() > 0) return "";
  std::error_code error;
  const bool exists = std::filesystem::exists(path, error);
  const auto bytes = exists ? std::filesystem::file_size(path, error) : 0;
  std::string what;
  if (!exists) {
    what = "the file does not exist";
  } else if (!error && bytes == 0) {
    what = "the file is empty (0 bytes)";
  } else {
    what = "the audio plug-in cannot decode it: it is not an MP3 file, or it is damaged";
  }
  return "The music " + path + " cannot be played: " + what + ". Replace it with a good copy of the song.";
}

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
  self->m_loadFailed = false;
  self->m_loadError.clear();
  FileUtilities::Instance(self->world())
      ->CopyStreamingAssetsToPersistentFolder(
          relativePath, [self](const std::string& path) { if (self) self->OnMusicCopied(path); },
          [self](const std::string& error) {
            if (!self) return;
            self->m_loadFailed = true;
            self->m_loadError = error;
          });
  const double giveUpAt = self->world().time().time + kLoadTimeoutSeconds;
  for (;;) {
    if (!self) co_return;  // the bridge went away with its scene
    if (self->m_isAndroidMusicLoaded) {
      if (onCompleted) onCompleted();
      co_return;
    }
    if (self->m_loadFailed || self->world().time().time >= giveUpAt) {
      std::string error = self->m_loadFailed ? self->m_loadError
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
  std::string error = HandSongToPlugin(filePath);
  if (!error.empty()) {
    m_loadFailed = true;
    m_loadError = std::move(error);
    return;
  }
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
