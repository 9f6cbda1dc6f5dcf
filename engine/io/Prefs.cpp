#include "engine/io/Prefs.h"

#include <limits>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// In the browser the player's folders live in the page's memory, mounted over the browser's
// storage: a replaced file reaches that storage only when the page writes its folders through.
// The write is asynchronous; the page logs when it is done (or why it failed). Only one write
// runs at a time: a save made while one runs asks for one more write after it, which writes the
// folders as they are then, so the last save always reaches the storage and two writes never
// overlap (overlapping writes of the same storage can finish in any order).
EM_JS(void, pivot_write_through_to_browser_storage, (), {
  var writes = Module.pivotStorageWrites;
  if (!writes) {
    writes = Module.pivotStorageWrites = { running: false, again: false };
    writes.start = function() {
      writes.running = true;
      FS.syncfs(false, function(error) {
        if (error) console.error("pivot: the progress could not be kept in the browser's storage (" + error +
                                 "); it stays until the page is closed. Allow this site to store data.");
        else if (!writes.again) console.log("pivot: progress kept in the browser's storage");
        writes.running = false;
        if (writes.again) {
          writes.again = false;
          writes.start();
        }
      });
    };
  }
  if (writes.running) writes.again = true;
  else writes.start();
});
#endif

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/JsonText.h"
#include "engine/io/Paths.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Nothing to do on the desktop, where the file written is already on disk.
void WriteThroughToBrowserStorage() {
#if defined(__EMSCRIPTEN__)
  pivot_write_through_to_browser_storage();
#endif
}

// Refuses instead of rounding or truncating: 3 gives 3, while 3.0, true, "3" and 2147483648 give
// none.
std::optional<int> AsInt(const json& value) {
  if (value.is_number_integer()) {
    // number_unsigned is also number_integer; compare in the widest type before narrowing.
    if (value.is_number_unsigned()) {
      // The parser stores non-negative integers as unsigned. Read as int64, 18446744073709551615
      // would become -1 and pass the range check below, so the unsigned case is tested on its own.
      auto u = value.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
      return static_cast<int>(u);
    }
    auto i = value.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(i);
  }
  return std::nullopt;
}

// The values of a prefs file, or none with the reason in `problem`.
std::optional<std::map<std::string, int, std::less<>>> ParsePrefs(const std::string& text,
                                                                   std::string* problem) {
  std::string parseError;
  auto parsed = ParseJsonText(text, &parseError);
  if (!parsed) {
    *problem = "it is not valid JSON " + parseError;
    return std::nullopt;
  }
  const json& document = *parsed;
  if (!document.is_object()) {
    *problem = "it does not hold a JSON object";
    return std::nullopt;
  }
  std::map<std::string, int, std::less<>> values;
  for (auto& [key, value] : document.items()) {
    auto number = AsInt(value);
    // One unusable value rejects the whole file; skipping it would lose the entry silently at the
    // next save.
    if (!number) {
      *problem = "the value of \"" + key + "\" is not an integer";
      return std::nullopt;
    }
    values.emplace(key, *number);
  }
  return values;
}

// The first "<file>.corrupt-<n>" that does not exist yet, so earlier bad files are kept too.
fs::path FreeAsidePath(const fs::path& file) {
  for (int n = 1;; ++n) {
    fs::path candidate = file;
    candidate += ".corrupt-" + std::to_string(n);
    std::error_code ignored;
    // Asking about the link itself makes a dangling symlink count as taken; rename would otherwise
    // replace it. With ".corrupt-1" present, the result ends in ".corrupt-2".
    if (!fs::exists(fs::symlink_status(candidate, ignored))) return candidate;
  }
}

using Values = std::map<std::string, int, std::less<>>;

// The values of the prefs file at `file`, or none with the reason in `problem`.
std::optional<Values> ReadPrefsFile(const fs::path& file, std::string* problem) {
  std::string readError;
  auto text = Files::ReadAllText(file, &readError);
  if (!text) {
    *problem = "it could not be read: " + readError;
    return std::nullopt;
  }
  return ParsePrefs(*text, problem);
}

// Does not follow links, so a prefs file that is a dangling symlink is treated as present and goes
// through reading, not taken for a first start.
bool ExistsAtAll(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

}  // namespace

Prefs::Prefs(const Paths& paths) : Prefs(paths.configDir() / kFileName) {}

Prefs::Prefs(fs::path file) : file_(std::move(file)) { Load(); }

fs::path Prefs::spareCopy() const {
  fs::path spare = file_;
  // += appends to the full name, giving "prefs.json.bak"; replacing the extension would give
  // "prefs.bak".
  spare += kSpareCopySuffix;
  return spare;
}

