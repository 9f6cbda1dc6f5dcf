#include "engine/ui/TextFitter.h"

#include <algorithm>

#include "engine/render/Utf8.h"

namespace engine {
namespace {

// Rounding in a measurer must not push a line that fits exactly onto the next one.
constexpr float kWidthTolerance = 0.01f;
// Each step of WrapToFit and ShrinkToFit takes this much off the font size (at least a pixel
// for ShrinkToFit, whose first guess is already close).
constexpr float kShrinkStep = 0.95f;

bool IsSpace(char c) { return c == ' '; }

}  // namespace

std::vector<std::string_view> TextFitter::SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  if (text.empty()) return lines;
  size_t start = 0;
  for (size_t newline = text.find('\n'); newline != std::string_view::npos; newline = text.find('\n', start)) {
    lines.push_back(text.substr(start, newline - start));
    start = newline + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

bool TextFitter::Fits(std::string_view line, float width, float fontSize, bool bold) {
  return measurer_.LineWidth(line, fontSize, bold) <= width + kWidthTolerance;
}

float TextFitter::WidestLine(const std::vector<std::string_view>& lines, float fontSize, bool bold) {
  float widest = 0;
  for (std::string_view line : lines) widest = std::max(widest, measurer_.LineWidth(line, fontSize, bold));
  return widest;
}

std::vector<std::string> TextFitter::Wrap(std::string_view text, float width, float fontSize, bool bold) {
  std::vector<std::string> out;
  if (!(width > 0)) {  // no room to wrap into: the lines as they are
    for (std::string_view line : SplitLines(text)) out.emplace_back(line);
    return out;
  }
  for (std::string_view paragraph : SplitLines(text)) WrapParagraph(paragraph, width, fontSize, bold, out);
  return out;
}

void TextFitter::WrapParagraph(std::string_view paragraph, float width, float fontSize, bool bold,
                               std::vector<std::string>& out) {
  std::string line;
  bool lineHasWord = false;
  bool firstLine = true;  // keeps the paragraph's leading spaces
  size_t position = 0;
  while (position < paragraph.size()) {
    const size_t spacesStart = position;
    while (position < paragraph.size() && IsSpace(paragraph[position])) ++position;
    if (position == paragraph.size()) break;  // trailing spaces are not drawn
    const std::string_view spaces = paragraph.substr(spacesStart, position - spacesStart);
    const size_t wordStart = position;
    while (position < paragraph.size() && !IsSpace(paragraph[position]))
      position += Utf8::CharacterLength(paragraph, position);
    const std::string_view word = paragraph.substr(wordStart, position - wordStart);

    std::string candidate = line;
    if (lineHasWord || firstLine) candidate.append(spaces);
    candidate.append(word);
    if (Fits(candidate, width, fontSize, bold)) {
      line = std::move(candidate);
      lineHasWord = true;
      continue;
    }
    if (lineHasWord) {  // the word starts the next line
      out.push_back(std::move(line));
      firstLine = false;
      candidate.assign(word);
    }
    // `candidate` is now alone on its line; break it while it is too wide (a single character
    // wider than the box stays whole).
    std::string_view rest = candidate;
    while (Utf8::CharacterLength(rest, 0) < rest.size() && !Fits(rest, width, fontSize, bold)) {
      const size_t cut = FittingPrefix(rest, width, fontSize, bold);
      out.emplace_back(rest.substr(0, cut));
      firstLine = false;
      rest.remove_prefix(cut);
    }
    line.assign(rest);
    lineHasWord = true;
  }
  out.push_back(std::move(line));
}

size_t TextFitter::FittingPrefix(std::string_view word, float width, float fontSize, bool bold) {
  std::vector<size_t> ends;  // the byte position after each character
  for (size_t i = 0; i < word.size();) {
    i += Utf8::CharacterLength(word, i);
    ends.push_back(i);
  }
  // The widths of starts grow with their length: find the longest that fits.
  size_t low = 0, high = ends.size();  // ends[low - 1] fits (or low == 0), ends[high] does not
  while (low < high) {
    const size_t middle = (low + high + 1) / 2;
    if (Fits(word.substr(0, ends[middle - 1]), width, fontSize, bold)) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return ends[std::max<size_t>(low, 1) - 1];
}

FittedText TextFitter::ShrinkToFit(std::string_view text, float width, float fontSize, float minFontSize,
                                   bool bold) {
  const std::vector<std::string_view> lines = SplitLines(text);
  FittedText fitted{{lines.begin(), lines.end()}, fontSize};
  const float floor = std::min(minFontSize, fontSize);
  const float widest = WidestLine(lines, fontSize, bold);
  if (widest <= width + kWidthTolerance || width <= 0) return fitted;
  // Text widths are close to proportional to the font size; then step down what rounding in
  // the fonts left over.
  float size = std::max(floor, fontSize * width / widest);
  while (size > floor && WidestLine(lines, size, bold) > width + kWidthTolerance)
    size = std::max(floor, std::min(size - 1, size * kShrinkStep));
  fitted.fontSize = size;
  return fitted;
}

FittedText TextFitter::WrapToFit(std::string_view text, float width, float height, float fontSize, float minFontSize,
                                 bool bold) {
  const float floor = std::min(minFontSize, fontSize);
  FittedText fitted{Wrap(text, width, fontSize, bold), fontSize};
  auto tooTall = [&] {
    return !fitted.lines.empty() &&
           measurer_.BlockHeight(static_cast<int>(fitted.lines.size()), fitted.fontSize, bold) > height;
  };
  while (fitted.fontSize > floor && tooTall()) {
    fitted.fontSize = std::max(floor, fitted.fontSize * kShrinkStep);
    fitted.lines = Wrap(text, width, fitted.fontSize, bold);
  }
  return fitted;
}

}  // namespace engine
