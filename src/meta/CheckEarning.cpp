#include "meta/CheckEarning.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "game/GameManager.h"
#include "game/StoreKeys.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/math/Saturating.h"
#include "platform/sdk/LocalNotifications.h"
#include "platform/sdk/SdkServices.h"
#include "platform/store/SettingsStore.h"

void CheckEarning::describe(qb::TypeBuilder<CheckEarning>& t) {
    // The earnings are offered through the game controller's dialog, at its earning level.
    t.needsInScene<GameManager>();
    t.field("totalSend", &CheckEarning::totalSend);
    t.field("timeDelay", &CheckEarning::timeDelay);
    t.field("titleNotification", &CheckEarning::titleNotification);
    t.field("contentNotification", &CheckEarning::contentNotification);
    t.method("ShowEarningBox", &CheckEarning::ShowEarningBox);
}

namespace {
// Products of designer values and hours saturate instead of wrapping around.
int64_t times(int64_t a, int64_t b) {
    int64_t r = 0;
    if (__builtin_mul_overflow(a, b, &r)) return (a < 0) != (b < 0) ? INT64_MIN : INT64_MAX;
    return r;
}

std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}
}  // namespace

int CheckEarning::EarningFor(int64_t hours, int earningLevel) {
    // A stored time far back makes the product overflow 32 bits: the player gets the most there is.
    return qb::saturate(times(times(hours, earningLevel), GameManager::coinsPerEarningLevel));
}

std::optional<int64_t> CheckEarning::DecodeTime(const std::string& text) {
    int64_t value = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    if (!qb::WallClock::isValid(value)) return std::nullopt;
    return value;
}

void CheckEarning::onStart() {
    checked_ = false;
    cancelInvoke("ShowEarningBox");
    invoke("ShowEarningBox", 3);
}

std::string CheckEarning::StoredTime(const qb::SettingsStore& store, int64_t absent) {
    std::string stored = store.getString(StoreKeys::oldTime, std::to_string(absent));
    // A tool may have written the number as an integer rather than as text; both mean the same.
    if (int low = store.getInt(StoreKeys::oldTime, INT_MIN); low == store.getInt(StoreKeys::oldTime, INT_MAX))
        stored = std::to_string(low);
    return stored;
}

void CheckEarning::ShowEarningBox() {
    checked_ = true;
    qb::World& w = world();
    int64_t now = w.wallClock().nowSeconds();
    std::string stored = StoredTime(w.store(), now);
    std::optional<int64_t> then = DecodeTime(stored);
    if (!then) {
        w.log().print("OldTime is not a time: " + stored);
        return;
    }
    w.log().print("OldTime: " + qb::WallClock::formatLocal(*then).value_or(stored));
    // Whole hours, truncated towards zero: a clock set back gives a negative count.
    int64_t hours = (now - *then) / 3600;
    w.log().print("Hours away: " + std::to_string(hours));
    if (hours < 1) return;
    GameManager& game = gameManager(*this);
    game.ShowWatchAd(EarningFor(hours, game.myEarning), true, false, false);
}

void CheckEarning::onApplicationPause(bool paused) {
    if (!paused) return;
    qb::World& w = world();
    qb::SettingsStore& store = w.store();
    GameManager& game = gameManager(*this);
    // Until the check has read it, the stored time is the start of the time away it is to pay.
    int64_t now = w.wallClock().nowSeconds();
    if (checked_ || !store.has(StoreKeys::oldTime) || !DecodeTime(StoredTime(store, now)))
        store.setString(StoreKeys::oldTime, std::to_string(now));
    // The balance on screen may hold coins that nothing has saved yet (the earnings just paid):
    // they go with the time, or the next start would find the time paid and the coins gone.
    store.setInt(StoreKeys::myCoins, game.myCoins);
    game.SaveStore();
    if (totalSend < 1) return;
    qb::LocalNotifications* notifications = w.service<qb::SdkServices>().notifications;
    if (!notifications) return;
    // A schedule holds a bounded number of reminders, however many the designer asks for.
    const int count = std::min(totalSend, qb::LocalNotifications::maxPending);
    for (int id = 0; id < count; ++id) {
        int64_t n = id + 1;
        int amount = qb::saturate(times(times(times(GameManager::coinsPerEarningLevel, n), game.myEarning), timeDelay));
        qb::LocalNotifications::Notification note;
        note.id = id;
        note.delaySeconds = times(times(3600, n), timeDelay);
        note.title = titleNotification;
        note.message = replaceAll(contentNotification, "XXX", std::to_string(amount));
        note.colour = {255, 68, 68, 255};
        note.sound = true;
        note.vibrate = true;
        note.lights = true;
        note.bigIcon = "app_icon";
        note.executeMode = qb::LocalNotifications::ExecuteMode::inexact;
        notifications->cancel(id);
        notifications->send(note);
    }
}
