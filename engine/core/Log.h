#pragma once
// The engine log: information, warning and error lines with the game's fixed texts.
// Lines go to stderr (and any extra sinks); a LogCapture collects them so tests can assert the
// exact lines. Logging never throws and never aborts.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
  bool operator==(const LogLine&) const = default;
};

class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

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
