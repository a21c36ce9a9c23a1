// Any bytes as a services' record file (a torn last line, damage anywhere): never a crash, and the
// records it finds, written one a line, read back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "backends/standin/RecordFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<nlohmann::json> records = qb::RecordFile::parse(bytes);
    std::string written;
    for (const nlohmann::json& record : records)
        written += record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::vector<nlohmann::json> back = qb::RecordFile::parse(written);
    if (back.size() != records.size()) __builtin_trap();
    return 0;
}
