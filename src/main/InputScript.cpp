/*
 * Reads script text into a list of ScriptSteps. load() reads the file and leaves the work to
 * parse(), which stops at the first malformed line, sets the error and returns nothing, so steps
 * already read are dropped. Durations in seconds become frame counts here through frameTime, which
 * has to be above zero.
 */
#include "main/InputScript.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/text/NumberText.h"

namespace qb {

std::optional<InputScript> InputScript::parse(const std::string& text, float frameTime, std::string& error) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // load() opens the file in binary mode, so a Windows line ending leaves its carriage
        // return on the line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string command, argument, extra;
        words >> command;
        if (command.empty() || command[0] == '#') continue;
        words >> argument >> extra;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        ScriptStep step;
        // Handled apart because it takes two arguments: extra holds the seconds here, and any word
        // after it is refused.
        if (command == "until") {
            std::string more;
            words >> more;
            std::optional<double> seconds = parseDouble(extra);
            // The form !(x > 0) also refuses NaN, for which x <= 0 would be false.
            if (argument.empty() || !more.empty() || !seconds || !(*seconds > 0) || *seconds > 1e6)
                return fail("'until' needs an object path and the most seconds to wait");
            step.kind = ScriptStep::Kind::until;
            step.argument = argument;
            // At a frame time of 0.02, 0.5 seconds become 25 frames; 0.001 seconds would round to
            // 0, so the minimum of 1 applies.
            step.frames = std::max(1L, std::lround(*seconds / static_cast<double>(frameTime)));
            script.steps_.push_back(std::move(step));
            continue;
        }
        if (!extra.empty()) return fail("'" + command + "' takes one argument");
        if (command == "frames" || command == "wait" || command == "advance") {
            std::optional<double> parsed = parseDouble(argument);
            double value = parsed.value_or(0.0);
            if (!parsed || !(value > 0) || value > 1e6)
                return fail("'" + command + "' needs a positive number, not '" + argument + "'");
            // With fractions refused, the cast to long below loses nothing; wait may have one, as
            // it is rounded to frames.
            if (command != "wait" && value != std::floor(value)) return fail("'" + command + "' needs a whole number");
            // frames and wait both keep the default Kind::frames, so they end as the same kind of
            // step.
            if (command == "advance") step.kind = ScriptStep::Kind::advance;
            step.frames = command != "wait" ? static_cast<long>(value)
                                            : std::max(1L, std::lround(value / static_cast<double>(frameTime)));
        } else if (command == "click" || command == "screenshot") {
            if (argument.empty())
                return fail("'" + command + "' needs " + (command == "click" ? "an object path" : "a file name"));
            step.kind = command == "click" ? ScriptStep::Kind::click : ScriptStep::Kind::screenshot;
            step.argument = argument;
        } else if (command == "quit") {
            if (!argument.empty()) return fail("'quit' takes no argument");
            step.kind = ScriptStep::Kind::quit;
        } else {
            return fail("unknown step '" + command + "'");
        }
        script.steps_.push_back(std::move(step));
    }
    return script;
}

std::optional<InputScript> InputScript::load(const std::filesystem::path& file, float frameTime, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::optional<InputScript> script = parse(text.str(), frameTime, error);
    // parse() knows only the line, so the file name is put in front of its text here.
    if (!script) error = file.string() + ": " + error;
    return script;
}

}  // namespace qb
