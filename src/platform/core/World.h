#pragma once
// The world: every object of the running scene and its templates, the frame loop, the clock,
// delayed calls, the random generator and the engine facilities (systems). No global state:
// tests build as many worlds as they like.
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FrameTime.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scheduler.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/core/SlotPool.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/WallClock.h"
#include "platform/math/Rect.h"
#include "platform/random/Random.h"

namespace qb {

class Log;
class SettingsStore;
class World;
struct WorldScratch;

// One distinct address per system type: how the world tells its systems apart without RTTI.
template <class S>
inline constexpr char systemKind = 0;

// An engine facility that runs at fixed points of the frame (physics, animation, ...).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    // At the start of every frame, before any start step: where outside services raise their events.
    virtual void platformEvents(World& /*world*/) {}
    virtual void fixedStep(World& /*world*/, float /*dt*/) {}
    virtual void animate(World& /*world*/, float /*dt*/) {}
    // Something that may read transforms joined a subtree whose pose a system holds unwritten
    // (GameObject::markPoseHeld): write it now, before the newcomer looks.
    virtual void poseReadersArrived(World& /*world*/) {}
};

// Loads scenes and templates from data; implemented by the scene loader.
class AssetLoader {
public:
    virtual ~AssetLoader() = default;
    // Root of the template stored under `name`; throws a descriptive error if it can't be loaded.
    virtual GameObject& loadTemplate(World& world, std::string_view name) = 0;
    virtual void loadScene(World& world, std::string_view name) = 0;
};

// What the machine offers the game beyond the world: screen, quitting, addresses. Each backend
// answers for its own machine.
class PlatformServices {
public:
    virtual ~PlatformServices() = default;
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    // The screen's safe area (clear of notches, rounded corners and system bars), in its pixels;
    // a window's own edges by default.
    virtual Insets safeArea() const { return {}; }
    virtual void setResolution(int /*width*/, int /*height*/, bool /*fullscreen*/) {}
    virtual void openUrl(std::string_view /*url*/) {}
    virtual void quit() {}
    // The application's name in its store (the package id): the host that composes the game
    // gives it, as no machine but a phone knows it.
    const std::string& applicationId() const { return applicationId_; }
    void setApplicationId(std::string id) { applicationId_ = std::move(id); }

private:
    std::string applicationId_;
};

// Told when the application goes to the background or comes back, after the components.
class PauseListener {
public:
    virtual ~PauseListener() = default;
    virtual void onApplicationPause(bool paused) = 0;
};

// Seconds of CPU time per frame phase, summed over frames until the caller resets them.
struct PhaseTimes {
    double starts = 0, physics = 0, updates = 0, delayed = 0, animation = 0, late = 0;
};

class World {
public:
    World(const TypeRegistry& types, Log& log, uint64_t seed = 1);
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    const TypeRegistry& types() const { return types_; }
    Log& log() const { return log_; }
    Random& random() { return random_; }
    FrameTime& time() { return time_; }
    const FrameTime& time() const { return time_; }
    Scheduler& scheduler() { return scheduler_; }

    SettingsStore& store() const;
    void setStore(SettingsStore* store) { store_ = store; }
    // Facilities the world keeps without knowing them, one of each type, made on first use: the
    // outside services (`SdkServices`, which the host fills in before the first scene loads), the
    // pictures made at run time (`PictureLibrary`, shown by name like sprites).
    template <class S>
    S& service() {
        return services_.get<S>();
    }
    // Null while nobody has asked for an S.
    template <class S>
    const S* findService() const {
        return services_.find<S>();
    }
    // The machine's services; throws when the host set none.
    PlatformServices& platform() const;
    void setPlatform(PlatformServices* platform) { platform_ = platform; }
    bool hasPlatform() const { return platform_ != nullptr; }
    void setAssetLoader(AssetLoader* loader) { assetLoader_ = loader; }
    // The calendar clock; the machine's unless the host sets another (tests set "now").
    const WallClock& wallClock() const { return *wallClock_; }
    void setWallClock(const WallClock* clock) { wallClock_ = clock ? clock : &systemClock_; }
    AssetLoader* assetLoader() const { return assetLoader_; }

    // Systems are owned by the world and run in the order added; system<S>() finds the first added
    // as an S (the type named when adding it, not a base of it).
    template <class S>
    S& addSystem(std::unique_ptr<S> system) {
        static_assert(std::is_base_of_v<WorldSystem, S>);
        S& ref = *system;
        systems_.push_back(std::move(system));
        systemKinds_.push_back(&systemKind<S>);
        return ref;
    }
    template <class S>
    S* system() const {
        for (size_t i = 0; i < systems_.size(); ++i)
            if (systemKinds_[i] == &systemKind<S>) return static_cast<S*>(systems_[i].get());
        return nullptr;
    }

