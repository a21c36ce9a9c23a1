// The composed game for any backend: where it keeps its settings and log, switching scenes, and
// passing the application's pause and resume to every component.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <vector>

#include "main/GameHost.h"
#include "platform/core/TypeBuilder.h"
#include "support/TempFolder.h"

namespace qb {
namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(QB_TEST_SCENES_DIR) / "host";

// With no folder given the path is empty, which makes the host keep its settings in memory and
// write no files.
quillbrook::HostConfig config(fs::path dataDir = {}) {
    return quillbrook::HostConfig{kAssets, std::move(dataDir), 1, false, nullptr};
}

// Shared by the whole file because the world creates the probes, so the test has no other handle
// on them; it must be cleared before use.
std::vector<bool> pauses;

class PauseProbe : public Component {
    QB_COMPONENT(PauseProbe)
public:
    static void describe(TypeBuilder<PauseProbe>&) {}
    void onApplicationPause(bool paused) override { pauses.push_back(paused); }
};

TEST(GameHostTest, ADataFolderIsCreatedAndHoldsTheLog) {
    test::TempFolder temp;
    // Neither level exists yet, so the host has to create the parent as well as the folder itself.
    fs::path data = temp.path() / "new" / "profile";
    {
        quillbrook::GameHost host(config(data));
        host.store().setInt("coins", 5);
        host.log().print("hello");
    }
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_TRUE(fs::exists(data / "log.txt"));
}

TEST(GameHostTest, AnUnusableDataFolderIsRefusedWithAMessageForTheUser) {
    test::TempFolder temp;
    std::ofstream(temp.path() / "a-file") << "not a folder";
    // Two ways to fail: the path is itself a plain file, or it lies below one, where no folder can
    // be created.
    for (const fs::path& bad : {temp.path() / "a-file", temp.path() / "a-file" / "below"}) {
        try {
            quillbrook::GameHost host(config(bad));
            FAIL() << bad << " accepted";
        } catch (const std::runtime_error& e) {
            // The path has to be in the message, since that is what tells the user which folder to
            // change.
            EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
        }
    }
}

// A machine of a backend, screen and all; the world has no other.
class OtherMachine : public PlatformServices {
public:
    int screenWidth() const override { return 1080; }
    int screenHeight() const override { return 1920; }
};

TEST(GameHostTest, TheGamesIdReachesWhicheverMachineTheWorldUses) {
    quillbrook::GameHost host(config());
    EXPECT_EQ(host.world().platform().applicationId(), "com.quillbrook.game");
    EXPECT_EQ(&host.world().platform(), &host.headlessPlatform());
    OtherMachine other;
    // OtherMachine sets no id of its own, so the one read back below must have been handed over by
    // this call.
    host.usePlatform(other);
    EXPECT_EQ(&host.world().platform(), &other);
    EXPECT_EQ(other.applicationId(), "com.quillbrook.game");
}

TEST(GameHostTest, WithoutADataFolderNothingIsWritten) {
    test::TempFolder temp;
    fs::path cwd = fs::current_path();
    // A file written to a relative path would now land in the empty temporary folder and be
    // noticed. The working directory belongs to the whole process, so it is put back before the
    // folder is removed.
    fs::current_path(temp.path());
    {
        quillbrook::GameHost host(config());
        host.store().setInt("coins", 5);
        // Saving with no folder counts as success, so callers need no special case for it.
        EXPECT_TRUE(host.store().save());
    }
    fs::current_path(cwd);
    EXPECT_TRUE(fs::is_empty(temp.path()));
}

TEST(GameHostTest, ARequestedSceneReplacesTheRunningOneAtTheEndOfTheFrame) {
    quillbrook::GameHost host(config());
    host.start("First");
    World& world = host.world();
    // The reference turns false once its object is destroyed, which a raw pointer could not show.
    ObjectRef inside = world.findPath("/First/Inside");
    ASSERT_TRUE(inside);
    // This only files the request: update() still runs the old scene, and endFrame() makes the
    // exchange.
    world.loadScene("Second");
    world.update(1.0f / 60.0f);
    EXPECT_TRUE(inside) << "the old scene lives until the frame ends";
    world.endFrame();
    EXPECT_FALSE(inside);
    EXPECT_EQ(world.findPath("/First"), nullptr);
    EXPECT_NE(world.findPath("/Second"), nullptr);
}

TEST(GameHostTest, PauseAndResumeReachEveryComponent) {
    pauses.clear();
    quillbrook::GameHost host(config());
    host.start("First");
    World& world = host.world();
    world.findPath("/First")->addComponent<PauseProbe>();
    world.findPath("/First/Inside")->addComponent<PauseProbe>();
    world.frame(1.0f / 60.0f);
    world.setApplicationPaused(true);
    world.setApplicationPaused(false);
    // Both probes hear the pause before either hears the resume, hence two true values and then
    // two false ones.
    EXPECT_EQ(pauses, (std::vector<bool>{true, true, false, false}));
}

}  // namespace
}  // namespace qb
