/*
 * Talks to the page through hooks on its Module object; a save goes to the wrapped medium first.
 */
#include "backends/web/WebStorage.h"

#include <emscripten.h>

namespace qb {

std::filesystem::path WebStorage::dataDir() { return "/data"; }

bool WebStorage::ready() {
    return EM_ASM_INT({ return Module.qbStorageReady ? 1 : 0; }) != 0;
}

void WebStorage::requestSync() {
    EM_ASM({
        if (Module.qbSyncStorage) Module.qbSyncStorage();
    });
}

bool SyncedStoreMedium::save(const std::string& content, Log& log) {
    bool saved = inner_->save(content, log);
    // A failed save requests no sync, and the sync's outcome never reaches the caller.
    if (saved) WebStorage::requestSync();
    return saved;
}

}  // namespace qb
