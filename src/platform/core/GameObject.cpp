/*
 * Runs a tree of scene objects: activity is pushed down it at once, while world placement is
 * worked out only when read. Writing a local value or relinking an object just raises a stamp on
 * it and a counter shared by the whole world. A read first runs refreshWorld(), which compares
 * stamps up the parent chain and drops stale values, then a fresh function computes and caches
 * what was asked for. Relinking also carries the counts of drawn components and pose readers up
 * through the ancestors.
 */
#include "platform/core/GameObject.h"

#include <algorithm>
#include <cstring>

#include "platform/core/World.h"
#include "platform/core/internal/Lifecycle.h"

namespace qb {

// Holds the address of the world's write counter, so the world must outlive the object.
GameObject::GameObject(World& world, std::string name)
    : poseWrites_(&world.poseWrites_), world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A template records only its own flag; no activity is worked out or announced for it.
    if (isTemplate_) return;
    refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

// The walk visits the children even when this object's own result is unchanged, but only a change
// on an object in the scene is announced.
void GameObject::refreshActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    bool changed = now != activeInHierarchy_;
    activeInHierarchy_ = now;
    // Parents are enabled before their children and disabled after them.
    if (changed && now && Lifecycle::inScene(*this)) world_->activityChanged(*this, true);
    // By index: a child that moves itself to the end while it is enabled (setAsLastSibling) leaves
    // its next sibling at its place, which is visited next rather than skipped.
    for (size_t i = 0; i < children_.size(); ++i) {
        GameObject* c = children_[i];
        c->refreshActiveInHierarchy(now);
        // With children A, B, C, if A moves itself last during its call the list is B, C, A, and
        // index 0 must be visited again for B. At 0 the decrement wraps, and the loop's increment
        // brings it back to 0.
        if (children_[i] != c && children_[children_.size() - 1] == c) --i;
    }
    if (changed && !now && Lifecycle::inScene(*this)) world_->activityChanged(*this, false);
}

void GameObject::setAsLastSibling() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    auto at = std::find(siblings.begin(), siblings.end(), this);
    if (at == siblings.end() || at + 1 == siblings.end()) return;
    // Moving B in A, B, C, D gives A, C, D, B: the others keep their order.
    std::rotate(at, at + 1, siblings.end());
}

GameObject* GameObject::findChild(std::string_view name) const {
    for (GameObject* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

// An empty path gives this object, and empty parts are skipped, so a leading slash does not start
// from the root. Going above the root with ".." gives null.
GameObject* GameObject::findPath(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        // The last part needs its own case: npos + 1 wraps to 0, which would yield the same path
        // again without end.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            at = at->parent_;
        } else {
            at = at->findChild(part);
        }
        if (!at) return nullptr;
    }
    return const_cast<GameObject*>(at);
}

GameObject* GameObject::root() {
    GameObject* at = this;
    while (at->parent_) at = at->parent_;
    return at;
}

void GameObject::setParent(GameObject* newParent, bool keepWorldPlacement) {
    if (newParent == parent_) return;
    // Read before the links change, since afterwards these would be derived from the new parent.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    if (parent_) {
        leaveParent();
    } else if (!isTemplate_) {
        world_->detachRoot(*this);
    }
    invalidateWorld();
    if (newParent) {
        newParent->adoptChild(*this);
    } else if (!isTemplate_) {
        world_->attachRoot(*this);
    }
    if (keepWorldPlacement) {
        setPosition(worldPos);
        setRotation(worldRot);
        Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
        // A world scale of 6 under a parent scale of 3 becomes 2; on an axis where the parent's
        // scale is 0 the world scale is kept as the local one.
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        setLocalScale({safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                       safeDiv(worldScale.z, parentScale.z)});
    }
    // Comes last, so whatever an activity change sets off finds the links and placement final. A
    // template left without a parent stays inactive.
    refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : !isTemplate_);
}

