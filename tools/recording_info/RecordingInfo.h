#pragma once
// recording_info: a command-line look into spectrum recordings, for people who make or debug them.
//
//   recording_info FILE              prints "frames=<count> bars=<values in the first frame, 0 when
//                                    there is none> sum=<sum of all values, added in double
//                                    precision in frame order, 17 significant digits>"
//   recording_info --rewrite IN OUT  reads IN and writes it again with the game's writer
//
// A file that is not a recording: the reason on the error stream, exit status 1, and no output
// file is created (a rewrite writes OUT atomically, only after IN has been read).

#include <iosfwd>
#include <string>
#include <vector>

namespace pivot {

class SpectrumData;

class RecordingInfo {
 public:
  static constexpr int EXIT_OK = 0;
  static constexpr int EXIT_BAD_INPUT = 1;
  static constexpr int EXIT_USAGE = 2;

  // Runs the tool on its arguments (without the program name).
  static int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

  // The summary line for one recording, without the line end.
  static std::string Summary(const SpectrumData& recording);

 private:
  static int PrintSummary(const std::string& file, std::ostream& out, std::ostream& err);
  static int Rewrite(const std::string& input, const std::string& output, std::ostream& err);
};

}  // namespace pivot
