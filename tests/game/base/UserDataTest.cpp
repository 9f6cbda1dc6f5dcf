#include "game/base/UserData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/io/Prefs.h"
#include "tests/support/ScratchFolder.h"

namespace pivot {
namespace {

namespace fs = std::filesystem;

class UserDataTest : public testing::Test {
 protected:
  UserDataTest() : scratch("pivot_userdata"), folder(scratch.path()), file(folder / "prefs.json") {}

  // A store as a fresh run would read it from the file.
  engine::Prefs Reopened() const { return engine::Prefs(file); }

  testing::ScratchFolder scratch;
  fs::path folder;
  fs::path file;
};

TEST_F(UserDataTest, AnEmptyStoreGivesTheFirstLevelWithSoundAndMusicOn) {
  engine::Prefs prefs(file);
  UserData& data = UserData::LoadUserData(prefs);
  EXPECT_EQ(data.CurrentLevel(), 0);
  EXPECT_EQ(data.MaxLevel(), 0);
  EXPECT_TRUE(data.IsSoundOn());
  EXPECT_TRUE(data.IsMusicOn());
}

TEST_F(UserDataTest, StoredValuesAreUsedAsRead) {
  engine::Prefs prefs(file);
  prefs.SetInt("cur_level", 40);
  prefs.SetInt("max_level", -3);
  UserData& data = UserData::LoadUserData(prefs);
  EXPECT_EQ(data.CurrentLevel(), 40);  // not clamped: the level loader finds no data for it
  EXPECT_EQ(data.MaxLevel(), -3);
}

TEST_F(UserDataTest, SwitchesAreOnForAnyPositiveNumber) {
  const std::pair<int, bool> cases[] = {{0, false}, {-1, false}, {-100, false}, {1, true}, {2, true}, {77, true}};
  for (auto [stored, on] : cases) {
    engine::Prefs prefs(file);
    prefs.SetInt("snd_on", stored);
    prefs.SetInt("music_on", stored);
    UserData& data = UserData::LoadUserData(prefs);
    EXPECT_EQ(data.IsSoundOn(), on) << stored;
    EXPECT_EQ(data.IsMusicOn(), on) << stored;
  }
}

TEST_F(UserDataTest, CurrentLevelIsCappedAtTheLastLevelAndRaisesTheHighest) {
  engine::Prefs prefs(file);
  UserData& data = UserData::LoadUserData(prefs);
  data.SetCurrentLevel(20);
  EXPECT_EQ(data.CurrentLevel(), 16);
  EXPECT_EQ(data.MaxLevel(), 16);
  data.SetCurrentLevel(3);
  EXPECT_EQ(data.CurrentLevel(), 3);
  EXPECT_EQ(data.MaxLevel(), 16);
  data.SetCurrentLevel(-2);  // no lower bound
  EXPECT_EQ(data.CurrentLevel(), -2);
}

TEST_F(UserDataTest, OnlySaveWritesAndItWritesOneOrZeroForTheSwitches) {
  {
    engine::Prefs prefs(file);
    prefs.SetInt("snd_on", 5);
    UserData& data = UserData::LoadUserData(prefs);
    data.SetCurrentLevel(4);
    data.SetIsMusicOn(false);
    EXPECT_FALSE(prefs.HasKey("cur_level"));
    EXPECT_FALSE(fs::exists(file));
    data.Save();
    EXPECT_FALSE(prefs.hasUnsavedChanges());
  }
  engine::Prefs saved = Reopened();
  EXPECT_EQ(saved.GetInt("cur_level", -1), 4);
  EXPECT_EQ(saved.GetInt("max_level", -1), 4);
  EXPECT_EQ(saved.GetInt("snd_on", -1), 1);
  EXPECT_EQ(saved.GetInt("music_on", -1), 0);
}

TEST_F(UserDataTest, GetInstanceReadsTheStoreOnce) {
  engine::Prefs prefs(file);
  prefs.SetInt("cur_level", 2);
  UserData& loaded = UserData::LoadUserData(prefs);
  prefs.SetInt("cur_level", 9);
  EXPECT_EQ(&UserData::GetInstance(), &loaded);
  EXPECT_EQ(&UserData::GetInstance(), &loaded);
  EXPECT_EQ(UserData::GetInstance().CurrentLevel(), 2);
  EXPECT_EQ(UserData::LoadUserData(prefs).CurrentLevel(), 9);  // an explicit reload reads again
}

TEST(UserDataConstantsTest, KeysAndLevelCount) {
  EXPECT_EQ(UserData::MAX_LEVEL, 17);
  EXPECT_STREQ(UserData::KEY_MAX_LEVEL, "max_level");
  EXPECT_STREQ(UserData::KEY_CUR_LEVEL, "cur_level");
  EXPECT_STREQ(UserData::KEY_SOUND_ON, "snd_on");
  EXPECT_STREQ(UserData::KEY_MUSIC_ON, "music_on");
}


// Only a better attempt writes the level's best keys, and the write saves nothing else: the level
// chosen in memory (and the highest reached) stay out of the file, as before.
TEST_F(UserDataTest, AnAttemptThatBettersTheBestSavesTheBestKeysAloneAndAWorseOneSavesNothing) {
  engine::Prefs prefs(file);
  UserData& data = UserData::LoadUserData(prefs);
  data.SetCurrentLevel(5);  // chosen on the home screen, not saved by play
  struct Attempt {
    int percent;
    std::optional<double> wonAccuracyMs;
    bool better;
    int bestPercent;
    int bestAccuracy;  // -1: none
  };
  const Attempt attempts[] = {
      {40, std::nullopt, true, 40, -1},  // the first attempt
      {30, std::nullopt, false, 40, -1},  // less of the level
      {100, 12.4, true, 100, 12},        // won
      {60, std::nullopt, false, 100, 12},  // a failed attempt keeps the won accuracy
      {100, 20.0, false, 100, 12},        // won, less accurately
      {100, 8.6, true, 100, 9},           // won, more accurately
  };
  int index = 0;
  for (const Attempt& a : attempts) {
    // A key set in the store but not saved reaches the file only if the attempt saves.
    const std::string marker = "unsaved_marker_" + std::to_string(index++);
    prefs.SetInt(marker, 1);
    EXPECT_EQ(data.RecordAttempt(3, a.percent, a.wonAccuracyMs), a.better) << a.percent;
    engine::Prefs stored = Reopened();
    EXPECT_EQ(stored.HasKey(marker), a.better) << a.percent << ": saved only when better";
    EXPECT_EQ(stored.GetInt("best_percent_3", -1), a.bestPercent) << a.percent;
    EXPECT_EQ(stored.GetInt("best_accuracy_3", -1), a.bestAccuracy) << a.percent;
    EXPECT_FALSE(stored.HasKey("cur_level")) << "the chosen level stays unsaved";
    EXPECT_FALSE(stored.HasKey("max_level"));
    EXPECT_FALSE(stored.HasKey("snd_on"));
    EXPECT_FALSE(stored.HasKey("best_percent_4")) << "other levels' keys are not written";
  }
  EXPECT_EQ(data.CurrentLevel(), 5);

  // The next run reads the best back.
  engine::Prefs next = Reopened();
  UserData& again = UserData::LoadUserData(next);
  EXPECT_EQ(again.BestOf(3).percent, 100);
  EXPECT_EQ(again.BestOf(3).accuracyMs, std::optional<int>(9));
  EXPECT_EQ(again.BestOf(4).percent, 0);
  EXPECT_FALSE(again.BestOf(4).accuracyMs);
}

// A level outside 0..16 has no best, and a stored best out of range counts as none.
TEST_F(UserDataTest, BestResultsOutsideTheLevelsOrOutOfRangeCountAsNone) {
  engine::Prefs prefs(file);
  prefs.SetInt("best_percent_2", 250);
  prefs.SetInt("best_accuracy_2", -4);
  UserData& data = UserData::LoadUserData(prefs);
  EXPECT_EQ(data.BestOf(2).percent, 0);
  EXPECT_FALSE(data.BestOf(2).accuracyMs);
  EXPECT_FALSE(data.RecordAttempt(17, 100, 5.0));
  EXPECT_FALSE(data.RecordAttempt(-1, 100, 5.0));
  EXPECT_EQ(data.BestOf(17).percent, 0);
}

// Every attempt's end writes the level's record and the progress in one save, better or not; a
// win marks the level won and opens the next one; the next run reads it all back.
TEST_F(UserDataTest, EveryAttemptsEndWritesTheRecordAndTheProgressAndAWinOpensTheNextLevel) {
  engine::Prefs prefs(file);
  UserData& data = UserData::LoadUserData(prefs);
  data.SetCurrentLevel(3);  // picked on the home screen
  struct Attempt {
    const char* name;
    int percent;
    bool won;
    std::optional<double> accuracyMs;
    int bestPercent;
    int bestAccuracy;  // -1: none
    int wonKey;        // -1: not written
    int maxLevel;
  };
  const Attempt attempts[] = {
      {"first failure", 40, false, std::nullopt, 40, -1, -1, 3},
      {"a worse failure", 30, false, std::nullopt, 40, -1, -1, 3},
      {"a better failure", 70, false, 5.0, 70, -1, -1, 3},  // a failure's accuracy is not kept
      {"a win", 100, true, 12.4, 100, 12, 1, 4},
      {"a failure after the win", 20, false, std::nullopt, 100, 12, 1, 4},
      {"a win short of the last tiles, no taps to measure", 84, true, std::nullopt, 100, 12, 1, 4},
  };
  int index = 0;
  for (const Attempt& a : attempts) {
    const std::string marker = "unsaved_marker_" + std::to_string(index++);
    prefs.SetInt(marker, 1);
    EXPECT_TRUE(data.EndAttempt(3, a.percent, a.won, a.accuracyMs)) << a.name;
    engine::Prefs stored = Reopened();
    EXPECT_TRUE(stored.HasKey(marker)) << a.name << ": written at the end of the attempt, better or not";
    EXPECT_EQ(stored.GetInt("best_percent_3", -1), a.bestPercent) << a.name;
    EXPECT_EQ(stored.GetInt("best_accuracy_3", -1), a.bestAccuracy) << a.name;
    EXPECT_EQ(stored.GetInt("won_3", -1), a.wonKey) << a.name;
    EXPECT_EQ(stored.GetInt("max_level", -1), a.maxLevel) << a.name;
    EXPECT_EQ(stored.GetInt("cur_level", -1), 3) << a.name << ": the level picked stays the level to play";
    EXPECT_FALSE(stored.HasKey("won_4")) << a.name;
  }

  engine::Prefs next = Reopened();
  UserData& again = UserData::LoadUserData(next);
  EXPECT_TRUE(again.BestOf(3).won);
  EXPECT_EQ(again.BestOf(3).percent, 100);
  EXPECT_EQ(again.BestOf(3).accuracyMs, std::optional<int>(12));
  EXPECT_FALSE(again.BestOf(4).won);
  EXPECT_EQ(again.MaxLevel(), 4);
  EXPECT_EQ(again.CurrentLevel(), 3);
}

// Winning the last level opens nothing past it; a win never lowers the level reached, and a level
// outside 0..16 writes nothing.
TEST_F(UserDataTest, AWinRaisesTheLevelReachedToTheNextLevelAtMostAndNeverLowersIt) {
  struct Case {
    int maxBefore;
    int level;
    int maxAfter;
  };
  const Case cases[] = {{0, 0, 1}, {9, 2, 9}, {15, 15, 16}, {16, 16, 16}};
  for (const Case& c : cases) {
    fs::remove(file);
    engine::Prefs prefs(file);
    UserData& data = UserData::LoadUserData(prefs);
    data.SetCurrentLevel(c.maxBefore);
    data.SetCurrentLevel(c.level);
    ASSERT_TRUE(data.EndAttempt(c.level, 100, true, 10.0)) << c.level;
    EXPECT_EQ(data.MaxLevel(), c.maxAfter) << c.level;
    EXPECT_EQ(Reopened().GetInt("max_level", -1), c.maxAfter) << c.level;
  }
  fs::remove(file);
  engine::Prefs prefs(file);
  UserData& data = UserData::LoadUserData(prefs);
  EXPECT_FALSE(data.EndAttempt(17, 100, true, 10.0));
  EXPECT_FALSE(data.EndAttempt(-1, 100, true, 10.0));
  EXPECT_FALSE(fs::exists(file));
}

// A save from before the won mark: a kept accuracy belongs to a won attempt, so the level counts as won.
TEST_F(UserDataTest, AStoredAccuracyOrWonMarkReadsAsWon) {
  engine::Prefs prefs(file);
  prefs.SetInt("best_accuracy_2", 14);
  prefs.SetInt("best_percent_2", 100);
  prefs.SetInt("won_5", 1);
  prefs.SetInt("won_6", 0);
  UserData& data = UserData::LoadUserData(prefs);
  EXPECT_TRUE(data.BestOf(2).won);
  EXPECT_TRUE(data.BestOf(5).won);
  EXPECT_FALSE(data.BestOf(6).won);
  EXPECT_FALSE(data.BestOf(7).won);
}


// An own level's records: the same rules as a packaged level's, kept under its id in the file,
// apart from every other level's, and gone with the level.
TEST_F(UserDataTest, AnOwnLevelKeepsItsBestUnderItsIdAndForgetsItWhenRemoved) {
  {
    engine::Prefs prefs(file);
    UserData& data = UserData::LoadUserData(prefs);
    EXPECT_EQ(data.BestOfOwn("my-song").percent, 0);
    EXPECT_TRUE(data.EndOwnAttempt("my-song", 40, false, std::nullopt));
    EXPECT_TRUE(data.EndOwnAttempt("my-song", 20, false, std::nullopt));  // worse: the best stays
    EXPECT_TRUE(data.EndOwnAttempt("my-song", 90, true, 14.4));
    EXPECT_TRUE(data.EndOwnAttempt("my-song", 100, true, 30.0));  // less accurate: 14 stays
    EXPECT_TRUE(data.EndOwnAttempt("other", 10, false, std::nullopt));
  }
  engine::Prefs saved = Reopened();
  EXPECT_EQ(saved.GetInt("best_percent_own_my-song"), 100);
  EXPECT_EQ(saved.GetInt("best_accuracy_own_my-song"), 14);
  EXPECT_EQ(saved.GetInt("won_own_my-song"), 1);
  EXPECT_FALSE(saved.HasKey("max_level")) << "an own level does not touch the packaged progress";
  UserData& data = UserData::LoadUserData(saved);
  const UserData::LevelBest best = data.BestOfOwn("my-song");
  EXPECT_EQ(best.percent, 100);
  EXPECT_EQ(best.accuracyMs, 14);
  EXPECT_TRUE(best.won);
  EXPECT_EQ(data.BestOf(0).percent, 0);

  EXPECT_TRUE(data.ForgetOwn("my-song"));
  engine::Prefs after = Reopened();
  for (const char* key : {"best_percent_own_my-song", "best_accuracy_own_my-song", "won_own_my-song"})
    EXPECT_FALSE(after.HasKey(key)) << key;
  EXPECT_EQ(after.GetInt("best_percent_own_other"), 10) << "another own level keeps its record";
  EXPECT_FALSE(data.EndOwnAttempt("", 50, false, std::nullopt));
}

}  // namespace
}  // namespace pivot
