/*
 * Owns the objects of a running game and takes them through spawning, per-frame hooks and
 * destruction. Objects sit in slots found by handle, while the root, component and hook lists hold
 * raw pointers, so memory must outlast its entries in those lists. Spawning clones a template
 * tree, reusing parked copies from a pool kept per template node, then lists and wakes the result.
 * update() runs the hooks and only queues destruction; endFrame() tears the queued objects down,
 * cleans the lists and then parks or frees the memory, so it must not run while a hook list is
 * being walked.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "platform/core/internal/Lifecycle.h"
#include "platform/core/internal/WorldScratch.h"
#include "platform/log/Log.h"

namespace qb {

namespace {
// Frame times are floats summed in double: frames meant to add up to whole fixed steps can fall
// short of them by rounding. A shortfall this small (far below any frame) still counts as a step.
constexpr double kFixedStepSlack = 1e-7;
}  // namespace

namespace detail {
ObjectHandle handleOf(const GameObject& object) { return object.handle(); }
// The table is a member of the world, so this pointer is good for as long as the world is.
const LiveSlots* liveSlotsOf(const GameObject& object) { return &object.world().liveSlots_; }
GameObject& objectOf(const Component& component) { return component.gameObject(); }
}  // namespace detail

World::World(const TypeRegistry& types, Log& log, uint64_t seed)
    : types_(types), log_(log), random_(seed), scratch_(std::make_unique<WorldScratch>()) {}

World::~World() {
    // Tear down without running game hooks: the world is going away as a whole.
    systems_.clear();
    systemKinds_.clear();
    for (uint32_t i = 0; i < slots_.size(); ++i) slots_[i].reset();
    // Parked copies have left their slots, so clearing the slots does not free them.
    pool_.clear();
}

SettingsStore& World::store() const {
    if (!store_) throw std::logic_error("this world has no settings store");
    return *store_;
}

PlatformServices& World::platform() const {
    if (!platform_) throw std::logic_error("this world has no platform services");
    return *platform_;
}

bool World::isAlive(ObjectHandle handle) const { return liveSlots_.contains(handle); }

GameObject& World::allocate(std::string name) { return place(std::make_unique<GameObject>(*this, std::move(name))); }

// New and pooled objects both get their handle here. The slot and the live table are set together,
// and endFrame() undoes both together.
GameObject& World::place(std::unique_ptr<GameObject> object) {
    GameObject& placed = *object;
    placed.handle_ = slots_.insert(std::move(object));
    liveSlots_.set(placed.handle_);
    return placed;
}

namespace {
// Same component types in the same order: a pooled copy can be reset from the template in place.
// Every concrete component type has its own descriptor, so equal descriptors mean equal types.
bool sameShape(const GameObject& copy, const GameObject& original) {
    // A type without `recopy` counts as a mismatch too, because takePooled() calls it unchecked.
    const auto& mine = copy.components();
    const auto& theirs = original.components();
    if (mine.size() != theirs.size()) return false;
    for (size_t i = 0; i < mine.size(); ++i)
        if (&mine[i]->typeInfo() != &theirs[i]->typeInfo() || !mine[i]->typeInfo().recopy) return false;
    return true;
}
}  // namespace

// Resets the copy parked last for this template node and gives it a slot again. Copies that no
// longer match are freed as they are popped, and null tells cloneTree() to build a new one. Only
// this one node is handled: children are pooled under their own template nodes and joined again by
// cloneTree().
GameObject* World::takePooled(const GameObject& original) {
    auto it = pool_.find(&original);
    if (it == pool_.end()) return nullptr;
    std::vector<std::unique_ptr<GameObject>>& free = it->second;
    while (!free.empty()) {
        std::unique_ptr<GameObject> object = std::move(free.back());
        free.pop_back();
        // A component added at run time makes the copy unlike the template: it is let go.
        if (!sameShape(*object, original)) continue;
        GameObject& o = *object;
        o.name_ = original.name_;
        o.tag_ = original.tag_;
        o.activeInHierarchy_ = o.isTemplate_ = false;
        Lifecycle::reuse(o);
        o.parent_ = nullptr;
        o.children_.clear();
        o.invalidateWorld();
        // What it draws and which of its components read its pose are worked out by cloneTree
        // once the components hold the template's values.
        for (size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            // Must come before the lines below: it may rewrite the whole component, its state and
            // owner pointer included.
            c.typeInfo().recopy(c, *original.components_[i]);
            // A fresh component's own state, whether the type recopied by assignment or anew.
            c.state_ = ComponentState::constructed;
            c.inStartQueue_ = false;
            c.object_ = &o;
        }
        return &place(std::move(object));
    }
    return nullptr;
}

// Moves a dead copy into the pool of the template node it came from; false means the caller has to
// free it. The origin must still be alive because the pool is keyed by its address, which means
// nothing once the template is gone.
bool World::park(GameObject& object) {
    if (object.isTemplate_ || !isAlive(object.origin_)) return false;
    const GameObject* origin = slots_[object.origin_.index].get();
    if (origin->state_ == ObjectState::destroyed) return false;
    uint32_t index = object.handle_.index;
    // The move leaves the slot empty, so endFrame() can release the index just as it does after a
    // reset.
    pool_[origin].push_back(std::move(slots_[index]));
    return true;
}

// Makes sure each node of the template tree has at least `count` parked copies, then makes room
// for them in the world's lists. Anything but a template is ignored, since only copies of
// templates are taken from the pool.
void World::prewarm(const GameObject& original, size_t count) {
    if (!original.isTemplate_) return;
    prewarmTree(original, count);
    reserveForPools();
}

void World::prewarmTree(const GameObject& original, size_t count) {
    std::vector<std::unique_ptr<GameObject>>& free = pool_[&original];
    free.reserve(count);
    // Tops up rather than adds: with 3 copies parked and a count of 5, two are built. They have no
    // slot or handle until takePooled() places them.
    while (free.size() < count) {
        auto copy = std::make_unique<GameObject>(*this, original.name_);
        for (const auto& c : original.components_) {
            copy->components_.push_back(c->typeInfo().clone(*c));
            copy->components_.back()->object_ = copy.get();
        }
        copy->drawnInTree_ = GameObject::drawnIn(copy->components_);
        copy->drawnHere_ = GameObject::drawnMaskOf(copy->components_);
        // Room only: the child copies are parked in their own pools and adopted when a tree is
        // cloned.
        copy->children_.reserve(original.children_.size());
        for (const auto& c : copy->components_) c->onPrewarm();
        copy->poseReadersInTree_ = GameObject::poseReadersIn(copy->components_);
        free.push_back(std::move(copy));
    }
    for (const GameObject* child : original.children_) prewarmTree(*child, count);
}

// Unlike prewarm(), this builds no copies; it only makes room to park `count` more per node.
void World::reservePool(const GameObject& original, size_t count) {
    if (!original.isTemplate_) return;
    std::vector<std::unique_ptr<GameObject>>& free = pool_[&original];
    free.reserve(free.size() + count);
    for (const GameObject* child : original.children_) reservePool(*child, count);
}

// Sizes the lists as if every parked copy were spawned at once, so that spawning them need not
// grow the lists in the middle of a frame. 20 parked copies of a node with 3 components, one with
// an update hook, ask for room for 20 objects, 60 components and 20 updaters. The templates are
// read through the pool's keys, so a pool must not outlive its template.
void World::reserveForPools() {
    size_t objects = 0, components = 0, updates = 0, fixedUpdates = 0, lateUpdates = 0;
    for (const auto& [origin, free] : pool_) {
        objects += free.size();
        components += free.size() * origin->components_.size();
        for (const auto& c : origin->components_) {
            const HookMask& hooks = c->typeInfo().hooks;
            updates += hooks.update ? free.size() : 0;
            fixedUpdates += hooks.fixedUpdate ? free.size() : 0;
            lateUpdates += hooks.lateUpdate ? free.size() : 0;
        }
    }
    auto room = [](auto& list, size_t more) { list.reserve(list.size() + more); };
    slots_.reserve(slots_.size() + objects);
    liveSlots_.reserve(slots_.size() + objects);
    room(roots_, objects);
    room(rootDrawn_, objects);
    room(components_, components);
    room(updaters_, updates);
    room(fixedUpdaters_, fixedUpdates);
    room(lateUpdaters_, lateUpdates);
    room(pendingStart_, components);
    room(pendingDestroy_, objects);
    room(timedDestroy_, objects);
    WorldScratch& s = *scratch_;
    for (auto* list : {&s.lifeOrder, &s.lifeStack, &s.dying, &s.destroyChildren}) room(*list, objects);
    room(s.destroyBatch, objects);
    room(s.spawnObjects, objects);
    room(s.spawnComponents, components);
    // A delayed call or two per pooled object (a death, a timed hide) fits in this.
    scheduler_.reserve(objects);
}

// Under a template parent the new object becomes template data: it is marked, and neither woken
// nor listed as a root. Otherwise it is attached first, as its active flag depends on the parent,
// and woken last.
GameObject& World::createObject(std::string name, GameObject* parent) {
    GameObject& object = allocate(std::move(name));
    if (parent && parent->isTemplate_) {
        object.isTemplate_ = true;
        parent->adoptChild(object);
        return object;
    }
    if (parent) {
        parent->adoptChild(object);
    } else {
        attachRoot(object);
    }
    // The parent's flag already sums up everything above it, so one level is enough.
    object.activeInHierarchy_ = object.activeSelf_ && (!parent || parent->activeInHierarchy_);
    Lifecycle::wake(object);
    return object;
}

// rootDrawn_ runs parallel to roots_, and rootIndex_ is the object's place in both, so the two
// lists have to grow, shrink and move together.
void World::attachRoot(GameObject& object) {
    object.rootIndex_ = static_cast<uint32_t>(roots_.size());
    roots_.push_back(&object);
    rootDrawn_.push_back(object.drawnInTree_ != 0);
}

void World::rootDrawnChanged(const GameObject& root) {
    const uint32_t index = root.rootIndex_;
    // The pointer is compared as well as the index, so an object that is not the root listed there
    // changes nothing.
    if (index < roots_.size() && roots_[index] == &root) rootDrawn_[index] = root.drawnInTree_ != 0;
}

// The root's place is left empty and the list closed up when next read: a projectile that sticks
// to its target or an expired effect leaves the list without moving every later root.
void World::detachRoot(GameObject& object) {
    const uint32_t index = object.rootIndex_;
    object.rootIndex_ = GameObject::kNotRoot;
    if (index >= roots_.size() || roots_[index] != &object) return;
    roots_[index] = nullptr;
    rootDrawn_[index] = 0;
    // The lowest hole is kept, so roots() can leave everything before it in place.
    firstRootHole_ = rootHoles_ ? std::min<size_t>(firstRootHole_, index) : index;
    ++rootHoles_;
}

// Closes the holes left by detachRoot(), keeping the order. With A, null, C, null the walk starts
// at 1, moves C there, sets its index to 1 and cuts both lists to 2 entries. The result is the
// live list itself: a caller that may change the roots while walking it should take a copy, as
// loadSceneNow() does.
const std::vector<GameObject*>& World::roots() const {
    if (rootHoles_) {
        size_t kept = firstRootHole_;
        for (size_t i = firstRootHole_; i < roots_.size(); ++i) {
            if (GameObject* root = roots_[i]) {
                root->rootIndex_ = static_cast<uint32_t>(kept);
                rootDrawn_[kept] = rootDrawn_[i];
                roots_[kept++] = root;
            }
        }
        roots_.resize(kept);
        rootDrawn_.resize(kept);
        rootHoles_ = 0;
    }
    return roots_;
}

std::span<const uint8_t> World::rootsDrawn() const {
    // Called to close the holes, so that each flag lines up with the same index in roots().
    roots();
    return rootDrawn_;
}

// Takes absolute paths only: "/A/B" looks for a root named A and hands "B" to that root's own
// findPath(). Roots may share a name, so one that lacks the rest of the path does not end the
// search.
GameObject* World::findPath(std::string_view path) const {
    if (path.empty() || path.front() != '/') return nullptr;
    path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (GameObject* r : roots()) {
        if (r->name() != first || r->isPendingDestroy()) continue;
        if (slash == std::string_view::npos) return r;
        if (GameObject* found = r->findPath(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// Built from the object upwards. Blade under Hilt under a scene root Sword prints
// "/Sword/Hilt/Blade"; if that root is a template registered as "sword", the result is
// "sword:/Hilt/Blade". A template root that was never registered falls back to its object name.
std::string World::pathOf(const GameObject& object) const {
    std::string path;
    const GameObject* at = &object;
    while (at) {
        if (!at->parent_ && at->isTemplate_) {
            auto it = templateNames_.find(at);
            std::string prefix = it != templateNames_.end() ? it->second : at->name();
            return path.empty() ? prefix : prefix + ":" + path;
        }
        path = "/" + at->name() + path;
        at = at->parent_;
    }
    return path;
}

// The rising number keeps components_ and the three hook lists sorted by enlisted_, which
// compactComponentLists() relies on for its binary search. Entries must therefore only ever be
// appended.
void World::enlist(Component& c) {
    c.enlisted_ = ++enlistCount_;
    components_.push_back(&c);
    const HookMask& hooks = c.typeInfo().hooks;
    if (hooks.update) updaters_.push_back(&c);
    if (hooks.fixedUpdate) fixedUpdaters_.push_back(&c);
    if (hooks.lateUpdate) lateUpdaters_.push_back(&c);
}

// The component's owner must be set before this call. On an inactive object it is listed and
// nothing more.
void World::registerComponent(Component& c) {
    enlist(c);
    // A component added to an active object of the scene comes to life at once.
    if (c.object_->activeInHierarchy_) {
        Lifecycle::create(c);
        Lifecycle::enable(c, pendingStart_);
    }
}

// Flattens the tree into a list with parents first, then works through it in separate passes: wake
// and set active flags, enlist, activate. As the list is built beforehand, hooks that change the
// children do not disturb the walk.
void World::bringToLife(GameObject& root) {
    // Register everything first so that creation steps can find every component of the tree.
    ScratchLease<GameObject*> orderLease(scratch_->lifeOrder), stackLease(scratch_->lifeStack);
    std::vector<GameObject*>& order = *orderLease;
    std::vector<GameObject*>& stack = *stackLease;
    stack.push_back(&root);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        // Pushed in reverse so they pop in list order: children A and B give root, A, everything
        // under A, then B.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
    for (GameObject* o : order) {
        Lifecycle::wake(*o);
        // Parents come earlier in the list, so the parent's flag is already up to date here.
        o->activeInHierarchy_ = o->activeSelf_ && (!o->parent_ || o->parent_->activeInHierarchy_);
    }
    for (GameObject* o : order)
        for (auto& c : o->components_) enlist(*c);
    // Both conditions are read at the last moment, since a hook of an object activated earlier may
    // have switched this one off or destroyed it.
    for (GameObject* o : order)
        if (o->activeInHierarchy_ && o->state_ == ObjectState::live) Lifecycle::activate(*o, pendingStart_);
}

// Leaves the object unwoken and out of the root list, so a tree can be filled before any of it
// comes to life through awaken(). Under a template parent nothing would come to life anyway, so
// createObject() does the work.
GameObject& World::createDormant(std::string name, GameObject* parent) {
    if (parent && parent->isTemplate_) return createObject(std::move(name), parent);
    GameObject& object = allocate(std::move(name));
    if (parent) parent->adoptChild(object);
    return object;
}

void World::awaken(GameObject& root) {
    if (!root.parent_) attachRoot(root);
    bringToLife(root);
}

void World::activityChanged(GameObject& object, bool nowActive) {
    if (nowActive) {
        Lifecycle::activate(object, pendingStart_);
    } else {
        Lifecycle::deactivate(object);
    }
}

// Copies one node and then its children, and notes each original with its copy so that references
// can be redirected later. Nothing is enlisted or woken here; spawnCopy() does that once the whole
// tree stands. Pairs are appended, so the outermost caller passes empty lists.
GameObject& World::cloneTree(const GameObject& original,
                             std::vector<std::pair<const GameObject*, GameObject*>>& objects,
                             std::vector<std::pair<const Component*, Component*>>& components) {
    GameObject* pooled = original.isTemplate_ ? takePooled(original) : nullptr;
    GameObject& copy = pooled ? *pooled : allocate(original.name_);
    // park() goes by this when the copy dies. A copy of an ordinary scene object gets an empty
    // handle and so has no pool to return to.
    copy.origin_ = original.isTemplate_ ? original.handle_ : ObjectHandle{};
    copy.tag_ = original.tag_;
    copy.layer_ = original.layer_;
    copy.activeSelf_ = original.activeSelf_;
    copy.localPosition_ = original.localPosition_;
    copy.localRotation_ = original.localRotation_;
    copy.localScale_ = original.localScale_;
    copy.invalidateWorld();
    objects.emplace_back(&original, &copy);
    if (pooled) {
        // takePooled() has checked that both component lists match, so the pairs line up by index.
        for (size_t i = 0; i < original.components_.size(); ++i)
            components.emplace_back(original.components_[i].get(), copy.components_[i].get());
    } else {
        for (const auto& c : original.components_) {
            std::unique_ptr<Component> cloned = c->typeInfo().clone(*c);
            cloned->object_ = &copy;
            components.emplace_back(c.get(), cloned.get());
            copy.components_.push_back(std::move(cloned));
        }
    }
    // These assignments replace the whole value with this node's own share, so they come before
    // any child is adopted.
    copy.drawnInTree_ = GameObject::drawnIn(copy.components_);
    copy.drawnHere_ = GameObject::drawnMaskOf(copy.components_);
    copy.poseReadersInTree_ = GameObject::poseReadersIn(copy.components_);
    for (const GameObject* child : original.children_) copy.adoptChild(cloneTree(*child, objects, components));
    return copy;
}

namespace {
// Finds the copy that belongs to an original by walking the pairs from cloneTree(). Something
// outside the cloned tree gives null, not the original itself, so a field's remap can tell the two
// cases apart.
class PairRemap : public RemapTable {
public:
    PairRemap(const std::vector<std::pair<const GameObject*, GameObject*>>& objects,
              const std::vector<std::pair<const Component*, Component*>>& components)
        : objects_(objects), components_(components) {}
    GameObject* mapObject(GameObject* original) const override {
        if (!original) return nullptr;
        for (const auto& [from, to] : objects_)
            if (from == original) return to;
        return nullptr;
    }
    Component* mapComponent(Component* original) const override {
        if (!original) return nullptr;
        for (const auto& [from, to] : components_)
            if (from == original) return to;
        return nullptr;
    }

private:
    // References, not copies: the table must not outlive the lists that spawnCopy() has on lease.
    const std::vector<std::pair<const GameObject*, GameObject*>>& objects_;
    const std::vector<std::pair<const Component*, Component*>>& components_;
};
}  // namespace

// Position and rotation apply only to a copy without a parent; under a parent the copy keeps the
// original's local pose.
GameObject& World::spawnCopy(const GameObject& original, GameObject* parent, Vec3 position, Quat rotation) {
    ScratchLease objectLease(scratch_->spawnObjects);
    ScratchLease componentLease(scratch_->spawnComponents);
    auto& objects = *objectLease;
    auto& components = *componentLease;
    GameObject& copy = cloneTree(original, objects, components);
    bool bringAlive = true;
    if (parent) {
        parent->adoptChild(copy);
        if (parent->isTemplate_) {
            // Every node is marked, not just the top one, since pooling and destruction check the
            // flag object by object.
            for (auto& [from, to] : objects) to->isTemplate_ = true;
            bringAlive = false;
        }
    } else {
        copy.localPosition_ = position;
        copy.localRotation_ = rotation;
        copy.invalidateWorld();
        attachRoot(copy);
    }
    if (bringAlive) {
        // References are redirected before bringToLife(), or the hooks it runs would see fields
        // that still point into the original tree.
        PairRemap table(objects, components);
        for (const auto& [from, to] : components)
            for (const FieldInfo& field : to->typeInfo().fields)
                if (field.remap) field.remap(to, table);
        bringToLife(copy);
    }
    return copy;
}

GameObject& World::spawn(const GameObject& original, Vec3 position, Quat rotation) {
    return spawnCopy(original, nullptr, position, rotation);
}

GameObject& World::spawn(const GameObject& original, GameObject& parent) {
    return spawnCopy(original, &parent, {}, {});
}

// Only queues: the object stays in memory until endFrame(). A delay of zero or less means now. A
// longer one counts in scaled game time, so it stands still while timeScale is 0, and it keeps a
// handle rather than a pointer because the object may be gone before it falls due.
void World::destroy(GameObject& object, float delaySeconds) {
    if (object.isPendingDestroy()) return;
    if (delaySeconds > 0) {
        timedDestroy_.push_back({time_.time + delaySeconds, object.handle()});
        nextTimedDestroy_ = std::min(nextTimedDestroy_, time_.time + delaySeconds);
        return;
    }
    if (Lifecycle::requestDestroy(object)) pendingDestroy_.push_back(&object);
}

void World::keepAcrossScenes(GameObject& object) {
    // The root is kept, whichever object was named, because loadSceneNow() decides root by root
    // what goes.
    GameObject* root = object.root();
    if (std::find(kept_.begin(), kept_.end(), root) == kept_.end()) kept_.push_back(root);
}

GameObject& World::createTemplateRoot(std::string name, std::string templateName) {
    GameObject& root = allocate(std::move(name));
    root.isTemplate_ = true;
    // The name is copied here and moved on the next line; the other way round this key would be
    // lost.
    templates_[templateName] = &root;
    templateNames_[&root] = std::move(templateName);
    return root;
}

// Only an unregistered name reaches the loader, and having no loader is then an error rather than
// a null result.
GameObject& World::templateNamed(std::string_view name) {
    auto it = templates_.find(std::string(name));
    if (it != templates_.end()) return *it->second;
    if (!assetLoader_) throw std::runtime_error("no asset loader to load template '" + std::string(name) + "'");
    return assetLoader_->loadTemplate(*this, name);
}

// The name is free again at once, while the objects live on until endFrame(), which also drops
// their pools. An unknown name is ignored.
void World::discardTemplate(std::string_view name) {
    auto it = templates_.find(std::string(name));
    if (it == templates_.end()) return;
    GameObject* root = it->second;
    templates_.erase(it);
    templateNames_.erase(root);
    destroy(*root);
}

void World::loadSceneNow(std::string_view name) {
    // Checked before anything is destroyed, so a missing loader leaves the current scene as it
    // was.
    if (!assetLoader_) throw std::runtime_error("no asset loader to load scene '" + std::string(name) + "'");
    ++sceneLoads_;
    for (GameObject* r : std::vector<GameObject*>(roots()))
        if (std::find(kept_.begin(), kept_.end(), r) == kept_.end()) destroy(*r);
    // The old scene goes at once so the new scene's paths resolve to the new objects.
    endFrame();
    assetLoader_->loadScene(*this, name);
}

// Prefers the earliest listed match whose object is not about to be destroyed. The second pass
// accepts one that is, so code running during teardown can still find it. Derived types match as
// well.
Component* World::findComponent(const TypeInfo& type) const {
    for (Component* c : components_)
        if (c && !c->object_->isPendingDestroy() && c->typeInfo().isA(type)) return c;
    for (Component* c : components_)
        if (c && c->typeInfo().isA(type)) return c;
    return nullptr;
}

// One frame in a fixed order: platform events, starts, fixed steps, updates, delayed calls and
// timed destroys, animation, late updates. Late hooks thus run after the systems have animated.
// Objects destroyed on the way stay in memory until endFrame(), so the pointers in the hook lists
// hold throughout.
void World::update(float unscaledDelta) {
    time_.unscaledDeltaTime = unscaledDelta;
    time_.deltaTime = unscaledDelta * time_.timeScale;
    time_.unscaledTime += unscaledDelta;
    time_.time += time_.deltaTime;
    ++time_.frameCount;

    using Clock = std::chrono::steady_clock;
    Clock::time_point mark = phaseTimes_ ? Clock::now() : Clock::time_point{};
    // Each lap adds the time since the last mark and moves the mark on, so the phases follow each
    // other without gaps. The clock is not read at all unless phase times are being collected.
    auto lap = [&](double PhaseTimes::*slot) {
        if (!phaseTimes_) return;
        Clock::time_point now = Clock::now();
        phaseTimes_->*slot += std::chrono::duration<double>(now - mark).count();
        mark = now;
    };

    for (auto& s : systems_) s->platformEvents(*this);
    Lifecycle::runStarts(pendingStart_);
    lap(&PhaseTimes::starts);

    fixedAccumulator_ += time_.deltaTime;
    // With a fixed step of 0.02, a frame of 0.05 runs two steps and leaves 0.01; a second such
    // frame makes 0.06 and runs three. A step granted by the slack leaves the sum a hair below
    // zero, which the next frame makes up. The fixed step must be above zero, or the loop would
    // not end.
    while (fixedAccumulator_ >= time_.fixedDeltaTime - kFixedStepSlack) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        // The count is taken beforehand, so components enlisted by a hook wait for the next round;
        // going by index stays valid if the list's storage moves.
        for (size_t i = 0, n = fixedUpdaters_.size(); i < n; ++i) {
            Component* c = fixedUpdaters_[i];
            if (Lifecycle::steps(*c)) c->onFixedUpdate();
        }
        for (auto& s : systems_) s->fixedStep(*this, time_.fixedDeltaTime);
        // Components enabled during this step get their start before the next step or the update
        // hooks.
        Lifecycle::runStarts(pendingStart_);
    }
    lap(&PhaseTimes::physics);

    for (size_t i = 0, n = updaters_.size(); i < n; ++i) {
        // Components and their objects lie all over the heap: ask for those a few steps ahead
        // (the component first, its object once the component has arrived).
        if (i + 8 < n) __builtin_prefetch(updaters_[i + 8]);
        if (i + 4 < n) __builtin_prefetch(updaters_[i + 4]->object_);
        Component* c = updaters_[i];
        if (Lifecycle::steps(*c)) c->onUpdate();
    }
    lap(&PhaseTimes::updates);

    scheduler_.runDue(time_.time, *this);

    // Due timed destroys in the order they were asked for, the rest kept in order: one pass,
    // and none at all before the earliest is due.
    if (!timedDestroy_.empty() && nextTimedDestroy_ <= time_.time) {
        double next = std::numeric_limits<double>::infinity();
        // With due times 1, 3 and 2 at time 2.5, the first and last are destroyed, 3 moves to the
        // front and becomes the next due time.
        size_t kept = 0;
        for (size_t i = 0; i < timedDestroy_.size(); ++i) {
            // Taken by value, and the size is read anew each round, so an entry added during this
            // pass is reached too and cannot invalidate this one.
            const TimedDestroy entry = timedDestroy_[i];
            if (entry.due <= time_.time) {
                if (isAlive(entry.object)) destroy(*slots_[entry.object.index]);
            } else {
                next = std::min(next, entry.due);
                timedDestroy_[kept++] = entry;
            }
        }
        timedDestroy_.resize(kept);
        nextTimedDestroy_ = next;
    }
    lap(&PhaseTimes::delayed);

    for (auto& s : systems_) s->animate(*this, time_.deltaTime);
    lap(&PhaseTimes::animation);

    for (size_t i = 0, n = lateUpdaters_.size(); i < n; ++i) {
        Component* c = lateUpdaters_[i];
        if (Lifecycle::steps(*c)) c->onLateUpdate();
    }
    lap(&PhaseTimes::late);
}

// Tears down a tree and appends each object to `dying`, children ahead of their parents. No memory
// is freed here, since the component lists still point at it.
void World::destroyNow(GameObject& object, std::vector<GameObject*>& dying) {
    // Children first, so a parent's destruction step still sees its children alive.
    // A copy, as hooks may change the list: on a stack shared with the nested calls, by index.
    std::vector<GameObject*>& children = scratch_->destroyChildren;
    const size_t first = children.size(), end = first + object.children_.size();
    children.insert(children.end(), object.children_.begin(), object.children_.end());
    // A nested call adds its entries after `end` and cuts the list back to there, so this call's
    // range stays intact. An index is needed because that growth may move the storage.
    for (size_t i = first; i < end; ++i) destroyNow(*children[i], dying);
    children.resize(first);
    // Runs before the links are cut, so destruction steps can still reach the parent.
    Lifecycle::tearDown(object, scheduler_);
    if (object.parent_) {
        object.leaveParent();
    } else if (!object.isTemplate_) {
        detachRoot(object);
        // loadSceneNow() compares against these pointers, so an entry must not outlast its object.
        if (!kept_.empty()) std::erase(kept_, &object);
    }
    object.parent_ = nullptr;
    object.invalidateWorld();
    object.children_.clear();
    dying.push_back(&object);
}

// Must run after teardown, which marks the components, and before the objects are parked or freed,
// because both the dying objects and the listed components are read here.
void World::compactComponentLists(const std::vector<GameObject*>& dying) {
    // Only the lists holding a component of a dying object can hold a dead entry, and none before
    // the earliest listed of them: the lists keep the order components were listed in, and every
    // dead entry of an earlier frame is gone already.
    bool any = false, update = false, fixedUpdate = false, lateUpdate = false, start = false;
    uint64_t earliest = UINT64_MAX;
    for (const GameObject* o : dying) {
        for (const auto& c : o->components_) {
            const HookMask& hooks = c->typeInfo().hooks;
            any = true;
            update |= hooks.update;
            fixedUpdate |= hooks.fixedUpdate;
            lateUpdate |= hooks.lateUpdate;
            start |= c->inStartQueue_;
            earliest = std::min(earliest, c->enlisted_);
        }
    }
    // Every component of a dying object was torn down to `destroyed` (Lifecycle::tearDown), and a
    // live object's never are: one look at the component instead of its object and handle slot.
    auto dead = [](Component* c) { return c == nullptr || c->state_ == ComponentState::destroyed; };
    auto compact = [&](std::vector<Component*>& list) {
        // A binary search for the first entry that could be dead: with numbers 3, 5, 8, 9 and 8
        // the earliest dying, it stops at 8, and 3 and 5 are not touched.
        auto from = std::partition_point(list.begin(), list.end(),
                                         [earliest](const Component* c) { return c && c->enlisted_ < earliest; });
        list.erase(std::remove_if(from, list.end(), dead), list.end());
    };
    if (any) compact(components_);
    if (update) compact(updaters_);
    if (fixedUpdate) compact(fixedUpdaters_);
    if (lateUpdate) compact(lateUpdaters_);
    // The start queue is in the order components were enabled: all of it.
    if (start) std::erase_if(pendingStart_, dead);
}

void World::endFrame() {
    if (!pendingScene_.empty()) {
        std::string scene;
        // Emptied before loading: loadSceneNow() calls endFrame() itself, and a name still set
        // there would start the same load again.
        scene.swap(pendingScene_);
        loadSceneNow(scene);
    }
    // Destruction steps may destroy more objects; keep going until nothing is pending.
    ScratchLease batchLease(scratch_->destroyBatch);
    ScratchLease dyingLease(scratch_->dying);
    std::vector<ObjectHandle>& batch = *batchLease;
    std::vector<GameObject*>& dying = *dyingLease;
    while (!pendingDestroy_.empty()) {
        batch.clear();
        for (GameObject* o : pendingDestroy_) batch.push_back(o->handle());
        pendingDestroy_.clear();
        dying.clear();
        // A parent and its child can both be queued; once the parent has taken the child down, the
        // state check keeps it from being destroyed twice.
        for (ObjectHandle h : batch)
            if (isAlive(h) && slots_[h.index]->state_ != ObjectState::destroyed) destroyNow(*slots_[h.index], dying);
        // Handles stale first, so the list compaction sees the objects as gone; then free the slots.
        for (GameObject* o : dying) {
            slots_.retire(o->handle());
            liveSlots_.clear(o->handle());
        }
        compactComponentLists(dying);
        // A pool's key is the template's address, so the entry goes before that memory does.
        // park() will not bring it back, as the template's handle is dead by now.
        for (GameObject* o : dying)
            if (o->isTemplate_) pool_.erase(o);
        for (GameObject* o : dying) {
            // Read first, because the object may be gone after the next line.
            uint32_t index = o->handle().index;
            if (!park(*o)) slots_[index].reset();
            // Given back only now that the slot is empty, whether by parking or by reset.
            slots_.release(index);
        }
    }
}

// Components not yet created or already destroyed are not told. The list is walked by index with
// its size read each round, so hooks may add components, and those are reached as well.
void World::setApplicationPaused(bool paused) {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c && c->state_ != ComponentState::constructed && c->state_ != ComponentState::destroyed)
            c->onApplicationPause(paused);
    }
    for (PauseListener* listener : pauseListeners_) listener->onApplicationPause(paused);
}

// Not to be called from a listener's own onApplicationPause(): the loop above is walking the same
// vector.
void World::removePauseListener(PauseListener* listener) { std::erase(pauseListeners_, listener); }

}  // namespace qb
