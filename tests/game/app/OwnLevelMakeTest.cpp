// Own levels made from songs the test makes: the level is won by the auto player in headless play
// of its folder, every tap of its path lands within 15 ms of a beat of the song (or of a snare on
// a half beat, on hard), the same song makes the same folder, and bad songs and folders that
// cannot be written are refused with a clear message and nothing written.

#include "game/app/OwnLevelLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "game/app/CommandLinePlay.h"
#include "game/level/LevelPlan.h"
#include "game/level/TutorialPlan.h"
#include "tests/game/OwnSongTestSongs.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ScratchFolder.h"

namespace pivot {
namespace {

namespace fs = std::filesystem;
using gametest::Beat;
using gametest::TestSong;

nlohmann::json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

// The song time of every tap of the level, from its own plan and its song data.
std::vector<double> TapSeconds(const fs::path& folder) {
  const nlohmann::json song = ReadJson(folder / "song.json");
  const std::vector<double> beats = TapBeats(PlanLevel(song["levelData"].get<std::string>()));
  const double crotchet = 60.0 / song["bpmExact"].get<double>();
  std::vector<double> seconds;
  for (size_t i = 1; i < beats.size(); ++i) seconds.push_back(song["addoffset"].get<double>() + beats[i] * crotchet);
  return seconds;
}

// How far the tap lies from the nearest beat of the song (or snare, when they count).
double DistanceToBeat(const TestSong& song, double t, bool snares) {
  const double beat = 60.0 / song.bpm;
  const double k = std::round((t - song.firstBeat) / beat);
  double best = std::fabs(t - song.BeatSeconds(static_cast<long>(k)));
  if (snares) {
    const long half = static_cast<long>(std::round((t - song.firstBeat) / beat * 2));
    if (TestSong::SnareOn(half)) best = std::min(best, std::fabs(t - (song.firstBeat + half * beat / 2)));
  }
  return best;
}

struct MakeCase {
  const char* what;
  TestSong song;
  OwnLevelDifficulty difficulty;
};

class OwnLevelMakes : public ::testing::TestWithParam<MakeCase> {};

TEST_P(OwnLevelMakes, ALevelOnTheBeatsThatTheAutoPlayerWins) {
  const MakeCase& c = GetParam();
  testing::ScratchFolder scratch("own-level-make");
  gametest::WriteTestSong(c.song, scratch / "song.mp3");
  OwnLevelLibrary library(scratch / "data");
  const OwnLevelMakeResult made = library.Make(scratch / "song.mp3", c.difficulty, "My Song");
  ASSERT_TRUE(made.made) << made.message;
  ASSERT_TRUE(made.level);
  EXPECT_EQ(made.level->folder, scratch / "data" / "my_songs" / "my-song");
  EXPECT_NEAR(made.bpm, c.song.bpm, 0.5);
  EXPECT_NEAR(made.firstBeatSeconds, c.song.firstBeat, 0.010);

  double worst = 0;
  const std::vector<double> taps = TapSeconds(made.level->folder);
  for (double t : taps) worst = std::max(worst, DistanceToBeat(c.song, t, c.difficulty == OwnLevelDifficulty::Hard));
  std::printf("%s: %zu taps, the farthest %.2f ms from its beat\n", c.what, taps.size(), worst * 1000);
  EXPECT_LT(worst, 0.015);
  EXPECT_LT(taps.back(), c.song.seconds) << "the portal comes before the song ends";

  CommandLinePlayOptions play;
  play.levelFile = made.level->folder / "level.json";
  play.autoplay = true;
  const HeadlessPlayOutcome outcome = PlayHeadless(play);
  ASSERT_TRUE(outcome.result);
  EXPECT_TRUE(outcome.result->won) << outcome.result->Line();
  EXPECT_EQ(outcome.status, kExitWon);
  EXPECT_EQ(library.List().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Songs, OwnLevelMakes,
    ::testing::Values(MakeCase{"120 bpm, easy", {120, 0.25, 24, Beat::Clicks}, OwnLevelDifficulty::Easy},
                      MakeCase{"3 s lead-in, normal", {128, 3.0, 26, Beat::Clicks}, OwnLevelDifficulty::Normal},
                      MakeCase{"174.3 bpm, normal", {174.3, 0.4, 24, Beat::Clicks}, OwnLevelDifficulty::Normal},
                      MakeCase{"kicks every other beat, normal", {100, 0.5, 26, Beat::KickAndHats},
                               OwnLevelDifficulty::Normal},
                      MakeCase{"snares between beats, hard", {110, 0.3, 24, Beat::KickAndSnares},
                               OwnLevelDifficulty::Hard}),
    [](const auto& param) { return "Song" + std::to_string(param.index); });

// Every file of the folder, by name, with its bytes.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) files[entry.path().filename().string()] = testing::ReadFileOr(entry.path());
  return files;
}

TEST(OwnLevelMake, TheSameSongAndSettingsMakeTheSameFolder) {
  testing::ScratchFolder scratch("own-level-same");
  gametest::WriteTestSong({120, 0.25, 22, Beat::Clicks}, scratch / "a.mp3");
  OwnLevelLibrary first(scratch / "one");
  OwnLevelLibrary second(scratch / "two");
  const auto a = first.Make(scratch / "a.mp3", OwnLevelDifficulty::Normal);
  const auto b = second.Make(scratch / "a.mp3", OwnLevelDifficulty::Normal);
  ASSERT_TRUE(a.made && b.made) << a.message << b.message;
  EXPECT_EQ(a.level->id, "a");
  const auto contents = Contents(a.level->folder);
  EXPECT_EQ(contents, Contents(b.level->folder));
  EXPECT_EQ(contents.size(), 4u);
  const auto again = first.Make(scratch / "a.mp3", OwnLevelDifficulty::Normal);
  ASSERT_TRUE(again.made);
  EXPECT_EQ(Contents(again.level->folder), contents) << "made again: replaced by the same level";
  EXPECT_EQ(std::distance(fs::directory_iterator(first.folder()), fs::directory_iterator()), 1);
}

// A level is replaced only by the same level made again: another song of the same name (from
// another album's folder, or a name with no letters a folder can take) or the same song at another
// difficulty gets a folder of its own, so no level and no record of one is lost.
TEST(OwnLevelMake, AnotherSongOfTheSameNameOrDifficultyGetsAFolderOfItsOwn) {
  testing::ScratchFolder scratch("own-level-names");
  fs::create_directories(scratch / "one");
  fs::create_directories(scratch / "two");
  gametest::WriteTestSong({120, 0.25, 22, Beat::Clicks}, scratch / "one" / "Intro.mp3");
  gametest::WriteTestSong({100, 0.25, 22, Beat::Clicks}, scratch / "two" / "Intro.mp3");
  OwnLevelLibrary library(scratch / "data");
  const auto made = [&](const fs::path& song, OwnLevelDifficulty difficulty, const std::string& name = {}) {
    const auto result = library.Make(song, difficulty, name);
    EXPECT_TRUE(result.made) << result.message;
    return result.level ? result.level->id : std::string();
  };
  EXPECT_EQ(made(scratch / "one" / "Intro.mp3", OwnLevelDifficulty::Normal), "intro");
  EXPECT_EQ(made(scratch / "two" / "Intro.mp3", OwnLevelDifficulty::Normal), "intro-2");
  EXPECT_EQ(made(scratch / "one" / "Intro.mp3", OwnLevelDifficulty::Normal), "intro") << "the same level again";
  EXPECT_EQ(made(scratch / "one" / "Intro.mp3", OwnLevelDifficulty::Hard), "intro-3");
  EXPECT_EQ(made(scratch / "one" / "Intro.mp3", OwnLevelDifficulty::Normal, "\u65E5\u672C"), "song");
  EXPECT_EQ(made(scratch / "two" / "Intro.mp3", OwnLevelDifficulty::Normal, "\u00BF?"), "song-2");
  std::vector<std::string> listed;
  for (const OwnLevelInfo& level : library.List()) listed.push_back(level.id);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"intro", "intro-2", "intro-3", "song", "song-2"}));
}

