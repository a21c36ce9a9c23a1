// The camera keeps the offset it had from a hero when the following began.
#include <gtest/gtest.h>

#include "game/CameraManager.h"
#include "support/FixtureGame.h"

using qb::test::FixtureGame;

namespace {

class CameraFollow : public ::testing::Test {
protected:
    // Built from a static function, because no other member exists yet when this one is
    // initialised.
    FixtureGame g{cameraScene()};
    static qb::test::FixtureOptions cameraScene() {
        qb::test::FixtureOptions o;
        o.scene = "camera.json";
        return o;
    }
    // Members are initialised in the order they are declared, so this line runs start() before the
    // lookups below. Moving it under them would search a game that has not started.
    FixtureGame& started = g.start();
    qb::GameObject& camera = g.at("/MainCamera");
    CameraManager& follow = g.get<CameraManager>("/MainCamera");
    qb::GameObject& a = g.at("/A");
    qb::GameObject& b = g.at("/B");
    void move(qb::GameObject& o, qb::Vec3 by) { o.setPosition(o.position() + by); }
};

TEST_F(CameraFollow, KeepsTheOffsetWhileTheHeroWalks) {
    follow.SetFollow(true, &a);
    EXPECT_EQ(camera.position(), (qb::Vec3{1, 10, -10})) << "starting to follow moves nothing";
    move(a, {3, 0, 0});
    g.frame();
    EXPECT_EQ(camera.position(), (qb::Vec3{4, 10, -10}));
}

// After the first hero's step the camera is at x = 3, and taking up the second hero must leave it
// there. From then on the second hero's step in z counts, and the first hero's 9 units do not.
TEST_F(CameraFollow, SwitchingHeroesNeverJumps) {
    follow.SetFollow(true, &a);
    move(a, {2, 0, 0});
    g.frame();
    follow.SetFollow(true, &b);
    g.frame();
    EXPECT_EQ(camera.position(), (qb::Vec3{3, 10, -10}));
    move(b, {0, 0, 1});
    move(a, {9, 0, 0});
    g.frame();
    EXPECT_EQ(camera.position(), (qb::Vec3{3, 10, -9}));
}

TEST_F(CameraFollow, StopsWhenToldOrWhenTheHeroIsRemoved) {
    follow.SetFollow(true, &a);
    follow.SetFollow(false, &a);
    move(a, {3, 0, 0});
    g.frame();
    EXPECT_EQ(camera.position(), (qb::Vec3{1, 10, -10}));

    follow.SetFollow(true, &b);
    g.world().destroy(b);
    g.frame();
    g.frame();
    EXPECT_EQ(camera.position(), (qb::Vec3{1, 10, -10}));
    EXPECT_EQ(g.run("get CameraManager.follower"), "ok none");
}

// The hero and the offset outlive the stop: (1, 10, -10) plus the hero's move of (-2, 0, 5) gives
// (-1, 10, -5).
TEST_F(CameraFollow, ResetFollowPutsTheCameraBackAtTheOffset) {
    follow.SetFollow(true, &a);
    follow.SetFollow(false, &a);
    move(a, {-2, 0, 5});
    g.frame();
    ASSERT_EQ(g.run("call CameraManager.ResetFollow"), "ok");
    EXPECT_EQ(camera.position(), (qb::Vec3{-1, 10, -5}));
}

}  // namespace
