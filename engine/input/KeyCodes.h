#pragma once
// The key codes the engine itself names (menus by keyboard). They are SDL's keycodes, the
// numbers every backend reports (the headless one and the tests use them too); the SDL backend
// checks at compile time that they match.

#include "engine/input/Input.h"

namespace engine::keys {

inline constexpr KeyCode kBackspace = 8;
inline constexpr KeyCode kReturn = 13;
inline constexpr KeyCode kEscape = 27;
inline constexpr KeyCode kSpace = 32;
inline constexpr KeyCode kDelete = 127;
inline constexpr KeyCode kRight = 0x4000004F;
inline constexpr KeyCode kLeft = 0x40000050;
inline constexpr KeyCode kDown = 0x40000051;
inline constexpr KeyCode kUp = 0x40000052;
inline constexpr KeyCode kKeypadEnter = 0x40000058;
inline constexpr KeyCode kHome = 0x4000004A;
inline constexpr KeyCode kEnd = 0x4000004D;

}  // namespace engine::keys
