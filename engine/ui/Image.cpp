#include "engine/ui/Image.h"

namespace engine {

Color Image::tintedColor() const {
  return {color_.r * stateTint_.r, color_.g * stateTint_.g, color_.b * stateTint_.b, color_.a * stateTint_.a};
}

}  // namespace engine
