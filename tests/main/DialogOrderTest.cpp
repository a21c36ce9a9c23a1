// The game's own dialogs when two are up at once: from the third start the rating prompt opens
// with the scene, and the offline-earnings dialog 3 s later goes in front of it, whole; closing
// the earnings leaves the rating prompt there and working. The prompt's panel clears the menu's
// level panel above it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "backends/headless/HeadlessRunner.h"
#include "core/StoreKeys.h"
#include "main/GameHost.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"
#include "support/ManualClock.h"

namespace qb {
namespace {

constexpr int64_t kNow = 1'800'000'000;

struct Game {
    Game(int width, int height) : clock(kNow) {
        quillbrook::HostConfig config;
        config.assets = QB_ASSETS_DIR;
        config.clock = &clock;
        // No interstitial in front of the earnings dialog: the dialogs alone are under test.
        config.services.adFillRate = 0;
        host = std::make_unique<quillbrook::GameHost>(std::move(config));
        host->headlessPlatform().setScreenSize(width, height);
        host->store().setInt(StoreKeys::timePlayed, 3);
        host->store().setString(StoreKeys::oldTime, std::to_string(kNow - 2 * 3600 - 60));
        runner = std::make_unique<HeadlessRunner>(host->world(), 0.125f);
        host->start("Boot");
        runner->frames(2);
    }
    GameObject& at(const std::string& path) {
        GameObject* o = host->world().findPath(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    Rect rect(const std::string& path) { return *UiLayout::rectOf(at(path)); }
    // Where `path` lies in the drawing order of the canvas's elements.
    long drawnAt(const std::string& path) {
        std::vector<GameObject*> order = UiLayout::drawOrder(host->world());
        auto it = std::find(order.begin(), order.end(), &at(path));
        return it == order.end() ? -1 : it - order.begin();
    }

    test::ManualClock clock;
    std::unique_ptr<quillbrook::GameHost> host;
    std::unique_ptr<HeadlessRunner> runner;
};

bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

TEST(DialogOrder, TheEarningsDialogOpenedLastIsInFrontOfTheRatingPromptWhole) {
    const int shapes[][2] = {{720, 1280}, {1170, 2532}, {1280, 800}};
    for (const auto& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape[0]) + "x" + std::to_string(shape[1]));
        Game game(shape[0], shape[1]);
        ASSERT_TRUE(game.at("/Canvas/BoxRateMe").activeInHierarchy()) << "the third start asks for a rating";
        game.runner->frames(game.runner->framesFor(3.25));
        ASSERT_TRUE(game.at("/Canvas/BoxWatchAd").activeInHierarchy()) << "two hours away pay out";
        ASSERT_TRUE(game.at("/Canvas/BoxRateMe").activeInHierarchy());

        // Drawn after every part of the rating prompt, and covering all of it.
        EXPECT_GT(game.drawnAt("/Canvas/BoxWatchAd"), game.drawnAt("/Canvas/BoxRateMe/Panel/ButClose"));
        Rect earnings = game.rect("/Canvas/BoxWatchAd/Panel");
        for (const char* part : {"/Canvas/BoxRateMe/Panel", "/Canvas/BoxRateMe/Panel/ButClose",
                                 "/Canvas/BoxRateMe/Panel/Stars/Star0", "/Canvas/BoxRateMe/Panel/Stars/Star4"})
            EXPECT_TRUE(inside(game.rect(part), earnings)) << part << " would stick out around the earnings dialog";
        // The pointer reaches the earnings dialog, not the stars under it.
        Rect star = game.rect("/Canvas/BoxRateMe/Panel/Stars/Star2");
        GameObject* hit = UiLayout::hit(game.host->world(), star.center());
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->root(), &game.at("/Canvas"));
        EXPECT_NE(game.host->world().pathOf(*hit).rfind("/Canvas/BoxWatchAd", 0), std::string::npos)
            << game.host->world().pathOf(*hit);

        ASSERT_EQ(game.runner->click(game.at("/Canvas/BoxWatchAd/Panel/ButClose")), "");
        game.runner->frame();
        EXPECT_FALSE(game.at("/Canvas/BoxWatchAd").activeInHierarchy());
        ASSERT_TRUE(game.at("/Canvas/BoxRateMe").activeInHierarchy()) << "the other dialog is still there";
        ASSERT_EQ(game.runner->click(game.at("/Canvas/BoxRateMe/Panel/Stars/Star1")), "");
        EXPECT_EQ(game.host->store().getInt(StoreKeys::rated, 0), 1);
    }
}

TEST(DialogOrder, TheRatingPromptClearsTheLevelPanel) {
    const int shapes[][2] = {{720, 1280}, {540, 960}, {1170, 2532}, {1280, 800}};
    for (const auto& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape[0]) + "x" + std::to_string(shape[1]));
        Game game(shape[0], shape[1]);
        ASSERT_TRUE(game.at("/Canvas/BoxRateMe").activeInHierarchy());
        Rect prompt = game.rect("/Canvas/BoxRateMe/Panel");
        Rect level = game.rect("/Canvas/FormMenu/RankPanel");
        EXPECT_LE(prompt.y + prompt.height, level.y) << "the prompt's top runs into the level panel";
    }
}

}  // namespace
}  // namespace qb
