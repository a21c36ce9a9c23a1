// Any bytes as the advertising stand-in's settings file: never a crash; what it takes lies within
// the command line's bounds, and text it refuses changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "backends/standin/StandinAdvertising.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    qb::AdStandinConfig config;
    config.loadSeconds = 2;
    config.fillRate = 0.5f;
    if (config.parse(bytes).empty()) {
        if (!(config.loadSeconds >= 0 && config.loadSeconds <= 3600)) __builtin_trap();
        if (!(config.fillRate >= 0 && config.fillRate <= 1)) __builtin_trap();
    } else if (config.loadSeconds != 2 || config.fillRate != 0.5f) {
        __builtin_trap();
    }
    return 0;
}
