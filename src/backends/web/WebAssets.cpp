/*
 * Calls the page's install hook; a page without that hook yields false as well.
 */
#include "backends/web/WebAssets.h"

#include <emscripten.h>

namespace qb {

std::filesystem::path WebAssets::dir() { return "/assets"; }

bool WebAssets::install() {
    return EM_ASM_INT({ return Module.qbInstallAssets && Module.qbInstallAssets() ? 1 : 0; }) != 0;
}

}  // namespace qb
