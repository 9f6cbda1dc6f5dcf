#pragma once
// LowLatencyAudio: the one component through which the game loads, starts, pauses, speeds up and
// mutes the music. The music is decoded and played by the native plug-in (MusicPlugin); this
// component copies the song out of the package first and hands the plug-in the copy's path.
// The beat clock does not ask the plug-in where the music is: it counts from the DSP clock.
//
// The node's audio source mirrors the music speed on its pitch and is lent to the spectrum
// visualizer; a bridge created by a first access gets an audio source of its own.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Routine.h"
#include "game/base/MonoSingleton.h"

namespace pivot {

class LowLatencyAudio : public MonoSingleton<LowLatencyAudio> {
 public:
  using Completed = std::function<void()>;
  using Failed = std::function<void(const std::string& error)>;
  // A song load that has not reached the plug-in after this long (the copy failed or hangs)
  // gives up and reports the failure. In the browser the song is downloaded first (a few MB,
  // maybe over a phone's connection), so it waits longer.
#if defined(__EMSCRIPTEN__)
  static constexpr float kLoadTimeoutSeconds = 120.f;
#else
  static constexpr float kLoadTimeoutSeconds = 10.f;
#endif

  // --- the plug-in's entry points -----------------------------------------------------------
  // One static operation of the same name for each entry point of plugin/EntryPoints.def, with the
  // game's types (a bool for the plug-in's 32-bit flag, the path as a string), e.g.
  //   static void SetTempo(double value, bool isMasterTempo);
  // Each calls the plug-in; one the plug-in lacks does nothing, gives a zero result (0, false) and
  // says so once.
#define FMODEX_ENTRY_POINT(name, result, parameters, arguments, gameResult, gameParameters, ...) \
  static gameResult name gameParameters;
#include "plugin/EntryPoints.def"

  // --- the component's operations -----------------------------------------------------------
  // Copies the song out (when needed), gives it to the plug-in and then calls onCompleted; all on
  // the routine scheduler, starting now. onFailed hears of a failed copy, a song the plug-in cannot
  // decode (with the reason), or a time-out.
  void LoadStreamingAssetMusic(const std::string& relativePath, Completed onCompleted, Failed onFailed = nullptr);
  // Hands the copy to the plug-in; a song it cannot take fails the load instead of playing silence.
  void OnMusicCopied(const std::string& filePath);
  void SetTempo(float value);
  void SetupMusicTempo(float value);
  void SetPlaybackLoop(bool value);
  void SetVolumeMusic(float value);
  void PlayMusic();
  void PauseMusic();
  float GetCurrentMusicPosition();
  engine::Ref<engine::AudioSource> GetAudioSource() const { return audioSource; }
  // Loads the packaged song into the node's audio source instead of the plug-in.
  void C_LoadMusicFromStreamingAssets(const std::string& relativePath, Completed onCompleted,
                                      Failed onFailed = nullptr);

  bool isAndroidMusicLoaded() const { return m_isAndroidMusicLoaded; }
  int sampleRate() const { return m_sampleRate; }
  int bufferSize() const { return m_bufferSize; }

  engine::Ref<engine::AudioSource> audioSource;  // set with the scene, or found/added at creation

 protected:
  void Awake() override;
  void OnApplicationPause(bool paused) override;

 private:
  static engine::Routine C_LoadMusicForAndroid(engine::Ref<LowLatencyAudio> self, std::string relativePath,
                                               Completed onCompleted, Failed onFailed);
  static engine::Routine LoadIntoAudioSource(engine::Ref<LowLatencyAudio> self, std::string url,
                                             Completed onCompleted, Failed onFailed);
  static std::string HandSongToPlugin(const std::string& path);

  int m_sampleRate = 0;
  int m_bufferSize = 0;
  bool m_isAndroidMusicLoaded = false;
  bool m_loadFailed = false;  // the copy failed, or the plug-in could not take the song
  std::string m_loadError;
};

}  // namespace pivot
