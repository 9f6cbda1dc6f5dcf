#pragma once
// A TextMeasurer without fonts: every character (a UTF-8 character, however many bytes) advances
// the pen by the same fraction of the font size, bold ones a little more, and lines are a fixed
// multiple of the font size apart. The fractions are close to those of the game's sans-serif
// font, so a layout that fits here fits on screen too, give or take a character. It makes text
// layout deterministic for the headless backend and for tests.

#include "engine/render/TextMeasurer.h"

namespace engine {

class FixedAdvanceTextMeasurer final : public TextMeasurer {
 public:
  static constexpr float kAdvance = 0.6f;      // of the font size, per character
  static constexpr float kBoldAdvance = 0.65f;
  static constexpr float kLineHeight = 1.2f;   // of the font size: one line's height
  static constexpr float kLineSkip = 1.2f;     // of the font size: baseline to baseline

  float LineWidth(std::string_view line, float fontSize, bool bold) override;
  float BlockHeight(int lineCount, float fontSize, bool bold) override;
};

}  // namespace engine
