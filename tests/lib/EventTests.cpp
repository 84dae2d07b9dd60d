#include "lib/utils/Event.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "tests/support/Allocations.h"
#include "tests/support/World.h"

namespace {
using KestovaLib::Utils::Bind;
using KestovaLib::Utils::Event;

std::vector<std::string> g_calls;

struct Listener {
    std::string name;
    void Heard(int v) { g_calls.push_back(name + std::to_string(v)); }
    void Peek(int v) const { g_calls.push_back("peek" + name + std::to_string(v)); }
};
void FreeHeard(int v) { g_calls.push_back("free" + std::to_string(v)); }

class EventTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    std::vector<std::string> Fire(int v) {
        g_calls.clear();
        event.Invoke(v);
        return g_calls;
    }
    Event<int> event;
    Listener a{"a"}, b{"b"};
};

using Calls = std::vector<std::string>;

TEST_F(EventTest, CallsInSubscriptionOrderAndUnsubscribesTheMostRecentOfTheSameCallback) {
    event.Subscribe(Bind(&a, &Listener::Heard));
    event.Subscribe(&FreeHeard);
    event.Subscribe(Bind(&b, &Listener::Heard));
    event.Subscribe(Bind(&a, &Listener::Heard));  // twice: called twice
    EXPECT_EQ(Fire(1), (Calls{"a1", "free1", "b1", "a1"}));

    event.Unsubscribe(Bind(&a, &Listener::Heard));  // the later one goes
    EXPECT_EQ(Fire(2), (Calls{"a2", "free2", "b2"}));
    event.Unsubscribe(&FreeHeard);
    EXPECT_EQ(Fire(3), (Calls{"a3", "b3"}));
}

TEST_F(EventTest, CallbacksThatWereNeverSubscribedChangeNothing) {
    event.Subscribe(Bind(&a, &Listener::Heard));
    event.Subscribe(Bind(&a, &Listener::Peek));
    auto lambda = [](int v) { g_calls.push_back("l" + std::to_string(v)); };
    auto token = event.Subscribe(lambda);

    event.Unsubscribe(Bind(&b, &Listener::Heard));              // another object
    event.Unsubscribe(&FreeHeard);                              // a function never subscribed
    event.Unsubscribe(decltype(event)::Handler::Wrap(lambda));  // the same lambda, wrapped anew
    EXPECT_EQ(Fire(1), (Calls{"a1", "peeka1", "l1"}));

    event.Unsubscribe(token);
    event.Unsubscribe(Bind(&a, &Listener::Peek));
    EXPECT_EQ(Fire(2), (Calls{"a2"}));
    event.Unsubscribe(Bind(&a, &Listener::Heard));
    EXPECT_FALSE(event.HasSubscribers());
    EXPECT_EQ(Fire(3), Calls{});
}

TEST_F(EventTest, ACallRunsOverTheListAsItWasWhenItBegan) {
    // The first subscriber leaves and brings in a newcomer; both changes show only next time.
    std::optional<Event<int>::Handler> self;
    self = event.Subscribe([this, &self](int v) {
        g_calls.push_back("once" + std::to_string(v));
        event.Unsubscribe(*self);
        event.Subscribe([](int w) { g_calls.push_back("new" + std::to_string(w)); });
    });
    event.Subscribe(Bind(&b, &Listener::Heard));
    EXPECT_EQ(Fire(1), (Calls{"once1", "b1"}));
    EXPECT_EQ(Fire(2), (Calls{"b2", "new2"}));
}

TEST_F(EventTest, ASubscriberThatUnsubscribesALaterOneStillLetsItRunThisTime) {
    event.Subscribe([this](int) { event.Unsubscribe(Bind(&b, &Listener::Heard)); });
    event.Subscribe(Bind(&b, &Listener::Heard));
    EXPECT_EQ(Fire(1), (Calls{"b1"}));
    EXPECT_EQ(Fire(2), Calls{});
}

TEST_F(EventTest, CallingAllocatesNothing) {
    event.Subscribe(Bind(&a, &Listener::Heard));
    event.Subscribe([](int) {});
    int sum = 0;
    Event<int> counter;
    counter.Subscribe([&sum](int v) { sum += v; });
    counter.Subscribe([&sum](int v) { sum += 2 * v; });
    const std::size_t before = Engine::Testing::AllocationCount();
    for (int i = 0; i < 100; ++i) counter.Invoke(i);
    EXPECT_EQ(Engine::Testing::AllocationCount(), before);
    EXPECT_EQ(sum, 3 * 4950);
}

// A component of a scene that is gone must not be called through a subscription it left behind.
struct Hearing : Engine::MonoBehaviour {
    void Heard(int v) { g_calls.push_back("ear" + std::to_string(v)); }
};

TEST_F(EventTest, ADestroyedComponentIsNoLongerCalled) {
    Engine::Testing::World world;
    auto* object = Engine::GameObject::Create("Ear");
    auto* ear = object->AddComponent<Hearing>();
    const auto token = event.Subscribe(Bind(ear, &Hearing::Heard));
    EXPECT_EQ(Fire(1), Calls{"ear1"});
    Engine::DestroyImmediate(object);
    EXPECT_EQ(Fire(2), Calls{});
    world.RunFrames(1);  // now the component's memory is freed too
    EXPECT_EQ(Fire(3), Calls{});
    event.Unsubscribe(token);  // the token still leaves without touching the freed component
    EXPECT_FALSE(event.HasSubscribers());
}

}  // namespace

namespace {
struct Meddler {
    void Take(std::string& s) { s = "changed by the first"; }
};

// A subscriber that takes its argument by non-const reference may change its own copy only.
TEST(EventValues, EverySubscriberGetsTheValueThatWasFired) {
    Event<std::string> said;
    Event<int> counted;
    std::vector<std::string> heard;
    Meddler meddler;
    said.Subscribe([](std::string& s) { s += " and more"; });
    said.Subscribe(Bind(&meddler, &Meddler::Take));
    said.Subscribe([&](const std::string& s) { heard.push_back(s); });
    said.Subscribe([&](std::string s) { heard.push_back(s); });
    said.Invoke("hello");
    EXPECT_EQ(heard, (std::vector<std::string>{"hello", "hello"}));

    std::vector<int> got;
    counted.Subscribe([](int& n) { n = 99; });
    counted.Subscribe([&](int n) { got.push_back(n); });
    const int fired = 7;
    counted.Invoke(fired);
    EXPECT_EQ(got, (std::vector<int>{7}));
}
}  // namespace
