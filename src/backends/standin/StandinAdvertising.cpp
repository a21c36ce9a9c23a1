/*
 * Simulates an ad network whose loads are timers on the world's unscaled clock and whose success
 * is a random draw against the fill rate. The ad objects queue load outcomes and events through
 * after(), and pump() runs what is due, so handlers are reached from there and not from inside the
 * call that caused the event. The video and the interstitials share overlay_, so one cannot open
 * while the other is up. The network owns the video, while interstitials and banners belong to the
 * caller and are captured weakly by their timers. finish() ends or fails ads from outside.
 */
#include "backends/standin/StandinAdvertising.h"

#include <nlohmann/json.hpp>

#include "backends/standin/AdOverlay.h"
#include "backends/standin/StandinUi.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/ui/Widgets.h"

namespace qb {

std::string AdStandinConfig::parse(const std::string& text) {
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // line turns into an error text.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return "not a JSON object";
    // The same bounds as the command line's --ad-load-seconds and --ad-fill-rate.
    auto number = [&j](const char* key, double high, float& out) {
        auto it = j.find(key);
        // A missing key is accepted and keeps the current value, so {} is valid and changes
        // nothing.
        if (it == j.end()) return true;
        if (!it->is_number()) return false;
        double value = it->get<double>();
        // Written as a negated range test so that a NaN, for which every comparison is false,
        // would be refused too.
        if (!(value >= 0 && value <= high)) return false;
        out = static_cast<float>(value);
        return true;
    };
    // The values go into a copy first: with {"loadSeconds": 5, "fillRate": 2} the first is
    // accepted and the second refused, and the 5 must not stick.
    AdStandinConfig read = *this;
    if (!number("loadSeconds", 3600, read.loadSeconds)) return "loadSeconds must be a number of seconds from 0 to 3600";
    if (!number("fillRate", 1, read.fillRate)) return "fillRate must be a number from 0 to 1";
    *this = read;
    return "";
}

// ---- rewarded video ----

class StandinAdvertising::Video : public RewardedVideoAd {
public:
    explicit Video(StandinAdvertising& network) : network_(network) {}

    void load(const AdRequest&, const std::string& adUnitId) override {
        // A load while one is under way, or with a video waiting, changes nothing.
        if (loading_ || loaded_) return;
        loading_ = true;
        network_.log_.print("ads: loading a rewarded video for " + adUnitId);
        // The timer carries the number of its load and does nothing once that is out of date. Load
        // 1 cut short by failLoad() moves the counter to 2 and the next load takes 3, so the first
        // timer, still holding 1, cannot complete the new load early.
        uint64_t load = ++generation_;
        // The raw pointer relies on the network owning both the video and the timer queue.
        network_.after(network_.config_.loadSeconds, [this, load] {
            if (load != generation_ || !loading_) return;
            loading_ = false;
            if (network_.fills()) {
                // A filled load raises no event; the caller learns of it by asking isLoaded().
                loaded_ = true;
            } else {
                AdEventArgs args;
                args.message = "no fill";
                raise(RewardedVideoEvent::failedToLoad, args);
            }
        });
    }
    // show() clears loaded_, so the next video can be loaded while one plays; it is reported only
    // after the current show has ended.
    bool isLoaded() const override { return loaded_ && !showing_; }
    bool show() override {
        // The overlay slot is shared with the interstitials, so a showing interstitial also
        // refuses the video, which then stays loaded.
        if (!isLoaded() || network_.overlay_) return false;
        loaded_ = false;
        showing_ = true;
        network_.overlay_ = &AdOverlay::open(
            network_.world_, AdOverlay::Kind::video,
            [this](AdOverlay::Outcome outcome) { end(outcome == AdOverlay::Outcome::watched ? "reward" : "close"); });
        return true;
    }
    void addHandler(RewardedVideoEvent event, AdHandler handler) override { handlers(event).add(std::move(handler)); }
    void removeHandler(RewardedVideoEvent event, const void* owner, std::string_view name) override {
        handlers(event).remove(owner, name);
    }

