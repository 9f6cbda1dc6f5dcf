/*
 * Works out an image's final colour; the highlight lifts red, green and blue but never alpha.
 */
#include "engine/ui/Image.h"

namespace engine {

Color Image::tintedColor() const {
  auto lighten = [this](float c) { return c + (1 - c) * stateHighlight_; };
  return {lighten(color_.r * stateTint_.r), lighten(color_.g * stateTint_.g), lighten(color_.b * stateTint_.b),
          color_.a * stateTint_.a};
}

}  // namespace engine
