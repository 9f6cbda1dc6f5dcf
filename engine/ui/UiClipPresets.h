#pragma once
// Ready-made clips for the usual interface moves, so a screen's builder does not hand-write key
// frames for each dialog:
//   PopInClip   the node grows from 0.8 to full size with a slight overshoot and fades in;
//   PopOutClip  it shrinks to 0.8 and fades out (the dialog is deactivated after it by its owner);
//   FadeClip    a Panel's opacity from one value to another.
// The animated node (path "" for the animator's own node) needs a Panel for the opacity tracks.
// Lengths are in seconds; the defaults are the short ones a menu wants.

#include <string>

#include "engine/ui/UiAnimationClip.h"

namespace engine {

inline constexpr float kDefaultPopSeconds = 0.25f;
// A panel fading in at 5 opacity units per second takes 0.2 s.
inline constexpr float kDefaultFadeSeconds = 0.2f;

UiAnimationClip PopInClip(std::string name, float seconds = kDefaultPopSeconds, const std::string& path = "");
UiAnimationClip PopOutClip(std::string name, float seconds = kDefaultPopSeconds, const std::string& path = "");
UiAnimationClip FadeClip(std::string name, float from, float to, float seconds = kDefaultFadeSeconds,
                         const std::string& path = "");

}  // namespace engine
