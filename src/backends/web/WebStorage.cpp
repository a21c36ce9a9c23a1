#include "backends/web/WebStorage.h"

#include <emscripten.h>

namespace qb {

std::filesystem::path WebStorage::dataDir() { return "/data"; }

void WebStorage::requestSync() {
    EM_ASM({
        if (Module.qbSyncStorage) Module.qbSyncStorage();
    });
}

bool SyncedStoreMedium::save(const std::string& content, Log& log) {
    bool saved = inner_->save(content, log);
    if (saved) WebStorage::requestSync();
    return saved;
}

}  // namespace qb
