// The advertising controller on the fixture scene with the local advertising stand-in: videos and
// their rewards, the frozen game, interstitials, the banner and the switch that turns ads off.
#include <gtest/gtest.h>

#include <functional>

#include "backends/standin/AdOverlay.h"
#include "meta/BoxWatchAd.h"
#include "meta/ButtonWatchX2.h"
#include "platform/ui/UiRect.h"
#include "services/AdController.h"
#include "services/Modules.h"
#include "support/FixtureGame.h"

namespace qb::test {
namespace {

// Drives the advertising controller through a local network whose videos and interstitials are
// ended by console commands, by clicks or by time. Showing a video sets the time scale to 0; its
// reward and close events arrive with the next frame, time runs again, and half a second later the
// kind then held in Modules::typeReward is granted. Most tests share a fixture that has already
// waited for the first loads. Waits go on while the game is frozen, so a test must run a frame
// after a command before it looks at the result.
FixtureOptions servicesScene(const char* scene = "services.json") {
    FixtureOptions o;
    o.scene = scene;
    return o;
}

class AdControllerTest : public ::testing::Test {
protected:
    AdControllerTest() : g(servicesScene()) {
        g.start();
        g.wait(1.5);  // the first video and interstitial have loaded
    }
    AdController& ads() { return *AdController::instance; }
    float timeScale() { return g.world().time().timeScale; }
    StandinAdvertising& network() { return g.host().services().advertising(); }
    FixtureGame g;
};

// The test reads the figure before and after the video and expects a difference of exactly one, so
// each kind needs a figure scaled to that step.
struct RewardCase {
    const char* name;
    TypeReward kind;
    // The figure that the grant raises by one (or to one).
    std::function<int(FixtureGame&)> figure;
};
void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }

class WatchedVideo : public AdControllerTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(WatchedVideo, GrantsItsKindOnceHalfASecondAfterTheRewardWhileTheGameStoodStill) {
    const RewardCase& c = GetParam();
    g.game().myCoins = 5000;
    // The score reward acts on the open dialog, so this kind needs the dialog with its 40 coins
    // first.
    if (c.kind == TypeReward::score) {
        g.game().myScore = 40;
        g.game().ShowWatchAd(40, false, true, true);
        network().finish("close");  // the interstitial that comes before the dialog
        g.frame();
    }
    // Read after the dialog is set up, so that its starting coins count as the state before the
    // reward.
    int before = c.figure(g);
    Modules::typeReward = c.kind;
    ASSERT_TRUE(ads().HaveRewardVideo());
    ads().showRewardVideo();
    EXPECT_EQ(timeScale(), 0);
    ASSERT_NE(network().overlay(), nullptr);
    // Kept for an exact comparison: at time scale 0 not even a fraction of a second may be added.
    double gameTime = g.world().time().time;
    g.wait(2);
    EXPECT_EQ(g.world().time().time, gameTime) << "the game stands still while the video plays";

