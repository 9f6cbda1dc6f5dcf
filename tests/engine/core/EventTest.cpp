#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/core/Event.h"

using namespace engine;
using enginetest::Journal;

namespace {

struct Listener {
  Journal* j;
  std::string tag;
  Event<int>* event = nullptr;
  Listener* victim = nullptr;
  void OnValue(int v) { j->push_back(tag + std::to_string(v)); }
  void LeaveSelf(int v) {
    j->push_back(tag + "leaves" + std::to_string(v));
    event->Leave(this, &Listener::LeaveSelf);
  }
  void RemoveVictim(int) {
    j->push_back(tag + "removes");
    event->Leave(victim, &Listener::OnValue);
  }
  void JoinAnother(int) {
    j->push_back(tag + "joins");
    event->Join(victim, &Listener::OnValue);
  }
};

class ListeningComponent : public Component {
 public:
  explicit ListeningComponent(Journal& j) : j_(&j) {}
  void OnValue(int v) { j_->push_back("component" + std::to_string(v)); }
  void DestroySelf(int) { world().Destroy(&node()); }
  Journal* j_;
};

}  // namespace

TEST(Events, CallInJoinOrderAndLeaveTheLastMatchingEntry) {
  Journal j;
  Event<int> e;
  Listener a{&j, "a"}, b{&j, "b"};
  e.Join(&a, &Listener::OnValue);
  e.Join(&b, &Listener::OnValue);
  e.Join(&a, &Listener::OnValue);
  e.Raise(1);
  e.Leave(&a, &Listener::OnValue);  // the later of a's two entries
  e.Raise(2);
  e.Leave(&b, &Listener::LeaveSelf);  // never joined with that method: nothing happens
  e.Raise(3);
  EXPECT_EQ(j, (Journal{"a1", "b1", "a1", "a2", "b2", "a3", "b3"}));
}

TEST(Events, TokensAndEmptyRaises) {
  Journal j;
  Event<> e;
  e.Raise();  // nobody listens: nothing happens
  EXPECT_FALSE(e.HasSubscribers());
  auto t1 = e.Join([&] { j.push_back("one"); });
  auto t2 = e.Join([&] { j.push_back("two"); });
  e.Leave(t1);
  e.Raise();
  e.Leave(t2);
  e.Leave(t2);
  e.Raise();
  EXPECT_EQ(j, (Journal{"two"}));
}

TEST(Events, RaiseCallsTheListAsItWasWhenTheRaiseBegan) {
  Journal j;
  Event<int> e;
  Listener leaver{&j, "L", &e}, remover{&j, "R", &e}, victim{&j, "V"}, joiner{&j, "J", &e};
  remover.victim = &victim;
  joiner.victim = &victim;
  e.Join(&leaver, &Listener::LeaveSelf);
  e.Join(&remover, &Listener::RemoveVictim);
  e.Join(&victim, &Listener::OnValue);
  e.Raise(1);  // the victim is still called in this raise, though removed before its turn
  EXPECT_EQ(j, (Journal{"Lleaves1", "Rremoves", "V1"}));
  j.clear();
  e.Raise(2);
  EXPECT_EQ(j, (Journal{"Rremoves"}));
  j.clear();
  e.Join(&joiner, &Listener::JoinAnother);
  e.Raise(3);  // the one joined during the raise is called only from the next raise on
  EXPECT_EQ(j, (Journal{"Rremoves", "Jjoins"}));
  j.clear();
  e.Raise(4);
  EXPECT_EQ(j, (Journal{"Rremoves", "Jjoins", "V4"}));
}

TEST(Events, DestroyedSubscriberIsCalledUntilItReallyGoesThenDropped) {
  Journal j;
  World world;
  Event<int> e;
  auto node = world.CreateNode("N");
  auto c = node->AddComponent<ListeningComponent>(j);
  e.Join(c.get(), &ListeningComponent::DestroySelf);
  e.Join(c.get(), &ListeningComponent::OnValue);
  e.Raise(1);  // destruction is deferred, so the second handler still runs
  EXPECT_EQ(j, (Journal{"component1"}));
  world.EndFrame();
  e.Raise(2);  // freed subscriber: skipped and dropped, not called
  EXPECT_EQ(j, (Journal{"component1"}));
  EXPECT_FALSE(e.HasSubscribers());
}
