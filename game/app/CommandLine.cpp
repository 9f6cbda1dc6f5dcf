/*
 * Turns the program's arguments into checked options, a request for help or one usage error. Parse
 * works in two passes: Read walks the arguments from left to right, judges each value by itself
 * and fills options_, then Check judges the combinations, which has to wait until every argument
 * is in. Asking for help ends the walk and skips the second pass. A mistake in either pass goes
 * through Refuse and stops the work, so the first one found is the one reported. The help texts
 * take limits such as the frame rate range from the constants the checks use.
 */
#include "game/app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/io/UsageStats.h"
#include "game/app/TapsFile.h"
#include "game/base/TimingSettings.h"
#include "game/base/UserData.h"

namespace pivot {
namespace {

// A whole number in decimal and nothing else; none for anything else, or when it does not fit.
std::optional<long> WholeNumber(const std::string& text) {
  // strtol reads nothing from an empty string and leaves end at its start, which is also its end,
  // so without this test "" would count as 0.
  if (text.empty()) return std::nullopt;
  // strtol sets errno on overflow but does not clear it on success, so an ERANGE left by an
  // earlier call would make a good number fail.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // end must have reached the end of the text: "12x" stops at the x and is refused.
  if (errno == ERANGE || end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

// Tells text that is no number from a number that is too large, so --level can word the two
// refusals differently. "abc" fails here; twenty nines pass here, fail in WholeNumber and are
// reported as a level that does not exist. It is also stricter than strtol, which skips leading
// blanks.
bool IsWholeNumberText(const std::string& text) {
  // digits is the index of the first digit: 1 for "-5", 0 for "5".
  size_t digits = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  // Refuses "" (0 == 0) and a sign alone (1 == 1), which the loop below would let through.
  if (digits == text.size()) return false;
  for (size_t i = digits; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// A decimal number ("140", "87.5"); none for anything else.
std::optional<double> Number(const std::string& text) {
  // As in WholeNumber, an empty text would otherwise pass the end test and count as 0.
  if (text.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // strtod also accepts "inf" and "nan" without a range error. A NaN would slip through a range
  // test such as the one for --bpm, because it is neither below 1 nor above 1000.
  if (errno == ERANGE || end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Levels count from 0, so the last one is MAX_LEVEL - 1, in line with the *level >= MAX_LEVEL test
// in Read.
std::string LevelRange() { return "from 0 to " + std::to_string(UserData::MAX_LEVEL - 1); }

}  // namespace

std::string CommandLine::UsageLine() {
  return "usage: pivot [--level N | --menu levels|options|songs] [--autoplay | --taps FILE]\n"
         "             [--frames N] [--screenshot FILE]\n"
         "       pivot --headless (--level N | --string S --bpm B | --level-file FOLDER)\n"
         "             (--autoplay | --taps FILE)\n"
         "             [--fps N] [--input-offset MS]\n"
         "       pivot --make-level SONG.mp3 [--difficulty easy|normal|hard] [--name NAME] [--bpm B]\n"
         "       pivot --help\n";
}

std::string CommandLine::SavesHelp() {
  // The folder and file names come from the engine's constants, so a renamed file is renamed in
  // the help as well.
  const std::string folder = engine::Paths::kGameFolderName;
  return std::string("Saves: the player's progress, best results and options are kept in ") + engine::Prefs::kFileName +
         " in the config\n"
         "folder: $PIVOT_CONFIG_DIR if set, else $XDG_CONFIG_HOME/" + folder + ", else ~/.config/" + folder + ".\n"
         "The data folder, $PIVOT_DATA_DIR if set, else $XDG_DATA_HOME/" + folder + ", else ~/.local/share/" + folder +
         ",\nholds the usage statistics (" + engine::UsageStats::kFileName +
         ") and copies of the songs. To start over, delete\n" + engine::Prefs::kFileName +
         " from the config folder (progress, best results and options all go back to their\n"
         "defaults); the data folder can be deleted too: the songs are copied again when needed.\n"
         "Headless play reads and writes neither: it keeps its own in a temporary folder.\n";
}

std::string CommandLine::Usage() {
  // The level, frame rate, offset and taps file limits are put in from the constants, so changing
  // one of them changes the help too. The shift by 20 turns bytes into MiB: 1048576 >> 20 is 1.
  // The --frames and --bpm ranges are plain numbers in Read and have to be kept in step by hand
  // wherever a text names them.
  return UsageLine() +
         "In the window:\n"
         "  --level N          play level N (" + LevelRange() + "); quitting it goes to the home screen\n"
         "  --menu M           open the home screen's level list (levels), options (options) or My songs\n"
         "                     (songs: your own levels, and Add a song)\n"
         "  --autoplay         tap at the ideal moments; --taps FILE: at the song positions in FILE\n"
         "                     (one a line, in song order; a regular file of at most " +
         std::to_string(TapsFile::kMaxBytes >> 20) + " MiB)\n"
         "  --frames N         run N frames, then quit with status 0\n"
         "  --screenshot FILE  save the window's last frame to FILE (PNG) before quitting; window only:\n"
         "                     headless play draws no picture\n"
         "Headless (no window, no sound device, as fast as the machine allows):\n"
         "  --headless         play a level on the deterministic headless backend\n"
         "  --level N          the level to play (" + LevelRange() + ")\n"
         "  --string S --bpm B play a level string at a tempo (no packaged data, no music)\n"
         "  --level-file F     play an own level: its folder (or the level.json in it)\n"
         "  --autoplay, --taps FILE  the tapper, as in the window (one of them is needed)\n"
         "  --fps N            N updates per second (" + std::to_string(CommandLinePlayOptions::kMinFps) + " to " +
         std::to_string(CommandLinePlayOptions::kMaxFps) + ", default " +
         std::to_string(CommandLinePlayOptions::kDefaultFps) +
         "); each tap is judged at its own moment\n"
         "  --input-offset MS  the player's latency, taken off every tap before it is judged\n"
         "                     (whole milliseconds from -" + std::to_string(TimingSettings::kMaxOffsetMs) + " to " +
         std::to_string(TimingSettings::kMaxOffsetMs) + "; a tap MS late is then judged on time)\n"
         "Own levels (from the player's songs, kept in the data folder's my_songs):\n"
         "  --make-level SONG  make a level from an MP3: its tempo and first beat are found, and the\n"
         "                     taps land on the beats; prints made=<yes|no> folder=<F> bpm=<B>\n"
         "                     first_beat=<s> confidence=<0..1> taps=<n>\n"
         "  --difficulty D     easy (every beat or every other), normal (default: the beats and some\n"
         "                     strong half beats) or hard (more half beats)\n"
         "  --name NAME        the level's name (default: the song file's name)\n"
         "  --bpm B            make it at half or double the tempo found (for a song too fast or slow)\n"
         "Without --level the window opens at the home screen. Esc pauses a level, or asks to quit.\n"
         "Headless with a level it prints result=<won|failed> tiles=<reached>/<total> time=<s>\n"
         "taps=<n> mean_ms=<m> sd_ms=<s> (the landed taps' offsets from their ideal moments, late\n"
         "positive) failure=<none|early|late|no_tap> (why a failed attempt failed: a tap before or\n"
         "after the next tile's ideal moment, or no tap in time; none when won); the window writes\n"
         "the same line to its log at the end of every attempt.\n"
         "In the window: F11 toggles fullscreen, F12 saves a screenshot in the current folder.\n" +
         SavesHelp() +
         "Exit status: 0 won (or ran to its end), 3 failed, 1 error; a wrong command line is an error\n"
         "too, said before anything is played or saved.\n";
}

std::string CommandLine::ErrorReport() const {
  if (outcome_ != Outcome::UsageError) return {};
  const std::string message = "pivot: " + error_ + "\n";
  // Usage() already begins with UsageLine(), so the message is followed by one or the other and
  // the short form is not printed twice.
  if (showUsageWithError_) return message + Usage();
  return message + UsageLine() + "Run 'pivot --help' for every option.\n";
}

CommandLine CommandLine::Parse(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return Parse(arguments);
}

CommandLine CommandLine::Parse(const std::vector<std::string>& arguments) {
  CommandLine line;
  // Read returns true for help as well, so the outcome is tested too: help is shown even beside
  // options that do not go together. The order of the arguments still counts: "--level x --help"
  // is an error, while "--help --level x" shows the help.
  if (line.Read(arguments) && line.outcome_ == Outcome::Run) line.Check();
  return line;
}

// Returns false so that Read, Check and CheckMakeLevel can record the error and leave in one
// statement, return Refuse(...).
bool CommandLine::Refuse(std::string message) {
  outcome_ = Outcome::UsageError;
  error_ = std::move(message);
  return false;
}

bool CommandLine::Read(const std::vector<std::string>& arguments) {
  CommandLinePlayOptions& play = options_.play;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    // Each option whose branch below reads arguments[++i] must be listed here. One left out would
    // read past the end of the list when it comes last.
    const bool takesValue = arg == "--frames" || arg == "--screenshot" || arg == "--level" || arg == "--string" ||
                            arg == "--bpm" || arg == "--menu" || arg == "--taps" ||
                            arg == "--fps" || arg == "--input-offset" || arg == "--level-file" ||
                            arg == "--make-level" || arg == "--difficulty" || arg == "--name";
    // The next argument is taken as the value whatever it looks like, since a value may begin with
    // a dash, as in "--input-offset -20".
    if (takesValue && i + 1 >= arguments.size()) return Refuse(arg + " needs a value after it (see --help)");
    if (arg == "--headless") {
      options_.headless = true;
    } else if (arg == "--frames") {
      auto frames = WholeNumber(arguments[++i]);
      // 0 is refused because frames == 0 stands for "not given". After the ++i above, arguments[i]
      // is the value, which is what the message quotes.
      if (!frames || *frames < 1 || *frames > 10'000'000)
        return Refuse("--frames takes a whole number from 1 to 10000000, not '" + arguments[i] + "'");
      // The upper limit of 10000000 fits an int, so the cast loses nothing.
      options_.frames = static_cast<int>(*frames);
    } else if (arg == "--screenshot") {
      options_.screenshot = arguments[++i];
    } else if (arg == "--level") {
      const std::string& text = arguments[++i];
      if (!IsWholeNumberText(text))
        return Refuse("--level takes a level number " + LevelRange() + ", not '" + text + "'");
      auto level = WholeNumber(text);
      if (!level || *level < 0 || *level >= UserData::MAX_LEVEL)
        return Refuse("--level takes a level number " + LevelRange() + "; there is no level " + text);
      play.level = static_cast<int>(*level);
    } else if (arg == "--string") {
      play.levelString = arguments[++i];
    } else if (arg == "--bpm") {
      const std::string& text = arguments[++i];
      auto tempo = Number(text);
      if (!tempo || *tempo < 1 || *tempo > 1000)
        return Refuse("--bpm takes a tempo from 1 to 1000 beats per minute, not '" + text + "'");
      // The number and its text are both kept because the rule for them is not known yet:
      // --make-level, which may still follow, takes a fraction, and the other uses need a whole
      // number. Check decides once all arguments are read.
      options_.bpmGiven = *tempo;
      options_.bpmText = text;
      // "140" fills play.bpm as well; "87.5" stops strtol at the point and leaves play.bpm as it
      // was.
      if (auto whole = WholeNumber(text)) play.bpm = static_cast<int>(*whole);
    } else if (arg == "--level-file") {
      play.levelFile = arguments[++i];
    } else if (arg == "--make-level") {
      // Created once, so a repeated --make-level replaces the song and nothing else. Its presence
      // is what sends Check to CheckMakeLevel.
      if (!options_.makeLevel) options_.makeLevel.emplace();
      options_.makeLevel->song = arguments[++i];
    } else if (arg == "--difficulty") {
      auto difficulty = OwnLevelDifficultyFromName(arguments[++i]);
      if (!difficulty) return Refuse("--difficulty takes easy, normal or hard, not '" + arguments[i] + "'");
      // Kept in a member, like the name below, because --difficulty may come before --make-level,
      // when there is no makeLevel to put it in. CheckMakeLevel copies both over.
      difficulty_ = *difficulty;
      options_.difficultyGiven = true;
    } else if (arg == "--name") {
      name_ = arguments[++i];
      // A flag of its own, so that an empty name still counts as given.
      options_.nameGiven = true;
    } else if (arg == "--fps") {
      auto fps = WholeNumber(arguments[++i]);
      if (!fps || *fps < CommandLinePlayOptions::kMinFps || *fps > CommandLinePlayOptions::kMaxFps)
        return Refuse("--fps takes a whole number of updates per second from " +
                      std::to_string(CommandLinePlayOptions::kMinFps) + " to " +
                      std::to_string(CommandLinePlayOptions::kMaxFps) + ", not '" + arguments[i] + "'");
      play.fps = static_cast<int>(*fps);
      // play.fps has a default, so its value cannot show whether the option was there. Check needs
      // to know, to refuse --fps without --headless.
      options_.fpsGiven = true;
    } else if (arg == "--input-offset") {
      const std::string& text = arguments[++i];
      auto offset = IsWholeNumberText(text) ? WholeNumber(text) : std::nullopt;
      // A result from CheckOffsetMs means the offset is refused. The text test comes first so that
      // strtol does not accept leading blanks.
      if (!offset || TimingSettings::CheckOffsetMs(static_cast<double>(*offset)))
        return Refuse("--input-offset takes a whole number of milliseconds from -" +
                      std::to_string(TimingSettings::kMaxOffsetMs) + " to " +
                      std::to_string(TimingSettings::kMaxOffsetMs) + " (positive: taps arrive late), not '" + text + "'");
      play.inputOffsetMs = static_cast<int>(*offset);
      // Needed because "--input-offset 0" is a legal value and must still be refused for the
      // window.
      options_.inputOffsetGiven = true;
    } else if (arg == "--menu") {
      options_.menu = arguments[++i];
      if (options_.menu != "levels" && options_.menu != "options" && options_.menu != "songs")
        return Refuse("--menu takes 'levels', 'options' or 'songs', not '" + options_.menu + "'");
    } else if (arg == "--autoplay") {
      play.autoplay = true;
    } else if (arg == "--taps") {
      std::string error;
      // The file is read during parsing, so one that cannot be used is a usage error before
      // anything starts. TapsFile words the message itself.
      auto taps = TapsFile::Read(arguments[++i], &error);
      if (!taps) return Refuse(error);
      play.tapTimes = std::move(*taps);
      options_.tapsGiven = true;
    } else if (arg == "--help" || arg == "-h") {
      // Arguments after --help are not looked at.
      outcome_ = Outcome::ShowHelp;
      return true;
    } else {
      // Must be set before the return, as ErrorReport uses it to choose the whole usage text over
      // the short one.
      showUsageWithError_ = true;
      return Refuse("unknown option '" + arg + "'");
    }
  }
  return true;
}

bool CommandLine::Check() {
  // Making a level has rules of its own. Past this line there is no song to make a level from, so
  // a difficulty or a name has nothing to apply to.
  if (options_.makeLevel) return CheckMakeLevel();
  if (options_.difficultyGiven || options_.nameGiven)
    return Refuse("--difficulty and --name go with --make-level SONG.mp3");
  // bpmGiven above 0 with no play.bpm means the tempo was in range but not whole, such as 87.5.
  if (options_.bpmGiven > 0 && options_.play.bpm <= 0)
    return Refuse("--bpm takes a tempo from 1 to 1000 beats per minute, not '" + options_.bpmText +
                  "'");
  const CommandLineOptions& o = options_;
  if (o.play.level && o.play.levelString) return Refuse("give either --level or --string, not both");
  if (o.play.levelString && !o.headless) return Refuse("--string plays headless only (add --headless)");
  if (!o.play.levelFile.empty() && !o.headless)
    return Refuse("--level-file plays headless only (add --headless); in the window, own levels are under My songs");
  if (o.play.levelString && o.play.bpm <= 0) return Refuse("--string needs --bpm B");
  // Asks whether --taps was given, not how many times the file held.
  if (o.headless && o.playsALevel() && !o.play.autoplay && !o.tapsGiven)
    return Refuse("headless play needs a tapper: --autoplay or --taps FILE");
  if (!o.menu.empty() && (o.headless || o.playsALevel()))
    return Refuse("--menu opens a part of the home screen in the window (no --headless, no --level)");
  // Goes by the flag and not the value, since the window takes its offset from what is stored for
  // the audio device.
  if (o.inputOffsetGiven && !o.headless)
    return Refuse("--input-offset applies to headless play (add --headless); the window uses the offset "
                  "stored for its audio device");
  if (o.fpsGiven && !o.headless)
    return Refuse("--fps sets the update rate of headless play (add --headless); the window keeps its own pace");
  if (o.headless && !o.screenshot.empty())
    return Refuse("--screenshot works in the window only: it saves the window's last frame, and headless play "
                  "draws no picture (drop --headless, or drop --screenshot)");
  // The rules above that involve --headless have had their turn, so a more specific complaint,
  // such as the one about --screenshot, comes before this general one.
  if (o.headless && !o.playsALevel())
    return Refuse("--headless plays a level: add --level N (or --string S --bpm B, or --level-file FOLDER) and "
                  "--autoplay or --taps FILE "
                  "(the engine demo is a program of its own: engine_demo)");
  if (o.playsALevel()) {
    // Comes last because it looks into the level itself: it checks the level string and looks for
    // the own level's folder on disk. It also catches --level-file given together with --level or
    // --string, which the rules above do not.
    if (auto usage = FindUsageError(o.play)) return Refuse(*usage);
  }
  return true;
}

bool CommandLine::CheckMakeLevel() {
  CommandLineOptions& o = options_;
  // --bpm is left out of this list on purpose: here it chooses the tempo the level is made at.
  if (o.headless || o.playsALevel() || !o.menu.empty() || o.play.autoplay || o.tapsGiven || o.frames > 0 ||
      !o.screenshot.empty())
    return Refuse("--make-level makes a level and plays nothing: give it only --difficulty, --name and --bpm, "
                  "then play the level with --headless --level-file FOLDER");
  o.makeLevel->difficulty = difficulty_;
  o.makeLevel->name = name_;
  // The tempo is passed on as a double, so 87.5 is accepted here. Without --bpm the optional stays
  // empty and no tempo is asked for.
  if (o.bpmGiven > 0) o.makeLevel->bpm = o.bpmGiven;
  return true;
}

}  // namespace pivot
