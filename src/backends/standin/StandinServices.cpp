#include "backends/standin/StandinServices.h"

#include <cstdlib>
#include <stdexcept>

#include "backends/posix/FileStoreMedium.h"
#include "backends/posix/SafeFileWriter.h"
#include "backends/standin/AdOverlay.h"
#include "backends/standin/LoginDialog.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/sdk/SdkServices.h"
#include "platform/store/MemoryStoreMedium.h"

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

namespace {

// A service file that cannot be used is kept under another name, so the next start finds the
// name free and whoever looks finds the file; the service goes on from its defaults.
void setAside(const std::filesystem::path& file, const std::string& problem, Log& log) {
    std::optional<std::filesystem::path> aside = SafeFileWriter().moveAside(file);
    log.print("sdk: " + file.string() + " " + problem + "; " +
              (aside ? "moved aside to " + aside->filename().string() : "it could not be moved aside") +
              "; using the defaults");
}

// The file's text; nothing when it is absent or cannot be read (damaged, or a named pipe or a
// folder under its name, read without waiting on it), which is set aside.
std::optional<std::string> readServiceFile(const std::filesystem::path& file, Log& log) {
    std::string text;
    std::error_code ec = SafeFileWriter().read(file, text);
    if (!ec) return text;
    if (ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
        setAside(file, "cannot be read (" + ec.message() + ")", log);
    return std::nullopt;
}

}  // namespace

std::filesystem::path StandinServices::serviceFolder(const std::filesystem::path& dataDir, Log& log) {
    if (dataDir.empty()) return {};
    const std::filesystem::path sdk = dataDir / "sdk";
    std::error_code ec;
    if (std::filesystem::is_directory(sdk, ec)) return sdk;
    if (std::filesystem::symlink_status(sdk, ec).type() != std::filesystem::file_type::not_found) {
        // A file, a dangling link or a pipe where the folder belongs: kept, under another name.
        std::optional<std::filesystem::path> aside = SafeFileWriter().moveAside(sdk);
        if (!aside) {
            log.print("sdk: " + sdk.string() + " is not a folder and cannot be moved aside; the services keep " +
                      "their files in memory");
            return {};
        }
        log.print("sdk: " + sdk.string() + " is not a folder; moved aside to " + aside->filename().string());
    }
    std::filesystem::create_directories(sdk, ec);
    if (ec || !std::filesystem::is_directory(sdk)) {
        log.print("sdk: cannot create " + sdk.string() + " (" + (ec ? ec.message() : "not a folder") +
                  "); the services keep their files in memory");
        return {};
    }
    return sdk;
}

std::unique_ptr<StoreMedium> StandinServices::serviceMedium(const std::filesystem::path& sdkFolder,
                                                            const std::string& fileName) {
    if (sdkFolder.empty()) return std::make_unique<MemoryStoreMedium>();
    auto medium = std::make_unique<FileStoreMedium>(sdkFolder, nullptr, fileName);
    medium->setMoveDamagedAside(true);
    return medium;
}

std::optional<std::string> StandinServices::attributionKeyOverride(const std::filesystem::path& sdkFolder, Log& log) {
    if (const char* env = std::getenv("QUILLBROOK_ATTRIBUTION_KEY"); env && *env) return trimmed(env);
    if (sdkFolder.empty()) return std::nullopt;
    std::optional<std::string> text = readServiceFile(sdkFolder / "attribution-key", log);
    if (!text) return std::nullopt;
    std::string line = text->substr(0, text->find('\n'));  // the first line
    if (!trimmed(line).empty()) return trimmed(line);
    return std::nullopt;
}

StandinServices::StandinServices(World& world, Log& log, const std::filesystem::path& dataDir,
                                 const StandinOptions& options, uint64_t seed) {
    std::filesystem::path sdk = serviceFolder(dataDir, log);
    AdStandinConfig ads;
    if (!sdk.empty()) {
        const std::filesystem::path file = sdk / "advertising.json";
        if (std::optional<std::string> text = readServiceFile(file, log)) {
            if (std::string problem = ads.parse(*text); !problem.empty()) setAside(file, "is wrong: " + problem, log);
        }
    }
    if (options.adLoadSeconds) ads.loadSeconds = *options.adLoadSeconds;
    if (options.adFillRate) ads.fillRate = *options.adFillRate;

    advertising_ = std::make_unique<StandinAdvertising>(world, log, ads, seed);
    social_ = std::make_unique<StandinSocialNetwork>(world, log, sdk, options.login, seed);
    attribution_ = std::make_unique<StandinAttribution>(sdk, log, attributionKeyOverride(sdk, log));

    SdkServices& services = world.service<SdkServices>();
    services.advertising = advertising_.get();
    services.social = social_.get();
    services.attribution = attribution_.get();
    world.addSystem(std::make_unique<StandinPump>(*advertising_, *social_));
}

// The host drops the services right after their world (GameHost). A world that goes away as a
// whole runs no component hooks, so no component talks to the services then; what the components
// still hold of them (ad objects, event handlers) goes with the world, while the services it
// points into are still there.
StandinServices::~StandinServices() = default;

}  // namespace qb