// Scales, rotates, then moves, and repeats in each ancestor, using stored local values and no
// cache. With scale 2 and position x = 5, a local x of 1 becomes 7 when unrotated.
Vec3 GameObject::transformPoint(Vec3 local) const {
    Vec3 p = localPosition_ + localRotation_ * (localScale_ * local);
    return parent_ ? parent_->transformPoint(p) : p;
}

namespace {
// Bitwise, so that a write of the same bits keeps the caches and any other write drops them.
template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void GameObject::refreshWorld() const {
    // No object of the world moved since this one was last brought up to date: nor did any above it.
    const uint64_t writes = *poseWrites_;
    if (freshAt_ == writes) return;
    freshAt_ = writes;  // the walk below moves nothing
    uint64_t parentStamp = 0;
    if (parent_) {
        parent_->refreshWorld();
        parentStamp = parent_->worldStamp_;
    }
    // If the parent moved, its refresh raised its worldStamp_, say from 1 to 2, so a child that
    // saw 1 drops its values and raises its own stamp for its children to notice. If something
    // unrelated moved, both stamps still match and the cache stays.
    if (seenLocal_ == localStamp_ && seenParent_ == parentStamp) return;
    cached_ = 0;
    ++worldStamp_;
    seenLocal_ = localStamp_;
    seenParent_ = parentStamp;
}

void GameObject::adoptChild(GameObject& child) {
    child.parent_ = this;
    children_.push_back(&child);
    // Two parents may carry equal world stamps, so the switch is noticed through the child's own
    // local stamp.
    child.invalidateWorld();
    if (child.drawnInTree_ || child.poseReadersInTree_) addCounts(child.drawnInTree_, child.poseReadersInTree_);
}

void GameObject::leaveParent() {
    if (!parent_) return;
    parent_->children_.eraseValue(this);
    // Done while parent_ is still set, as the walk starts there. The counts are widened before
    // negation because an unsigned one would wrap to a large positive number.
    if (drawnInTree_ || poseReadersInTree_)
        parent_->addCounts(-static_cast<int64_t>(drawnInTree_), -static_cast<int64_t>(poseReadersInTree_));
    parent_ = nullptr;
    invalidateWorld();
}

void GameObject::addCounts(int64_t drawn, int64_t poseReaders) {
    bool arrived = false;
    GameObject* top = this;
    for (GameObject* at = this; at; at = at->parent_) {
        // Tested before the count is raised, to catch a held object going from no pose readers to
        // some.
        arrived |= poseReaders > 0 && at->poseHeld_ && at->poseReadersInTree_ == 0;
        at->drawnInTree_ = static_cast<uint32_t>(static_cast<int64_t>(at->drawnInTree_) + drawn);
        at->poseReadersInTree_ = static_cast<uint32_t>(static_cast<int64_t>(at->poseReadersInTree_) + poseReaders);
        top = at;
    }
    // The world is told only after the whole chain is updated, and about drawn counts only when
    // the top is in its list of roots.
    if (drawn && top->rootIndex_ != kNotRoot) world_->rootDrawnChanged(*top);
    if (arrived) world_->poseReadersArrived();
}

uint32_t GameObject::drawnIn(const std::vector<std::unique_ptr<Component>>& components) {
    uint32_t n = 0;
    for (const auto& c : components) n += c->typeInfo().drawn;
    return n;
}

uint32_t GameObject::drawnMaskOf(const std::vector<std::unique_ptr<Component>>& components) {
    uint32_t mask = 0;
    // Drawn components at indexes 2 and 40 set bits 2 and 31; the cap also keeps the shift within
    // 32 bits.
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i]->typeInfo().drawn) mask |= 1u << std::min<size_t>(i, kDrawnHereLast);
    return mask;
}

uint32_t GameObject::poseReadersIn(const std::vector<std::unique_ptr<Component>>& components) {
    uint32_t n = 0;
    for (const auto& c : components) n += !c->typeInfo().drawnOnly;
    return n;
}

void GameObject::setLocalPosition(Vec3 p) {
    if (sameBits(p, localPosition_)) return;
    localPosition_ = p;
    invalidateWorld();
}

void GameObject::setLocalRotation(Quat r) {
    if (sameBits(r, localRotation_)) return;
    localRotation_ = r;
    invalidateWorld();
}

