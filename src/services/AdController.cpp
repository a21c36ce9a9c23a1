#include "services/AdController.h"

#include <algorithm>
#include <cstdio>

#include "game/GameManager.h"
#include "meta/BoxWatchAd.h"
#include "meta/ButtonWatchX2.h"
#include "meta/UpgradeButtons.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/sdk/SdkServices.h"
#include "services/FacebookController.h"
#include "services/Modules.h"
#include "services/TenjinReferrer.h"

using qb::FieldAccess;

void AdController::describe(qb::TypeBuilder<AdController>& t) {
    t.field("bannerAndroid", &AdController::bannerAndroid);
    t.field("bannerIOS", &AdController::bannerIOS);
    t.field("interAnroid", &AdController::interAnroid);
    t.field("interIOS", &AdController::interIOS);
    t.field("rewardAndroid", &AdController::rewardAndroid);
    t.field("rewardIOS", &AdController::rewardIOS);
    t.field("bannerAdId", &AdController::bannerAdId, FieldAccess::runtime);
    t.field("interstitialAdId", &AdController::interstitialAdId, FieldAccess::runtime);
    t.field("rewardVideoAdId", &AdController::rewardVideoAdId, FieldAccess::runtime);
    t.field("isDebug", &AdController::isDebug);
    t.field("isOnTop", &AdController::isOnTop);
    t.field("useBanner", &AdController::useBanner);
    t.field("blockAds", &AdController::blockAds);

    t.method("showBannerAd", &AdController::showBannerAd);
    t.method("hideBannerAd", &AdController::hideBannerAd);
    t.method("removeBannerAd", &AdController::removeBannerAd);
    t.method("loadInterstitial", &AdController::loadInterstitial);
    t.method("showInterstitial", &AdController::showInterstitial);
    t.method("CheckHaveInterAds", &AdController::CheckHaveInterAds);
    t.method("loadRewardVideo", &AdController::loadRewardVideo);
    t.method("showRewardVideo", &AdController::showRewardVideo);
    t.method("HaveRewardVideo", &AdController::HaveRewardVideo);
    t.method("RewardVideo", &AdController::RewardVideo);
}

void AdController::onCreate() {
    if (instance && instance != this) {
        // Nothing of this copy runs: switched off before it is enabled, gone at the frame's end.
        world().destroy(gameObject());
        gameObject().setActive(false);
        return;
    }
    instance = this;
    world().keepAcrossScenes(gameObject());
    bannerAdId = bannerAndroid;
    interstitialAdId = interAnroid;
    rewardVideoAdId = rewardAndroid;
}

void AdController::onDestroy() {
    // A later copy registered nothing with the network.
    if (instance != this) return;
    instance = nullptr;
    // Runs when the controller is destroyed while its world goes on: it takes back every handler
    // it gave the network, which keeps no call into a controller that is gone. A world that goes
    // away as a whole runs no hooks; its host then drops the network right after it.
    if (rewardBasedVideo) {
        using E = qb::RewardedVideoEvent;
        rewardBasedVideo->removeHandler(E::rewarded, this, "onRewardedVideoEvent");
        rewardBasedVideo->removeHandler(E::closed, this, "onRewardedVideoSkippedEvent");
        rewardBasedVideo->removeHandler(E::failedToLoad, this, "onRewardedVideoFailedEvent");
    }
    if (interstitial) {
        interstitial->removeHandler(qb::InterstitialEvent::opening, this, "onInterstitialEvent");
        interstitial->removeHandler(qb::InterstitialEvent::closed, this, "onInterstitialCloseEvent");
    }
}

void AdController::onStart() {
    loadRewardVideo();
    loadInterstitial();
    if (useBanner) showBannerAd();
}

qb::Advertising* AdController::network() { return world().service<qb::SdkServices>().advertising; }

qb::AdHandler AdController::handler(const char* name,
                                    void (AdController::*method)(const void*, const qb::AdEventArgs&)) {
    qb::Ref<AdController> self(this);
    return {this, name, [self, method](const void* sender, const qb::AdEventArgs& args) {
                if (AdController* c = self.get()) (c->*method)(sender, args);
            }};
}

// ---- banner ----

void AdController::showBannerAd() {
    qb::Advertising* ads = network();
    if (blockAds || !ads) return;
    bannerView = ads->createBanner(bannerAdId, qb::BannerSize::smart,
                                   isOnTop ? qb::BannerPosition::top : qb::BannerPosition::bottom);
    bannerView->load(ads->buildRequest());
}

void AdController::hideBannerAd() {
    if (!blockAds && bannerView) bannerView->hide();
}

void AdController::removeBannerAd() {
    if (!blockAds && bannerView) bannerView->destroy();
}

// ---- interstitial ----

void AdController::loadInterstitial() {
    qb::Advertising* ads = network();
    if (blockAds || !ads) return;
    interstitial = ads->createInterstitial(interstitialAdId);
    interstitial->load(ads->buildRequest());
}

