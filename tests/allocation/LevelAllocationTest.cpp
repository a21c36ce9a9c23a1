// A level of the game as a player meets it on a fresh start allocates nothing while it is fought:
// the game's own scenes and art, the menu's start and the precision bar clicked as a finger would,
// every frame drawn into a draw list between the world's update and the end of its frame, as the
// window does. Counted from the first enemy of the wave to the frame that ends the level (which
// saves the profile): skill attacks, projectiles, floating texts, deaths and coins.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "backends/headless/HeadlessRunner.h"
#include "battle/BulletManager.h"
#include "battle/PlayerManager.h"
#include "battlefield/TerrainManager.h"
#include "game/GameManager.h"
#include "game/StoreKeys.h"
#include "main/FrameArt.h"
#include "main/GameHost.h"
#include "meta/PrecisionManager.h"
#include "platform/render/DrawList.h"
#include "platform/render/PictureLibrary.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Widgets.h"
#include "support/CountingAllocator.h"

namespace {

using quillbrook::GameHost;
using quillbrook::HostConfig;

// What the counted frames showed, so a quiet window cannot pass for a fight.
struct Seen {
    int skills = 0;       // a hero's attack count started again: a skill attack was made
    int projectiles = 0;  // most flying at once
    int texts = 0;        // most floating texts at once
    int enemyDeaths = 0;  // most enemies lying dead at once
    int heroDeaths = 0;
    int coinsGained = 0;
};

template <class T>
int countInTree(const qb::GameObject& object) {
    int n = object.getComponent<T>() ? 1 : 0;
    for (const qb::GameObject* child : object.children()) n += countInTree<T>(*child);
    return n;
}

int deadEnemiesInTree(const qb::GameObject& object) {
    const PlayerManager* unit = object.getComponent<PlayerManager>();
    int n = unit && !unit->isMyHero && unit->stateHero == StateHero::die ? 1 : 0;
    for (const qb::GameObject* child : object.children()) n += deadEnemiesInTree(*child);
    return n;
}

template <class T>
int countInWorld(const qb::World& world) {
    int n = 0;
    for (const qb::GameObject* root : world.roots()) n += countInTree<T>(*root);
    return n;
}

class Level {
public:
    // A fresh profile at `level` with the upgrades `upgrades` (damage and health), in memory.
    Level(int level, int upgrades)
        : host_(HostConfig{QB_ASSETS_DIR, {}, 3, false, nullptr}), runner_(host_.world(), 1.0f / 60.0f) {
        qb::SettingsStore& store = host_.store();
        store.setInt(StoreKeys::myLevel, level);
        store.setInt(StoreKeys::myDamage, upgrades);
        store.setInt(StoreKeys::myHealth, upgrades);
        art_.loadFont(qb::FrameArt::fontFile(QB_ASSETS_DIR));
        art_.paint();
        scene_.emplace(art_.atlas());
        qb::TextureId id = 1;
        for (const qb::TextureArt& texture : art_.textures()) scene_->setTexture(texture.name, id++);
        host_.start("Boot");
    }

    qb::World& world() { return host_.world(); }
    GameManager& game() { return *GameManager::instane; }

    // One frame as the window runs it, the draw list built from the updated world.
    void frame() {
        qb::World& w = world();
        w.update(runner_.frameTime());
        if (const qb::PictureLibrary* pictures = w.findService<qb::PictureLibrary>())
            for (const std::string& name : art_.takePictures(*pictures)) ADD_FAILURE() << "no room for " << name;
        scene_->build(w, list_, 1080.0f / 1920.0f);
        w.endFrame();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }

    void click(const std::string& path) {
        qb::GameObject* target = world().findPath(path);
        ASSERT_NE(target, nullptr) << path;
        ASSERT_EQ(runner_.click(*target), "") << path;
    }

