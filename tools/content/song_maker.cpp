// song_maker: renders a song's score to an MP3 with FluidSynth and LAME, at -16 LUFS integrated
// (EBU R128) with its true peak at most -1 dBTP.
//
//   song_maker [--soundfont FILE] [--level LEVEL.level] [--kbps N] [--wav OUT.wav] [--lufs L] SCORE OUT.mp3
//
// With --level the tap voice plays a note on every tap moment of that level, at its tempo, and the
// song lasts to the portal and the score's tail; without, the score's tempo, rhythm and length
// make a stock song. --wav also writes the song uncompressed, to listen to while writing a score.

#include <cmath>
#include <iostream>
#include <optional>
#include <string>

#include "engine/audio/AudioDecoding.h"
#include "plugin/tools/Mp3Encoder.h"
#include "tools/content/LevelSource.h"
#include "tools/content/Loudness.h"
#include "tools/content/Score.h"
#include "tools/content/SongRenderer.h"
#include "tools/content/SoundEffects.h"
#include "tools/content/TapTimeline.h"

namespace {

// The loudness of `mp3` as the game will hear it, decoded.
std::optional<pivot::content::LoudnessMeasure> MeasureMp3(const std::vector<std::uint8_t>& mp3, std::string* error) {
  auto clip = engine::DecodeAudioClip(mp3, "song.mp3", error);
  if (!clip) return std::nullopt;
  return pivot::content::MeasureLoudness(clip->samples(), clip->channels(), clip->sampleRate(), error);
}

int Usage() {
  std::cerr << "usage: song_maker [--soundfont FILE] [--level LEVEL.level] [--kbps N] [--wav OUT.wav] [--lufs L] SCORE OUT.mp3\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pivot::content;
  std::filesystem::path soundfont, levelFile, wavFile;
  std::vector<std::string> files;
  int kbps = 128;
  LoudnessTarget loudness;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--soundfont" && i + 1 < argc) {
      soundfont = argv[++i];
    } else if (arg == "--level" && i + 1 < argc) {
      levelFile = argv[++i];
    } else if (arg == "--wav" && i + 1 < argc) {
      wavFile = argv[++i];
    } else if (arg == "--lufs" && i + 1 < argc) {
      loudness.lufs = std::atof(argv[++i]);
    } else if (arg == "--kbps" && i + 1 < argc) {
      kbps = std::atoi(argv[++i]);
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() != 2 || kbps < 32 || kbps > 320) return Usage();
  if (soundfont.empty()) {
    for (const auto& candidate : DefaultSoundfonts())
      if (std::filesystem::exists(candidate)) {
        soundfont = candidate;
        break;
      }
  }
  std::string error;
  auto score = ReadScore(files[0], &error);
  if (!score) {
    std::cerr << "song_maker: " << error << "\n";
    return 1;
  }
  SongRequest request;
  request.score = &*score;
  request.soundfont = soundfont;
  request.bpm = score->tempo;
  request.loudness = loudness;
  if (!levelFile.empty()) {
    auto level = ReadLevelSource(levelFile, &error);
    if (!level) {
      std::cerr << "song_maker: " << error << "\n";
      return 1;
    }
    if (score->tempo != 0 && score->tempo != level->bpm) {
      std::cerr << "song_maker: " << files[0] << ": the score's tempo " << score->tempo << " differs from the level's bpm "
                << level->bpm << " in " << levelFile.string() << "; leave the tempo line out or make them agree\n";
      return 1;
    }
    const TapTimeline timeline = ComputeTapTimeline(level->levelstring, level->bpm);
    if (!timeline.ok()) {
      std::cerr << "song_maker: " << levelFile.string() << ": " << *timeline.error << "\n";
      return 1;
    }
    request.bpm = level->bpm;
    // The song file runs `addoffset` seconds ahead of the game's song position.
    request.leadIn = level->addoffset;
    for (const auto& tap : timeline.taps) request.taps.push_back(tap.seconds);
    request.moments = timeline.taps;
  }
  auto song = RenderSong(request, &error);
  if (!song) {
    std::cerr << "song_maker: " << files[0] << ": " << error << "\n";
    return 1;
  }
  const LoudnessMeasure* measure = &*song->loudness;
  if (!wavFile.empty()) {
    std::vector<float> mono(song->interleaved.size() / 2);
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (song->interleaved[2 * i] + song->interleaved[2 * i + 1]);
    if (!WriteBytes(wavFile, EncodeWav(mono, song->sampleRate), &error)) {
      std::cerr << "song_maker: " << error << "\n";
      return 1;
    }
  }
  auto mp3 = fmodex::encodeMp3(song->interleaved, song->sampleRate, kbps, error);
  // The encoder takes a little loudness off: measured again from the MP3, a small gain puts it back
  // when the peaks have room for it.
  auto heard = mp3.empty() ? std::nullopt : MeasureMp3(mp3, &error);
  if (heard) {
    const double correction = loudness.lufs - heard->integratedLufs;
    if (std::abs(correction) > 0.1 && heard->truePeakDbtp + correction <= loudness.truePeakCeilingDbtp - 0.3) {
      for (float& sample : song->interleaved) sample = static_cast<float>(sample * std::pow(10.0, correction / 20));
      mp3 = fmodex::encodeMp3(song->interleaved, song->sampleRate, kbps, error);
      heard = mp3.empty() ? std::nullopt : MeasureMp3(mp3, &error);
    }
  }
  if (mp3.empty() || !heard || !fmodex::writeFile(files[1], mp3, error)) {
    std::cerr << "song_maker: " << files[1] << ": " << error << "\n";
    return 1;
  }
  std::cout << files[1] << ": " << song->seconds() << " s, " << song->tapNotes.size() << " tap notes, "
            << measure->integratedLufs << " LUFS, " << measure->truePeakDbtp << " dBTP rendered, "
            << heard->integratedLufs << " LUFS, " << heard->truePeakDbtp << " dBTP encoded, with "
            << soundfont.filename().string() << "\n";
  return 0;
}
