/*
 * Turns a text file of tap times into a list of seconds, or into one message that tells the user
 * what is wrong. Read first checks what kind of thing the path names, ReadBounded then loads it
 * under the size limit, and Parse walks the text line by line. The first problem ends the work
 * with none as the result, and the message is written through the error pointer without a null
 * check, so callers must pass a valid one.
 */
#include "game/app/TapsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <system_error>

namespace pivot {
namespace {

namespace fs = std::filesystem;

const char* kWhatToGive = "give the path of a text file with one tap time (seconds of song position) a line";

std::string Quoted(const fs::path& file) { return "'" + file.string() + "'"; }

std::string TooLarge(const fs::path& file) {
  // Shifting right by 20 turns bytes into MiB: 8388608 becomes 8.
  return "the taps file " + Quoted(file) + " is larger than " + std::to_string(TapsFile::kMaxBytes >> 20) +
         " MiB, far more than any level needs; " + kWhatToGive;
}

std::string NotARegularFile(const fs::path& file) {
  return Quoted(file) + " is not a regular file (it is a device, a pipe or a socket); " + kWhatToGive;
}

// The kind of thing at `file`, following symbolic links: none when it is a regular file.
std::optional<std::string> RefuseAnythingButARegularFile(const fs::path& file) {
  std::error_code failure;
  const fs::file_status status = fs::status(file, failure);
  // Tested before the error code, because a missing path can set that code too and would then get
  // the more general message below.
  if (status.type() == fs::file_type::not_found)
    return "the taps file " + Quoted(file) + " does not exist; " + kWhatToGive;
  if (failure) return "cannot reach the taps file " + Quoted(file) + ": " + failure.message();
  if (fs::is_directory(status)) return Quoted(file) + " is a folder, not a taps file; " + kWhatToGive;
  if (!fs::is_regular_file(status)) return NotARegularFile(file);
  return std::nullopt;
}

std::string CannotRead(const fs::path& file, int error) {
  return "cannot read the taps file " + Quoted(file) + ": " + std::strerror(error) +
         "; check that it exists and that you may read it";
}

// At most kMaxBytes of a regular file. The file is opened without blocking and checked again
// once open, in case something else was put at the path after the first look.
std::optional<std::string> ReadBounded(const fs::path& file, std::string* error) {
  // Without O_NONBLOCK, opening a pipe that has no writer would hang here. O_CLOEXEC keeps the
  // descriptor from passing to a program started with exec.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *error = CannotRead(file, errno);
    return std::nullopt;
  }
  struct stat info {};
  std::string text;
  bool ok = true;
  // Asks about the open descriptor, not the path, so the answer describes the very file that will
  // be read.
  if (::fstat(fd, &info) != 0) {
    *error = CannotRead(file, errno);
    ok = false;
  } else if (!S_ISREG(info.st_mode)) {
    *error = NotARegularFile(file);
    ok = false;
  } else if (static_cast<unsigned long long>(info.st_size) > TapsFile::kMaxBytes) {
    *error = TooLarge(file);
    ok = false;
  }
  char buffer[64 * 1024];
  while (ok) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // A signal interrupted the read before it delivered data; this is no failure, so the read is
    // tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *error = CannotRead(file, errno);
      ok = false;
    } else if (got == 0) {
      break;
    } else if (text.size() + static_cast<size_t>(got) > TapsFile::kMaxBytes) {
      *error = TooLarge(file);  // it grew while being read, or it reports no size (/proc)
      ok = false;
    } else {
      // The sum was checked before appending, so the text never grows beyond kMaxBytes.
      text.append(buffer, static_cast<size_t>(got));
    }
  }
  ::close(fd);
  // Failures only clear the flag instead of returning, so that the descriptor is closed on each
  // path once it has been opened.
  if (!ok) return std::nullopt;
  return text;
}

// The line as the error shows it: at most 40 characters, anything unprintable as \xNN.
std::string Shown(const std::string& line) {
  constexpr size_t kShown = 40;
  std::string out;
  for (size_t i = 0; i < line.size() && i < kShown; ++i) {
    // Where plain char is signed, byte 0xE9 would be negative and print as FFFFFFE9; as unsigned
    // it prints as \xE9.
    const auto c = static_cast<unsigned char>(line[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  if (line.size() > kShown) out += "...";
  return out;
}

}  // namespace

std::optional<std::vector<float>> TapsFile::Read(const fs::path& file, std::string* error) {
  if (auto refusal = RefuseAnythingButARegularFile(file)) {
    *error = *refusal;
    return std::nullopt;
  }
  auto text = ReadBounded(file, error);
  if (!text) return std::nullopt;
  return Parse(*text, file.string(), error);
}

std::optional<std::vector<float>> TapsFile::Parse(const std::string& text, const std::string& name,
                                                  std::string* error) {
  std::vector<float> taps;
  std::istringstream in(text);
  std::string line;
  // Skipped lines are numbered too, so the number in an error matches what a text editor shows.
  for (int number = 1; std::getline(in, line); ++number) {
    // Counting the carriage return as blank lets files with Windows line ends through: their empty
    // lines hold just that character.
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream parse(line.substr(first));
    float seconds;
    std::string rest;
    const std::string where = name + " line " + std::to_string(number) + ": ";
    // Refuses a line without a number, one with anything but white space after it, and a value
    // that is not finite. "1.5 2" fails because the second read succeeds.
    if (!(parse >> seconds) || (parse >> rest) || !std::isfinite(seconds)) {
      *error = where + "'" + Shown(line) + "' is not a song position in seconds (one number a line)";
      return std::nullopt;
    }
    // Equal times pass: 1.5 after 1.5 is kept, while 1.4 after 1.5 is refused.
    if (!taps.empty() && seconds < taps.back()) {
      std::ostringstream out;
      out << where << "the tap at " << seconds << " s comes before the one above it at " << taps.back()
          << " s; put the taps in song order";
      *error = out.str();
      return std::nullopt;
    }
    taps.push_back(seconds);
  }
  // A text with no taps gives an empty list, which is a success and differs from none.
  return taps;
}

}  // namespace pivot
