/*
 * Runs state machines on scene objects and writes the sampled poses to their transforms.
 * AnimationSystem loads each controller once by name and advances the registered animators; an
 * Animator binds the controller's channels to objects in onCreate() and then samples the current
 * clip in advance(). When nothing draws and no reader needs a pose, the channel is only held, as
 * clip, track and time, and evaluated later if someone comes to look. held_, heldCount_ and the
 * allHeld fields describe that debt together and must change together.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/animation/AnimationSystem.h"
#include "platform/core/WorldResolver.h"
#include "platform/core/internal/JsonValue.h"
#include "platform/log/Log.h"
#include "platform/text/FileText.h"

namespace qb {

namespace {
// Calls clip events as methods of the components on the animator's object.
class MethodSink : public AnimationEventSink {
public:
    explicit MethodSink(GameObject& object) : object_(object) {}
    void onAnimationEvent(std::string_view method, std::string_view argument) override {
        // An empty argument means no argument, so the event looks for a method without parameters.
        size_t arity = argument.empty() ? 0 : 1;
        WorldResolver resolver(object_.world());
        for (const auto& c : object_.components()) {
            const MethodInfo* m = c->typeInfo().findMethod(method, arity);
            if (!m) continue;
            std::string args[] = {std::string(argument)};
            m->call(*c, std::span<const std::string>(args, arity), resolver);
            // Only the first component with a matching method is called. Leaving at once also
            // avoids walking on through a component list that the call may have changed.
            return;
        }
    }

private:
    GameObject& object_;
};
}  // namespace

void AnimationSystem::remove(Animator& animator) { std::erase(animators_, &animator); }

AnimationSystem& AnimationSystem::of(World& world) {
    if (AnimationSystem* system = world.system<AnimationSystem>()) return *system;
    throw std::logic_error("this world has no animation system");
}

// A file enters the cache only after it has loaded and parsed, so a failed name is tried again on
// the next call. Animators that use the same name share one controller object, which onCreate()
// relies on.
std::shared_ptr<const AnimatorController> AnimationSystem::controller(const std::string& name) {
    auto it = cache_.find(name);
    if (it != cache_.end()) return it->second;
    if (name.find("..") != std::string::npos) throw std::runtime_error("'" + name + "' is outside the assets folder");
    std::optional<std::string> text = readFileText(assetsRoot_ / name);
    if (!text) throw std::runtime_error("cannot open animation file '" + name + "'");
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::exception& e) {
        // A syntax error, or a number beyond any real (1e400).
        throw std::runtime_error(name + ": not valid JSON: " + e.what());
    }
    auto loaded = std::make_shared<const AnimatorController>(AnimatorController::fromJson(doc, name));
    cache_.emplace(name, loaded);
    return loaded;
}

void AnimationSystem::animate(World&, float dt) {
    // Walks by index and reads the size each time, because an event raised in advance() may add an
    // animator and move the list's storage.
    for (size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i];
        if (a->isActive()) a->advance(dt, drawn_);
    }
}

void AnimationSystem::setDrawn(bool drawn) {
    drawn_ = drawn;
    // Turning drawing off needs no work here: poses simply start to be held from the next advance.
    if (drawn) writeHeldPoses();
}

void AnimationSystem::writeHeldPoses() {
    for (Animator* a : animators_) a->writeHeldPose();
}

void AnimationSystem::poseReadersArrived(World&) {
    // Only the channels that have a reader now are written; the rest stay held.
    for (Animator* a : animators_) a->writeReadHeldPose();
}

void Animator::checkLoaded() {
    if (controller.empty()) throw FieldError("controller: an animator needs a state machine file");
    std::shared_ptr<const AnimatorController> loaded;
    try {
        // A failure to load or parse is reported as an error of the controller field.
        loaded = AnimationSystem::of(world()).controller(controller.name);
    } catch (const std::exception& e) {
        throw FieldError(std::string("controller: ") + e.what());
    }
    WorldResolver resolver(world());
    for (const AnimationClip& clip : loaded->clips())
        for (const AnimationClip::Event& e : clip.events()) {
            // The same rule as in MethodSink, so the method looked up here has the arity the event
            // will use when it fires.
            size_t arity = e.argument.empty() ? 0 : 1;
            bool found = false;
            for (const auto& c : gameObject().components()) {
                const MethodInfo* method = c->typeInfo().findMethod(e.method, arity);
                if (!method) continue;
                found = true;
                // The argument is read now, not when the event fires mid-level.
                try {
                    std::string argument[1] = {e.argument};
                    method->checkArguments(std::span<const std::string>(argument, arity), resolver);
                } catch (const FieldError& error) {
                    throw FieldError("controller: " + controller.name + ": clip '" + clip.name() + "': event '" +
                                     e.method + "' argument '" + e.argument + "': " + error.what());
                }
            }
            if (!found)
                throw FieldError("controller: " + controller.name + ": clip '" + clip.name() + "' calls Method '" +
                                 e.method + "', not found on the components of this object");
        }
}

void Animator::onCreate() {
    AnimationSystem& system = AnimationSystem::of(world());
    std::shared_ptr<const AnimatorController> machine = system.controller(controller.name);
    // The cache hands out one object per name, so comparing addresses tells whether the spare was
    // made for this controller. A spare for another one is dropped, since its states and channels
    // would not fit.
    if (spare_ && &spare_->controller() == machine.get()) {
        spare_->reset();
        instance_ = std::move(spare_);
    } else {
        spare_.reset();
        instance_ = std::make_unique<AnimatorInstance>(std::move(machine));
    }
    // Targets are bound before the system knows this animator, because advance() indexes targets_
    // and held_ without checking their size.
    bind();
    system.add(*this);
}

// Does the costly part of onCreate() ahead of time: it builds the instance and reserves room, so
// that bind() and the system's list can later fill without allocating. A world without an
// animation system is accepted here, while onCreate() throws.
void Animator::onPrewarm() {
    AnimationSystem* found = world().system<AnimationSystem>();
    if (!found) return;
    AnimationSystem& system = *found;
    if (!spare_) spare_ = std::make_unique<AnimatorInstance>(system.controller(controller.name));
    const size_t channels = spare_->controller().channels().size();
    targets_.reserve(channels);
    held_.reserve(channels);
    system.expectPooled();
}

void Animator::onDestroy() {
    // Asks for the system directly because of() would throw if it is absent.
    if (AnimationSystem* system = world().system<AnimationSystem>()) system->remove(*this);
}

// Drops any held poses along with the old targets. An empty path means the animator's own object;
// advance() skips a channel whose target is null.
void Animator::bind() {
    const auto channels = instance_->controller().channels();
    targets_.assign(channels.size(), nullptr);
    held_.assign(channels.size(), HeldPose{});
    heldCount_ = 0;
    allHeldClip_ = AnimatorController::kNoClip;
    for (size_t i = 0; i < channels.size(); ++i)
        targets_[i] = channels[i].path.empty() ? &gameObject() : gameObject().findPath(channels[i].path);
}

void Animator::setTrigger(std::string name) {
    // Before onCreate() there is no instance, and the request is dropped rather than remembered.
    if (instance_) instance_->setTrigger(name);
}
void Animator::setBool(const std::string& name, bool value) {
    if (instance_) instance_->setBool(name, value);
}
void Animator::setFloat(const std::string& name, float value) {
    if (instance_) instance_->setFloat(name, value);
}
void Animator::play(const std::string& state, float normalizedTime) {
    if (instance_) instance_->play(state, normalizedTime);
}
std::string Animator::currentState() const { return instance_ ? std::string(instance_->currentState()) : ""; }

void Animator::advance(float dt, bool drawn) {
    MethodSink sink(gameObject());
    instance_->advance(dt, sink);
    // The events raised just above can run game code that switches this object off or removes its
    // instance, so both are checked again before any pose is written.
    if (!instance_ || !isActive()) return;
    if (drawn && heldCount_) writeHeld(true);
    const AnimationClip* clip = instance_->clip();
    // Counts the channels the current clip holds in this frame; the comparison at the end uses it
    // to find holds left by earlier clips.
    std::uint32_t heldNow = 0;
    if (clip) {
        const std::int32_t clipIndex = instance_->clipIndex();
        const float time = instance_->clipTime();
        std::span<const ChannelId> channels = instance_->controller().clipChannels(clipIndex);
        if (!drawn && clipIndex == allHeldClip_) {
            // Every channel of this clip was held last frame and no pose reader has come below
            // since (that would have written them): hold them again without looking at the
            // objects, by the clip's time alone (settleAllHeld gives each channel its time).
            allHeldTime_ = time;
            heldNow = allHeldCount_;
        } else {
            settleAllHeld();
            bool wrote = false;
            for (std::size_t track = 0; track < channels.size(); ++track) {
                const ChannelId id = channels[track];
                GameObject* target = targets_[id];
                if (!target) continue;
                HeldPose& held = held_[id];
                // Evaluating a pose nobody reads is most of an animator's cost when nothing draws.
                if (!drawn && target->poseReadersInTree() == 0) {
                    // A channel is counted and its object marked only when it first becomes held;
                    // later frames just replace the clip, track and time.
                    if (held.clip == AnimatorController::kNoClip) {
                        ++heldCount_;
                        target->markPoseHeld();
                    }
                    held = {clipIndex, static_cast<std::uint32_t>(track), time};
                    ++heldNow;
                    continue;
                }
                // The fresh pose replaces the held one, so the hold is dropped without being
                // evaluated.
                if (held.clip != AnimatorController::kNoClip) {
                    held.clip = AnimatorController::kNoClip;
                    --heldCount_;
                }
                apply(id, clip->evaluate(track, time));
                wrote = true;
            }
            // The shortcut above is allowed next frame only if this pass wrote nothing, since it
            // assumes that every channel with a target is held.
            allHeldClip_ = drawn || wrote ? AnimatorController::kNoClip : clipIndex;
            allHeldTime_ = time;
            allHeldCount_ = heldNow;
        }
    }
    // Channels held from an earlier clip keep their value until something comes to read them (an
    // object with a volume parented below, say).
    if (heldCount_ > heldNow) writeHeld(drawn);
}

// Brings the single entries up to date after frames that took the shortcut. If channels were held
// at 0.1 and the shortcut ran on to 0.5, held_ still says 0.1 until this copies allHeldTime_ into
// it. It must run before any entry is read or changed on its own.
void Animator::settleAllHeld() {
    if (allHeldClip_ == AnimatorController::kNoClip) return;
    if (instance_)
        for (ChannelId id : instance_->controller().clipChannels(allHeldClip_))
            if (targets_[id]) held_[id].time = allHeldTime_;
    allHeldClip_ = AnimatorController::kNoClip;
}

// Writes the held poses, all of them when drawn and otherwise only those whose object has a reader
// now. The loop ends early once heldCount_ reaches zero.
void Animator::writeHeld(bool drawn) {
    settleAllHeld();
    if (!instance_) return;
    std::span<const AnimationClip> clips = instance_->controller().clips();
    for (std::size_t id = 0; id < held_.size() && heldCount_; ++id) {
        HeldPose& held = held_[id];
        if (held.clip == AnimatorController::kNoClip) continue;
        // The target cannot be null here, because advance() holds only channels that have one.
        if (!drawn && targets_[id]->poseReadersInTree() == 0) continue;
        // Uses the clip stored with the hold, which may not be the one playing now.
        apply(static_cast<ChannelId>(id), clips[static_cast<std::size_t>(held.clip)].evaluate(held.track, held.time));
        held.clip = AnimatorController::kNoClip;
        --heldCount_;
    }
}

// The channel's property decides which half of the pose counts: the rotation for localRotation,
// the vector for position and scale.
void Animator::apply(ChannelId channel, const TrackPose& pose) {
    GameObject* target = targets_[channel];
    switch (instance_->controller().channels()[channel].property) {
        case TrackProperty::localPosition:
            target->setLocalPosition(pose.vector);
            break;
        case TrackProperty::localRotation:
            target->setLocalRotation(pose.rotation);
            break;
        case TrackProperty::localScale:
            target->setLocalScale(pose.vector);
            break;
    }
}

}  // namespace qb
