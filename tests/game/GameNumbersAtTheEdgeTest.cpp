// Coins, score, health and damage near the int limit stop at it instead of wrapping around.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "battle/CombatFixture.h"
#include "meta/BoxWatchAd.h"
#include "support/FixtureGame.h"

using qb::test::FixtureGame;

namespace {

// One case of the saturation table. The test zeroes coins and score before setup runs, so setup
// names just the values it moves to the limit, act is the step under test, and coins and score are
// the totals expected afterwards.
struct EdgeCase {
    const char* name;
    std::function<void(GameManager&)> setup;
    std::function<void(GameManager&)> act;
    int coins, score;
};
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class ProfileAtTheEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(ProfileAtTheEdge, SaturatesCoinsAndScore) {
    const EdgeCase& c = GetParam();
    FixtureGame g;
    g.start();
    // Zeroed after start(), so the expected totals depend on the case alone and not on what
    // starting the game left in them.
    g.game().myCoins = 0;
    g.game().myScore = 0;
    c.setup(g.game());
    c.act(g.game());
    EXPECT_EQ(g.game().myCoins, c.coins);
    EXPECT_EQ(g.game().myScore, c.score);
    // The label must show the saturated number too, not a value taken before the clamp.
    EXPECT_EQ(g.run("text @GameManager.textMyCoins"), "ok " + std::to_string(c.coins));
}

// In ScorePastTheTop the score passes the limit by 5 while the coins simply go from 0 to 10, so
// the two totals must saturate separately. In ScoreBonusBeyondAFloatsIntRange, 2000000000 times
// 3.0 is 6000000000, which no int holds, and converting such a float to int is undefined in C++:
// the limit has to be applied before the conversion.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileAtTheEdge,
    ::testing::Values(EdgeCase{"CoinsPastTheTop", [](GameManager& g) { g.myCoins = INT_MAX - 1; },
                               [](GameManager& g) { g.AddCoins(10); }, INT_MAX, 0},
                      EdgeCase{"CoinsPastTheBottom", [](GameManager& g) { g.myCoins = INT_MIN + 1; },
                               [](GameManager& g) { g.AddCoins(-10); }, INT_MIN, 0},
                      EdgeCase{"ScorePastTheTop", [](GameManager& g) { g.myScore = INT_MAX - 5; },
                               [](GameManager& g) { g.UpdateScore(10, 0); }, 10, INT_MAX},
                      EdgeCase{"ScoreBonusPastTheTop", [](GameManager&) {},
                               [](GameManager& g) { g.UpdateScore(INT_MAX - 1, 0.5f); }, INT_MAX, INT_MAX},
                      EdgeCase{"ScoreBonusBeyondAFloatsIntRange", [](GameManager&) {},
                               [](GameManager& g) { g.UpdateScore(2000000000, 3.0f); }, INT_MAX, INT_MAX},
                      EdgeCase{"WinBonusAtTheTop",
                               [](GameManager& g) {
                                   // The totals are set after this call, so nothing the start does
                                   // to them can move the case away from the edge. Only 3 more
                                   // coins fit below the limit.
                                   g.ButStartGame();
                                   g.myScore = INT_MAX;
                                   g.myCoins = INT_MAX - 3;
                               },
                               [](GameManager& g) { g.ShowGameOver(true); }, INT_MAX, INT_MAX},
                      EdgeCase{"TripledRewardAtTheTop", [](GameManager& g) { g.myScore = INT_MAX / 2; },
                               [](GameManager& g) {
                                   // INT_MAX / 2 is 1073741823. Twice that is 2147483646, one
                                   // short of the limit, so the coins, starting from 0, reach
                                   // INT_MAX only if more than two shares are paid.
                                   g.ShowWatchAd(INT_MAX / 2, false, false, true);
                                   BoxWatchAd& box = *g.boxWatchAd->getComponent<BoxWatchAd>();
                                   // The result comes before the close, and the totals are read
                                   // after both, so the case does not depend on which of the two
                                   // pays.
                                   box.ResultWatchAd();
                                   box.ButClose();
                               },
                               INT_MAX, INT_MAX}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileAtTheEdge, FormulasUpgradesAndTheAimBonusStopAtTheTop) {
    FixtureGame g;
    g.start();
    GameManager& game = g.game();
    // With the levels themselves at the limit, a formula that adds even 1 to a level or multiplies
    // it has to clamp.
    game.myDamage = game.myHealth = game.myEarning = INT_MAX;
    EXPECT_EQ(game.GetDamageByLevel(), INT_MAX);
    EXPECT_EQ(game.GetHealthByLevel(), INT_MAX);
    EXPECT_EQ(game.GetEarningByLevel(), INT_MAX);
    EXPECT_EQ(game.GetCostDamageByLevel(), INT_MAX);
    EXPECT_EQ(game.GetCostHealthByLevel(), INT_MAX);
    EXPECT_EQ(game.GetCostEarningByLevel(), INT_MAX);
    game.UpgradeDamage();
    game.UpgradeHealth();
    game.UpgradeEarning();
    EXPECT_EQ(game.myDamage, INT_MAX);
    EXPECT_EQ(game.myHealth, INT_MAX);
    EXPECT_EQ(game.myEarning, INT_MAX);
    EXPECT_EQ(g.hero(0).myDamage, INT_MAX);
    EXPECT_EQ(g.hero(0).maxHealth, INT_MAX);
    // Only the sign is checked. Two healths of INT_MAX added with wraparound would give -2.
    EXPECT_GT(game.myHealthNow, 0) << "the squad's total stops at the top";
    game.TapPrecision(100);
    EXPECT_EQ(game.bonusDamage, INT_MAX);
}

// buff is signed: a positive value heals and a negative one hurts. after is the health expected
// once it is applied.
struct HitAtTheEdge {
    const char* name;
    int health, buff, after;
};
void PrintTo(const HitAtTheEdge& c, std::ostream* os) { *os << c.name; }

class HealthAtTheEdge : public CombatFixture, public ::testing::WithParamInterface<HitAtTheEdge> {};

TEST_P(HealthAtTheEdge, StaysBetweenZeroAndTheMaximum) {
    const HitAtTheEdge& c = GetParam();
    PlayerManager& unit = enemy({0, 0, 0});
    frames();
    // These fields are set after frames(), so the unit's own setup cannot overwrite them and the
    // result follows from the case's numbers.
    unit.avoidDamage = 0;
    unit.maxHealth = INT_MAX;
    unit.nowHealth = c.health;
    unit.SetHealth(c.buff);
    EXPECT_EQ(unit.nowHealth, c.after);
}

// The lowest int has no positive counterpart, so a hit of INT_MIN cannot be negated to get its
// size; 30 plus INT_MIN is far below zero and must end at 0. The last case leaves exactly 1, which
// shows that the clamp does not swallow a legal remainder.
INSTANTIATE_TEST_SUITE_P(Cases, HealthAtTheEdge,
                         ::testing::Values(HitAtTheEdge{"HealPastTheTop", INT_MAX - 1, INT_MAX, INT_MAX},
                                           HitAtTheEdge{"HugeHealOnAFullUnit", INT_MAX, 10, INT_MAX},
                                           HitAtTheEdge{"HitOfTheLowestInt", 30, INT_MIN, 0},
                                           HitAtTheEdge{"HitOfAlmostAllHealth", INT_MAX, -(INT_MAX - 1), 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CombatFixture, EnemiesOfTheLastLevelHavePositiveHealthAndDamage) {
    game().myLevel = INT_MAX;
    PlayerManager& unit = enemy({0, 0, 0});
    frames();
    // More than half the int range shows that growth by level neither wrapped nor collapsed,
    // without pinning the exact formula.
    EXPECT_GT(unit.maxHealth, INT_MAX / 2);
    EXPECT_GT(unit.myDamage, INT_MAX / 2);
    // Even a health of INT_MAX plus INT_MIN is -1, so this hit kills whatever health the level
    // gave.
    unit.SetHealth(INT_MIN);
    EXPECT_EQ(unit.stateHero, StateHero::die);
}

}  // namespace
