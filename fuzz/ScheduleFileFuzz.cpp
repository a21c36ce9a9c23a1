// Any bytes as the reminder schedule (the checked file or its content): never a crash, never more
// reminders than the bound, and a schedule that reads writes back to text that reads the same.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/posix/FileStoreMedium.h"
#include "backends/standin/StandinNotifications.h"
#include "platform/core/WallClock.h"
#include "platform/log/Log.h"
#include "platform/store/MemoryStoreMedium.h"

namespace {

class FixedClock : public qb::WallClock {
public:
    int64_t nowSeconds() const override { return 1'800'000'000; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::optional<std::string> decoded = qb::FileStoreMedium::decode(bytes);
    const std::string content = decoded ? *decoded : bytes;
    std::vector<qb::StandinNotifications::Pending> read;
    if (qb::StandinNotifications::parse(content, read)) {
        if (read.size() > static_cast<size_t>(qb::LocalNotifications::maxPending)) __builtin_trap();
        const std::string written = qb::StandinNotifications::serialize(read);
        std::vector<qb::StandinNotifications::Pending> back;
        if (!qb::StandinNotifications::parse(written, back) || back.size() != read.size()) __builtin_trap();
        if (qb::StandinNotifications::serialize(back) != written) __builtin_trap();
    }
    qb::Log log;
    FixedClock clock;
    qb::StandinNotifications schedule(std::make_unique<qb::MemoryStoreMedium>(content), clock, log);
    if (schedule.pending().size() > static_cast<size_t>(qb::LocalNotifications::maxPending)) __builtin_trap();
    return 0;
}
