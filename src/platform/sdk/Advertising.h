#pragma once
// The advertising network as the game sees it: rewarded videos, interstitials and banners. Every
// event is raised on the main loop, during the platform-events phase of a frame.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

// What a load asks for. The game sends it empty: no keywords, targeting or test devices.
struct AdRequest {};

// What an event carries. A reward names its type and amount; a failure says why.
struct AdEventArgs {
    std::string rewardType;
    double rewardAmount = 0;
    std::string message;
};

// A handler of an ad event. Two handlers are the same handler when owner and name match, so a
// handler can be removed again by naming it.
struct AdHandler {
    const void* owner = nullptr;
    std::string name;
    std::function<void(const void* sender, const AdEventArgs&)> call;
};

// The handlers attached to one event of one ad object.
class AdEventHandlers {
public:
    // Attaches the handler once more (attaching twice means it runs twice).
    void add(AdHandler handler) { handlers_.push_back(std::move(handler)); }
    // Detaches one attachment of the handler; a handler that is not attached is ignored.
    void remove(const void* owner, std::string_view name) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
            if (it->owner == owner && it->name == name) {
                handlers_.erase(it);
                return;
            }
    }
    std::size_t count(const void* owner, std::string_view name) const {
        std::size_t n = 0;
        for (const AdHandler& h : handlers_) n += h.owner == owner && h.name == name;
        return n;
    }
    void raise(const void* sender, const AdEventArgs& args) const {
        // A copy: a handler may attach or detach handlers while it runs.
        std::vector<AdHandler> now = handlers_;
        for (const AdHandler& h : now) h.call(sender, args);
    }

private:
    std::vector<AdHandler> handlers_;
};

enum class RewardedVideoEvent { rewarded, closed, failedToLoad };
enum class InterstitialEvent { opening, closed };
enum class BannerPosition { top, bottom };
// Full screen width; the network chooses the height.
enum class BannerSize { smart };

// The one shared rewarded-video object.
class RewardedVideoAd {
public:
    virtual ~RewardedVideoAd() = default;
    virtual void load(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool isLoaded() const = 0;
    // Puts the loaded video on screen. False when nothing was shown (none loaded, or the network
    // refuses, for example while another ad covers the screen): no event follows then.
    virtual bool show() = 0;
    virtual void addHandler(RewardedVideoEvent event, AdHandler handler) = 0;
    virtual void removeHandler(RewardedVideoEvent event, const void* owner, std::string_view name) = 0;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    virtual void addHandler(InterstitialEvent event, AdHandler handler) = 0;
    virtual void removeHandler(InterstitialEvent event, const void* owner, std::string_view name) = 0;
};

// Displayed by itself once loaded.
class BannerAd {
public:
    virtual ~BannerAd() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual void hide() = 0;
    // Takes the banner off the screen for good and releases it.
    virtual void destroy() = 0;
};

class Advertising {
public:
    virtual ~Advertising() = default;
    virtual AdRequest buildRequest() { return {}; }
    // The same object on every call.
    virtual RewardedVideoAd& rewardedVideo() = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) = 0;
    virtual std::shared_ptr<BannerAd> createBanner(const std::string& adUnitId, BannerSize size,
                                                   BannerPosition position) = 0;
};

}  // namespace qb
