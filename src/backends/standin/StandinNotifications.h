#pragma once
// The local stand-in of the system's reminder service: the schedule is kept in the data folder
// (sdk/notifications.json, written crash-safe like the settings) so that it outlives the run and
// `quillbrook --notifications` can list it. Changes are written together at the end of the pause
// step that made them (and when the stand-in closes), not one file write per call.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/WallClock.h"
#include "platform/core/World.h"
#include "platform/sdk/LocalNotifications.h"
#include "platform/store/StoreMedium.h"

namespace qb {

class Log;

class StandinNotifications : public LocalNotifications, public PauseListener {
public:
    struct Pending {
        Notification notification;
        int64_t due = 0;  // seconds since 1970 UTC
    };

    // Loads the schedule at once; a damaged or unreadable record starts empty with one log line.
    StandinNotifications(std::unique_ptr<StoreMedium> medium, const WallClock& clock, Log& log);
    ~StandinNotifications() override;

    void send(const Notification& notification) override;
    void cancel(int id) override;
    void onApplicationPause(bool paused) override;

    // Writes the schedule when it changed since the last write. False when the write failed.
    bool flush();
    // Notifications not yet due, by due time then id; those already due are dropped (shown).
    std::vector<Pending> pending() const;

    // The file content of a schedule and back; parse returns false for content it cannot read.
    static std::string serialize(const std::vector<Pending>& entries);
    static bool parse(const std::string& content, std::vector<Pending>& out);

private:
    std::unique_ptr<StoreMedium> medium_;
    const WallClock& clock_;
    Log& log_;
    std::vector<Pending> entries_;
    bool dirty_ = false;
    // The schedule reached maxPending: said once in the log, until a reminder is cancelled.
    bool full_ = false;
};

}  // namespace qb
