#pragma once
// The browser as the game sees it: the canvas's size, addresses opened in a new tab, quitting.
#include "backends/web/WebCanvas.h"
#include "platform/core/World.h"

namespace qb {

class WebPlatform : public PlatformServices {
public:
    explicit WebPlatform(const WebCanvas& canvas) : canvas_(canvas) {}
    int screenWidth() const override { return canvas_.canvas().framebufferWidth(); }
    int screenHeight() const override { return canvas_.canvas().framebufferHeight(); }
    Insets safeArea() const override { return canvas_.safeArea(); }
    // Only web addresses open; the address is handed to the page as data, never as code.
    void openUrl(std::string_view url) override;
    void quit() override { quit_ = true; }
    bool quitRequested() const { return quit_; }

    // http: and https: addresses (any case), nothing else (javascript:, data:, file:, ...).
    static bool isWebAddress(std::string_view url);

private:
    const WebCanvas& canvas_;
    bool quit_ = false;
};

}  // namespace qb
