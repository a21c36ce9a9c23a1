// Any text as a sound description: refused with a message naming where, or read.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/audio/SoundDescription.h"
#include "platform/audio/SoundFormatError.h"
#include "platform/core/internal/JsonValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded()) return 0;
    try {
        (void)qb::SoundDescription::fromJson(doc, "fuzz.json");
    } catch (const qb::SoundFormatError&) {
    }
    return 0;
}
