#pragma once
// The local stand-ins for the outside services, made for one world: the advertising network, the
// social network and the attribution service, with their files under DATA/sdk/ and a world system
// that raises their events at the start of every frame.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "backends/standin/StandinAdvertising.h"
#include "backends/standin/StandinAttribution.h"
#include "backends/standin/StandinSocialNetwork.h"

namespace qb {

class World;
class Log;
class TypeRegistry;

// The component types of the stand-ins' own screens (overlays, dialog), so that bindings and the
// control protocol find them by name.
void registerStandinTypes(TypeRegistry& registry);

struct StandinOptions {
    std::optional<float> adLoadSeconds;  // over sdk/advertising.json, which is over the defaults
    std::optional<float> adFillRate;
    LoginAnswer login = LoginAnswer::accept;
};

class StandinServices {
public:
    // `dataDir` empty: everything in memory. Throws std::runtime_error for a malformed
    // sdk/advertising.json.
    StandinServices(World& world, Log& log, const std::filesystem::path& dataDir, const StandinOptions& options,
                    uint64_t seed);
    ~StandinServices();

    StandinAdvertising& advertising() { return *advertising_; }
    StandinSocialNetwork& social() { return *social_; }
    StandinAttribution& attribution() { return *attribution_; }

    // The attribution key set for this installation, if any: QUILLBROOK_ATTRIBUTION_KEY, else the
    // first line of DATA/sdk/attribution-key.
    static std::optional<std::string> attributionKeyOverride(const std::filesystem::path& dataDir);

private:
    std::unique_ptr<StandinAdvertising> advertising_;
    std::unique_ptr<StandinSocialNetwork> social_;
    std::unique_ptr<StandinAttribution> attribution_;
};

}  // namespace qb
