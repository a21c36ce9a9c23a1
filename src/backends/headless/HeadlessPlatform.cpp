/*
 * Keeps the last resolution asked for and logs it, as it logs addresses to open; the screen size
 * the game reads stays as it was.
 */
#include "backends/headless/HeadlessPlatform.h"

#include "platform/log/Log.h"

namespace qb {

void HeadlessPlatform::setResolution(int width, int height, bool fullscreen) {
    resolutionWidth_ = width;
    resolutionHeight_ = height;
    fullscreen_ = fullscreen;
    log_.print("resolution: " + std::to_string(width) + "x" + std::to_string(height) +
               (fullscreen ? " fullscreen" : ""));
}

void HeadlessPlatform::openUrl(std::string_view url) { log_.print("open: " + std::string(url)); }

}  // namespace qb
