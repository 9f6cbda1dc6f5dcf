/*
 * Opens a Dropdown's list, chooses from it by pointer or by code, and checks the value, the
 * caption and the notifications. Rows exist in the draw list only while the list is open, so a
 * test opens it and runs a frame before it asks where a row is. `chosen` records each notified
 * value, which separates a choice that notifies from a change that stays silent. An open list
 * takes presses outside it as well, and closes on them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "tests/engine/ui/UiHarness.h"

namespace engine {
namespace {

using testing_ui::UiHarness;

// Counts from 0, so the number in a name equals the option's index.
std::vector<std::string> Levels(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back("Level " + std::to_string(i));
  return names;
}

// A level chooser near the top of the screen, its caption in a child label.
struct ChooserScene : UiHarness {
  // The position is an offset from the screen's centre: the default puts the control's centre at y
  // 960 + 600 = 1560. Its height of 100 is also the height of a row.
  explicit ChooserScene(int options = 5, Vec2 position = {0, 600}) {
    node = Element("levels", {0.5f, 0.5f}, position, {600, 100});
    node->AddComponent<Image>();
    auto caption = Element("caption", {0.5f, 0.5f}, {0, 0}, {600, 100}, node.get());
    dropdown = node->AddComponent<Dropdown>(Levels(options));
    dropdown->SetCaptionLabel(caption->AddComponent<Label>());
    dropdown->onValueChanged.Join([this](int v) { chosen.push_back(v); });
  }
  // Reads the last drawn frame, so the list must have been drawn open. A row that was not drawn
  // gives a point off the screen, so a tap on it misses and the test fails on its checks instead
  // of on a null pointer.
  Vec2 RowCentre(int row) const {
    const UiText* text = drawn.FindText("levels/Item " + std::to_string(row));
    return text ? Vec2{text->box.x + text->box.width / 2, text->box.y + text->box.height / 2} : Vec2{-1, -1};
  }
  Ref<Node> node;
  Ref<Dropdown> dropdown;
  std::vector<int> chosen;
};

TEST(DropdownTest, OpensOnClickAndChoosesTheRowClicked) {
  ChooserScene s;
  s.Frame();
  EXPECT_EQ(s.drawn.FindText("caption")->text, "Level 0");
  EXPECT_EQ(s.drawn.FindText("levels/Item 0"), nullptr) << "closed: no rows";

  s.Tap(s.CentreOf(*s.node));
  ASSERT_TRUE(s.dropdown->isExpanded());
  ASSERT_NE(s.drawn.FindText("levels/Item 4"), nullptr);
  EXPECT_EQ(s.drawn.FindText("levels/Item 3")->text, "Level 3");
  // The rows hang below the control, each as high as it is.
  const ScreenRect control = *UiSystem::ScreenRectOf(*s.node, s.screen);
  // y grows upwards and a box's y is its lower edge. With the control at y 1510, row 0 starts at
  // 1410 and row 3 at 1510 - 400 = 1110.
  EXPECT_FLOAT_EQ(s.drawn.FindText("levels/Item 0")->box.y, control.y - 100);
  EXPECT_FLOAT_EQ(s.drawn.FindText("levels/Item 3")->box.y, control.y - 400);

  // Kept before the press, because the rows leave the draw list once the choice closes it.
  const Vec2 row3 = s.RowCentre(3);
  s.Frame(UiHarness::kDt, [&](Input& in) { in.TouchBegan(0, row3); });
  EXPECT_FALSE(s.input.anyKeyDown()) << "a press on the list is not a game tap";
  s.Frame(UiHarness::kDt, [&](Input& in) { in.TouchEnded(0, row3); });
  EXPECT_EQ(s.dropdown->value(), 3);
  EXPECT_EQ(s.chosen, std::vector<int>{3});
  EXPECT_FALSE(s.dropdown->isExpanded());
  EXPECT_EQ(s.drawn.FindText("caption")->text, "Level 3");
  EXPECT_EQ(s.drawn.FindText("levels/Item 0"), nullptr);
}

TEST(DropdownTest, APressOutsideTheOpenListOnlyClosesIt) {
  ChooserScene s;
  auto start = s.Element("start", {0.5f, 0}, {0, 100}, {400, 100});
  int starts = 0;
  start->AddComponent<Button>()->onClick.Join([&] { ++starts; });
  // The five rows reach down to y 1010, well clear of the start button near the bottom edge.
  s.dropdown->Show();
  s.Frame();

  const Vec2 onStart = s.CentreOf(*start);
  s.Frame(UiHarness::kDt, [&](Input& in) { in.TouchBegan(0, onStart); });
  // Closed by the press itself, a frame before the release. The rest of that touch must then not
  // pass to the button now lying free under it.
  EXPECT_FALSE(s.dropdown->isExpanded());
  EXPECT_FALSE(s.input.anyKeyDown()) << "the closing press is taken";
  s.Frame(UiHarness::kDt, [&](Input& in) { in.TouchEnded(0, onStart); });
  EXPECT_EQ(starts, 0) << "and reaches no control underneath";
  EXPECT_TRUE(s.chosen.empty());
}

// The second tap must not close the list with its press and open it again with its release.
TEST(DropdownTest, ClickingTheControlAgainClosesTheList) {
  ChooserScene s;
  s.Tap(s.CentreOf(*s.node));
  s.Tap(s.CentreOf(*s.node));
  EXPECT_FALSE(s.dropdown->isExpanded());
  EXPECT_TRUE(s.chosen.empty());
}

TEST(DropdownTest, ChoosingTheChosenRowChangesNothing) {
  ChooserScene s;
  s.dropdown->Show();
  s.Frame();
  s.Tap(s.RowCentre(0));
  EXPECT_EQ(s.dropdown->value(), 0);
  // Tapping row 0 while the value is 0 closes the list but is no change, so nothing is notified.
  EXPECT_TRUE(s.chosen.empty());
  EXPECT_FALSE(s.dropdown->isExpanded());
}

TEST(DropdownTest, AListTooLongForTheScreenStaysOnIt) {
  // 17 levels of 100-unit rows hanging below a control near the bottom of a 1080x1920 screen.
  ChooserScene low(17, {0, -700});
  low.dropdown->Show();
  low.Frame();
  const UiQuad* list = low.drawn.FindQuad("levels/List");
  ASSERT_NE(list, nullptr);
  EXPECT_FLOAT_EQ(list->rect.y, 0) << "moved up to the bottom edge";
  EXPECT_FLOAT_EQ(list->rect.height, 1700);

  ChooserScene tall(30);
  tall.dropdown->Show();
  tall.Frame();
  list = tall.drawn.FindQuad("levels/List");
  EXPECT_FLOAT_EQ(list->rect.y, 0);
  EXPECT_FLOAT_EQ(list->rect.height, 1920) << "rows shrink to fit the screen";
  // 30 rows of 100 would need 3000, so they share the screen: 1920 / 30 = 64 each. The last row
  // fills y 0 to 64, and the tap below shows that hits follow the shrunken rows.
  EXPECT_FLOAT_EQ(tall.drawn.FindText("levels/Item 29")->box.height, 64);
  tall.Tap(tall.RowCentre(29));
  EXPECT_EQ(tall.dropdown->value(), 29);
}

TEST(DropdownTest, ValuesOutOfRangeAreRefused) {
  ChooserScene s;
  LogCapture log;
  s.dropdown->SetValue(5);
  EXPECT_EQ(s.dropdown->value(), 0);
  EXPECT_TRUE(log.Has(LogLevel::Warning, "Dropdown 'levels': option 5 does not exist; choose 0 to 4"));
  s.dropdown->SetValue(4);
  EXPECT_EQ(s.chosen, std::vector<int>{4});
  s.dropdown->SetValueWithoutNotify(2);
  // The silent setter changes the value to 2 but adds no entry.
  EXPECT_EQ(s.chosen, std::vector<int>{4});
  EXPECT_EQ(s.dropdown->selectedText(), "Level 2");
}

TEST(DropdownTest, ReplacingTheOptionsKeepsTheValueInRange) {
  ChooserScene s;
  s.dropdown->SetValue(4);
  s.dropdown->SetOptions(Levels(3));
  // Option 4 is gone, so the value falls to the last one left, 2. The caption follows without a
  // frame being run.
  EXPECT_EQ(s.dropdown->value(), 2);
  EXPECT_EQ(s.dropdown->captionLabel()->text(), "Level 2");
  s.dropdown->ClearOptions();
  // -1 means no option is chosen, which happens when there are none. The first one added is chosen
  // at once.
  EXPECT_EQ(s.dropdown->value(), -1);
  EXPECT_EQ(s.dropdown->selectedText(), "");
  s.dropdown->AddOption("Tutorial");
  EXPECT_EQ(s.dropdown->value(), 0);
  EXPECT_EQ(s.chosen, std::vector<int>{4}) << "only the explicit choice notified";
}

TEST(DropdownTest, HidingTheControlClosesItsList) {
  ChooserScene s;
  s.dropdown->Show();
  s.node->SetActive(false);
  // Checked with no frame in between, so hiding the node closes the list immediately.
  EXPECT_FALSE(s.dropdown->isExpanded());
  s.node->SetActive(true);
  s.dropdown->SetInteractable(false);
  s.dropdown->Show();
  EXPECT_FALSE(s.dropdown->isExpanded()) << "a control that is not interactable does not open";
}

}  // namespace
}  // namespace engine
