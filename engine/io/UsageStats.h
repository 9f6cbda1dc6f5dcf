#pragma once
// Usage statistics, kept on this machine only: each custom event is an information line in the
// log and one JSON line appended to <data folder>/usage_stats.jsonl:
//   {"event":"level_complete","params":{"level":"one","score":3},"time":"2024-05-01T12:00:00Z"}
// Nothing is ever sent over the network. A failure to write is a warning (once, until a write
// works again), never fatal: the game goes on without the record.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Paths;

using UsageValue = std::variant<int, double, std::string, bool>;
using UsageParams = std::map<std::string, UsageValue>;

class UsageStats {
 public:
  static constexpr const char* kFileName = "usage_stats.jsonl";

  // Appends to <data folder>/usage_stats.jsonl.
  explicit UsageStats(const Paths& paths);
  explicit UsageStats(std::filesystem::path file);

  // Records the event; returns whether its line reached the file. An empty name is a warning
  // and records nothing.
  bool CustomEvent(std::string_view name, const UsageParams& params = {});

  const std::filesystem::path& file() const { return file_; }

 private:
  bool Append(const std::string& line, std::string* error);

  std::filesystem::path file_;
  bool warnedAboutFailure_ = false;
};

}  // namespace engine
