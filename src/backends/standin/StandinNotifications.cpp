#include "backends/standin/StandinNotifications.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/log/Log.h"

namespace qb {
namespace {

using Json = nlohmann::json;
constexpr int kVersion = 1;

}  // namespace

StandinNotifications::StandinNotifications(std::unique_ptr<StoreMedium> medium, const WallClock& clock, Log& log)
    : medium_(std::move(medium)), clock_(clock), log_(log) {
    std::optional<std::string> content = medium_->load(log_);
    if (content && !parse(*content, entries_)) {
        entries_.clear();
        log_.print("notifications: the stored schedule is not readable; starting empty");
    }
}

StandinNotifications::~StandinNotifications() { flush(); }

void StandinNotifications::send(const Notification& notification) {
    cancel(notification.id);
    entries_.push_back({notification, clock_.nowSeconds() + std::max<int64_t>(0, notification.delaySeconds)});
    dirty_ = true;
}

void StandinNotifications::cancel(int id) {
    auto removed = std::erase_if(entries_, [id](const Pending& p) { return p.notification.id == id; });
    if (removed) dirty_ = true;
}

void StandinNotifications::onApplicationPause(bool /*paused*/) { flush(); }

bool StandinNotifications::flush() {
    if (!dirty_) return true;
    if (!medium_->save(serialize(entries_), log_)) return false;
    dirty_ = false;
    return true;
}

std::vector<StandinNotifications::Pending> StandinNotifications::pending() const {
    int64_t now = clock_.nowSeconds();
    std::vector<Pending> out;
    for (const Pending& p : entries_)
        if (p.due > now) out.push_back(p);
    std::stable_sort(out.begin(), out.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.notification.id < b.notification.id;
    });
    return out;
}

std::string StandinNotifications::serialize(const std::vector<Pending>& entries) {
    Json list = Json::array();
    for (const Pending& p : entries) {
        const Notification& n = p.notification;
        list.push_back({{"id", n.id},
                        {"due", p.due},
                        {"title", n.title},
                        {"message", n.message},
                        {"colour", {n.colour.r, n.colour.g, n.colour.b, n.colour.a}},
                        {"sound", n.sound},
                        {"vibrate", n.vibrate},
                        {"lights", n.lights},
                        {"bigIcon", n.bigIcon},
                        {"executeMode", static_cast<int>(n.executeMode)}});
    }
    // Text that is not valid UTF-8 is stored with replacement characters rather than lost.
    return Json{{"version", kVersion}, {"pending", list}}.dump(1, ' ', false, Json::error_handler_t::replace);
}

bool StandinNotifications::parse(const std::string& content, std::vector<Pending>& out) {
    Json root = Json::parse(content, nullptr, false);
    if (root.is_discarded() || !root.is_object() || root.value("version", 0) != kVersion) return false;
    auto list = root.find("pending");
    if (list == root.end() || !list->is_array()) return false;
    try {
        for (const Json& e : *list) {
            Pending p;
            Notification& n = p.notification;
            n.id = e.at("id").get<int>();
            p.due = e.at("due").get<int64_t>();
            n.title = e.at("title").get<std::string>();
            n.message = e.at("message").get<std::string>();
            const Json& c = e.at("colour");
            n.colour = {c.at(0).get<uint8_t>(), c.at(1).get<uint8_t>(), c.at(2).get<uint8_t>(), c.at(3).get<uint8_t>()};
            n.sound = e.at("sound").get<bool>();
            n.vibrate = e.at("vibrate").get<bool>();
            n.lights = e.at("lights").get<bool>();
            n.bigIcon = e.at("bigIcon").get<std::string>();
            int mode = e.at("executeMode").get<int>();
            if (mode < 0 || mode > 2) return false;
            n.executeMode = static_cast<ExecuteMode>(mode);
            out.push_back(std::move(p));
        }
    } catch (const Json::exception&) {
        return false;
    }
    return true;
}

}  // namespace qb
