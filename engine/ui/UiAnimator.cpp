/*
 * Holds named clips and drives one of them at a time. Play copies the clip and resolves its tracks
 * to nodes once; Update then advances the clock and Apply writes the sampled values through those
 * targets. Sample resolves and writes in one go and leaves the playback state alone. targets_
 * matches the tracks of current_ by index, so the two must be replaced together.
 */
#include "engine/ui/UiAnimator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Panel.h"

namespace engine {
namespace {
// Frame times are summed in double, like the World's clock; this absorbs their rounding so a
// clip of 0.4 s ends after four steps of 0.1 s.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void UiAnimator::AddClip(UiAnimationClip clip) {
  auto same = std::find_if(clips_.begin(), clips_.end(), [&](auto& c) { return c.name() == clip.name(); });
  // Replacing in place keeps the clip's position in clipNames.
  if (same != clips_.end()) {
    *same = std::move(clip);
  } else {
    clips_.push_back(std::move(clip));
  }
}

// The result points into clips_, so a later AddClip can invalidate it or change the clip behind
// it.
const UiAnimationClip* UiAnimator::FindClip(const std::string& name) const {
  auto it = std::find_if(clips_.begin(), clips_.end(), [&](auto& c) { return c.name() == name; });
  return it == clips_.end() ? nullptr : &*it;
}

std::vector<std::string> UiAnimator::clipNames() const {
  std::vector<std::string> names;
  for (auto& clip : clips_) names.push_back(clip.name());
  return names;
}

float UiAnimator::ClipLength(const std::string& name) const {
  const UiAnimationClip* clip = FindClip(name);
  return clip ? clip->length() : 0.f;
}

bool UiAnimator::Play(const std::string& name) {
  const UiAnimationClip* clip = FindClip(name);
  if (!clip) {
    WarnUnknown(name);
    return false;
  }
  // Playback runs on a copy, so an AddClip during play neither moves nor alters the running clip.
  current_ = *clip;
  targets_ = ResolveTargets(current_);
  time_ = 0;
  playing_ = true;
  // Update skips this frame number, so the values at time 0 stay for the whole frame even if
  // Update runs after this call.
  startFrame_ = world().time().frameCount;
  Apply(current_, targets_, 0);
  return true;
}

bool UiAnimator::Sample(const std::string& name, float time) {
  const UiAnimationClip* clip = FindClip(name);
  if (!clip) {
    WarnUnknown(name);
    return false;
  }
  // Uses its own temporary targets. If a playing clip drives the same properties, its next Update
  // overwrites these values.
  Apply(*clip, ResolveTargets(*clip), time);
  return true;
}

void UiAnimator::Update() {
  if (!playing_ || world().time().frameCount == startFrame_) return;
  time_ += world().deltaTime();
  const double length = current_.length();
  if (current_.loop()) {
    // The remainder is kept, so a 0.4 s loop that reaches 0.45 s goes on from 0.05 s. A zero
    // length is left out because fmod by zero gives NaN.
    if (length > 0) time_ = std::fmod(time_, length);
    Apply(current_, targets_, static_cast<float>(time_));
    return;
  }
  // A clip of zero length fails this test and finishes in its first Update.
  if (time_ + kTimeEpsilon < length) {
    Apply(current_, targets_, static_cast<float>(time_));
    return;
  }
  time_ = length;
  // Cleared before the event: a handler may call Play, and clearing the flag afterwards would stop
  // the new clip.
  playing_ = false;
  Apply(current_, targets_, static_cast<float>(length));
  // A copy: a handler may start another clip, which replaces current_.
  const std::string finished = current_.name();
  onClipFinished.Raise(finished);
}

std::vector<UiAnimator::Target> UiAnimator::ResolveTargets(const UiAnimationClip& clip) const {
  std::vector<Target> targets;
  targets.reserve(clip.tracks().size());
  for (auto& track : clip.tracks()) {
    Target target;
    target.node = track.path.empty() ? Ref<Node>(&node()) : node().Find(track.path);
    if (!target.node) {
      Log::Warning("UiAnimator on '" + name() + "': clip '" + clip.name() + "' animates '" + track.path +
                   "', which is not a node under it; that track is skipped");
    } else if (track.property == UiProperty::Opacity) {
      target.panel = target.node->GetComponent<Panel>();
      if (!target.panel)
        Log::Warning("UiAnimator on '" + name() + "': clip '" + clip.name() + "' fades '" +
                     target.node->name() + "', which has no Panel; add a Panel to it. That track is skipped");
    }
    // Added even when the node or Panel is missing, so that the index still matches the track's.
    targets.push_back(target);
  }
  return targets;
}

void UiAnimator::Apply(const UiAnimationClip& clip, const std::vector<Target>& targets, float time) {
  for (size_t i = 0; i < clip.tracks().size() && i < targets.size(); ++i) {
    const UiAnimationTrack& track = clip.tracks()[i];
    Node* node = targets[i].node.get();
    if (!node) continue;
    const float v = track.Sample(time);
    // Read again for each track, so a position x track followed by a position y track on one node
    // keeps both results.
    Vec3 position = node->localPosition();
    Vec3 scale = node->localScale();
    switch (track.property) {
      case UiProperty::PositionX: node->SetLocalPosition({v, position.y, position.z}); break;
      case UiProperty::PositionY: node->SetLocalPosition({position.x, v, position.z}); break;
      case UiProperty::ScaleX: node->SetLocalScale({v, scale.y, scale.z}); break;
      case UiProperty::ScaleY: node->SetLocalScale({scale.x, v, scale.z}); break;
      // Leaves z alone. When a clip has both a scale and a scale x track for a node, the later
      // track decides x.
      case UiProperty::Scale: node->SetLocalScale({v, v, scale.z}); break;
      case UiProperty::Rotation: {
        const Vec3 euler = node->localEulerAngles();
        node->SetLocalEulerAngles({euler.x, euler.y, v});
        break;
      }
      case UiProperty::Opacity:
        if (Panel* panel = targets[i].panel.get()) panel->SetAlpha(v);
        break;
    }
  }
}

void UiAnimator::WarnUnknown(const std::string& clipName) const {
  std::string known;
  for (auto& clip : clips_) known += (known.empty() ? "" : ", ") + clip.name();
  Log::Warning("UiAnimator on '" + name() + "': no clip named '" + clipName + "'; " +
               (known.empty() ? std::string("it has no clips") : "its clips are: " + known));
}

}  // namespace engine
