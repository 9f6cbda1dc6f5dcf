#pragma once
// The command line of `pivot`: what to run (the window, or a level played headless) and how,
// read from the arguments and checked before anything starts. A mistake is a usage error: its
// message names the option and what it takes, the usage line follows it, and `pivot` exits with
// kExitError without opening a window, playing or saving anything.

#include <string>
#include <vector>

#include <optional>

#include "game/app/CommandLineMakeLevel.h"
#include "game/app/CommandLinePlay.h"

namespace pivot {

struct CommandLineOptions {
  bool headless = false;
  int frames = 0;  // 0: not given
  std::string screenshot;
  CommandLinePlayOptions play;
  bool tapsGiven = false;
  bool fpsGiven = false;
  bool inputOffsetGiven = false;
  std::string menu;  // "levels" or "options": opened on the home screen at start
  // --make-level: make an own level from a song instead of playing (nothing else runs).
  std::optional<MakeLevelOptions> makeLevel;
  double bpmGiven = 0;  // --bpm as given (a whole number for --string)
  std::string bpmText;
  bool difficultyGiven = false;
  bool nameGiven = false;
  bool playsALevel() const { return play.level || play.levelString || !play.levelFile.empty(); }
};

class CommandLine {
 public:
  enum class Outcome { Run, ShowHelp, UsageError };

  // Reads the arguments after the program's name (argv[1] on).
  static CommandLine Parse(const std::vector<std::string>& arguments);
  static CommandLine Parse(int argc, const char* const* argv);

  // The text `--help` prints: the usage line, every option, where saves live, the exit statuses.
  static std::string Usage();
  // The first lines of Usage(): how `pivot` is called, option names only.
  static std::string UsageLine();
  // Where the player's saves are kept and how to start over (part of Usage()).
  static std::string SavesHelp();

  Outcome outcome() const { return outcome_; }
  const CommandLineOptions& options() const { return options_; }
  // The usage error, without the "pivot: " in front; empty unless outcome() is UsageError.
  const std::string& error() const { return error_; }
  // Whether the whole usage text should follow the error (an option that does not exist); other
  // errors are followed by the usage line.
  bool showUsageWithError() const { return showUsageWithError_; }
  // What `pivot` prints on standard error for a usage error: "pivot: " and the error, then the
  // usage line (or, for an option that does not exist, the whole usage text). Empty otherwise.
  std::string ErrorReport() const;

 private:
  bool Read(const std::vector<std::string>& arguments);
  bool Check();
  bool CheckMakeLevel();
  bool Refuse(std::string message);

  Outcome outcome_ = Outcome::Run;
  CommandLineOptions options_;
  std::string error_;
  bool showUsageWithError_ = false;
  OwnLevelDifficulty difficulty_ = OwnLevelDifficulty::Normal;  // --difficulty, for --make-level
  std::string name_;                                            // --name, for --make-level
};

}  // namespace pivot
