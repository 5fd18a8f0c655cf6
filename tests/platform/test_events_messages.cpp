/*
 * Checks the listener lists of Event and the messages that SceneObject::SendMessage delivers to
 * components by name. The event tests record calls in a local list or counter, which shows both
 * the order and who was left out. The message tests give two component types a handler of the same
 * name but with different parameter types, so one send has to reach both and be converted for
 * each.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/scene/type_builder.h"
#include "support/test_engine.h"

namespace sb {
namespace {

TEST(EventTest, ListenersRunInOrderAndCanBeRemovedEvenDuringTheirOwnCall) {
    Event<int> event;
    std::vector<std::string> seen;
    // Declared ahead of the listener that uses it, because the id is known only after AddListener
    // returns. The lambda captures it by reference and reads it later, during Invoke.
    ListenerId second;
    event.AddListener([&](int v) { seen.push_back("first " + std::to_string(v)); });
    second = event.AddListener([&](int v) {
        seen.push_back("second " + std::to_string(v));
        event.RemoveListener(second);  // a button listener that removes itself on click
        event.AddListener([&](int) { seen.push_back("added"); });
    });
    event.AddListener([&](int v) { seen.push_back("third " + std::to_string(v)); });

    event.Invoke(1);
    // The listener added during the call waits for the next Invoke, and the self-removal must not
    // make "third" be skipped.
    EXPECT_EQ(seen, (std::vector<std::string>{"first 1", "second 1", "third 1"}));
    seen.clear();
    event.Invoke(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"first 2", "third 2", "added"}));
    // "first", "third" and "added" remain. "second" removed itself, so the adding happened just
    // once.
    EXPECT_EQ(event.ListenerCount(), 3u);
    event.RemoveListener(ListenerId{999});  // unknown ids are ignored
    event.RemoveAllListeners();
    event.Invoke(3);
    // Still the three entries of the second Invoke: the third one found no listeners.
    EXPECT_EQ(seen.size(), 3u);
}

TEST(EventTest, RemovingAllListenersKeepsThoseWiredInTheScene) {
    Event<> event;
    std::vector<std::string> seen;
    event.AddPersistentListener([&] { seen.push_back("scene"); });
    event.AddListener([&] { seen.push_back("code"); });
    event.RemoveAllListeners();
    event.AddListener([&] { seen.push_back("replacement"); });
    event.Invoke();
    EXPECT_EQ(seen, (std::vector<std::string>{"scene", "replacement"}));
}

TEST(EventTest, ListenerRemovingAnotherStopsItInTheSameInvocation) {
    Event<> event;
    int later = 0;
    ListenerId victim;
    event.AddListener([&] { event.RemoveListener(victim); });
    // Registered after the remover, so its turn comes when it has already been removed. A list
    // copied at the start of Invoke and run blindly would make `later` 1.
    victim = event.AddListener([&] { ++later; });
    event.Invoke();
    EXPECT_EQ(later, 0);
}

class Health : public Component {
  public:
    float taken = 0.0f;
    void TakeDamage(float amount) { taken += amount; }
};
// SendMessage matches the registered string, so the handler is reached through this line.
SB_REGISTER_COMPONENT(Health) {
    type.Message("TakeDamage", &Health::TakeDamage);
}

class Armour : public Component {
  public:
    int hits = 0;
    void TakeDamage(int amount) { hits += amount; }
};
SB_REGISTER_COMPONENT(Armour) {
    type.Message("TakeDamage", &Armour::TakeDamage);
}

class Deaf : public Component {};
SB_REGISTER_COMPONENT(Deaf) {}

class MessageTest : public testing::EngineTest {
  protected:
    void SetUp() override { MakeEngine(); }
};

TEST_F(MessageTest, MessageReachesEveryHandlerOnTheObjectAndNoOtherObject) {
    SceneObject& target = GetEngine().CreateObject("target");
    auto& health = target.AddComponent<Health>();
    auto& armour = target.AddComponent<Armour>();
    target.AddComponent<Deaf>();
    SceneObject& other = GetEngine().CreateObject("other");
    auto& otherHealth = other.AddComponent<Health>();

    target.SendMessage("TakeDamage", 7);     // a whole number, as projectiles send it
    target.SendMessage("TakeDamage", 2.5f);  // a fraction, as bullets send it
    // Health takes a float and gets 7 + 2.5 = 9.5. Armour takes an int, so the 2.5 arrives as 2
    // and it ends at 7 + 2 = 9.
    EXPECT_FLOAT_EQ(health.taken, 9.5f);
    EXPECT_EQ(armour.hits, 9);
    EXPECT_FLOAT_EQ(otherHealth.taken, 0.0f);

    target.SendMessage("NoSuchMessage", 1);  // nobody handles it: nothing happens
    other.SetActive(false);
    other.SendMessage("TakeDamage", 5);
    EXPECT_FLOAT_EQ(otherHealth.taken, 0.0f) << "inactive objects ignore messages";
}

TEST_F(MessageTest, ObjectWithoutHandlersIgnoresMessages) {
    SceneObject& wall = GetEngine().CreateObject("wall");
    wall.AddComponent<Deaf>();
    wall.SendMessage(MessageId("TakeDamage"), 3.0f);
    // Returning from SendMessage without a failure is the whole check.
    SUCCEED();
}

}  // namespace
}  // namespace sb
