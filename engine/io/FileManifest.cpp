/*
 * Turns manifest text into a checked list of paths and sizes, then answers lookups on it. Parse
 * stops at the first fault and returns no partial list, so a parsed manifest holds only unique
 * relative paths. Both lookups scan the list in manifest order and compare paths byte for byte.
 */
#include "engine/io/FileManifest.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/io/JsonText.h"

namespace engine {
namespace {

// A served path stays below the manifest's folder: relative, no empty, "." or ".." steps.
bool IsServedPath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.back() == '/' || path.find('\\') != std::string_view::npos)
    return false;
  while (!path.empty()) {
    // With no '/' left, find gives npos and min turns that into the remaining length, so the last
    // step is checked too: "a/../b" passes "a", then fails on "..".
    const size_t slash = std::min(path.find('/'), path.size());
    const std::string_view step = path.substr(0, slash);
    if (step.empty() || step == "." || step == "..") return false;
    // After the last step there is no slash to skip; min keeps the removal within the view.
    path.remove_prefix(std::min(slash + 1, path.size()));
  }
  return true;
}

}  // namespace

std::optional<FileManifest> FileManifest::Parse(std::string_view text, std::string* error) {
  // Writes through error unconditionally, so it must not be null.
  auto fail = [error](std::string why) {
    *error = "the file manifest " + why + "; rebuild the page (scripts/web.sh) to write it again";
    return std::nullopt;
  };
  std::string parseError;
  auto json = ParseJsonText(text, &parseError);
  if (!json) return fail("is not valid JSON " + parseError);
  if (!json->is_object() || !json->contains("files") || !(*json)["files"].is_array())
    return fail("has no \"files\" list (it is {\"files\": [{\"path\": ..., \"size\": ...}, ...]})");
  FileManifest manifest;
  std::set<std::string, std::less<>> seen;
  const auto& entries = (*json)["files"];
  for (size_t index = 0; index < entries.size(); ++index) {
    const auto& entry = entries[index];
    const std::string where = "entry " + std::to_string(index);
    if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string())
      return fail(where + " has no \"path\" text");
    const std::string path = entry["path"].get<std::string>();
    if (!IsServedPath(path))
      return fail(where + " names '" + path + "', which is not a relative path below the page's folder");
    // The parser stores non-negative integers as unsigned, so 0 passes while -1, 1.5 and "12" are
    // refused.
    if (!entry.contains("size") || !entry["size"].is_number_unsigned())
      return fail(where + " ('" + path + "') has no \"size\" in bytes");
    if (!seen.insert(path).second) return fail("lists '" + path + "' twice");
    manifest.files_.push_back(File{path, entry["size"].get<std::uint64_t>()});
  }
  return manifest;
}

std::vector<FileManifest::File> FileManifest::FilesUnder(const std::vector<std::string>& prefixes) const {
  std::vector<File> under;
  for (const File& file : files_)
    for (const std::string& prefix : prefixes)
      if (file.path.starts_with(prefix)) {
        under.push_back(file);
        // Overlapping prefixes must not list a file twice.
        break;
      }
  return under;
}

std::optional<std::uint64_t> FileManifest::SizeOf(std::string_view path) const {
  for (const File& file : files_)
    if (file.path == path) return file.size;
  return std::nullopt;
}

}  // namespace engine
