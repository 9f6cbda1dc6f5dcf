/*
 * Runs singleton components in a headless engine and checks how Instance() creates, finds and
 * forgets them. Instance() takes no world, so each test first builds a SingletonEngine, whose
 * world then receives the nodes. Destruction and the manager's start-up are checked after a Step,
 * so the tests act, step once and then look. The GameManager and AnalyticsHelper tests use the
 * same engine for its stored preferences and its data folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/io/Prefs.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/runtime/Engine.h"
#include "game/app/GameManager.h"
#include "game/base/AnalyticsHelper.h"
#include "tests/support/ScratchFolder.h"

using namespace engine;
using namespace pivot;

namespace {

class Widget : public MonoSingleton<Widget> {};

struct SingletonEngine {
  explicit SingletonEngine(const std::string& name) : scratch("pivot_singleton_" + name), folder(scratch.path()) {
    EngineOptions options;
    options.paths = {folder / "data", folder / "config", folder / "resources", folder / "streaming"};
    options.randomSeed = 1;
    engine = std::make_unique<Engine>(std::make_unique<HeadlessPlatform>(), options);
  }
  World& world() { return engine->world(); }
  // The order of these members matters: folder is initialized from scratch, and engine, declared
  // last, is destroyed first, while the scratch folder object still exists.
  pivot::testing::ScratchFolder scratch;
  std::filesystem::path folder;
  std::unique_ptr<Engine> engine;
};

}  // namespace

TEST(MonoSingleton, FirstAccessCreatesAPersistentNodeNamedAfterTheClass) {
  SingletonEngine e("create");
  auto first = Widget::Instance();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->node().name(), "Widget");
  EXPECT_TRUE(first->node().persistent());
  EXPECT_EQ(Widget::Instance(), first);
  EXPECT_EQ(e.world().rootCount(), 1u);
}

TEST(MonoSingleton, InstanceHeldByASceneIsFoundAndNotMadePersistent) {
  SingletonEngine e("found");
  // The Widget is already on a node when Instance() is first called, so that one is returned and
  // the root count stays at 1 instead of growing by a new node.
  auto held = e.world().CreateNode("Holder")->AddComponent<Widget>();
  EXPECT_EQ(Widget::Instance(), held);
  EXPECT_FALSE(held->node().persistent());
  EXPECT_EQ(e.world().rootCount(), 1u);
}

TEST(MonoSingleton, DestructionClearsTheRegistration) {
  SingletonEngine e("destroy");
  auto first = Widget::Instance();
  e.world().Destroy(&first->node());
  // The checks wait for one step after Destroy, so that the engine has carried out the
  // destruction.
  e.engine->Step(0.1f);
  EXPECT_FALSE(Widget::IsCreated());
  auto second = Widget::Instance();
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
}

TEST(MonoSingleton, DestroyingAnUnregisteredOneTakesTheRegisteredOneWithIt) {
  SingletonEngine e("second");
  auto registered = Widget::Instance();
  // Adding a second Widget by hand is possible. Destroying it empties both handles, so code that
  // removes a stray copy must expect to lose the registered instance too.
  auto stray = e.world().CreateNode("Stray")->AddComponent<Widget>();
  e.world().Destroy(stray);
  e.engine->Step(0.1f);
  EXPECT_FALSE(stray);
  EXPECT_FALSE(registered);
  EXPECT_FALSE(Widget::IsCreated());
}

TEST(GameManager, NumStartIsMinusOneUntilStartThenTheStoredValue) {
  struct Case {
    bool stored;
    int value;
    int expected;
  };
  // Without a stored value the count goes from -1 to 0, with 7 stored from -1 to 7. The -1
  // therefore means "not started yet" and is distinct from a count of zero.
  for (Case c : {Case{false, 0, 0}, Case{true, 7, 7}}) {
    SingletonEngine e(c.stored ? "numstart_stored" : "numstart_absent");
    if (c.stored) e.engine->prefs().SetInt("NUMSTART", c.value);
    auto manager = GameManager::Instance();
    EXPECT_EQ(manager->NumStart(), -1);
    e.engine->Step(0.1f);
    EXPECT_EQ(manager->NumStart(), c.expected);
  }
}

TEST(AnalyticsHelper, LevelStartIsACustomEventWrittenLocally) {
  SingletonEngine e("analytics");
  AnalyticsHelper::Instance()->LogLevelStarted("Level 3");
  AnalyticsHelper::Instance()->LogLevelStarted("Level 4");
  // The file is read while the engine is still alive, so each event must have reached the disk by
  // the time its call returns. One line holds one event.
  std::ifstream file(e.folder / "data" / "usage_stats.jsonl");
  std::string first, second;
  std::getline(file, first);
  std::getline(file, second);
  EXPECT_NE(first.find("\"event\":\"Level\""), std::string::npos) << first;
  EXPECT_NE(first.find("\"Level\":\"Level 3\""), std::string::npos) << first;
  EXPECT_NE(second.find("\"Level\":\"Level 4\""), std::string::npos) << second;
  EXPECT_EQ(second.find("Level 3"), std::string::npos);  // the parameter map is emptied each time
}
