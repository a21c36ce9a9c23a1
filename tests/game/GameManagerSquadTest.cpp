// The roster bands, the rank display and the squad's health.
#include <gtest/gtest.h>

#include <cmath>

#include "game/CameraManager.h"
#include "game/StoreKeys.h"
#include "platform/ui/Widgets.h"
#include "support/FixtureGame.h"

using qb::test::FixtureGame;
using qb::test::killHero;

namespace {

// The gauge is the share of the current band already covered: level 7 gives (7 - 5) / (10 - 5) =
// 0.4, level 4 gives (4 - 1) / (5 - 1) = 0.75, and the last band shows a full gauge. One started
// game goes through all rows, so a rebuild also has to work from a higher band to a lower one.
TEST(GameManagerRoster, ChoosesTheBandAndFillsTheGauge) {
    struct Case {
        int level;
        const char *now, *next;
        float gauge;
        size_t squad;
        const char* points;
        qb::Vec3 camera;
    };
    // Bands start at levels 1, 5 and 10; "before" marks an icon that the build leaves alone.
    const Case cases[] = {{7, "icon5", "icon10", 0.4f, 3, "/Points5", {0, 12, -12}},
                          {5, "icon5", "icon10", 0.0f, 3, "/Points5", {0, 12, -12}},
                          {4, "icon1", "icon5", 0.75f, 3, "/Points1", {0, 10, -10}},
                          {12, "before", "icon10", 1.0f, 4, "/Points10", {0, 15, -15}}};
    FixtureGame g;
    g.start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Set anew for each row; otherwise the last row, which expects the icon untouched, would
        // find the one left by the row before it.
        g.get<qb::Image>("/Canvas/Rank/IconNow").sprite = {"before"};
        g.game().myLevel = c.level;
        g.game().UpdatePlayer(true);
        g.frame();
        EXPECT_EQ(g.get<qb::Image>("/Canvas/Rank/IconNow").sprite.name, c.now);
        EXPECT_EQ(g.get<qb::Image>("/Canvas/Rank/IconNext").sprite.name, c.next);
        EXPECT_FLOAT_EQ(g.get<qb::Image>("/Canvas/Rank/ProcessHero").fillAmount, c.gauge);
        EXPECT_EQ(g.run("text /Canvas/Rank/LevelBar"), "ok Level " + std::to_string(c.level));
        ASSERT_EQ(g.game().myPlayers.size(), c.squad);
        EXPECT_EQ(g.at("/Squad").childCount(), c.squad) << "the old squad is gone";
        for (size_t i = 0; i < c.squad; ++i)
            EXPECT_EQ(g.hero(i).gameObject().position(), g.at(c.points).child(i)->position());
        EXPECT_EQ(g.at("/MainCamera").position(), c.camera);
    }
}

// The level is stored before start(), which is when the profile is read. A squad of four shown at
// scene start is no promotion, so the icon is set while the effect stays off and its slot empty.
TEST(GameManagerRoster, SceneStartShowsTheRankWithoutTheEffect) {
    FixtureGame g;
    g.store().setInt(StoreKeys::myLevel, 10);
    g.start();
    EXPECT_EQ(g.get<qb::Image>("/Canvas/Rank/IconRank").sprite.name, "icon10");
    EXPECT_EQ(g.game().totalHero, 4);
    EXPECT_EQ(g.run("active @GameManager.effectRank"), "ok 0");
    EXPECT_EQ(g.run("count /Canvas/Rank/EffectRank/Slot"), "ok 0");
}

// Going from level 9 to 10 takes the squad from three heroes to four, and that growth is what sets
// off the effect.
TEST(GameManagerRoster, ResetIntoALargerSquadPlaysTheRankUp) {
    FixtureGame g;
    g.store().setInt(StoreKeys::myLevel, 9);
    g.start();
    EXPECT_EQ(g.get<qb::Image>("/Canvas/Rank/IconRank").sprite.name, "icon5");
    g.game().myLevel = 10;
    g.game().ResetGame();
    g.frame();
    EXPECT_EQ(g.get<qb::Image>("/Canvas/Rank/IconRank").sprite.name, "icon10");
    EXPECT_EQ(g.run("active @GameManager.effectRank"), "ok 1");
    EXPECT_EQ(g.run("count /Canvas/Rank/EffectRank/Slot"), "ok 1");
    EXPECT_EQ(g.run("count /Squad"), "ok 4");
    EXPECT_EQ(g.game().totalHero, 4);

    // A second rank-up replaces the effect rather than stacking it.
    g.game().myLevel = 1;
    g.game().ResetGame();
    g.frame();
    EXPECT_EQ(g.run("count /Canvas/Rank/EffectRank/Slot"), "ok 1");
}

