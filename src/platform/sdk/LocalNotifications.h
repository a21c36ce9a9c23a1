#pragma once
// Reminders the system shows once after a delay, even when the game is not running. The game only
// schedules and cancels them by id; how they reach the player is the backend's business.
#include <cstdint>
#include <string>

namespace qb {

class LocalNotifications {
public:
    // How precisely the system keeps the due time.
    enum class ExecuteMode { inexact = 0, exact = 1, exactAndAllowWhileIdle = 2 };
    struct Colour {
        uint8_t r = 255, g = 255, b = 255, a = 255;
    };
    struct Notification {
        int id = 0;
        int64_t delaySeconds = 0;  // from now
        std::string title;
        std::string message;
        Colour colour;
        bool sound = true;
        bool vibrate = true;
        bool lights = true;
        std::string bigIcon;  // a resource name of the app
        ExecuteMode executeMode = ExecuteMode::inexact;
    };

    // The most reminders a schedule holds at once (ids 0 to maxPending - 1 cover a reminder every
    // three hours for four months): a schedule asked for more keeps the first ones.
    static constexpr int maxPending = 1000;

    virtual ~LocalNotifications() = default;
    // Schedules a notification; one already pending under the same id is replaced.
    virtual void send(const Notification& notification) = 0;
    // Removes the pending notification of that id, if any.
    virtual void cancel(int id) = 0;
};

}  // namespace qb
