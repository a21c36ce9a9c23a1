/*
 * Plays the social network locally: requests are answered from an account held in memory, and the
 * callers' callbacks wait in `timers_` until pump() reaches their due time, so none runs inside
 * the call that asked. The constructor loads the account, finishLogin() changes it and
 * saveAccount() writes it back. A login is held in `pendingLogin_` until a timer, the dialog or
 * answerLogin() settles it through finishLogin(). Activations, events, shares and invites are
 * appended to `records_`.
 */
#include "backends/standin/StandinSocialNetwork.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "backends/standin/LoginDialog.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace qb {

namespace {

// The value of `key` in the query of a graph path such as "/me/picture?type=square&width=128".
std::optional<int> queryNumber(const std::string& path, const std::string& key) {
    // For "/me/picture?type=square&width=128" and "width", the scan starts after the '?', passes
    // "type=square", steps over the '&' and returns 128.
    size_t q = path.find('?');
    if (q == std::string::npos) return std::nullopt;
    size_t at = q + 1;
    while (at < path.size()) {
        size_t end = path.find('&', at);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(at, end - at);
        // The '=' belongs to the match and the match must start the part, so "width" finds neither
        // "widths=5" nor "maxwidth=5".
        if (part.rfind(key + "=", 0) == 0) {
            try {
                // stoi throws on text without leading digits and on numbers beyond int, which
                // counts as no value; "12px" still gives 12. The first matching key decides, even
                // when its value is unusable.
                return std::stoi(part.substr(key.size() + 1));
            } catch (...) {
                return std::nullopt;
            }
        }
        at = end + 1;
    }
    return std::nullopt;
}

}  // namespace

bool StandinSocialNetwork::parseAccount(const std::string& text, Account& account) {
    // With exceptions turned off, a syntax error comes back as a discarded value instead of a
    // throw.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    // An absent field passes and a present one must have the right type, so an explicit null is
    // refused. All three are checked before `account` is touched, which leaves it unchanged on
    // failure.
    auto typed = [&j](const char* name, bool (nlohmann::json::*is)() const noexcept) {
        auto it = j.find(name);
        return it == j.end() || ((*it).*is)();
    };
    if (!typed("userId", &nlohmann::json::is_string) || !typed("firstName", &nlohmann::json::is_string) ||
        !typed("loggedIn", &nlohmann::json::is_boolean))
        return false;
    account.userId = j.value("userId", std::string());
    account.firstName = j.value("firstName", account.firstName);
    // Being logged in needs a user id: {"loggedIn": true} alone loads as logged out.
    account.loggedIn = j.value("loggedIn", false) && !account.userId.empty();
    return true;
}

std::string StandinSocialNetwork::accountText(const Account& account) {
    nlohmann::json j = {{"userId", account.userId}, {"firstName", account.firstName}, {"loggedIn", account.loggedIn}};
    // A name that is not valid UTF-8 is kept with replacement characters rather than lost.
    return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

StandinSocialNetwork::StandinSocialNetwork(World& world, Log& log, const std::filesystem::path& sdkFolder,
                                           LoginAnswer answer, uint64_t seed)
    : world_(world),
      log_(log),
      accountFile_(sdkFolder.empty() ? std::filesystem::path() : sdkFolder / "social-account.json"),
      records_(sdkFolder.empty() ? std::filesystem::path() : sdkFolder / "social-events.jsonl", log),
      answer_(answer),
      random_(seed ^ 0x50c1a1u) {
    if (accountFile_.empty()) return;
    // A `.new` left by a crash before its rename is never content.
    std::filesystem::path leftover = accountFile_;
    // Appends to the whole file name, giving "social-account.json.new". The suffix must stay the
    // same as the one saveAccount() hands to writeWhole().
    leftover += ".new";
    writer_.remove(leftover);
    std::string text;
    std::error_code ec = writer_.read(accountFile_, text);
    // No file yet is the normal first run: the defaults stand and nothing is logged.
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) return;
    Account account;
    // parseAccount() leaves this name in place when the file has none.
    account.firstName = firstName_;
    if (!ec && parseAccount(text, account)) {
        userId_ = std::move(account.userId);
        firstName_ = std::move(account.firstName);
        loggedIn_ = account.loggedIn;
        return;
    }
    // The game starts logged out, and the file is kept for whoever wants to look at it.
    std::optional<std::filesystem::path> aside = writer_.moveAside(accountFile_);
    log_.print("social: " + accountFile_.string() + (ec ? " cannot be read (" + ec.message() + ")" : " is damaged") +
               "; " + (aside ? "moved aside to " + aside->filename().string() : "it could not be moved aside") +
               "; starting logged out");
}

StandinSocialNetwork::~StandinSocialNetwork() = default;

