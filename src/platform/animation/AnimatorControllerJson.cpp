// Loader of controller documents; the format is described in docs/animation-format.md.
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/animation/AnimationDataError.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/internal/JsonValue.h"

namespace qb {

namespace {

using nlohmann::json;

// Walks one document, remembering its source name so that every rejection can say where it was.
class Reader {
public:
    explicit Reader(std::string_view source) : source_(source) {}

    // Being noreturn lets callers such as readProperty end on a failure without a return value,
    // and lets the code after a check rely on it having passed. An empty path stands for the top
    // level of the document.
    [[noreturn]] void fail(const std::string& path, const std::string& problem) const {
        throw AnimationDataError(source_ + ": " + (path.empty() ? "(document)" : path) + ": " + problem);
    }

    // Typos in hand-written data must not pass silently as missing optional fields.
    void object(const json& j, const std::string& path, std::initializer_list<std::string_view> known) const {
        if (!j.is_object()) fail(path, "expected an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool ok = false;
            // Keys match exactly, including case. Only the presence of unknown keys is checked
            // here; required fields are tested by each caller.
            for (std::string_view k : known) ok = ok || it.key() == k;
            if (!ok) fail(join(path, it.key()), "unknown field");
        }
    }
    const json& array(const json& j, const std::string& path) const {
        if (!j.is_array()) fail(path, "expected an array");
        return j;
    }
    std::string string(const json& j, const std::string& path) const {
        if (!j.is_string()) fail(path, "expected a string");
        return j.get<std::string>();
    }
    std::string name(const json& j, const std::string& path) const {
        std::string s = string(j, path);
        if (s.empty()) fail(path, "empty name");
        return s;
    }
    // The path is already built here, so the lambda merely hands it to the shared check.
    float number(const json& j, const std::string& path) const {
        return numberAt(j, [&] { return path; });
    }
    // As number(), the path made only for a message: a clip's keys are many.
    template <class Path>
    float numberAt(const json& j, const Path& path) const {
        // path is a callable that runs only when a check fails, so a good number costs no string
        // building. Integers pass is_number too and are read as double.
        if (!j.is_number()) fail(path(), "bad number: expected a number");
        double d = j.get<double>();
        // The bound lies just under the largest float, about 3.4e38, so the cast below cannot
        // overflow: 1e39 is finite as a double but is refused here.
        if (!std::isfinite(d) || std::fabs(d) > 3.0e38) fail(path(), "bad number: not finite");
        return static_cast<float>(d);
    }
    bool boolean(const json& j, const std::string& path) const {
        if (!j.is_boolean()) fail(path, "expected true or false");
        return j.get<bool>();
    }
    template <class Path>
    Vec3 vec3At(const json& j, const Path& path) const {
        // The size test must come before the indexing below. The braced list is evaluated left to
        // right, so the first bad component is the one reported, for example as "[1]" after the
        // path.
        if (!j.is_array() || j.size() != 3) fail(path(), "expected an array of three numbers");
        return {numberAt(j[0], [&] { return index(path(), 0); }), numberAt(j[1], [&] { return index(path(), 1); }),
                numberAt(j[2], [&] { return index(path(), 2); })};
    }