    // The menu's start, then the precision bar's stop once it runs: the level begins.
    void start() {
        while (!GameManager::instane || GameManager::instane->myPlayers.empty()) frame();
        // A player looks at the menu for a few seconds (the offline earnings are checked meanwhile).
        frames(240);
        click("/Canvas/FormMenu/ButStart");
        PrecisionManager* bar = game().precisionBar->getComponent<PrecisionManager>();
        while (!bar->isStart) frame();
        frames(20);
        click("/Canvas/PrecisionBar/TapArea");
    }

    TerrainManager& terrain() { return *game().myTerrain; }

private:
    GameHost host_;
    qb::HeadlessRunner runner_;
    qb::FrameArt art_;
    std::optional<qb::SceneRenderer> scene_;
    qb::DrawList list_;
};

struct LevelCase {
    const char* name;
    int level;
    int upgrades;
    friend void PrintTo(const LevelCase& c, std::ostream* out) { *out << c.name; }
};

class LevelAllocations : public testing::TestWithParam<LevelCase> {};

TEST_P(LevelAllocations, NoneFromTheFirstEnemyToTheResult) {
    const LevelCase& c = GetParam();
    Level level(c.level, c.upgrades);
    level.start();
    GameManager& game = level.game();
    // The wave is made two seconds after the tap; its pools are filled then.
    while (level.terrain().spawnedCount() == 0) level.frame();
    level.frame();

    Seen seen;
    std::vector<int> attacks;
    for (const auto& hero : game.myPlayers) attacks.push_back(hero->attacksSinceSkill());
    std::vector<bool> dead(game.myPlayers.size(), false);
    const int coinsBefore = game.myCoins;
    long frames = 0, made = 0;
    // Frame by frame, up to the one that ends the level: that one saves the profile (a file
    // written, allocating as it likes) and opens the result, which are not the fight.
    while (frames < 60 * 300) {
        const long before = qb::test::heapAllocations;
        qb::test::tracing = true;
        level.frame();
        qb::test::tracing = false;
        if (game.gameState != StatusGame::play) break;
        made += qb::test::heapAllocations - before;
        ++frames;
        for (size_t i = 0; i < game.myPlayers.size(); ++i) {
            PlayerManager* hero = game.myPlayers[i].get();
            if (!hero) continue;
            if (hero->attacksSinceSkill() < attacks[i]) ++seen.skills;
            attacks[i] = hero->attacksSinceSkill();
            if (hero->stateHero == StateHero::die && !dead[i]) {
                dead[i] = true;
                ++seen.heroDeaths;
            }
        }
        seen.projectiles = std::max(seen.projectiles, countInWorld<BulletManager>(level.world()));
        seen.texts = std::max(seen.texts, countInWorld<qb::Text3D>(level.world()));
        int lying = 0;
        for (const qb::GameObject* root : level.world().roots()) lying += deadEnemiesInTree(*root);
        seen.enemyDeaths = std::max(seen.enemyDeaths, lying);
    }
    seen.coinsGained = game.myCoins - coinsBefore;

    EXPECT_EQ(game.gameState, StatusGame::over) << "the level ends";
    EXPECT_GT(seen.skills, 0) << "skill attacks";
    EXPECT_GT(seen.projectiles, 0) << "projectiles";
    EXPECT_GT(seen.texts, 0) << "floating texts";
    EXPECT_GT(seen.enemyDeaths, 0) << "enemies killed";
    EXPECT_GT(seen.coinsGained, 0) << "coins paid";
    EXPECT_EQ(made, 0) << made << " heap allocations in " << frames << " frames of " << c.name << " (skills "
                       << seen.skills << ", projectiles " << seen.projectiles << ", texts " << seen.texts
                       << ", enemies dead " << seen.enemyDeaths << ", heroes dead " << seen.heroDeaths << ")";
}

INSTANTIATE_TEST_SUITE_P(Profiles, LevelAllocations,
                         testing::Values(LevelCase{"FirstLevel", 1, 1}, LevelCase{"LaterLevel", 12, 10}),
                         [](const testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

}  // namespace