struct BadSong {
  const char* what;
  std::optional<TestSong> song;  // none: a file that is not audio
  std::vector<const char*> said;  // what the message must say
  std::optional<double> suggestedBpm;
  double longestSeconds = 15 * 60;
  std::uintmax_t largestBytes = 600ull * 1024 * 1024;
};

class OwnLevelRefuses : public ::testing::TestWithParam<BadSong> {};

TEST_P(OwnLevelRefuses, ABadSongWithAClearMessageAndNothingWritten) {
  const BadSong& c = GetParam();
  testing::ScratchFolder scratch("own-level-bad");
  const fs::path file = scratch / "song.mp3";
  if (c.song) {
    gametest::WriteTestSong(*c.song, file);
  } else {
    std::ofstream(file) << "these are the lyrics, not the song\n";
  }
  OwnLevelLibrary library(scratch / "data");
  library.limits.longestSeconds = c.longestSeconds;
  library.limits.largestBytes = c.largestBytes;
  const OwnLevelMakeResult result = library.Make(file, OwnLevelDifficulty::Normal);
  EXPECT_FALSE(result.made);
  EXPECT_FALSE(result.level);
  for (const char* words : c.said) EXPECT_NE(result.message.find(words), std::string::npos) << result.message;
  if (c.suggestedBpm) {
    ASSERT_TRUE(result.suggestedBpm) << result.message;
    EXPECT_NEAR(*result.suggestedBpm, *c.suggestedBpm, 0.5);
  } else {
    EXPECT_FALSE(result.suggestedBpm);
  }
  EXPECT_FALSE(fs::exists(scratch / "data")) << "nothing written for a song that is refused";
}

