#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/PlatformTypes.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/UiLayout.h"

namespace qb {
namespace {

// Notes each activation of its object, so a test sees that none was missed.
std::vector<std::string> enabled;
class EnableProbe : public Component {
    QB_COMPONENT(EnableProbe)
public:
    static void describe(TypeBuilder<EnableProbe>&) {}
    void onEnable() override { enabled.push_back(gameObject().name()); }
};

// Three overlapping dialogs that come to the front when opened, and a plain panel after them.
class BringToFrontTest : public ::testing::Test {
protected:
    void SetUp() override {
        enabled.clear();
        registerPlatformTypes(types);
        types.add<EnableProbe>();
        world.setAssetLoader(&loader);
        loader.loadSceneText(world, R"({"objects": [
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "A", "active": false, "components": [
              {"type": "UiRect", "size": [300, 300]}, {"type": "BringToFront"}, {"type": "Image"}, {"type": "EnableProbe"}]},
            {"name": "B", "active": false, "components": [
              {"type": "UiRect", "size": [300, 300]}, {"type": "BringToFront"}, {"type": "Image"}, {"type": "EnableProbe"}]},
            {"name": "C", "active": false, "components": [
              {"type": "UiRect", "size": [300, 300]}, {"type": "BringToFront"}, {"type": "Image"}, {"type": "EnableProbe"}]},
            {"name": "Plain", "components": [{"type": "UiRect", "position": [0, -500], "size": [100, 100]},
              {"type": "Image"}, {"type": "EnableProbe"}]}
          ]}]})",
                             "front.json");
        world.frame(1.0f / 60);
        enabled.clear();
    }
    GameObject& at(const std::string& name) { return *world.findPath("/Canvas/" + name); }
    // Names of the canvas's active children, back to front.
    std::string order() {
        std::string out;
        for (GameObject* o : UiLayout::drawOrder(world))
            if (o->parent() && o->parent()->name() == "Canvas") out += o->name();
        return out;
    }

    TypeRegistry types;
    Log log;
    World world{types, log};
    SceneLoader loader{"."};
};

TEST_F(BringToFrontTest, TheDialogOpenedLastIsInFrontAndTakesThePointer) {
    struct Case {
        std::vector<std::string> steps;  // "+X" opens X, "-X" closes it
        std::string order;               // active children, back to front
        const char* top;                 // what the pointer hits where they overlap
    };
    const Case cases[] = {
        {{"+A"}, "PlainA", "A"},
        {{"+A", "+B"}, "PlainAB", "B"},
        {{"+B", "+A"}, "PlainBA", "A"},
        {{"+A", "+B", "-B"}, "PlainA", "A"},         // the other is still there when it closes
        {{"+A", "+B", "-A", "+A"}, "PlainBA", "A"},  // reopened: in front again
        {{"+C", "+A", "+B"}, "PlainCAB", "B"},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& step : c.steps) {
            trace += step + " ";
            at(step.substr(1)).setActive(step[0] == '+');
        }
        SCOPED_TRACE(trace);
        EXPECT_EQ(order(), c.order);
        EXPECT_EQ(UiLayout::hit(world, {360, 640}), &at(c.top));
        for (const char* name : {"A", "B", "C"}) at(name).setActive(false);
    }
}

// Dialogs that are active when their canvas comes back each move to the front while the canvas
// is being activated; none of their siblings may miss its activation for it.
TEST_F(BringToFrontTest, SiblingsMovingToTheFrontDuringTheirParentsActivationSkipNoOne) {
    at("A").setActive(true);
    at("B").setActive(true);
    GameObject& canvas = *world.findPath("/Canvas");
    canvas.setActive(false);
    enabled.clear();
    canvas.setActive(true);
    std::vector<std::string> seen = enabled;
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "Plain"}));
    for (const char* name : {"A", "B", "Plain"}) EXPECT_TRUE(at(name).activeInHierarchy()) << name;
    EXPECT_FALSE(at("C").activeInHierarchy());
}

}  // namespace
}  // namespace qb