    // An empty path adds no leading dot: "" with "clips" gives "clips", while "clips[0]" with
    // "name" gives "clips[0].name".
    static std::string join(const std::string& path, std::string_view key) {
        return path.empty() ? std::string(key) : path + "." + std::string(key);
    }
    static std::string index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

private:
    std::string source_;
};

// Accepts only the three exact spellings; anything else ends in fail, which is why no return
// follows it.
TrackProperty readProperty(const Reader& r, const json& j, const std::string& path) {
    std::string s = r.string(j, path);
    if (s == "localPosition") return TrackProperty::localPosition;
    if (s == "localRotation") return TrackProperty::localRotation;
    if (s == "localScale") return TrackProperty::localScale;
    r.fail(path, "unknown property '" + s + "' (localPosition, localRotation or localScale)");
}

// lastTime is shared by all tracks of one clip: each key can only raise it, and readClip takes the
// clip length from it when none is given.
AnimationClip::Track readTrack(const Reader& r, const json& j, const std::string& path, float& lastTime) {
    r.object(j, path, {"path", "property", "keys"});
    AnimationClip::Track track;
    if (j.contains("path")) track.path = r.string(j["path"], Reader::join(path, "path"));
    if (!j.contains("property")) r.fail(Reader::join(path, "property"), "missing");
    track.property = readProperty(r, j["property"], Reader::join(path, "property"));
    std::string keysPath = Reader::join(path, "keys");
    if (!j.contains("keys")) r.fail(keysPath, "missing");
    const json& keys = r.array(j["keys"], keysPath);
    if (keys.empty()) r.fail(keysPath, "a track needs at least one key");
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const json& key = keys[k];
        // These lambdas build the key's position text only for an error message. They capture k by
        // reference, so they are valid only within this pass of the loop.
        auto keyPath = [&] { return Reader::index(keysPath, k); };
        auto timePath = [&] { return Reader::index(keyPath(), 0); };
        if (!key.is_array() || key.size() != 2) r.fail(keyPath(), "expected [time, [x, y, z]]");
        float time = r.numberAt(key[0], timePath);
        if (time < 0) r.fail(timePath(), "bad number: negative time");
        // Equal times are accepted, so 0, 1, 1 passes while 0, 1, 0.5 fails. The empty test comes
        // first because back() on an empty vector is undefined.
        if (!track.times.empty() && time < track.times.back())
            r.fail(timePath(), "bad number: keys must be in time order");
        Vec3 value = r.vec3At(key[1], [&] { return Reader::index(keyPath(), 1); });
        track.times.push_back(time);
        // A track fills either rotations or vectors, never both, and the filled one stays parallel
        // to times. Rotation keys are three Euler numbers in the document and become quaternions
        // once, at load.
        if (track.property == TrackProperty::localRotation)
            track.rotations.push_back(Quat::euler(value));
        else
            track.vectors.push_back(value);
        lastTime = std::max(lastTime, time);
    }
    return track;
}

// Reads the tracks and events before settling the length, because a missing length is taken from
// the latest key or event time seen in them.
AnimationClip readClip(const Reader& r, const json& j, const std::string& path) {
    r.object(j, path, {"name", "length", "loop", "tracks", "events"});
    if (!j.contains("name")) r.fail(Reader::join(path, "name"), "missing");
    std::string name = r.name(j["name"], Reader::join(path, "name"));
    // The contains test must come first: indexing a const json object with a missing key is
    // undefined in nlohmann. The same pattern guards every optional field here, and an absent loop
    // means false.
    bool loop = j.contains("loop") && r.boolean(j["loop"], Reader::join(path, "loop"));
    float lastTime = 0;

    std::vector<AnimationClip::Track> tracks;
    if (j.contains("tracks")) {
        std::string tracksPath = Reader::join(path, "tracks");
        const json& arr = r.array(j["tracks"], tracksPath);
        for (std::size_t t = 0; t < arr.size(); ++t) {
            std::string trackPath = Reader::index(tracksPath, t);
            tracks.push_back(readTrack(r, arr[t], trackPath, lastTime));
            // The new track is already at the back, so the loop stops one short and compares it
            // with the earlier ones only. Without this check two tracks of one clip would map to
            // the same channel.
            for (std::size_t o = 0; o + 1 < tracks.size(); ++o)
                if (tracks[o].path == tracks.back().path && tracks[o].property == tracks.back().property)
                    r.fail(trackPath, "second track for the same path and property");
        }
    }
    std::vector<AnimationClip::Event> events;
    // Parallel to events: the check against the length happens after all events are read, and its
    // message still has to name the event at fault.
    std::vector<std::string> eventPaths;
    if (j.contains("events")) {
        std::string eventsPath = Reader::join(path, "events");
        const json& arr = r.array(j["events"], eventsPath);
        for (std::size_t e = 0; e < arr.size(); ++e) {
            std::string eventPath = Reader::index(eventsPath, e);
            r.object(arr[e], eventPath, {"time", "method", "argument"});
            AnimationClip::Event ev;
            if (!arr[e].contains("time")) r.fail(Reader::join(eventPath, "time"), "missing");
            ev.time = r.number(arr[e]["time"], Reader::join(eventPath, "time"));
            if (ev.time < 0) r.fail(Reader::join(eventPath, "time"), "bad number: negative time");
            if (!arr[e].contains("method")) r.fail(Reader::join(eventPath, "method"), "missing");
            ev.method = r.name(arr[e]["method"], Reader::join(eventPath, "method"));
            if (arr[e].contains("argument"))
                ev.argument = r.string(arr[e]["argument"], Reader::join(eventPath, "argument"));
            // Events stretch a derived length as well: with the last key at 0.8 and an event at
            // 1.2, the clip is 1.2 long.
            lastTime = std::max(lastTime, ev.time);
            events.push_back(std::move(ev));
            eventPaths.push_back(Reader::join(eventPath, "time"));
        }
    }
    float length = lastTime;
    if (j.contains("length")) {
        std::string lengthPath = Reader::join(path, "length");
        length = r.number(j["length"], lengthPath);
        // An explicit length replaces the derived one, even a longer one. Events past it are
        // refused, while key times are not compared with it; an event exactly at the end is
        // accepted.
        if (!(length > 0)) r.fail(lengthPath, "bad number: length must be positive");
        for (std::size_t e = 0; e < events.size(); ++e)
            if (events[e].time > length) r.fail(eventPaths[e], "bad number: event after the end of the clip");
    } else if (!(length > 0)) {
        // A clip whose keys all sit at time 0, such as a single pose, gives a derived length of 0
        // and so must state its length.
        r.fail(Reader::join(path, "length"), "missing, and no key or event after time 0 to take it from");
    }
    return AnimationClip(std::move(name), length, loop, std::move(tracks), std::move(events));
}

AnimatorController::Parameter readParameter(const Reader& r, const json& j, const std::string& path) {
    using ParamType = AnimatorController::ParamType;
    r.object(j, path, {"name", "type", "default"});
    AnimatorController::Parameter p;
    if (!j.contains("name")) r.fail(Reader::join(path, "name"), "missing");
    p.name = r.name(j["name"], Reader::join(path, "name"));
    std::string typePath = Reader::join(path, "type");
    if (!j.contains("type")) r.fail(typePath, "missing");
    std::string type = r.string(j["type"], typePath);
    std::string defaultPath = Reader::join(path, "default");
    if (type == "trigger") {
        p.type = ParamType::trigger;
        // A trigger given a default is rejected rather than ignored, so its defaultValue stays 0.
        if (j.contains("default")) r.fail(defaultPath, "a trigger has no default");
    } else if (type == "bool") {
        p.type = ParamType::boolean;
        // The && binds tighter than ?:, so this reads as (present and true) ? 1 : 0. Bools are
        // held as 0 or 1 in the same float field that real parameters use.
        p.defaultValue = j.contains("default") && r.boolean(j["default"], defaultPath) ? 1.0f : 0.0f;
    } else if (type == "float") {
        p.type = ParamType::real;
        if (j.contains("default")) p.defaultValue = r.number(j["default"], defaultPath);
    } else {
        r.fail(typePath, "unknown type '" + type + "' (trigger, bool or float)");
    }
    return p;
}

// Accepts two forms: a bare string names a trigger, and an object compares a bool or float
// parameter. Parameters are stored by index, so the parameter list must be complete and keep its
// order from here on.
AnimatorController::Condition readCondition(const Reader& r, const AnimatorController::Parameter* params,
                                            std::size_t paramCount, const json& j, const std::string& path) {
    using ParamType = AnimatorController::ParamType;
    using Test = AnimatorController::Test;
    // Returns a valid index or throws, so callers may index params with the result unchecked.
    auto find = [&](const std::string& name, const std::string& at) {
        for (std::size_t i = 0; i < paramCount; ++i)
            if (params[i].name == name) return static_cast<std::int32_t>(i);
        r.fail(at, "unknown parameter '" + name + "'");
    };
    AnimatorController::Condition c;
    if (j.is_string()) {
        std::string name = j.get<std::string>();
        c.param.index = find(name, path);
        // The short form is for triggers only; the message shows the object form that the other
        // types need.
        if (params[c.param.index].type != ParamType::trigger)
            r.fail(path, "parameter '" + name + "' is not a trigger; write {\"param\": \"" + name +
                             "\", \"equals\": ...} or \"greater\"/\"less\"");
        c.test = Test::triggerSet;
        return c;
    }
    r.object(j, path, {"param", "equals", "greater", "less"});
    std::string paramPath = Reader::join(path, "param");
    if (!j.contains("param")) r.fail(paramPath, "missing");
    std::string name = r.string(j["param"], paramPath);
    c.param.index = find(name, paramPath);
    ParamType type = params[c.param.index].type;
    // Counts the tests present: "greater" together with "less" in one object gives 2 and is
    // refused, as is an object with none.
    int tests = int(j.contains("equals")) + int(j.contains("greater")) + int(j.contains("less"));
    if (tests != 1) r.fail(path, "expected exactly one of equals, greater, less");
    if (j.contains("equals")) {
        if (type != ParamType::boolean) r.fail(paramPath, "'equals' needs a bool parameter, '" + name + "' is not");
        c.test = Test::boolEquals;
        // Stored as 1 or 0, the same encoding as a bool parameter's defaultValue.
        c.value = r.boolean(j["equals"], Reader::join(path, "equals")) ? 1.0f : 0.0f;
    } else {
        // Exactly one test is present and it is not equals, so the absence of "greater" means
        // "less".
        const char* key = j.contains("greater") ? "greater" : "less";
        if (type != ParamType::real)
            r.fail(paramPath, std::string("'") + key + "' needs a float parameter, '" + name + "' is not");
        c.test = j.contains("greater") ? Test::floatGreater : Test::floatLess;
        c.value = r.number(j[key], Reader::join(path, key));
    }
    return c;
}

}  // namespace

