#pragma once
// The game in a browser page: the canvas, the GLES renderer over WebGL2, OpenAL sound and the
// settings in the browser's storage, around a GameHost; one frame per call from the browser's
// frame callback. The first frame is the boot screen; the start-up then runs in steps over the
// following frames (the loading bar moves, the page stays responsive) until the menu is drawn.
// The page hears of the first drawn frame, the menu, a quit, a lost context and errors.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/headless/ControlSession.h"
#include "backends/headless/HeadlessRunner.h"
#include "backends/web/WebCanvas.h"
#include "backends/web/WebPlatform.h"
#include "main/Autoplay.h"
#include "main/CommandLine.h"
#include "main/FrameStats.h"
#include "main/GameHost.h"
#include "platform/render/DrawList.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/ui/UiLayout.h"

namespace qb {

class DeferredAudioDevice;
class GlesRenderer;

class WebGame {
public:
    ~WebGame();
    // Takes the canvas; the rest starts in the frames that follow. Null after telling the page why.
    static std::unique_ptr<WebGame> start(const Options& options);

    // One frame: a start-up step and the boot screen, or input, update and draw once running.
    // False once the game has stopped (quit or failure).
    bool frame(double nowMs);
    // The application goes to the background (page hidden) or comes back.
    void setHidden(bool hidden);

    // Test and tool access from the page: a control-protocol line, the CSS rectangle of an
    // object on the canvas ("x y width height", empty when there is none), the frame figures.
    std::string control(const std::string& line);
    std::string cssRectOf(const std::string& path);
    std::string stats() const { return stats_.line(); }

private:
    // One part of the start-up; false while it waits for something (the browser's storage).
    struct Step {
        const char* mark;  // the performance mark set when it is done
        bool (WebGame::*run)();
    };

    WebGame() = default;
    void startUp();
    void play(double nowMs);
    float progress() const;
    bool installAssets();
    bool buildFont();
    bool paintSprites();
    bool buildRenderer();
    bool buildHost();
    bool loadBoot();
    bool loadMain();
    void stop(const char* pageHook, const std::string& message);
    bool stepAutoplay();

    Options options_;
    std::vector<Step> steps_;
    std::size_t nextStep_ = 0;
    bool bootShown_ = false;
    bool running_ = false;  // every step done: the game's own frames
    double nowMs_ = 0;
    std::unique_ptr<WebCanvas> canvas_;
    std::unique_ptr<WebPlatform> platform_;
    std::unique_ptr<quillbrook::GameHost> host_;
    DeferredAudioDevice* audio_ = nullptr;  // owned by the host
    std::optional<GlyphAtlas> font_;
    std::optional<SpriteAtlas> atlas_;   // made in the first step: its 4 MB are no part of the first frame
    std::optional<MeshLibrary> meshes_;  // built with the renderer, after the first frame
    std::unique_ptr<GlesRenderer> renderer_;
    std::unique_ptr<SceneRenderer> sceneRenderer_;
    DrawList list_;
    PointerInput pointer_;
    FrameStats stats_;
    float frameTime_ = 1.0f / 60.0f;
    double lastMs_ = -1;
    bool stopped_ = false;
    bool hidden_ = false;
    bool stepped_ = false;                    // the page's ?stepped: only the control session moves the game
    std::unique_ptr<HeadlessRunner> runner_;  // the control session's and the bot's frames
    std::unique_ptr<ControlSession> control_;
    std::unique_ptr<quillbrook::Autoplay> bot_;
    long botLevels_ = -1;
};

}  // namespace qb