    bool showing() const { return showing_; }
    bool loading() const { return loading_; }
    // Ends the show: "reward", "close" or "fail". The overlay is already gone or goes now.
    void end(std::string_view how) {
        if (!showing_) return;
        // Cleared before the overlay is told to finish, so a callback from the overlay into end()
        // returns at once and no event is queued twice.
        showing_ = false;
        if (AdOverlay* overlay = network_.overlay_.get()) overlay->finish(AdOverlay::Outcome::closed);
        network_.overlay_ = nullptr;
        if (how == "reward") {
            AdEventArgs reward;
            reward.rewardType = "coins";
            reward.rewardAmount = 10;
            raise(RewardedVideoEvent::rewarded, reward);
            raise(RewardedVideoEvent::closed, {});
        } else if (how == "close") {
            raise(RewardedVideoEvent::closed, {});
        } else {
            // A failed show is reported through failedToLoad alone, without a closed event.
            // finish() lets no word but the three through, so this branch means "fail".
            AdEventArgs failed;
            failed.message = "the video could not be played";
            raise(RewardedVideoEvent::failedToLoad, failed);
        }
    }
    // Fails the load under way at once.
    bool failLoad() {
        // False tells finish() that there was nothing to fail, which it then reports as an error
        // text.
        if (!loading_) return false;
        loading_ = false;
        ++generation_;
        AdEventArgs failed;
        failed.message = "no fill";
        raise(RewardedVideoEvent::failedToLoad, failed);
        return true;
    }

private:
    AdEventHandlers& handlers(RewardedVideoEvent e) { return handlers_[static_cast<int>(e)]; }
    void raise(RewardedVideoEvent event, AdEventArgs args) {
        // The handlers are looked up when the timer runs, so one added or removed after the event
        // was queued still counts.
        network_.after(0, [this, event, args] { handlers(event).raise(this, args); });
    }

    StandinAdvertising& network_;
    // Indexed by the event's numeric value, so a new event needs a larger array.
    AdEventHandlers handlers_[3];
    bool loading_ = false, loaded_ = false, showing_ = false;
    uint64_t generation_ = 0;
};

// ---- interstitial ----

class StandinAdvertising::Interstitial : public InterstitialAd, public std::enable_shared_from_this<Interstitial> {
public:
    // Must be created through make_shared, as createInterstitial() does: without a shared owner
    // weak_from_this() is empty and the timers would find no ad to act on.
    Interstitial(StandinAdvertising& network, std::string adUnitId)
        : network_(network), adUnitId_(std::move(adUnitId)) {}

    void load(const AdRequest&) override {
        if (loading_ || loaded_) return;
        loading_ = true;
        std::weak_ptr<Interstitial> self = weak_from_this();
        network_.after(network_.config_.loadSeconds, [self] {
            auto me = self.lock();
            if (!me) return;
            me->loading_ = false;
            // A failed interstitial simply stays not loaded.
            me->loaded_ = me->network_.fills();
        });
    }
    // Stays true while shown, until closed.
    bool isLoaded() const override { return loaded_; }
    void show() override {
        // shown_ is never cleared, so one object is shown at most once and another showing takes a
        // new object. Only the not loaded case is logged; the other refusals are silent.
        if (!loaded_ || shown_ || network_.overlay_) {
            if (!loaded_) network_.log_.print("ads: the interstitial for " + adUnitId_ + " is not ready");
            return;
        }
        shown_ = true;
        std::weak_ptr<Interstitial> self = weak_from_this();
        network_.overlay_ =
            &AdOverlay::open(network_.world_, AdOverlay::Kind::interstitial, [self](AdOverlay::Outcome) {
                // Held weakly, so an open overlay does not keep alive an ad that its caller has
                // let go.
                if (auto me = self.lock()) me->close();
            });
        // Queued, so the overlay is already open when the handlers hear of it.
        raise(InterstitialEvent::opening);
    }
    void addHandler(InterstitialEvent event, AdHandler handler) override {
        handlers_[static_cast<int>(event)].add(std::move(handler));
    }
    void removeHandler(InterstitialEvent event, const void* owner, std::string_view name) override {
        handlers_[static_cast<int>(event)].remove(owner, name);
    }
    bool showing() const { return shown_ && loaded_; }
    void close() {
        if (!showing()) return;
        loaded_ = false;
        network_.overlay_ = nullptr;
        raise(InterstitialEvent::closed);
    }

private:
    void raise(InterstitialEvent event) {
        std::weak_ptr<Interstitial> self = weak_from_this();
        network_.after(0, [self, event] {
            if (auto me = self.lock()) me->handlers_[static_cast<int>(event)].raise(me.get(), {});
        });
    }
    StandinAdvertising& network_;
    std::string adUnitId_;
    AdEventHandlers handlers_[2];
    bool loading_ = false, loaded_ = false, shown_ = false;
};

// ---- banner ----

class StandinAdvertising::Banner : public BannerAd, public std::enable_shared_from_this<Banner> {
public:
    Banner(StandinAdvertising& network, BannerPosition position) : network_(network), position_(position) {}
    // A banner let go without destroy() stays on screen until its objects go with the world.

