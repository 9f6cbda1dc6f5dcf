#pragma once
// The taps file of the command line (`--taps FILE`): the song positions, in seconds, at which
// the player tapped, one a line, in song order. Blank lines and lines starting with '#' are
// skipped. A recorded play replays from it.
//
// Only a regular file is read (a symbolic link is followed to one); a folder, a device, a pipe
// or a socket is refused by name, and so is a file larger than kMaxBytes, before any of it is
// held in memory. A line that is not one number, or a tap earlier than the one before it, is
// refused with its line number.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pivot {

class TapsFile {
 public:
  // 8 MiB: about 700,000 taps of a dozen characters, far more than the longest level needs.
  static constexpr std::size_t kMaxBytes = std::size_t{8} << 20;

  // The tap times; none with *error saying what is wrong with the file and what to do.
  static std::optional<std::vector<float>> Read(const std::filesystem::path& file, std::string* error);

  // The tap times in the text of a taps file; `name` labels the errors.
  static std::optional<std::vector<float>> Parse(const std::string& text, const std::string& name,
                                                 std::string* error);
};

}  // namespace pivot
