// The world's services by type: one value of each, made on first use, kept across calls and
// destroyed once with the world; types never share a value.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/ServiceRegistry.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace qb {
namespace {

struct Counter {
    int value = 0;
};
struct Label {
    std::string text = "unset";
};
struct Tracked {
    static inline int destroyed = 0;
    ~Tracked() { ++destroyed; }
};

TEST(ServiceRegistry, EachTypeHasOneValueMadeOnFirstUse) {
    ServiceRegistry services;
    EXPECT_EQ(services.find<Counter>(), nullptr);

    Counter& counter = services.get<Counter>();
    EXPECT_EQ(counter.value, 0);
    counter.value = 7;
    EXPECT_EQ(&services.get<Counter>(), &counter);
    EXPECT_EQ(services.find<Counter>(), &counter);

    // Another type gets a value of its own, and asking for it leaves the first alone.
    EXPECT_EQ(services.find<Label>(), nullptr);
    EXPECT_EQ(services.get<Label>().text, "unset");
    services.get<Label>().text = "set";
    EXPECT_EQ(services.get<Counter>().value, 7);
    EXPECT_EQ(services.get<Label>().text, "set");
}

TEST(ServiceRegistry, AWorldsServicesLiveAsLongAsTheWorld) {
    TypeRegistry types;
    Log log;
    Tracked::destroyed = 0;
    {
        World world(types, log);
        const World& seen = world;
        EXPECT_EQ(seen.findService<Counter>(), nullptr);
        world.service<Counter>().value = 3;
        world.service<Tracked>();
        EXPECT_EQ(seen.findService<Counter>()->value, 3);
        world.frame(1.0f / 60);
        EXPECT_EQ(world.service<Counter>().value, 3);
        EXPECT_EQ(Tracked::destroyed, 0);
    }
    EXPECT_EQ(Tracked::destroyed, 1);

    // Two worlds keep apart.
    World first(types, log), second(types, log);
    first.service<Counter>().value = 1;
    EXPECT_EQ(second.service<Counter>().value, 0);
}

}  // namespace
}  // namespace qb
