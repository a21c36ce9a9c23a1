#pragma once
// The window as the game sees it: its framebuffer stands for the screen; a lowered render
// resolution draws into a smaller target scaled up to the window; addresses go to the system's
// opener; quitting closes the window after the frame.
#include <string>
#include <string_view>

#include "backends/desktop/DesktopWindow.h"
#include "backends/posix/SystemOpener.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace qb {

class DesktopPlatform : public PlatformServices {
public:
    DesktopPlatform(DesktopWindow& window, Log& log, std::string opener)
        : window_(window), log_(log), opener_(std::move(opener)) {}
    int screenWidth() const override { return window_.framebufferWidth(); }
    int screenHeight() const override { return window_.framebufferHeight(); }
    // A window has no full-screen mode here: the flag is ignored, the size is kept.
    void setResolution(int width, int height, bool fullscreen) override;
    void openUrl(std::string_view url) override;
    void quit() override { window_.requestClose(); }
    // The size to render at, or 0 x 0 for the window's own.
    int renderWidth() const { return renderWidth_; }
    int renderHeight() const { return renderHeight_; }

private:
    DesktopWindow& window_;
    Log& log_;
    SystemOpener opener_;
    int renderWidth_ = 0, renderHeight_ = 0;
};

}  // namespace qb
