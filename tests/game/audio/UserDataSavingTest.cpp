// What each kind of save writes, and how a save that fails is reported.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "game/audio/SoundSettings.h"
#include "game/base/UserData.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using pivot::SoundSettings;
using pivot::UserData;
using pivot::testing::ScratchFolder;

// Progress saved by play (level 2, highest 3), then a level chosen on the home screen and not
// played: a switch is toggled, and only the switches may reach the file.
TEST(UserDataSaving, ASwitchToggleSavesTheTwoSwitchesAndNotAChosenLevel) {
  struct Case {
    const char* what;
    std::function<void()> toggle;
    int musicOn, soundOn;
  };
  const Case cases[] = {
      {"music off", [] { SoundSettings::SetMusicOn(false); }, 0, 1},
      {"sound off", [] { SoundSettings::SetSoundOn(false); }, 1, 0},
      {"both, through UserData", [] {
         UserData::GetInstance().SetIsMusicOn(false);
         UserData::GetInstance().SetIsSoundOn(false);
         EXPECT_TRUE(UserData::GetInstance().SaveSwitches());
       }, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder("userdata-switches");
    const fs::path file = folder / "prefs.json";
    {
      engine::Prefs played(file);
      UserData::LoadUserData(played).SetCurrentLevel(3);
      UserData::GetInstance().SetCurrentLevel(2);
      ASSERT_TRUE(UserData::GetInstance().Save());
    }
    engine::Prefs store(file);
    UserData::LoadUserData(store).SetCurrentLevel(9);  // chosen on the home screen
    c.toggle();

    engine::Prefs saved(file);
    EXPECT_EQ(saved.GetInt(UserData::KEY_CUR_LEVEL, -1), 2);
    EXPECT_EQ(saved.GetInt(UserData::KEY_MAX_LEVEL, -1), 3);
    EXPECT_EQ(saved.GetInt(UserData::KEY_MUSIC_ON, -1), c.musicOn);
    EXPECT_EQ(saved.GetInt(UserData::KEY_SOUND_ON, -1), c.soundOn);
    EXPECT_EQ(UserData::GetInstance().CurrentLevel(), 9) << "still the level to play, in memory";
  }
}

// The store's folder cannot be made (a plain file has its name): every save fails, as on a full
// or read-only disk, and that holds for root too.
TEST(UserDataSaving, AFailedSaveIsReportedOnceUntilASaveWorksAgain) {
  ScratchFolder scratch("userdata-fail");
  const fs::path folder = scratch / "config";
  const auto block = [&] { std::ofstream(folder) << "in the way"; };
  block();
  engine::Prefs prefs(folder / "prefs.json");
  UserData& data = UserData::LoadUserData(prefs);
  std::vector<std::string> reported;
  engine::EventToken token = UserData::onSaveFailed.Join([&](const std::string& f) { reported.push_back(f); });

  data.SetCurrentLevel(3);
  EXPECT_FALSE(data.Save());
  EXPECT_FALSE(data.SaveSwitches());
  EXPECT_FALSE(data.Save());
  EXPECT_EQ(reported, std::vector<std::string>{folder.string()}) << "told once, not at every attempt";

  fs::remove(folder);
  EXPECT_TRUE(data.Save());
  EXPECT_EQ(engine::Prefs(folder / "prefs.json").GetInt(UserData::KEY_CUR_LEVEL, -1), 3);
  fs::remove_all(folder);
  block();
  data.SetCurrentLevel(4);
  EXPECT_FALSE(data.Save());
  EXPECT_EQ(reported.size(), 2u) << "after a save that worked, a new failure is told again";
  UserData::onSaveFailed.Leave(token);
}

// A full disk: the save fails and is reported, and both the file and its spare copy still hold
// the last good save, with no temporary file left behind.
TEST(UserDataSaving, OnAFullDiskTheLastGoodSaveStaysWhole) {
  ScratchFolder folder("userdata-full");
  const fs::path file = folder / "prefs.json";
  engine::Prefs prefs(file);
  UserData& data = UserData::LoadUserData(prefs);
  data.SetCurrentLevel(2);
  ASSERT_TRUE(data.Save());
  int reports = 0;
  engine::EventToken token = UserData::onSaveFailed.Join([&](const std::string&) { ++reports; });
  data.SetCurrentLevel(5);
  {
    pivot::testing::FileSizeLimit fullDisk(0);
    EXPECT_FALSE(data.Save());
  }
  UserData::onSaveFailed.Leave(token);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(engine::Prefs(file).GetInt(UserData::KEY_CUR_LEVEL, -1), 2);
  EXPECT_EQ(engine::Prefs(prefs.spareCopy()).GetInt(UserData::KEY_CUR_LEVEL, -1), 2);
  EXPECT_TRUE(engine::Files::LeftoverTemporaryFiles(file).empty());
  EXPECT_TRUE(data.Save()) << "room again: the waiting values are written";
  EXPECT_EQ(engine::Prefs(file).GetInt(UserData::KEY_CUR_LEVEL, -1), 5);
}

}  // namespace
