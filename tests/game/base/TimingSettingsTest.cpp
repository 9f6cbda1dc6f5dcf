/*
 * Checks how the input and visual offsets of each audio device are kept in a Prefs store. Load
 * picks the values by a key made from the device name, the setters and UseCalibration change them
 * in memory after a range check, and Save writes them back through the store. Most tests write
 * with one store and read with a second one opened on the same file, so what they compare has
 * really been on disk. The setters return an optional message, and an empty one means the value
 * was accepted.
 */
#include "game/base/TimingSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "game/base/Calibration.h"
#include "game/base/UserData.h"
#include "tests/support/ScratchFolder.h"

namespace pivot {
namespace {

namespace fs = std::filesystem;

class TimingSettingsTest : public testing::Test {
 protected:
  TimingSettingsTest() : scratch("pivot_timing"), file(scratch.path() / "prefs.json") {}

  // A store as a fresh run would read it from the file.
  engine::Prefs Reopened() const { return engine::Prefs(file); }

  // Declared before file because members are initialised in declaration order and file is built
  // from this folder's path.
  testing::ScratchFolder scratch;
  fs::path file;
};

TEST_F(TimingSettingsTest, DeviceNamesBecomeSafeKeys) {
  EXPECT_EQ(TimingSettings::InputOffsetKey("headless"), "input_offset_ms@headless");
  // The colon and the spaces turn into underscores, while letters and the hyphen stay.
  EXPECT_EQ(TimingSettings::VisualOffsetKey("pulseaudio:Built-in Audio Analog Stereo"),
            "visual_offset_ms@pulseaudio_Built-in_Audio_Analog_Stereo");
  // A name without one usable character shares the fallback key with the empty name; the last two
  // bytes are a single non-ASCII letter in UTF-8.
  EXPECT_EQ(TimingSettings::DeviceKey("\"}{\n\xc3\xa9"), "default");
  EXPECT_EQ(TimingSettings::DeviceKey(""), "default");
  EXPECT_EQ(TimingSettings::DeviceKey(std::string(200, 'a')), std::string(64, 'a'));
}

TEST_F(TimingSettingsTest, EachDeviceKeepsItsOwnOffsetsAndANewOneStartsAtZeroFlaggedNew) {
  {
    // This store ends with the block, so the values checked further down can come only from the
    // file.
    engine::Prefs prefs(file);
    TimingSettings speakers = TimingSettings::Load(prefs, "alsa:Speakers");
    EXPECT_TRUE(speakers.isNewDevice());
    EXPECT_EQ(speakers.inputOffsetMs(), 0);
    EXPECT_EQ(speakers.visualOffsetMs(), 0);
    EXPECT_FALSE(speakers.SetInputOffsetMs(45));
    EXPECT_FALSE(speakers.SetVisualOffsetMs(-12));
    ASSERT_TRUE(speakers.Save(prefs));
    TimingSettings headphones = TimingSettings::Load(prefs, "pulseaudio:BT Headphones");
    EXPECT_TRUE(headphones.isNewDevice());
    // These eight taps have a mean of 180.05 and a median of 180.2, so the whole number kept is
    // 180 either way.
    EXPECT_FALSE(headphones.UseCalibration(Calibration::FromTapOffsets({180, 182, 178, 181, 179, 183, 177, 180.4})));
    ASSERT_TRUE(headphones.Save(prefs));
  }
  const engine::Prefs reopened = Reopened();
  const TimingSettings speakers = TimingSettings::Load(reopened, "alsa:Speakers");
  EXPECT_FALSE(speakers.isNewDevice());
  EXPECT_EQ(speakers.inputOffsetMs(), 45);
  EXPECT_EQ(speakers.visualOffsetMs(), -12);
  EXPECT_DOUBLE_EQ(speakers.inputOffsetSeconds(), 0.045);
  const TimingSettings headphones = TimingSettings::Load(reopened, "pulseaudio:BT Headphones");
  EXPECT_FALSE(headphones.isNewDevice());
  EXPECT_EQ(headphones.inputOffsetMs(), 180);
  const TimingSettings hdmi = TimingSettings::Load(reopened, "alsa:HDMI");
  EXPECT_TRUE(hdmi.isNewDevice());
  EXPECT_EQ(hdmi.inputOffsetMs(), 0);
}

TEST_F(TimingSettingsTest, AnOffsetBeyondFiveHundredMsOrARefusedCalibrationIsRefusedAndTheOldOneKept) {
  engine::Prefs prefs(file);
  TimingSettings settings = TimingSettings::Load(prefs, "headless");
  ASSERT_FALSE(settings.SetInputOffsetMs(70));
  const auto tooLate = settings.SetInputOffsetMs(501);
  ASSERT_TRUE(tooLate);
  EXPECT_NE(tooLate->find("between -500 and 500 ms; the old offset is kept"), std::string::npos) << *tooLate;
  EXPECT_TRUE(settings.SetVisualOffsetMs(-501));
  const auto sevenTaps = settings.UseCalibration(Calibration::FromTapOffsets(std::vector<double>(7, 20)));
  ASSERT_TRUE(sevenTaps);
  EXPECT_NE(sevenTaps->find("too few taps"), std::string::npos) << *sevenTaps;
  // Eight taps are enough, as the headphones case shows, so this one is refused for its size: 650
  // ms is past the limit of 500.
  EXPECT_TRUE(settings.UseCalibration(Calibration::FromTapOffsets(std::vector<double>(8, 650))));
  EXPECT_EQ(settings.inputOffsetMs(), 70);
  EXPECT_EQ(settings.visualOffsetMs(), 0);
  // CheckOffsetMs also returns a message on refusal. The limits themselves are allowed: -500
  // passes, 500.5 does not.
  EXPECT_TRUE(TimingSettings::CheckOffsetMs(500.5));
  EXPECT_FALSE(TimingSettings::CheckOffsetMs(-500));
}

TEST_F(TimingSettingsTest, AStoredOffsetOutOfRangeGivesTheDefaultWithOneWarning) {
  {
    engine::Prefs prefs(file);
    // SetInt takes any number, so values that the setters of TimingSettings would refuse can still
    // get into the file.
    prefs.SetInt(TimingSettings::InputOffsetKey("headless"), 9000);
    prefs.SetInt(TimingSettings::VisualOffsetKey("headless"), -501);
    prefs.SetInt(TimingSettings::InputOffsetKey("alsa:Speakers"), 30);
    ASSERT_TRUE(prefs.Save());
  }
  // The capture has to exist before Load runs, since Load is what logs the warning.
  engine::LogCapture log;
  const engine::Prefs reopened = Reopened();
  const TimingSettings settings = TimingSettings::Load(reopened, "headless");
  EXPECT_EQ(settings.inputOffsetMs(), 0);
  EXPECT_EQ(settings.visualOffsetMs(), 0);
  // The device counts as known because its keys exist, even though both values were replaced by 0.
  EXPECT_FALSE(settings.isNewDevice());
  const std::vector<std::string> warnings = log.Texts(engine::LogLevel::Warning);
  // Both bad values are named in a single message, so the player is not warned twice for one
  // device.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("input_offset_ms@headless=9000"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("visual_offset_ms@headless=-501"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("calibrate again"), std::string::npos) << warnings[0];
  EXPECT_EQ(TimingSettings::Load(reopened, "alsa:Speakers").inputOffsetMs(), 30);
}

TEST_F(TimingSettingsTest, SavingKeepsTheOtherKeysOfTheStore) {
  {
    engine::Prefs prefs(file);
    UserData& data = UserData::LoadUserData(prefs);
    data.SetCurrentLevel(5);
    data.SetIsMusicOn(false);
    ASSERT_TRUE(data.Save());
    TimingSettings settings = TimingSettings::Load(prefs, "headless");
    ASSERT_FALSE(settings.SetInputOffsetMs(-40));
    ASSERT_TRUE(settings.Save(prefs));
  }
  engine::Prefs reopened = Reopened();
  EXPECT_EQ(reopened.GetInt(UserData::KEY_CUR_LEVEL, -1), 5);
  EXPECT_EQ(reopened.GetInt(UserData::KEY_MAX_LEVEL, -1), 5);
  EXPECT_EQ(reopened.GetInt(UserData::KEY_MUSIC_ON, -1), 0);
  // The fallback of 1 differs from the expected -40, so a missing key would fail here instead of
  // passing unnoticed.
  EXPECT_EQ(reopened.GetInt("input_offset_ms@headless", 1), -40);
  const UserData& data = UserData::LoadUserData(reopened);
  EXPECT_EQ(data.CurrentLevel(), 5);
  EXPECT_FALSE(data.IsMusicOn());
}

}  // namespace
}  // namespace pivot