    void load(const AdRequest&) override {
        // Loading is refused for good after destroy(). A load that does not fill raises nothing
        // and leaves the banner free to try again.
        if (destroyed_ || loading_) return;
        loading_ = true;
        std::weak_ptr<Banner> self = weak_from_this();
        network_.after(network_.config_.loadSeconds, [self] {
            auto me = self.lock();
            // destroy() may have come while the load was under way; without this test the strip
            // would appear afterwards.
            if (!me || me->destroyed_) return;
            me->loading_ = false;
            if (me->network_.fills()) me->display();
        });
    }
    void hide() override {
        // Remembered as well as applied, because the strip may not exist yet: after load() and
        // then hide(), display() builds it inactive.
        hidden_ = true;
        if (root_) root_->setActive(false);
    }
    void destroy() override {
        destroyed_ = true;
        remove();
    }

private:
    void display() {
        using namespace standin_ui;
        World& world = network_.world_;
        GameObject& root = canvasRoot(world, "AdBanner");
        // The offset of 48 is half the strip's height of 96, negative at the top and positive at
        // the bottom, so the height and the offsets must change together.
        bool top = position_ == BannerPosition::top;
        // Smart size: the full width, a height of its own. It takes no touches, so it never
        // swallows a press meant for the game's controls below it.
        GameObject& strip = element(world, root, "Strip", {0, top ? 1.0f : 0.0f}, {1, top ? 1.0f : 0.0f}, {0, 96},
                                    {0, top ? -48.0f : 48.0f});
        image(strip, {0.96f, 0.93f, 0.78f, 1}, {}, false);
        GameObject& label = element(world, strip, "Text", {0, 0}, {1, 1});
        text(label, "ADVERTISEMENT", 34, {0.25f, 0.2f, 0.1f, 1}).outline = false;
        root_ = &root;
        if (hidden_) root.setActive(false);
    }
    void remove() {
        // The reference is empty when no load has filled or the strip is already removed, so
        // destroy() may come early or twice.
        if (root_) network_.world_.destroy(*root_.get());
        root_ = nullptr;
    }
    StandinAdvertising& network_;
    BannerPosition position_;
    ObjectRef root_;
    bool loading_ = false, hidden_ = false, destroyed_ = false;
};

// ---- the network ----

StandinAdvertising::StandinAdvertising(World& world, Log& log, AdStandinConfig config, uint64_t seed)
    : world_(world), log_(log), config_(config), random_(seed ^ 0x5eedadu), video_(std::make_unique<Video>(*this)) {}

// Defined here because destroying the unique_ptr needs the complete Video class, which the header
// only declares.
StandinAdvertising::~StandinAdvertising() = default;

RewardedVideoAd& StandinAdvertising::rewardedVideo() { return *video_; }

std::shared_ptr<InterstitialAd> StandinAdvertising::createInterstitial(const std::string& adUnitId) {
    auto ad = std::make_shared<Interstitial>(*this, adUnitId);
    ++interstitialsCreated_;
    interstitials_.push_back(ad);
    // The list holds weak pointers, so ownership stays with the caller; pruning at each creation
    // keeps dead entries from piling up. The counter above still includes them.
    std::erase_if(interstitials_, [](const std::weak_ptr<Interstitial>& w) { return w.expired(); });
    return ad;
}

std::shared_ptr<BannerAd> StandinAdvertising::createBanner(const std::string& adUnitId, BannerSize,
                                                           BannerPosition position) {
    log_.print("ads: banner for " + adUnitId + (position == BannerPosition::top ? " at the top" : " at the bottom"));
    return std::make_shared<Banner>(*this, position);
}

double StandinAdvertising::now() const { return world_.time().unscaledTime; }

void StandinAdvertising::after(double seconds, std::function<void()> run) {
    timers_.after(now(), seconds, std::move(run));
}

bool StandinAdvertising::fills() {
    // A rate of 1 fills without using up a random number. Otherwise the draw must be below the
    // rate: at 0.25 a draw of 0.2 fills and 0.25 does not, and at 0 none does.
    if (config_.fillRate >= 1) return true;
    return random_.range(0.0f, 1.0f) < config_.fillRate;
}

void StandinAdvertising::pump() { timers_.runDue(now()); }

AdOverlay* StandinAdvertising::overlay() const { return overlay_.get(); }

std::string StandinAdvertising::finish(std::string_view how) {
    if (how != "reward" && how != "close" && how != "fail") return "ad takes reward, close or fail";
    // A showing video takes precedence for all three words, so "fail" ends the show and leaves
    // alone a load running behind it.
    if (video_->showing()) {
        video_->end(how);
        return "";
    }
    if (how == "fail" && video_->failLoad()) return "";
    if (how == "close") {
        for (auto& weak : interstitials_)
            if (auto ad = weak.lock(); ad && ad->showing()) {
                // The overlay must finish before close() runs, because close() empties overlay_
                // and nothing here could reach the overlay afterwards. If finishing already closed
                // the ad, the second close() finds it not showing and returns.
                if (AdOverlay* o = overlay_.get()) o->finish(AdOverlay::Outcome::closed);
                ad->close();
                return "";
            }
    }
    return how == "fail" ? "no rewarded video is playing or loading" : "no rewarded video is playing";
}

}  // namespace qb
