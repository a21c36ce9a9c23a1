#pragma once
// The attribution service on this machine: one client per key; every connect and event is
// appended durably to sdk/attribution-events.jsonl. A key is a secret: records and logs name a
// client by a short fingerprint of its key, never the key.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "backends/standin/RecordFile.h"
#include "platform/sdk/Attribution.h"

namespace qb {

class StandinAttribution : public Attribution {
public:
    // `keyOverride`: a key configured for this installation, used in place of the game's own.
    StandinAttribution(const std::filesystem::path& sdkFolder, Log& log, std::optional<std::string> keyOverride = {});
    ~StandinAttribution() override;

    AttributionClient& client(const std::string& apiKey) override;

    const RecordFile& records() const { return records_; }
    static std::string fingerprint(const std::string& key);

private:
    class Client;
    RecordFile records_;
    std::optional<std::string> keyOverride_;
    std::map<std::string, std::unique_ptr<Client>> clients_;
};

}  // namespace qb
