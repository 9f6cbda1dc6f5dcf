/*
 * Turns song files into spectrum recordings on disk, driven by the words of a command line. Main
 * hands them to ParseArguments, which fills one Options; Run then makes the output folder and
 * passes the songs one after another to RecordOne, which reads, decodes, analyses and saves. One
 * analyzer serves the whole run. A failed song is counted and the loop goes on, while bad
 * arguments or a folder that cannot be made end the run before any song is read.
 */
#include "tools/spectrum_recorder/SpectrumRecorder.h"

#include <charconv>
#include <filesystem>

#include "engine/audio/AudioDecoding.h"
#include "engine/io/Files.h"
#include "game/audio/SpectrumData.h"
#include "game/fx/SpectrumAnalyzer.h"

namespace pivot::recorder {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: spectrum_recorder [--bars N] [--spacing X] [--fps F] SONG.mp3 OUT.bytes\n"
    "       spectrum_recorder [--bars N] [--spacing X] [--fps F] SONG.mp3... OUT_FOLDER\n";

template <class T>
bool ParseNumber(const std::string& text, T* value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *value);
  // The whole text must be used up: for an int, "29.5" stops at the dot and is refused. A number
  // that parses is stored even when the caller then rejects its range, as with "0".
  return ec == std::errc() && ptr == end;
}

// The comparison is case-sensitive, so OUT.BYTES counts as a folder.
bool EndsWithBytes(const std::string& path) { return fs::path(path).extension() == ".bytes"; }

// Where the recording of `song` goes.
fs::path OutputFor(const Options& options, const std::string& song) {
  if (options.songs.size() == 1 && EndsWithBytes(options.output)) return options.output;
  // Only the last extension is replaced: songs/my.song.mp3 with the folder out gives
  // out/my.song.bytes.
  return fs::path(options.output) / (fs::path(song).stem().string() + ".bytes");
}

bool RecordOne(const Options& options, const std::string& song, SpectrumAnalyzer& analyzer, std::ostream& out,
               std::ostream& err) {
  std::string error;
  auto bytes = engine::Files::ReadAllBytes(song, &error);
  if (!bytes) {
    err << "spectrum_recorder: " << error << "; skipped\n";
    return false;
  }
  auto clip = engine::DecodeAudioClip(*bytes, song, &error);
  if (!clip) {
    err << "spectrum_recorder: " << error << "; skipped\n";
    return false;
  }
  const SpectrumData recording = analyzer.RecordSong(*clip, BarBins(options.layout), options.framesPerSecond);
  const fs::path target = OutputFor(options, song);
  if (!SaveSpectrumDataFile(recording, target, &error)) {
    err << "spectrum_recorder: " << error << "\n";
    return false;
  }
  out << target.string() << ": " << recording.data.size() << " frames of " << options.layout.bars << " bars from "
      << clip->lengthSeconds() << " s of " << song << "\n";
  return true;
}

}  // namespace

bool ParseArguments(const std::vector<std::string>& arguments, Options* options, std::string* error) {
  std::vector<std::string> paths;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    if (arg == "--bars" || arg == "--spacing" || arg == "--fps") {
      if (i + 1 >= arguments.size()) {
        *error = arg + " needs a value";
        return false;
      }
      // Steps past the value so that the loop does not take it for a path. The reference arg still
      // names the option, which the message below needs.
      const std::string& value = arguments[++i];
      bool ok = arg == "--bars"      ? ParseNumber(value, &options->layout.bars) && options->layout.bars > 0
                : arg == "--spacing" ? ParseNumber(value, &options->layout.spacing) && options->layout.spacing > 0
                                     : ParseNumber(value, &options->framesPerSecond) && options->framesPerSecond > 0;
      if (!ok) {
        *error = arg + " needs a positive number, not '" + value + "'";
        return false;
      }
    } else if (arg.starts_with("--")) {
      *error = "unknown option '" + arg + "'";
      return false;
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() < 2) {
    *error = "give at least one song and the output";
    return false;
  }
  // The last path is the output wherever the options stood, so it has to come off before the rest
  // becomes the song list.
  options->output = paths.back();
  paths.pop_back();
  options->songs = std::move(paths);
  if (options->songs.size() > 1 && EndsWithBytes(options->output)) {
    *error = "several songs need an output folder, not the file '" + options->output + "'";
    return false;
  }
  return true;
}

int Run(const Options& options, std::ostream& out, std::ostream& err) {
  // This must stay the same test as in OutputFor, or the folder made here would not be the one the
  // recordings go to.
  const bool toFolder = !(options.songs.size() == 1 && EndsWithBytes(options.output));
  // A bare file name such as song.bytes has an empty parent path, and then there is no folder to
  // make.
  const fs::path folder = toFolder ? fs::path(options.output) : fs::path(options.output).parent_path();
  std::string error;
  if (!folder.empty() && !engine::Files::CreateFolders(folder, &error)) {
    err << "spectrum_recorder: " << error << "\n";
    return 1;
  }
  SpectrumAnalyzer analyzer;
  int failures = 0;
  for (const std::string& song : options.songs)
    if (!RecordOne(options, song, analyzer, out, err)) ++failures;
  return failures == 0 ? 0 : 1;
}

int Main(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  Options options;
  std::string error;
  if (!ParseArguments(arguments, &options, &error)) {
    err << "spectrum_recorder: " << error << "\n" << kUsage;
    return 2;
  }
  return Run(options, out, err);
}

}  // namespace pivot::recorder
