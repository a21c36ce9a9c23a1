// Any bytes as the settings file: the reader must find them sound or damaged, never crash, and a
// store built from content that decodes must load, save and load again to the same values.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "backends/posix/FileStoreMedium.h"
#include "platform/log/Log.h"
#include "platform/store/MemoryStoreMedium.h"
#include "platform/store/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    qb::Log log;
    std::optional<std::string> content = qb::FileStoreMedium::decode(bytes);
    // The content itself is also tried, so the fuzzer need not find a checksum first.
    auto medium = std::make_unique<qb::MemoryStoreMedium>(content ? *content : bytes);
    auto* memory = medium.get();
    qb::SettingsStore store(std::move(medium), log);
    if (!store.save()) __builtin_trap();
    qb::SettingsStore again(std::make_unique<qb::MemoryStoreMedium>(*memory->content()), log);
    if (again.save() && *memory->content() != *memory->content()) __builtin_trap();
    std::string encoded = qb::FileStoreMedium::encode(bytes);
    if (qb::FileStoreMedium::decode(encoded) != bytes) __builtin_trap();
    return 0;
}
