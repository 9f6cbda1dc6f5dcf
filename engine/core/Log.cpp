#include "engine/core/Log.h"

#include <cstdio>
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

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  LogLine line{level, std::string(text)};
  std::vector<Sink> sinks;
  bool echo;
  {
    std::lock_guard lock(State().mutex);
    echo = State().echo;
    sinks.reserve(State().sinks.size());
    for (auto& [id, sink] : State().sinks) sinks.push_back(sink);
  }
  if (echo) std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), line.text.c_str());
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
  std::erase_if(sinks, [id](const auto& entry) { return entry.first == id; });
}

LogCapture::LogCapture() {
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
