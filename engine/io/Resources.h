#pragma once
// The packaged resources, loaded by a path without extension relative to the resources folder
// ("levels/level_1", "sprites/dot"). Each kind of resource has its own file:
//   typed data asset   <path>.json, a JSON object whose "type" field names the asset type
//   raw bytes          <path>.bytes, or else <path>.<any extension> when exactly one file matches
//   other types        a loader registered for the type (the render module registers sprites),
//                      reading <path> with one of the loader's extensions
//   templates          registered in the World; HasTemplate asks it
//
// Every failure is a line in the log and an empty result, never an exception: a missing file is a
// warning; broken content (malformed JSON, the wrong asset type, FromJson refusing it) is an error
// naming the file (and, for malformed JSON, the line). A missing resources folder is reported
// once; every load then returns none.
//
// Loaded resources are cached by path: loading again returns the same object. UnloadUnusedAssets
// drops cached objects that nobody else holds any more.
//
// A typed asset is any type T with
//   static constexpr const char* kAssetType = "Level";
//   static std::optional<T> FromJson(const nlohmann::json& asset, std::string* error);

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Paths;
class Sprite;  // engine/render: io only hands the loader's result through
class World;

template <class T>
concept TypedAsset = requires(const nlohmann::json& json, std::string* error) {
  { T::kAssetType } -> std::convertible_to<const char*>;
  { T::FromJson(json, error) } -> std::same_as<std::optional<T>>;
};

class Resources {
 public:
  template <class T>
  using Loader = std::function<std::shared_ptr<T>(const std::filesystem::path& file, std::string* error)>;
  using Bytes = std::vector<std::uint8_t>;

  // Loads from paths.resourcesDir(). With a world, HasTemplate answers from its registry.
  explicit Resources(const Paths& paths, World* world = nullptr);
  explicit Resources(std::filesystem::path folder, World* world = nullptr);

  template <TypedAsset T>
  std::shared_ptr<const T> LoadAsset(std::string_view path) {
    const void* key = TypeKey<T>();
    if (auto cached = FindCached(key, path)) return std::static_pointer_cast<const T>(cached);
    std::optional<nlohmann::json> json = ReadTypedJson(path, T::kAssetType);
    if (!json) return nullptr;
    std::string error;
    std::optional<T> asset = T::FromJson(*json, &error);
    if (!asset) {
      ReportInvalidAsset(path, T::kAssetType, error);
      return nullptr;
    }
    auto loaded = std::make_shared<const T>(std::move(*asset));
    Remember(key, path, loaded);
    return loaded;
  }

  // What a missing resource means to the caller: a warning, or an expected case kept quiet.
  enum class MissingIs { Warning, Quiet };
  std::shared_ptr<const Bytes> LoadBytes(std::string_view path, MissingIs missing = MissingIs::Warning);

  // Teaches Resources to load T from files with one of the extensions (".png"), tried in order.
  // `typeName` appears in error messages. Registering again replaces the loader.
  template <class T>
  void RegisterLoader(std::string typeName, std::vector<std::string> extensions, Loader<T> loader) {
    RegisterErasedLoader(TypeKey<T>(), std::move(typeName), std::move(extensions),
                         [loader = std::move(loader)](const std::filesystem::path& file, std::string* error) {
                           return std::shared_ptr<const void>(loader(file, error));
                         });
  }
  // None (with an error in the log) when no loader is registered for T.
  template <class T>
  std::shared_ptr<T> Load(std::string_view path) {
    // Loaders return non-const objects, so giving back a non-const pointer is sound.
    return std::const_pointer_cast<T>(std::static_pointer_cast<const T>(LoadErased(TypeKey<T>(), path)));
  }

  // Sprites read from "<path>.png" by the render module's loader (LoadSpriteFromFile).
  void SetSpriteLoader(Loader<Sprite> loader);
  // What a load of T gives when its file is missing (after the warning), e.g. a visible
  // placeholder in the window; none when not set.
  template <class T>
  void SetMissingFallback(std::function<std::shared_ptr<T>()> fallback) {
    SetErasedFallback(TypeKey<T>(), [fallback = std::move(fallback)] { return std::shared_ptr<const void>(fallback()); });
  }
  std::shared_ptr<Sprite> LoadSprite(std::string_view path) { return Load<Sprite>(path); }

  // Whether the World (if one was given) has a template registered under this path.
  bool HasTemplate(std::string_view path) const;

  // Drops cached resources held by nobody but the cache; returns how many were dropped.
  size_t UnloadUnusedAssets();
  size_t cachedCount() const { return cache_.size(); }

  const std::filesystem::path& folder() const { return folder_; }
  // Loads from `folder` from now on: the cache is emptied (a path may name another file there),
  // the loaders and fallbacks stay. Objects already handed out stay valid.
  void SetFolder(std::filesystem::path folder);

 private:
  using ErasedLoader = std::function<std::shared_ptr<const void>(const std::filesystem::path&, std::string*)>;
  void SetErasedFallback(const void* key, std::function<std::shared_ptr<const void>()> fallback);
  struct LoaderEntry {
    std::string typeName;
    std::vector<std::string> extensions;
    ErasedLoader load;
  };
  std::map<const void*, std::function<std::shared_ptr<const void>()>> fallbacks_;
  using CacheKey = std::pair<const void*, std::string>;

  // A unique address per type that, unlike typeid, also works for types only declared here.
  template <class T>
  static const void* TypeKey() {
    static const char tag = 0;
    return &tag;
  }

  std::shared_ptr<const void> FindCached(const void* key, std::string_view path) const;
  void Remember(const void* key, std::string_view path, std::shared_ptr<const void> object);

  // The asset's JSON when <path>.json exists, parses, and its "type" is `assetType`.
  std::optional<nlohmann::json> ReadTypedJson(std::string_view path, const char* assetType);
  void ReportInvalidAsset(std::string_view path, const char* assetType, const std::string& why) const;

  void RegisterErasedLoader(const void* key, std::string typeName, std::vector<std::string> extensions,
                            ErasedLoader loader);
  std::shared_ptr<const void> LoadErased(const void* key, std::string_view path);

  // Checks the folder and the path; logs why not when it cannot be loaded.
  bool CanLoad(std::string_view path, std::string_view what);
  // The file for `path` with the first extension that exists, or, when `anyExtension`, the only
  // file named <path>.<something>. Empty when none; `ambiguity` lists the candidates if several.
  std::filesystem::path FindFile(std::string_view path, const std::vector<std::string>& extensions,
                                 bool anyExtension, std::string* ambiguity) const;
  void ReportMissing(std::string_view path, std::string_view what, const std::string& lookedFor,
                     const std::string& ambiguity) const;

  std::filesystem::path folder_;
  World* world_ = nullptr;
  bool folderChecked_ = false;
  bool folderPresent_ = false;
  std::map<const void*, LoaderEntry> loaders_;
  std::map<CacheKey, std::shared_ptr<const void>> cache_;
};

}  // namespace engine
