/*
 * Keeps the scene tree: each node owns its children and components, while the World owns the
 * roots. Changes to activation are pushed down the subtree at once and then reported to the World.
 * Transform changes only mark the subtree dirty, and localToWorld() rebuilds matrices when they
 * are next read. SetParent touches both mechanisms, since a new parent can alter the world matrix
 * as well as the active state.
 */
#include "engine/core/Node.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Node::Node(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

// Defined here, where Component is a complete type, as deleting the owned components requires.
Node::~Node() = default;

// --- activation -------------------------------------------------------------------------------

void Node::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // A root has no parent to hold it inactive, so its own flag decides.
  ApplyActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void Node::ApplyActiveInHierarchy(bool parentActive) {
  bool now = activeSelf_ && parentActive;
  // Switching a node under an inactive parent changes activeSelf_ alone: no flag below it moves
  // and no callback runs.
  if (now == activeInHierarchy_) return;
  // Flip the flag on every affected node first, so callbacks see a consistent hierarchy.
  std::vector<Node*> changed;
  CollectActivationChange(now, changed);
  for (Node* n : changed) n->activeInHierarchy_ = now;
  for (Node* n : changed) world_->NodeActivationChanged(*n, now);
}

void Node::CollectActivationChange(bool nowActive, std::vector<Node*>& changed) {
  changed.push_back(this);
  // A child switched off itself stays inactive whatever its parent does, so its whole subtree is
  // skipped. Parents are listed before their children, which is also the order of the callbacks.
  for (auto& c : children_)
    if (c->activeSelf_ && c->activeInHierarchy_ != nowActive) c->CollectActivationChange(nowActive, changed);
}

// --- hierarchy --------------------------------------------------------------------------------

Node& Node::root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return *n;
}

Ref<Node> Node::child(size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

// Walks one level per path part, taking the first child with that exact name. An empty path
// returns this node, and a trailing slash is ignored: "a/" finds the same node as "a".
Ref<Node> Node::Find(std::string_view path) const {
  const Node* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Node* next = nullptr;
    for (auto& c : current->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Node*>(current);
}

bool Node::IsChildOf(const Node& ancestor) const {
  // Starts at the node itself, so a node counts as its own child; SetParent relies on this to
  // refuse a node as its own parent.
  for (const Node* n = this; n; n = n->parent_)
    if (n == &ancestor) return true;
  return false;
}

int Node::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : world_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

// Ownership passes to the caller, and dropping the result destroys the child with its subtree.
// Null means it was not a child of this node.
std::unique_ptr<Node> Node::DetachChild(Node* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [child](auto& c) { return c.get() == child; });
  if (it == children_.end()) return nullptr;
  auto owned = std::move(*it);
  children_.erase(it);
  return owned;
}

void Node::SetParent(Node* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(*this)) {
    Log::Error("SetParent failed: '" + newParent->name() + "' is '" + name_ +
               "' or one of its descendants; pick a parent outside this node's subtree");
    return;
  }
  // The world pose has to be read before parent_ changes, because it is computed through the old
  // parent.
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  Vec3 worldScale = lossyScale();

  std::unique_ptr<Node> self = parent_ ? parent_->DetachChild(this) : world_->DetachRoot(this);
  if (!self) return;
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(std::move(self));
  } else {
    world_->roots_.push_back(std::move(self));
  }

  if (worldPositionStays) {
    Vec3 parentScale = newParent ? newParent->lossyScale() : Vec3::One();
    // A zero parent scale cannot be divided out, so the world value is kept as the local one.
    // Normally a world scale of 2 under a parent of scale 4 gives a local 0.5.
    auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
    localPosition_ = newParent ? newParent->InverseTransformPoint(worldPos) : worldPos;
    SetLocalRotation(newParent ? newParent->rotation().Inverse() * worldRot : worldRot);
    localScale_ = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                   safeDiv(worldScale.z, parentScale.z)};
  }
  // Needed even after SetLocalRotation marked the node: a watcher may have read the matrix since,
  // before the new scale was set. When the local values are kept, this is the call that drops the
  // matrix built under the old parent.
  MarkTransformDirty();
  ApplyActiveInHierarchy(newParent ? newParent->activeInHierarchy_ : true);
}

// --- transform --------------------------------------------------------------------------------

void Node::MarkTransformDirty() {
  // A clean node always has clean ancestors, so a dirty node has only dirty descendants.
  if (worldDirty_) return;
  // Set before the watchers run, so that one reading localToWorld() in its callback gets a rebuilt
  // matrix.
  worldDirty_ = true;
  if (transformWatchers_ > 0) NotifyTransformWatchers();
  for (auto& c : children_) c->MarkTransformDirty();
}

void Node::NotifyTransformWatchers() {
  // Indexed, with the size read each round, because a callback that attaches a component here may
  // reallocate the vector.
  for (size_t i = 0; i < components_.size(); ++i)
    if (components_[i]->watchesTransform_) components_[i]->OnTransformChanged();
}

void Node::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  MarkTransformDirty();
}

void Node::SetLocalEulerAngles(Vec3 degrees) {
  // Keeps the angles as given, so -90 reads back as -90; going through SetLocalRotation would turn
  // it into 270.
  localEuler_ = degrees;
  localRotation_ = Quat::FromEuler(degrees);
  MarkTransformDirty();
}

void Node::SetLocalRotation(Quat q) {
  localRotation_ = q;
  localEuler_ = q.ToEuler();
  MarkTransformDirty();
}

void Node::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkTransformDirty();
}

void Node::SetPosition(Vec3 worldPosition) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(worldPosition) : worldPosition);
}

Quat Node::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Node::SetRotation(Quat worldRotation) {
  SetLocalRotation(parent_ ? parent_->rotation().Inverse() * worldRotation : worldRotation);
}

// Multiplies scales axis by axis up to the root and ignores rotation, so under a rotated, unevenly
// scaled parent it only approximates the real stretch.
Vec3 Node::lossyScale() const {
  Vec3 p = parent_ ? parent_->lossyScale() : Vec3::One();
  return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

const Mat4& Node::localToWorld() const {
  if (worldDirty_) {
    Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
    // The parent is brought up to date first, which keeps the rule MarkTransformDirty depends on:
    // a clean node has clean ancestors.
    worldMatrix_ = parent_ ? parent_->localToWorld() * local : local;
    worldDirty_ = false;
    // Counts rebuilds, not moves: two moves with no read between them add one.
    ++worldVersion_;
  }
  return worldMatrix_;
}

// --- components -------------------------------------------------------------------------------

void Node::Attach(std::unique_ptr<Component> component, bool overridesUpdate) {
  Component* raw = component.get();
  // The component must know its node and be in the list before the World hears of it, since its
  // world() goes through node_.
  raw->node_ = this;
  raw->overridesUpdate_ = overridesUpdate;
  components_.push_back(std::move(component));
  world_->OnComponentAttached(raw);
}

}  // namespace engine
