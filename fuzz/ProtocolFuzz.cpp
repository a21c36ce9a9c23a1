// Any lines as control commands on the fixture game scene: each answers one line, ok or error,
// never a crash or an exception out of the session.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "backends/headless/ControlSession.h"
#include "backends/headless/HeadlessRunner.h"
#include "main/GameHost.h"

namespace {
// Long advances only cost time; the fuzzer should spend it on parsing.
bool slow(std::string_view line) {
    for (std::string_view verb : {"frames", "wait"}) {
        if (line.starts_with(verb) && line.size() > verb.size() + 3) return true;
    }
    return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static quillbrook::GameHost* host = [] {
        auto* h = new quillbrook::GameHost(quillbrook::HostConfig{QB_FIXTURE_SCENES_DIR, {}, 1, false, nullptr});
        h->startFile(std::string(QB_FIXTURE_SCENES_DIR) + "/game.json");
        return h;
    }();
    static qb::HeadlessRunner runner(host->world(), 1.0f / 60.0f);
    qb::ControlSession session(runner, host->store(), host->log());
    std::string_view input(reinterpret_cast<const char*>(data), size);
    for (int n = 0; n < 8 && !input.empty(); ++n) {
        size_t end = input.find('\n');
        std::string_view line = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        if (slow(line)) continue;
        std::string answer = session.execute(line);
        if (!answer.starts_with("ok") && !answer.starts_with("error")) __builtin_trap();
        if (answer.find('\n') != std::string::npos) __builtin_trap();
    }
    host->log().takeNew();
    return 0;
}
