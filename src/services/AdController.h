#pragma once
// The advertising controller: the banner, the interstitials before the result dialog and the
// rewarded videos, whose reward it grants 0.5 s after the network reports it, by the kind pending
// in Modules.typeReward. The game is frozen (time scale 0) while a video plays. One controller
// lives for the run; a later copy destroys itself.
#include <memory>
#include <string>

#include "platform/core/TypeBuilder.h"
#include "platform/sdk/Advertising.h"

class AdController : public qb::Component {
    QB_COMPONENT(AdController)
public:
    static inline AdController* instance = nullptr;
    std::string bannerAndroid;
    std::string bannerIOS;
    std::string interAnroid;
    std::string interIOS;
    std::string rewardAndroid;
    std::string rewardIOS;
    std::string bannerAdId;
    std::string interstitialAdId;
    std::string rewardVideoAdId;
    bool isDebug = false;
    bool isOnTop = false;
    bool useBanner = false;
    qb::RewardedVideoAd* rewardBasedVideo = nullptr;
    std::shared_ptr<qb::BannerAd> bannerView;
    std::shared_ptr<qb::InterstitialAd> interstitial;
    bool blockAds = false;

    // The first retry of a failed video load waits this long; each further failure doubles it.
    static constexpr float kFirstRetrySeconds = 1;
    static constexpr float kLongestRetrySeconds = 64;

    static void describe(qb::TypeBuilder<AdController>& t);

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    void showBannerAd();
    void hideBannerAd();
    void removeBannerAd();
    void loadInterstitial();
    void showInterstitial();
    bool CheckHaveInterAds();
    void loadRewardVideo();
    void showRewardVideo();
    bool HaveRewardVideo();

    void onInterstitialEvent(const void* sender, const qb::AdEventArgs& args);
    void onInterstitialCloseEvent(const void* sender, const qb::AdEventArgs& args);
    void onRewardedVideoEvent(const void* sender, const qb::AdEventArgs& args);
    void onRewardedVideoSkippedEvent(const void* sender, const qb::AdEventArgs& args);
    void onRewardedVideoFailedEvent(const void* sender, const qb::AdEventArgs& args);

    // The wait before the next retry of a failed video load.
    float retryDelay() const { return retryDelay_; }

private:
    void RewardVideo();
    qb::Advertising* network();
    void attachVideoHandlers();
    qb::AdHandler handler(const char* name, void (AdController::*method)(const void*, const qb::AdEventArgs&));

    float retryDelay_ = kFirstRetrySeconds;
};
