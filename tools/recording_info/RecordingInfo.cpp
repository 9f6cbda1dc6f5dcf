/*
 * Picks one of two modes from the argument count and the first argument, and turns the result into
 * an exit status. Both modes load the recording first and stop with the loader's reason if that
 * fails, so neither prints a summary nor starts writing without a parsed recording.
 */
#include "tools/recording_info/RecordingInfo.h"

#include <cstdio>
#include <ostream>

#include "game/audio/SpectrumData.h"

namespace pivot {

namespace {

constexpr const char* kUsage =
    "usage: recording_info FILE\n"
    "       recording_info --rewrite IN OUT\n";

}  // namespace

int RecordingInfo::Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  // A lone "--rewrite" is a mistyped command, not a file name, so it falls through to the usage
  // text.
  if (arguments.size() == 1 && arguments[0] != "--rewrite") return PrintSummary(arguments[0], out, err);
  if (arguments.size() == 3 && arguments[0] == "--rewrite") return Rewrite(arguments[1], arguments[2], err);
  err << kUsage;
  return EXIT_USAGE;
}

// Two frames {1, 2} and {3} give "frames=2 bars=2 sum=6": bars looks at the first frame alone,
// while the sum covers both.
std::string RecordingInfo::Summary(const SpectrumData& recording) {
  double sum = 0.0;
  for (const std::vector<float>& frame : recording.data) {
    for (const float value : frame) sum += value;
  }
  const std::size_t bars = recording.data.empty() ? 0 : recording.data.front().size();
  char sumText[64];
  // 17 significant digits are enough to tell any two doubles apart.
  std::snprintf(sumText, sizeof sumText, "%.17g", sum);
  return "frames=" + std::to_string(recording.data.size()) + " bars=" + std::to_string(bars) + " sum=" + sumText;
}

int RecordingInfo::PrintSummary(const std::string& file, std::ostream& out, std::ostream& err) {
  std::string error;
  const std::optional<SpectrumData> recording = LoadSpectrumDataFile(file, &error);
  if (!recording) {
    err << "recording_info: " << error << "\n";
    return EXIT_BAD_INPUT;
  }
  out << Summary(*recording) << "\n";
  return EXIT_OK;
}

int RecordingInfo::Rewrite(const std::string& input, const std::string& output, std::ostream& err) {
  std::string error;
  const std::optional<SpectrumData> recording = LoadSpectrumDataFile(input, &error);
  if (!recording) {
    err << "recording_info: " << error << " (nothing written)\n";
    return EXIT_BAD_INPUT;
  }
  // A failed write shares the exit status of unreadable input.
  if (!SaveSpectrumDataFile(*recording, output, &error)) {
    err << "recording_info: " << error << "\n";
    return EXIT_BAD_INPUT;
  }
  return EXIT_OK;
}

}  // namespace pivot
