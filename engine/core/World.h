#pragma once
// The World holds everything of one running game: the node hierarchy, the scene and template
// registries, the frame clock, the routine scheduler, the random generator and the services that
// the engine's modules (input, audio, physics, rendering, files, ...) register in it.
//
// The order of a frame is written down once, in engine/runtime/Engine.h (Engine::Step). The World's
// part in it: BeginFrame(dt), RunUpdates(), RunRoutines(), RunDelayedCalls(), EndFrame(), in that
// order, with the Engine's steps (input, file requests, drawing) in between.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {

struct FrameTime {
  float deltaTime = 0;      // seconds since the previous frame
  double time = 0;          // game time since start-up, in seconds: the sum of delta times
  std::int64_t frameCount = 0;  // frames begun so far; 1 during the first frame
};

// Builds a scene's nodes and wires their references, the way a scene file would.
using SceneBuilder = std::function<void(World&)>;
// Builds one template's nodes and returns its root node.
using TemplateBuilder = std::function<Ref<Node>(World&)>;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- nodes ------------------------------------------------------------------------------------
  // A new active node; at the root level when parent is null.
  Ref<Node> CreateNode(std::string name, Node* parent = nullptr);
  // Destroys a node (with its children and components) or a component at the end of this frame.
  // Destroying twice, or destroying nothing, is harmless.
  void Destroy(Object* object);
  template <class T>
  void Destroy(const Ref<T>& object) { Destroy(static_cast<Object*>(object.get())); }
  // Keeps a root node (and all below it) alive across scene loads. A child node cannot persist on
  // its own: that is a warning naming the node.
  void DontDestroyOnLoad(Node* node);

  size_t rootCount() const { return roots_.size(); }
  Ref<Node> root(size_t index) const;
  // A node by name at the root level, or a path "Root/Child/Grandchild". Active or not.
  Ref<Node> FindNode(std::string_view path) const;

  template <class T>
  Ref<T> FindObjectOfType(bool includeInactive = false) const {
    for (auto& r : roots_)
      if (auto found = r->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
  }
  template <class T>
  std::vector<Ref<T>> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<Ref<T>> all;
    for (auto& r : roots_)
      for (auto& c : r->GetComponentsInChildren<T>(includeInactive)) all.push_back(c);
    return all;
  }

  // --- scenes and templates ---------------------------------------------------------------------
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  std::vector<std::string> SceneNames() const;
  // Queues a load for the end of this frame; the last request of a frame wins. An unknown name is
  // an error in the log that lists the registered scenes; nothing else happens. Returns whether
  // the load was queued.
  bool LoadScene(std::string_view name);
  const std::string& activeSceneName() const { return activeScene_; }
  int sceneLoadCount() const { return sceneLoads_; }

  void RegisterTemplate(std::string path, TemplateBuilder builder);
  bool HasTemplate(std::string_view path) const;
  std::vector<std::string> TemplatePaths() const;
  // Builds a template under `parent` (null: at the root level). The template is built completely,
  // then its components get Awake/OnEnable before this returns. Local position, rotation and
  // scale are those the builder set, relative to the parent. Unknown path: an error listing the
  // registered templates, result none.
  Ref<Node> Instantiate(std::string_view path, Node* parent = nullptr);
  // The same, placed at a world position and rotation.
  Ref<Node> Instantiate(std::string_view path, Vec3 position, Quat rotation, Node* parent = nullptr);

  // --- time and frames --------------------------------------------------------------------------
  const FrameTime& time() const { return time_; }
  float deltaTime() const { return time_.deltaTime; }
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  void BeginFrame(float dt);
  void RunUpdates();
  void RunRoutines();
  void RunDelayedCalls();
  void EndFrame();
  // Tells every awake component on an active node that the application was paused or resumed.
  void DeliverApplicationPause(bool paused);

  RoutineScheduler& routines() { return routines_; }
  Random& random() { return random_; }

  // --- services ---------------------------------------------------------------------------------
  // Modules register one object per type (Input, AudioOutput, Physics2D, ...); the World owns it.
  template <class T>
  T& AddService(std::unique_ptr<T> service) {
    T& ref = *service;
    services_[std::type_index(typeid(T))] = std::shared_ptr<void>(std::move(service));
    serviceOrder_.push_back(std::type_index(typeid(T)));
    return ref;
  }
  template <class T>
  T* FindService() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  // The service of type T; throws std::logic_error naming the type when it was never added,
  // which is a wiring bug of the program, not a runtime condition.
  template <class T>
  T& Service() const {
    if (T* s = FindService<T>()) return *s;
    ThrowMissingService(typeid(T).name());
  }

  // Counts for tests and benchmarks.
  size_t liveComponentCount() const;
  // Components that have not had their Start yet, and started ones whose Update is called (when
  // enabled on an active node): what a frame's updates walk through.
  size_t awaitingStartCount() const;
  size_t updatingCount() const;
  size_t pendingDestroyCount() const { return pendingDestroy_.size(); }

 private:
  friend class Node;
  friend class Component;

  [[noreturn]] static void ThrowMissingService(const char* typeName);

  // Lifecycle plumbing used by Node and Component.
  void OnComponentAttached(Component* component);
  void AwakeAndEnable(Component* component);
  void CallOnEnable(Component* component);
  void CallOnDisable(Component* component);
  void NodeActivationChanged(Node& node, bool nowActive);
  void ComponentEnabledChanged(Component* component);
  void UpdateWishChanged(Component* component);
  bool WantsUpdate(const Component* component) const;
  void JoinUpdates(Component* component);
  void LeaveUpdates(Component* component);
  void RunStarts();

  void BeginBuild();
  void EndBuild();
  std::unique_ptr<Node> DetachRoot(Node* node);
  template <class Fn>
  void Guarded(Component* component, const char* callback, Fn&& fn);
  Ref<Node> BuildTemplate(std::string_view path, Node* parent, const Vec3* position, const Quat* rotation);

  void DestroyNow(Object* object);
  void DestroyNodeTree(Node& node);
  void RunSceneLoad();
  void ForgetComponent(Component* component);

  std::vector<std::unique_ptr<Node>> roots_;
  std::vector<Component*> components_;  // creation order; null where destroyed until compacted
  size_t componentsAlive_ = 0;
  std::uint64_t nextCreation_ = 0;
  // A component in a list the frame walks, with its creation number, which keeps the list in
  // creation order; the component is null where it has left (the lists are compacted at the end
  // of the frame, so that leaving never shifts a list that is being walked).
  struct Member {
    std::uint64_t creation;
    Component* component;
  };
  std::vector<Member> awaitingStart_;  // attached, Start not yet called
  std::vector<Member> updating_;       // started, with an Update of their own that they want
  std::uint64_t updatingInserts_ = 0;  // grows at each insertion into `updating_`
  static std::vector<Member>::iterator FindMember(std::vector<Member>& list, const Component* component);
  struct PendingDestroy {
    Object* object;
    std::shared_ptr<const Lifetime> life;  // tells whether object is still there
  };
  std::vector<PendingDestroy> pendingDestroy_;
  int buildDepth_ = 0;                   // open scene/template builds (nested ones merge)
  std::vector<Component*> buildList_;    // components created by the open build

  std::map<std::string, SceneBuilder, std::less<>> scenes_;
  std::map<std::string, TemplateBuilder, std::less<>> templates_;
  std::string activeScene_;
  std::string pendingScene_;
  bool shuttingDown_ = false;
  bool sceneLoadQueued_ = false;
  int sceneLoads_ = 0;

  FrameTime time_;
  int targetFrameRate_ = 60;
  RoutineScheduler routines_;
  Random random_;
  std::map<std::type_index, std::shared_ptr<void>> services_;
  std::vector<std::type_index> serviceOrder_;
};

}  // namespace engine
