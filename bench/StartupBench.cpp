// The work of the game's start before the menu can be drawn, each part on its own: painting the
// UI sprites, baking the font, reading the main scene (its JSON parse alone, and the whole load
// into a fresh host: parse, objects, fields, templates).
#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "main/GameHost.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/render/DefaultSprites.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/text/FileText.h"

namespace {

const std::string kAssets = QB_GAME_ASSETS;

void BM_PaintDefaultSprites(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto atlas = std::make_unique<qb::SpriteAtlas>();
        state.ResumeTiming();
        qb::DefaultSprites::addTo(*atlas);
        benchmark::DoNotOptimize(atlas->pixels().data());
        state.PauseTiming();
        atlas.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PaintDefaultSprites)->Unit(benchmark::kMillisecond);

void BM_BakeFont(benchmark::State& state) {
    for (auto _ : state) {
        std::optional<qb::GlyphAtlas> font = qb::GlyphAtlas::fromFile(kAssets + "/fonts/DejaVuSans-Bold.ttf");
        if (!font) state.SkipWithError("no font");
        benchmark::DoNotOptimize(font);
    }
}
BENCHMARK(BM_BakeFont)->Unit(benchmark::kMillisecond);

// The start's first step: the empty atlas, the font baked into it.
void BM_AtlasWithFont(benchmark::State& state) {
    for (auto _ : state) {
        auto atlas = std::make_unique<qb::SpriteAtlas>();
        std::optional<qb::GlyphAtlas> font = qb::GlyphAtlas::fromFile(kAssets + "/fonts/DejaVuSans-Bold.ttf");
        if (!font) state.SkipWithError("no font");
        atlas->addFont(*font);
        benchmark::DoNotOptimize(atlas->pixels().data());
    }
}
BENCHMARK(BM_AtlasWithFont)->Unit(benchmark::kMillisecond);

void BM_ParseMainScene(benchmark::State& state) {
    std::optional<std::string> text = qb::readFileText(kAssets + "/scenes/main.json");
    if (!text) state.SkipWithError("no main scene");
    for (auto _ : state) {
        nlohmann::json doc = nlohmann::json::parse(*text);
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_ParseMainScene)->Unit(benchmark::kMillisecond);

// As at the game's start: a new host that has run its boot scene, so the templates the main scene
// names are read too. Its sound device makes no samples, as the browser's defers them until
// sound may play: the synthesis of the menu's music is not the scene's to pay.
void BM_LoadMainScene(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto host = std::make_unique<quillbrook::GameHost>(
            quillbrook::HostConfig{kAssets, {}, 1, false, std::make_unique<qb::SilentAudioDevice>()});
        host->start("Boot");
        state.ResumeTiming();
        host->world().loadSceneNow("Main");
        state.PauseTiming();
        host.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadMainScene)->Unit(benchmark::kMillisecond);

}  // namespace
