#pragma once
// Plays named animation clips on the user-interface nodes below it (dialogs that pop open and
// shrink away, panels that fade).
//
// Play(name) starts the clip from its beginning and puts its first values on the nodes at once.
// The clip time then advances in each Update by the world's frame time, from the frame after
// Play, so a clip of 0.4 s at 0.1 s per frame ends in the fourth frame after it was started:
// the same frame in which a delayed call of 0.4 s asked for at the Play comes due. At the end the
// last values are set, the clip stops playing and onClipFinished(name) is raised. A looping clip
// wraps around and never ends. Playing a clip (the same or another) while one plays starts the
// new one from the beginning; the interrupted one raises no event. Stop halts where it is.
//
// A track whose node does not exist under the animator, or an opacity track on a node without a
// Panel, is skipped with a warning when the clip starts. Animating stops while the animator is
// disabled or its node inactive, and continues where it was when it is active again.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/UiAnimationClip.h"

namespace engine {

class Panel;

class UiAnimator final : public Component {
 public:
  UiAnimator() = default;

  // Adds a clip, replacing one of the same name.
  void AddClip(UiAnimationClip clip);
  bool HasClip(const std::string& name) const { return FindClip(name) != nullptr; }
  const UiAnimationClip* FindClip(const std::string& name) const;
  std::vector<std::string> clipNames() const;
  // The clip's length in seconds; 0 for a clip that does not exist.
  float ClipLength(const std::string& name) const;

  // Starts a clip; an unknown name is a warning listing the clips, and nothing changes.
  bool Play(const std::string& name);
  void Stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  bool IsPlaying(const std::string& name) const { return playing_ && current_.name() == name; }
  // The clip playing or played last (empty before the first Play).
  const std::string& currentClip() const { return current_.name(); }
  // Seconds into the current clip.
  float time() const { return static_cast<float>(time_); }

  // Puts the values of a clip at a time on the nodes without playing it.
  bool Sample(const std::string& name, float time);

  Event<const std::string&> onClipFinished;

 protected:
  void Update() override;

 private:
  struct Target {
    Ref<Node> node;
    Ref<Panel> panel;  // opacity tracks only
  };
  std::vector<Target> ResolveTargets(const UiAnimationClip& clip) const;
  static void Apply(const UiAnimationClip& clip, const std::vector<Target>& targets, float time);
  void WarnUnknown(const std::string& name) const;

  std::vector<UiAnimationClip> clips_;
  UiAnimationClip current_{""};
  std::vector<Target> targets_;  // one per track of current_, in track order
  double time_ = 0;
  bool playing_ = false;
  std::int64_t startFrame_ = -1;
};

}  // namespace engine
