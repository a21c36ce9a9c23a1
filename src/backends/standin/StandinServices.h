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
#include "platform/store/StoreMedium.h"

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
    // `dataDir` empty: everything in memory. A service file that cannot be read is logged, moved
    // aside and the service starts from its defaults: the game always starts.
    StandinServices(World& world, Log& log, const std::filesystem::path& dataDir, const StandinOptions& options,
                    uint64_t seed);
    ~StandinServices();

    StandinAdvertising& advertising() { return *advertising_; }
    StandinSocialNetwork& social() { return *social_; }
    StandinAttribution& attribution() { return *attribution_; }

    // The services' folder, DATA/sdk, made when absent. Anything else under the name (a file, a
    // dangling link) is moved aside with one log line. Empty (the services keep their files in
    // memory) for an empty `dataDir` or when no folder can be had.
    static std::filesystem::path serviceFolder(const std::filesystem::path& dataDir, Log& log);
    // A crash-safe file of that folder for a service's record (memory for an empty folder); a
    // damaged one is moved aside when loaded.
    static std::unique_ptr<StoreMedium> serviceMedium(const std::filesystem::path& sdkFolder,
                                                      const std::string& fileName);
    // The attribution key set for this installation, if any: QUILLBROOK_ATTRIBUTION_KEY, else the
    // first line of sdk/attribution-key.
    static std::optional<std::string> attributionKeyOverride(const std::filesystem::path& sdkFolder, Log& log);

private:
    std::unique_ptr<StandinAdvertising> advertising_;
    std::unique_ptr<StandinSocialNetwork> social_;
    std::unique_ptr<StandinAttribution> attribution_;
};

}  // namespace qb
