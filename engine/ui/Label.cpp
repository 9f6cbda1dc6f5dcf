#include "engine/ui/Label.h"

#include "engine/core/Log.h"
#include "engine/ui/NumberText.h"

namespace engine {

void Label::SetFontSize(float size) {
  if (!(size > 0)) {
    Log::Warning("Label '" + name() + "': font size " + NumberText(size) +
                 " ignored; it must be positive");
    return;
  }
  fontSize_ = size;
}

}  // namespace engine
