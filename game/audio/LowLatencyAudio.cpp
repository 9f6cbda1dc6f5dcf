#include "game/audio/LowLatencyAudio.h"

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <type_traits>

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

// An argument as the plug-in takes it: the path as a C string, a flag as a 32-bit 0 or 1.
const char* ToPlugin(const std::string& path) { return path.c_str(); }
std::int32_t ToPlugin(bool flag) { return flag ? 1 : 0; }
template <class Value>
Value ToPlugin(Value value) {
  return value;
}

// A call of one entry point with the game's types: gives the plug-in's result as `GameResult` (a
// non-zero flag is true), or a zero result when the plug-in lacks the entry point, after reporting
// the operation that fails.
template <class GameResult, class Fn>
class EntryCall {
 public:
  EntryCall(Fn entry, const char* name, const char* operation) : entry_(entry) {
    if (!entry_) MusicPlugin::ReportUnavailable(name, operation);
  }
  template <class... Arguments>
  GameResult operator()(const Arguments&... arguments) const {
    if constexpr (std::is_void_v<GameResult>) {
      if (entry_) entry_(ToPlugin(arguments)...);
    } else {
      return entry_ ? static_cast<GameResult>(entry_(ToPlugin(arguments)...)) : GameResult{};
    }
  }

 private:
  Fn entry_;
};

template <class GameResult, class Fn>
EntryCall<GameResult, Fn> Entry(Fn entry, const char* name, const char* operation) {
  return {entry, name, operation};
}

}  // namespace

#define FMODEX_ENTRY_POINT(name, result, parameters, arguments, gameResult, gameParameters, operation) \
  gameResult LowLatencyAudio::name gameParameters {                                                   \
    return Entry<gameResult>(Api().name, #name, operation) arguments;                                 \
  }
#include "plugin/EntryPoints.def"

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
