/*
 * Checks GameWorld as an ordered list of GameEntity references that accepts duplicates and answers
 * an index outside the list with null.
 */
#include "game/base/GameWorld.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"

namespace pivot {
namespace {

TEST(GameWorldTest, KeepsEntitiesInOrderAndRemovesTheFirstOccurrence) {
  engine::World world;
  auto node = world.CreateNode("World");
  auto list = node->AddComponent<GameWorld>();
  auto a = world.CreateNode("a")->AddComponent<GameEntity>();
  auto b = world.CreateNode("b")->AddComponent<GameEntity>();
  list->addObject(a);
  list->addObject(b);
  list->addObject(a);
  // From a, b, a only the leading a goes, which leaves b at index 0 and the second a at index 1.
  list->removeObject(a);
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ(list->GetObject(0), b);
  EXPECT_EQ(list->GetObject(1), a);
  EXPECT_EQ(list->GetObject(2), nullptr);
  EXPECT_EQ(list->GetObject(-1), nullptr);
  list->removeObject(engine::Ref<GameEntity>());  // absent: nothing happens
  EXPECT_EQ(list->Count(), 2);
}

}  // namespace
}  // namespace pivot
