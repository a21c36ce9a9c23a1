// The advertising stand-in on its own: loads that take their time and fill at their rate, the
// events of a shown video in the order a network raises them, one full-screen ad at a time, and
// the banner's strip. Every event reaches the game at the start of a later frame, never inside
// the call that caused it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "backends/standin/AdOverlay.h"
#include "backends/standin/StandinAdvertising.h"
#include "support/FixtureGame.h"

namespace qb::test {
namespace {

class StandinAdvertisingTest : public ::testing::Test {
protected:
    StandinAdvertisingTest() { use({}); }

    void use(AdStandinConfig config, uint64_t seed = 7) {
        ads.reset();
        ads = std::make_unique<StandinAdvertising>(g.world(), g.host().log(), config, seed);
        RewardedVideoAd& video = ads->rewardedVideo();
        // The order must match the values 0, 1 and 2 of RewardedVideoEvent, as the loop casts the
        // index to the event.
        const char* names[] = {"rewarded", "closed", "failedToLoad"};
        for (int e = 0; e < 3; ++e)
            video.addHandler(static_cast<RewardedVideoEvent>(e),
                             {this, names[e], [this, name = std::string(names[e])](const void*, const AdEventArgs& a) {
                                  // An event with a message is noted as "failedToLoad:no fill",
                                  // one without as its bare name, so a test can compare both in
                                  // one list.
                                  events.push_back(a.message.empty() ? name : name + ":" + a.message);
                              }});
    }
    // One frame of the game, then the stand-in's due work, as the services run at a frame's start.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            g.frame();
            ads->pump();
        }
    }
    // Frames of 0.125 s: 1 s is 8 frames.
    void wait(double seconds) { step(static_cast<int>(seconds / 0.125 + 0.5)); }
    RewardedVideoAd& video() { return ads->rewardedVideo(); }

    FixtureGame g;
    std::unique_ptr<StandinAdvertising> ads;
    std::vector<std::string> events;
};

