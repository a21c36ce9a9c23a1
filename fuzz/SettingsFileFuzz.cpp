// Any bytes as the settings file: the reader must find them sound or damaged, never crash; every
// value a store took from the content must come back the same after a save and a fresh load, and
// the saved content, loaded and saved again, must not change.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "backends/posix/FileStoreMedium.h"
#include "platform/log/Log.h"
#include "platform/store/MemoryStoreMedium.h"
#include "platform/store/SettingsStore.h"

namespace {

// Every key of the content's "ints" and "strings" that `first` holds reads the same in `second`.
void sameValues(const std::string& content, const qb::SettingsStore& first, const qb::SettingsStore& second) {
    nlohmann::json j = nlohmann::json::parse(content, nullptr, false);
    if (!j.is_object()) return;
    for (const char* section : {"ints", "strings"}) {
        auto it = j.find(section);
        if (it == j.end() || !it->is_object()) continue;
        for (const auto& [key, value] : it->items()) {
            if (!first.has(key)) continue;
            if (!second.has(key)) __builtin_trap();
            if (first.getInt(key, INT_MIN) != second.getInt(key, INT_MIN) ||
                first.getInt(key, INT_MAX) != second.getInt(key, INT_MAX) ||
                first.getString(key, "\x01") != second.getString(key, "\x01"))
                __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    qb::Log log;
    std::optional<std::string> decoded = qb::FileStoreMedium::decode(bytes);
    // The content itself is also tried, so the fuzzer need not find a checksum first.
    const std::string content = decoded ? *decoded : bytes;
    auto medium = std::make_unique<qb::MemoryStoreMedium>(content);
    auto* memory = medium.get();
    qb::SettingsStore store(std::move(medium), log);
    if (!store.save()) __builtin_trap();
    const std::string saved = *memory->content();

    auto reloadedMedium = std::make_unique<qb::MemoryStoreMedium>(saved);
    auto* reloadedMemory = reloadedMedium.get();
    qb::SettingsStore again(std::move(reloadedMedium), log);
    sameValues(content, store, again);
    sameValues(saved, store, again);
    if (!again.save() || *reloadedMemory->content() != saved) __builtin_trap();

    std::string encoded = qb::FileStoreMedium::encode(bytes);
    if (qb::FileStoreMedium::decode(encoded) != bytes) __builtin_trap();
    return 0;
}