void GameObject::setLocalScale(Vec3 s) {
    if (sameBits(s, localScale_)) return;
    localScale_ = s;
    invalidateWorld();
}

// Like the other fresh functions, relies on refreshWorld() having cleared stale bits first.
Vec3 GameObject::freshPosition() const {
    if (cached_ & kPositionCached) return worldPosition_;
    worldPosition_ = parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
    cached_ |= kPositionCached;
    return worldPosition_;
}

Quat GameObject::freshRotation() const {
    if (cached_ & kRotationCached) return worldRotation_;
    worldRotation_ = parent_ ? parent_->freshRotation() * localRotation_ : localRotation_;
    cached_ |= kRotationCached;
    return worldRotation_;
}

// Scales multiply axis by axis and ignore rotation, so 2 under 3 gives 6.
Vec3 GameObject::freshScale() const {
    if (cached_ & kScaleCached) return worldScale_;
    worldScale_ = parent_ ? parent_->freshScale() * localScale_ : localScale_;
    cached_ |= kScaleCached;
    return worldScale_;
}

const Mat4& GameObject::freshMatrix() const {
    if (cached_ & kMatrixCached) return worldMatrix_;
    Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
    worldMatrix_ = parent_ ? parent_->freshMatrix() * local : local;
    cached_ |= kMatrixCached;
    return worldMatrix_;
}

Vec3 GameObject::position() const {
    refreshWorld();
    return freshPosition();
}

Quat GameObject::rotation() const {
    refreshWorld();
    return freshRotation();
}

Vec3 GameObject::lossyScale() const {
    refreshWorld();
    return freshScale();
}

GameObject::WorldPose GameObject::worldPose() const {
    refreshWorld();
    return {freshPosition(), freshRotation(), freshScale()};
}

void GameObject::setPosition(Vec3 world) {
    if (!parent_) {
        setLocalPosition(world);
        return;
    }
    // Undoes the parent's placement in reverse: offset, rotation, then scale. For an unrotated
    // parent at x = 4 with scale 2, world x = 10 is stored as 3; an axis of zero scale gets 0.
    Vec3 relative = parent_->rotation().inverse() * (world - parent_->position());
    Vec3 s = parent_->lossyScale();
    setLocalPosition(
        {s.x != 0 ? relative.x / s.x : 0, s.y != 0 ? relative.y / s.y : 0, s.z != 0 ? relative.z / s.z : 0});
}

void GameObject::setRotation(Quat world) { setLocalRotation(parent_ ? parent_->rotation().inverse() * world : world); }

void GameObject::lookAt(Vec3 target, Vec3 up) {
    Vec3 direction = target - position();
    // Closer than about a millionth of a unit there is no usable direction, so the rotation is
    // kept.
    if (lengthSquared(direction) < 1e-12f) return;
    setRotation(Quat::lookRotation(direction, up));
}

void GameObject::translateSelf(Vec3 offset) { setPosition(position() + rotation() * offset); }

// The reference is to the cached matrix, which a later read may overwrite after a move; copy it to
// keep a value.
const Mat4& GameObject::worldMatrix() const {
    refreshWorld();
    return freshMatrix();
}

Component* GameObject::getComponent(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (c->typeInfo().isA(type)) return c.get();
    return nullptr;
}

Component& GameObject::addComponent(std::unique_ptr<Component> component) {
    // Taken before the move below empties the pointer; the object owns the component from then on.
    Component& added = *component;
    added.object_ = this;
    components_.push_back(std::move(component));
    if (added.typeInfo().drawn) drawnHere_ |= 1u << std::min<size_t>(components_.size() - 1, kDrawnHereLast);
    if (added.typeInfo().drawn || !added.typeInfo().drawnOnly)
        addCounts(added.typeInfo().drawn ? 1 : 0, added.typeInfo().drawnOnly ? 0 : 1);
    // Registered after the owner, mask and counts are set, so the world sees a complete component.
    if (Lifecycle::inScene(*this)) world_->registerComponent(added);
    return added;
}

}  // namespace qb
