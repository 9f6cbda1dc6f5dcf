#pragma once
// Multicast events with the semantics of C# delegates:
// - handlers join by (object, member function) or by a callable, which returns a token;
// - they are called in join order; the same handler may join more than once;
// - a raise calls the list as it was when the raise began: a handler that leaves or joins during
//   the raise changes only later raises;
// - leaving removes the last matching entry; leaving something that never joined does nothing;
// - raising with no subscribers does nothing.
// A handler joined by an engine object (a node or component) is skipped and dropped once that
// object has been destroyed, so an event never calls into freed memory.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

using EventToken = std::uint64_t;

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // Joins a member function of `object`. `object` must outlive its subscription unless it is an
  // engine Object (node or component), whose destruction is detected.
  template <class T, class Method>
    requires std::is_member_function_pointer_v<Method>
  void Join(T* object, Method method) {
    auto entry = std::make_shared<Entry>();
    entry->handler = [object, method](Args... args) { (object->*method)(args...); };
    entry->key = MakeKey(object, method);
    if constexpr (std::is_base_of_v<Object, T>) entry->life = object->lifetime();
    entries_.push_back(std::move(entry));
  }

  template <class T, class Method>
    requires std::is_member_function_pointer_v<Method>
  void Leave(T* object, Method method) {
    Key key = MakeKey(object, method);
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if ((*it)->token == 0 && (*it)->key == key) {
        entries_.erase(std::next(it).base());
        return;
      }
    }
  }

  // Joins any callable; the token leaves it again.
  EventToken Join(Handler handler) {
    auto entry = std::make_shared<Entry>();
    entry->handler = std::move(handler);
    entry->token = nextToken_++;
    EventToken token = entry->token;
    entries_.push_back(std::move(entry));
    return token;
  }

  void Leave(EventToken token) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if ((*it)->token == token) {
        entries_.erase(std::next(it).base());
        return;
      }
    }
  }

  void Raise(Args... args) {
    if (entries_.empty()) return;
    DropDestroyed();
    // The snapshot is what makes joins and leaves during the raise affect only later raises.
    auto snapshot = entries_;
    for (auto& entry : snapshot) {
      if (entry->life && !entry->life->alive) continue;
      entry->handler(args...);
    }
  }

  bool HasSubscribers() {
    DropDestroyed();
    return !entries_.empty();
  }
  size_t SubscriberCount() {
    DropDestroyed();
    return entries_.size();
  }
  void Clear() { entries_.clear(); }

 private:
  struct Key {
    const void* object = nullptr;
    std::type_index methodType = typeid(void);
    unsigned char method[2 * sizeof(void*)] = {};
    bool operator==(const Key& o) const {
      return object == o.object && methodType == o.methodType &&
             std::memcmp(method, o.method, sizeof(method)) == 0;
    }
  };
  struct Entry {
    Handler handler;
    Key key;
    EventToken token = 0;
    std::shared_ptr<const Lifetime> life;
  };

  template <class T, class Method>
  static Key MakeKey(T* object, Method method) {
    static_assert(sizeof(Method) <= sizeof(Key::method), "unexpected member pointer size");
    Key key;
    key.object = static_cast<const void*>(object);
    key.methodType = typeid(Method);
    std::memcpy(key.method, &method, sizeof(Method));
    return key;
  }

  void DropDestroyed() {
    std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return e->life && !e->life->alive; });
  }

  std::vector<std::shared_ptr<Entry>> entries_;
  EventToken nextToken_ = 1;
};

}  // namespace engine
