/*
 * Keeps a schedule of reminders in memory and stores it as versioned JSON through a StoreMedium.
 * send() and cancel() only change entries_ and set dirty_; flush(), called on pause changes and at
 * destruction, writes the whole schedule if it is dirty. serialize() and parse() are the two
 * halves of one format, and parse() accepts a text completely or not at all.
 */
#include "backends/standin/StandinNotifications.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/log/Log.h"

namespace qb {
namespace {

using Json = nlohmann::json;
constexpr int kVersion = 1;

}  // namespace

StandinNotifications::StandinNotifications(std::unique_ptr<StoreMedium> medium, const WallClock& clock, Log& log)
    : medium_(std::move(medium)), clock_(clock), log_(log) {
    // Content it cannot read counts as damaged, so the medium falls back to its previous copy.
    medium_->setContentCheck([](const std::string& content) {
        std::vector<Pending> ignored;
        return parse(content, ignored);
    });
    // Having no stored content is normal and leaves the schedule empty without a log line.
    std::optional<std::string> content = medium_->load(log_);
    if (content && !parse(*content, entries_)) {
        entries_.clear();
        log_.print("notifications: the stored schedule is not readable; starting empty");
    }
}

StandinNotifications::~StandinNotifications() { flush(); }

void StandinNotifications::send(const Notification& notification) {
    // Sending an id again replaces its reminder. Cancelling before the size check also lets a full
    // schedule accept the replacement, as the old entry has just freed its place.
    cancel(notification.id);
    if (entries_.size() >= static_cast<std::size_t>(maxPending)) {
        if (!full_)
            log_.print("notifications: the schedule holds " + std::to_string(maxPending) +
                       " reminders; more are dropped");
        full_ = true;
        return;
    }
    // A negative delay counts as none: at time 1000 a delay of -5 gives due 1000, which pending()
    // does not list, while 60 gives 1060.
    entries_.push_back({notification, clock_.nowSeconds() + std::max<int64_t>(0, notification.delaySeconds)});
    dirty_ = true;
}

void StandinNotifications::cancel(int id) {
    // Removes every entry with the id, since parse() does not refuse duplicates. An unknown id
    // changes nothing and so causes no write.
    auto removed = std::erase_if(entries_, [id](const Pending& p) { return p.notification.id == id; });
    if (removed) {
        dirty_ = true;
        full_ = false;
    }
}

void StandinNotifications::onApplicationPause(bool /*paused*/) { flush(); }

bool StandinNotifications::flush() {
    if (!dirty_) return true;
    // After a failed save dirty_ stays set, so the next flush tries again with the whole schedule.
    if (!medium_->save(serialize(entries_), log_)) return false;
    dirty_ = false;
    return true;
}

std::vector<StandinNotifications::Pending> StandinNotifications::pending() const {
    int64_t now = clock_.nowSeconds();
    std::vector<Pending> out;
    for (const Pending& p : entries_)
        if (p.due > now) out.push_back(p);
    // Sorts the copy; entries_ itself keeps the order of sending.
    std::stable_sort(out.begin(), out.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.notification.id < b.notification.id;
    });
    return out;
}

// parse() requires every key written here, so names, kinds and ranges must change in both places
// together.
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

namespace {

// Each reader takes only a value of exactly its kind and range: a real where a whole number
// belongs (1e300 for an id) is refused, never converted.
bool readInt(const Json& j, int64_t low, int64_t high, int64_t& out) {
    if (j.is_number_unsigned()) {
        // Compared while still unsigned, because 9223372036854775808 would turn negative in the
        // conversion and pass as a low number. This needs `high` to be zero or more, as it is in
        // every call here.
        if (j.get<uint64_t>() > static_cast<uint64_t>(high)) return false;
        out = static_cast<int64_t>(j.get<uint64_t>());
        return out >= low;
    }
    if (!j.is_number_integer()) return false;
    out = j.get<int64_t>();
    return out >= low && out <= high;
}

bool readText(const Json& e, const char* key, std::string& out) {
    auto it = e.find(key);
    if (it == e.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

bool readFlag(const Json& e, const char* key, bool& out) {
    auto it = e.find(key);
    if (it == e.end() || !it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}

bool readField(const Json& e, const char* key, int64_t low, int64_t high, int64_t& out) {
    auto it = e.find(key);
    return it != e.end() && readInt(*it, low, high, out);
}

}  // namespace

bool StandinNotifications::parse(const std::string& content, std::vector<Pending>& out) {
    Json root = Json::parse(content, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return false;
    int64_t version = 0;
    // Equal bounds accept exactly this version, so raising kVersion makes schedules already stored
    // unreadable unless parse() also takes the old number.
    if (!readField(root, "version", kVersion, kVersion, version)) return false;
    auto list = root.find("pending");
    // A list that is too long is refused whole, not cut short, so lowering maxPending can make a
    // stored schedule unreadable.
    if (list == root.end() || !list->is_array() || list->size() > static_cast<std::size_t>(maxPending)) return false;
    // Collected apart from `out`, so one bad entry late in the list leaves the caller's entries
    // untouched.
    std::vector<Pending> read;
    for (const Json& e : *list) {
        if (!e.is_object()) return false;
        Pending p;
        Notification& n = p.notification;
        int64_t id = 0, mode = 0;
        // The id and the mode are read as 64-bit numbers and narrowed only after their range is
        // checked. The upper bound of 2 for the mode must follow ExecuteMode if that gains values.
        if (!readField(e, "id", INT32_MIN, INT32_MAX, id) || !readField(e, "due", INT64_MIN, INT64_MAX, p.due) ||
            !readText(e, "title", n.title) || !readText(e, "message", n.message) || !readFlag(e, "sound", n.sound) ||
            !readFlag(e, "vibrate", n.vibrate) || !readFlag(e, "lights", n.lights) ||
            !readText(e, "bigIcon", n.bigIcon) || !readField(e, "executeMode", 0, 2, mode))
            return false;
        n.id = static_cast<int>(id);
        n.executeMode = static_cast<ExecuteMode>(mode);
        auto colour = e.find("colour");
        if (colour == e.end() || !colour->is_array() || colour->size() != 4) return false;
        int64_t c[4];
        for (int i = 0; i < 4; ++i)
            if (!readInt((*colour)[i], 0, 255, c[i])) return false;
        n.colour = {static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2]),
                    static_cast<uint8_t>(c[3])};
        read.push_back(std::move(p));
    }
    // Appends to what `out` already holds and does not replace it.
    out.insert(out.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    return true;
}

}  // namespace qb
