/*
 * Feeds hand-filled SDL events through one SdlEventTranslator and checks what each leaves in
 * Input, PlatformEvents and WindowActions. Send passes the same three outputs with every event, so
 * results pile up until BeginFrame clears the frame's presses, typed text and dropped files. The
 * translator also keeps state of its own between events, such as a pulled trigger or the pause, so
 * the order of the sends matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/sdl/SdlEventTranslator.h"

using namespace engine;

namespace {

// Events are made by hand: the translator needs neither a window nor SDL started.
class SdlEventTranslatorTest : public testing::Test {
 protected:
  SdlEventTranslatorTest() {
    translator_.SetLetterbox(Letterbox({1920, 1080}, {1920, 1080}));  // drawn area 608x1080 from x = 656
    input_.BeginFrame();
  }
  void Send(const SDL_Event& event) { translator_.Handle(event, input_, events_, actions_); }
  // The modifier state stays zero, so the key arrives as if pressed alone; a test that wants Ctrl
  // sets keysym.mod afterwards.
  static SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
  }
  // x and y are window pixels counted from the top left, as SDL gives them. The default `which` of
  // 0 is an ordinary mouse, not SDL_TOUCH_MOUSEID.
  static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
  }
  static SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }
  SdlEventTranslator translator_;
  Input input_;
  PlatformEvents events_;
  WindowActions actions_;
};

TEST_F(SdlEventTranslatorTest, KeysGoDownOnceAndRepeatsAreIgnored) {
  Send(Key(SDL_KEYDOWN, SDLK_SPACE));
  Send(Key(SDL_KEYDOWN, SDLK_SPACE, true));
  EXPECT_TRUE(input_.GetKeyDown(SDLK_SPACE));
  EXPECT_TRUE(input_.anyKeyDown());
  // The release comes in the same frame as the press, so GetKey must drop at once and not at the
  // next BeginFrame.
  Send(Key(SDL_KEYUP, SDLK_SPACE));
  EXPECT_FALSE(input_.GetKey(SDLK_SPACE));
}

TEST_F(SdlEventTranslatorTest, F11AndF12AreTheWindowsAndNotTheGames) {
  Send(Key(SDL_KEYDOWN, SDLK_F11));
  Send(Key(SDL_KEYDOWN, SDLK_F12));
  EXPECT_TRUE(actions_.toggleFullscreen);
  EXPECT_TRUE(actions_.screenshot);
  // If these keys also reached Input, taking a screenshot would count as a tap in the game.
  EXPECT_FALSE(input_.anyKeyDown());
}

// In a level a tap is any press: the keys that only modify or call up other things (modifiers,
// locks, F-keys) stay held and down for shortcuts but are not presses. Esc stays a key.
TEST_F(SdlEventTranslatorTest, ModifiersLocksAndFunctionKeysAreHeldButAreNotPresses) {
  struct Case {
    const char* name;
    SDL_Keycode key;
    // Whether the key counts as a tap; IsControlKey must give the exact opposite.
    bool press;
  };
  const Case cases[] = {
      {"Space", SDLK_SPACE, true},        {"Return", SDLK_RETURN, true},    {"a", SDLK_a, true},
      {"Up", SDLK_UP, true},              {"Escape", SDLK_ESCAPE, true},    {"Tab", SDLK_TAB, true},
      {"LShift", SDLK_LSHIFT, false},     {"RShift", SDLK_RSHIFT, false},   {"LCtrl", SDLK_LCTRL, false},
      {"RCtrl", SDLK_RCTRL, false},       {"LAlt", SDLK_LALT, false},       {"RAlt", SDLK_RALT, false},
      {"LGui", SDLK_LGUI, false},         {"RGui", SDLK_RGUI, false},       {"Mode", SDLK_MODE, false},
      {"CapsLock", SDLK_CAPSLOCK, false}, {"NumLock", SDLK_NUMLOCKCLEAR, false},
      {"ScrollLock", SDLK_SCROLLLOCK, false},
      {"F1", SDLK_F1, false},             {"F5", SDLK_F5, false},           {"F10", SDLK_F10, false},
      {"F13", SDLK_F13, false},           {"F24", SDLK_F24, false},
  };
  for (const Case& c : cases) {
    // Drops the previous row's press: without this LShift, which follows Tab, would still see
    // Tab's tap.
    input_.BeginFrame();
    Send(Key(SDL_KEYDOWN, c.key));
    EXPECT_EQ(input_.anyKeyDown(), c.press) << c.name;
    EXPECT_EQ(input_.TapMoments().size(), c.press ? 1u : 0u) << c.name;
    EXPECT_TRUE(input_.GetKeyDown(c.key)) << c.name << " still reads as down";
    EXPECT_EQ(SdlEventTranslator::IsControlKey(c.key), !c.press) << c.name;
    Send(Key(SDL_KEYUP, c.key));
    EXPECT_FALSE(input_.GetKey(c.key)) << c.name;
  }
  // Held down, a modifier does not turn the key pressed with it into something else.
  input_.BeginFrame();
  // Shift is still held when Space goes down in the same frame: no tap from the first and one from
  // the second make 1.
  Send(Key(SDL_KEYDOWN, SDLK_LSHIFT));
  Send(Key(SDL_KEYDOWN, SDLK_SPACE));
  EXPECT_EQ(input_.TapMoments().size(), 1u);
}

TEST_F(SdlEventTranslatorTest, TheMouseIsATouchInScreenPixelsThroughTheLetterbox) {
  // Lands 100 pixels right of the drawn area's left edge and 200 above the window's bottom. Touch
  // positions count y upwards, so window (756, 880) becomes (100, 200).
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 656 + 100, 1080 - 200));
  ASSERT_EQ(input_.touchCount(), 1);
  EXPECT_EQ(input_.GetTouch(0).fingerId, Input::kMouseFingerId);
  EXPECT_EQ(input_.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input_.GetTouch(0).position, Vec2(100, 200));
  EXPECT_TRUE(input_.GetMouseButtonDown(0));
}

TEST_F(SdlEventTranslatorTest, MouseEventsMadeFromTouchesAreDroppedAndTheFingerCounts) {
  // SDL can send a mouse event for a touch besides the finger event; taking both would turn one
  // finger into two touches.
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 700, 500, SDL_TOUCH_MOUSEID));
  EXPECT_EQ(input_.touchCount(), 0);
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 7;
  // Finger positions are fractions of the window, not pixels: 0.5 of 1920 is 960, less the 656
  // left of the drawn area gives 304, and half of 1080 gives 540.
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.5f;
  Send(finger);
  ASSERT_EQ(input_.touchCount(), 1);
  EXPECT_EQ(input_.GetTouch(0).fingerId, 7);
  EXPECT_EQ(input_.GetTouch(0).position, Vec2(304, 540));
}

TEST_F(SdlEventTranslatorTest, GamepadButtonsAndPulledTriggersArePresses) {
  SDL_Event button{};
  // The button field stays 0, which is SDL_CONTROLLER_BUTTON_A.
  button.type = SDL_CONTROLLERBUTTONDOWN;
  Send(button);
  EXPECT_TRUE(input_.anyKeyDown());

  // Clears the button's press, so that the next check can pass through the trigger alone.
  input_.BeginFrame();
  SDL_Event trigger{};
  trigger.type = SDL_CONTROLLERAXISMOTION;
  trigger.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  // A trigger is an axis running from 0 to 32767, so the translator has to decide when it counts
  // as pressed; this is a pull of about 92%.
  trigger.caxis.value = 30000;
  Send(trigger);
  EXPECT_TRUE(input_.anyKeyDown());
  // The new frame empties Input, so the same event gives no press only if the translator remembers
  // that the trigger was already pulled.
  input_.BeginFrame();
  Send(trigger);  // still held: not a new press
  EXPECT_FALSE(input_.anyKeyDown());
}

TEST_F(SdlEventTranslatorTest, GamepadButtonsAreNamedByTheirPlaceOnThePad) {
  const std::pair<SDL_GameControllerButton, GamepadButton> cases[] = {
      {SDL_CONTROLLER_BUTTON_A, GamepadButton::A},
      {SDL_CONTROLLER_BUTTON_B, GamepadButton::B},
      {SDL_CONTROLLER_BUTTON_START, GamepadButton::Start},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, GamepadButton::DpadUp},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GamepadButton::DpadDown},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GamepadButton::DpadLeft},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GamepadButton::DpadRight},
      {SDL_CONTROLLER_BUTTON_MISC1, GamepadButton::Other},
  };
  for (const auto& [sdlButton, button] : cases) {
    // Without a fresh frame anyKeyDown would stay true from the row before and prove nothing about
    // this button.
    input_.BeginFrame();
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = static_cast<Uint8>(sdlButton);
    Send(e);
    EXPECT_TRUE(input_.GetGamepadButtonDown(button)) << sdlButton;
    EXPECT_TRUE(input_.anyKeyDown()) << sdlButton;
  }
}

TEST_F(SdlEventTranslatorTest, FocusLossAndMinimisingPauseAndOnlyFullRecoveryResumes) {
  // Lost focus and a minimised window are separate reasons to pause. Getting the focus back
  // removes the first but leaves the second, so the pause ends only at RESTORED.
  Send(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_EQ(events_.pauseChanged, std::optional<bool>(true));
  Send(Window(SDL_WINDOWEVENT_MINIMIZED));
  Send(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_TRUE(translator_.paused()) << "still minimised";
  Send(Window(SDL_WINDOWEVENT_RESTORED));
  EXPECT_FALSE(translator_.paused());
  // The fixture does not reset events_ between sends, so this false has replaced the true seen
  // after the focus was lost.
  EXPECT_EQ(events_.pauseChanged, std::optional<bool>(false));
}

TEST_F(SdlEventTranslatorTest, ClosingTheWindowQuits) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Send(quit);
  EXPECT_TRUE(events_.quitRequested);
}

}  // namespace

TEST_F(SdlEventTranslatorTest, TypedTextAndDroppedFilesReachTheInputInOrder) {
  SDL_Event typed{};
  typed.type = SDL_TEXTINPUT;
  // The last two bytes are a single accented letter in UTF-8, which must come through whole. The
  // text field is a fixed-size array, hence the bounded copy.
  SDL_strlcpy(typed.text.text, "song \xC3\xA9", sizeof(typed.text.text));
  Send(typed);
  // A second event in the same frame is appended to the text, not put in its place.
  SDL_strlcpy(typed.text.text, ".mp3", sizeof(typed.text.text));
  Send(typed);
  for (const char* path : {"/home/player/a b.mp3", "/tmp/second.mp3"}) {
    SDL_Event drop{};
    drop.type = SDL_DROPFILE;
    // It must be a heap copy from SDL's allocator, since a string literal could not be freed.
    drop.drop.file = SDL_strdup(path);  // the translator frees it, as SDL asks
    Send(drop);
  }
  EXPECT_EQ(input_.typedText(), "song \xC3\xA9.mp3");
  EXPECT_EQ(input_.droppedFiles(), (std::vector<std::string>{"/home/player/a b.mp3", "/tmp/second.mp3"}));
  EXPECT_FALSE(input_.anyKeyDown()) << "typing and dropping are not taps";
  input_.BeginFrame();
  EXPECT_EQ(input_.typedText(), "");
  EXPECT_TRUE(input_.droppedFiles().empty());
}

TEST_F(SdlEventTranslatorTest, CtrlVPastesInsteadOfPressingV) {
  SDL_Event paste = Key(SDL_KEYDOWN, SDLK_v);
  paste.key.keysym.mod = KMOD_LCTRL;
  Send(paste);
  EXPECT_FALSE(input_.GetKeyDown(SDLK_v));
  EXPECT_FALSE(input_.anyKeyDown());
  // The same key in the same frame, now without Ctrl: it is the modifier that kept the first one
  // from being a press.
  Send(Key(SDL_KEYDOWN, SDLK_v));
  EXPECT_TRUE(input_.GetKeyDown(SDLK_v)) << "V alone is a press";
}
