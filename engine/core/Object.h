#pragma once
// Base of everything the world owns (nodes and components), and Ref<T>, the weak handle that
// game code keeps instead of a pointer. Destruction is deferred to the end of the frame; from
// then on every Ref to the object reads as absent, so no dangling pointer can be reached.

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

class World;

// Shared between an object and every handle to it. `alive` turns false when the object is
// really destroyed at the end of a frame; `destroyRequested` as soon as Destroy is asked for.
struct Lifetime {
  bool alive = true;
  bool destroyRequested = false;
};

// Thrown when code goes through a Ref whose object has been destroyed. This is a bug in the
// caller (test the Ref first, or keep the object alive); the message names what to do.
class MissingReference : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class Object {
 public:
  Object() : life_(std::make_shared<Lifetime>()) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  bool IsAlive() const { return life_->alive; }
  bool IsDestroyRequested() const { return life_->destroyRequested; }
  const std::shared_ptr<Lifetime>& lifetime() const { return life_; }

 private:
  std::shared_ptr<Lifetime> life_;
};

// A weak handle to a node or component. Compares equal to nullptr once the object is gone.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : ptr_(object) {
    if (object) life_ = object->lifetime();
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }

  template <class U>
  bool operator==(const Ref<U>& other) const { return get() == other.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* other) const { return get() == other; }

 private:
  T& Checked() const {
    T* object = get();
    if (!object)
      throw MissingReference(
          "the object behind this reference has been destroyed (or was never set); "
          "test the reference before using it");
    return *object;
  }

  T* ptr_ = nullptr;
  std::shared_ptr<const Lifetime> life_;
};

}  // namespace engine
