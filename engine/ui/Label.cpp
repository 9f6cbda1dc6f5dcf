/*
 * Fits a label's text for drawing and keeps the result, so an unchanged label is not measured
 * again. FitInto turns both font sizes into pixels and asks IsFittedFor whether the kept lines
 * still hold. If not, it refits them and stores the new key.
 */
#include "engine/ui/Label.h"

#include "engine/core/Log.h"
#include "engine/ui/NumberText.h"

namespace engine {

void Label::SetFontSize(float size) {
  // Written as a negation so that NaN, which fails every comparison, is refused too.
  if (!(size > 0)) {
    Log::Warning("Label '" + name() + "': font size " + NumberText(size) +
                 " ignored; it must be positive");
    return;
  }
  fontSize_ = size;
}

void Label::SetMinFontSize(float size) {
  if (!(size > 0)) {
    Log::Warning("Label '" + name() + "': minimum font size " + NumberText(size) +
                 " ignored; it must be positive");
    return;
  }
  minFontSize_ = size;
}

bool Label::IsFittedFor(float width, float height, float fontSize, float minFontSize,
                        const TextMeasurer& measurer) const {
  const FitKey& key = fitKey_;
  // The cheap checks come first, so the strings are compared only when all else matches.
  return key.measurer == &measurer && key.overflow == overflow_ && key.bold == bold_ && key.width == width &&
         key.height == height && key.fontSize == fontSize && key.minFontSize == minFontSize && key.text == text_;
}

const FittedText& Label::FitInto(float width, float height, float pixelsPerUnit, TextMeasurer& measurer) const {
  const float fontSize = fontSize_ * pixelsPerUnit, minFontSize = minFontSize_ * pixelsPerUnit;
  if (IsFittedFor(width, height, fontSize, minFontSize, measurer)) return fitted_;
  FitKey key{text_, width, height, fontSize, minFontSize, bold_, overflow_, &measurer};
  TextFitter fitter(measurer);
  switch (overflow_) {
    case TextOverflow::Overflow: {
      // These views point into text_; fitted_ copies them into strings of its own.
      const std::vector<std::string_view> lines = TextFitter::SplitLines(text_);
      fitted_ = {{lines.begin(), lines.end()}, key.fontSize};
      break;
    }
    case TextOverflow::Wrap:
      fitted_ = fitter.WrapToFit(text_, width, height, key.fontSize, key.minFontSize, bold_);
      break;
    case TextOverflow::ShrinkToFit:
      fitted_ = fitter.ShrinkToFit(text_, width, key.fontSize, key.minFontSize, bold_);
      break;
  }
  // Moved last because the cases above still read the sizes from key.
  fitKey_ = std::move(key);
  return fitted_;
}

}  // namespace engine