    // Objects. New objects are roots of the scene unless given a parent; they come to life
    // (created, enabled, queued to start) at once unless `dormant` is set by a loader.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    const std::vector<GameObject*>& roots() const;
    // Beside roots(), one per root: whether anything in its tree is drawn (its drawnInTree() is
    // not zero). The draw walk reads these bytes instead of every root object, most of which (the
    // units, their shots) hold nothing drawn.
    std::span<const uint8_t> rootsDrawn() const;
    GameObject* findPath(std::string_view absolutePath) const;
    std::string pathOf(const GameObject& object) const;
    bool isAlive(ObjectHandle handle) const;

    // Copies of a template (or of any object): at a world placement without parent, or as a
    // child of `parent` at the original's own local placement. References inside the copied tree
    // point to the copy. Start steps run at the next frame, never inside this call.
    GameObject& spawn(const GameObject& original, Vec3 position, Quat rotation);
    GameObject& spawn(const GameObject& original, GameObject& parent);
    // Copies of a template come back to a pool when destroyed, and the next spawn of that template
    // reuses one: a new handle (old ones read absent), every object and component value reset
    // from the template, the same hooks as a fresh copy. Fills the pool of each node of
    // `templateRoot` up to `count` copies ahead of time, so the first spawns allocate nothing either:
    // the world's own lists get room for every pooled copy alive at once, and the template's
    // components make ready what their copies use (Component::onPrewarm).
    void prewarm(const GameObject& templateRoot, size_t count);
    // Room in the pools of `templateRoot`'s nodes for `count` copies coming back, none made: for
    // copies spawned earlier (towers standing on the field) that may be destroyed later.
    void reservePool(const GameObject& templateRoot, size_t count);

    // Deferred to the end of the frame, or after `delay` scaled seconds.
    void destroy(GameObject& object, float delaySeconds = 0);
    // Keeps a root object (and its components) across scene loads.
    void keepAcrossScenes(GameObject& object);

    // Templates are stored trees that never run. Registered by the asset loader.
    GameObject& createTemplateRoot(std::string name, std::string templateName);
    GameObject& templateNamed(std::string_view name);
    // Forgets a template whose file was rejected, so a later request loads (and fails) again.
    void discardTemplate(std::string_view name);

    // Scenes: replaces every object that is not kept across scenes with the named scene. A
    // request from game code takes effect at the end of the frame; loadSceneNow at once.
    void loadScene(std::string_view name) { pendingScene_ = std::string(name); }
    void loadSceneNow(std::string_view name);
    // How many scenes were loaded so far, to tell whether a frame changed the scene.
    std::uint64_t sceneLoads() const { return sceneLoads_; }
    // Loaders build trees dormant (no hooks run, not yet in the scene), set every field, then
    // bring them to life: the root joins the scene and its components are created and enabled.
    GameObject& createDormant(std::string name, GameObject* parent);
    void awaken(GameObject& root);

    // The first scene component of the type in creation order whose object is not being
    // destroyed; failing that, the first being destroyed (it still runs until the end of the frame).
    Component* findComponent(const TypeInfo& type) const;
    template <class T>
    T* findComponent() const {
        return static_cast<T*>(findComponent(T::staticType()));
    }
    // The first scene component of the type, in creation order, that `accept` takes; no list made.
    template <class T, class Accept>
    T* findComponentIf(Accept accept) const {
        for (Component* c : components_)
            if (c && c->typeInfo().isA(T::staticType()) && accept(*static_cast<T*>(c))) return static_cast<T*>(c);
        return nullptr;
    }
    template <class T>
    std::vector<T*> findComponents() const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (c && c->typeInfo().isA(T::staticType())) out.push_back(static_cast<T*>(c));
        return out;
    }

    // One frame, in this order: start steps of new components, fixed steps (with physics and
    // its events), every-frame steps, delayed calls, animation, late steps. Rendering goes
    // between update() and endFrame(), which performs the deferred destructions.
    void update(float unscaledDeltaSeconds);
    void endFrame();
    // Tells every system that a pose reader came below an object marked GameObject::markPoseHeld.
    void poseReadersArrived() {
        for (auto& s : systems_) s->poseReadersArrived(*this);
    }
    void frame(float unscaledDeltaSeconds) {
        update(unscaledDeltaSeconds);
        endFrame();
    }

    // Every created component's onApplicationPause, then the listeners (the outside services).
    void setApplicationPaused(bool paused);
    void addPauseListener(PauseListener* listener) { pauseListeners_.push_back(listener); }
    void removePauseListener(PauseListener* listener);

    // Optional timing of update()'s phases (benchmarks); null turns it off.
    void setPhaseTimes(PhaseTimes* times) { phaseTimes_ = times; }

