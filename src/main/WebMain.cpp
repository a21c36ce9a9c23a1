// The browser entry point: reads the page's options, starts the game and hands the frame loop to
// the browser's frame callback. A few functions are exported for the page and its tests.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "main/CommandLine.h"
#include "main/WebGame.h"

namespace {

std::unique_ptr<qb::WebGame> game;
std::string answer;  // the last exported call's text, valid until the next call

void frame() {
    if (game && !game->frame(emscripten_get_now())) emscripten_cancel_main_loop();
}

EM_BOOL visibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (game) game->setHidden(e->hidden != 0);
    return EM_FALSE;
}

}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE const char* qb_control(const char* line) {
    answer = game ? game->control(line) : "error the game has not started";
    return answer.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* qb_button_rect(const char* path) {
    answer = game ? game->cssRectOf(path) : "";
    return answer.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* qb_stats() {
    answer = game ? game->stats() : "";
    return answer.c_str();
}
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<qb::Options> options = qb::parseCommandLine(args, error, qb::FrontEnd::page);
    if (!options) {
        std::fprintf(stderr, "quillbrook: %s\n", error.c_str());
        return 2;
    }
    game = qb::WebGame::start(*options);
    if (!game) return 1;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &visibility);
    // 0: the browser's own frame rate (requestAnimationFrame). main returns; the page lives on.
    emscripten_set_main_loop(&frame, 0, false);
    return 0;
}
