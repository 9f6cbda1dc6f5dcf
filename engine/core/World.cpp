/*
 * Runs the life of components, from attaching through Awake, Start and Update to destruction, and
 * builds scenes and templates as batches. Changes are recorded first and carried out at fixed
 * points: destruction and a queued scene load wait for EndFrame, and wake-ups inside a build wait
 * for the outermost EndBuild. The lists that a frame walks hold raw pointers, which are set to
 * null when a component leaves, so leaving never shifts an index during a callback. Once started,
 * a component moves from the awaiting list to the updating list if it wants updates; both stay
 * sorted by creation number.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::string JoinNames(const std::vector<std::string>& names) {
  if (names.empty()) return "(none)";
  std::string joined;
  for (auto& n : names) {
    // The separator depends on the text joined so far: "a" and "b" give "a, b", while an empty
    // name at the front leaves no comma behind.
    if (!joined.empty()) joined += ", ";
    joined += n;
  }
  return joined;
}

// The keys come out in the map's own order, so the names listed in the log are sorted for a
// std::map.
template <class Map>
std::vector<std::string> Keys(const Map& map) {
  std::vector<std::string> keys;
  for (auto& [k, v] : map) keys.push_back(k);
  return keys;
}

}  // namespace

World::World() = default;

World::~World() {
  // Everything goes through the normal destruction path, so OnDisable/OnDestroy run while the
  // services they may use still exist.
  try {
    // A scene load still queued (or asked for by an OnDestroy now) would build a whole scene while
    // the world goes away, its components registering with services that die right after.
    shuttingDown_ = true;
    // Destroy only queues, so roots_ does not change under this loop; EndFrame then does the work.
    for (auto& r : roots_) Destroy(r.get());
    EndFrame();
  } catch (...) {
    // Guarded stops only std::exception, so something else thrown by a callback can get here.
    // Leaving a destructor with an exception would terminate the program.
    Log::Error("An exception escaped while the world was shut down");
  }
  // Frees roots that are still left, such as nodes created by an OnDestroy, while the services
  // exist.
  roots_.clear();
  // Services go in reverse order of registration, so a service can still use those added before it
  // while it is destroyed.
  for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_.erase(*it);
}

void World::ThrowMissingService(const char* typeName) {
  throw std::logic_error(std::string("the world has no service of type ") + typeName +
                         "; the Engine (or the test fixture) must add it with AddService");
}

// --- callbacks --------------------------------------------------------------------------------

template <class Fn>
void World::Guarded(Component* component, const char* callback, Fn&& fn) {
  // A failing callback is reported and the frame goes on, as a script error would.
  try {
    fn();
  } catch (const std::exception& e) {
    // The component is read after its callback ran. That works because Destroy only queues, so a
    // component that destroys itself outlives the call.
    Log::Error(std::string(callback) + " of a component on '" + component->node().name() +
               "' failed: " + e.what());
  }
}

// worldIndex_ lets ForgetComponent find the slot in components_ without a search. Creation numbers
// only grow, so appending keeps awaitingStart_ sorted, as FindMember's binary search needs.
void World::OnComponentAttached(Component* component) {
  component->worldIndex_ = components_.size();
  component->creation_ = nextCreation_++;
  components_.push_back(component);
  awaitingStart_.push_back({component->creation_, component});
  ++componentsAlive_;
  // During a build the wake-up is put off, since nodes the component refers to may not exist yet;
  // EndBuild goes through buildList_.
  if (buildDepth_ > 0) {
    component->pendingAwake_ = true;
    buildList_.push_back(component);
    return;
  }
  if (component->node_->activeInHierarchy()) AwakeAndEnable(component);
}

void World::AwakeAndEnable(Component* c) {
  if (!c->awoken_) {
    // Set before the call, so an Awake that switches its own node off and on does not run a second
    // time.
    c->awoken_ = true;
    Guarded(c, "Awake", [c] { c->Awake(); });
  }
  // Everything is read again after Awake, which may have disabled the component or its node, or
  // already caused OnEnable by toggling enabled_.
  if (c->enabled_ && c->node_->activeInHierarchy() && !c->onEnableCalled_ && c->IsAlive()) CallOnEnable(c);
}

void World::CallOnEnable(Component* c) {
  c->onEnableCalled_ = true;
  Guarded(c, "OnEnable", [c] { c->OnEnable(); });
}

void World::CallOnDisable(Component* c) {
  // OnDisable runs only to match an earlier OnEnable. Destroying a component that is already
  // disabled therefore sends no second OnDisable.
  if (!c->onEnableCalled_) return;
  c->onEnableCalled_ = false;
  Guarded(c, "OnDisable", [c] { c->OnDisable(); });
}

void World::NodeActivationChanged(Node& node, bool nowActive) {
  // Index loop: a callback may add components to this node.
  for (size_t i = 0; i < node.components_.size(); ++i) {
    Component* c = node.components_[i].get();
    // Components of an open build are left to EndBuild, which checks whether their node is active
    // at that time.
    if (c->pendingAwake_ || !c->IsAlive()) continue;
    if (nowActive) {
      // Checked for each component, because the OnEnable of an earlier one may have switched the
      // node off again.
      if (node.activeInHierarchy_) AwakeAndEnable(c);
    } else {
      CallOnDisable(c);
      // Routines stop when the node goes inactive, but not when just the component is disabled:
      // ComponentEnabledChanged leaves them alone.
      routines_.StopOwnedBy(c);
    }
  }
}

void World::ComponentEnabledChanged(Component* c) {
  // Nothing is lost by returning here: AwakeAndEnable reads enabled_ when the component wakes.
  if (c->pendingAwake_ || !c->awoken_) return;
  if (c->enabled_) {
    if (c->node_->activeInHierarchy() && !c->onEnableCalled_) CallOnEnable(c);
  } else {
    CallOnDisable(c);
  }
}

void World::DeliverApplicationPause(bool paused) {
  // The count is fixed first, so components added by a callback are not told. Indexes are used
  // because such an addition may move the vector's storage.
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (c && c->awoken_ && c->node_->activeInHierarchy())
      Guarded(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
  }
}

// --- nodes ------------------------------------------------------------------------------------

Ref<Node> World::CreateNode(std::string name, Node* parent) {
  auto node = std::make_unique<Node>(*this, std::move(name));
  Node* raw = node.get();
  // The node becomes a root even when it gets a parent next, so it has an owner by the time
  // SetParent runs.
  roots_.push_back(std::move(node));
  if (parent) raw->SetParent(parent, false);
  return raw;
}

// Passes ownership to the caller, or returns null if the node is not a root. Dropping the result
// frees the node, and later roots move down one index.
std::unique_ptr<Node> World::DetachRoot(Node* node) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [node](auto& r) { return r.get() == node; });
  if (it == roots_.end()) return nullptr;
  auto owned = std::move(*it);
  roots_.erase(it);
  return owned;
}

Ref<Node> World::root(size_t index) const { return index < roots_.size() ? roots_[index].get() : nullptr; }

Ref<Node> World::FindNode(std::string_view path) const {
  size_t slash = path.find('/');
  // For "A/B/C" this is "A", and "B/C" goes to Find on the matching root. Without a slash it is
  // the whole path.
  std::string_view first = path.substr(0, slash);
  for (auto& r : roots_) {
    if (r->name() != first) continue;
    if (slash == std::string_view::npos) return r.get();
    // Root names need not be unique: if the first "A" has no child "B", the search for "A/B" goes
    // on with the next "A".
    if (auto found = r->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

void World::DontDestroyOnLoad(Node* node) {
  if (!node) return;
  if (node->parent_) {
    Log::Warning("DontDestroyOnLoad works only on root nodes: '" + node->name() +
                 "' has a parent; call it on its root node or move it to the root level first");
    return;
  }
  // RunSceneLoad reads this flag on roots alone, and what lies below a root stays with it.
  node->persistent_ = true;
}

// Marks and queues the object without touching the hierarchy, so it can be called from a callback.
// The Lifetime is shared with the queue entry because the object may be freed before its entry is
// reached.
void World::Destroy(Object* object) {
  if (!object || !object->IsAlive() || object->IsDestroyRequested()) return;
  object->lifetime()->destroyRequested = true;
  pendingDestroy_.push_back({object, object->lifetime()});
}

size_t World::liveComponentCount() const { return componentsAlive_; }

// --- destruction at the end of the frame ------------------------------------------------------

void World::ForgetComponent(Component* c) {
  // The slot is nulled rather than erased, so the worldIndex_ of other components stays right. The
  // comparison also keeps a second call from lowering the count twice.
  if (c->worldIndex_ < components_.size() && components_[c->worldIndex_] == c) {
    components_[c->worldIndex_] = nullptr;
    --componentsAlive_;
  }
  if (!c->started_) {
    auto it = FindMember(awaitingStart_, c);
    if (it != awaitingStart_.end()) it->component = nullptr;
  }
  LeaveUpdates(c);
  routines_.StopOwnedBy(c);
}

void World::DestroyNodeTree(Node& node) {
  // The tree is listed before any callback, so all the passes below go over the same nodes.
  std::vector<Node*> nodes;
  node.Visit(true, [&](const Node& n) {
    nodes.push_back(const_cast<Node*>(&n));
    return true;
  });
  // Every component hears OnDisable before any hears OnDestroy, as when a whole object goes.
  for (Node* n : nodes)
    for (size_t i = 0; i < n->components_.size(); ++i) CallOnDisable(n->components_[i].get());
  for (Node* n : nodes)
    for (size_t i = 0; i < n->components_.size(); ++i) {
      Component* c = n->components_[i].get();
      // OnDestroy pairs with Awake: a component that never woke, say on a node that was never
      // active, hears nothing.
      if (c->awoken_ && c->IsAlive()) Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
    }
  // The alive flags fall only after the last callback, so no object of the tree counts as dead
  // while its callbacks run.
  for (Node* n : nodes) {
    for (auto& c : n->components_) {
      ForgetComponent(c.get());
      c->lifetime()->alive = false;
    }
    n->lifetime()->alive = false;
  }
}

void World::DestroyNow(Object* object) {
  if (auto* node = dynamic_cast<Node*>(object)) {
    DestroyNodeTree(*node);
    std::unique_ptr<Node> owned = node->parent_ ? node->parent_->DetachChild(node) : DetachRoot(node);
    // `owned` frees the node, its children and components here.
    return;
  }
  auto* c = dynamic_cast<Component*>(object);
  if (!c) return;
  CallOnDisable(c);
  if (c->awoken_) Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
  ForgetComponent(c);
  c->lifetime()->alive = false;
  // Erasing the entry frees the component, so this comes after every step that still reads it.
  auto& list = c->node_->components_;
  auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
  if (it != list.end()) list.erase(it);
}

void World::EndFrame() {
  // OnDestroy callbacks may ask for more destruction: keep going until nothing is pending.
  while (!pendingDestroy_.empty()) {
    // The queue is moved out because callbacks push into pendingDestroy_ during the loop. If a
    // parent and its child are both queued, destroying the parent clears the child's alive flag,
    // and the child's freed pointer is then skipped.
    auto batch = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& p : batch)
      if (p.life->alive) DestroyNow(p.object);
  }
  // Loading before the cleanup below lets the places emptied by the old scene go in the same call.
  if (sceneLoadQueued_ && !shuttingDown_) RunSceneLoad();
  std::erase_if(awaitingStart_, [](const Member& m) { return !m.component; });
  std::erase_if(updating_, [](const Member& m) { return !m.component; });
  // Compacts only when fewer than half the slots are in use: of 100 slots, 49 alive triggers it
  // and 50 does not. Every worldIndex_ must then be rewritten, or ForgetComponent would miss its
  // slot.
  if (componentsAlive_ * 2 < components_.size()) {
    std::erase(components_, nullptr);
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->worldIndex_ = i;
  }
}

// --- scenes and templates ---------------------------------------------------------------------

void World::RegisterScene(std::string name, SceneBuilder builder) { scenes_[std::move(name)] = std::move(builder); }

// The map's std::less<> comparator allows a lookup by string_view without building a string.
bool World::HasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

std::vector<std::string> World::SceneNames() const { return Keys(scenes_); }

bool World::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    Log::Error("LoadScene failed: no scene named '" + std::string(name) +
               "' is registered; registered scenes: " + JoinNames(SceneNames()));
    return false;
  }
  // The name is copied, as the caller's view may be gone by the end of the frame.
  pendingScene_ = std::string(name);
  sceneLoadQueued_ = true;
  return true;
}

void World::RunSceneLoad() {
  // Cleared before any callback or builder runs, so a LoadScene made during this load stays queued
  // for the next EndFrame.
  sceneLoadQueued_ = false;
  std::string name = std::move(pendingScene_);
  std::vector<Node*> doomed;
  for (auto& r : roots_)
    if (!r->persistent_) doomed.push_back(r.get());
  for (Node* n : doomed) Destroy(n);
  // The queue is emptied here too, so the old scene's OnDestroy callbacks are over before the
  // builder makes new nodes.
  while (!pendingDestroy_.empty()) {
    auto batch = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& p : batch)
      if (p.life->alive) DestroyNow(p.object);
  }
  // Set after the destruction, so OnDestroy callbacks still see the old scene's name.
  activeScene_ = name;
  ++sceneLoads_;
  auto it = scenes_.find(name);
  if (it == scenes_.end()) return;
  BeginBuild();
  try {
    it->second(*this);
  } catch (const std::exception& e) {
    Log::Error("Building the scene '" + name + "' failed: " + e.what());
  }
  // Also reached after the builder failed with a std::exception: the nodes made until then stay
  // and wake up, and buildDepth_ is back in balance.
  EndBuild();
}

void World::RegisterTemplate(std::string path, TemplateBuilder builder) {
  // Registering a path again replaces its builder.
  templates_[std::move(path)] = std::move(builder);
}

bool World::HasTemplate(std::string_view path) const { return templates_.find(path) != templates_.end(); }

std::vector<std::string> World::TemplatePaths() const { return Keys(templates_); }

void World::BeginBuild() {
  // Only the outermost build clears the list; a nested one adds to it.
  if (buildDepth_++ == 0) buildList_.clear();
}

void World::EndBuild() {
  if (--buildDepth_ > 0) return;
  // The whole scene or template exists now: only then do its components wake up, in the order
  // they were created. A template instantiated by one of these Awake calls opens a new build.
  std::vector<Component*> built = std::move(buildList_);
  // A moved-from vector has no specified content, and the Awake calls below may open a new build
  // that fills this list.
  buildList_.clear();
  // A Lifetime can be asked even when its component is gone, so it is checked before the raw
  // pointer is used.
  std::vector<std::shared_ptr<const Lifetime>> lives;
  lives.reserve(built.size());
  for (Component* c : built) {
    // Cleared for all before the first Awake, so an Awake that activates another node of the build
    // wakes that node's components at once. AwakeAndEnable then does not repeat their Awake.
    c->pendingAwake_ = false;
    lives.push_back(c->lifetime());
  }
  for (size_t i = 0; i < built.size(); ++i)
    if (lives[i]->alive && built[i]->node_->activeInHierarchy()) AwakeAndEnable(built[i]);
}

Ref<Node> World::BuildTemplate(std::string_view path, Node* parent, const Vec3* position, const Quat* rotation) {
  auto it = templates_.find(path);
  if (it == templates_.end()) {
    Log::Error("Instantiate failed: no template registered at '" + std::string(path) +
               "'; registered templates: " + JoinNames(TemplatePaths()));
    return nullptr;
  }
  BeginBuild();
  Ref<Node> root;
  try {
    root = it->second(*this);
  } catch (const std::exception& e) {
    Log::Error("Building the template '" + std::string(path) + "' failed: " + e.what());
  }
  if (root) {
    // Parent first, then the world position: under an unrotated, unscaled parent at x = 5, a
    // position of 8 becomes local 3. Set before, the local 8 would end up at 13. All of it
    // precedes EndBuild, so Awake sees the final place.
    if (parent) root->SetParent(parent, false);
    if (position) root->SetPosition(*position);
    if (rotation) root->SetRotation(*rotation);
  }
  // Inside an outer build this only lowers the depth, and the components wake when the outer build
  // ends, after this returns.
  EndBuild();
  return root;
}

Ref<Node> World::Instantiate(std::string_view path, Node* parent) { return BuildTemplate(path, parent, nullptr, nullptr); }

Ref<Node> World::Instantiate(std::string_view path, Vec3 position, Quat rotation, Node* parent) {
  return BuildTemplate(path, parent, &position, &rotation);
}

// --- frames -----------------------------------------------------------------------------------

void World::BeginFrame(float dt) {
  time_.deltaTime = dt;
  time_.time += dt;
  ++time_.frameCount;
  routines_.SetClock(time_.frameCount, time_.time);
}

// Binary search by creation number, so the list must be sorted. Entries whose component is null
// are found too, which lets JoinUpdates refill them.
std::vector<World::Member>::iterator World::FindMember(std::vector<Member>& list, const Component* c) {
  auto it = std::lower_bound(list.begin(), list.end(), c->creation_,
                             [](const Member& m, std::uint64_t creation) { return m.creation < creation; });
  return it != list.end() && it->creation == c->creation_ ? it : list.end();
}

size_t World::awaitingStartCount() const {
  return static_cast<size_t>(
      std::count_if(awaitingStart_.begin(), awaitingStart_.end(), [](const Member& m) { return m.component; }));
}

size_t World::updatingCount() const {
  return static_cast<size_t>(
      std::count_if(updating_.begin(), updating_.end(), [](const Member& m) { return m.component; }));
}

// Being enabled and active is left out on purpose of this test: RunUpdates checks both at each
// visit, so toggling them does not change the list.
bool World::WantsUpdate(const Component* c) const { return c->started_ && c->overridesUpdate_ && c->receivesUpdate_; }

void World::JoinUpdates(Component* c) {
  auto it = FindMember(updating_, c);
  if (it != updating_.end()) {
    it->component = c;  // back in the place it left
    return;
  }
  // Keeps creation order: number 7 goes between 5 and 9. Unlike refilling a place, this shifts
  // later entries, and the counter tells RunUpdates so.
  auto place = std::lower_bound(updating_.begin(), updating_.end(), c->creation_,
                                [](const Member& m, std::uint64_t creation) { return m.creation < creation; });
  updating_.insert(place, {c->creation_, c});
  ++updatingInserts_;
}

void World::LeaveUpdates(Component* c) {
  auto it = FindMember(updating_, c);
  if (it != updating_.end()) it->component = nullptr;
}

void World::UpdateWishChanged(Component* c) {
  if (WantsUpdate(c)) {
    JoinUpdates(c);
  } else {
    LeaveUpdates(c);
  }
}

void World::RunStarts() {
  // Start for everything that is awake, enabled and active but has not started; a component
  // added by a Start call is considered in the same pass. Only components that have not started
  // are visited, in the order they were made.
  bool anyStarted = false;
  // The size is read at each step, since a Start may append components; those that cannot start
  // yet stay for a later frame.
  for (size_t i = 0; i < awaitingStart_.size(); ++i) {
    Component* c = awaitingStart_[i].component;
    if (!c || c->started_ || !c->awoken_ || !c->enabled_ || !c->node_->activeInHierarchy()) continue;
    // Set before the call, so a Start that fails is not tried again.
    c->started_ = true;
    anyStarted = true;
    Guarded(c, "Start", [c] { c->Start(); });
  }
  if (!anyStarted) return;
  std::vector<Component*> started;
  // The predicate also collects the started components, since their entries are gone afterwards.
  // The order of the rest is kept.
  std::erase_if(awaitingStart_, [&started](const Member& m) {
    if (m.component && m.component->started_) started.push_back(m.component);
    return !m.component || m.component->started_;
  });
  for (Component* c : started)
    if (WantsUpdate(c)) JoinUpdates(c);
}

void World::RunUpdates() {
  // Starts come first, so a component started now gets its first Update in the same frame.
  RunStarts();
  // Every started component with an Update of its own, in the order they were made, while
  // enabled on an active node; components added during the updates wait for the next frame
  // (they have not started). When an Update puts a component into the list (SetReceivesUpdate),
  // the walk goes on after the component it just called, wherever that now is.
  size_t next = 0;
  while (next < updating_.size()) {
    Component* c = updating_[next++].component;
    if (!c || !c->enabled_ || !c->node_->activeInHierarchy()) continue;
    const std::uint64_t inserts = updatingInserts_;
    Guarded(c, "Update", [c] { c->Update(); });
    if (inserts == updatingInserts_) continue;
    // Say the list is 2, 5, 9 and 5 has just run, so next is 2. If its Update inserted 3, index 2
    // would be 5 again; searching for the first number above 5 gives index 3, which is 9. The new
    // 3 waits for the next frame, while a new 7 would still run in this one.
    const std::uint64_t called = c->creation_;
    next = static_cast<size_t>(
        std::upper_bound(updating_.begin(), updating_.end(), called,
                         [](std::uint64_t creation, const Member& m) { return creation < m.creation; }) -
        updating_.begin());
  }
}

void World::RunRoutines() { routines_.RunRoutinePhase(); }

void World::RunDelayedCalls() { routines_.RunDelayedCallPhase(); }

}  // namespace engine