TEST_F(StandinAdvertisingTest, AVideoLoadsAfterItsSecondsAndFillsAtItsRate) {
    struct Case {
        float loadSeconds, fillRate;
        bool loaded;        // after the load time
        const char* event;  // raised when it does not fill
    };
    const Case cases[] = {
        {1, 1, true, nullptr},
        {2.5f, 1, true, nullptr},
        {0, 1, true, nullptr},
        {1, 0, false, "failedToLoad:no fill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loadSeconds << " s, fill " << c.fillRate);
        use({c.loadSeconds, c.fillRate});
        events.clear();
        video().load({}, "unit");
        // A load of 0 s has no moment before its end to look at.
        if (c.loadSeconds > 0) {
            // One frame short of the load time: for 2.5 s this is 2.375 s, or 19 frames.
            wait(c.loadSeconds - 0.125);
            EXPECT_FALSE(video().isLoaded()) << "loaded before its time";
        }
        wait(0.25);  // the fill's event follows one frame after the load ends
        EXPECT_EQ(video().isLoaded(), c.loaded);
        // A fill raises none of the three events listened to, so a loaded video leaves the list
        // empty.
        EXPECT_EQ(events, c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{});
        // A second load while one waits changes nothing.
        if (c.loaded) {
            video().load({}, "unit");
            wait(c.loadSeconds + 0.25);
            EXPECT_TRUE(video().isLoaded());
            EXPECT_TRUE(events.empty());
        }
    }
}

TEST_F(StandinAdvertisingTest, AFillRateFillsThatShareOfLoadsTheSameForTheSameSeed) {
    auto fills = [this](uint64_t seed) {
        use({0, 0.3f}, seed);
        std::string pattern;
        for (int i = 0; i < 200; ++i) {
            std::shared_ptr<InterstitialAd> ad = ads->createInterstitial("unit");
            // With a load time of 0 the single step below is enough to settle whether this ad
            // fills.
            ad->load({});
            step();
            pattern += ad->isLoaded() ? '1' : '0';
        }
        return pattern;
    };
    const std::string first = fills(3);
    const auto filled = std::count(first.begin(), first.end(), '1');
    // About 60 of 200 loads fill at a rate of 0.3, and 41 to 79 are accepted. The seed is fixed,
    // so the count does not vary from run to run.
    EXPECT_GT(filled, 40);
    EXPECT_LT(filled, 80);
    EXPECT_EQ(fills(3), first);
    // A different pattern for another seed shows that the seed is really used.
    EXPECT_NE(fills(4), first);
}

TEST_F(StandinAdvertisingTest, AShownVideoEndsWithItsEventsInTheNetworksOrderOnALaterFrame) {
    struct Case {
        const char* how;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"reward", {"rewarded", "closed"}},
        {"close", {"closed"}},
        {"fail", {"failedToLoad:the video could not be played"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        use({0.5f, 1});
        video().load({}, "unit");
        wait(1);
        ASSERT_TRUE(video().show());
        ASSERT_NE(ads->overlay(), nullptr);
        EXPECT_FALSE(video().isLoaded()) << "a video on screen is not there to show again";
        EXPECT_FALSE(video().show());
        // Cleared here so that the list compared below holds only what finish causes.
        events.clear();
        // finish returns an error text, and an empty one means it was done.
        EXPECT_EQ(ads->finish(c.how), "");
        EXPECT_TRUE(events.empty()) << "raised inside the call";
        EXPECT_EQ(ads->overlay(), nullptr);
        step();
        EXPECT_EQ(events, c.events);
        // Once ended, nothing is playing.
        EXPECT_EQ(ads->finish(c.how), c.how == std::string("fail") ? "no rewarded video is playing or loading"
                                                                   : "no rewarded video is playing");
    }
    // Nothing is playing by now, yet the answer is about the word: an unknown word is refused
    // before the state of the video matters.
    EXPECT_EQ(ads->finish("skip"), "ad takes reward, close or fail");
}

TEST_F(StandinAdvertisingTest, AVideoWatchedToItsEndRewardsByItselfAndAFailedLoadNeverFillsLate) {
    use({1, 1});
    video().load({}, "unit");
    wait(1.25);
    ASSERT_TRUE(video().show());
    // The extra half second is 4 frames, room for the video to end and for its events to arrive on
    // a later frame.
    wait(AdOverlay::kVideoSeconds + 0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"rewarded", "closed"}));
    EXPECT_EQ(ads->overlay(), nullptr);

    // A load failed on purpose ends at once; its timer running out later fills nothing.
    events.clear();
    video().load({}, "unit");
    wait(0.25);
    // "fail" also works on a video that is still loading, here 0.25 s into its 1 s, and then
    // reports "no fill" and not a playback failure.
    EXPECT_EQ(ads->finish("fail"), "");
    step();
    EXPECT_EQ(events, (std::vector<std::string>{"failedToLoad:no fill"}));
    // This runs well past the moment the 1 s load would have ended, so a timer still alive would
    // show as a loaded video or a second event.
    wait(1.5);
    EXPECT_FALSE(video().isLoaded());
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(StandinAdvertisingTest, OneFullScreenAdAtATime) {
    use({0.5f, 1});
    std::shared_ptr<InterstitialAd> ad = ads->createInterstitial("between");
    std::vector<std::string> seen;
    // The name is copied into each handler, while seen is captured by reference and collects from
    // both.
    for (auto [event, name] : {std::pair{InterstitialEvent::opening, "opening"}, {InterstitialEvent::closed, "closed"}})
        ad->addHandler(event, {this, name,
                               [&seen, n = std::string(name)](const void*, const AdEventArgs&) { seen.push_back(n); }});
    // Shown before it has loaded: a log line, nothing on screen.
    ad->show();
    EXPECT_EQ(ads->overlay(), nullptr);
    const auto& lines = g.host().log().lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ads: the interstitial for between is not ready"), lines.end());

    ad->load({});
    // Both ads are loaded at the same time; the limit of one applies to what is on screen, not to
    // loading.
    video().load({}, "unit");
    wait(1);
    ad->show();
    // show puts the overlay up, but the opening event needs this frame to arrive.
    step();
    EXPECT_EQ(seen, std::vector<std::string>{"opening"});
    ASSERT_NE(ads->overlay(), nullptr);
    EXPECT_EQ(ads->overlay()->kind(), AdOverlay::Kind::interstitial);
    EXPECT_FALSE(video().show()) << "a video over an interstitial";
    // The refused show has not used up the load, which is why the same video can be shown at the
    // end without another load.
    EXPECT_TRUE(video().isLoaded());

    EXPECT_EQ(ads->finish("close"), "");
    step();
    EXPECT_EQ(seen, (std::vector<std::string>{"opening", "closed"}));
    EXPECT_FALSE(ad->isLoaded()) << "an interstitial is shown once per load";
    EXPECT_TRUE(video().show());
}

TEST_F(StandinAdvertisingTest, TheBannerIsAStripThatTakesNoTouchAndGoesWhenDestroyed) {
    struct Case {
        float fillRate;
        BannerPosition position;
        bool destroyEarly;  // before its load ends
        bool shown;
    };
    const Case cases[] = {
        {1, BannerPosition::bottom, false, true},
        {1, BannerPosition::top, false, true},
        {0, BannerPosition::bottom, false, false},
        {1, BannerPosition::bottom, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fill " << c.fillRate << (c.destroyEarly ? ", destroyed early" : ""));
        use({0.5f, c.fillRate});
        std::shared_ptr<BannerAd> banner = ads->createBanner("strip", BannerSize::smart, c.position);
        banner->load({});
        // The load is still pending here, and its end must not bring up a strip for a banner
        // already destroyed.
        if (c.destroyEarly) banner->destroy();
        wait(1);
        GameObject* strip = g.world().findPath("/AdBanner/Strip");
        ASSERT_EQ(strip != nullptr, c.shown);
        // The cases that expect no strip end here, as there is nothing to hide or destroy.
        if (!strip) continue;
        EXPECT_TRUE(strip->activeInHierarchy());
        banner->hide();
        // Hiding only deactivates the strip; the object stays, so the pointer can still be used
        // here.
        EXPECT_FALSE(strip->activeInHierarchy());
        banner->destroy();
        step();
        // Looked up by path again, because the strip pointer must not be used once the banner is
        // destroyed.
        EXPECT_EQ(g.world().findPath("/AdBanner"), nullptr);
    }
}

TEST(AdStandinConfig, TakesTheCommandLinesBoundsAndLeavesEveryFieldOnAnError) {
    struct Case {
        const char* text;
        const char* error;
        float loadSeconds, fillRate;
    };
    // A field not given keeps its default of 1. In the fifth case loadSeconds 2 is valid but
    // fillRate 1.5 is not, and loadSeconds must still be 1 afterwards, so nothing may be stored
    // until both have been checked.
    const Case cases[] = {
        {R"({"loadSeconds": 2, "fillRate": 0.25})", "", 2, 0.25f},
        {R"({"fillRate": 0})", "", 1, 0},
        {R"({})", "", 1, 1},
        {R"({"loadSeconds": 3601})", "loadSeconds must be a number of seconds from 0 to 3600", 1, 1},
        {R"({"loadSeconds": 2, "fillRate": 1.5})", "fillRate must be a number from 0 to 1", 1, 1},
        {R"({"fillRate": "half"})", "fillRate must be a number from 0 to 1", 1, 1},
        {R"({"loadSeconds": -1})", "loadSeconds must be a number of seconds from 0 to 3600", 1, 1},
        {R"([1, 2])", "not a JSON object", 1, 1},
        {"loadSeconds=2", "not a JSON object", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new config for each case, so that values from an earlier parse cannot pass for
        // defaults.
        AdStandinConfig config;
        EXPECT_EQ(config.parse(c.text), c.error);
        EXPECT_EQ(config.loadSeconds, c.loadSeconds);
        EXPECT_EQ(config.fillRate, c.fillRate);
    }
}

}  // namespace
}  // namespace qb::test
