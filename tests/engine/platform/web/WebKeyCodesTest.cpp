/*
 * Checks the translation from browser key names to engine key codes through a table of names with
 * known results and a list of names that must yield no key. Both tests call WebKeyFromName
 * directly, so no browser or event loop is involved.
 */
#include "engine/platform/web/WebKeyCodes.h"

#include <gtest/gtest.h>

#include "engine/input/KeyCodes.h"

namespace engine {
namespace {

struct KeyCase {
  const char* name;
  KeyCode code;
  // True for Shift, Control, F5 and CapsLock, but false for Enter, Escape and the arrows, although
  // those print no character either.
  bool control;
};

// The numbers must be the desktop's, so menus and the game read the same keys in both builds.
TEST(WebKeyCodes, BrowserKeyNamesGiveTheDesktopKeyCodes) {
  const KeyCase cases[] = {
      {"a", 'a', false},           {"A", 'a', false},           {"z", 'z', false},
      {"7", '7', false},           {" ", keys::kSpace, false},  {"Enter", keys::kReturn, false},
      {"Escape", keys::kEscape, false}, {"ArrowUp", keys::kUp, false}, {"ArrowDown", keys::kDown, false},
      {"ArrowLeft", keys::kLeft, false}, {"ArrowRight", keys::kRight, false}, {"Shift", 0x400000E1, true},
      {"Control", 0x400000E0, true}, {"F5", 0x4000003E, true},  {"CapsLock", 0x40000039, true},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto key = WebKeyFromName(c.name);
    // Stops the test here, since the lines below dereference the optional.
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->code, c.code);
    EXPECT_EQ(key->control, c.control);
  }
}

TEST(WebKeyCodes, KeysWithoutANumberAreNotReported) {
  for (const char* name : {"", "Unidentified", "Dead", "\x7f", "\xc3\xa9", "MediaPlayPause"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(WebKeyFromName(name).has_value());
  }
}

}  // namespace
}  // namespace engine
