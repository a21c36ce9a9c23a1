// Targeting, cooldown, skill rhythm and the start-of-life draws of the combat unit.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/CombatFixture.h"
#include "battle/MyParent.h"
#include "platform/physics/Volume.h"
#include "platform/random/Random.h"

namespace {

using qb::Vec3;

class PlayerManagerTest : public CombatFixture {
protected:
    // Frames until the unit starts an attack, at most `limit`; returns the frame count or -1.
    long framesUntilAttack(PlayerManager& unit, long limit = 120) {
        for (long i = 1; i <= limit; ++i) {
            frames();
            if (unit.stateHero == StateHero::attack) return i;
        }
        return -1;
    }
};

struct NearestCase {
    const char* name;
    Vec3 first;   // enters the hero's range first
    Vec3 second;  // a few frames later
    bool expectFirst;
};
// Test names in ctest show the case, not a dump of its bytes.
void PrintTo(const NearestCase& c, std::ostream* os) { *os << c.name; }

class NearestTarget : public PlayerManagerTest, public ::testing::WithParamInterface<NearestCase> {};

TEST_P(NearestTarget, PicksTheNearestEntryAndTheEarlierEntryOnATie) {
    const NearestCase& c = GetParam();
    PlayerManager& h = hero({0, 0, 0});
    PlayerManager& a = dummy(c.first);
    frames(3);
    ASSERT_EQ(h.targets().size(), 1u);
    PlayerManager& b = dummy(c.second);
    frames(3);
    ASSERT_EQ(h.targets().size(), 2u);
    ASSERT_EQ(h.attackTarget(), nullptr) << "the cooldown must still be running when both are listed";
    ASSERT_GT(framesUntilAttack(h), 0);
    EXPECT_EQ(h.attackTarget(), c.expectFirst ? &a : &b);
    EXPECT_EQ(h.lookTarget(), h.attackTarget());
}

INSTANTIATE_TEST_SUITE_P(Cases, NearestTarget,
                         ::testing::Values(NearestCase{"TieLeftFirst", {-3, 0, 0}, {3, 0, 0}, true},
                                           NearestCase{"TieRightFirst", {3, 0, 0}, {-3, 0, 0}, true},
                                           NearestCase{"SecondNearer", {-3, 0, 0}, {0, 0, 2}, false},
                                           NearestCase{"FirstNearer", {0, 0, 2}, {-3, 0, 0}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TurnCase {
    const char* name;
    // Done once the unit has stood facing its target long enough for its turning to settle.
    void (*change)(PlayerManager& unit, PlayerManager& target);
};
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class KeepsFacing : public PlayerManagerTest, public ::testing::WithParamInterface<TurnCase> {
protected:
    // How far the unit's model looks from its target, as the cosine of the angle between them.
    static float facing(PlayerManager& unit, PlayerManager& target) {
        Vec3 forward = unit.myModel->rotation() * Vec3{0, 0, 1};
        Vec3 toTarget = target.gameObject().position() - unit.gameObject().position();
        return qb::dot(qb::normalized(forward), qb::normalized(toTarget));
    }
};

// A unit that stands facing its target skips turning while nothing it turns from changes; any change
// (the target, the unit, the model itself) turns it again.
TEST_P(KeepsFacing, AfterItsTurnSettledWhateverMovesTheTargetOrTheModel) {
    PlayerManager& h = hero({0, 0, 0});
    PlayerManager& e = dummy({3, 0, 2});
    frames(3);
    ASSERT_EQ(h.targets().size(), 1u);
    h.SetAttack(&e);
    frames(600);
    ASSERT_GT(facing(h, e), 0.9999f);
    GetParam().change(h, e);
    ASSERT_LT(facing(h, e), 0.99f) << "the change must turn the model away from the target";
    frames(120);
    EXPECT_GT(facing(h, e), 0.9999f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeepsFacing,
    ::testing::Values(TurnCase{"TargetSteps",
                               [](PlayerManager&, PlayerManager& e) {
                                   e.gameObject().setPosition({-2, 0, 3});
                               }},
                      TurnCase{"UnitTurned",
                               [](PlayerManager& h, PlayerManager&) {
                                   h.gameObject().setRotation(qb::Quat::axisAngle({0, 1, 0}, 2.0f));
                               }},
                      TurnCase{"ModelTurnedBySomethingElse",
                               [](PlayerManager& h, PlayerManager&) {
                                   h.myModel->setLocalRotation(qb::Quat::axisAngle({0, 1, 0}, -1.5f));
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

struct LossCase {
    const char* name;
    bool destroy;  // else killed
};
void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

class KeepsLivingTarget : public PlayerManagerTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(KeepsLivingTarget, UntilItDiesOrIsDestroyedThenTakesTheNearerOne) {
    PlayerManager& h = hero({0, 0, 0});
    h.cooldown = 0.05f;
    PlayerManager& far = dummy({0, 0, 4});
    ASSERT_GT(framesUntilAttack(h), 0);
    ASSERT_EQ(h.attackTarget(), &far);
    PlayerManager& near = dummy({0, 0, -1.5f});
    for (int attack = 0; attack < 5; ++attack) {
        h.SetFinishAttack();
        ASSERT_GT(framesUntilAttack(h), 0);
        ASSERT_EQ(h.targets().size(), 2u);
        EXPECT_EQ(h.attackTarget(), &far) << "attack " << attack;
    }
    if (GetParam().destroy) {
        world().destroy(far.gameObject());
    } else {
        far.SetHealth(-1000);
    }
    h.SetFinishAttack();
    ASSERT_GT(framesUntilAttack(h), 0);
    EXPECT_EQ(h.attackTarget(), &near);
    EXPECT_EQ(h.targets().size(), 1u) << "the lost target leaves the list";
}

INSTANTIATE_TEST_SUITE_P(Cases, KeepsLivingTarget,
                         ::testing::Values(LossCase{"Killed", false}, LossCase{"Destroyed", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerManagerTest, CooldownCountsOnlyInIdleAndRunAndAttacksOnTheFrameAfterItPasses) {
    PlayerManager& h = hero({0, 0, 0});
    // 15 frames make 0.25 (not past), the 16th carries the count past 0.26 and only counts.
    h.cooldown = 0.26f;
    dummy({3, 0, 0});
    EXPECT_EQ(framesUntilAttack(h), 17);
    for (StateHero blocking : {StateHero::attack, StateHero::getHit}) {
        if (blocking == StateHero::getHit) h.SetGetHit();
        ASSERT_EQ(h.stateHero, blocking);
        frames(40);
        EXPECT_EQ(h.cooldownCounted(), 0.0f) << "counted while in state " << static_cast<int>(blocking);
        h.SetFinishAttack();
        ASSERT_EQ(h.stateHero, StateHero::idle);
        EXPECT_EQ(framesUntilAttack(h), 17) << "after state " << static_cast<int>(blocking);
    }
}

TEST_F(PlayerManagerTest, RunningTimeCountsSoTheAttackStartsInTheFrameTheTargetIsListed) {
    PlayerManager& h = hero({0, 0, 0});
    PlayerManager& target = dummy({0, 0, 12});
    frames(2);
    h.SetAttack(&target);
    ASSERT_EQ(h.stateHero, StateHero::run);
    long ran = 0;
    while (h.targets().empty() && ran < 600) {
        frames();
        ++ran;
    }
    ASSERT_GT(ran, 60) << "ran for over a second";
    EXPECT_EQ(h.stateHero, StateHero::attack);
    EXPECT_EQ(h.attackTarget(), &target);
}

struct SkillCase {
    const char* name;
    bool isHero;
    qb::Vec2 timeSkill;
    int attacks;
    int skillAt;  // 1-based attack that fires "TriSkill", 0 for never
};
void PrintTo(const SkillCase& c, std::ostream* os) { *os << c.name; }

class SkillRhythm : public PlayerManagerTest, public ::testing::WithParamInterface<SkillCase> {};

TEST_P(SkillRhythm, NormalAttacksThenTheSkill) {
    const SkillCase& c = GetParam();
    PlayerManager& h = hero({0, 0, 0});
    PlayerManager& e = enemy({0, 0, 3});
    PlayerManager& attacker = c.isHero ? h : e;
    PlayerManager& victim = c.isHero ? e : h;
    attacker.timeSkill = c.timeSkill;
    attacker.cooldown = 1000;  // attacks come from the calls below only
    frames(3);
    ASSERT_EQ(attacker.targets().size(), 1u);
    fired(attacker);
    for (int i = 1; i <= c.attacks; ++i) {
        attacker.SetAttack(&victim);
        std::vector<std::string> triggers = fired(attacker);
        ASSERT_EQ(triggers.size(), 1u);
        if (i == c.skillAt) {
            EXPECT_EQ(triggers[0], "TriSkill");
            EXPECT_EQ(attacker.attacksSinceSkill(), 0);
            EXPECT_EQ(attacker.attacksBeforeSkill(), 10);
        } else {
            EXPECT_TRUE(triggers[0] == "TriAttack1" || triggers[0] == "TriAttack2")
                << "attack " << i << ": " << triggers[0];
        }
        EXPECT_EQ(attacker.stateHero, StateHero::attack);
    }
    if (!c.isHero) {
        EXPECT_EQ(attacker.attacksSinceSkill(), 0) << "enemies never count their attacks";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SkillRhythm,
                         ::testing::Values(SkillCase{"HeroTenThenSkill", true, {10, 11}, 13, 11},
                                           SkillCase{"EnemyDefaultNever", false, {10, 15}, 40, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerManagerTest, HeroWithDefaultRangeUsesItsDrawnCountThenDrawsAgainWithinTenToFourteen) {
    PlayerManager& h = hero({0, 0, 0});
    PlayerManager& e = enemy({0, 0, 3});
    h.cooldown = 1000;
    frames(3);
    for (int cycle = 0; cycle < 4; ++cycle) {
        int due = h.attacksBeforeSkill();
        ASSERT_GE(due, 10);
        ASSERT_LE(due, 14);
        fired(h);
        for (int i = 0; i < due; ++i) {
            h.SetAttack(&e);
            ASSERT_NE(fired(h), std::vector<std::string>{"TriSkill"}) << "cycle " << cycle << " attack " << i;
        }
        h.SetAttack(&e);
        EXPECT_EQ(fired(h), std::vector<std::string>{"TriSkill"}) << "cycle " << cycle;
    }
}

struct DrawCase {
    int level;
    int healthDraw;
    int damageDraw;
    int health;
    int damage;
};
void PrintTo(const DrawCase& c, std::ostream* os) {
    *os << "level " << c.level << ", draws " << c.healthDraw << "% and " << c.damageDraw << "%";
}

class EnemyStats : public PlayerManagerTest, public ::testing::WithParamInterface<DrawCase> {};

// A seed whose draws at an enemy's start (skill count, then health, then damage) give r and s.
uint64_t seedFor(int r, int s) {
    for (uint64_t seed = 1;; ++seed) {
        qb::Random g(seed);
        g.range(10, 15);
        if (g.range(0, 10) == r && g.range(0, 10) == s) return seed;
    }
}

TEST_P(EnemyStats, HealthAndDamageComeFromTheLevelLessTheDrawnPercent) {
    const DrawCase& c = GetParam();
    game().myLevel = c.level;
    PlayerManager& e = enemy({0, 0, 0});
    world().random().reseed(seedFor(c.healthDraw, c.damageDraw));
    frames();
    EXPECT_EQ(e.maxHealth, c.health);
    EXPECT_EQ(e.nowHealth, c.health);
    EXPECT_EQ(e.myDamage, c.damage);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyStats,
                         ::testing::Values(DrawCase{1, 5, 5, 66, 10},  // 3.5 rounds to 4, 0.5 to 0
                                           DrawCase{2, 5, 5, 86, 14},  // 4.5 rounds to 4
                                           DrawCase{1, 0, 0, 70, 10}, DrawCase{1, 9, 9, 64, 9}));

struct MenuCase {
    StatusGame state;
    size_t listed;
};
void PrintTo(const MenuCase& c, std::ostream* os) { *os << "state " << static_cast<int>(c.state); }

class TriggerStep : public PlayerManagerTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(TriggerStep, ListsEnteringEnemiesExceptInTheMenu) {
    game().gameState = GetParam().state;
    PlayerManager& h = hero({0, 0, 0});
    dummy({0, 0, 3});
    frames(3);
    EXPECT_EQ(h.targets().size(), GetParam().listed);
    // An enemy ignored in the menu does not come back by itself once play starts.
    game().gameState = StatusGame::play;
    frames(3);
    EXPECT_EQ(h.targets().size(), GetParam().listed);
}

INSTANTIATE_TEST_SUITE_P(States, TriggerStep,
                         ::testing::Values(MenuCase{StatusGame::menu, 0}, MenuCase{StatusGame::play, 1},
                                           MenuCase{StatusGame::over, 1}));

TEST_F(PlayerManagerTest, AUnitWithTwoVolumesOrEnteringTwiceIsListedOnce) {
    PlayerManager& h = hero({0, 0, 0});
    PlayerManager& e = dummy({0, 0, 3});
    qb::GameObject& extra = world().createObject("Extra", &e.gameObject());
    extra.setLayer(9);
    extra.setLocalPosition({0, 1, 0});
    extra.addComponent<qb::BoxVolume>();
    extra.addComponent<MyParent>().myParent = &e.gameObject();
    frames(3);
    ASSERT_EQ(h.targets().size(), 1u);
    e.gameObject().setPosition({0, 0, 30});
    frames(3);
    e.gameObject().setPosition({0, 0, 3});
    frames(3);
    EXPECT_EQ(h.targets().size(), 1u);
    EXPECT_EQ(h.targets()[0].get(), &e);
}

// A hero keeps hitting one target that does not fall while one enemy after another walks into its
// range and is destroyed: the list keeps the living, not every unit the fight ever brought, and
// the target chosen stays the same.
TEST_F(PlayerManagerTest, TargetListStaysShortWhileUnitsComeAndGoInALongFight) {
    PlayerManager& h = hero({0, 0, 0});
    h.cooldown = 0.05f;
    PlayerManager& wall = dummy({0, 0, 2});
    wall.maxHealth = wall.nowHealth = 100000000;
    ASSERT_GT(framesUntilAttack(h), 0);
    ASSERT_EQ(h.attackTarget(), &wall);
    size_t longest = 0;
    for (int i = 0; i < 100; ++i) {
        PlayerManager& passer = dummy({0, 0, 3});
        frames(3);
        ASSERT_EQ(h.targets().back().get(), &passer) << "passer " << i << " is listed";
        longest = std::max(longest, h.targets().size());
        world().destroy(passer.gameObject());
        h.SetFinishAttack();
        ASSERT_GT(framesUntilAttack(h), 0);
        ASSERT_EQ(h.attackTarget(), &wall) << "passer " << i;
    }
    EXPECT_LE(longest, 32u) << "one entry per unit that ever passed";
}

// With nothing to do, an enemy goes for the squad's first living hero; with the whole squad down,
// for the last unit that hit it.
TEST_F(PlayerManagerTest, AnIdleEnemyGoesForTheFirstLivingHeroElseTheUnitThatHitIt) {
    PlayerManager& first = hero({0, 0, 0});
    PlayerManager& second = hero({2, 0, 0});
    PlayerManager& hitter = dummy({-20, 0, -20});
    game().myPlayers.emplace_back(&first);
    game().myPlayers.emplace_back(&second);
    frames();
    first.SetHealth(-100000);
    PlayerManager& far = enemy({20, 0, 20});
    frames(2);
    EXPECT_EQ(far.lookTarget(), &second) << "the dead first hero is passed over";

    second.SetHealth(-100000);
    PlayerManager& late = enemy({-20, 0, 20});
    late.SetTargetHitMe(&hitter);
    frames(2);
    EXPECT_EQ(late.lookTarget(), &hitter);
}

}  // namespace

namespace {

struct MissCase {
    const char* name;
    Vec3 heroMovesTo;  // half a second into the enemy's run at the hero's start point
};
void PrintTo(const MissCase& c, std::ostream* os) { *os << c.name; }

class MissedRun : public PlayerManagerTest, public ::testing::WithParamInterface<MissCase> {};

// A run keeps its direction, so an enemy whose hero stepped out of its path passes it by. Once past
// its target it turns back at the nearest living hero instead of running off the field for ever
// (the level would wait for it and never end).
TEST_P(MissedRun, AnEnemyThatMissedAMovingHeroTurnsBackAndReachesIt) {
    PlayerManager& h = hero({0, 0, 0});
    // A hero that stands and never fights back: only the enemy's run is under test.
    h.layerEnemy.bits = 0;
    h.cooldown = 1000;
    game().myPlayers.emplace_back(&h);
    PlayerManager& e = enemy({12, 0, 0});
    frames();
    e.SetAttack(&h);
    ASSERT_EQ(e.stateHero, StateHero::run);
    frames(30);
    h.gameObject().setPosition(GetParam().heroMovesTo);
    float farthest = 0;
    long ran = 0;
    while (e.stateHero == StateHero::run && ran < 60 * 30) {
        frames();
        ++ran;
        farthest = std::max(farthest, qb::distance(e.gameObject().position(), h.gameObject().position()));
    }
    EXPECT_EQ(e.stateHero, StateHero::attack) << "still running after 30 s, at x = " << e.gameObject().position().x;
    EXPECT_EQ(e.attackTarget(), &h);
    EXPECT_LT(farthest, 30.0f) << "ran off the field before turning back";
}

INSTANTIATE_TEST_SUITE_P(Cases, MissedRun,
                         ::testing::Values(MissCase{"StepsAside", {0, 0, 10}}, MissCase{"StepsFarAside", {0, 0, -25}},
                                           MissCase{"StepsBehindTheEnemy", {20, 0, 8}},
                                           MissCase{"StepsBackAlongThePath", {-8, 0, 6}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
