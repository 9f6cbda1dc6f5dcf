#pragma once
// MonoSingleton<T>: the base of the application-wide components (the music bridge, the file
// utilities, the sound manager, the analytics link, the game manager). Each class T has one
// registered instance: one found in the loaded scenes, or else one created on first access on a
// node of its own, named after the class and kept across scene loads.
//
// Once an access has found or created the instance, later accesses return it without looking
// again. Destroying any component of class T clears the registration (and destroys the registered
// instance too, when that is another component), so the next access finds or creates afresh.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/runtime/Engine.h"

namespace pivot {

// "pivot::SoundManager" -> "SoundManager": the name a created node gets.
std::string UnqualifiedTypeName(const char* mangledName);

template <class T>
class MonoSingleton : public engine::Component {
 public:
  // The shared instance; the world is the running Engine's.
  static engine::Ref<T> Instance() { return Instance(engine::Engine::Current().world()); }

  static engine::Ref<T> Instance(engine::World& world) {
    if (s_IsCreated) return s_Instance;
    if (!s_Instance) {
      s_Instance = world.FindObjectOfType<T>();
      if (!s_Instance) {
        auto node = world.CreateNode(UnqualifiedTypeName(typeid(T).name()));
        world.DontDestroyOnLoad(node.get());
        s_Instance = node->template AddComponent<T>();
      }
      s_IsCreated = true;
    }
    return s_Instance;
  }

  // Whether an access has found or created the instance (and no destruction cleared it since).
  static bool IsCreated() { return s_IsCreated; }

 protected:
  void OnDestroy() override {
    if (s_Instance && s_Instance.get() != static_cast<T*>(this)) world().Destroy(s_Instance);
    s_Instance = nullptr;
    s_IsCreated = false;
  }

 private:
  static inline engine::Ref<T> s_Instance;
  static inline bool s_IsCreated = false;
};

}  // namespace pivot