void AdController::showInterstitial() {
    if (blockAds || !network()) return;
    if (!CheckHaveInterAds()) loadInterstitial();
    if (!interstitial) return;
    interstitial->show();
    // Removing first keeps one registration of each handler however often this runs.
    interstitial->removeHandler(qb::InterstitialEvent::opening, this, "onInterstitialEvent");
    interstitial->removeHandler(qb::InterstitialEvent::closed, this, "onInterstitialCloseEvent");
    interstitial->addHandler(qb::InterstitialEvent::opening,
                             handler("onInterstitialEvent", &AdController::onInterstitialEvent));
    interstitial->addHandler(qb::InterstitialEvent::closed,
                             handler("onInterstitialCloseEvent", &AdController::onInterstitialCloseEvent));
}

bool AdController::CheckHaveInterAds() { return !blockAds && interstitial && interstitial->isLoaded(); }

void AdController::onInterstitialEvent(const void*, const qb::AdEventArgs&) {}

void AdController::onInterstitialCloseEvent(const void*, const qb::AdEventArgs&) { loadInterstitial(); }

// ---- rewarded video ----

void AdController::attachVideoHandlers() {
    using E = qb::RewardedVideoEvent;
    rewardBasedVideo->removeHandler(E::rewarded, this, "onRewardedVideoEvent");
    rewardBasedVideo->removeHandler(E::closed, this, "onRewardedVideoSkippedEvent");
    rewardBasedVideo->removeHandler(E::failedToLoad, this, "onRewardedVideoFailedEvent");
    rewardBasedVideo->addHandler(E::rewarded, handler("onRewardedVideoEvent", &AdController::onRewardedVideoEvent));
    rewardBasedVideo->addHandler(E::closed,
                                 handler("onRewardedVideoSkippedEvent", &AdController::onRewardedVideoSkippedEvent));
    rewardBasedVideo->addHandler(E::failedToLoad,
                                 handler("onRewardedVideoFailedEvent", &AdController::onRewardedVideoFailedEvent));
}

void AdController::loadRewardVideo() {
    qb::Advertising* ads = network();
    if (blockAds || !ads) return;
    rewardBasedVideo = &ads->rewardedVideo();
    // Attached before the first show too, so that a failure of the very first load is noticed.
    attachVideoHandlers();
    rewardBasedVideo->load(ads->buildRequest(), rewardVideoAdId);
}

bool AdController::HaveRewardVideo() { return !blockAds && rewardBasedVideo && rewardBasedVideo->isLoaded(); }

void AdController::showRewardVideo() {
    if (!HaveRewardVideo()) return;
    attachVideoHandlers();
    // Frozen before the show: a network may report the video's end or failure from inside it.
    world().time().timeScale = 0;
    if (!rewardBasedVideo->show()) {
        // Refused: nothing is on screen and no event will come, so it ends as a failed load does.
        qb::AdEventArgs refused;
        refused.message = "the network refused to show the video";
        world().log().print("ads: " + refused.message);
        onRewardedVideoFailedEvent(rewardBasedVideo, refused);
        return;
    }
    // A video came through, so the loads work again: the next failure retries after the shortest wait.
    retryDelay_ = kFirstRetrySeconds;
    if (Modules::myFBController) Modules::myFBController->LogRewarded_shownEvent();
    if (TenjinReferrer::instane) TenjinReferrer::instane->MethodCustomEvent("Rewarded_shown", -1);
}

void AdController::onRewardedVideoSkippedEvent(const void*, const qb::AdEventArgs&) {
    world().time().timeScale = 1;
    loadRewardVideo();
}

void AdController::onRewardedVideoFailedEvent(const void*, const qb::AdEventArgs&) {
    world().time().timeScale = 1;
    // Not at once and without end: a network that keeps failing is asked again after 1, 2, 4 ...
    // seconds, at most a minute apart.
    cancelInvoke("loadRewardVideo");
    invoke("loadRewardVideo", retryDelay_);
    retryDelay_ = std::min(retryDelay_ * 2, kLongestRetrySeconds);
}

void AdController::onRewardedVideoEvent(const void*, const qb::AdEventArgs& args) {
    char amount[32];
    std::snprintf(amount, sizeof amount, "%.15g", args.rewardAmount);
    world().log().print("User rewarded with: " + std::string(amount) + " " + args.rewardType);
    world().time().timeScale = 1;
    loadRewardVideo();
    cancelInvoke("RewardVideo");
    invoke("RewardVideo", 0.5f);
}

void AdController::RewardVideo() {
    GameManager* game = GameManager::instane;
    switch (Modules::typeReward) {
        case TypeReward::score:
            if (game && game->boxWatchAd)
                if (auto* box = game->boxWatchAd->getComponent<BoxWatchAd>()) box->ResultWatchAd();
            break;
        case TypeReward::upDamage:
            if (UpgradeButtons::instane) UpgradeButtons::instane->UpgradeDamage();
            break;
        case TypeReward::upHealth:
            if (UpgradeButtons::instane) UpgradeButtons::instane->UpgradeHealth();
            break;
        case TypeReward::upEarning:
            if (UpgradeButtons::instane) UpgradeButtons::instane->UpgradeEarning();
            break;
        case TypeReward::doubleCoin:
            if (game && game->butWatchX) game->butWatchX->StartRun();
            break;
    }
}
