#pragma once
// A named animation of user-interface nodes: tracks of key frames, each driving one property of
// one node below the animator (by path of child names; "" is the animator's own node).
//
// Properties: the local position x or y (canvas units from the anchor reference point, see
// UiRect.h), the local scale x, y or both, the rotation (Euler z, degrees, counterclockwise) and
// the opacity (the alpha of the Panel on the node).
// Between two keys the value moves from the first to the second along the first key's ease;
// before the first key it holds the first value, after the last key the last value.
// The clip's length is the explicit length when set, else the time of its last key.

#include <string>
#include <vector>

#include "engine/ui/Ease.h"

namespace engine {

enum class UiProperty { PositionX, PositionY, ScaleX, ScaleY, Scale, Rotation, Opacity };
const char* UiPropertyName(UiProperty property);

struct UiKeyframe {
  float time = 0;   // seconds from the start of the clip
  float value = 0;
  Ease ease = Ease::Linear;  // how the value travels to the next key
};

struct UiAnimationTrack {
  std::string path;  // of the animated node, relative to the animator's node
  UiProperty property = UiProperty::Opacity;
  std::vector<UiKeyframe> keys;  // in time order

  float Sample(float time) const;
};

class UiAnimationClip {
 public:
  explicit UiAnimationClip(std::string name, float length = 0);

  const std::string& name() const { return name_; }
  float length() const;
  // A negative length is refused with a warning.
  void SetLength(float seconds);
  // A looping clip starts again at its end and never finishes.
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }

  // Adds a key to the track of (path, property), made on first use; keys stay in time order and a
  // key at the time of an existing one replaces it. A negative time is refused with a warning.
  UiAnimationClip& AddKey(const std::string& path, UiProperty property, float time, float value,
                          Ease ease = Ease::Linear);

  const std::vector<UiAnimationTrack>& tracks() const { return tracks_; }

 private:
  std::string name_;
  float length_ = 0;
  bool loop_ = false;
  std::vector<UiAnimationTrack> tracks_;
};

}  // namespace engine
