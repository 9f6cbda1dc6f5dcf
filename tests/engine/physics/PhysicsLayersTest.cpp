// Layer names, their indices, and the masks built from them.
#include "engine/physics/PhysicsLayers.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Physics2D.h"

namespace engine {
namespace {

// Index 0 is taken from the start, so the two names added here land on 1 and 2 and the table ends
// there. Looking up 3 or -1 gives an empty string, not an error.
TEST(PhysicsLayers, DefaultIsLayerZeroAndNewLayersTakeTheNextIndex) {
  PhysicsLayers layers;
  EXPECT_EQ(layers.NameToLayer("Default"), 0);
  EXPECT_EQ(layers.Add("Floor"), 1);
  EXPECT_EQ(layers.Add("Player"), 2);
  EXPECT_EQ(layers.LayerToName(2), "Player");
  EXPECT_EQ(layers.LayerToName(3), "");
  EXPECT_EQ(layers.LayerToName(-1), "");
}

TEST(PhysicsLayers, AddingAKnownNameAgainReturnsItsIndexQuietly) {
  PhysicsLayers layers;
  layers.Add("Floor");
  // The capture starts after the first Add, so the empty log below speaks for the repeated Add
  // alone.
  LogCapture log;
  EXPECT_EQ(layers.Add("Floor"), 1);
  // Two layers: the built-in Default and one Floor, as the repeat took no new slot.
  EXPECT_EQ(layers.count(), 2);
  EXPECT_TRUE(log.Lines().empty());
}

TEST(PhysicsLayers, UnknownNameWarnsWithTheNameAndTheKnownLayers) {
  PhysicsLayers layers;
  layers.Add("Floor");
  LogCapture log;
  EXPECT_EQ(layers.NameToLayer("Flor"), -1);
  // One line in the log has to carry both the misspelt name and the list of known layers.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Flor'"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "known layers: Default, Floor"));
}

TEST(PhysicsLayers, MaskOfNamesSetsTheirBitsAndLeavesUnknownNamesOut) {
  PhysicsLayers layers;
  layers.Add("Floor");
  layers.Add("Player");
  // A layer's bit is 1 shifted left by its index: Floor at 1 gives 0b010, Default at 0 and Player
  // at 2 together give 0b101.
  EXPECT_EQ(layers.GetMask({"Floor"}).value, 0b010u);
  EXPECT_EQ(layers.GetMask({"Default", "Player"}).value, 0b101u);
  LogCapture log;
  EXPECT_EQ(layers.GetMask({"Player", "Ghost"}).value, 0b100u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Ghost'"));
  EXPECT_TRUE(layers.GetMask({"Ghost"}).IsEmpty());
}

TEST(PhysicsLayers, BadNamesAndAFullTableAreErrorsThatChangeNothing) {
  PhysicsLayers layers;
  LogCapture log;
  EXPECT_EQ(layers.Add(""), -1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "empty"));
  // Default already holds index 0, so 31 names, L1 to L31, fill the table of 32.
  for (int i = 1; i < LayerMask::kMaxLayers; ++i) ASSERT_EQ(layers.Add("L" + std::to_string(i)), i);
  // Clearing drops the error for the empty name, so the checks below see only what the refused Add
  // logs.
  log.Clear();
  EXPECT_EQ(layers.Add("OneTooMany"), -1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "'OneTooMany'"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "all 32 layers are in use"));
  EXPECT_EQ(layers.count(), 32);
  EXPECT_EQ(layers.LayerToName(31), "L31");
}

TEST(LayerMask, IndicesOutsideTheTableGiveAnEmptyMask) {
  // Valid indices run from 0 to 31, so -1 and 32 are the nearest ones outside on either side.
  EXPECT_TRUE(LayerMask::FromLayer(-1).IsEmpty());
  EXPECT_TRUE(LayerMask::FromLayer(32).IsEmpty());
  EXPECT_FALSE(LayerMask::Everything().Contains(-1));
  EXPECT_TRUE(LayerMask::Everything().Contains(31));
  EXPECT_TRUE((LayerMask::FromLayer(3) | LayerMask::FromLayer(5)).Contains(5));
  EXPECT_FALSE((~LayerMask::FromLayer(3)).Contains(3));
}

TEST(Physics2DLayers, SettingsRegisterLayersAfterDefaultInOrder) {
  // Default is not listed and still comes first, which moves the first listed name to index 1. A
  // layer added later continues the same count.
  Physics2D physics(Physics2DSettings{.cellSize = 1, .layers = {"Floor", "Player"}});
  EXPECT_EQ(physics.NameToLayer("Default"), 0);
  EXPECT_EQ(physics.NameToLayer("Floor"), 1);
  EXPECT_EQ(physics.NameToLayer("Player"), 2);
  EXPECT_EQ(physics.AddLayer("Hazard"), 3);
  EXPECT_EQ(physics.GetMask({"Hazard"}), LayerMask::FromLayer(3));
}

TEST(Physics2DLayers, BadCellSizeFallsBackToOneWithAWarning) {
  LogCapture log;
  Physics2D physics(Physics2DSettings{.cellSize = -2});
  EXPECT_EQ(physics.cellSize(), 1.f);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "cell size"));
}

}  // namespace
}  // namespace engine
