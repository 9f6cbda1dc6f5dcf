/*
 * Turns each log call into a LogLine, prints it to stderr if echo is on, then hands it to the
 * registered sinks in the order they were added. Echo flag, sink list and id counter share one
 * mutex-guarded state. LogCapture is itself a sink: it registers on construction, gathers lines
 * and unregisters on destruction.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;  // worker threads (file requests, audio) may log too
  bool echo = true;
  int nextId = 1;
  std::vector<std::pair<int, Log::Sink>> sinks;
};

// A function-local static is built on first use, so logging works even from another file's static
// initialisers.
LogState& State() {
  static LogState state;
  return state;
}

// The project's folder with a trailing slash, as the compiler names source files: this file's
// own path without "engine/core/Log.cpp". Empty when the compiler was given relative paths.
std::string_view ProjectFolder() {
  // For example, "/home/game/engine/core/Log.cpp" gives "/home/game/". The view points into static
  // text, so it stays valid.
  static const std::string_view folder = [] {
    constexpr std::string_view kThisFile = "engine/core/Log.cpp";
    const std::string_view path = SourceLocation::current().file_name();
    if (!path.ends_with(kThisFile)) return std::string_view();
    return path.substr(0, path.size() - kThisFile.size());
  }();
  return folder;
}

}  // namespace

const char* ProjectRelativeSourcePath(const char* path) {
  if (!path) return "";
  const std::string_view folder = ProjectFolder();
  // The folder view is not null-terminated at its end, hence the length-limited compare; a shorter
  // path stops it at its own terminator.
  if (!folder.empty() && std::strncmp(path, folder.data(), folder.size()) == 0) return path + folder.size();
  return path;
}

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

// `where` is passed on explicitly: Write's default argument would record this line instead of the
// caller's.
void Log::Info(std::string_view text, Where where) { Write(LogLevel::Info, text, where); }
void Log::Warning(std::string_view text, Where where) { Write(LogLevel::Warning, text, where); }
void Log::Error(std::string_view text, Where where) { Write(LogLevel::Error, text, where); }

void Log::Write(LogLevel level, std::string_view text, Where where) {
  LogLine line{level, std::string(text), ProjectRelativeSourcePath(where.file_name()),
               static_cast<unsigned>(where.line())};
  std::vector<Sink> sinks;
  bool echo;
  {
    // Sinks are copied under the lock and called after it is released. The mutex is not recursive,
    // so a sink that logs, or adds or removes a sink, would otherwise deadlock.
    std::lock_guard lock(State().mutex);
    echo = State().echo;
    sinks.reserve(State().sinks.size());
    for (auto& [id, sink] : State().sinks) sinks.push_back(sink);
  }
  if (echo) {
    if (*line.sourceFile)
      std::fprintf(stderr, "[%s] %s (%s:%u)\n", LogLevelName(level), line.text.c_str(), line.sourceFile, line.sourceLine);
    else
      std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), line.text.c_str());
  }
  for (auto& sink : sinks) sink(line);
}

void Log::SetEcho(bool echo) {
  std::lock_guard lock(State().mutex);
  State().echo = echo;
}

int Log::AddSink(Sink sink) {
  std::lock_guard lock(State().mutex);
  int id = State().nextId++;
  State().sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  std::lock_guard lock(State().mutex);
  auto& sinks = State().sinks;
  // An unknown id removes nothing. Ids count up from 1 and are not reused, so a stale id cannot
  // hit a newer sink.
  std::erase_if(sinks, [id](const auto& entry) { return entry.first == id; });
}

LogCapture::LogCapture() {
  // The sink holds this object's address, so the capture has to stay where it was built; a copy
  // would also unregister the original's sink when destroyed.
  sinkId_ = Log::AddSink([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { Log::RemoveSink(sinkId_); }

std::vector<std::string> LogCapture::Texts() const {
  std::vector<std::string> texts;
  for (auto& line : lines_) texts.push_back(line.text);
  return texts;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
  std::vector<std::string> texts;
  for (auto& line : lines_)
    if (line.level == level) texts.push_back(line.text);
  return texts;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  for (auto& line : lines_)
    if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
  return false;
}

bool LogCapture::Has(LogLevel level, std::string_view exactText) const {
  for (auto& line : lines_)
    if (line.level == level && line.text == exactText) return true;
  return false;
}

}  // namespace engine
