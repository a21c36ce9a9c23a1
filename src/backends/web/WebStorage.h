#pragma once
// The data folder in the browser: /data in the module's file system, mirrored to IndexedDB by
// the page. Files written there reach the browser's storage only when a sync runs; the page
// queues syncs so that one asked for during another still runs afterwards.
#include <filesystem>
#include <memory>

#include "platform/store/StoreMedium.h"

namespace qb {

class WebStorage {
public:
    // Where the page mounts the persistent folder before the game starts.
    static std::filesystem::path dataDir();
    // Whether the page has filled the folder from the browser's storage (it reads while the
    // module downloads and starts; true at once for a page that keeps nothing there).
    static bool ready();
    // Asks the page to write the folder to the browser's storage (asynchronous, queued).
    static void requestSync();
};

// A medium whose every successful save is followed by a sync to the browser's storage, so a
// closed tab keeps what the game saved.
class SyncedStoreMedium : public StoreMedium {
public:
    explicit SyncedStoreMedium(std::unique_ptr<StoreMedium> inner) : inner_(std::move(inner)) {}
    std::optional<std::string> load(Log& log) override { return inner_->load(log); }
    bool save(const std::string& content, Log& log) override;

private:
    std::unique_ptr<StoreMedium> inner_;
};

}  // namespace qb
