// Any text as an animation state machine: refused with a message, or played without fault.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/animation/AnimationDataError.h"
#include "platform/animation/AnimatorInstance.h"
#include "platform/core/internal/JsonValue.h"

namespace {
struct NoSink : qb::AnimationEventSink {
    void onAnimationEvent(std::string_view, std::string_view) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // With exceptions off, malformed JSON comes back as a discarded value instead of a throw.
    nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded()) return 0;
    std::shared_ptr<const qb::AnimatorController> controller;
    try {
        // Only AnimationDataError counts as a refusal; another exception type escapes and ends the
        // run as a crash.
        controller = std::make_shared<const qb::AnimatorController>(qb::AnimatorController::fromJson(doc, "fuzz.json"));
    } catch (const qb::AnimationDataError&) {
        return 0;
    }
    qb::AnimatorInstance instance(controller);
    std::vector<qb::TrackPose> poses(controller->channels().size());
    NoSink sink;
    // Sets each declared parameter, so transitions waiting for one can fire.
    for (const auto& p : controller->parameters()) instance.setTrigger(p.name);
    for (int i = 0; i < 8; ++i) {
        // Five steps of 1/60 s, one jump of 100 s that takes short clips far past their end in a
        // single call, then two ordinary steps from wherever that led.
        instance.advance(i == 5 ? 100.0f : 1.0f / 60, sink);
        instance.sample(poses);
    }
    return 0;
}