    ASSERT_EQ(g.run("ad reward"), "ok");
    g.frame();  // reward and close arrive at the start of the next frame
    EXPECT_EQ(timeScale(), 1);
    // The two waits bracket the delay: 0.375 s is still short of half a second, and 0.25 s more
    // makes 0.625 s, just past it.
    g.wait(0.375);
    EXPECT_EQ(c.figure(g), before) << "nothing before half a second";
    g.wait(0.25);
    EXPECT_EQ(c.figure(g), before + 1);
    // Gives a second grant, set off by the close event, time to show up.
    g.wait(2);
    EXPECT_EQ(c.figure(g), before + 1) << "the close event grants nothing more";
    EXPECT_EQ(g.game().myCoins, 5000) << "no coins given or taken before the dialog closes";
    EXPECT_EQ(Modules::typeReward, c.kind) << "the pending kind is kept";
    EXPECT_TRUE(ads().HaveRewardVideo()) << "the next video has loaded";
}

// For the score the reward turns 40 coins into 120, and integer division maps 40 / 40 / 2 to 0 and
// 120 / 40 / 2 to 1. The double coin flag is turned into 0 or 1 for the same comparison.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, WatchedVideo,
    ::testing::Values(
        RewardCase{"score", TypeReward::score,
                   [](FixtureGame& g) { return g.get<BoxWatchAd>("/Canvas/BoxWatchAd").coinsGet / 40 / 2; }},
        RewardCase{"upDamage", TypeReward::upDamage, [](FixtureGame& g) { return g.game().myDamage; }},
        RewardCase{"upHealth", TypeReward::upHealth, [](FixtureGame& g) { return g.game().myHealth; }},
        RewardCase{"upEarning", TypeReward::upEarning, [](FixtureGame& g) { return g.game().myEarning; }},
        RewardCase{"doubleCoin", TypeReward::doubleCoin,
                   [](FixtureGame& g) { return g.get<ButtonWatchX2>("/Canvas/WatchX2").isXCoins ? 1 : 0; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdControllerTest, ScoreRewardTriplesTheDialogsCoinsAndTheScore) {
    g.game().myScore = 40;
    g.game().ShowWatchAd(40, false, true, true);
    network().finish("close");
    g.frame();
    Modules::typeReward = TypeReward::score;
    ads().showRewardVideo();
    g.run("ad reward");
    // One second covers both the frame that delivers the reward and the half second before the
    // grant.
    g.wait(1);
    EXPECT_EQ(g.get<BoxWatchAd>("/Canvas/BoxWatchAd").coinsGet, 120);
    EXPECT_EQ(g.game().myScore, 120);
}

TEST_F(AdControllerTest, VideoWatchedToItsEndOnScreenRewardsByItself) {
    Modules::typeReward = TypeReward::upHealth;
    int health = g.game().myHealth;
    ads().showRewardVideo();
    g.wait(AdOverlay::kVideoSeconds - 0.5);
    EXPECT_EQ(timeScale(), 0) << "still playing";
    // This ends 0.75 s after the video's full length, which leaves room for the half-second delay
    // before the grant.
    g.wait(1.25);
    EXPECT_EQ(timeScale(), 1);
    EXPECT_EQ(g.game().myHealth, health + 1);
    EXPECT_EQ(network().overlay(), nullptr);
}

TEST_F(AdControllerTest, VideoClosedEarlyGrantsNothingAndKeepsTheKind) {
    Modules::typeReward = TypeReward::upDamage;
    int damage = g.game().myDamage;
    ads().showRewardVideo();
    g.wait(1);
    // The close control of the overlay, pressed as a player would.
    EXPECT_EQ(g.run("click /AdOverlay/ButClose"), "ok");
    g.frame();
    EXPECT_EQ(timeScale(), 1);
    // Longer than the grant delay, so a wrongly scheduled reward would be seen, and long enough
    // for the next video to load.
    g.wait(2);
    EXPECT_EQ(g.game().myDamage, damage);
    EXPECT_EQ(Modules::typeReward, TypeReward::upDamage);
    EXPECT_TRUE(ads().HaveRewardVideo()) << "a new video was loaded";
}

TEST_F(AdControllerTest, DispatchGrantsTheKindPendingWhenItRuns) {
    Modules::typeReward = TypeReward::upDamage;
    int damage = g.game().myDamage, earning = g.game().myEarning;
    ads().showRewardVideo();
    g.run("ad reward");
    g.frame();
    // The reward has arrived but its half second is still running, so the kind changed here is the
    // one granted, not the one the video was started with.
    Modules::typeReward = TypeReward::upEarning;
    g.wait(1);
    EXPECT_EQ(g.game().myDamage, damage);
    EXPECT_EQ(g.game().myEarning, earning + 1);
}

TEST_F(AdControllerTest, TwoRewardEventsWithinHalfASecondGrantOnce) {
    Modules::typeReward = TypeReward::upHealth;
    int health = g.game().myHealth;
    // The type and amount given here reach the log line only; the grant follows
    // Modules::typeReward and stays at one step, not ten.
    AdEventArgs reward{"coins", 10, ""};
    ads().onRewardedVideoEvent(nullptr, reward);
    g.wait(0.25);
    // Sent while the first grant is still pending. The handler is called directly, so no video
    // needs to be on screen.
    ads().onRewardedVideoEvent(nullptr, reward);
    g.wait(2);
    EXPECT_EQ(g.game().myHealth, health + 1);
    EXPECT_NE(g.run("log").find("User rewarded with: 10 coins"), std::string::npos);
}

TEST_F(AdControllerTest, NoVideoLoadedShowsNothingAndChangesNothing) {
    // Uses up the video loaded by the fixture. One frame after the close the next load cannot have
    // finished, which gives the state without a video.
    ads().showRewardVideo();
    g.run("ad close");
    g.frame();
    ASSERT_FALSE(ads().HaveRewardVideo()) << "the next one is still loading";
    Modules::typeReward = TypeReward::upEarning;
    ads().showRewardVideo();
    // A request without a video must not stop the time, since no close event would follow to start
    // it again.
    EXPECT_EQ(timeScale(), 1);
    EXPECT_EQ(network().overlay(), nullptr);
    EXPECT_EQ(g.run("ad reward"), "error no rewarded video is playing");
}

TEST_F(AdControllerTest, InterstitialShownTwiceHasOneHandlerOfEachAndItsCloseLoadsOnce) {
    ASSERT_TRUE(ads().CheckHaveInterAds());
    // New loads are measured by the count of interstitials created, taken here while one is loaded
    // and ready.
    int created = network().interstitialsCreated();
    ads().showInterstitial();
    ads().showInterstitial();
    g.frame();
    EXPECT_EQ(network().interstitialsCreated(), created) << "the loaded one was shown, none created";
    EXPECT_EQ(g.run("click /AdOverlay/ButClose"), "error /AdOverlay/ButClose is not interactable")
        << "not closable in its first two seconds";
    // The refused click must not have closed anything, so the count is still unchanged after a
    // frame.
    g.frame();
    EXPECT_EQ(network().interstitialsCreated(), created);
    g.wait(AdOverlay::kInterstitialLockSeconds);
    EXPECT_EQ(g.run("click /AdOverlay/ButClose"), "ok");
    g.frames(2);
    // A handler attached twice by the two show calls would react twice to the one close and create
    // two.
    EXPECT_EQ(network().interstitialsCreated(), created + 1);
    g.wait(1.5);
    EXPECT_TRUE(ads().CheckHaveInterAds());
}

TEST_F(AdControllerTest, ShowingAnUnloadedInterstitialStartsANewLoad) {
    ads().showInterstitial();
    g.run("ad close");
    g.frame();
    ASSERT_FALSE(ads().CheckHaveInterAds());
    // Taken after the close has already started a load, so the one added below comes from the show
    // call alone, although that load is still under way.
    int created = network().interstitialsCreated();
    ads().showInterstitial();
    EXPECT_EQ(network().interstitialsCreated(), created + 1);
    EXPECT_EQ(network().overlay(), nullptr) << "not ready yet, so nothing is shown";
}

TEST_F(AdControllerTest, BannerStandsAtTheBottomUnlessOnTop) {
    GameObject* banner = g.world().findPath("/AdBanner/Strip");
    ASSERT_NE(banner, nullptr) << "useBanner shows one at scene start";
    EXPECT_EQ(banner->getComponent<UiRect>()->anchorMin.y, 0);
    // The position is chosen when a banner is shown, so the one at the bottom is removed and a new
    // one shown.
    ads().isOnTop = true;
    ads().removeBannerAd();
    ads().showBannerAd();
    g.wait(1.5);
    // Looked up again because the earlier pointer belongs to the banner that was removed.
    GameObject* top = g.world().findPath("/AdBanner/Strip");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getComponent<UiRect>()->anchorMin.y, 1);
    ads().hideBannerAd();
    g.frame();
    // Hiding keeps the banner object: the path is still found and only its active state is 0.
    EXPECT_EQ(g.run("active /AdBanner"), "ok 0");
}

TEST_F(AdControllerTest, SecondControllerDestroysItselfAndVideosGoOnThroughTheFirst) {
    AdController* first = AdController::instance;
    GameObject& copy = g.world().createObject("AdController2");
    copy.addComponent<AdController>();  // created at once, on a living object
    EXPECT_EQ(AdController::instance, first);
    // The destruction is not immediate; the frames let it take effect before the path is looked
    // up.
    g.frames(2);
    EXPECT_EQ(g.world().findPath("/AdController2"), nullptr);
    Modules::typeReward = TypeReward::upHealth;
    int health = g.game().myHealth;
    // A full video through the first controller shows that the end of the copy did not take its
    // event handling away.
    first->showRewardVideo();
    g.run("ad reward");
    g.wait(1);
    EXPECT_EQ(g.game().myHealth, health + 1);
}

TEST_F(AdControllerTest, EveryShownVideoSendsOneSocialAndOneAttributionEvent) {
    // Counts records by exact name, and a record without a name counts as empty. Case matters: the
    // social event starts with a small letter, the attribution event with a capital.
    auto count = [](const std::vector<nlohmann::json>& records, const char* name) {
        int n = 0;
        for (const auto& r : records) n += r.value("name", "") == name;
        return n;
    };
    auto& social = g.host().services().social();
    auto& attribution = g.host().services().attribution();
    ads().showRewardVideo();
    EXPECT_EQ(count(social.records().records(), "rewarded_shown"), 1);
    auto events = attribution.records().records();
    // Must stay fatal, because the line below reads the last record and needs the list not to be
    // empty.
    ASSERT_EQ(count(events, "Rewarded_shown"), 1);
    EXPECT_FALSE(events.back().contains("value"));
}

// Each case holds the steps that lead to the failure, so one test body can check the same recovery
// for all of them.
struct UnshownCase {
    const char* name;
    // Brings the game to a video that does not play to its end; the controller asked for the show.
    std::function<void(FixtureGame&, AdController&)> fail;
};
void PrintTo(const UnshownCase& c, std::ostream* os) { *os << c.name; }

class UnshownVideo : public AdControllerTest, public ::testing::WithParamInterface<UnshownCase> {};

// A video that never plays through must not leave the game frozen: it ends as a failed load does,
// the time runs again, nothing is granted and the next video comes after the first retry's wait.
TEST_P(UnshownVideo, UnfreezesTheGameGrantsNothingAndLoadsTheNextVideo) {
    Modules::typeReward = TypeReward::upHealth;
    int health = g.game().myHealth;
    GetParam().fail(g, ads());
    // Lets the failure reach the controller, which then sets the time scale back to 1.
    g.frame();
    EXPECT_EQ(timeScale(), 1);
    double gameTime = g.world().time().time;
    g.wait(1);
    EXPECT_GT(g.world().time().time, gameTime) << "the game runs again";
    // Whatever covered the screen goes; the next video loads within the first wait plus a load.
    network().finish("close");
    g.wait(2.5);
    EXPECT_EQ(g.game().myHealth, health) << "nothing granted";
    ASSERT_TRUE(ads().HaveRewardVideo());
    // A whole successful video after the failure shows that neither the show nor the reward path
    // is left blocked.
    ads().showRewardVideo();
    EXPECT_EQ(timeScale(), 0) << "the next video shows";
    EXPECT_EQ(g.run("ad reward"), "ok");
    g.wait(1);
    EXPECT_EQ(g.game().myHealth, health + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnshownVideo,
                         ::testing::Values(UnshownCase{"RefusedWhileAnInterstitialIsUp",
                                                       [](FixtureGame& game, AdController& ads) {
                                                           // The interstitial takes the overlay first, so the
                                                           // video is refused although it is loaded.
                                                           ads.showInterstitial();
                                                           ASSERT_NE(game.host().services().advertising().overlay(),
                                                                     nullptr);
                                                           ads.showRewardVideo();
                                                       }},
                                           UnshownCase{"FailsWhilePlaying",
                                                       [](FixtureGame& game, AdController& ads) {
                                                           ads.showRewardVideo();
                                                           // Makes sure the game really was frozen, or the
                                                           // later check of the time scale would prove nothing.
                                                           ASSERT_EQ(game.world().time().timeScale, 0);
                                                           ASSERT_EQ(game.run("ad fail"), "ok");
                                                       }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AdControllerBlocked, LoadsShowsAndGrantsNothing) {
    FixtureGame g(servicesScene("services_blocked.json"));
    g.start();
    g.wait(2);
    AdController& ads = *AdController::instance;
    EXPECT_FALSE(ads.HaveRewardVideo());
    EXPECT_FALSE(ads.CheckHaveInterAds());
    EXPECT_EQ(g.world().findPath("/AdBanner"), nullptr) << "no banner even with useBanner";
    int health = g.game().myHealth;
    // A kind is set so that a stray grant would show in the health; it must also still be pending
    // at the end.
    Modules::typeReward = TypeReward::upHealth;
    ads.showRewardVideo();
    ads.showInterstitial();
    EXPECT_EQ(g.world().time().timeScale, 1);
    EXPECT_EQ(g.host().services().advertising().overlay(), nullptr);
    EXPECT_EQ(g.run("ad reward"), "error no rewarded video is playing");
    g.wait(2);
    EXPECT_EQ(g.game().myHealth, health);
    EXPECT_EQ(Modules::typeReward, TypeReward::upHealth);
}

TEST(AdControllerRetry, FailedLoadsAreRetriedAfterGrowingWaitsUpToAMinute) {
    FixtureOptions o = servicesScene();
    // No load is ever filled and each fails without delay, so the gaps between loads consist of
    // the retry waits alone.
    o.services.adFillRate = 0;
    o.services.adLoadSeconds = 0;
    FixtureGame g(o);
    g.start();
    std::vector<double> loads;
    // The eight waits add up to 191 s, so 260 s of game time leaves room for all of them.
    while (g.world().time().time < 260) {
        g.frame();
        // Relies on each call giving only the lines added since the last one; otherwise a load
        // would be counted again in every later frame.
        std::string lines = g.run("log");
        for (size_t at = lines.find("loading a rewarded video"); at != std::string::npos;
             at = lines.find("loading a rewarded video", at + 1))
            loads.push_back(g.world().time().time);
    }
    // The scene-start load failed too and was noticed: every gap is a wait of its own.
    const double waits[] = {1, 2, 4, 8, 16, 32, 64, 64};
    // Eight gaps need nine loads, the first being the one at scene start.
    ASSERT_GE(loads.size(), std::size(waits) + 1);
    for (size_t i = 0; i < std::size(waits); ++i)
        EXPECT_NEAR(loads[i + 1] - loads[i], waits[i], 0.5) << "retry " << i + 1;
    EXPECT_EQ(g.world().time().timeScale, 1);
}

// A video that plays shows the loads work again: the next failure waits the first wait, not the
// longer one that the failures before the video had reached.
TEST(AdControllerRetry, AShownVideoBringsTheWaitBackToTheFirst) {
    FixtureOptions o = servicesScene();
    // Half a second of loading leaves a window in which a load can be made to fail, 0.25 s after
    // it began.
    o.services.adLoadSeconds = 0.5f;
    FixtureGame g(o);
    g.start();
    AdController& ads = *AdController::instance;
    StandinAdvertising& network = g.host().services().advertising();
    // Three loads fail in a row: the waits grow to 8 s.
    for (int failures = 0; failures < 3; ++failures) {
        g.wait(0.25);
        ASSERT_EQ(g.run("ad fail"), "ok") << "a load under way fails, failure " << failures + 1;
        g.frame();
        // The delay has already doubled for the next failure, so half of it is the wait now
        // running: after the first failure it reads 2 s and the retry comes after 1 s.
        g.wait(ads.retryDelay() / 2);  // until the retry's load is under way
    }
    ASSERT_GE(ads.retryDelay(), 8.0f);
    // Lets the load started by the third retry finish, this time with success.
    g.wait(1);
    ASSERT_TRUE(ads.HaveRewardVideo());
    ads.showRewardVideo();
    ASSERT_NE(network.overlay(), nullptr);
    ASSERT_EQ(g.run("ad fail"), "ok");  // the video fails while it plays
    g.frame();
    // Empties the log of earlier load lines, so the search below finds only the load that follows
    // this failure.
    g.run("log");
    double failedAt = g.world().time().time;
    // Negative means no load seen yet. If none comes within the limit, the difference below is
    // negative too and the check fails.
    double nextLoad = -1;
    // Counted in frames: a game left frozen would never reach a game-time limit.
    for (long frame = 0; nextLoad < 0 && frame < g.runner().framesFor(20); ++frame) {
        g.frame();
        if (g.run("log").find("loading a rewarded video") != std::string::npos) nextLoad = g.world().time().time;
    }
    // Without the reset the load would come after about 8 s, which the 20 s search would still
    // catch and this check would reject.
    EXPECT_NEAR(nextLoad - failedAt, AdController::kFirstRetrySeconds, 0.25);
}

}  // namespace
}  // namespace qb::test
