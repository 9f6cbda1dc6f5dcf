#pragma once
// How wide and how tall text is drawn, so that text can be laid out (wrapped, shrunk to fit)
// before it is drawn, by the same rules the backend draws with. The desktop backend measures
// with its fonts; tests and the headless backend with FixedAdvanceTextMeasurer, so that their
// layouts are deterministic.
//
// Sizes are in pixels. A line is UTF-8 without '\n'.

#include <string_view>

namespace engine {

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // The pen advance over the whole line at this font size.
  virtual float LineWidth(std::string_view line, float fontSize, bool bold) = 0;
  // The height of a block of `lineCount` lines (at least one): the first line's full height
  // plus the distance between baselines for each further line.
  virtual float BlockHeight(int lineCount, float fontSize, bool bold) = 0;
};

}  // namespace engine
