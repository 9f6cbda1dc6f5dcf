#include "engine/platform/web/WebMusicPlugin.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/audio/MusicTimeline.h"
#include "engine/platform/web/WebAudioOutput.h"

namespace engine::web_music {
namespace {

// Reads the file and starts decoding it; gives 1 when the file holds what looks like MP3 audio,
// 0 when it is missing, empty or something else (with the reason on the console).
EM_JS(int, pivot_music_load, (const char* pathPointer), {
  var path = UTF8ToString(pathPointer);
  var music = Module.pivotMusic = Module.pivotMusic || { generation: 0, buffer: null, source: null, gain: null,
                                                        duration: 0, wanted: null };
  if (music.source) { music.source.stop(); music.source.disconnect(); music.source = null; }
  music.generation += 1;
  music.buffer = null;
  music.duration = 0;
  music.wanted = null;
  var bytes;
  try { bytes = FS.readFile(path); } catch (error) {
    console.error("pivot: the music " + path + " cannot be read (" + error + ")");
    return 0;
  }
  var id3 = bytes.length > 3 && bytes[0] == 0x49 && bytes[1] == 0x44 && bytes[2] == 0x33;
  var frameSync = bytes.length > 2 && bytes[0] == 0xff && (bytes[1] & 0xe0) == 0xe0;
  if (!id3 && !frameSync) {
    console.error("pivot: the music " + path + " is not an MP3 file (" + bytes.length + " bytes)");
    return 0;
  }
  var context = Module.pivotAudio && Module.pivotAudio.context;
  if (!context) return 1;  // no sound on this page: the song's length stays unknown
  if (!music.gain) { music.gain = context.createGain(); music.gain.connect(context.destination); }
  var generation = music.generation;
  var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length);
  context.decodeAudioData(copy).then(function(buffer) {
    if (generation != music.generation) return;
    music.buffer = buffer;
    music.duration = buffer.duration;
    console.log("pivot: music decoded: " + path + ", " + buffer.duration.toFixed(3) + " s");
    if (music.wanted) Module.pivotMusicStart(music.wanted.anchor, music.wanted.rate, music.wanted.loop);
  }, function(error) {
    if (generation != music.generation) return;
    music.duration = -1;
    console.error("pivot: the browser cannot decode the music " + path + " (" + error + "); it stays silent");
  });
  // Starts the song so that its position 0 is heard at context time `anchor`, at speed `rate`.
  Module.pivotMusicStart = function(anchor, rate, loop) {
    music.wanted = { anchor: anchor, rate: rate, loop: loop };
    if (!music.buffer) return;
    if (music.source) { music.source.stop(); music.source.disconnect(); music.source = null; }
    var now = context.currentTime;
    var at = Math.max(now, anchor);
    var offset = (at - anchor) * rate;
    if (loop) offset = offset % music.buffer.duration;
    if (offset >= music.buffer.duration) return;
    var source = context.createBufferSource();
    source.buffer = music.buffer;
    source.playbackRate.value = rate;
    source.loop = !!loop;
    source.connect(music.gain);
    source.start(at, offset);
    music.source = source;
    music.started = { at: at, offset: offset, rate: rate, loop: !!loop };
  };
  return 1;
});

// The position (ms) of the song being heard now, worked out by the context alone from where its
// source node started: the context time heard now (its output timestamp) against the node's start.
// Negative when no node plays.
EM_JS(double, pivot_music_heard_position, (), {
  var music = Module.pivotMusic;
  var context = Module.pivotAudio && Module.pivotAudio.context;
  if (!music || !music.source || !music.started || !context) return -1;
  var stamp = context.getOutputTimestamp();
  var heard = stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
  var position = music.started.offset + (heard - music.started.at) * music.started.rate;
  if (music.started.loop) position = position % music.buffer.duration;
  return position * 1000;
});

EM_JS(double, pivot_music_duration, (), { return Module.pivotMusic ? Module.pivotMusic.duration : 0; });

EM_JS(void, pivot_music_start, (double anchor, double rate, int loop), {
  if (Module.pivotMusicStart) Module.pivotMusicStart(anchor, rate, loop != 0);
});

EM_JS(void, pivot_music_stop, (), {
  var music = Module.pivotMusic;
  if (!music) return;
  music.wanted = null;
  if (music.source) { music.source.stop(); music.source.disconnect(); music.source = null; }
});

EM_JS(void, pivot_music_volume, (float volume), {
  var music = Module.pivotMusic;
  if (music && music.gain) music.gain.gain.value = volume;
});

// What the entry points act on: whether a song is loaded, its volume, and where it is (seconds).
struct Song {
  bool loaded = false;
  float volume = 1.0f;
  MusicTimeline timeline;
};

Song& TheSong() {
  static Song song;
  return song;
}

double DspNow() {
  const WebAudioOutput* output = WebAudioOutput::Current();
  return output ? output->dspTime() : 0.0;
}

// The timeline with the decoded length as the browser knows it now (unknown while decoding).
MusicTimeline& Timeline() {
  MusicTimeline& timeline = TheSong().timeline;
  timeline.SetDuration(pivot_music_duration());
  return timeline;
}

// The song's position now; a song that passed its end stops its source node too.
double PositionNow() {
  MusicTimeline& timeline = Timeline();
  const bool wasPlaying = timeline.playing();
  const double position = timeline.Position(DspNow());
  if (wasPlaying && !timeline.playing()) pivot_music_stop();
  return position;
}

// The source node plays from the timeline's anchor (a new node after each change).
void Restart() {
  const MusicTimeline& timeline = TheSong().timeline;
  pivot_music_start(timeline.anchor(), timeline.rate(), timeline.loop() ? 1 : 0);
}

}  // namespace

