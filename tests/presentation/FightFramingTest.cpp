// The fight as it is framed, on screens of every shape and for every size of squad: the squad
// stands in the lower half (below 60 % of the height), the far spawn point is in view under the
// controls, the fight's controls stay clear of every tower the field may hold, the coins show,
// the ground's detail lies flat on the arena, the menu keeps the camera's own view, and the
// game's rules still read the camera's own view, not the picture's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "backends/headless/HeadlessRunner.h"
#include "battle/PlayerManager.h"
#include "battlefield/TerrainManager.h"
#include "game/GameManager.h"
#include "game/StoreKeys.h"
#include "main/GameHost.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshShape.h"
#include "platform/render/Visibility.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"
#include "support/WindowShapes.h"

namespace qb {
namespace {

using Shape = test::WindowShape;
const auto& kShapes = test::kWindowShapes;

// The first level of each roster band: one, two, three and four heroes.
const int kBandLevels[] = {1, 3, 6, 20};

const char* const kFightControls[] = {"/Canvas/FormGame/ButWatchX2", "/Canvas/FormGame/CoinPanel",
                                      "/Canvas/FormGame/HealthPanel"};

// The main scene at a level, started and past the precision bar, with the picture framed for
// the fight (the enemies are still to come).
struct Fight {
    Fight(const Shape& shape, int level) {
        quillbrook::HostConfig config;
        config.assets = QB_ASSETS_DIR;
        host = std::make_unique<quillbrook::GameHost>(std::move(config));
        host->headlessPlatform().setScreenSize(shape.width, shape.height);
        host->headlessPlatform().setSafeArea(shape.insets);
        host->store().setInt(StoreKeys::myLevel, level);
        runner = std::make_unique<HeadlessRunner>(host->world(), 1.0f / 60);
        host->start("Boot");
        runner->frames(3);
    }
    void play() {
        ASSERT_EQ(runner->click(at("/Canvas/FormMenu/ButStart")), "");
        runner->frames(10);
        ASSERT_EQ(runner->click(at("/Canvas/PrecisionBar/TapArea")), "");
        runner->frames(60);
    }
    GameObject& at(const std::string& path) {
        GameObject* o = host->world().findPath(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    Camera& camera() { return *Camera::main(host->world()); }
    const Canvas& canvas() { return *host->world().findComponent<Canvas>(); }
    // Where a world point is drawn, in canvas units (origin bottom-left), as the renderer draws it.
    Vec2 drawnAt(Vec3 p) {
        Rect whole = canvas().rect();
        Mat4 viewProjection = cameraProjection(camera(), whole.width / whole.height) * cameraDrawnView(camera());
        Vec4 c = viewProjection.transform({p.x, p.y, p.z, 1});
        return {whole.x + (c.x / c.w + 1) * 0.5f * whole.width, whole.y + (c.y / c.w + 1) * 0.5f * whole.height};
    }
    // The screen rectangle a tower standing at a point covers, with its health bar.
    Rect towerAt(Vec3 foot) {
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
        for (float dx : {-kTowerRadius, kTowerRadius})
            for (float dz : {-kTowerRadius, kTowerRadius})
                for (float y : {0.0f, kTowerHeight}) {
                    Vec2 s = drawnAt(foot + Vec3{dx, y, dz});
                    left = std::min(left, s.x), right = std::max(right, s.x);
                    bottom = std::min(bottom, s.y), top = std::max(top, s.y);
                }
        return {left, bottom, right - left, top - bottom};
    }
    // The widest part of a tower (its roof) and the top of its health bar.
    static constexpr float kTowerRadius = 0.95f;
    static constexpr float kTowerHeight = 4.15f;

    std::unique_ptr<quillbrook::GameHost> host;
    std::unique_ptr<HeadlessRunner> runner;
};

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(FightFraming, TheMenuKeepsTheCameraOwnViewAndTheFightEasesAwayFromIt) {
    Fight game(kShapes[0], 1);
    const Vec3 own = game.camera().gameObject().position();
    EXPECT_EQ(game.camera().drawnOffset, Vec3{});
    EXPECT_EQ(game.camera().drawnPitch, 0.0f);
    game.play();
    EXPECT_NE(game.camera().drawnOffset, Vec3{});
    EXPECT_LT(game.camera().drawnPitch, 0.0f) << "the fight looks further ahead than the menu";
    EXPECT_EQ(game.camera().gameObject().position(), own) << "only the picture moves, not the camera";
}

TEST(FightFraming, TheSquadStandsInTheLowerHalfWithTheFarSpawnInViewUnderTheControls) {
    for (const Shape& shape : kShapes)
        for (int level : kBandLevels) {
            SCOPED_TRACE(std::string(shape.name) + ", level " + std::to_string(level));
            Fight game(shape, level);
            game.play();
            const Rect whole = game.canvas().rect();
            const float middle = whole.y + whole.height * 0.5f;
            const GameObject& squad = game.at("/PlayerContain");
            ASSERT_GT(squad.children().size(), 0u);
            for (const GameObject* hero : squad.children()) {
                Vec2 feet = game.drawnAt(hero->position());
                EXPECT_LT(feet.y, whole.y + whole.height * 0.4f)
                    << hero->name() << " stands in the lower half, not near the middle";
                EXPECT_GT(feet.y, whole.y + whole.height * 0.1f) << hero->name() << " stands clear of the bottom edge";
                EXPECT_GT(feet.x, whole.x);
                EXPECT_LT(feet.x, whole.x + whole.width);
            }
            // The spawn point straight ahead, where the wave comes from, is seen under the controls.
            Vec2 spawn = game.drawnAt(game.at("/Battlefield/SpawnPoints/S0").position());
            float controlsBottom = whole.y + whole.height;
            for (const char* path : kFightControls)
                controlsBottom = std::min(controlsBottom, UiLayout::rectOf(game.at(path))->y);
            EXPECT_GT(spawn.y, middle);
            EXPECT_LT(spawn.y, controlsBottom);
        }
}

TEST(FightFraming, TheFightControlsStayClearOfEveryTowerPoint) {
    for (const Shape& shape : kShapes)
        for (int level : kBandLevels) {
            SCOPED_TRACE(std::string(shape.name) + ", level " + std::to_string(level));
            Fight game(shape, level);
            game.play();
            const GameObject& points = game.at("/Battlefield/TowerPoints");
            ASSERT_GT(points.children().size(), 0u);
            for (const char* path : kFightControls) {
                Rect control = *UiLayout::rectOf(game.at(path));
                for (const GameObject* point : points.children())
                    EXPECT_FALSE(overlap(control, game.towerAt(point->position())))
                        << path << " covers the tower at " << point->name();
            }
        }
}

// The menu's coin counter is hidden in the fight; the fight's own shows the coins as kills pay them.
TEST(FightFraming, TheFightShowsTheCoinsAsTheyArePaid) {
    Fight game(kShapes[0], 1);
    game.play();
    GameObject& counter = game.at("/Canvas/FormGame/CoinPanel/TextCoins");
    ASSERT_TRUE(counter.activeInHierarchy());
    ASSERT_FALSE(game.at("/Canvas/FormMenu").activeInHierarchy());
    GameManager::instane->AddCoins(25);
    game.runner->frame();
    EXPECT_EQ(counter.getComponent<Text>()->text, std::to_string(GameManager::instane->myCoins));
    EXPECT_EQ(counter.getComponent<Text>()->text, "25");
}

// The ground's paths, patches and rim lie flat on the arena of every environment: each top just
// above the arena's (seen, and not fighting it for depth) and under the units' blob shadows, and
// inside the rim.
TEST(FightFraming, TheGroundDetailLiesFlatOnTheArenaUnderTheShadows) {
    Fight game(kShapes[0], 1);
    const GameObject& environments = game.at("/Battlefield/Environments");
    ASSERT_GT(environments.children().size(), 0u);
    for (const GameObject* environment : environments.children()) {
        SCOPED_TRACE(environment->name());
        const GameObject* arena = environment->findChild("Arena");
        const GameObject* detail = environment->findChild("GroundDetail");
        ASSERT_NE(arena, nullptr);
        ASSERT_NE(detail, nullptr);
        // Cylinders are 2 high at scale 1, boxes 1; a disc is flat.
        auto top = [](const GameObject& o) {
            const MeshShape& shape = *o.getComponent<MeshShape>();
            if (shape.mesh == "disc") return o.localPosition().y;
            return o.localPosition().y + o.localScale().y * (shape.mesh == "cylinder" ? 1.0f : 0.5f);
        };
        const float arenaTop = top(*arena), radius = arena->localScale().x * 0.5f;
        ASSERT_GT(detail->children().size(), 0u);
        for (const GameObject* piece : detail->children()) {
            SCOPED_TRACE(piece->name());
            ASSERT_NE(piece->getComponent<MeshShape>(), nullptr);
            const Vec3 at = piece->localPosition();
            if (piece->name() == "Rim") {
                EXPECT_LT(top(*piece), arenaTop) << "under the arena, showing round its edge";
                EXPECT_GT(piece->localScale().x * 0.5f, radius);
                continue;
            }
            EXPECT_GT(top(*piece), arenaTop + 0.002f);
            EXPECT_LT(top(*piece), 0.02f) << "under the blob shadows, which lie 0.02 above the ground";
            EXPECT_LT(std::hypot(at.x, at.z), radius);
        }
    }
}

// A spot far ahead that the fight's picture shows but the camera's own view does not: the game
// decides by the camera's own view (whether a unit is on screen), so for it the spot stays off
// screen.
TEST(FightFraming, TheGameStillDecidesByTheCameraOwnView) {
    Fight game(kShapes[0], 1);
    game.play();
    GameObject& probe = game.host->world().createObject("Probe");
    probe.setPosition({0, 0, 44});
    probe.setLocalScale({0.2f, 0.2f, 0.2f});
    Vec2 drawn = game.drawnAt(probe.position());
    const Rect whole = game.canvas().rect();
    ASSERT_GT(drawn.y, whole.y + whole.height * 0.5f);
    ASSERT_LT(drawn.y, whole.y + whole.height) << "the picture shows the spot";
    EXPECT_FALSE(isVisibleToAnyCamera(probe));
}

// The picture only follows the squad while something draws the world (the bot draws nothing).
// Drawn again in the middle of a fight, the first picture frames the squad where it stands then,
// and from there on the picture is the one a world drawn throughout shows, as its easing settles.
TEST(FightFraming, AFightDrawnAgainFramesTheSquadWhereItStandsNow) {
    constexpr int kUndrawnFrames = 150, kSettleFrames = 180;
    struct Picture {
        Vec3 offset;
        float pitch;
    };
    // The picture of every frame from the fight's start on, with nothing drawn for a while or not.
    auto watch = [](bool pause, std::vector<Picture>& pictures, std::vector<float>& lowest,
                    std::vector<float>& highest) {
        Fight game(kShapes[0], 6);
        game.play();
        AnimationSystem& animation = AnimationSystem::of(game.host->world());
        const Rect whole = game.canvas().rect();
        for (int frame = 0; frame < kUndrawnFrames + kSettleFrames; ++frame) {
            if (pause && frame == 0) animation.setDrawn(false);
            if (pause && frame == kUndrawnFrames) animation.setDrawn(true);
            game.runner->frame();
            ASSERT_EQ(GameManager::instane->gameState, StatusGame::play) << "frame " << frame;
            pictures.push_back({game.camera().drawnOffset, game.camera().drawnPitch});
            float low = 1, high = 0;
            for (const auto& hero : GameManager::instane->myPlayers) {
                if (!hero || hero->stateHero == StateHero::die) continue;
                float y = (game.drawnAt(hero->gameObject().position()).y - whole.y) / whole.height;
                low = std::min(low, y), high = std::max(high, y);
            }
            lowest.push_back(low), highest.push_back(high);
        }
    };
    std::vector<Picture> drawn, paused;
    std::vector<float> drawnLow, drawnHigh, pausedLow, pausedHigh;
    watch(false, drawn, drawnLow, drawnHigh);
    watch(true, paused, pausedLow, pausedHigh);
    ASSERT_EQ(paused.size(), drawn.size());
    const size_t resumed = kUndrawnFrames, last = drawn.size() - 1;
    // From the first picture drawn again on, every living hero stands in the lower part of the
    // picture, clear of its bottom, as in the world drawn throughout; the tilt is the same.
    for (size_t frame = resumed; frame <= last; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(paused[frame].pitch, drawn[frame].pitch);
        EXPECT_GT(pausedLow[frame], 0.05f);
        EXPECT_LT(pausedHigh[frame], 0.5f);
        EXPECT_GT(drawnLow[frame], 0.05f);
        EXPECT_LT(drawnHigh[frame], 0.5f);
    }
    // Then both follow the same squad with the same easing: the pictures meet.
    EXPECT_LT(length(paused[last].offset - drawn[last].offset), 0.02f);
}

}  // namespace
}  // namespace qb
