/*
 * Runs a text command protocol against a live game world: execute() splits a line into a command
 * word and the rest, passes the rest to a helper and turns the outcome into an answer string.
 * Helpers find their target by type name or object path and mostly report trouble by throwing,
 * which execute() catches in one place. object() and get() call each other, so a path can be read
 * out of a component's field. begin() belongs before the first command, to let the starting scenes
 * settle.
 */
#include "backends/headless/ControlSession.h"

#include <climits>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/core/WorldResolver.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/text/NumberText.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"

namespace qb {

namespace {

// A command error that becomes the "error ..." answer.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The result is a view into the caller's text, so that text must outlive it. Dropping '\r' lets
// lines with CRLF endings work.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Splits at the first space only, so the rest keeps its inner spaces: "set T.f  two words" gives
// "set" and "T.f  two words". A tab inside the text does not separate words. With no space, the
// second part is empty.
std::pair<std::string_view, std::string_view> splitWord(std::string_view s) {
    s = trim(s);
    size_t space = s.find(' ');
    if (space == std::string_view::npos) return {s, {}};
    return {s.substr(0, space), trim(s.substr(space + 1))};
}

// There is no quoting, so one word cannot hold a space. The loop ends because each pass removes at
// least one character from the trimmed text.
std::vector<std::string> words(std::string_view s) {
    std::vector<std::string> out;
    while (!(s = trim(s)).empty()) {
        auto [w, rest] = splitWord(s);
        out.emplace_back(w);
        s = rest;
    }
    return out;
}

// Bounds on one command's advance, so a typo cannot hang the session for hours.
constexpr long kMaxFrames = 10'000'000;
constexpr double kMaxWaitSeconds = 100'000.0;

// Both ends are allowed: 0 and 10000000 pass, while -1 and 10000001 are refused with the accepted
// range in the message.
long parseCount(std::string_view text) {
    std::optional<long> value = parseInteger<long>(text);
    if (!value || *value < 0 || *value > kMaxFrames)
        throw CommandError("expected a whole number from 0 to " + std::to_string(kMaxFrames) + ", got '" +
                           std::string(text) + "'");
    return *value;
}

// The message names the wait command, so reusing this for another command would need a different
// text.
double parseSeconds(std::string_view text) {
    std::optional<double> value = parseDouble(text);
    if (!value || *value < 0 || *value > kMaxWaitSeconds)
        throw CommandError("wait SECONDS: expected seconds from 0 to " + printDouble(kMaxWaitSeconds) + ", got '" +
                           std::string(text) + "'");
    return *value;
}

// An empty value gives a bare "ok" with no trailing space, so a client cannot tell an empty value
// from no value.
std::string ok(const std::string& value = {}) { return value.empty() ? "ok" : "ok " + value; }

}  // namespace

// With an object given, only that object is searched; with null, the world is asked for a
// component of the type. Returns a reference, so callers need no null check: an unknown type and a
// missing component both throw.
Component& ControlSession::component(std::string_view typeName, GameObject* on) {
    World& world = runner_.world();
    const TypeInfo* type = world.types().find(typeName);
    if (!type) throw CommandError("unknown type '" + std::string(typeName) + "'");
    Component* c = on ? on->getComponent(*type) : world.findComponent(*type);
    if (!c)
        throw CommandError(on ? "object " + world.pathOf(*on) + " has no " + std::string(typeName)
                              : "no live " + std::string(typeName));
    return *c;
}

// A path starting with '@' is indirect: the remainder is read as a field through get(), and the
// value found there is used as the path. Since get() may call back here for an object prefix, the
// two recurse, but on a shorter text each time, so the recursion ends.
GameObject& ControlSession::object(std::string_view path) {
    World& world = runner_.world();
    if (!path.empty() && path.front() == '@') {
        std::string value = get(path.substr(1));
        // Caught before the lookup, so an unset reference is reported as such and not as a missing
        // object named "none".
        if (value == "none") throw CommandError(std::string(path.substr(1)) + " is none");
        path = value;
        GameObject* found = world.findPath(value);
        if (!found) throw CommandError("no object at path '" + value + "'");
        return *found;
    }
    GameObject* found = world.findPath(path);
    if (!found) throw CommandError("no object at path '" + std::string(path) + "'");
    return *found;
}

std::string ControlSession::get(std::string_view spec) {
    GameObject* on = nullptr;
    // The last colon separates object from field, so "A/B:T.f" reads f of T on object A/B. In
    // "@T.f:U.g", the part before the colon is itself resolved first: T.f gives a path, and U.g is
    // read on the object there.
    size_t colon = spec.rfind(':');
    if (colon != std::string_view::npos) {
        on = &object(spec.substr(0, colon));
        spec = spec.substr(colon + 1);
    }
    // The first dot ends the type name; everything after it is taken as the field name.
    size_t dot = spec.find('.');
    if (dot == std::string_view::npos) throw CommandError("expected TYPE.FIELD");
    Component& c = component(spec.substr(0, dot), on);
    const FieldInfo* field = c.typeInfo().findField(spec.substr(dot + 1));
    if (!field) throw CommandError(c.typeInfo().name + " has no field '" + std::string(spec.substr(dot + 1)) + "'");
    WorldResolver resolver(runner_.world());
    return field->print(&c, resolver);
}

// Unlike get(), this takes no object prefix, so it acts on whichever component of the type the
// world finds. The value has passed through splitWord, so spaces around it are gone while those
// inside remain.
std::string ControlSession::set(std::string_view spec, std::string_view value) {
    size_t dot = spec.find('.');
    if (dot == std::string_view::npos) throw CommandError("expected TYPE.FIELD VALUE");
    Component& c = component(spec.substr(0, dot), nullptr);
    const FieldInfo* field = c.typeInfo().findField(spec.substr(dot + 1));
    if (!field) throw CommandError(c.typeInfo().name + " has no field '" + std::string(spec.substr(dot + 1)) + "'");
    WorldResolver resolver(runner_.world());
    field->parse(&c, value, resolver);
    return ok();
}

std::string ControlSession::call(std::string_view spec, std::string_view argText) {
    size_t dot = spec.find('.');
    if (dot == std::string_view::npos) throw CommandError("expected TYPE.METHOD [ARG...]");
    Component& c = component(spec.substr(0, dot), nullptr);
    std::vector<std::string> args = words(argText);
    std::string_view name = spec.substr(dot + 1);
    // Methods are picked by name and argument count together, so overloads with different counts
    // can coexist. The second lookup below only chooses the clearer error message.
    const MethodInfo* method = c.typeInfo().findMethod(name, args.size());
    if (!method) {
        if (c.typeInfo().findMethodAnyArity(name))
            throw CommandError(c.typeInfo().name + "." + std::string(name) + " takes another number of arguments");
        throw CommandError("Method '" + std::string(name) + "' not found on " + c.typeInfo().name);
    }
    WorldResolver resolver(runner_.world());
    std::optional<std::string> result = method->call(c, args, resolver);
    // A method that returns nothing and one that returns empty text both answer "ok".
    return ok(result.value_or(""));
}

std::string ControlSession::click(std::string_view path) {
    // The runner reports a refused click as text; an empty string means success.
    std::string problem = runner_.click(object(path));
    if (!problem.empty()) throw CommandError(problem);
    return ok();
}

std::string ControlSession::storeCommand(std::string_view rest) {
    auto [verb, args] = splitWord(rest);
    // A failed save is returned as an error answer directly, in the same form execute() gives to
    // exceptions.
    if (verb == "save") return store_.save() ? ok() : "error the settings could not be saved";
    if (verb == "get") {
        std::string key(trim(args));
        if (key.empty()) throw CommandError("store get KEY");
        // Tested first, so a missing key answers "none"; a stored string "none" gives the same
        // answer.
        if (!store_.has(key)) return ok("none");
        // Finds out whether the value is a number by asking twice with opposite defaults. A stored
        // 5 comes back as 5 both times and is printed; if the answers differ, the defaults came
        // back and the key is read as a string.
        int low = store_.getInt(key, INT_MIN), high = store_.getInt(key, INT_MAX);
        if (low == high) return ok(std::to_string(low));
        return ok(store_.getString(key, ""));
    }
    if (verb == "set") {
        auto [key, value] = splitWord(args);
        if (key.empty()) throw CommandError("store set KEY VALUE");
        // Text that parses as a whole number is stored as an integer, anything else as a string,
        // so the type depends on the value given.
        std::optional<int> number = parseInteger<int>(value);
        bool accepted =
            number ? store_.setInt(std::string(key), *number) : store_.setString(std::string(key), std::string(value));
        if (!accepted) throw CommandError("the store refused the key or value (not valid UTF-8)");
        return ok();
    }
    throw CommandError("store get KEY | store set KEY VALUE | store save");
}

void ControlSession::begin() {
    // A handful is plenty: scenes that hand over without end would otherwise hang the session.
    constexpr int kMaxHandovers = 8;
    World& world = runner_.world();
    // Runs at most 9 frames: the first plus 8 handovers. A frame that leaves the scene load count
    // unchanged ends the loop early; reaching the limit returns without an error.
    for (int i = 0; i <= kMaxHandovers; ++i) {
        const std::uint64_t loads = world.sceneLoads();
        runner_.frame();
        if (world.sceneLoads() == loads) return;
    }
}

// Does not let standard exceptions out: those thrown by the helpers, or by what they call, become
// an "error ..." answer and the session goes on.
std::string ControlSession::execute(std::string_view line) {
    auto [command, rest] = splitWord(line);
    try {
        if (command.empty()) throw CommandError("empty command");
        if (command == "frames") {
            runner_.frames(parseCount(rest));
            return ok();
        }
        if (command == "wait") {
            // Seconds are turned into a frame count by the runner, so the wait is game time and
            // not a sleep here.
            runner_.frames(runner_.framesFor(parseSeconds(rest)));
            return ok();
        }
        if (command == "click") return click(rest);
        if (command == "get") return ok(get(rest));
        if (command == "set") {
            auto [spec, value] = splitWord(rest);
            return set(spec, value);
        }
        if (command == "call") {
            auto [spec, args] = splitWord(rest);
            return call(spec, args);
        }
        // Reports the state in the hierarchy, where an inactive parent makes an active child
        // answer 0.
        if (command == "active") return ok(object(rest).activeInHierarchy() ? "1" : "0");
        if (command == "count") return ok(std::to_string(object(rest).childCount()));
        if (command == "text") {
            GameObject& o = object(rest);
            // Text is tried before Text3D, so an object carrying both answers with its Text.
            if (auto* t = o.getComponent<Text>()) return t->text.empty() ? "ok" : "ok " + t->text;
            if (auto* t = o.getComponent<Text3D>()) return t->text.empty() ? "ok" : "ok " + t->text;
            throw CommandError(runner_.world().pathOf(o) + " has no text");
        }
        if (command == "store") return storeCommand(rest);
        if (command == "pause" || command == "resume") {
            runner_.world().setApplicationPaused(command == "pause");
            return ok();
        }
        if (command == "ad") {
            // The hook may be left unset; testing it gives a readable message instead of the
            // exception an empty std::function throws when called.
            if (!hooks_.finishAd) throw CommandError("no advertising in this build");
            std::string problem = hooks_.finishAd(trim(rest));
            if (!problem.empty()) throw CommandError(problem);
            return ok();
        }
        if (command == "login") {
            if (!hooks_.answerLogin) throw CommandError("no social network in this build");
            std::string_view how = trim(rest);
            if (how != "accept" && how != "cancel") throw CommandError("login takes accept or cancel");
            // "answered" means a login was waiting and has been settled; "next" means the choice
            // is kept for the next one.
            return ok(hooks_.answerLogin(how == "accept") ? "answered" : "next");
        }
        if (command == "log") {
            std::string joined;
            // Takes the new log lines and joins them with " | " so that they fit one answer: lines
            // a and b give "ok a | b".
            for (const std::string& l : log_.takeNew()) joined += (joined.empty() ? "" : " | ") + l;
            return ok(joined);
        }
        if (command == "quit") {
            // Only raises the flag; the loop that feeds commands must check quitRequested() and
            // stop.
            quit_ = true;
            return ok();
        }
        throw CommandError("unknown command '" + std::string(command) + "'");
    } catch (const std::exception& e) {
        std::string message = e.what();
        // Newlines become spaces because the protocol allows one line per answer; a message with
        // several lines would put the client out of step.
        for (char& ch : message)
            if (ch == '\n') ch = ' ';
        return "error " + message;
    }
}

}  // namespace qb
