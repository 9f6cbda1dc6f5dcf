#pragma once
// WebFileFetch: in the browser build, brings a packaged file that is not in the page's file
// system yet from the web server into it. The page's packaged files live under /pivot in its
// file system and are served beside the page under pivot/ (so /pivot/streaming_assets/bgm/x.mp3
// is fetched from pivot/streaming_assets/bgm/x.mp3, relative to the page). The fetch runs in the
// browser, on the page's only thread, and calls back from the browser's event loop; a large file
// logs "pivot: loading <file> N%" as it comes.
//
// On the desktop nothing is fetched: ServedUrlOf still answers (it is plain text work), and Fetch
// fails at once.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class WebFileFetch {
 public:
  // Gets the file's bytes once they are in the page's file system, or the error (with the URL and
  // the HTTP status) when they could not be fetched or written.
  using Done = std::function<void(std::vector<std::uint8_t> bytes, std::string error)>;

  // The folder of the page's file system whose files are served beside the page.
  static constexpr const char* kServedFolder = "/pivot/";

  // The URL (relative to the page) that serves `file`, or none when it is not a served file.
  static std::optional<std::string> ServedUrlOf(const std::filesystem::path& file);

  // Starts fetching `file`'s URL; `done` is called exactly once: later, from the browser's event
  // loop, or at once (with the error) when the file is not a served one or this is not a browser.
  static void Fetch(const std::filesystem::path& file, Done done);
};

}  // namespace engine
