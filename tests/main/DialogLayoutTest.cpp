// The game's own dialogs and notices on screen. When two dialogs are up at once (from the third
// start the rating prompt opens with the scene, the offline-earnings dialog 3 s later), the one
// opened last is in front, whole, and closing it leaves the other there and working. The prompt's
// panel and the result dialog's ribbon clear the menu's level panel, the loot in the result dialog
// clears its coin and number,
// and the notice of a failed save covers no control of the menu or the fight.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "backends/headless/HeadlessRunner.h"
#include "game/GameManager.h"
#include "game/StoreKeys.h"
#include "main/GameHost.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"
#include "support/ManualClock.h"
#include "support/TempFolder.h"

namespace qb {
namespace {

constexpr int64_t kNow = 1'800'000'000;

struct Game {
    Game(int width, int height, std::filesystem::path dataDir = {}) : clock(kNow) {
        quillbrook::HostConfig config;
        config.assets = QB_ASSETS_DIR;
        config.dataDir = std::move(dataDir);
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

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

const int kShapes[][2] = {{720, 1280}, {540, 960}, {1170, 2532}, {1280, 800}};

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
    for (const auto& shape : kShapes) {
        SCOPED_TRACE(std::to_string(shape[0]) + "x" + std::to_string(shape[1]));
        Game game(shape[0], shape[1]);
        ASSERT_TRUE(game.at("/Canvas/BoxRateMe").activeInHierarchy());
        Rect prompt = game.rect("/Canvas/BoxRateMe/Panel");
        Rect level = game.rect("/Canvas/FormMenu/RankPanel");
        EXPECT_LE(prompt.y + prompt.height, level.y) << "the prompt's top runs into the level panel";
    }
}

// The ribbon along the result dialog's top (the same dialog tells the earnings for the time away)
// sits below the menu's level panel, not across it, in tall and wide windows alike; the dialog
// stays whole inside the safe area, above the banner's strip.
TEST(DialogLayout, TheResultDialogsRibbonClearsTheLevelPanel) {
    const int shapes[][2] = {{540, 960}, {360, 780}, {960, 540}, {720, 1280}, {1170, 2532}, {1280, 800}};
    for (const auto& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape[0]) + "x" + std::to_string(shape[1]));
        Game game(shape[0], shape[1]);
        game.runner->frames(game.runner->framesFor(3.25));
        ASSERT_TRUE(game.at("/Canvas/BoxWatchAd").activeInHierarchy());
        const Rect ribbon = game.rect("/Canvas/BoxWatchAd/Panel/Ribbon");
        const Rect panel = game.rect("/Canvas/BoxWatchAd/Panel");
        const Rect level = game.rect("/Canvas/FormMenu/RankPanel");
        EXPECT_LE(ribbon.y + ribbon.height, level.y) << "the ribbon runs into the level panel";
        const Rect safe = game.host->world().findComponent<Canvas>()->safeRect();
        EXPECT_TRUE(inside(panel, safe));
        EXPECT_GT(panel.y, 96) << "the banner's strip along the bottom edge";
    }
}

TEST(DialogLayout, TheLootInTheResultDialogClearsTheCoinAndTheNumber) {
    for (const auto& shape : kShapes) {
        SCOPED_TRACE(std::to_string(shape[0]) + "x" + std::to_string(shape[1]));
        Game game(shape[0], shape[1]);
        game.runner->frames(game.runner->framesFor(3.25));
        ASSERT_TRUE(game.at("/Canvas/BoxWatchAd").activeInHierarchy());
        const Rect coin = game.rect("/Canvas/BoxWatchAd/Panel/Chest/Coin");
        const Rect number = game.rect("/Canvas/BoxWatchAd/Panel/CoinRow/TextCoins");
        const Rect panel = game.rect("/Canvas/BoxWatchAd/Panel");
        std::vector<Rect> loot;
        for (GameObject* slot : game.at("/Canvas/BoxWatchAd/Panel/Chest/Loot").children())
            for (GameObject* item : slot->child(0)->children()) loot.push_back(*UiLayout::rectOf(*item));
        ASSERT_EQ(loot.size(), 3u) << "one loot item a slot";
        for (size_t i = 0; i < loot.size(); ++i) {
            SCOPED_TRACE("loot item " + std::to_string(i));
            EXPECT_FALSE(overlap(loot[i], coin));
            EXPECT_FALSE(overlap(loot[i], number));
            EXPECT_TRUE(inside(loot[i], panel));
            for (size_t j = i + 1; j < loot.size(); ++j) EXPECT_FALSE(overlap(loot[i], loot[j])) << "and item " << j;
        }
        EXPECT_FALSE(overlap(number, game.rect("/Canvas/BoxWatchAd/Panel/ButWatchAd")));
    }
}

TEST(DialogLayout, TheNoticeOfAFailedSaveCoversNoControl) {
    const char* menu[] = {"/Canvas/FormMenu/CoinPanel",     "/Canvas/FormMenu/ButSetting",
                          "/Canvas/FormMenu/FacebookLogin", "/Canvas/FormMenu/Title",
                          "/Canvas/FormMenu/RankPanel",     "/Canvas/FormMenu/ButStart",
                          "/Canvas/FormMenu/FormButtons"};
    const char* fight[] = {"/Canvas/FormGame/HealthPanel", "/Canvas/FormGame/ButWatchX2", "/Canvas/PrecisionBar/Panel"};
    // Not controls, but a notice under them would be half hidden while they show.
    const char* banners[] = {"/Canvas/ShowLevel", "/Canvas/BoxCleared"};
    for (const auto& shape : kShapes) {
        SCOPED_TRACE(std::to_string(shape[0]) + "x" + std::to_string(shape[1]));
        test::TempFolder folder;
        Game game(shape[0], shape[1], folder.path());
        // A folder left under the temporary name makes every save fail.
        std::filesystem::create_directory(folder.path() / "settings.json.tmp");
        GameManager::instane->SaveData();
        game.runner->frame();
        const Rect notice = game.rect("/Canvas/SaveNotice");
        const Rect safe = game.host->world().findComponent<Canvas>()->safeRect();
        EXPECT_TRUE(inside(notice, safe));
        for (const char* control : menu) EXPECT_FALSE(overlap(notice, game.rect(control))) << control;
        // The banner's strip along the bottom edge.
        EXPECT_GT(notice.y, 96);

        // In the fight, with the precision bar up.
        game.runner->frames(game.runner->framesFor(3.25));
        for (const char* dialog : {"/Canvas/BoxWatchAd", "/Canvas/BoxRateMe"}) {
            if (game.at(dialog).activeInHierarchy()) {
                ASSERT_EQ(game.runner->click(game.at(std::string(dialog) + "/Panel/ButClose")), "");
            }
        }
        ASSERT_EQ(game.runner->click(game.at("/Canvas/FormMenu/ButStart")), "");
        game.runner->frame();
        ASSERT_TRUE(game.at("/Canvas/PrecisionBar/Panel").activeInHierarchy());
        for (const char* control : fight) EXPECT_FALSE(overlap(notice, game.rect(control))) << control;
        for (const char* banner : banners) EXPECT_FALSE(overlap(notice, game.rect(banner))) << banner;
    }
}

}  // namespace
}  // namespace qb