// Levels 4 and 5 lie in different bands but both have three heroes. The heroes and IconNow change
// with the band, whereas IconRank and the effect wait for a larger squad.
TEST(GameManagerRoster, BandChangeWithAnEqualSquadKeepsTheRank) {
    FixtureGame g;
    g.store().setInt(StoreKeys::myLevel, 4);
    g.start();
    g.game().myLevel = 5;
    g.game().ResetGame();
    g.frame();
    EXPECT_EQ(g.at("/Squad").child(0)->name(), "BigHero");
    EXPECT_EQ(g.get<qb::Image>("/Canvas/Rank/IconNow").sprite.name, "icon5");
    EXPECT_EQ(g.get<qb::Image>("/Canvas/Rank/IconRank").sprite.name, "icon1");
    EXPECT_EQ(g.run("active @GameManager.effectRank"), "ok 0");
}

// Three heroes of 120 make 360. One death and a hit of 20 leave 0 + 100 + 120 = 220.
TEST(GameManagerSquadHealth, FollowsDeathsHitsAndAHealthUpgrade) {
    FixtureGame g;
    g.start();
    EXPECT_EQ(g.run("text @GameManager.textHealthNow"), "ok 360/360");
    g.game().ButStartGame();
    killHero(g.hero(0));
    g.hero(1).SetHealth(-20);
    EXPECT_EQ(g.run("text @GameManager.textHealthNow"), "ok 220/360");
    EXPECT_FLOAT_EQ(g.get<qb::Image>("/Canvas/HealthGauge").fillAmount, 220.0f / 360.0f);

    g.hero(1).SetHealth(-50);  // 50 of 120
    // The upgrade raises the maximum from 120 to 140 and gives each living hero the same 20 on
    // top: 50 becomes 70 and 120 becomes 140. The dead hero stays at 0 and is not revived, yet its
    // new maximum counts in the total, hence 210 of 420.
    g.game().UpgradeHealth();
    EXPECT_EQ(g.hero(0).nowHealth, 0);
    EXPECT_EQ(g.hero(1).nowHealth, 70);
    EXPECT_EQ(g.hero(2).nowHealth, 140);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(g.hero(i).maxHealth, 140);
    EXPECT_EQ(g.run("text @GameManager.textHealthNow"), "ok 210/420");
    EXPECT_EQ(g.store().getInt(StoreKeys::myHealth, 0), 2);
}

// The follower changes within the kill itself, before a frame has run. The loop ends at the second
// death because after the third there is no hero to move on to.
TEST(GameManagerSquadHealth, CameraMovesOnToTheNextLivingHeroWithoutAJump) {
    FixtureGame g;
    g.start();
    g.game().ButStartGame();
    g.frame();
    qb::GameObject& camera = g.at("/MainCamera");
    const qb::Vec3 before = camera.position();
    for (size_t dead = 0; dead < 2; ++dead) {
        SCOPED_TRACE(dead);
        killHero(g.hero(dead));
        EXPECT_EQ(g.run("get CameraManager.follower"), "ok " + g.world().pathOf(g.hero(dead + 1).gameObject()));
        g.frame();
        EXPECT_EQ(camera.position(), before) << "no jump at the switch";
        qb::GameObject& next = g.hero(dead + 1).gameObject();
        next.setPosition(next.position() + qb::Vec3{3, 0, 0});
        g.frame();
        EXPECT_EQ(camera.position(), (before + qb::Vec3{3, 0, 0}));
        // Stepping back returns the camera to its starting place, so that the same position can be
        // compared in the next round.
        next.setPosition(next.position() - qb::Vec3{3, 0, 0});
        g.frame();
    }
}

// With nobody alive FindIndexLive() gives 0, the same answer as for a living first hero, so the
// result alone does not tell the two apart. That is why hero 0 is the one moved afterwards: a
// camera still following that index would shift.
TEST(GameManagerSquadHealth, LastDeathStopsTheCamera) {
    FixtureGame g;
    g.start();
    g.game().ButStartGame();
    for (size_t i = 0; i < 3; ++i) killHero(g.hero(i));
    EXPECT_EQ(g.run("get CameraManager.isFollow"), "ok false");
    EXPECT_EQ(g.game().FindIndexLive(), 0);
    qb::GameObject& camera = g.at("/MainCamera");
    const qb::Vec3 before = camera.position();
    g.hero(0).gameObject().setPosition({40, 0, 0});
    g.frame();
    EXPECT_EQ(camera.position(), before);
}

}  // namespace
