// The text field: a click starts editing, typed and pasted text is added at the caret, the arrows,
// Home and End move the caret, Backspace and Delete take one character (a whole UTF-8 one) either
// side of it, Enter confirms, Escape cancels, and while it edits the keys
// are its own: arrows and Space neither move the menu focus nor count as taps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/KeyCodes.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextField.h"
#include "tests/engine/ui/UiHarness.h"

namespace engine {
namespace {

using testing_ui::UiHarness;

struct FieldScene : UiHarness {
  FieldScene() {
    canvasNode->AddComponent<FocusGroup>();
    Ref<Node> node = Element("field", {0.5f, 0.5f}, {0, 200}, {800, 120});
    node->AddComponent<Image>();
    field = node->AddComponent<TextField>();
    Ref<Node> text = Element("fieldText", {0.5f, 0.5f}, {0, 0}, {780, 100}, node.get());
    label = text->AddComponent<Label>();
    field->SetLabel(label);
    field->SetPlaceholder("Type a path");
    Ref<Node> other = Element("other", {0.5f, 0.5f}, {0, -200}, {400, 120});
    other->AddComponent<Image>();
    other->AddComponent<Button>()->onClick.Join([this] { ++otherClicks; });
    field->onSubmit.Join([this](const std::string& value) { submitted.push_back(value); });
    field->onCancel.Join([this] { ++cancels; });
  }
  void Key(KeyCode key) { Frame(kDt, [key](Input& in) { in.KeyDown(key); in.KeyUp(key); }); }
  void Type(const std::string& text) { Frame(kDt, [text](Input& in) { in.TextTyped(text); }); }

  Ref<TextField> field;
  Ref<Label> label;
  std::vector<std::string> submitted;
  int cancels = 0;
  int otherClicks = 0;
};

TEST(TextField, ClickTypeBackspaceAndEnterSubmitTheText) {
  FieldScene s;
  s.Frame();
  EXPECT_EQ(s.label->text(), "Type a path");
  s.Tap(s.CentreOf(s.field->node()));
  ASSERT_TRUE(s.field->isEditing());
  s.Type("/music/caf\xC3\xA9");
  s.Key(keys::kBackspace);  // the two bytes of the last character go together
  EXPECT_EQ(s.field->text(), "/music/caf");
  EXPECT_EQ(s.label->text(), std::string("/music/caf") + TextField::kCaret);
  s.Frame(UiHarness::kDt, [](Input& in) {
    in.TextTyped("e.mp3\n");  // a pasted line break is dropped
    in.KeyDown(keys::kReturn);
  });
  EXPECT_FALSE(s.field->isEditing());
  EXPECT_EQ(s.submitted, (std::vector<std::string>{"/music/cafe.mp3"}));
  EXPECT_EQ(s.label->text(), "/music/cafe.mp3");
  EXPECT_EQ(s.otherClicks, 0) << "the Enter that confirms presses nothing else";
}

TEST(TextField, EscapeCancelsAndPutsBackTheTextFromBefore) {
  FieldScene s;
  s.field->SetText("kept.mp3");
  s.Frame();
  s.field->BeginEditing();
  s.Type("xyz");
  s.Key(keys::kEscape);
  EXPECT_FALSE(s.field->isEditing());
  EXPECT_EQ(s.field->text(), "kept.mp3");
  EXPECT_EQ(s.cancels, 1);
  EXPECT_TRUE(s.submitted.empty());
}

// A typo in the middle of a long path is mended where it is, without typing the rest again.
TEST(TextField, TheCaretMovesByWholeCharactersAndTextGoesInAndOutWhereItIs) {
  FieldScene s;
  s.field->SetText("/music/caf\xC3\xA9/song.mp3");
  s.Frame();
  s.field->BeginEditing();
  EXPECT_EQ(s.field->caret(), s.field->text().size()) << "editing starts at the end";
  for (int i = 0; i < 9; ++i) s.Key(keys::kLeft);  // back over "/song.mp3" to just after the é
  s.Key(keys::kLeft);  // over the é's two bytes at once
  EXPECT_EQ(s.field->caret(), std::string("/music/caf").size());
  EXPECT_EQ(s.label->text(), std::string("/music/caf") + TextField::kCaret + "\xC3\xA9/song.mp3");
  s.Key(keys::kDelete);  // the é goes whole
  s.Type("e");
  EXPECT_EQ(s.field->text(), "/music/cafe/song.mp3");
  s.Key(keys::kHome);
  s.Key(keys::kDelete);
  s.Key(keys::kBackspace);  // nothing before the start
  s.Type("~");
  EXPECT_EQ(s.field->text(), "~music/cafe/song.mp3");
  s.Key(keys::kEnd);
  s.Key(keys::kRight);  // nothing after the end
  s.Key(keys::kBackspace);
  EXPECT_EQ(s.field->text(), "~music/cafe/song.mp");
  EXPECT_EQ(s.label->text(), std::string("~music/cafe/song.mp") + TextField::kCaret);
  s.Key(keys::kEscape);
  EXPECT_EQ(s.field->text(), "/music/caf\xC3\xA9/song.mp3");
  EXPECT_EQ(s.otherClicks, 0);
}

TEST(TextField, WhileEditingArrowsAndSpaceAreTextKeysNotMenuKeysNorTaps) {
  FieldScene s;
  s.Frame();
  s.Key(keys::kDown);  // the focus comes onto the field
  ASSERT_EQ(s.ui.focus().focused().get(), s.field.get());
  s.Key(keys::kReturn);  // the focus's press starts editing
  ASSERT_TRUE(s.field->isEditing());
  s.Frame(UiHarness::kDt, [](Input& in) {
    in.KeyDown(keys::kSpace);
    in.TextTyped(" ");
    in.KeyDown(keys::kDown);
  });
  EXPECT_FALSE(s.input.anyKeyDown()) << "typing is no game tap";
  s.Frame(UiHarness::kDt, [](Input& in) {
    in.KeyUp(keys::kSpace);
    in.KeyUp(keys::kDown);
  });
  EXPECT_EQ(s.ui.focus().focused().get(), s.field.get());
  EXPECT_EQ(s.field->text(), " ");
  EXPECT_EQ(s.otherClicks, 0);
  s.Key(keys::kKeypadEnter);
  EXPECT_EQ(s.submitted, (std::vector<std::string>{" "}));
  s.Key(keys::kDown);  // after editing, the arrows move the focus again
  EXPECT_EQ(s.ui.focus().focused()->node().name(), "other");
}

}  // namespace
}  // namespace engine
