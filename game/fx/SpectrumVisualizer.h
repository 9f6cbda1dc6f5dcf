#pragma once
// SpectrumVisualizer: the row of bars in the background of the play scene. The bars replay a
// recorded spectrum of the song, one recorded frame per update step (every second frame), looping;
// playback follows the frame count, not the music. In the browser build the recording may still
// be on its way from the page's server when the level starts: the bars rest until it is there. The recording is the song's own (named after
// its clip) or, when it has none, one of seven stock recordings picked at random. All bars share
// one material, whose colour flashes to the colour of each tile a dot lands on and fades to half
// its opacity.
//
// Recording mode (StartRecording): each update step then takes the spectrum of the music at its
// current position (SpectrumAnalyzer, the same analysis as the offline recorder), appends one
// frame and shows it on the bars; when the song has ended the recording is saved under the clip
// name. The music plays through the native plug-in, whose samples the engine cannot see, so the
// song is decoded here from its music file and read at the plug-in's position; when the target
// audio source plays a clip itself, that clip is read at the source's position instead.
//
// A recording the bars cannot show (no frames, or a frame with fewer values than there are bars)
// and a missing stock recording leave the bars at rest, with one warning.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/render/Material.h"
#include "game/audio/SpectrumData.h"
#include "game/level/ColourScheme.h"
#include "game/level/SpriteData.h"

namespace pivot {

class Game;
class Conductor;
class DotObject;
class FloorObject;
class SpectrumElement;
class SpectrumAnalyzer;

class SpectrumVisualizer : public engine::Component {
 public:
  enum class BarStatus : std::int32_t { idle = 0, hit = 1, miss = 2, special = 3 };

  static constexpr float maxSpectrumHeight = 1000;
  static constexpr float multiplier = 1;

  // --- set with the scene -------------------------------------------------------------------
  engine::Ref<Game> m_game;
  std::shared_ptr<const ColourScheme> m_colorScheme;  // its colourBarsMiss is the miss colour
  // The colour of a status flash other than miss (and of a hit on a tile without a colour); on
  // the scale where 1 is full, as the scene gives it.
  engine::Color defaultColor{188, 188, 188, 90};
  std::vector<engine::Ref<SpectrumElement>> m_elements;  // bar i shows value i of each frame
  std::shared_ptr<engine::Material> spectrumMaterial;    // drawn by every bar
  engine::Color colorStart = engine::Color::White();
  engine::Color colorEnd = engine::Color::Clear();
  float colorDuration = 0.4f;
  std::shared_ptr<const SpriteData> m_spriteData;  // the tiles' colours
  engine::Ref<engine::AudioSource> targetAudio;    // recording mode: the bridge's source when unset
  bool recordSpectrumData = false;                 // cleared at start; see StartRecording

  // --- state --------------------------------------------------------------------------------
  float colorDurationInv = 0;
  float colorTimer = 0;
  SpectrumData spectrumData;
  std::int32_t frameCount = 0;
  bool played = false;
  bool shouldGet = false;
  std::array<std::string, 7> spectrumFiles{"bgm11", "bgm12", "bgm13", "bgm14", "bgm15", "bgm16", "bgm1X"};

  SpectrumVisualizer();
  ~SpectrumVisualizer() override;

  // --- event handlers -----------------------------------------------------------------------
  // A dot landed on a tile: flash in the tile's colour, fading to half its opacity. A tile whose
  // sprite index has no colour (-1, past the table) flashes in defaultColor.
  void OnDotHit(DotObject* sender, FloorObject* target);
  void OnDotDamage(DotObject* sender);
  void OnBeat(Conductor* conductor);

  // A status flash: the miss colour of the colour scheme for miss, defaultColor otherwise. The
  // bars' material flashes in it (to half its opacity) as after a hit, and the first bar keeps
  // it as its status colours.
  void Flash(BarStatus status);
  // Restarts the flash from one colour to another.
  void Flash(engine::Color fromColor, engine::Color toColor);

  float Multiply() const { return m_multiply; }
  void SetMultiply(float value) { m_multiply = value; }
  float GetFailMultiplier() const { return m_multiply; }

  // --- recording mode -----------------------------------------------------------------------
  // Switches the recording mode on for the running song (from the next update step); a call
  // before the visualizer has started takes effect when it starts. False, with a warning, when
  // the song cannot be read; the bars then go on replaying.
  bool StartRecording();
  bool isRecording() const { return recordSpectrumData; }
  // Once the song has stopped after playing in recording mode: logs "Song finished", saves the
  // recording under the clip name and ends the recording mode (the bars replay what was made).
  void CheckEndSong();
  // The spectrum of the recording mode's latest step (zeros when nothing was recorded).
  const std::vector<float>& getSpectrum() const;
  // Whether the bars can show the recording (frames, each with a value per bar).
  bool hasUsableRecording() const { return m_usable; }
  const std::string& clipName() const { return m_clipName; }

 protected:
  void Start() override;
  void Update() override;

 private:
  // Where the recording mode reads the music: the song's samples, and its position and state.
  struct RecordingSource {
    engine::AudioClipPtr song;
    bool fromTargetAudio = false;  // else the plug-in's position
    bool started = false;          // the song has been seen playing
  };

  void SubscribeToGame();
  void LoadRecording();
  engine::Routine LoadRecordingWhenThere(std::string clipName);
  void CheckRecording(const std::string& name);
  void UpdateColor();
  void UpdateSize();
  void ShowFrame(const std::vector<float>& frame);
  void RecordStep();
  double SongSeconds() const;
  bool SongPlaying() const;
  engine::AudioClipPtr DecodeSong(std::string* why) const;

  float m_multiply = 1;
  std::string m_clipName;
  bool m_usable = false;
  bool m_started = false;
  bool m_recordOnStart = false;
  RecordingSource m_source;
  std::unique_ptr<SpectrumAnalyzer> m_analyzer;
};

}  // namespace pivot
