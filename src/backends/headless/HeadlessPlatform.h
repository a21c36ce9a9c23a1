#pragma once
// The machine as a headless run sees it: a screen of a set size that nothing is drawn on, addresses
// written to the log instead of opened ("open: ADDRESS"), and quitting as a request the runner
// honours after the frame.
#include <string>

#include "platform/core/World.h"

namespace qb {

class Log;

class HeadlessPlatform : public PlatformServices {
public:
    explicit HeadlessPlatform(Log& log) : log_(log) {}

    int screenWidth() const override { return width_; }
    int screenHeight() const override { return height_; }
    void setScreenSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    // Notches and rounded corners to lay the user interface out clear of, in screen pixels.
    Insets safeArea() const override { return safeArea_; }
    void setSafeArea(Insets insets) { safeArea_ = insets; }
    void setResolution(int width, int height, bool fullscreen) override;
    void openUrl(std::string_view url) override;
    void quit() override { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // The last resolution asked for (0 x 0 when none was).
    int resolutionWidth() const { return resolutionWidth_; }
    int resolutionHeight() const { return resolutionHeight_; }
    bool fullscreen() const { return fullscreen_; }

private:
    Log& log_;
    int width_ = 720, height_ = 1280;
    Insets safeArea_;
    int resolutionWidth_ = 0, resolutionHeight_ = 0;
    bool fullscreen_ = false;
    bool quitRequested_ = false;
};

}  // namespace qb
