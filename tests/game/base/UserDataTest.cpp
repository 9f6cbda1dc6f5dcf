#include "game/base/UserData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

}  // namespace
}  // namespace pivot