// Delays are both scheduled and checked against this one clock; mixing in another would make
// answers come early or late.
double StandinSocialNetwork::now() const { return world_.time().unscaledTime; }

// Work queued by a callback waits for the next pump, so an automatic login is settled in one pump
// and reported to the caller in a later one.
void StandinSocialNetwork::pump() { timers_.runDue(now()); }

void StandinSocialNetwork::initialize(std::function<void()> onReady) {
    if (onReady) onReady_.push_back(std::move(onReady));
    // Callers arriving during the wait share the timer already running. A call after
    // initialisation starts a new 0.1 s round, so a late caller is answered too.
    if (initializing_) return;
    initializing_ = true;
    timers_.after(now(), 0.1, [this] {
        initialized_ = true;
        initializing_ = false;
        // The list is taken out before the calls because a callback may call initialize() again,
        // which would grow the vector being walked. With `initializing_` already false, that call
        // gets its own timer.
        auto ready = std::move(onReady_);
        onReady_.clear();
        for (auto& callback : ready) callback();
    });
}

void StandinSocialNetwork::activateApp() { records_.append({{"kind", "activate"}}); }

void StandinSocialNetwork::logInWithReadPermissions(const std::vector<std::string>& permissions,
                                                    std::function<void(const SocialResult&)> callback) {
    // Only one login can wait at a time. The second caller gets an error through the queue, and
    // the first keeps its place.
    if (pendingLogin_) {
        SocialResult busy;
        busy.error = "a login is already in progress";
        timers_.after(now(), 0, [callback, busy] { callback(busy); });
        return;
    }
    std::string asked;
    for (const std::string& p : permissions) asked += (asked.empty() ? "" : ", ") + p;
    log_.print("social: login asked for " + asked);
    // Set before the answer is arranged, since finishLogin() and answerLogin() recognise a waiting
    // login by this callback.
    pendingLogin_ = std::move(callback);
    switch (answer_) {
        case LoginAnswer::accept:
            timers_.after(now(), 0.3, [this] { finishLogin(true); });
            break;
        case LoginAnswer::cancel:
            timers_.after(now(), 0.3, [this] { finishLogin(false); });
            break;
        case LoginAnswer::ask:
            // No timer here: the login waits as long as the dialog does. `dialog_` is cleared
            // before finishing so that answerLogin() no longer turns to a dialog that has
            // answered.
            dialog_ = &LoginDialog::open(world_, firstName_, [this](bool accepted) {
                dialog_ = nullptr;
                finishLogin(accepted);
            });
            break;
    }
}

bool StandinSocialNetwork::answerLogin(bool accept) {
    if (!pendingLogin_) {
        // This replaces LoginAnswer::ask as well, so later logins open no dialog until
        // setLoginAnswer() restores it.
        answer_ = accept ? LoginAnswer::accept : LoginAnswer::cancel;
        return false;
    }
    if (LoginDialog* dialog = dialog_.get()) {
        dialog->answer(accept);  // finishes the login through the dialog's own answer
        return true;
    }
    // Without a dialog the login was waiting for its timer; the answer given here overrides the
    // one configured.
    finishLogin(accept);
    return true;
}

void StandinSocialNetwork::finishLogin(bool accepted) {
    // A moved-from std::function has an unspecified state, so it is reset explicitly: its
    // emptiness is what says that no login waits.
    auto callback = std::move(pendingLogin_);
    pendingLogin_ = nullptr;
    if (!callback) return;
    if (accepted) {
        // An id is made only once and then kept, so later logins are the same user. Draws of 5 and
        // 42 give 100000005042; the ull factors keep the sum in 64 bits.
        if (userId_.empty())
            userId_ = std::to_string(100000000000ull + random_.below(900000000u) * 1000ull + random_.below(1000));
        loggedIn_ = true;
        saveAccount();
    }
    SocialResult result;
    // A refusal is reported as a field, not as an error, and leaves the account as it was,
    // including an earlier login.
    if (!accepted) result.fields["cancelled"] = "true";
    // The answer reaches the game on the main loop, like every other answer.
    timers_.after(now(), 0, [callback, result] { callback(result); });
}

void StandinSocialNetwork::saveAccount() {
    if (accountFile_.empty()) return;
    std::error_code ec;
    // The error code is not looked at: if the folder is missing, the write below fails and is
    // logged. The login stays valid in memory either way.
    std::filesystem::create_directories(accountFile_.parent_path(), ec);
    std::string text = accountText({userId_, firstName_, loggedIn_});
    if (SafeFileWriter::Result r = writer_.writeWhole(accountFile_, text, ".new"); !r)
        log_.print("social: cannot save the account: " + r.describe(accountFile_));
}

