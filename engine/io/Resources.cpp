/*
 * Turns a resource path without extension into a loaded object and keeps it in a cache keyed by
 * type and path. A load asks the cache first; on a miss CanLoad checks the folder and the path,
 * FindFile picks the file, the content is read or handed to a registered loader, and Remember
 * stores the result. Failed loads are logged and not cached, so the next request looks at the disk
 * again. Loaders and fallbacks are kept per type key as type-erased functions, which the templates
 * in the header wrap and cast back.
 */
#include "engine/io/Resources.h"

#include <algorithm>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/io/JsonText.h"
#include "engine/io/Paths.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Resource paths are relative, without "." or ".." steps, so a load can never leave the folder.
bool IsValidResourcePath(std::string_view path) {
  // The leading slash needs its own test: the loop below would see it as a root part "/", which is
  // none of the refused ones, and joining an absolute path to the folder would discard the folder.
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  for (const fs::path& part : fs::path(path))
    if (part == "." || part == ".." || part.empty()) return false;
  return true;
}

bool IsRegularFile(const fs::path& file) {
  // The error_code overload makes a missing or unreadable entry count as no file instead of
  // throwing.
  std::error_code ignored;
  return fs::is_regular_file(file, ignored);
}

}  // namespace

Resources::Resources(const Paths& paths, World* world) : Resources(paths.resourcesDir(), world) {}

// The disk is not touched here; the folder is first looked at by the first load that misses the
// cache. The world is kept as a plain pointer and not owned, so it must outlive the calls to
// HasTemplate.
Resources::Resources(fs::path folder, World* world) : folder_(std::move(folder)), world_(world) {}

void Resources::SetFolder(fs::path folder) {
  folder_ = std::move(folder);
  // Makes the next CanLoad look at the new folder, and report it once if it is missing too.
  folderChecked_ = false;
  folderPresent_ = false;
  cache_.clear();
}

std::shared_ptr<const void> Resources::FindCached(const void* key, std::string_view path) const {
  // The type is part of the key, so one path loaded as bytes and as a typed asset gives two
  // separate entries.
  auto it = cache_.find(CacheKey(key, std::string(path)));
  return it == cache_.end() ? nullptr : it->second;
}

void Resources::Remember(const void* key, std::string_view path, std::shared_ptr<const void> object) {
  cache_[CacheKey(key, std::string(path))] = std::move(object);
}

bool Resources::CanLoad(std::string_view path, std::string_view what) {
  // The answer is kept until SetFolder: a folder created after the first check is not noticed, and
  // later loads from a missing folder fail without another log line.
  if (!folderChecked_) {
    folderChecked_ = true;
    std::error_code ignored;
    folderPresent_ = fs::is_directory(folder_, ignored);
    if (!folderPresent_)
      Log::Error("Resources folder " + folder_.string() +
                 " does not exist; no resource can be loaded. Install the game's resources there "
                 "or point PIVOT_RESOURCES_DIR at them.");
  }
  if (!folderPresent_) return false;
  if (!IsValidResourcePath(path)) {
    Log::Error("Cannot load the " + std::string(what) + " " + Quoted(path) +
               ": a resource path is relative to the resources folder, without extension, "
               "'.' or '..' (like \"levels/level_1\")");
    return false;
  }
  return true;
}

fs::path Resources::FindFile(std::string_view path, const std::vector<std::string>& extensions,
                             bool anyExtension, std::string* ambiguity) const {
  const fs::path base = folder_ / fs::path(path);
  for (const std::string& extension : extensions) {
    fs::path candidate = base;
    // Appends to the whole name rather than replacing an extension, so "levels/v1.2" with ".json"
    // looks for "levels/v1.2.json".
    candidate += extension;
    if (IsRegularFile(candidate)) return candidate;
  }
  if (!anyExtension) return {};

  // Any "<name>.<extension>" (or "<name>" itself) in the folder of the path.
  const std::string name = base.filename().string();
  std::vector<fs::path> matches;
  std::error_code error;
  for (fs::directory_iterator it(base.parent_path(), error), end; !error && it != end; it.increment(error)) {
    const fs::path& entry = it->path();
    // The stem drops just the last extension: for "dot", both "dot" and "dot.txt" match, but
    // "dot.tar.gz" has the stem "dot.tar" and does not.
    bool sameName = entry.filename() == name || entry.stem() == name;
    if (sameName && IsRegularFile(entry)) matches.push_back(entry);
  }
  if (matches.size() == 1) return matches.front();
  if (matches.size() > 1) {
    // Directory order is unspecified; sorting keeps the message the same from run to run.
    std::sort(matches.begin(), matches.end());
    for (auto& match : matches) *ambiguity += (ambiguity->empty() ? "" : ", ") + match.filename().string();
  }
  return {};
}

void Resources::ReportMissing(std::string_view path, std::string_view what, const std::string& lookedFor,
                              const std::string& ambiguity) const {
  if (!ambiguity.empty()) {
    Log::Error("Cannot load the " + std::string(what) + " " + Quoted(path) + ": several files match (" +
               ambiguity + ") in " + folder_.string() + "; keep one, or give it the .bytes extension");
    return;
  }
  Log::Warning("No " + std::string(what) + " " + Quoted(path) + " in the resources folder " + folder_.string() +
               " (looked for " + lookedFor + ")");
}

