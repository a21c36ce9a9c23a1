#pragma once
// Pays for the time away: at every pause it stores the time ("OldTime") with the coin balance and
// schedules reminders of the coins waiting; 3 s after the scene starts it offers hours x earning
// level x 50 coins in the result dialog's earnings mode. A pause before that check keeps the
// stored time for it, unless none is stored.
//
// "OldTime" holds the pause's moment as seconds since 1970-01-01 00:00:00 UTC, in decimal text
// (a signed 64-bit number). It names one instant, so it converts back to the same local date and
// time and the hours away stay right across a change of time zone or daylight-saving time.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/TypeBuilder.h"

namespace qb {
class SettingsStore;
}

class CheckEarning : public qb::Component {
    QB_COMPONENT(CheckEarning)
public:
    int totalSend = 56;
    int timeDelay = 3;
    std::string titleNotification = "Quillbrook";
    std::string contentNotification = "You have $XXX waiting for you!";

    static void describe(qb::TypeBuilder<CheckEarning>& t);

    void onStart() override;
    void onApplicationPause(bool paused) override;

    // The coins the check pays after `hours` away at an earning level, at most the largest int.
    static int EarningFor(int64_t hours, int earningLevel);
    // The stored text as a moment, or nothing when it is not a decimal number naming a valid date.
    static std::optional<int64_t> DecodeTime(const std::string& text);

private:
    void ShowEarningBox();
    // The stored "OldTime" as text, whether written as text or as an integer; `absent` when none.
    static std::string StoredTime(const qb::SettingsStore& store, int64_t absent);
    // Whether this scene's earnings check has run: a pause before it keeps the stored time for it.
    bool checked_ = false;
};