void Initialize(std::int32_t, std::int32_t) {}

void LoadMusicFile(const char* path) {
  Song& song = TheSong();
  song.timeline.Reset();
  song.loaded = path && pivot_music_load(path) != 0;
  pivot_music_volume(song.volume);
}

void Play() {
  if (TheSong().loaded && Timeline().Start(DspNow())) Restart();
}

void Pause() {
  if (Timeline().Pause(DspNow())) pivot_music_stop();
}

void SetVolume(float vol) {
  TheSong().volume = std::clamp(vol, 0.0f, 1.0f);
  pivot_music_volume(TheSong().volume);
}

float GetVolume() { return TheSong().volume; }

void SetTempo(double value, std::int32_t) {
  MusicTimeline& timeline = Timeline();
  if (!timeline.SetRate(value, DspNow())) {
    std::fprintf(stderr, "pivot: a music speed of %g cannot be played; the speed stays %g\n", value, timeline.rate());
    return;
  }
  if (timeline.Playing(DspNow())) Restart();
}

double GetPosition() { return TheSong().loaded ? PositionNow() * 1000.0 : 0.0; }

std::uint32_t GetDuration() {
  const double decoded = pivot_music_duration();
  if (!TheSong().loaded || decoded < 0) return 0;
  if (decoded == 0) return std::numeric_limits<std::uint32_t>::max();  // still decoding: unknown
  return static_cast<std::uint32_t>(std::lround(decoded * 1000.0));
}

float GetCurrentProgress() {
  if (!TheSong().loaded || !Timeline().durationKnown()) return 0.f;
  return static_cast<float>(std::clamp(PositionNow() / Timeline().duration(), 0.0, 1.0));
}

std::int32_t IsLoop() { return TheSong().timeline.loop() ? 1 : 0; }

void SetLoop(std::int32_t loop) {
  MusicTimeline& timeline = Timeline();
  if (timeline.loop() == (loop != 0)) return;
  timeline.SetLoop(loop != 0, DspNow());
  if (timeline.Playing(DspNow())) Restart();
}

std::int32_t IsPlaying() {
  if (!TheSong().loaded) return 0;
  PositionNow();  // notices the end
  return Timeline().Playing(DspNow()) ? 1 : 0;
}

void ReportPosition() {
  static int reports = 0;
  static double lastReportAt = -1;
  if (!TheSong().loaded || !Timeline().Playing(DspNow()) || reports >= kPositionReports) return;
  const double heard = pivot_music_heard_position();
  const double dsp = DspNow();
  if (heard < 0 || dsp - lastReportAt < 1.0) return;
  lastReportAt = dsp;
  ++reports;
  const double position = PositionNow() * 1000.0;
  std::printf("pivot: music at %.1f ms by the DSP clock (%.3f s), %.1f ms as the context plays it: %+.1f ms\n",
              position, dsp, heard, heard - position);
}

}  // namespace engine::web_music
