// The fight's picture as players meet it: the bot plays real levels through the game's own
// controls with the game's own scenes, and every frame of each fight is looked at as each window
// shape draws it. Every living hero stays in the lower part of the picture, clear of its edges,
// however the squad spreads, runs ahead or loses its lead; and every enemy that fights was on
// screen for a while before it did, whichever spawn point it came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "backends/headless/HeadlessRunner.h"
#include "battle/PlayerManager.h"
#include "battlefield/TerrainManager.h"
#include "game/GameManager.h"
#include "game/StoreKeys.h"
#include "main/Autoplay.h"
#include "main/GameHost.h"
#include "platform/render/Camera.h"
#include "platform/render/Visibility.h"
#include "presentation/FightFraming.h"
#include "support/WindowShapes.h"

namespace qb {
namespace {

using test::kWindowShapes;
using test::WindowShape;
constexpr size_t kShapeCount = std::size(kWindowShapes);

// Where a hero's feet may be drawn, in fractions of the screen from its bottom-left corner.
constexpr float kLowest = 0.05f, kHighest = 0.5f, kSideMargin = 0.03f;
// How long an enemy is on screen, at least, before it first attacks or is hit.
constexpr double kSeenBeforeFighting = 0.5;

// Where a world point is drawn on a screen of the given shape, as fractions of its width and
// height from the bottom-left corner, as the renderer draws it; false behind the eye.
bool drawnOn(const Camera& camera, const WindowShape& shape, Vec3 p, Vec2& at) {
    float aspect = static_cast<float>(shape.width) / static_cast<float>(shape.height);
    Vec4 c = (cameraProjection(camera, aspect) * cameraDrawnView(camera)).transform({p.x, p.y, p.z, 1});
    if (c.w <= 0) return false;
    at = {(c.x / c.w + 1) * 0.5f, (c.y / c.w + 1) * 0.5f};
    return true;
}

bool inSight(Vec2 at) { return at.x > 0.02f && at.x < 0.98f && at.y > 0.02f && at.y < 0.98f; }

// The farthest each edge of one shape's picture was approached by a hero's feet, and by whom.
struct Extremes {
    float lowest = 1, highest = 0, leftmost = 1, rightmost = 0;
    std::string low, high, left, right;
    void add(Vec2 at, const std::string& who) {
        if (at.y < lowest) lowest = at.y, low = who;
        if (at.y > highest) highest = at.y, high = who;
        if (at.x < leftmost) leftmost = at.x, left = who;
        if (at.x > rightmost) rightmost = at.x, right = who;
    }
};

// An enemy from its spawn on: how long it was on one shape's screen before it first fought.
struct Watched {
    const PlayerManager* unit;
    std::string who;
    double seconds = 0;
    bool fought = false;
};

struct Case {
    const char* name;           // the test's name
    int level, damage, health;  // the profile the bot starts from
    long levels;                // how many levels it plays
};

// A fresh start through the first bands (one hero, then two and three, a lost lead among them),
// and a strong profile where the squad has four.
const Case kCases[] = {
    {"FirstLevelsFromAFreshStart", 1, 0, 0, 12},
    {"FourHeroes", 20, 40, 40, 2},
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class SquadFraming : public ::testing::TestWithParam<Case> {};

// Plays the case on a screen of one shape and checks the picture as each of `shapes` draws it.
void WatchLevels(const Case& c, const WindowShape& played, const std::vector<size_t>& shapes) {
    quillbrook::HostConfig config;
    config.assets = QB_ASSETS_DIR;
    quillbrook::GameHost host(std::move(config));
    host.headlessPlatform().setScreenSize(played.width, played.height);
    host.store().setInt(StoreKeys::myLevel, c.level);
    host.store().setInt(StoreKeys::myDamage, c.damage);
    host.store().setInt(StoreKeys::myHealth, c.health);
    HeadlessRunner runner(host.world(), 1.0f / 30);
    host.start("Boot");
    runner.frames(3);
    quillbrook::Autoplay bot(
        runner, [](const std::string&) {}, 1);

    World& world = host.world();
    const Camera& camera = *Camera::main(world);
    const FightFraming& framing = *camera.gameObject().getComponent<FightFraming>();
    std::vector<Extremes> extremes(kShapeCount);
    std::vector<Watched> enemies[kShapeCount];
    long framed = 0;
    size_t mostHeroes = 0;
    std::string problem;
    while (bot.finishedLevels() < c.levels) {
        ASSERT_TRUE(bot.frame(problem)) << problem;
        const GameManager& game = *GameManager::instane;
        // The fight, once its framing has eased in.
        if (game.gameState != StatusGame::play || framing.Blend() < 1) continue;
        ++framed;
        char when[48];
        std::snprintf(when, sizeof when, " on level %d at %.2f s", game.myLevel, world.time().time);
        size_t living = 0;
        for (const auto& hero : game.myPlayers) {
            if (!hero || hero->stateHero == StateHero::die || !hero->gameObject().activeInHierarchy()) continue;
            ++living;
            for (size_t s : shapes) {
                Vec2 at;
                ASSERT_TRUE(drawnOn(camera, kWindowShapes[s], hero->gameObject().position(), at));
                extremes[s].add(at, hero->gameObject().name() + when);
            }
        }
        mostHeroes = std::max(mostHeroes, living);
        for (const ObjectRef& point : game.myTerrain->pointEnemys)
            for (const GameObject* child : point->children()) {
                const PlayerManager* unit = child->getComponent<PlayerManager>();
                if (!unit || !child->activeInHierarchy()) continue;
                bool fighting = unit->stateHero == StateHero::attack || unit->stateHero == StateHero::getHit;
                for (size_t s : shapes) {
                    std::vector<Watched>& list = enemies[s];
                    auto it = std::find_if(list.begin(), list.end(), [&](const Watched& w) { return w.unit == unit; });
                    if (it == list.end()) it = list.insert(list.end(), {unit, "from " + point->name() + when});
                    if (it->fought || unit->stateHero == StateHero::die) continue;
                    Vec2 at;
                    if (fighting)
                        it->fought = true;
                    else if (drawnOn(camera, kWindowShapes[s], child->position(), at) && inSight(at))
                        it->seconds += runner.frameTime();
                }
            }
    }
    ASSERT_GT(framed, 1000) << "the fights were watched";
    ASSERT_GE(mostHeroes, c.level == 1 ? 3u : 4u) << "the squad grew as expected";

    for (size_t s : shapes) {
        SCOPED_TRACE(kWindowShapes[s].name);
        const Extremes& e = extremes[s];
        EXPECT_GT(e.lowest, kLowest) << e.low << " is drawn at the bottom edge or below it";
        EXPECT_LT(e.highest, kHighest) << e.high << " is drawn above the lower half";
        EXPECT_GT(e.leftmost, kSideMargin) << e.left << " is drawn at the left edge or beyond";
        EXPECT_LT(e.rightmost, 1 - kSideMargin) << e.right << " is drawn at the right edge or beyond";
        size_t fought = 0;
        for (const Watched& w : enemies[s]) {
            if (!w.fought) continue;
            ++fought;
            EXPECT_GE(w.seconds, kSeenBeforeFighting)
                << "the enemy " << w.who << " fought after " << w.seconds << " s on screen";
        }
        EXPECT_GT(fought, 10u) << "enemies came and fought";
    }
}

// The picture's framing follows the screen's shape: each shape is looked at from a game of its
// own (shapes alike but for their size or safe area share one). The bot plays each the same.
float aspectOf(const WindowShape& shape) { return static_cast<float>(shape.width) / static_cast<float>(shape.height); }

TEST_P(SquadFraming, EveryLivingHeroStaysLowOnScreenAndEveryEnemyIsSeenComing) {
    const Case& c = GetParam();
    std::vector<bool> checked(kShapeCount, false);
    for (size_t first = 0; first < kShapeCount; ++first) {
        if (checked[first]) continue;
        const WindowShape& played = kWindowShapes[first];
        SCOPED_TRACE(std::string("played on ") + played.name);
        std::vector<size_t> shapes;
        for (size_t s = first; s < kShapeCount; ++s)
            if (!checked[s] && aspectOf(kWindowShapes[s]) == aspectOf(played)) {
                shapes.push_back(s);
                checked[s] = true;
            }
        WatchLevels(c, played, shapes);
    }
}

INSTANTIATE_TEST_SUITE_P(BotLevels, SquadFraming, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qb
