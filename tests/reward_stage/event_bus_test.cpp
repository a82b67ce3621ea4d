// The stage's event bus: order, the two independent maps, removal, listeners that die, and dispatch over a
// snapshot while handlers change the list.
#include <string>
#include <vector>

#include "platform/log.h"
#include "tests/reward_stage/stage_fixture.h"

namespace {

using Action = ViewEventManage::Action;

class EventBus : public BareStage {
protected:
    std::vector<std::string> trace;
    Action Note(const std::string& s) {
        return [this, s] { trace.push_back(s); };
    }
};

TEST_F(EventBus, HandlersRunInRegistrationOrderAndTheTwoMapsAreApart) {
    bus->Register("StartPower", nullptr, Note("a"));
    bus->Register("StartPower", nullptr, Note("b"));
    bus->RegisterAs<float>("StartPower", nullptr, [this](const float& f) { trace.push_back("f" + std::to_string(int(f))); });
    bus->Distribution("StartPower");
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b"}));
    trace.clear();
    bus->Distribution("StartPower", 3.0f);
    EXPECT_EQ(trace, (std::vector<std::string>{"f3"}));
    trace.clear();
    // Names are exact: nothing registered under another spelling, and a post with no handler is dropped.
    bus->Distribution("startpower");
    bus->Distribution("Nobody", 1);
    EXPECT_TRUE(trace.empty());
}

TEST_F(EventBus, ARemovedHandlerLeavesItsNameWithNothingToCall) {
    const auto t = bus->Register("BigShowBtn", nullptr, Note("x"));
    bus->Remove("BigShowBtn", t);
    EXPECT_TRUE(bus->Has("BigShowBtn"));
    EXPECT_EQ(bus->HandlerCount("BigShowBtn"), 0);
    bus->Distribution("BigShowBtn");
    EXPECT_TRUE(trace.empty());
    bus->Register("BigShowBtn", nullptr, Note("y"));
    bus->RemoveAll("BigShowBtn");
    EXPECT_FALSE(bus->Has("BigShowBtn"));
    bus->Distribution("BigShowBtn");
    EXPECT_TRUE(trace.empty());
}

TEST_F(EventBus, AHandlerGoesWithItsListener) {
    pf::GameObject* listener = pf::GameObject::Create("Listener");
    bus->Register("BeginShake", listener, Note("dead"));
    bus->Register("BeginShake", nullptr, Note("alive"));
    pf::Destroy(listener);
    Step();
    EXPECT_EQ(bus->HandlerCount("BeginShake"), 1);
    bus->Distribution("BeginShake");
    EXPECT_EQ(trace, (std::vector<std::string>{"alive"}));
}

TEST_F(EventBus, DispatchRunsOverASnapshotOfTheList) {
    // The first handler removes itself and registers a new one; the second still runs this time, the new
    // one only from the next post.
    ViewEventManage::Token first = 0;
    first = bus->Register("ShowHit", nullptr, ViewEventManage::PayloadAction([&](const std::any&) {
        trace.push_back("first");
        bus->Remove("ShowHit", first);
        bus->Register("ShowHit", nullptr, ViewEventManage::PayloadAction([&](const std::any&) { trace.push_back("added"); }));
    }));
    bus->RegisterAs<int>("ShowHit", nullptr, [&](const int& i) { trace.push_back("second " + std::to_string(i)); });
    bus->Distribution("ShowHit", 1);
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "second 1"}));
    trace.clear();
    bus->Distribution("ShowHit", 0);
    EXPECT_EQ(trace, (std::vector<std::string>{"second 0", "added"}));
}

TEST_F(EventBus, AHandlerMayPostFurtherEvents) {
    bus->RegisterAs<float>("PlayerReDamage", nullptr, [&](const float& d) {
        trace.push_back("damage");
        bus->Distribution("UpdateBlood", 1 - d / 1000);
    });
    bus->RegisterAs<float>("UpdateBlood", nullptr, [&](const float& f) { trace.push_back("fill " + std::to_string(f)); });
    bus->Distribution("PlayerReDamage", 10.0f);
    EXPECT_EQ(trace, (std::vector<std::string>{"damage", "fill 0.990000"}));
}

TEST_F(EventBus, APayloadOfAnotherTypeIsLoggedAndSkipped) {
    bus->RegisterAs<float>("UpdateBlood", nullptr, [&](const float&) { trace.push_back("fill"); });
    pf::LogCapture log;
    bus->Distribution("UpdateBlood", 0.5);  // a double, not a float
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(log.contains("UpdateBlood"));
}

TEST_F(EventBus, DestroyingTheBusClearsTheSingletonAndBothMaps) {
    bus->Register("StartPower", nullptr, Note("a"));
    bus->RegisterAs<int>("ShowHit", nullptr, [&](const int&) { trace.push_back("b"); });
    pf::DestroyImmediate(bus->gameObject());
    EXPECT_EQ(ViewEventManage::Instance(), nullptr);
    // Its memory lasts until the frame ends: both maps are empty by now.
    EXPECT_FALSE(bus->Has("StartPower"));
    EXPECT_FALSE(bus->Has("ShowHit"));
}

}  // namespace
