#include "game/fx/SpectrumVisualizer.h"

#include <algorithm>
#include <utility>

#include "engine/audio/AudioDecoding.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "game/audio/Conductor.h"
#include "game/audio/FileUtilities.h"
#include "game/audio/LowLatencyAudio.h"
#include "game/fx/SpectrumAnalyzer.h"
#include "game/fx/SpectrumElement.h"
#include "game/play/DotObject.h"
#include "game/play/FloorObject.h"
#include "game/play/Game.h"

namespace pivot {

using engine::Color;
using engine::Log;

namespace {

Color WithHalfAlpha(Color c) { return {c.r, c.g, c.b, c.a * 0.5f}; }

}  // namespace

// Constructor and destructor are defined here because the header only declares SpectrumAnalyzer,
// and destroying the unique_ptr to it needs the complete type.
SpectrumVisualizer::SpectrumVisualizer() = default;
SpectrumVisualizer::~SpectrumVisualizer() = default;

// --- start --------------------------------------------------------------------------------------

void SpectrumVisualizer::Start() {
  if (!targetAudio) {
    if (auto bridge = LowLatencyAudio::Instance(world())) targetAudio = bridge->GetAudioSource();
  }
  played = false;
  colorTimer = 0;
  // The fade uses this reciprocal only, so a later change of colorDuration has no effect on it.
  colorDurationInv = 1.f / colorDuration;
  SubscribeToGame();
  frameCount = 0;
  LoadRecording();
  // A recording is made only when asked for in code (StartRecording), never by a scene value.
  recordSpectrumData = false;
  // Set after LoadRecording, because StartRecording needs the clip name found there. A request
  // that came earlier is carried out below, after the recording flag has been cleared, or it would
  // be lost.
  m_started = true;
  if (!spectrumMaterial)
    Log::Warning("SpectrumVisualizer: no spectrumMaterial is set, so the bars' colour does not flash; "
                 "give the visualizer the material its bars are drawn with");
  if (m_recordOnStart) {
    m_recordOnStart = false;
    StartRecording();
  }
}

void SpectrumVisualizer::SubscribeToGame() {
  if (!m_game) {
    Log::Error("SpectrumVisualizer: no game root is set (m_game), so the bars cannot find the song's "
               "recording nor hear the dots; set m_game to the play scene's Game");
    return;
  }
  for (engine::Ref<DotObject> dot : {m_game->Dot(), m_game->DotOther()}) {
    if (!dot) continue;
    dot->onHit.Join(this, &SpectrumVisualizer::OnDotHit);
    dot->onDamage.Join(this, &SpectrumVisualizer::OnDotDamage);
  }
  if (m_game->m_conductor) m_game->m_conductor->onBeat.Join(this, &SpectrumVisualizer::OnBeat);
}

void SpectrumVisualizer::LoadRecording() {
  const auto& clip = m_game ? m_game->Data().clipData : nullptr;
  m_clipName = clip ? clip->clipname : std::string();
  spectrumData = SpectrumData();
  m_usable = false;
  StartRoutine(LoadRecordingWhenThere(m_clipName));
}

// A recording the page has not fetched yet (the browser build fetches them as levels need them) is
// waited for, the bars at rest meanwhile; where every recording is on disk this runs to its end
// inside the call that starts it, without waiting a frame.
engine::Routine SpectrumVisualizer::LoadRecordingWhenThere(std::string clipName) {
  auto files = FileUtilities::Instance(world());
  bool waited = false;
  if (auto fetch = files->FetchSpectrumData(clipName)) {
    waited = true;
    co_await engine::WaitFor(fetch);
  }
  std::optional<SpectrumData> recording = files->LoadSpectrumData(clipName);
  std::string loadedName = clipName;
  if (recording) {
    Log::Info("Using animated background data from resource for " + clipName);
  } else {
    Log::Info("No background data found, will choose a random data for clip " + clipName);
    const int pick = world().random().Range(0, static_cast<int>(spectrumFiles.size()));
    loadedName = spectrumFiles[static_cast<size_t>(pick)];
    if (auto fetch = files->FetchSpectrumData(loadedName)) {
      waited = true;
      co_await engine::WaitFor(fetch);
    }
    recording = files->LoadSpectrumData(loadedName);
    if (!recording) {
      Log::Warning("The stock background data '" + loadedName + "' is missing too, so the spectrum bars stay "
                   "at rest; package the stock recordings bgm11 to bgm16 and bgm1X with the resources");
      co_return;
    }
  }
  // A recording mode that began while the file was on its way makes its own frames.
  if (waited && recordSpectrumData) co_return;
  spectrumData = std::move(*recording);
  if (waited) frameCount = 0;
  CheckRecording(loadedName);
}

// The bars read value i of every frame for bar i: a recording that cannot give every bar a value
// is not shown at all, rather than read out of range.
void SpectrumVisualizer::CheckRecording(const std::string& name) {
  // Stays false on each early return below; only a full pass through all frames sets it.
  m_usable = false;
  if (spectrumData.data.empty()) {
    Log::Warning("The background data '" + name + "' has no frames, so the spectrum bars stay at rest");
    return;
  }
  for (size_t i = 0; i < spectrumData.data.size(); ++i) {
    // Extra values are accepted and ignored: with 32 bars, a frame of 40 values passes and one of
    // 31 rejects the whole recording.
    if (spectrumData.data[i].size() < m_elements.size()) {
      Log::Warning("The background data '" + name + "' has " + std::to_string(spectrumData.data[i].size()) +
                   " values in frame " + std::to_string(i) + " for " + std::to_string(m_elements.size()) +
                   " bars, so the spectrum bars stay at rest; record it again with as many bars");
      return;
    }
  }
  m_usable = true;
}

// --- each frame ---------------------------------------------------------------------------------

void SpectrumVisualizer::Update() {
  // The flag alternates, so the first call only arms it and the second does the step: 60 calls a
  // second give 30 steps.
  if (!shouldGet) {
    shouldGet = true;
    return;
  }
  played = true;
  shouldGet = false;
  UpdateColor();
  if (recordSpectrumData) {
    RecordStep();
    return;
  }
  UpdateSize();
  // Advances after showing, so frame 0 is seen too: three frames play as 0, 1, 2, 0. With no
  // frames the count stays at 0.
  frameCount += 1;
  if (frameCount >= static_cast<std::int32_t>(spectrumData.data.size())) frameCount = 0;
}

void SpectrumVisualizer::UpdateColor() {
  // The step runs on every second frame, so twice the frame time keeps the timer in real time.
  colorTimer += 2.f * world().deltaTime();
  // With a duration of 0.4 s the reciprocal is 2.5; at 60 frames per second each step adds 1/30 s,
  // so the blend factor reaches 1 after 12 steps.
  if (spectrumMaterial) spectrumMaterial->SetColor(engine::math::Lerp(colorStart, colorEnd, colorTimer * colorDurationInv));
}

void SpectrumVisualizer::UpdateSize() {
  // A usable recording has at least one frame, which keeps the index below in range.
  // StartRecording empties the data without clearing this flag, but Update does not come here
  // while recording, and CheckEndSong checks the data again.
  if (!m_usable) return;
  ShowFrame(spectrumData.data[static_cast<size_t>(frameCount)]);
}

void SpectrumVisualizer::ShowFrame(const std::vector<float>& frame) {
  // With the default m_multiply of 1 the factor is 1000 * 1 * 2 = 2000, so a value of 0.005 asks
  // for a height of 10.
  const float factor = maxSpectrumHeight * multiplier * (m_multiply + 1);
  const size_t bars = std::min(frame.size(), m_elements.size());
  for (size_t i = 0; i < bars; ++i)
    if (m_elements[i]) m_elements[i]->Show(frame[i] * factor);
}

// --- events -------------------------------------------------------------------------------------

void SpectrumVisualizer::OnDotHit(DotObject* /*sender*/, FloorObject* target) {
  std::optional<Color> tile;
  if (target && m_spriteData) tile = m_spriteData->colorAt(target->getSpriteIndex());
  const Color c = tile.value_or(defaultColor);
  Flash(c, WithHalfAlpha(c));
}

void SpectrumVisualizer::OnDotDamage(DotObject* /*sender*/) { Flash(BarStatus::miss); }

void SpectrumVisualizer::OnBeat(Conductor* /*conductor*/) {}

void SpectrumVisualizer::Flash(BarStatus status) {
  // Without a colour scheme a miss takes the colour of a default-constructed one; idle, hit and
  // special all use defaultColor.
  const Color c = status == BarStatus::miss
                      ? (m_colorScheme ? m_colorScheme->colourBarsMiss : ColourScheme().colourBarsMiss)
                      : defaultColor;
  if (!m_elements.empty() && m_elements.front()) m_elements.front()->SetStatusColors(c, WithHalfAlpha(c));
  // The bars draw with the shared material only, so that is where a miss shows.
  Flash(c, WithHalfAlpha(c));
}

void SpectrumVisualizer::Flash(Color fromColor, Color toColor) {
  colorStart = fromColor;
  colorEnd = toColor;
  // Restarts the fade even when an earlier one is still running.
  colorTimer = 0;
}

// --- recording mode -----------------------------------------------------------------------------

bool SpectrumVisualizer::StartRecording() {
  // True here means only that the request is noted; if the song turns out to be unreadable at
  // start, the warning in the log is the only sign.
  if (!m_started) {
    m_recordOnStart = true;
    return true;
  }
  if (m_clipName.empty()) {
    Log::Warning("Cannot record a spectrum: the level has no song data, so the recording would have no "
                 "name; the bars go on replaying");
    return false;
  }
  std::string why;
  RecordingSource source;
  if (targetAudio && targetAudio->clip()) {
    source.song = targetAudio->clip();
    source.fromTargetAudio = true;
  } else {
    source.song = DecodeSong(&why);
  }
  // Everything that can fail comes before the first change of state, so a refused start leaves the
  // replay untouched.
  if (!source.song) {
    Log::Warning("Cannot record the spectrum of clip '" + m_clipName + "': " + why +
                 "; the bars go on replaying");
    return false;
  }
  if (!m_analyzer) m_analyzer = std::make_unique<SpectrumAnalyzer>();
  m_source = std::move(source);
  // Calling this again during a recording discards the frames taken so far.
  spectrumData = SpectrumData();
  frameCount = 0;
  recordSpectrumData = true;
  // RecordStep reads each bar's m_freq, which is 0 until the bar has captured its rest state.
  for (auto& element : m_elements)
    if (element) element->CaptureRest();
  Log::Info("Recording the spectrum of clip '" + m_clipName + "' from " +
            (m_source.fromTargetAudio ? "the target audio source" : "the decoded music file"));
  return true;
}

engine::AudioClipPtr SpectrumVisualizer::DecodeSong(std::string* why) const {
  // The bridge plays the persistent copy; the packaged file is the same song.
  auto files = FileUtilities::Instance(world());
  const std::string relative = "bgm/" + m_clipName + ".mp3";
  std::string path = files->persistentRoot() + relative;
  // If this file is missing too, the read below fails, and its null result becomes the warning in
  // StartRecording.
  if (!engine::Files::Exists(path)) path = files->streamingAssetsRoot() + relative;
  auto bytes = engine::Files::ReadAllBytes(path, why);
  if (!bytes) return nullptr;
  return engine::DecodeAudioClip(*bytes, path, why);
}

double SpectrumVisualizer::SongSeconds() const {
  if (m_source.fromTargetAudio) return targetAudio ? targetAudio->time() : 0.0;
  return LowLatencyAudio::GetPosition() / 1000.0;  // the plug-in counts milliseconds of song
}

bool SpectrumVisualizer::SongPlaying() const {
  // A target source that has gone away counts as stopped, so a recording already under way is
  // ended and saved.
  if (m_source.fromTargetAudio) return targetAudio && targetAudio->isPlaying();
  return LowLatencyAudio::IsPlaying();
}

void SpectrumVisualizer::RecordStep() {
  // Frames are taken while the song plays, so that a recording starts with the song, as the
  // offline recorder's do; before that the bars keep their rest.
  if (SongPlaying()) {
    m_source.started = true;
    // Must come before BarFrame, which picks its values from the latest spectrum.
    m_analyzer->Analyze(*m_source.song, SongSeconds());
    std::vector<int> bins;
    bins.reserve(m_elements.size());
    // A missing bar still takes a place, with bin 0, so the values after it stay aligned with
    // their bars.
    for (auto& element : m_elements) bins.push_back(element ? element->m_freq : 0);
    spectrumData.data.push_back(m_analyzer->BarFrame(bins));
    ShowFrame(spectrumData.data.back());
    frameCount = static_cast<std::int32_t>(spectrumData.data.size());
  }
  CheckEndSong();
}

void SpectrumVisualizer::CheckEndSong() {
  // Until the song has been seen playing, silence means it has not begun, and the recording keeps
  // waiting.
  if (!recordSpectrumData || !played || !m_source.started || SongPlaying()) return;
  Log::Info("Song finished");
  FileUtilities::Instance(world())->SaveSpectrumData(spectrumData, m_clipName);
  played = false;
  recordSpectrumData = false;
  m_source = RecordingSource();
  frameCount = 0;
  // The new frames replace the data checked at start, so their fitness for replay is decided
  // afresh, and the replay begins at frame 0.
  CheckRecording(m_clipName);
}

const std::vector<float>& SpectrumVisualizer::getSpectrum() const {
  // Static, so the returned reference stays valid when there is no analyzer yet.
  static const std::vector<float> silence(SpectrumAnalyzer::kSpectrumSize, 0.f);
  return m_analyzer ? m_analyzer->spectrum() : silence;
}

}  // namespace pivot
