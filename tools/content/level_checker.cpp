// level_checker: proves the packaged levels playable. For each level: the autoplay must reach the
// portal through the real game (pivot --headless --level N --autoplay), the song must have an
// onset within a few milliseconds of every tap moment, must not end before the portal and must be
// at -16 LUFS +/- 1 with a true peak at most -1 dBTP. Prints the difficulty table (with each
// song's loudness, true peak and tap prominence); exits 1 when a level fails, naming the file and
// the tile. --min-prominence R also fails a level whose weakest tap stands out less than R times
// over the tapless eighth notes (the build passes it for songs with a check_onsets line).
//
//   level_checker --pivot PIVOT --resources DIR --streaming DIR [--tolerance-ms MS] [--min-prominence R]
//                 [--report FILE] LEVEL...
//
// --report writes the table rows to FILE when every level passes (and removes FILE when one fails),
// so that the build can keep it as the proof that the levels were checked.

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/content/LevelCheck.h"

int main(int argc, char** argv) {
  using namespace pivot::content;
  CheckOptions options;
  std::filesystem::path pivot, reportFile;
  std::vector<int> levels;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--pivot" && i + 1 < argc) {
      pivot = argv[++i];
    } else if (arg == "--resources" && i + 1 < argc) {
      options.resources = argv[++i];
    } else if (arg == "--streaming" && i + 1 < argc) {
      options.streaming = argv[++i];
    } else if (arg == "--tolerance-ms" && i + 1 < argc) {
      options.onsetToleranceSeconds = std::atof(argv[++i]) / 1000.0;
    } else if (arg == "--min-prominence" && i + 1 < argc) {
      options.minimumProminence = std::atof(argv[++i]);
    } else if (arg == "--report" && i + 1 < argc) {
      reportFile = argv[++i];
    } else if (!arg.empty() && arg.find_first_not_of("0123456789") == std::string::npos) {
      levels.push_back(std::atoi(arg.c_str()));
    } else {
      std::cerr << "usage: level_checker --pivot PIVOT --resources DIR --streaming DIR [--tolerance-ms MS] [--min-prominence R] [--report FILE] LEVEL...\n";
      return 2;
    }
  }
  if (pivot.empty() || options.resources.empty() || options.streaming.empty() || levels.empty()) {
    std::cerr << "level_checker: give --pivot, --resources, --streaming and at least one level number\n";
    return 2;
  }
  const LevelPlayer play = CommandLinePlayer(pivot, options);
  std::vector<LevelReport> reports;
  for (int level : levels) reports.push_back(CheckLevel(level, options, play));
  PrintTableHeader(std::cout);
  bool allPassed = true;
  std::ostringstream rows;
  for (const auto& report : reports) PrintTableRow(rows, report);
  std::cout << rows.str();
  for (const auto& report : reports)
    for (const auto& problem : report.problems) {
      std::cerr << "level_checker: " << problem << "\n";
      allPassed = false;
    }
  if (!reportFile.empty()) {
    std::error_code ignored;
    std::filesystem::remove(reportFile, ignored);
    if (allPassed) {
      std::ofstream(reportFile) << rows.str();
    }
  }
  return allPassed ? 0 : 1;
}
