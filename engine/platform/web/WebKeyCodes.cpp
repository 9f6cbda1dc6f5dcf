/*
 * Turns a browser key name into an engine key number by one of two paths: a one-byte name is
 * worked out from its ASCII code, a longer one is looked up in a fixed table. Either path also
 * says whether the key counts as a press or is just held. A name that neither path knows gives an
 * empty result, which OnKey in WebPlatform.cpp takes as a key to leave to the browser.
 */
#include "engine/platform/web/WebKeyCodes.h"

#include <array>
#include <utility>

#include "engine/input/KeyCodes.h"

namespace engine {
namespace {

struct NamedKey {
  std::string_view name;
  KeyCode code;
  bool control;
};

// Keys outside the printable range carry bit 30, as the desktop's scancode-based numbers do.
constexpr KeyCode Scancode(int scancode) { return 0x40000000 | scancode; }

// The function keys are marked control along with the locks and modifiers, and OnKey lets the
// browser act on control keys, so F5 and F12 keep working in the page.
constexpr std::array kNamedKeys{
    NamedKey{"Enter", keys::kReturn, false},        NamedKey{"Escape", keys::kEscape, false},
    NamedKey{"Backspace", 8, false},                NamedKey{"Tab", 9, false},
    NamedKey{"Delete", keys::kDelete, false},       NamedKey{"ArrowRight", keys::kRight, false},
    NamedKey{"ArrowLeft", keys::kLeft, false},      NamedKey{"ArrowDown", keys::kDown, false},
    NamedKey{"ArrowUp", keys::kUp, false},          NamedKey{"Home", keys::kHome, false},
    NamedKey{"PageUp", Scancode(75), false},        NamedKey{"End", keys::kEnd, false},
    NamedKey{"PageDown", Scancode(78), false},      NamedKey{"Insert", Scancode(73), false},
    NamedKey{"F1", Scancode(58), true},             NamedKey{"F2", Scancode(59), true},
    NamedKey{"F3", Scancode(60), true},             NamedKey{"F4", Scancode(61), true},
    NamedKey{"F5", Scancode(62), true},             NamedKey{"F6", Scancode(63), true},
    NamedKey{"F7", Scancode(64), true},             NamedKey{"F8", Scancode(65), true},
    NamedKey{"F9", Scancode(66), true},             NamedKey{"F10", Scancode(67), true},
    NamedKey{"F11", Scancode(68), true},            NamedKey{"F12", Scancode(69), true},
    NamedKey{"CapsLock", Scancode(57), true},       NamedKey{"ScrollLock", Scancode(71), true},
    NamedKey{"NumLock", Scancode(83), true},        NamedKey{"Shift", Scancode(225), true},
    NamedKey{"Control", Scancode(224), true},       NamedKey{"Alt", Scancode(226), true},
    NamedKey{"Meta", Scancode(227), true},          NamedKey{"AltGraph", Scancode(257), true},
};

}  // namespace

std::optional<WebKey> WebKeyFromName(std::string_view name) {
  if (name.size() == 1) {
    // Both cases give one code, so "A" (65) becomes 97 like "a", and a release matches its press
    // even if Shift changed in between.
    const unsigned char c = static_cast<unsigned char>(name[0]);
    if (c < 32 || c >= 127) return std::nullopt;
    const KeyCode lower = (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
    return WebKey{lower, false};
  }
  // An empty name ends up here too, as does a non-ASCII letter, which takes two or more bytes in
  // UTF-8; neither matches an entry.
  for (const NamedKey& key : kNamedKeys)
    if (key.name == name) return WebKey{key.code, key.control};
  return std::nullopt;
}

}  // namespace engine
