/*
 * Measures text by counting UTF-8 characters and lines and scaling by the font size.
 */
#include "engine/render/FixedAdvanceTextMeasurer.h"

#include <algorithm>

#include "engine/render/Utf8.h"

namespace engine {

float FixedAdvanceTextMeasurer::LineWidth(std::string_view line, float fontSize, bool bold) {
  size_t characters = 0;
  for (size_t i = 0; i < line.size(); i += Utf8::CharacterLength(line, i)) ++characters;
  return static_cast<float>(characters) * fontSize * (bold ? kBoldAdvance : kAdvance);
}

float FixedAdvanceTextMeasurer::BlockHeight(int lineCount, float fontSize, bool) {
  // Three lines at size 10 give 10 * (1.2 + 2 * 1.2) = 36; zero lines count as one.
  return fontSize * (kLineHeight + kLineSkip * static_cast<float>(std::max(lineCount, 1) - 1));
}

}  // namespace engine
