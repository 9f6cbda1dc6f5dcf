/*
 * Each builder returns a new clip whose keys start at 0 and end no later than the given seconds,
 * which is also set as the explicit length.
 */
#include "engine/ui/UiClipPresets.h"

namespace engine {
namespace {
constexpr float kPopSmallScale = 0.8f;
}  // namespace

UiAnimationClip PopInClip(std::string name, float seconds, const std::string& path) {
  UiAnimationClip clip(std::move(name), seconds);
  // The opacity is full at 60 percent of the length, 0.15 s of 0.25 s, while the scale is still
  // moving.
  clip.AddKey(path, UiProperty::Scale, 0, kPopSmallScale, Ease::OutBack)
      .AddKey(path, UiProperty::Scale, seconds, 1)
      .AddKey(path, UiProperty::Opacity, 0, 0)
      .AddKey(path, UiProperty::Opacity, seconds * 0.6f, 1);
  return clip;
}

UiAnimationClip PopOutClip(std::string name, float seconds, const std::string& path) {
  UiAnimationClip clip(std::move(name), seconds);
  clip.AddKey(path, UiProperty::Scale, 0, 1, Ease::InQuad)
      .AddKey(path, UiProperty::Scale, seconds, kPopSmallScale)
      .AddKey(path, UiProperty::Opacity, 0, 1)
      .AddKey(path, UiProperty::Opacity, seconds, 0);
  return clip;
}

UiAnimationClip FadeClip(std::string name, float from, float to, float seconds, const std::string& path) {
  UiAnimationClip clip(std::move(name), seconds);
  // With seconds of 0 the second key replaces the first, leaving just the end value.
  clip.AddKey(path, UiProperty::Opacity, 0, from).AddKey(path, UiProperty::Opacity, seconds, to);
  return clip;
}

}  // namespace engine
