#pragma once
// Whole-file helpers. None of them throws: a failure returns false / none and, where asked for, an
// error text that names the file and what went wrong.
//
// WriteAllBytes is atomic: it writes a new temporary file "<file>.tmp-XXXXXX" (a name of its own,
// never one that exists) in the same folder, flushes it to the disk and renames it over the target.
// A reader (or a crash at any moment) sees either the old file or the new one, never a half-written
// file; on failure the old file is left as it was. Whatever stands at another temporary name (a
// stray file, a folder, a symbolic link) cannot block or redirect a write.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Files {
 public:
  static bool Exists(const std::filesystem::path& path);

  // Creates the folder and every missing parent. An existing folder is fine.
  static bool CreateFolders(const std::filesystem::path& folder, std::string* error = nullptr);

  static std::optional<std::vector<std::uint8_t>> ReadAllBytes(const std::filesystem::path& file,
                                                               std::string* error = nullptr);
  static std::optional<std::string> ReadAllText(const std::filesystem::path& file,
                                                std::string* error = nullptr);

  // Replaces the file atomically (see above). The folder must exist. A new file gets the usual
  // permissions (0666 less the umask); a replaced file keeps its own.
  static bool WriteAllBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                            std::string* error = nullptr);
  static bool WriteAllText(const std::filesystem::path& file, std::string_view text,
                           std::string* error = nullptr);

  // The start of the names of the temporary files that WriteAllBytes writes next to `file`.
  static std::filesystem::path TemporaryPathPrefixFor(const std::filesystem::path& file);
  // The temporary files of `file` that are still in its folder: a write interrupted by a crash
  // leaves one behind; a write that returns never does.
  static std::vector<std::filesystem::path> LeftoverTemporaryFiles(const std::filesystem::path& file);
  // Removes the leftover temporary files of `file` that are plain files untouched for longer than
  // kStaleTemporaryAge (a write in progress, perhaps by another process, is younger by far).
  // Folders and symbolic links of that name are left alone. Returns how many went.
  static int RemoveStaleTemporaryFiles(const std::filesystem::path& file);
  static constexpr std::chrono::seconds kStaleTemporaryAge{60};

  // "file:///home/me/a%20b.ogg" <-> "/home/me/a b.ogg". Only the file scheme with an empty host
  // (or "localhost") is accepted; anything else is an error that says so. Percent escapes are
  // decoded; a '%' not followed by two hex digits is kept as it is, so "file://" + path works for
  // most paths. '?' and '#' are path characters here (file URLs carry no query).
  static std::optional<std::filesystem::path> FileUrlToPath(std::string_view url,
                                                            std::string* error = nullptr);
  // An absolute file URL; a relative path is made absolute against the current folder.
  static std::string PathToFileUrl(const std::filesystem::path& path);
};

}  // namespace engine
