// The renderer started in two halves (start, then prepare after the first frame is shown) draws
// every frame exactly as one that was made ready up front: a frame that only clears needs no
// shader, and one that draws meshes, sprites and text before prepare() builds them on the spot.
// Runs in a window under a virtual display (tests/e2e/Tests.cmake).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RendererTestScene.h"
#include "backends/desktop/DesktopWindow.h"
#include "backends/gles/GlesRenderer.h"
#include "platform/render/DefaultSprites.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/SpriteAtlas.h"

namespace qb {
namespace {

class RendererStart : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        font_ = std::make_unique<GlyphAtlas>(
            *GlyphAtlas::fromFile(std::string(QB_ASSETS_DIR) + "/fonts/DejaVuSans-Bold.ttf"));
        atlas_ = std::make_unique<SpriteAtlas>();
        atlas_->addFont(*font_);
        DefaultSprites::addTo(*atlas_);
        meshes_ = std::make_unique<MeshLibrary>();
        std::string error;
        window_ = DesktopWindow::open({}, &error);
        ASSERT_TRUE(window_) << error;
    }
    static void TearDownTestSuite() {
        window_.reset();
        meshes_.reset();
        atlas_.reset();
        font_.reset();
    }

    // The picture `renderer` draws of `list`, read back before it is shown.
    static std::vector<std::uint8_t> picture(GlesRenderer& renderer, const DrawList& list) {
        renderer.render(list, window_->canvas());
        return renderer.readPixels(window_->framebufferWidth(), window_->framebufferHeight());
    }

    static std::unique_ptr<GlyphAtlas> font_;
    static std::unique_ptr<SpriteAtlas> atlas_;
    static std::unique_ptr<MeshLibrary> meshes_;
    static std::unique_ptr<DesktopWindow> window_;
};

std::unique_ptr<GlyphAtlas> RendererStart::font_;
std::unique_ptr<SpriteAtlas> RendererStart::atlas_;
std::unique_ptr<MeshLibrary> RendererStart::meshes_;
std::unique_ptr<DesktopWindow> RendererStart::window_;

std::size_t coloursIn(const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint32_t> seen;
    for (std::size_t i = 0; i + 3 < rgba.size() && seen.size() < 3; i += 4 * 97) {
        std::uint32_t c = rgba[i] | rgba[i + 1] << 8 | rgba[i + 2] << 16;
        if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
    return seen.size();
}

TEST_F(RendererStart, DrawsEachFirstFrameAsARendererMadeReadyUpFront) {
    RendererTestScene demo(*atlas_);
    DrawList clearOnly, battlefield, later;
    clearOnly.setClearColor({0.62f, 0.80f, 0.93f, 1});
    demo.fill(battlefield, 0);
    demo.fill(later, 1.5f);
    struct Case {
        const char* what;
        const DrawList* first;
        bool drawsMore;  // more than a plain clear colour
    };
    const Case cases[] = {
        {"a first frame that only clears", &clearOnly, false},
        {"a first frame with meshes, sprites and text", &battlefield, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GlesRenderer ready(*meshes_, *atlas_, font_.get());
        std::string error;
        ASSERT_TRUE(ready.init(&error)) << error;
        const std::vector<std::uint8_t> want = picture(ready, *c.first), wantLater = picture(ready, later);
        EXPECT_EQ(coloursIn(want) > 1, c.drawsMore);

        GlesRenderer started(*meshes_, *atlas_, font_.get());
        started.start();
        EXPECT_TRUE(picture(started, *c.first) == want) << "the first frame differs";
        ASSERT_TRUE(started.prepare(&error)) << error;
        EXPECT_TRUE(picture(started, later) == wantLater) << "a frame after prepare() differs";
        EXPECT_TRUE(started.prepare(&error)) << "prepare() twice";
    }
}

}  // namespace
}  // namespace qb
