#pragma once
// The advertising network on this machine. Loads take `loadSeconds` of real time and fill with
// probability `fillRate`; the rewarded video and the interstitial are full-screen overlays drawn
// by the game's own user interface (AdOverlay), the banner a strip at the top or bottom. Events
// are queued and raised at the start of the next frame, on the main loop.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/standin/TimerQueue.h"
#include "platform/core/Ref.h"
#include "platform/random/Random.h"
#include "platform/sdk/Advertising.h"

namespace qb {

class World;
class Log;
class AdOverlay;
class GameObject;

struct AdStandinConfig {
    float loadSeconds = 1;
    float fillRate = 1;  // 0..1: the share of loads that fill

    // Takes the settings of sdk/advertising.json ({"loadSeconds": S, "fillRate": R}), each within
    // the command line's bounds. Returns what is wrong with the text, leaving every field as it
    // was, else "".
    std::string parse(const std::string& text);
};

class StandinAdvertising : public Advertising {
public:
    StandinAdvertising(World& world, Log& log, AdStandinConfig config, uint64_t seed);
    ~StandinAdvertising() override;

    RewardedVideoAd& rewardedVideo() override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) override;
    std::shared_ptr<BannerAd> createBanner(const std::string& adUnitId, BannerSize size,
                                           BannerPosition position) override;

    // Raises the events that are due. Called at the start of every frame.
    void pump();

    // Ends the showing video, as the protocol's `ad reward | ad close | ad fail` do: "reward"
    // (reward then close), "close" (close only; also closes a showing interstitial) or "fail"
    // (the video fails; a load under way fails at once). Returns an error text or "".
    std::string finish(std::string_view how);

    const AdStandinConfig& config() const { return config_; }
    // The overlay on screen, if any.
    AdOverlay* overlay() const;
    int interstitialsCreated() const { return interstitialsCreated_; }

    class Video;
    class Interstitial;
    class Banner;

private:
    friend class Video;
    friend class Interstitial;
    friend class Banner;
    void after(double seconds, std::function<void()> run);
    bool fills();
    double now() const;

    World& world_;
    Log& log_;
    AdStandinConfig config_;
    Random random_;
    TimerQueue timers_;
    std::unique_ptr<Video> video_;
    std::vector<std::weak_ptr<Interstitial>> interstitials_;
    Ref<AdOverlay> overlay_;
    int interstitialsCreated_ = 0;
};

}  // namespace qb
