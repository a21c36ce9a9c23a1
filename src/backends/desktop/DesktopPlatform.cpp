/*
 * Keeps the requested render size for later reading and hands addresses to the system opener,
 * logging each request and the error of a failed open.
 */
#include "backends/desktop/DesktopPlatform.h"

namespace qb {

void DesktopPlatform::setResolution(int width, int height, bool /*fullscreen*/) {
    renderWidth_ = width;
    renderHeight_ = height;
    log_.print("resolution: " + std::to_string(width) + "x" + std::to_string(height));
}

void DesktopPlatform::openUrl(std::string_view url) {
    log_.print("open: " + std::string(url));
    std::string error;
    if (!opener_.open(url, &error)) log_.print("open: " + error);
}

}  // namespace qb
