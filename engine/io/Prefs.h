#pragma once
// The player's preferences: integers by key, kept in one JSON object in the config folder
// ("prefs.json": {"key": 3, ...}).
//
// Writes stay in memory until Save(), which replaces the file atomically, so a crash never leaves
// it half-written, and then writes the same contents to a spare copy, "prefs.json.bak".
// A file that cannot be read or holds anything but an object of integers is not lost: it is
// renamed aside to "prefs.json.corrupt-<n>" and the values of the spare copy are used (and written
// back as the file), or the defaults when there is no usable spare copy; one warning says which.
// A missing file is the normal first start and is silent (the spare copy is not used then, so
// removing the file still starts afresh).

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class Paths;

class Prefs {
 public:
  static constexpr const char* kFileName = "prefs.json";
  static constexpr const char* kSpareCopySuffix = ".bak";

  // Loads <config folder>/prefs.json.
  explicit Prefs(const Paths& paths);
  // Loads the given file.
  explicit Prefs(std::filesystem::path file);

  int GetInt(std::string_view key, int defaultValue = 0) const;
  void SetInt(std::string_view key, int value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the file (creating the config folder) when something changed since the last load or
  // save. On failure: an error in the log naming the file and the reason, the values stay in
  // memory and the old file is unchanged. Returns whether the file now holds these values.
  bool Save();

  const std::filesystem::path& file() const { return file_; }
  // Where each successful save keeps its spare copy: the file's name followed by ".bak".
  std::filesystem::path spareCopy() const;
  bool hasUnsavedChanges() const { return dirty_; }

 private:
  void Load();
  // Moves the unusable file aside, falls back to the spare copy (or the defaults) and warns once.
  void Recover(const std::string& reason);
  // Writes the values taken from the spare copy back as the file; false with the reason if not.
  bool Restore(std::string* error);
  void WriteSpareCopy(const std::string& text) const;
  std::string Serialize() const;

  std::filesystem::path file_;
  std::map<std::string, int, std::less<>> values_;
  bool dirty_ = false;
  // Set when a bad file could not be moved aside: saving would destroy it, so Save refuses.
  bool keepBadFile_ = false;
};

}  // namespace engine