void Prefs::Load() {
  // What saves cut short by a crash left behind.
  Files::RemoveStaleTemporaryFiles(file_);
  if (!ExistsAtAll(file_)) return;
  std::string problem;
  auto values = ReadPrefsFile(file_, &problem);
  if (!values) {
    Recover(problem);
    return;
  }
  // dirty_ stays false here, so a Save without later changes does not touch the disk.
  values_ = std::move(*values);
}

// Called from Load, with values_ still empty. That is why "the default preferences" needs no work:
// every GetInt then returns its caller's default.
void Prefs::Recover(const std::string& reason) {
  const fs::path spare = spareCopy();
  std::string spareProblem;
  std::optional<Values> spareValues;
  if (ExistsAtAll(spare)) spareValues = ReadPrefsFile(spare, &spareProblem);

  const bool fromSpare = spareValues.has_value();
  std::string warning = "Preferences file " + file_.string() + " is unusable (" + reason + "); ";
  if (fromSpare) {
    values_ = std::move(*spareValues);
    warning += "using the last good copy " + spare.string() + " instead.";
  } else {
    warning += "using the default preferences";
    if (!spareProblem.empty()) warning += " (the last good copy " + spare.string() + " is unusable too: " + spareProblem + ")";
    warning += ".";
  }

  fs::path aside = FreeAsidePath(file_);
  std::error_code code;
  // This has to come before Restore, which writes to file_ and would otherwise replace the bad
  // file that is meant to be kept.
  fs::rename(file_, aside, code);
  if (code) {
    keepBadFile_ = true;
    Log::Warning(warning + " It could not be moved aside (" + code.message() +
                 "), so it is left in place and preferences will not be saved until it is moved away.");
    return;
  }
  warning += " The bad file was moved to " + aside.string() + ".";
  std::string restoreError;
  if (fromSpare && !Restore(&restoreError))
    warning += " It could not be written back from the copy (" + restoreError + "); the next save writes it.";
  Log::Warning(warning);
}

// Unlike Save, this leaves the spare copy alone, since the values have just come from it.
bool Prefs::Restore(std::string* error) {
  // A bare file name has an empty parent path and means the current folder, so there is nothing to
  // create.
  bool folderReady = file_.parent_path().empty() || Files::CreateFolders(file_.parent_path(), error);
  if (folderReady && Files::WriteAllText(file_, Serialize(), error)) {
    WriteThroughToBrowserStorage();
    return true;
  }
  // The values are in memory but not in the file, so they count as unsaved and the next Save does
  // not return early.
  dirty_ = true;
  return false;
}

// A failure here is only a warning and does not change the result of Save, because the main file
// already holds the values.
void Prefs::WriteSpareCopy(const std::string& text) const {
  std::string error;
  if (!Files::WriteAllText(spareCopy(), text, &error))
    Log::Warning("Preferences were saved, but their spare copy was not (" + error +
                 "); if the preferences file is damaged later, it cannot be recovered from the copy.");
}

int Prefs::GetInt(std::string_view key, int defaultValue) const {
  // The map's std::less<> compares a string_view with the stored strings directly, so a lookup
  // builds no temporary string.
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

void Prefs::SetInt(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    // Setting the value already held is not a change, so it causes no write at the next Save.
    if (it->second == value) return;
    it->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
  dirty_ = true;
}

bool Prefs::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Prefs::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

// The next Save writes an empty object; the file itself is not removed.
void Prefs::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

std::string Prefs::Serialize() const {
  // A default json value is null and would be written as "null", which ParsePrefs rejects;
  // starting from an object makes an empty map come out as "{}".
  json document = json::object();
  for (auto& [key, value] : values_) document[key] = value;
  return document.dump(2) + "\n";
}

bool Prefs::Save() {
  if (!dirty_) return true;
  if (keepBadFile_) {
    Log::Error("Preferences were not saved: " + file_.string() +
               " holds an unusable file that could not be moved aside; move it away and save again.");
    return false;
  }
  std::string error;
  // Serialized once, so the file and its spare copy receive the same text.
  const std::string text = Serialize();
  bool folderReady = file_.parent_path().empty() || Files::CreateFolders(file_.parent_path(), &error);
  // On failure dirty_ stays set, so a later Save tries again, and the spare copy keeps the
  // contents of the last good save.
  if (!folderReady || !Files::WriteAllText(file_, text, &error)) {
    Log::Error("Preferences were not saved: " + error);
    return false;
  }
  dirty_ = false;
  WriteSpareCopy(text);
  WriteThroughToBrowserStorage();
  return true;
}

}  // namespace engine
