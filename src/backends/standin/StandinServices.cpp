#include "backends/standin/StandinServices.h"

#include <cstdlib>
#include <stdexcept>

#include "backends/standin/AdOverlay.h"
#include "backends/standin/LoginDialog.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/sdk/SdkServices.h"
#include "platform/text/FileText.h"

namespace qb {

namespace {
class StandinPump : public WorldSystem {
public:
    StandinPump(StandinAdvertising& ads, StandinSocialNetwork& social) : ads_(ads), social_(social) {}
    void platformEvents(World&) override {
        ads_.pump();
        social_.pump();
    }

private:
    StandinAdvertising& ads_;
    StandinSocialNetwork& social_;
};

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    size_t start = s.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : s.substr(start);
}
}  // namespace

void registerStandinTypes(TypeRegistry& registry) {
    registry.add<AdOverlay>();
    registry.add<LoginDialog>();
}

std::optional<std::string> StandinServices::attributionKeyOverride(const std::filesystem::path& dataDir) {
    if (const char* env = std::getenv("QUILLBROOK_ATTRIBUTION_KEY"); env && *env) return trimmed(env);
    if (dataDir.empty()) return std::nullopt;
    std::optional<std::string> text = readFileText(dataDir / "sdk" / "attribution-key");
    if (!text) return std::nullopt;
    std::string line = text->substr(0, text->find('\n'));  // the first line
    if (!trimmed(line).empty()) return trimmed(line);
    return std::nullopt;
}

StandinServices::StandinServices(World& world, Log& log, const std::filesystem::path& dataDir,
                                 const StandinOptions& options, uint64_t seed) {
    std::filesystem::path sdk = dataDir.empty() ? std::filesystem::path() : dataDir / "sdk";
    AdStandinConfig ads;
    if (!sdk.empty())
        if (std::string problem = ads.readFile(sdk / "advertising.json"); !problem.empty())
            throw std::runtime_error(problem);
    if (options.adLoadSeconds) ads.loadSeconds = *options.adLoadSeconds;
    if (options.adFillRate) ads.fillRate = *options.adFillRate;

    advertising_ = std::make_unique<StandinAdvertising>(world, log, ads, seed);
    social_ = std::make_unique<StandinSocialNetwork>(world, log, sdk, options.login, seed);
    attribution_ = std::make_unique<StandinAttribution>(sdk, log, attributionKeyOverride(dataDir));

    SdkServices& services = world.sdk();
    services.advertising = advertising_.get();
    services.social = social_.get();
    services.attribution = attribution_.get();
    world.addSystem(std::make_unique<StandinPump>(*advertising_, *social_));
}

// The world goes first (its components still talk to the services while they are destroyed).
StandinServices::~StandinServices() = default;

}  // namespace qb
