/*
 * Turns a path under the served folder into a page-relative URL and, in the Emscripten build,
 * downloads it, stores it in the page's file system and hands the bytes to the caller. One heap
 * record holding path, URL and callback travels through the request's userData: progress calls
 * borrow it, and the success or failure handler takes it back and frees it on return.
 */
#include "engine/io/WebFileFetch.h"

#include <string_view>

#if defined(__EMSCRIPTEN__)
#include <emscripten/fetch.h>

#include <cstdio>
#include <memory>

#include "engine/io/Files.h"
#endif

namespace engine {

std::optional<std::string> WebFileFetch::ServedUrlOf(const std::filesystem::path& file) {
  // Normalising first resolves dot segments, so "/pivot/../x" becomes "/x" and fails the prefix
  // test; the bare folder "/pivot/" names no file and gives none as well.
  const std::string path = file.lexically_normal().generic_string();
  const std::string_view folder = kServedFolder;
  if (!path.starts_with(folder) || path.size() == folder.size()) return std::nullopt;
  return path.substr(1);  // "/pivot/x" is served as "pivot/x" beside the page
}

#if defined(__EMSCRIPTEN__)
namespace {

// Files this large log how far their download has got.
constexpr std::uint64_t kLargeFile = 1024 * 1024;

struct Fetching {
  std::filesystem::path file;
  std::string url;
  WebFileFetch::Done done;
  int lastQuarterLogged = 0;
};

std::unique_ptr<Fetching> TakeFetching(emscripten_fetch_t* fetch) {
  return std::unique_ptr<Fetching>(static_cast<Fetching*>(fetch->userData));
}

void OnFetched(emscripten_fetch_t* fetch) {
  auto fetching = TakeFetching(fetch);
  // Copied before the close below, which releases the fetch's own buffer.
  std::vector<std::uint8_t> bytes(fetch->data, fetch->data + fetch->numBytes);
  emscripten_fetch_close(fetch);
  std::string error;
  // A failed folder creation skips the write, so the error text is that of the first step that
  // failed.
  if (!Files::CreateFolders(fetching->file.parent_path(), &error) ||
      !Files::WriteAllBytes(fetching->file, bytes, &error)) {
    fetching->done({}, "the file " + fetching->url + " was fetched but could not be kept in the page's memory (" +
                           error + "); reload the page");
    return;
  }
  if (bytes.size() >= kLargeFile) std::printf("pivot: loading %s 100%%\n", fetching->url.c_str());
  fetching->done(std::move(bytes), {});
}

void OnFetchFailed(emscripten_fetch_t* fetch) {
  auto fetching = TakeFetching(fetch);
  const unsigned short status = fetch->status;
  // Status and text are copied out because the fetch must not be read once it is closed.
  const std::string statusText = fetch->statusText;
  emscripten_fetch_close(fetch);
  std::string why = status == 0 ? "no answer from the server (it is down, or the page is offline)"
                                : "HTTP status " + std::to_string(status) + (statusText.empty() ? "" : " " + statusText);
  fetching->done({}, "could not fetch " + fetching->url + " from the page's server: " + why +
                         "; check that the web build's pivot/ folder is served beside index.html");
}

void OnFetchProgress(emscripten_fetch_t* fetch) {
  auto* fetching = static_cast<Fetching*>(fetch->userData);
  const std::uint64_t total = fetch->totalBytes;
  // Also returns when the total is 0 (size not known), which keeps the division below from
  // dividing by zero.
  if (total < kLargeFile) return;
  const std::uint64_t received = fetch->dataOffset + fetch->numBytes;
  // With 3 MiB of 4 MiB received, 3 * 4 / 4 gives quarter 3, logged as 75%.
  const int quarter = static_cast<int>(received * 4 / total);
  // Logs a quarter once however many calls fall in it; 100% is left to OnFetched, which prints it
  // after the file is stored.
  if (quarter <= fetching->lastQuarterLogged || quarter >= 4) return;
  fetching->lastQuarterLogged = quarter;
  std::printf("pivot: loading %s %d%%\n", fetching->url.c_str(), quarter * 25);
}

}  // namespace

void WebFileFetch::Fetch(const std::filesystem::path& file, Done done) {
  auto url = ServedUrlOf(file);
  if (!url) {
    done({}, "File " + file.string() + " not found (and it is not one of the page's served files under " +
                 kServedFolder + ")");
    return;
  }
  auto fetching = std::make_unique<Fetching>(Fetching{file, *url, std::move(done)});
  emscripten_fetch_attr_t attributes;
  emscripten_fetch_attr_init(&attributes);
  std::snprintf(attributes.requestMethod, sizeof attributes.requestMethod, "GET");
  attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attributes.onsuccess = OnFetched;
  attributes.onerror = OnFetchFailed;
  attributes.onprogress = OnFetchProgress;
  // Ownership passes to the request here; TakeFetching reclaims it in the final handler.
  attributes.userData = fetching.release();
  emscripten_fetch(&attributes, url->c_str());
}
#else
void WebFileFetch::Fetch(const std::filesystem::path& file, Done done) {
  done({}, "File " + file.string() + " not found (files are fetched from a web server only in the browser build)");
}
#endif

}  // namespace engine
