#pragma once
// The engine log: information, warning and error lines with the game's fixed texts.
// Each line carries where it was written (the project-relative source file and line, taken from
// the caller by a default std::source_location argument, or its stand-in below), kept apart from its text: the text is
// what the line says, the place is for whoever reads the log. Lines go to stderr as
// "[warning] text (engine/io/Prefs.cpp:42)" (and to any extra sinks); a LogCapture collects them
// so tests can assert the exact texts. Logging never throws and never aborts.

#include <functional>
#include <string>
#include <string_view>
#include <vector>
#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace engine {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
// clang 14 with libstdc++ 12 (the fuzz build) has no std::source_location; the same two
// builtins give the caller's file and line when current() is a default argument.
struct SourceLocation {
  static constexpr SourceLocation current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) noexcept {
    SourceLocation where;
    where.file_ = file;
    where.line_ = line;
    return where;
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr unsigned line() const noexcept { return line_; }

 private:
  const char* file_ = "";
  unsigned line_ = 0;
};
#endif

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
  // Where the line was written: the source file relative to the project's folder (static text,
  // empty when unknown) and the line in it (0 when unknown).
  const char* sourceFile = "";
  unsigned sourceLine = 0;
  // Two lines are the same when they say the same; where they were written does not count.
  bool operator==(const LogLine& other) const { return level == other.level && text == other.text; }
};

// A source file's path as written in log lines: relative to the project's folder when it lies
// inside it, unchanged otherwise. Points into `path`.
const char* ProjectRelativeSourcePath(const char* path);

class Log {
 public:
  using Where = SourceLocation;
  static void Info(std::string_view text, Where where = Where::current());
  static void Warning(std::string_view text, Where where = Where::current());
  static void Error(std::string_view text, Where where = Where::current());
  static void Write(LogLevel level, std::string_view text, Where where = Where::current());

  // Whether lines are echoed to stderr (on by default; tests may switch it off).
  static void SetEcho(bool echo);

  using Sink = std::function<void(const LogLine&)>;
  // Adds a sink that receives every line; returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

// Collects every log line written while it lives. Captures nest: each sees all lines.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  std::vector<std::string> Texts() const;
  std::vector<std::string> Texts(LogLevel level) const;
  // Whether some line of this level contains the fragment.
  bool Contains(LogLevel level, std::string_view fragment) const;
  bool Has(LogLevel level, std::string_view exactText) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
  int sinkId_;
};

}  // namespace engine