INSTANTIATE_TEST_SUITE_P(
    Songs, OwnLevelRefuses,
    ::testing::Values(BadSong{"not audio", std::nullopt, {"song.mp3 is not an audio file", "choose an MP3"}, std::nullopt},
                      BadSong{"19 s", TestSong{120, 0.25, 19, Beat::Clicks}, {"only 19.0 s long", "at least 20.0 s"}, std::nullopt},
                      BadSong{"over the longest", TestSong{120, 0.25, 24, Beat::Clicks}, {"0.4 minutes long", "at most 0.3 minutes"}, std::nullopt, 20},
                      BadSong{"noise", TestSong{120, 0, 24, Beat::Noise}, {"No steady beat", "choose a song with a clear"}, std::nullopt},
                      BadSong{"280 bpm", TestSong{280, 0.25, 24, Beat::Clicks}, {"280.0 bpm, too fast", "try it at 140.0 bpm"}, 140.0},
                      BadSong{"40 bpm", TestSong{40, 0.25, 30, Beat::Clicks}, {"40.0 bpm, too slow", "try it at 80.0 bpm"}, 80.0},
                      BadSong{"over the largest file", TestSong{120, 0.25, 24, Beat::Clicks}, {"song.mp3 is 0.", " MB, too large for a song of at most 15.0 minutes"}, std::nullopt, 15 * 60, 1000}),
    [](const auto& param) { return "Song" + std::to_string(param.index); });

TEST(OwnLevelMake, TheLongestSongIsFifteenMinutes) { EXPECT_EQ(OwnLevelLimits{}.longestSeconds, 15 * 60); }

TEST(OwnLevelMake, ATooFastSongIsMadeAtTheHalfTempoOffered) {
  testing::ScratchFolder scratch("own-level-half");
  const TestSong song{280, 0.25, 24, Beat::Clicks};
  gametest::WriteTestSong(song, scratch / "fast.mp3");
  OwnLevelLibrary library(scratch / "data");
  const auto refused = library.Make(scratch / "fast.mp3", OwnLevelDifficulty::Normal);
  ASSERT_TRUE(refused.suggestedBpm) << refused.message;
  const auto made = library.Make(scratch / "fast.mp3", OwnLevelDifficulty::Normal, "", refused.suggestedBpm);
  ASSERT_TRUE(made.made) << made.message;
  EXPECT_NEAR(made.bpm, 140, 0.5);
  for (double t : TapSeconds(made.level->folder)) EXPECT_LT(DistanceToBeat(song, t, false), 0.015);
}

// A data folder the level cannot be written into (its "my_songs" is a plain file: for root too,
// whom a read-only folder does not stop), and a full disk: a clear message, nothing half-written.
TEST(OwnLevelMake, AFolderThatCannotBeWrittenLeavesNothingBehind) {
  testing::ScratchFolder scratch("own-level-blocked");
  gametest::WriteTestSong({120, 0.25, 22, Beat::Clicks}, scratch / "a.mp3");
  fs::create_directories(scratch / "data");
  std::ofstream(scratch / "data" / "my_songs") << "in the way";
  OwnLevelLibrary library(scratch / "data");
  const auto result = library.Make(scratch / "a.mp3", OwnLevelDifficulty::Normal);
  EXPECT_FALSE(result.made);
  EXPECT_NE(result.message.find("Cannot save the level a"), std::string::npos) << result.message;
  EXPECT_NE(result.message.find("must be writable"), std::string::npos) << result.message;
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch / "data"), fs::directory_iterator()), 1);
}

TEST(OwnLevelMake, OnAFullDiskNothingIsHalfWritten) {
  testing::ScratchFolder scratch("own-level-full");
  gametest::WriteTestSong({120, 0.25, 22, Beat::Clicks}, scratch / "a.mp3");
  OwnLevelLibrary library(scratch / "data");
  OwnLevelMakeResult result;
  {
    testing::FileSizeLimit fullDisk(4096);  // the level files fit, the song does not
    result = library.Make(scratch / "a.mp3", OwnLevelDifficulty::Normal);
  }
  EXPECT_FALSE(result.made);
  EXPECT_NE(result.message.find("free some space on the disk"), std::string::npos) << result.message;
  ASSERT_TRUE(fs::is_directory(library.folder()));
  EXPECT_TRUE(fs::is_empty(library.folder())) << "no level and no temporary folder left";
  EXPECT_TRUE(library.List().empty());
}

}  // namespace
}  // namespace pivot