// Sections are read in dependency order, whatever their order in the document: states name clips,
// and transitions name states and parameters. Each name is resolved to an index at once, so a
// reference to something undeclared fails here and not during play. A failure throws, so no partly
// filled controller is returned.
AnimatorController AnimatorController::fromJson(const JsonValue& document, std::string_view sourceName) {
    const json& doc = document.json;
    Reader r(sourceName);
    r.object(doc, "", {"clips", "parameters", "states", "defaultState", "transitions"});
    AnimatorController c;

    if (doc.contains("clips")) {
        const json& arr = r.array(doc["clips"], "clips");
        for (std::size_t i = 0; i < arr.size(); ++i) {
            std::string path = Reader::index("clips", i);
            c.clips_.push_back(readClip(r, arr[i], path));
            // The clip is already in the list and findClip returns the first match, so a smaller
            // index means a repeat: for run, idle, run the third clip has i = 2 but finds 0.
            if (c.findClip(c.clips_.back().name()) != static_cast<std::int32_t>(i))
                r.fail(Reader::join(path, "name"), "duplicate clip '" + c.clips_.back().name() + "'");
        }
    }
    if (doc.contains("parameters")) {
        const json& arr = r.array(doc["parameters"], "parameters");
        for (std::size_t i = 0; i < arr.size(); ++i) {
            std::string path = Reader::index("parameters", i);
            c.parameters_.push_back(readParameter(r, arr[i], path));
            // Same first-match test as for clips; unique names keep findParam and the conditions
            // unambiguous.
            if (c.findParam(c.parameters_.back().name).index != static_cast<std::int32_t>(i))
                r.fail(Reader::join(path, "name"), "duplicate parameter '" + c.parameters_.back().name + "'");
        }
    }
    if (!doc.contains("states")) r.fail("states", "missing");
    const json& states = r.array(doc["states"], "states");
    // defaultState_ starts at 0, so at least one state must exist for that index to be valid.
    if (states.empty()) r.fail("states", "a controller needs at least one state");
    for (std::size_t i = 0; i < states.size(); ++i) {
        std::string path = Reader::index("states", i);
        r.object(states[i], path, {"name", "clip", "speed", "final"});
        State s;
        if (!states[i].contains("name")) r.fail(Reader::join(path, "name"), "missing");
        s.name = r.name(states[i]["name"], Reader::join(path, "name"));
        // A state with this name could never be a transition's source, since "any" in `from` is
        // turned into kAnyState before states are searched.
        if (s.name == "any") r.fail(Reader::join(path, "name"), "'any' is reserved for any-state transitions");
        // The state is not in the list yet, so any hit is a duplicate.
        if (c.findState(s.name) >= 0) r.fail(Reader::join(path, "name"), "duplicate state '" + s.name + "'");
        // A missing clip and an explicit null mean the same: the state keeps kNoClip. A name that
        // is given must match a clip already read.
        if (states[i].contains("clip") && !states[i]["clip"].is_null()) {
            std::string clipPath = Reader::join(path, "clip");
            std::string clip = r.string(states[i]["clip"], clipPath);
            s.clip = c.findClip(clip);
            if (s.clip < 0) r.fail(clipPath, "unknown clip '" + clip + "'");
        }
        if (states[i].contains("speed")) {
            std::string speedPath = Reader::join(path, "speed");
            s.speed = r.number(states[i]["speed"], speedPath);
            // Zero is accepted, and an absent speed stays 1.
            if (s.speed < 0) r.fail(speedPath, "bad number: speed must not be negative");
        }
        if (states[i].contains("final")) s.final = r.boolean(states[i]["final"], Reader::join(path, "final"));
        c.states_.push_back(std::move(s));
    }
    if (doc.contains("defaultState")) {
        std::string name = r.string(doc["defaultState"], "defaultState");
        // Without this field the first state in the document is the default.
        c.defaultState_ = c.findState(name);
        if (c.defaultState_ < 0) r.fail("defaultState", "unknown state '" + name + "'");
    }
    if (doc.contains("transitions")) {
        const json& arr = r.array(doc["transitions"], "transitions");
        for (std::size_t i = 0; i < arr.size(); ++i) {
            std::string path = Reader::index("transitions", i);
            const json& tj = arr[i];
            r.object(tj, path, {"from", "to", "when", "exitTime", "interrupts", "toSelf"});
            Transition t;
            std::string fromPath = Reader::join(path, "from"), toPath = Reader::join(path, "to");
            if (!tj.contains("from")) r.fail(fromPath, "missing");
            if (!tj.contains("to")) r.fail(toPath, "missing");
            std::string from = r.string(tj["from"], fromPath), to = r.string(tj["to"], toPath);
            // kAnyState and a failed lookup are both -1, so the check below has to look at the
            // text again to tell them apart.
            t.from = from == "any" ? kAnyState : c.findState(from);
            if (from != "any" && t.from < 0) r.fail(fromPath, "unknown state '" + from + "'");
            // "any" is no valid target: no state can bear that name, so the lookup fails and it is
            // reported as unknown.
            t.to = c.findState(to);
            if (t.to < 0) r.fail(toPath, "unknown state '" + to + "'");
            if (tj.contains("when")) {
                std::string whenPath = Reader::join(path, "when");
                const json& when = r.array(tj["when"], whenPath);
                // An absent or empty `when` leaves the transition without conditions. The index k
                // goes into the path, so an error names the exact entry.
                for (std::size_t k = 0; k < when.size(); ++k)
                    t.conditions.push_back(readCondition(r, c.parameters_.data(), c.parameters_.size(), when[k],
                                                         Reader::index(whenPath, k)));
            }
            if (tj.contains("exitTime")) {
                std::string exitPath = Reader::join(path, "exitTime");
                t.exitTime = r.number(tj["exitTime"], exitPath);
                // A negative exitTime means "none" inside Transition, so it may not come from the
                // document; leaving the field out is the way to ask for none. Zero is a real
                // value.
                if (t.exitTime < 0) r.fail(exitPath, "bad number: exit time must not be negative");
                // An any-state transition has no single source clip to check against, so its exit
                // time has no upper limit here.
                if (t.from != kAnyState) {
                    std::int32_t clip = c.states_[static_cast<std::size_t>(t.from)].clip;
                    // For a non-looping clip 1 is accepted and 1.5 refused, since that transition
                    // could never be taken. A looping clip or a state without a clip may use 1.5.
                    if (clip != kNoClip && !c.clips_[static_cast<std::size_t>(clip)].loop() && t.exitTime > 1)
                        r.fail(exitPath, "bad number: a non-looping clip never passes normalized time 1");
                }
            }
            if (tj.contains("interrupts")) t.interrupts = r.boolean(tj["interrupts"], Reader::join(path, "interrupts"));
            if (tj.contains("toSelf")) {
                // The field is refused for a named source even when its value is false.
                if (t.from != kAnyState) r.fail(Reader::join(path, "toSelf"), "only for transitions from 'any'");
                t.toSelf = r.boolean(tj["toSelf"], Reader::join(path, "toSelf"));
            }
            c.transitions_.push_back(std::move(t));
        }
    }
    // Must come last: the tables hold indices and sizes taken from the clips, states and
    // transitions, and would not follow later changes to those lists.
    c.buildTables();
    return c;
}

}  // namespace qb
