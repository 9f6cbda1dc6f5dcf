#include "engine/io/UsageStats.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"

namespace engine {
namespace {

using nlohmann::json;

json ParamsToJson(const UsageParams& params) {
  json object = json::object();
  // No structured binding here: clang 14 cannot capture one in a lambda.
  for (auto& entry : params)
    std::visit([&object, &entry](const auto& v) { object[entry.first] = v; }, entry.second);
  return object;
}

// The wall-clock time of the record, in UTC; statistics are read by people, so a date is what
// they need. (Game logic never sees this: it runs on the frame clock.)
std::string UtcTimestamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace

UsageStats::UsageStats(const Paths& paths) : UsageStats(paths.dataDir() / kFileName) {}

UsageStats::UsageStats(std::filesystem::path file) : file_(std::move(file)) {}

bool UsageStats::CustomEvent(std::string_view name, const UsageParams& params) {
  if (name.empty()) {
    Log::Warning("Usage event without a name was not recorded; give CustomEvent a name");
    return false;
  }
  json record = {{"event", name}, {"params", ParamsToJson(params)}, {"time", UtcTimestamp()}};
  // Invalid UTF-8 in a name or text becomes U+FFFD instead of failing the whole record.
  auto dump = [](const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); };
  Log::Info("Usage event " + dump(json(name)) + " " + dump(record["params"]));

  std::string error;
  if (!Append(dump(record) + "\n", &error)) {
    if (!warnedAboutFailure_)
      Log::Warning("Usage statistics could not be written: " + error +
                   "; events are not recorded until the file can be written again");
    warnedAboutFailure_ = true;
    return false;
  }
  warnedAboutFailure_ = false;
  return true;
}

bool UsageStats::Append(const std::string& line, std::string* error) {
  if (!file_.parent_path().empty() && !Files::CreateFolders(file_.parent_path(), error)) return false;
  int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) {
    *error = "cannot open " + file_.string() + " (" + std::error_code(errno, std::generic_category()).message() + ")";
    return false;
  }
  // One write call per line: with O_APPEND the line lands whole at the end, even if another
  // process of the game appends at the same time.
  ssize_t written = ::write(fd, line.data(), line.size());
  int code = errno;
  ::close(fd);
  if (written != static_cast<ssize_t>(line.size())) {
    *error = "writing " + file_.string() + " failed" +
             (written < 0 ? " (" + std::error_code(code, std::generic_category()).message() + ")" : "");
    return false;
  }
  return true;
}

}  // namespace engine
