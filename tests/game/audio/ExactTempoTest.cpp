// A song whose tempo is not a whole number: its song data carries the exact tempo, which sets the
// clock's crotchet; songs without it keep the whole-number tempo's crotchet bit for bit.

#include <gtest/gtest.h>

#include "game/audio/BeatClock.h"
#include "game/audio/Conductor.h"
#include "game/level/ClipData.h"

namespace pivot {
namespace {

ClipData Read(const nlohmann::json& json) {
  std::string error;
  auto clip = ClipData::FromJson(json, &error);
  EXPECT_TRUE(clip) << error;
  return clip.value_or(ClipData{});
}

TEST(ExactTempo, TheExactTempoSetsTheCrotchet) {
  const ClipData own = Read({{"type", "ClipData"}, {"bpm", 174}, {"bpmExact", 174.3}, {"multiplier", 1},
                             {"ownLevel", {{"name", "x"}}}});
  EXPECT_FLOAT_EQ(own.bpmExact, 174.3f);
  EXPECT_EQ(BeatClock::CrotchetFor(own), 60.0f / 174.3f);
  BeatClock clock;
  clock.SetSong(own);
  EXPECT_EQ(clock.crotchet, 60.0f / 174.3f);
  std::string why;
  EXPECT_TRUE(Conductor::CanDriveClock(&own, &why)) << why;
}

TEST(ExactTempo, ASongWithoutItKeepsItsWholeNumberCrotchet) {
  const ClipData packaged = Read({{"type", "ClipData"}, {"bpm", 96}, {"multiplier", 1}, {"addoffset", 0.05}});
  EXPECT_FALSE(packaged.HasExactTempo());
  EXPECT_EQ(BeatClock::CrotchetFor(packaged), BeatClock::CrotchetFor(96));
  BeatClock clock;
  clock.SetSong(packaged);
  EXPECT_EQ(clock.crotchet, BeatClock::CrotchetFor(96));
  EXPECT_EQ(clock.offset, 0.05f);
}

TEST(ExactTempo, ANegativeExactTempoCannotDriveTheClock) {
  const ClipData bad = Read({{"type", "ClipData"}, {"bpm", 120}, {"bpmExact", -3}, {"multiplier", 1}});
  std::string why;
  EXPECT_FALSE(Conductor::CanDriveClock(&bad, &why));
  EXPECT_NE(why.find("bpmExact"), std::string::npos) << why;
}

}  // namespace
}  // namespace pivot
