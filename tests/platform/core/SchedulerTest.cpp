// Delayed calls of component methods by name: ordering, time scale, cancelling, repeating,
// calls scheduled from inside a call, and the end of an object's calls with the object.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Scheduler.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace qb {
namespace {

// Shared by all callees, so the order of calls across objects can be checked. It outlives each
// test, which is why SetUp empties it.
std::vector<std::string> calls;

// Records each call as "object:Method"; two methods schedule further calls from inside a call.
class Callee : public Component {
    QB_COMPONENT(Callee)
public:
    static void describe(TypeBuilder<Callee>& t) {
        // invoke() finds methods by these names, and a name not described here makes it throw.
        t.method("Ping", &Callee::Ping);
        t.method("Pong", &Callee::Pong);
        t.method("PingNow", &Callee::PingNow);
        t.method("PongSoon", &Callee::PongSoon);
    }
    void Ping() { record("Ping"); }
    void Pong() { record("Pong"); }
    void PingNow() {
        record("PingNow");
        // Recorded before scheduling, so the log shows the outer call first even if the inner one
        // were to run at once.
        invoke("Ping", 0);
    }
    void PongSoon() {
        record("PongSoon");
        invoke("Pong", 0.1f);
    }

private:
    void record(const char* method) { calls.push_back(gameObject().name() + ":" + method); }
};

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        types.add<Callee>();
        calls.clear();
    }
    Callee& callee(const std::string& name) { return world.createObject(name).addComponent<Callee>(); }
    void frames(int n) {
        // Fixed steps make n frames equal n/60 s at time scale 1, so 30 frames are half a second.
        for (int i = 0; i < n; ++i) world.frame(1.0f / 60.0f);
    }
    // Matches whole entries, so "a:Ping" does not count "a:PingNow".
    long count(const std::string& call) const { return std::count(calls.begin(), calls.end(), call); }

    TypeRegistry types;
    Log log;
    World world{types, log};
};

TEST_F(SchedulerTest, DelayedCallsStandStillAtTimeScaleZero) {
    Callee& c = callee("a");
    frames(1);
    c.invoke("Ping", 0.5f);
    world.time().timeScale = 0;
    // At normal scale 100 frames are about 1.67 s, far beyond the 0.5 s delay. The 31 frames
    // afterwards are one more than the 30 needed, which leaves room for float rounding.
    frames(100);
    EXPECT_EQ(count("a:Ping"), 0);
    world.time().timeScale = 1;
    frames(31);
    EXPECT_EQ(count("a:Ping"), 1);
}

TEST_F(SchedulerTest, CancelByNameRemovesEveryPendingCallOfThatNameOnly) {
    Callee& c = callee("a");
    c.invoke("Ping", 0.1f);
    c.invoke("Ping", 0.2f);
    c.invoke("Pong", 0.1f);
    EXPECT_TRUE(c.isInvoking("Ping"));
    c.cancelInvoke("Ping");
    EXPECT_FALSE(c.isInvoking("Ping"));
    EXPECT_TRUE(c.isInvoking("Pong"));
    // Half a second passes both Ping delays, so a cancelled call that survived would be counted.
    frames(30);
    EXPECT_EQ(count("a:Ping"), 0);
    EXPECT_EQ(count("a:Pong"), 1);
    EXPECT_FALSE(c.isInvoking("Pong"));
}

TEST_F(SchedulerTest, CallsDueInOneFrameRunInDueOrderThenSchedulingOrder) {
    Callee& a = callee("a");
    Callee& b = callee("b");
    frames(1);
    // All three delays are shorter than one frame of about 16.7 ms. Ping at 5 ms overtakes the
    // Pong scheduled before it, and the two Pongs tie at 10 ms and keep their scheduling order.
    a.invoke("Pong", 0.010f);
    b.invoke("Ping", 0.005f);
    b.invoke("Pong", 0.010f);
    frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"b:Ping", "a:Pong", "b:Pong"}));
}

TEST_F(SchedulerTest, ACallScheduledInsideACallWaitsForTheNextFrameEvenWithoutDelay) {
    Callee& c = callee("a");
    c.invoke("PingNow", 0);
    frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:PingNow"}));
    frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:PingNow", "a:Ping"}));
}

TEST_F(SchedulerTest, ADelayScheduledInsideACallCountsFromThatCall) {
    Callee& c = callee("a");
    c.invoke("PongSoon", 0.5f);
    int frame = 0;
    // Counts the frames until the call runs, 0.5 s * 60 = 30. The limit of 60 ends the loop if it
    // never does.
    for (; count("a:PongSoon") == 0 && frame < 60; ++frame) frames(1);
    ASSERT_EQ(frame, 30);
    // 0.1 s later is six frames on; a delay counted from the original schedule would have run it
    // at once.
    frames(5);
    // Five frames are 0.083 s, short of the 0.1 s delay, and seven are 0.117 s, past it. Checking
    // on both sides of the sixth frame keeps rounding from deciding the result.
    EXPECT_EQ(count("a:Pong"), 0);
    frames(2);
    EXPECT_EQ(count("a:Pong"), 1);
}

TEST_F(SchedulerTest, RepeatingCallRepeatsAndDiesWithItsObject) {
    Callee& c = callee("a");
    c.invokeRepeating("Ping", 0.5f, 0.5f);
    // Calls fall due at 0.5, 1.0, 1.5 and 2.0 s, and the extra frame keeps rounding from pushing
    // the fourth out.
    frames(121);  // a little over two seconds
    EXPECT_EQ(count("a:Ping"), 4);
    world.destroy(c.gameObject());
    // Another two seconds would bring four more calls if the repetition outlived its object.
    frames(120);
    EXPECT_EQ(count("a:Ping"), 4);
}

TEST_F(SchedulerTest, PendingCallsOfADestroyedObjectNeverRun) {
    Callee& doomed = callee("doomed");
    Callee& other = callee("other");
    doomed.invoke("Ping", 0.1f);
    other.invoke("Ping", 0.1f);
    world.destroy(doomed.gameObject());
    // Both calls were due at the same time, so the other object's entry shows that the scheduler
    // did reach that moment.
    frames(30);
    EXPECT_EQ(calls, (std::vector<std::string>{"other:Ping"}));
}

TEST_F(SchedulerTest, UnknownDelayedMethodFailsLoudlyWithItsName) {
    Callee& c = callee("a");
    try {
        c.invoke("Nope", 1);
        // Reached when invoke() does not throw. The error has to come at scheduling time, since no
        // frame is run here.
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("'Nope'"), std::string::npos);
    }
}

}  // namespace
}  // namespace qb