std::optional<nlohmann::json> Resources::ReadTypedJson(std::string_view path, const char* assetType) {
  const std::string what = std::string(assetType) + " asset";
  if (!CanLoad(path, what)) return std::nullopt;
  // Stays empty, because FindFile fills it only when any extension is allowed.
  std::string ignored;
  fs::path file = FindFile(path, {".json"}, false, &ignored);
  if (file.empty()) {
    ReportMissing(path, what, std::string(path) + ".json", "");
    return std::nullopt;
  }
  std::string error;
  auto text = Files::ReadAllText(file, &error);
  if (!text) {
    Log::Error("Cannot load the " + what + " " + Quoted(path) + ": " + error);
    return std::nullopt;
  }
  auto json = ParseJsonText(*text, &error);
  if (!json) {
    Log::Error("Asset file " + file.string() + " is not valid JSON " + error);
    return std::nullopt;
  }
  // The order matters: indexing a missing key would insert a null, and get<std::string> below
  // throws on a value that is not a string.
  if (!json->is_object() || !json->contains("type") || !(*json)["type"].is_string()) {
    Log::Error("Asset file " + file.string() + " has no \"type\" field; a data asset is a JSON object like "
               "{\"type\": \"" + assetType + "\", ...}");
    return std::nullopt;
  }
  const std::string actualType = (*json)["type"].get<std::string>();
  if (actualType != assetType) {
    Log::Error("Asset " + Quoted(path) + " (" + file.string() + ") is a " + actualType + " asset, not a " +
               assetType + " asset");
    return std::nullopt;
  }
  return json;
}

void Resources::ReportInvalidAsset(std::string_view path, const char* assetType, const std::string& why) const {
  Log::Error("Asset " + Quoted(path) + " (" + (folder_ / fs::path(path)).string() + ".json) is not a valid " +
             assetType + " asset: " + (why.empty() ? "its content was refused" : why));
}

std::shared_ptr<const Resources::Bytes> Resources::LoadBytes(std::string_view path, MissingIs missing) {
  const void* key = TypeKey<Bytes>();
  if (auto cached = FindCached(key, path)) return std::static_pointer_cast<const Bytes>(cached);
  if (!CanLoad(path, "bytes asset")) return nullptr;
  std::string ambiguity;
  fs::path file = FindFile(path, {".bytes"}, true, &ambiguity);
  if (file.empty()) {
    // Quiet hides plain absence only; several matching files are still reported, since the caller
    // cannot know that a choice was needed.
    if (missing == MissingIs::Warning || !ambiguity.empty())
      ReportMissing(path, "bytes asset", std::string(path) + ".bytes or " + std::string(path) + ".*", ambiguity);
    return nullptr;
  }
  std::string error;
  auto bytes = Files::ReadAllBytes(file, &error);
  if (!bytes) {
    Log::Error("Cannot load the bytes asset " + Quoted(path) + ": " + error);
    return nullptr;
  }
  auto loaded = std::make_shared<const Bytes>(std::move(*bytes));
  Remember(key, path, loaded);
  return loaded;
}

void Resources::RegisterErasedLoader(const void* key, std::string typeName, std::vector<std::string> extensions,
                                     ErasedLoader loader) {
  // Objects already cached for this type stay, so a replaced loader serves only paths that are not
  // in the cache.
  loaders_[key] = LoaderEntry{std::move(typeName), std::move(extensions), std::move(loader)};
}

std::shared_ptr<const void> Resources::LoadErased(const void* key, std::string_view path) {
  auto loader = loaders_.find(key);
  if (loader == loaders_.end()) {
    Log::Error("Cannot load " + Quoted(path) +
               ": no loader is registered for this resource type; the module that owns the type "
               "registers one with Resources::RegisterLoader when the engine starts");
    return nullptr;
  }
  const LoaderEntry& entry = loader->second;
  if (auto cached = FindCached(key, path)) return cached;
  if (!CanLoad(path, entry.typeName)) return nullptr;
  std::string ambiguity;
  // An empty extension list means any extension: {".png"} tries just "sprites/dot.png", while {}
  // accepts a single "sprites/dot.*".
  fs::path file = FindFile(path, entry.extensions, entry.extensions.empty(), &ambiguity);
  if (file.empty()) {
    std::string lookedFor;
    for (auto& extension : entry.extensions) lookedFor += (lookedFor.empty() ? "" : ", ") + std::string(path) + extension;
    ReportMissing(path, entry.typeName, lookedFor.empty() ? std::string(path) + ".*" : lookedFor, ambiguity);
    // The fallback also covers an ambiguous match, but not a missing folder, a refused path or a
    // loader failure. Its result is not cached, so it is called again on each such load and a file
    // added later is picked up.
    auto fallback = fallbacks_.find(key);
    return fallback != fallbacks_.end() ? fallback->second() : nullptr;
  }
  std::string error;
  std::shared_ptr<const void> loaded = entry.load(file, &error);
  if (!loaded) {
    Log::Error("Cannot load the " + entry.typeName + " " + Quoted(path) + " from " + file.string() + ": " +
               (error.empty() ? "the loader refused the file" : error));
    return nullptr;
  }
  Remember(key, path, loaded);
  return loaded;
}

void Resources::SetErasedFallback(const void* key, std::function<std::shared_ptr<const void>()> fallback) {
  fallbacks_[key] = std::move(fallback);
}

void Resources::SetSpriteLoader(Loader<Sprite> loader) {
  RegisterLoader<Sprite>("sprite", {".png"}, std::move(loader));
}

bool Resources::HasTemplate(std::string_view path) const { return world_ && world_->HasTemplate(path); }

size_t Resources::UnloadUnusedAssets() {
  // A count of 1 means the cache holds the last reference. An object held by another cached object
  // may survive this pass, depending on the order of entries, and go in a later call.
  return std::erase_if(cache_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

}  // namespace engine
