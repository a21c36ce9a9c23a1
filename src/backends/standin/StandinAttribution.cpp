/*
 * Hands out one client per key and turns each connect and event into a JSON record appended to a
 * record file that all the clients share. The key in force selects the client, which is given only
 * the key's fingerprint to write into its records.
 */
#include "backends/standin/StandinAttribution.h"

#include <cstdio>

namespace qb {

class StandinAttribution::Client : public AttributionClient {
public:
    Client(RecordFile& records, std::string id) : records_(records), id_(std::move(id)) {}
    void connect() override { records_.append({{"client", id_}, {"kind", "connect"}}); }
    void sendEvent(const std::string& name) override {
        records_.append({{"client", id_}, {"kind", "event"}, {"name", name}});
    }
    void sendEvent(const std::string& name, const std::string& value) override {
        records_.append({{"client", id_}, {"kind", "event"}, {"name", name}, {"value", value}});
    }

private:
    RecordFile& records_;
    std::string id_;
};

StandinAttribution::StandinAttribution(const std::filesystem::path& sdkFolder, Log& log,
                                       std::optional<std::string> keyOverride)
    : records_(sdkFolder.empty() ? std::filesystem::path() : sdkFolder / "attribution-events.jsonl", log),
      keyOverride_(std::move(keyOverride)) {}

StandinAttribution::~StandinAttribution() = default;

AttributionClient& StandinAttribution::client(const std::string& apiKey) {
    // With an override set, every caller gets the same client, whatever key it passes.
    const std::string& key = keyOverride_ ? *keyOverride_ : apiKey;
    // The map owns clients through pointers, so returned references stay valid as it grows.
    auto& slot = clients_[key];
    if (!slot) slot = std::make_unique<Client>(records_, fingerprint(key));
    return *slot;
}

std::string StandinAttribution::fingerprint(const std::string& key) {
    // FNV-1a: enough to tell keys apart, useless for recovering one.
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : key) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char text[17];
    // Only the upper 32 bits are printed, padded to eight digits: 0x0123456789abcdef gives
    // "01234567".
    std::snprintf(text, sizeof text, "%08llx", static_cast<unsigned long long>(h >> 32));
    return text;
}

}  // namespace qb
