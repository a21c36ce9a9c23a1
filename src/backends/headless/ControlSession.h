#pragma once
// The text control protocol: one command per line in, one answer line out ("ok [value]" or
// "error message"). Tests and tools drive the game through it.
#include <functional>
#include <string>
#include <string_view>

#include "backends/headless/HeadlessRunner.h"

namespace qb {

class SettingsStore;
class Log;

// Hooks into the services that sit outside the world (the advertising stand-in, for one).
struct ControlHooks {
    // Finishes the current rewarded video: "reward", "close" or "fail". Returns an error text or "".
    std::function<std::string(std::string_view how)> finishAd;
    // Answers the waiting social login (true: accept); with none waiting, sets how the next one
    // is answered. Returns whether a login was waiting.
    std::function<bool(bool accept)> answerLogin;
};

class ControlSession {
public:
    ControlSession(HeadlessRunner& runner, SettingsStore& store, Log& log, ControlHooks hooks = {})
        : runner_(runner), store_(store), log_(log), hooks_(std::move(hooks)) {}

    // Runs the frames before the first command: the started scene's first frame and, when a
    // scene hands over to another at the end of a frame (a boot scene does), the next scene's
    // first frame too, so the first command sees the game as a player sees its first frame.
    void begin();
    // Executes one command line and returns the answer line (without newline).
    std::string execute(std::string_view line);
    bool quitRequested() const { return quit_; }

private:
    std::string get(std::string_view spec);
    std::string set(std::string_view spec, std::string_view value);
    std::string call(std::string_view spec, std::string_view args);
    std::string click(std::string_view path);
    std::string storeCommand(std::string_view rest);
    GameObject& object(std::string_view path);
    Component& component(std::string_view typeName, GameObject* on);

    HeadlessRunner& runner_;
    SettingsStore& store_;
    Log& log_;
    ControlHooks hooks_;
    bool quit_ = false;
};

}  // namespace qb
