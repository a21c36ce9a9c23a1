// Health changes, floating texts, the death sequence and kill rewards of the combat unit.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/CombatFixture.h"
#include "meta/ButtonWatchX2.h"
#include "platform/core/WorldResolver.h"
#include "platform/physics/Volume.h"

namespace {

using qb::Vec3;

// Green tells the two text colours apart: red stays below 0.5, yellow lies above 0.7, so no colour
// can pass both tests.
bool isRed(const qb::Color& c) { return c.r > 0.9f && c.g < 0.5f && c.b < 0.5f; }
bool isYellow(const qb::Color& c) { return c.r > 0.9f && c.g > 0.7f && c.b < 0.5f; }

// The health bar is drawn by scaling along x, so this reads as the share of health left: 18 of 30
// gives 0.6.
float barOf(PlayerManager& unit) { return unit.healthProcess->localScale().x; }

// Not four templates: a tower is the enemy template with isBuilding set, and a running enemy is
// one put into the run state.
enum class Kind { Enemy, RunningEnemy, Tower, Hero };

// buff is a signed change, negative for damage. texts lists the floating texts expected, and
// getHit tells whether the stun trigger must be set.
struct HitCase {
    const char* name;
    Kind kind;
    int avoidDamage;
    int buff;
    int health;  // from 30
    std::vector<std::string> texts;
    bool getHit;
    StateHero state;
};
// Test names in ctest show the case, not a dump of its bytes.
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class SetHealth : public CombatFixture, public ::testing::WithParamInterface<HitCase> {};

TEST_P(SetHealth, ChangesHealthBarTextAndReaction) {
    const HitCase& c = GetParam();
    PlayerManager& unit = c.kind == Kind::Hero ? hero({0, 0, 0}) : enemy({0, 0, 0});
    frames();
    unit.isBuilding = c.kind == Kind::Tower;
    unit.avoidDamage = c.avoidDamage;
    unit.maxHealth = unit.nowHealth = 30;
    if (c.kind == Kind::RunningEnemy) unit.stateHero = StateHero::run;
    // As the only squad member, the hero's own health must equal the squad total checked at the
    // end.
    if (c.kind == Kind::Hero) game().myPlayers.emplace_back(&unit);
    // Reading the triggers also clears them, so the next read shows only what SetHealth set.
    fired(unit);

    unit.SetHealth(c.buff);

    EXPECT_EQ(unit.nowHealth, c.health);
    EXPECT_FLOAT_EQ(barOf(unit), static_cast<float>(c.health) / 30.0f);
    EXPECT_EQ(textStrings(), c.texts);
    for (qb::Text3D* t : texts()) EXPECT_TRUE(isRed(t->color)) << t->text;
    // Kept in a variable because a second call to fired would come back empty.
    std::vector<std::string> triggers = fired(unit);
    bool stunned = std::find(triggers.begin(), triggers.end(), "TriGetHit") != triggers.end();
    EXPECT_EQ(stunned, c.getHit);
    EXPECT_EQ(unit.stateHero, c.state);
    if (c.state == StateHero::die) {
        EXPECT_NE(std::find(triggers.begin(), triggers.end(), "TriDie"), triggers.end());
    }
    if (c.kind == Kind::Hero) {
        EXPECT_EQ(game().myHealthNow, c.health) << "the squad health is recomputed";
    }
}

// Only the standing enemy is stunned; a runner, a tower and a hero keep their state. Overkill
// shows the full -40 while health stops at 0. Damage to heroes shows no number, yet a dodge shows
// "miss" for both sides. Healing at full health stays at 30 without a text.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetHealth,
    ::testing::Values(HitCase{"EnemyHit", Kind::Enemy, 0, -12, 18, {"-12"}, true, StateHero::getHit},
                      HitCase{"RunningEnemyHit", Kind::RunningEnemy, 0, -12, 18, {"-12"}, false, StateHero::run},
                      HitCase{"TowerHit", Kind::Tower, 0, -12, 18, {"-12"}, false, StateHero::idle},
                      HitCase{"ExactKill", Kind::Enemy, 0, -30, 0, {"-30"}, false, StateHero::die},
                      HitCase{"OverKill", Kind::Enemy, 0, -40, 0, {"-40"}, false, StateHero::die},
                      HitCase{"HeroHit", Kind::Hero, 0, -12, 18, {}, false, StateHero::idle},
                      HitCase{"HeroKilled", Kind::Hero, 0, -31, 0, {}, false, StateHero::die},
                      HitCase{"EnemyDodges", Kind::Enemy, 100, -12, 30, {"miss"}, false, StateHero::idle},
                      HitCase{"HeroDodges", Kind::Hero, 100, -12, 30, {"miss"}, false, StateHero::idle},
                      HitCase{"HealCapped", Kind::Enemy, 0, 5, 30, {}, false, StateHero::idle}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CombatFixture, DodgeZeroNeverMissesAndHundredAlwaysMisses) {
    // At both ends of the range the outcome is certain, so the test does not hang on the random
    // seed: 200 hits of 1 leave 800 of 1000, or take nothing.
    for (int avoid : {0, 100}) {
        PlayerManager& unit = enemy({0, 0, avoid * 1.0f});
        frames();
        unit.avoidDamage = avoid;
        unit.maxHealth = unit.nowHealth = 1000;
        for (int i = 0; i < 200; ++i) unit.SetHealth(-1);
        EXPECT_EQ(unit.nowHealth, avoid == 0 ? 800 : 1000) << "avoidDamage " << avoid;
    }
}

TEST_F(CombatFixture, HitsOnTheDeadAreIgnored) {
    PlayerManager& unit = enemy({0, 0, 0});
    frames();
    unit.maxHealth = unit.nowHealth = 10;
    unit.SetHealth(-10);
    ASSERT_EQ(unit.stateHero, StateHero::die);
    // Clears the death triggers, so the last check would catch a second reaction.
    fired(unit);
    size_t shown = texts().size();
    unit.SetHealth(-5);
    // Healing is ignored as well, otherwise a dead unit would have health again while still in the
    // die state.
    unit.SetHealth(5);
    EXPECT_EQ(unit.nowHealth, 0);
    EXPECT_EQ(texts().size(), shown);
    EXPECT_TRUE(fired(unit).empty());
}

// The attack clip's shooting events may still be crossed in the frame of a death: the dead
// fire nothing.
TEST_F(CombatFixture, TheDeadFireNoProjectiles) {
    PlayerManager& shooter = hero({0, 0, 0});
    PlayerManager& target = enemy({0, 0, 3});
    frames();
    ASSERT_TRUE(shooter.myBullet && shooter.myFirer) << "the fixture hero shoots";
    // Aimed through the field table, as the control protocol would.
    qb::WorldResolver resolver(world());
    // Writes the field by name from the target's path in the world, so the shooter has a target
    // without waiting for it to pick one.
    PlayerManager::staticType()
        .findField("targetAttack")
        ->parse(&shooter, world().pathOf(target.gameObject()), resolver);
    shooter.SetShootDamage();
    // Proves that this shooter can fire while alive. No frame runs before the second count, so
    // none of these projectiles can disappear and hide a new one.
    const size_t alive = bullets().size();
    ASSERT_GT(alive, 0u);
    // Rules out a dodge, which would leave the shooter alive.
    shooter.avoidDamage = 0;
    shooter.maxHealth = shooter.nowHealth = 1;
    shooter.SetHealth(-1);
    ASSERT_EQ(shooter.stateHero, StateHero::die);
    shooter.SetShootDamage();
    EXPECT_EQ(bullets().size(), alive);
}

struct DeathCase {
    const char* name;
    bool isHero;
};
void PrintTo(const DeathCase& c, std::ostream* os) { *os << c.name; }

class DeathSequence : public CombatFixture, public ::testing::WithParamInterface<DeathCase> {};

// Follows one death frame by frame, checking just before and exactly at each step. Enemy and hero
// share the timing but differ in two ways: only the enemy pays a reward, and only the enemy is
// destroyed, while the hero is switched off and kept.
TEST_P(DeathSequence, StateAtOnceRewardAtHalfASecondRemovalAtOneAndAHalf) {
    const bool isHero = GetParam().isHero;
    PlayerManager& unit = isHero ? hero({0, 0, 0}) : enemy({0, 0, 0});
    frames();
    unit.maxHealth = unit.nowHealth = 10;
    if (isHero) game().myPlayers.emplace_back(&unit);
    // An enemy is destroyed during the test, so its existence is asked through this reference
    // before unit is used again.
    qb::Ref<PlayerManager> ref(&unit);
    qb::Body* body = unit.gameObject().getComponent<qb::Body>();
    int scoreBefore = game().myScore;
    fired(unit);

    unit.SetHealth(-10);  // time 0
    EXPECT_EQ(unit.stateHero, StateHero::die);
    std::vector<std::string> triggers = fired(unit);
    EXPECT_NE(std::find(triggers.begin(), triggers.end(), "TriDie"), triggers.end());
    // The collider goes off and the body turns kinematic in the same call that kills, before any
    // frame runs.
    EXPECT_FALSE(unit.myCollider->activeSelf());
    EXPECT_TRUE(body->isKinematic);

    // One frame is 1/60 s: frame 30 is 0.5 s, frame 90 is 1.5 s.
    frames(29);
    EXPECT_EQ(countRoots("EffectDie"), 0u);
    EXPECT_EQ(game().myScore, scoreBefore);
    frames(1);
    EXPECT_EQ(countRoots("EffectDie"), 1u);
    EXPECT_EQ(countRoots("EffectCoin"), isHero ? 0u : 1u);
    EXPECT_EQ(game().myScore > scoreBefore, !isHero) << "only enemies and towers pay";
    // Brings the count to frame 89, the last one on which the body must still be visible.
    frames(59);
    ASSERT_TRUE(ref);
    EXPECT_TRUE(unit.gameObject().activeSelf());
    frames(1);
    if (isHero) {
        ASSERT_TRUE(ref) << "a dead hero stays in the squad";
        EXPECT_FALSE(unit.gameObject().activeSelf());
        EXPECT_EQ(unit.stateHero, StateHero::die);
    } else {
        EXPECT_FALSE(ref) << "a dead enemy is destroyed";
    }
    // Frame 209 after the death. The effects appeared at frame 30 and last 180 frames, so they
    // must still be there now and be gone one frame later.
    frames(119);  // effects live 3 s from 0.5 s: gone at frame 210
    EXPECT_EQ(countRoots("EffectDie"), 1u);
    frames(1);
    EXPECT_EQ(countRoots("EffectDie"), 0u);
    EXPECT_EQ(countRoots("EffectCoin"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DeathSequence, ::testing::Values(DeathCase{"Enemy", false}, DeathCase{"Hero", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// text is the label expected over the unit and paid the amount added to both score and coins. They
// differ when coins are doubled: "+127x2" pays 254.
struct RewardCase {
    const char* name;
    int level;
    float base;
    bool doubled;
    StatusGame state;
    const char* text;
    int paid;
};
void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }

class KillReward : public CombatFixture, public ::testing::WithParamInterface<RewardCase> {};

// The rows fit a share of 2 percent of the base for each level: 100 at level 10 gives 100 + 20. A
// share ending in one half goes to the even neighbour, so 2.5 adds 2 and 3.5 adds 4.
TEST_P(KillReward, PaysBasePlusLevelShareRoundedHalfToEven) {
    const RewardCase& c = GetParam();
    PlayerManager& unit = enemy({0, 0, 0});
    frames();
    game().myLevel = c.level;
    game().gameState = c.state;
    if (c.doubled) game().butWatchX->StartRun();
    // The range is one wide and the expected amounts all build on its lower end, which keeps the
    // payout predictable.
    unit.bonusCoin = {c.base, c.base + 1};
    int score = game().myScore;
    int coins = game().myCoins;
    unit.SetHealth(-unit.nowHealth);
    // Counted after the killing hit has shown its own number, so the one text added later is the
    // reward.
    size_t damageTexts = texts().size();
    // The reward comes half a second after the death, 30 frames, and not with the hit itself.
    frames(30);
    EXPECT_EQ(game().myScore - score, c.paid);
    EXPECT_EQ(game().myCoins - coins, c.paid);
    std::vector<qb::Text3D*> shown = texts();
    ASSERT_EQ(shown.size(), damageTexts + 1);
    // texts() lists the oldest first, so the reward is the last one.
    EXPECT_EQ(shown.back()->text, c.text);
    EXPECT_TRUE(isYellow(shown.back()->color));
}

// The last row shows that a reward is still paid when the level has ended between the spawn and
// the kill.
INSTANTIATE_TEST_SUITE_P(
    Cases, KillReward,
    ::testing::Values(RewardCase{"Level1Base125", 1, 125, false, StatusGame::play, "+127", 127},  // 2.5 rounds to 2
                      RewardCase{"Level1Base175", 1, 175, false, StatusGame::play, "+179", 179},  // 3.5 rounds to 4
                      RewardCase{"Level10Base100", 10, 100, false, StatusGame::play, "+120", 120},
                      RewardCase{"DoubleCoins", 1, 125, true, StatusGame::play, "+127x2", 254},
                      RewardCase{"AfterTheLevelWasLost", 1, 125, false, StatusGame::over, "+127", 127}),
    [](const auto& info) { return std::string(info.param.name); });

// Hits that follow one another quickly show their numbers side by side, not on top of one
// another; a fourth comes back to the first place, by then risen out of the way.
TEST_F(CombatFixture, FloatingTextsAtOneUnitSpreadInsteadOfPiling) {
    // Placed away from the origin, so texts that ignored the unit's position would fail the checks
    // on x and z.
    PlayerManager& unit = enemy({2, 0, 3});
    frames();
    unit.avoidDamage = 0;
    unit.maxHealth = unit.nowHealth = 1000;
    // All four hits land without a frame between them, so no text has risen yet and the places
    // compared are the starting ones.
    for (int hit = 0; hit < 4; ++hit) unit.SetHealth(-10);
    std::vector<qb::Vec3> at;
    // The label is a child object; the place given to the text is that of its parent.
    for (qb::Text3D* t : texts()) at.push_back(t->gameObject().parent()->position());
    ASSERT_EQ(at.size(), 4u);
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = i + 1; j < 3; ++j) {
            // Adds the distances in x and y, so a pair may be kept apart sideways, in height or by
            // both.
            qb::Vec3 d = at[i] - at[j];
            EXPECT_GT(std::fabs(d.x) + std::fabs(d.y), 0.9f) << "texts " << i << " and " << j << " pile up";
        }
    for (const qb::Vec3& p : at) {
        // Three texts side by side, each over 0.9 from the next, would need more than 1.8, but
        // this allows a width of only 1.2. Some of the spread must therefore be in height.
        EXPECT_NEAR(p.x, 2, 0.6f) << "beside the unit";
        EXPECT_FLOAT_EQ(p.z, 3);
    }
    // The places repeat after three texts, so the fourth starts exactly where the first did.
    EXPECT_EQ(at[3], at[0]);
}

}  // namespace
