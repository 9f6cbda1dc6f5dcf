// level_checker: proves the packaged levels playable. For each level: the autoplay must reach the
// portal through the real game (pivot --headless --level N --autoplay), the song must have an
// onset within a few milliseconds of every tap moment, must not end before the portal and must be
// at -16 LUFS +/- 1 with a true peak at most -1 dBTP, its weakest tap must stand out at least 3
// times (--min-prominence R; 0 only measures) over the tapless eighth notes, and the portal must
// come in the level's time range (levels 0-1 60-75 s, the others 90-150 s). Prints the difficulty
// table (with each song's loudness, true peak and tap prominence) and the total play time; exits 1
// when a level fails, naming the file and the tile. --stock SONG.mp3 checks a stock song's loudness
// and true peak the same way (no level needed).
//
//   level_checker --pivot PIVOT --resources DIR --streaming DIR [--tolerance-ms MS] [--min-prominence R]
//                 [--stock SONG.mp3]... [--report FILE] LEVEL...
//
// --report writes the table rows to FILE when everything passes (and removes FILE when not), so
// that the build can keep it as the proof that the levels were checked.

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
  std::vector<std::filesystem::path> stockSongs;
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
    } else if (arg == "--stock" && i + 1 < argc) {
      stockSongs.emplace_back(argv[++i]);
    } else if (arg == "--report" && i + 1 < argc) {
      reportFile = argv[++i];
    } else if (!arg.empty() && arg.find_first_not_of("0123456789") == std::string::npos) {
      levels.push_back(std::atoi(arg.c_str()));
    } else {
      std::cerr << "usage: level_checker --pivot PIVOT --resources DIR --streaming DIR [--tolerance-ms MS] [--min-prominence R] [--stock SONG.mp3]... [--report FILE] LEVEL...\n";
      return 2;
    }
  }
  if (stockSongs.empty() && (pivot.empty() || options.resources.empty() || options.streaming.empty() || levels.empty())) {
    std::cerr << "level_checker: give --pivot, --resources, --streaming and at least one level number, or a --stock song\n";
    return 2;
  }
  const LevelPlayer play = CommandLinePlayer(pivot, options);
  std::vector<LevelReport> reports;
  for (int level : levels) reports.push_back(CheckLevel(level, options, play));
  std::vector<SongReport> stockReports;
  for (const auto& song : stockSongs) stockReports.push_back(CheckStockSong(song, options));
  bool allPassed = true;
  std::ostringstream rows;
  for (const auto& report : reports) PrintTableRow(rows, report);
  for (const auto& report : stockReports) PrintStockRow(rows, report);
  if (!reports.empty()) PrintTableHeader(std::cout);
  std::cout << rows.str();
  if (reports.size() > 1) PrintTotalPlayTime(std::cout, reports);
  const auto complain = [&](const std::vector<std::string>& problems) {
    for (const auto& problem : problems) {
      std::cerr << "level_checker: " << problem << "\n";
      allPassed = false;
    }
  };
  for (const auto& report : reports) complain(report.problems);
  for (const auto& report : stockReports) complain(report.problems);
  if (!reportFile.empty()) {
    std::error_code ignored;
    std::filesystem::remove(reportFile, ignored);
    if (allPassed) {
      std::ofstream(reportFile) << rows.str();
    }
  }
  return allPassed ? 0 : 1;
}
