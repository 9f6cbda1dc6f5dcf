/*
 * Reads and replaces whole files through POSIX calls and converts between paths and file URLs.
 * Reading opens the file first and then checks the open descriptor, so the type check and the
 * bytes concern the same file. Writing goes through a temporary file in a fixed order: create,
 * copy permissions, write, fsync, close, rename, sync the folder. Failures pass through SetError,
 * which lets callers leave out the error text. No state is shared between calls apart from a
 * random generator per thread.
 */
#include "engine/io/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string ErrnoText(int code) { return std::error_code(code, std::generic_category()).message(); }

// Callers may pass null when they only need the result; the text is then dropped.
void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Closes the descriptor when it goes out of scope, unless released.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now and reports the result: close can be where a delayed write error shows up.
  int Close() {
    int result = ::close(fd_);
    // Marks the descriptor as gone even if close failed, so the destructor cannot close the same
    // number again after another thread has been given it.
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// A single write may accept only part of the data, so the loop goes on from where it stopped: if 6
// of 10 bytes are taken, the next call starts at offset 6 with 4 left. An empty span succeeds
// without any write.
bool WriteFully(int fd, std::span<const std::uint8_t> bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    // A signal arrived before anything was written, so the same range is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself durable. A folder that cannot be synced (some file systems refuse) does
// not make the write fail: the data is already safe in the file.
void SyncFolder(const fs::path& folder) {
  // A bare file name has an empty parent path, which means the current folder.
  FileDescriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) ::fsync(dir.get());
}

// Six letters and digits, drawn afresh on every call (seeded per thread and process), so two
// writers never pick the same temporary name.
std::string RandomSuffix() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // The random device's value fills the low 32 bits and the process id is mixed in above them, so
  // processes differ even if they draw the same value.
  thread_local std::mt19937_64 generator(std::random_device{}() ^ (static_cast<std::uint64_t>(::getpid()) << 32));
  // The bounds are inclusive: the array holds 62 characters and a terminating NUL, so 63 - 2 = 61
  // is the last usable index.
  std::uniform_int_distribution<size_t> pick(0, sizeof kAlphabet - 2);
  std::string suffix(6, ' ');
  for (char& c : suffix) c = kAlphabet[pick(generator)];
  return suffix;
}

// Creates a temporary file next to `file` under a name that did not exist. O_EXCL never opens
// anything already there (it does not follow a symbolic link either), so nothing left in the
// folder can make the write fail or send it elsewhere.
int CreateTemporaryFile(const fs::path& file, fs::path* temporary) {
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    fs::path candidate = Files::TemporaryPathPrefixFor(file);
    candidate += RandomSuffix();
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    // Only a name that is already taken is worth another try. Success and every other error, such
    // as a missing folder, end the loop at once, and the candidate is handed back so that the
    // caller can name it.
    if (fd >= 0 || errno != EEXIST) {
      *temporary = std::move(candidate);
      return fd;
    }
  }
  *temporary = Files::TemporaryPathPrefixFor(file);
  *temporary += "XXXXXX";
  // Set last, because the caller reads errno to explain the failure and the path operations above
  // could have changed it.
  errno = EEXIST;
  return -1;
}