// The result is built now and only delivered later, so it shows the account as it was at the time
// of the call.
void StandinSocialNetwork::graphRequest(const std::string& path, HttpMethod,
                                        std::function<void(const GraphResult&)> callback) {
    GraphResult result;
    // The path without its query names what is asked for: "/me/friends" is not "/me".
    const std::string route = path.substr(0, path.find('?'));
    if (!loggedIn_) {
        result.error = "nobody is logged in";
    } else if (route == "/me/picture") {
        // A missing or unreadable size becomes 128, 0 becomes 1 and 9999 becomes 512. The bounds
        // keep avatarFor() from dividing by zero and the picture within 1 MiB.
        int w = std::clamp(queryNumber(path, "width").value_or(128), 1, 512);
        int h = std::clamp(queryNumber(path, "height").value_or(128), 1, 512);
        result.image = avatarFor(userId_, w, h);
        result.fields["url"] = graphEndpoint() + userId_ + "/picture";
    } else if (route == "/me") {
        result.fields["id"] = userId_;
        result.fields["first_name"] = firstName_;
    } else {
        result.error = "unknown graph path " + path;
    }
    // Each answer takes its own time, so two requests may be answered in either order.
    double delay = 0.2 + 0.1 * random_.below(7);
    // A draw of 3, for example, gives 0.5 s.
    timers_.after(now(), delay, [callback, result] { callback(result); });
}

void StandinSocialNetwork::logAppEvent(const std::string& name, std::optional<float> valueToSum,
                                       const AppEventParameters* parameters) {
    nlohmann::json record = {{"kind", "event"}, {"name", name}};
    // Left out when absent, so a record can tell "no value" from a value of 0.
    if (valueToSum) record["valueToSum"] = *valueToSum;
    if (parameters) {
        nlohmann::json params = nlohmann::json::object();
        for (const auto& [key, value] : *parameters) {
            if (value.number)
                params[key] = *value.number;
            else
                params[key] = value.text;
        }
        // A null pointer writes no "parameters" key, while an empty set writes an empty object.
        record["parameters"] = params;
    }
    records_.append(record);
}

void StandinSocialNetwork::feedShare(const FeedShare& share, std::function<void(const SocialResult&)> callback) {
    records_.append({{"kind", "share"}, {"linkName", share.linkName}, {"caption", share.linkCaption}});
    // Sharing shows nothing to the player and reports an empty result, without error or
    // cancellation, on a later pump. appRequest() does the same.
    if (callback) timers_.after(now(), 0, [callback] { callback(SocialResult{}); });
}

void StandinSocialNetwork::appRequest(const AppRequest& request, std::function<void(const SocialResult&)> callback) {
    records_.append({{"kind", "invite"}, {"title", request.title}, {"message", request.message}});
    if (callback) timers_.after(now(), 0, [callback] { callback(SocialResult{}); });
}

// The colours come from an FNV-1a hash of the id, so an account has the same picture on every run;
// the unsigned multiplication is meant to wrap.
Picture StandinSocialNetwork::avatarFor(const std::string& userId, int width, int height) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : userId) h = (h ^ c) * 16777619u;
    // Seven bits per channel add 0 to 127, giving 70 to 197 for red and green and 90 to 217 for
    // blue, which fits a byte.
    const std::uint8_t back[3] = {static_cast<std::uint8_t>(70 + (h & 0x7f)),
                                  static_cast<std::uint8_t>(70 + ((h >> 8) & 0x7f)),
                                  static_cast<std::uint8_t>(90 + ((h >> 16) & 0x7f))};
    const std::uint8_t skin[3] = {250, 214, 176};
    // Derived from the background without wrapping: red 70 gives 185, blue 217 gives 92.
    const std::uint8_t shirt[3] = {static_cast<std::uint8_t>(255 - back[0]), static_cast<std::uint8_t>(255 - back[1]),
                                   static_cast<std::uint8_t>(200 - back[2] / 2)};
    Picture p;
    p.width = width;
    p.height = height;
    p.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Samples pixel centres in 0..1 on both axes, so a picture that is not square
            // stretches the face.
            float u = (x + 0.5f) / width, v = (y + 0.5f) / height;  // v grows downwards
            const std::uint8_t* c = back;
            float hx = u - 0.5f, hy = v - 0.4f;
            // The shirt is an ellipse centred below the lower edge, so only its top shows: it
            // begins at about v = 0.603, just under the head, which ends at 0.6.
            float bx = u - 0.5f, by = v - 1.05f;
            if (hx * hx + hy * hy < 0.2f * 0.2f)
                c = skin;
            else if (bx * bx / 0.16f + by * by / 0.2f < 1)
                c = shirt;
            std::uint8_t* px = &p.rgba[(static_cast<size_t>(y) * width + x) * 4];
            px[0] = c[0];
            px[1] = c[1];
            px[2] = c[2];
            px[3] = 255;
        }
    return p;
}

}  // namespace qb