private:
    friend class GameObject;
    struct TimedDestroy {
        double due;
        ObjectHandle object;
    };

    GameObject& allocate(std::string name);
    // A pooled copy of `original` placed in a new slot, reset to the template's values; null when
    // the pool is empty.
    GameObject* takePooled(const GameObject& original);
    // Puts an already built object into a free slot, with the slot's current generation.
    GameObject& place(std::unique_ptr<GameObject> object);
    // Fills the pools of the tree's nodes, each up to `count` copies.
    void prewarmTree(const GameObject& original, size_t count);
    // Room in the world's lists and buffers for every pooled copy coming to life at once.
    void reserveForPools();
    // The object goes back to its template node's pool; false when it cannot (no living template).
    bool park(GameObject& object);
    void attachRoot(GameObject& object);
    void detachRoot(GameObject& object);
    // The drawn count of a root changed: its byte in rootsDrawn() follows.
    void rootDrawnChanged(const GameObject& root);
    // Lists the component in the lookup list and in the step lists of the hooks its type overrides.
    void enlist(Component& component);
    void registerComponent(Component& component);
    void bringToLife(GameObject& object);
    // Used by GameObject when its activity in the hierarchy changes.
    void activityChanged(GameObject& object, bool nowActive);
    void destroyNow(GameObject& object, std::vector<GameObject*>& dying);
    GameObject& cloneTree(const GameObject& original, std::vector<std::pair<const GameObject*, GameObject*>>& objects,
                          std::vector<std::pair<const Component*, Component*>>& components);
    // Copies a tree: at a world placement without parent, or under `parent` at its own local one.
    GameObject& spawnCopy(const GameObject& original, GameObject* parent, Vec3 position, Quat rotation);
    void compactComponentLists(const std::vector<GameObject*>& dying);

    // Moves on every change of any object's local placement or parent (GameObject::invalidateWorld):
    // an object brought up to date since it last moved needs no walk of its parents to be read.
    // First of the members, so it outlives the objects however the world is taken down.
    uint64_t poseWrites_ = 1;
    const TypeRegistry& types_;
    Log& log_;
    SettingsStore* store_ = nullptr;
    ServiceRegistry services_;
    PlatformServices* platform_ = nullptr;
    AssetLoader* assetLoader_ = nullptr;
    SystemWallClock systemClock_;
    const WallClock* wallClock_ = &systemClock_;
    std::vector<PauseListener*> pauseListeners_;
    Random random_;
    FrameTime time_;
    Scheduler scheduler_;
    double fixedAccumulator_ = 0;

    // Every object, scene and template; a destroyed object's handles go stale before its slot is
    // freed, so the end of the frame can still finish it off.
    SlotPool<std::unique_ptr<GameObject>, ObjectHandle> slots_;
    // Which slots hold a live object, kept with slots_ for references to read.
    detail::LiveSlots liveSlots_;
    friend const detail::LiveSlots* detail::liveSlotsOf(const GameObject& object);
    // In order; a detached root leaves an empty place, closed up by the next roots().
    mutable std::vector<GameObject*> roots_;
    mutable std::vector<uint8_t> rootDrawn_;  // beside roots_, index for index
    mutable size_t rootHoles_ = 0;
    mutable size_t firstRootHole_ = 0;
    std::vector<GameObject*> kept_;
    std::unordered_map<std::string, GameObject*> templates_;
    std::unordered_map<const GameObject*, std::string> templateNames_;
    // By template node: destroyed copies of it, ready to be spawned again.
    std::unordered_map<const GameObject*, std::vector<std::unique_ptr<GameObject>>> pool_;

    std::vector<Component*> components_;  // every live scene component, creation order
    uint64_t enlistCount_ = 0;            // components listed so far (Component::enlisted_)
    std::vector<Component*> updaters_, fixedUpdaters_, lateUpdaters_;
    std::vector<Component*> pendingStart_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<TimedDestroy> timedDestroy_;
    double nextTimedDestroy_ = std::numeric_limits<double>::infinity();  // earliest due time listed
    std::unique_ptr<WorldScratch> scratch_;                              // buffers reused by spawning and destroying

    std::vector<std::unique_ptr<WorldSystem>> systems_;
    std::vector<const void*> systemKinds_;  // one per system: the address of its type's systemKind
    std::string pendingScene_;
    std::uint64_t sceneLoads_ = 0;
    PhaseTimes* phaseTimes_ = nullptr;
};

}  // namespace qb