bool IsUnreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// Returns -1 for anything that is not a hex digit, which PercentDecode takes as a sign to keep the
// '%' literally.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Works on bytes, in one pass: "%41" gives 4 * 16 + 1 = 65, 'A'. Decoded output is not scanned
// again, so "%2541" becomes "%41" and not "A".
std::string PercentDecode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text; a '%' among the last two characters is copied as it
    // is.
    if (text[i] == '%' && i + 2 < text.size()) {
      int high = HexValue(text[i + 1]);
      int low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    decoded.push_back(text[i]);
  }
  return decoded;
}

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lowercase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// Since '/' is not allowed, a plain path with a colon in it, such as /music/a:b.ogg, is reported
// as not being a URL instead of as an unknown scheme.
bool IsSchemeName(std::string_view scheme) {
  if (scheme.empty()) return false;
  for (char c : scheme) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '+' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// The error_code overload keeps this from throwing; a path whose status cannot be read counts as
// absent.
bool Files::Exists(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(path, ignored);
}

bool Files::CreateFolders(const fs::path& folder, std::string* error) {
  std::error_code code;
  fs::create_directories(folder, code);
  if (code) {
    SetError(error, "Could not create the folder " + folder.string() + ": " + code.message());
    return false;
  }
  // Checks the outcome itself, so success means that a folder stands there, whatever
  // create_directories reported. A symbolic link to a folder passes.
  if (!fs::is_directory(folder, code)) {
    SetError(error, "Could not create the folder " + folder.string() +
                        ": something that is not a folder is in the way");
    return false;
  }
  return true;
}

std::optional<std::vector<std::uint8_t>> Files::ReadAllBytes(const fs::path& file, std::string* error) {
  // O_NONBLOCK so that opening a pipe cannot hang; it does not change how regular files read.
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) {
    int code = errno;
    // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist either and
    // gets the same message.
    if (code == ENOENT || code == ENOTDIR)
      SetError(error, "File " + file.string() + " not found");
    else
      SetError(error, "Could not read " + file.string() + ": " + ErrnoText(code));
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    SetError(error, "Could not read " + file.string() + ": " + ErrnoText(errno));
    return std::nullopt;
  }
  if (S_ISDIR(info.st_mode)) {
    SetError(error, "Could not read " + file.string() + ": it is a folder, not a file");
    return std::nullopt;
  }
  // Devices and pipes can block forever or never end (/dev/zero): only plain files are read.
  if (!S_ISREG(info.st_mode)) {
    SetError(error, "Could not read " + file.string() + ": it is not a regular file");
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  // The size only saves reallocations. The loop below reads until the end of the file, so a file
  // that grows, shrinks or reports size 0 still gives the bytes actually read.
  if (info.st_size > 0) bytes.reserve(static_cast<size_t>(info.st_size));
  std::uint8_t buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      SetError(error, "Could not read " + file.string() + ": " + ErrnoText(errno));
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  return bytes;
}

// The bytes are taken over unchanged: no check of the encoding and no conversion of line endings.
std::optional<std::string> Files::ReadAllText(const fs::path& file, std::string* error) {
  auto bytes = ReadAllBytes(file, error);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

fs::path Files::TemporaryPathPrefixFor(const fs::path& file) {
  fs::path prefix = file;
  // += appends to the name without a separator, so "save.json" becomes "save.json.tmp-" and stays
  // in the same folder, which the rename needs.
  prefix += ".tmp-";
  return prefix;
}

std::vector<fs::path> Files::LeftoverTemporaryFiles(const fs::path& file) {
  const std::string prefix = TemporaryPathPrefixFor(file).filename().string();
  std::vector<fs::path> leftovers;
  std::error_code code;
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  // A folder that cannot be opened gives an empty list, and an error on the way ends the search
  // with what was found so far. Entries match by name alone, so folders and links are listed too.
  for (auto it = fs::directory_iterator(folder, code); !code && it != fs::directory_iterator(); it.increment(code)) {
    if (it->path().filename().string().starts_with(prefix)) leftovers.push_back(it->path());
  }
  return leftovers;
}

int Files::RemoveStaleTemporaryFiles(const fs::path& file) {
  int removed = 0;
  const auto now = fs::file_time_type::clock::now();
  for (const fs::path& leftover : LeftoverTemporaryFiles(file)) {
    std::error_code code;
    // symlink_status looks at the link itself and not at its target, which is how links are left
    // alone.
    if (!fs::is_regular_file(fs::symlink_status(leftover, code)) || code) continue;
    const auto modified = fs::last_write_time(leftover, code);
    // A file 59 seconds old stays and one of exactly 60 goes. A modification time in the future
    // gives a negative age, so that file stays.
    if (code || now - modified < kStaleTemporaryAge) continue;
    // Counts only files this call removed; one that vanished in the meantime returns false.
    if (fs::remove(leftover, code)) ++removed;
  }
  return removed;
}

bool Files::WriteAllBytes(const fs::path& file, std::span<const std::uint8_t> bytes, std::string* error) {
  fs::path temporary;
  auto fail = [&](const std::string& what, int code) {
    SetError(error, "Could not write " + file.string() + ": " + what + " (" + ErrnoText(code) +
                        "); the old file is unchanged");
    return false;
  };

  FileDescriptor fd(CreateTemporaryFile(file, &temporary));
  if (!fd.valid()) return fail("cannot create the temporary file " + temporary.string(), errno);

  auto failAndRemove = [&](const std::string& what) {
    // Saved first, because closing and unlinking may overwrite errno before the message is built.
    int code = errno;
    // After a failed Close the descriptor is already invalid, so it is not closed twice.
    if (fd.valid()) fd.Close();
    ::unlink(temporary.c_str());
    return fail(what, code);
  };

  struct stat old {};
  // Copies the old file's permissions before any content is written. The mask drops the file type
  // and keeps the permission bits: 0100644 becomes 0644.
  if (::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd.get(), old.st_mode & 07777);

  if (!WriteFully(fd.get(), bytes)) return failAndRemove("writing " + temporary.string() + " failed");
  // The data must reach the disk before the rename; otherwise a crash could leave the new name
  // pointing at incomplete content.
  if (::fsync(fd.get()) != 0) return failAndRemove("flushing " + temporary.string() + " failed");
  if (fd.Close() != 0) return failAndRemove("closing " + temporary.string() + " failed");
  if (::rename(temporary.c_str(), file.c_str()) != 0)
    return failAndRemove("cannot rename " + temporary.string() + " over it");
  SyncFolder(file.parent_path());
  return true;
}

bool Files::WriteAllText(const fs::path& file, std::string_view text, std::string* error) {
  return WriteAllBytes(
      file, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
      error);
}

std::optional<fs::path> Files::FileUrlToPath(std::string_view url, std::string* error) {
  const std::string quoted = "'" + std::string(url) + "'";
  size_t colon = url.find(':');
  if (colon == std::string_view::npos || !IsSchemeName(url.substr(0, colon))) {
    SetError(error, quoted + " is not a URL; write file:///absolute/path (Files::PathToFileUrl makes one)");
    return std::nullopt;
  }
  std::string scheme = Lowercase(url.substr(0, colon));
  if (scheme != "file") {
    SetError(error, quoted + " uses the " + scheme +
                        " scheme; only file:// URLs can be requested (the game makes no network access)");
    return std::nullopt;
  }
  std::string_view rest = url.substr(colon + 1);
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    size_t slash = rest.find('/');
    std::string host = Lowercase(rest.substr(0, slash));
    if (!host.empty() && host != "localhost") {
      SetError(error, quoted + " names the host '" + host +
                          "'; only local files can be requested: write file:///absolute/path");
      return std::nullopt;
    }
    // With no slash after the host there is no path at all, and the next check rejects the empty
    // rest.
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  if (!rest.starts_with('/')) {
    SetError(error, quoted + " has no absolute path; write file:///absolute/path");
    return std::nullopt;
  }
  // Decoding comes after the split, so an encoded slash cannot shift the border between host and
  // path. An encoded NUL only becomes visible now, and it would cut the name short in the system
  // calls.
  std::string decoded = PercentDecode(rest);
  if (decoded.find('\0') != std::string::npos) {
    SetError(error, quoted + " contains an encoded NUL character, which no file name can hold");
    return std::nullopt;
  }
  return fs::path(decoded);
}

std::string Files::PathToFileUrl(const fs::path& path) {
  std::error_code ignored;
  fs::path absolute = path.is_absolute() ? path : fs::absolute(path, ignored);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  // Goes byte by byte, unsigned so that the shift gives an index from 0 to 15: a space, 0x20,
  // becomes "%20". A '%' is escaped as well, to "%25", so FileUrlToPath gives back the same path.
  for (unsigned char c : absolute.string()) {
    if (IsUnreserved(c) || c == '/') {
      url.push_back(static_cast<char>(c));
    } else {
      url.push_back('%');
      url.push_back(kHex[c >> 4]);
      url.push_back(kHex[c & 15]);
    }
  }
  return url;
}

}  // namespace engine
