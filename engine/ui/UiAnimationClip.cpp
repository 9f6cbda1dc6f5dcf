/*
 * Stores key frames per path and property and evaluates them at a given time. AddKey builds the
 * tracks and keeps their keys sorted, which Sample needs for its binary search and length needs to
 * read just the last key. Refused key times and lengths are logged and leave the clip as it was.
 */
#include "engine/ui/UiAnimationClip.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/NumberText.h"

namespace engine {

const char* UiPropertyName(UiProperty property) {
  switch (property) {
    case UiProperty::PositionX: return "position x";
    case UiProperty::PositionY: return "position y";
    case UiProperty::ScaleX: return "scale x";
    case UiProperty::ScaleY: return "scale y";
    case UiProperty::Scale: return "scale";
    case UiProperty::Rotation: return "rotation";
    case UiProperty::Opacity: return "opacity";
  }
  return "?";
}

float UiAnimationTrack::Sample(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The first key strictly later than time. With time between the first and last key it exists,
  // has a predecessor and gives a nonzero divisor. Linear keys of 0 at 0 s and 10 at 0.4 s give t
  // = 0.25 and 2.5 at 0.1 s.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const UiKeyframe& key) { return t < key.time; });
  const UiKeyframe& to = *next;
  const UiKeyframe& from = *std::prev(next);
  const float t = (time - from.time) / (to.time - from.time);
  return from.value + (to.value - from.value) * ApplyEase(from.ease, t);
}

UiAnimationClip::UiAnimationClip(std::string name, float length) : name_(std::move(name)) {
  SetLength(length);
}

float UiAnimationClip::length() const {
  float last = 0;
  for (auto& track : tracks_)
    if (!track.keys.empty()) last = std::max(last, track.keys.back().time);
  // Zero stands for no explicit length, so SetLength(0) hands the choice back to the last key.
  return length_ > 0 ? length_ : last;
}

void UiAnimationClip::SetLength(float seconds) {
  if (!(seconds >= 0)) {
    Log::Warning("UiAnimationClip '" + name_ + "': length " + NumberText(seconds) +
                 " s ignored; it must be 0 or more");
    return;
  }
  length_ = seconds;
}

UiAnimationClip& UiAnimationClip::AddKey(const std::string& path, UiProperty property, float time, float value,
                                         Ease ease) {
  if (!(time >= 0)) {
    Log::Warning("UiAnimationClip '" + name_ + "': key at " + NumberText(time) + " s on '" + path + "' " +
                 UiPropertyName(property) + " ignored; key times must be 0 or more");
    return *this;
  }
  auto track = std::find_if(tracks_.begin(), tracks_.end(),
                            [&](const UiAnimationTrack& t) { return t.path == path && t.property == property; });
  if (track == tracks_.end()) {
    // Growing the vector can invalidate iterators, so the new track is looked up again afterwards.
    tracks_.push_back({path, property, {}});
    track = std::prev(tracks_.end());
  }
  auto& keys = track->keys;
  // The first key not earlier than time is either the one to replace or the one to insert before.
  auto at = std::lower_bound(keys.begin(), keys.end(), time,
                             [](const UiKeyframe& key, float t) { return key.time < t; });
  if (at != keys.end() && at->time == time) {
    *at = {time, value, ease};
  } else {
    keys.insert(at, {time, value, ease});
  }
  return *this;
}

}  // namespace engine
