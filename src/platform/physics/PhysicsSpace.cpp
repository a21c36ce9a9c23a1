#include "platform/physics/PhysicsSpace.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace qb {
namespace {

uint64_t pairKey(uint32_t low, uint32_t high) { return uint64_t{low} << 32 | high; }
uint32_t lowOf(uint64_t key) { return static_cast<uint32_t>(key >> 32); }
uint32_t highOf(uint64_t key) { return static_cast<uint32_t>(key); }

// `out` = the keys of `kept` with neither slot marked, merged in order with `found` (sorted): the
// pairs of the last search that nothing touched, and the ones searched again.
void mergeKept(const std::vector<uint64_t>& kept, const std::vector<uint8_t>& marked,
               const std::vector<uint64_t>& found, std::vector<uint64_t>& out) {
    out.clear();
    auto next = found.begin();
    for (uint64_t key : kept) {
        if (marked[lowOf(key)] || marked[highOf(key)]) continue;
        while (next != found.end() && *next < key) out.push_back(*next++);
        out.push_back(key);
    }
    out.insert(out.end(), next, found.end());
}

// Touching bounds count, as in the grid.
bool boundsTouch(const Aabb& a, const Aabb& b) {
    return (a.min.x <= b.max.x) & (b.min.x <= a.max.x) & (a.min.y <= b.max.y) & (b.min.y <= a.max.y) &
           (a.min.z <= b.max.z) & (b.min.z <= a.max.z);
}

template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Moving `shape` and `bounds` by `delta` changes no bit of them.
bool moveKeeps(const WorldShape& shape, const Aabb& bounds, Vec3 delta) {
    WorldShape moved = shape;
    moved.translate(delta);
    Aabb movedBounds{bounds.min + delta, bounds.max + delta};
    return sameBits(moved.center, shape.center) && sameBits(moved.p0, shape.p0) && sameBits(moved.p1, shape.p1) &&
           sameBits(movedBounds, bounds);
}

void checkLayer(int layer) {
    if (layer < 0 || layer > 31) throw std::out_of_range("physics layer must be 0..31, got " + std::to_string(layer));
}

}  // namespace

PhysicsSpace::PhysicsSpace(float cellSize)
    : grid_(cellSize), candidateMargin_(kCandidateMargin * (cellSize > 0 ? cellSize : 1.0f)) {
    std::fill(std::begin(layerMasks_), std::end(layerMasks_), ~0u);
}

VolumeId PhysicsSpace::add(const VolumeDesc& desc) {
    checkLayer(desc.layer);
    Body* body = nullptr;
    if (!desc.body.isNone() && !(body = find(desc.body))) throw std::invalid_argument("volume added to a removed body");
    const VolumeId id = volumes_.acquire();
    const uint32_t slot = id.index;
    // More volumes than ever: the lists of the steps get room for them (and more) now, not when
    // a step first finds their pairs.
    if (volumes_.size() > volumeRoom_) reserve(volumes_.size(), bodies_.size());
    if (bounds_.size() < volumes_.size()) {
        bounds_.emplace_back();
        shapes_.emplace_back();
        frames_.emplace_back();
        bodyOf_.emplace_back();
        layerBits_.emplace_back();
        moved_.emplace_back();
        grownBounds_.emplace_back();
        escapedMark_.emplace_back();
        nextInBody_.emplace_back();
        zeroMoveKeeps_.emplace_back();
        fresh_.emplace_back();
        trigger_.emplace_back();
        activeLive_.emplace_back();
    }
    layerBits_[slot] = 1u << desc.layer;
    trigger_[slot] = desc.trigger;
    activeLive_[slot] = desc.active;
    Volume& v = volumes_[slot];
    v.desc = desc;
    markFresh(slot);
    markMoved(slot);
    v.body = body ? desc.body.index : kNone;
    bodyOf_[slot] = v.body;
    nextInBody_[slot] = kNone;
    if (body) {
        nextInBody_[slot] = body->firstVolume;
        body->firstVolume = slot;
        body->atRest = false;
    }
    v.poseKnown = false;
    v.frameKnown = false;
    zeroMoveKeeps_[slot] = 0;
    shapes_[slot] = WorldShape::place(desc, {}, Quat::identity(), {1, 1, 1});
    bounds_[slot] = shapes_[slot].bounds();
    pairsStale_ = true;
    return id;
}

void PhysicsSpace::reserve(size_t volumes, size_t bodies) {
    if (volumes > volumeRoom_) {
        volumeRoom_ = std::max(volumes, 2 * volumeRoom_);
        const size_t n = volumeRoom_, pairs = n * kPairsWarm;
        volumes_.reserve(n);
        for (auto* list : {&bodyOf_, &layerBits_, &freshSlots_, &movedSlots_, &active_, &candidateActive_, &escaped_})
            list->reserve(n);
        slotStart_.reserve(n + 1);
        // A volume's candidates come from each cell it covers before repeats are dropped.
        partners_.reserve(pairs);
        shapes_.reserve(n);
        frames_.reserve(n);
        bounds_.reserve(n);
        moved_.reserve(n);
        grownBounds_.reserve(n);
        escapedMark_.reserve(n);
        nextInBody_.reserve(n);
        zeroMoveKeeps_.reserve(n);
        fresh_.reserve(n);
        trigger_.reserve(n);
        activeLive_.reserve(n);
        for (auto* list : {&pairs_, &previous_, &contacts_}) list->reserve(pairs);
        // The candidates' lists also sort them.
        for (auto* list : {&unsorted_, &movedPairs_, &candidates_}) list->reserve(n * kCandidatesWarm);
        events_.reserve(pairs);
        grid_.reserve(n);
    }
    if (bodies > bodyRoom_) {
        bodyRoom_ = std::max(bodies, 2 * bodyRoom_);
        bodies_.reserve(bodyRoom_);
    }
}

void PhysicsSpace::markFresh(uint32_t slot) {
    if (fresh_[slot]) return;
    fresh_[slot] = 1;
    freshSlots_.push_back(slot);
}

void PhysicsSpace::markMoved(uint32_t slot) {
    if (moved_[slot]) return;
    moved_[slot] = 1;
    movedSlots_.push_back(slot);
}

void PhysicsSpace::unlinkFromBody(uint32_t slot) {
    Volume& v = volumes_[slot];
    if (v.body == kNone) return;
    bodies_[v.body].atRest = false;
    uint32_t* link = &bodies_[v.body].firstVolume;
    while (*link != slot) link = &nextInBody_[*link];
    *link = nextInBody_[slot];
    v.body = kNone;
    bodyOf_[slot] = kNone;
    markMoved(slot);
    pairsStale_ = true;
    nextInBody_[slot] = kNone;
}

void PhysicsSpace::remove(VolumeId id) {
    Volume* v = find(id);
    if (!v) return;
    unlinkFromBody(id.index);
    volumes_.erase(id);
    activeLive_[id.index] = 0;
    markFresh(id.index);
    markMoved(id.index);
    pairsStale_ = true;
}

bool PhysicsSpace::contains(VolumeId id) const { return find(id) != nullptr; }

void PhysicsSpace::setPose(VolumeId id, Vec3 worldPosition, Quat worldRotation, Vec3 worldScale) {
    Volume* v = find(id);
    if (!v) return;
    if (v->poseKnown && sameBits(v->posePosition, worldPosition) && sameBits(v->poseRotation, worldRotation) &&
        sameBits(v->poseScale, worldScale))
        return;
    if (v->body != kNone) bodies_[v->body].atRest = false;
    WorldShape& shape = shapes_[id.index];
    // Moved, not turned or scaled (most moves): the frame placed from last time serves again.
    ShapeFrame& frame = frames_[id.index];
    if (!v->frameKnown || !sameBits(v->poseRotation, worldRotation) || !sameBits(v->poseScale, worldScale)) {
        frame = WorldShape::frame(v->desc, worldRotation, worldScale);
        v->frameKnown = true;
    }
    shape = WorldShape::place(frame, worldPosition);
    v->poseKnown = true;
    v->posePosition = worldPosition;
    v->poseRotation = worldRotation;
    v->poseScale = worldScale;
    bounds_[id.index] = shape.bounds();
    zeroMoveKeeps_[id.index] = moveKeeps(shape, bounds_[id.index], Vec3{0, 0, 0});
    markMoved(id.index);
    pairsStale_ = true;
}

void PhysicsSpace::setActive(VolumeId id, bool active) {
    Volume* v = find(id);
    if (!v || v->desc.active == active) return;
    v->desc.active = active;
    activeLive_[id.index] = active;
    if (!active) markFresh(id.index);
    markMoved(id.index);
    pairsStale_ = true;
}

bool PhysicsSpace::isActive(VolumeId id) const {
    const Volume* v = find(id);
    return v && v->desc.active;
}
bool PhysicsSpace::isTrigger(VolumeId id) const {
    const Volume* v = find(id);
    return v && v->desc.trigger;
}
uint64_t PhysicsSpace::userValue(VolumeId id) const {
    const Volume* v = find(id);
    return v ? v->desc.userValue : 0;
}
bool PhysicsSpace::holdsPose(VolumeId id) const {
    const Volume* v = find(id);
    return v && v->poseKnown;
}
BodyId PhysicsSpace::bodyOf(VolumeId id) const {
    const Volume* v = find(id);
    if (!v || v->body == kNone) return {};
    return bodies_.handleAt(v->body);
}
const WorldShape* PhysicsSpace::worldShape(VolumeId id) const {
    const Volume* v = find(id);
    return v ? &shapes_[id.index] : nullptr;
}
const Aabb* PhysicsSpace::bounds(VolumeId id) const {
    const Volume* v = find(id);
    return v ? &bounds_[id.index] : nullptr;
}

void PhysicsSpace::setLayerCollision(int layerA, int layerB, bool collide) {
    checkLayer(layerA);
    checkLayer(layerB);
    auto set = [&](int from, int to) {
        if (collide)
            layerMasks_[from] |= 1u << to;
        else
            layerMasks_[from] &= ~(1u << to);
    };
    set(layerA, layerB);
    set(layerB, layerA);
    searchAll_ = true;
    pairsStale_ = true;
}
bool PhysicsSpace::layersCollide(int layerA, int layerB) const {
    checkLayer(layerB);
    return collisionMask(layerA) >> layerB & 1u;
}
uint32_t PhysicsSpace::collisionMask(int layer) const {
    checkLayer(layer);
    return layerMasks_[layer];
}

BodyId PhysicsSpace::addBody(Vec3 position) {
    Body body;
    body.position = position;
    const BodyId id = bodies_.insert(body);
    if (bodies_.size() > bodyRoom_) reserve(volumeRoom_, bodies_.size());
    return id;
}

void PhysicsSpace::removeBody(BodyId id) {
    Body* b = find(id);
    if (!b) return;
    while (b->firstVolume != kNone) unlinkFromBody(b->firstVolume);
    bodies_.erase(id);
}

bool PhysicsSpace::contains(BodyId id) const { return find(id) != nullptr; }

void PhysicsSpace::setKinematic(BodyId id, bool kinematic) {
    Body* b = find(id);
    if (!b || b->kinematic == kinematic) return;
    b->kinematic = kinematic;
    pairsStale_ = true;  // which solid pairs push bodies apart
}
bool PhysicsSpace::isKinematic(BodyId id) const {
    const Body* b = find(id);
    return b && b->kinematic;
}
void PhysicsSpace::setUseGravity(BodyId id, bool useGravity) {
    if (Body* b = find(id)) b->useGravity = useGravity;
}
void PhysicsSpace::setMass(BodyId id, float mass) {
    if (!(mass > 0) || !std::isfinite(mass)) throw std::invalid_argument("body mass must be finite and above zero");
    if (Body* b = find(id)) b->inverseMass = 1.0f / mass;
}
float PhysicsSpace::mass(BodyId id) const {
    const Body* b = find(id);
    return b ? 1.0f / b->inverseMass : 0.0f;
}
void PhysicsSpace::setVelocity(BodyId id, Vec3 velocity) {
    if (Body* b = find(id)) b->velocity = velocity;
}
Vec3 PhysicsSpace::velocity(BodyId id) const {
    const Body* b = find(id);
    return b ? b->velocity : Vec3{};
}
void PhysicsSpace::addForce(BodyId id, Vec3 force) {
    if (Body* b = find(id)) b->force += force;
}
Vec3 PhysicsSpace::bodyPosition(BodyId id) const {
    const Body* b = find(id);
    return b ? b->position : Vec3{};
}
void PhysicsSpace::setBodyPosition(BodyId id, Vec3 position) {
    Body* b = find(id);
    if (!b || sameBits(b->position, position)) return;
    b->position = position;
    b->atRest = false;
}

bool PhysicsSpace::isDynamic(uint32_t body) const { return body != kNone && !bodies_[body].kinematic; }

void PhysicsSpace::moveBody(uint32_t body, Vec3 delta) {
    Body& b = bodies_[body];
    // A body at rest moves by zero: when that leaves every bit of a volume as it was, the volume
    // keeps its known pose, so the next setPose() with the same pose need not place it again.
    const bool still = delta.x == 0 && delta.y == 0 && delta.z == 0;
    // Moved by the same zero as last time, which changed nothing, with nothing changed since:
    // nothing changes now either, and its volumes are not looked at.
    if (still && b.atRest && sameBits(delta, b.restDelta)) return;
    const Vec3 before = b.position;
    b.position += delta;
    bool changed = !sameBits(before, b.position);
    // By +0 on every axis, the commonest still move: whether it keeps each volume was worked out
    // when the volume was placed.
    const bool byPlusZero = sameBits(delta, Vec3{0, 0, 0});
    for (uint32_t v = b.firstVolume; v != kNone; v = nextInBody_[v]) {
        if (byPlusZero && zeroMoveKeeps_[v]) continue;
        Volume& volume = volumes_[v];
        WorldShape& shape = shapes_[v];
        if (still && volume.poseKnown && moveKeeps(shape, bounds_[v], delta)) continue;
        shape.translate(delta);
        volume.poseKnown = false;
        zeroMoveKeeps_[v] = 0;
        markMoved(v);
        pairsStale_ = true;
        bounds_[v].min += delta;
        bounds_[v].max += delta;
        changed = true;
    }
    b.atRest = still && !changed;
    b.restDelta = delta;
}

// The grid already applied the layer matrix.
bool PhysicsSpace::canPair(uint32_t a, uint32_t b) const { return bodyOf_[a] == kNone || bodyOf_[a] != bodyOf_[b]; }

void PhysicsSpace::integrate(float dt) {
    bodies_.forEachLive([&](uint32_t i, Body& b) {
        if (!b.kinematic) {
            Vec3 acceleration = b.force * b.inverseMass;
            if (b.useGravity) acceleration += gravity_;
            b.velocity += acceleration * dt;
            moveBody(i, b.velocity * dt);
        }
        b.force = {};
    });
}

void PhysicsSpace::findPairs() {
    // Nothing the pairs depend on changed since the last search: the same pairs overlap again.
    if (!pairsStale_) {
        pairs_.assign(previous_.begin(), previous_.end());
        return;
    }
    pairsStale_ = false;
    active_.clear();
    for (uint32_t i = 0, slots = volumes_.size(); i < slots; ++i)
        if (activeLive_[i]) active_.push_back(i);
    // A few volumes are paired faster by testing each against each than by filling a grid whose
    // table alone is larger than they are; both find the same pairs.
    const bool scan = active_.size() <= kScanAtMost;
    // Querying only the moved volumes pays off while they are a minority; past that, one query per
    // volume without the merge is cheaper.
    onlyMovedSearched_ = !(searchAll_ || movedSlots_.size() * 2 > active_.size());
    if (!onlyMovedSearched_) {
        if (scan)
            scanAllPairs();
        else
            searchCandidatePairs();
    } else {
        if (!scan) grid_.build(active_, bounds_, layerBits_);
        searchMovedPairs(scan);
        // The candidates are not patched here: kept only while no volume left its grown bounds.
        if (candidatesValid_ && (scan || !candidatesHold() || !escaped_.empty())) candidatesValid_ = false;
    }
    // The few-volume scan does not follow the volumes' moves.
    if (scan) candidatesValid_ = false;
    searchAll_ = false;
    for (uint32_t slot : movedSlots_) moved_[slot] = 0;
    movedSlots_.clear();
    collectContacts();
}

Aabb PhysicsSpace::grown(const Aabb& bounds) const {
    const Vec3 margin{candidateMargin_, candidateMargin_, candidateMargin_};
    return {bounds.min - margin, bounds.max + margin};
}

bool PhysicsSpace::candidatesHold() {
    escaped_.clear();
    // Added, removed or (de)activated volumes, or another layer matrix: other pairs can touch.
    if (!candidatesValid_ || searchAll_ || !freshSlots_.empty() || active_.size() != candidateActive_.size() ||
        !std::equal(active_.begin(), active_.end(), candidateActive_.begin()))
        return false;
    // Every pair of bounds that touch has grown bounds that touch: a volume still inside its grown
    // bounds can meet none but its candidates. (Bounds that are not numbers never stay inside.)
    for (uint32_t slot : movedSlots_) {
        if (!activeLive_[slot]) continue;
        const Aabb& b = bounds_[slot];
        const Aabb& g = grownBounds_[slot];
        const bool inside = (g.min.x <= b.min.x) & (g.min.y <= b.min.y) & (g.min.z <= b.min.z) & (b.max.x <= g.max.x) &
                            (b.max.y <= g.max.y) & (b.max.z <= g.max.z);
        if (!inside) escaped_.push_back(slot);
    }
    return true;
}

void PhysicsSpace::searchCandidatePairs() {
    // Past a quarter of the volumes leaving their grown bounds, finding all candidates again costs
    // less than patching.
    if (!candidatesHold() || escaped_.size() * 4 > active_.size())
        rebuildCandidates();
    else if (!escaped_.empty())
        patchCandidates();
    // Candidates are sorted, so the pairs come out sorted. The same tests, in the same order, as
    // the grid's search of the bounds themselves.
    pairs_.clear();
    const Aabb* const bounds = bounds_.data();
    for (uint64_t key : candidates_) {
        const uint32_t low = lowOf(key), high = highOf(key);
        if (boundsTouch(bounds[low], bounds[high]) && canPair(low, high) &&
            testOverlap(shapes_[low], shapes_[high]).hit)
            pairs_.push_back(key);
    }
}

void PhysicsSpace::rebuildCandidates() {
    for (uint32_t slot : active_) grownBounds_[slot] = grown(bounds_[slot]);
    grid_.build(active_, grownBounds_, layerBits_);
    // One pass over the grid's table, then the pairs sorted by (low, high) slot with two counting
    // passes over the slots: by high, then, keeping that order, by low.
    unsorted_.clear();
    grid_.forEachPair(layerMasks_,
                      [this](uint32_t i, uint32_t j) { unsorted_.push_back(pairKey(std::min(i, j), std::max(i, j))); });
    const size_t slots = volumes_.size();
    auto countingPass = [&](const std::vector<uint64_t>& from, std::vector<uint64_t>& to, auto slotOf) {
        slotStart_.assign(slots + 1, 0);
        for (uint64_t key : from) ++slotStart_[slotOf(key) + 1];
        for (size_t k = 0; k < slots; ++k) slotStart_[k + 1] += slotStart_[k];
        to.resize(from.size());
        for (uint64_t key : from) to[slotStart_[slotOf(key)]++] = key;
    };
    countingPass(unsorted_, movedPairs_, highOf);
    countingPass(movedPairs_, candidates_, lowOf);
    candidateActive_.assign(active_.begin(), active_.end());
    candidatesValid_ = true;
}

void PhysicsSpace::patchCandidates() {
    // The escaped volumes grow their bounds again where they are now and are queried on a grid of
    // everyone's grown bounds; the candidates of the others stay.
    for (uint32_t slot : escaped_) {
        grownBounds_[slot] = grown(bounds_[slot]);
        escapedMark_[slot] = 1;
    }
    grid_.build(active_, grownBounds_, layerBits_);
    movedPairs_.clear();
    for (uint32_t i : escaped_) {
        grid_.partners(i, layerMasks_[std::countr_zero(layerBits_[i])], partners_, false);
        for (uint32_t j : partners_) {
            // A pair of two escaped volumes is taken from the lower one's query.
            if (escapedMark_[j] && j < i) continue;
            movedPairs_.push_back(pairKey(std::min(i, j), std::max(i, j)));
        }
    }
    std::sort(movedPairs_.begin(), movedPairs_.end());
    mergeKept(candidates_, escapedMark_, movedPairs_, unsorted_);
    candidates_.swap(unsorted_);
    for (uint32_t slot : escaped_) escapedMark_[slot] = 0;
}

void PhysicsSpace::scanAllPairs() {
    // Active slots ascend, so the pairs come out sorted by (low, high) slot.
    pairs_.clear();
    const uint32_t* const active = active_.data();
    const size_t count = active_.size();
    for (size_t a = 0; a < count; ++a) {
        const uint32_t low = active[a];
        const Aabb bounds = bounds_[low];
        const uint32_t mask = layerMasks_[std::countr_zero(layerBits_[low])];
        for (size_t b = a + 1; b < count; ++b) {
            const uint32_t high = active[b];
            if ((layerBits_[high] & mask) && boundsTouch(bounds, bounds_[high]) && canPair(low, high) &&
                testOverlap(shapes_[low], shapes_[high]).hit)
                pairs_.push_back(pairKey(low, high));
        }
    }
}

void PhysicsSpace::searchMovedPairs(bool scan) {
    // A pair of two unmoved volumes overlaps as it did at the last search; every other pair is
    // found by querying its moved side (the lower slot when both moved).
    movedPairs_.clear();
    auto test = [this](uint32_t i, uint32_t j) {
        // Tested low slot first, as the full search does, so both give the same answer.
        uint32_t low = std::min(i, j), high = std::max(i, j);
        if (canPair(low, high) && testOverlap(shapes_[low], shapes_[high]).hit)
            movedPairs_.push_back(pairKey(low, high));
    };
    if (scan) {
        // The active volumes copied side by side, the unmoved ones apart from the moved: a moved
        // volume is tested against every unmoved one and against the moved ones above it, so each
        // pair is tested once, by its moved side, without looking at the others.
        // Written to both lists, kept by one, so that which one is no branch to guess.
        size_t stillCount = 0, movedCount = 0;
        for (uint32_t j : active_) {
            const ScanEntry entry{bounds_[j], layerBits_[j], j};
            const size_t isMoved = moved_[j];
            scanStill_[stillCount] = entry;
            scanMoved_[movedCount] = entry;
            stillCount += 1 - isMoved;
            movedCount += isMoved;
        }
        const ScanEntry* const still = scanStill_.data();
        for (size_t m = 0; m < movedCount; ++m) {
            const ScanEntry& self = scanMoved_[m];
            const uint32_t i = self.slot;
            const uint32_t mask = layerMasks_[std::countr_zero(self.layerBits)];
            const Aabb bounds = self.bounds;
            for (size_t k = 0; k < stillCount; ++k)
                if ((still[k].layerBits & mask) && boundsTouch(bounds, still[k].bounds)) test(i, still[k].slot);
            for (size_t k = m + 1; k < movedCount; ++k)
                if ((scanMoved_[k].layerBits & mask) && boundsTouch(bounds, scanMoved_[k].bounds))
                    test(i, scanMoved_[k].slot);
        }
    } else {
        for (uint32_t i : movedSlots_) {
            if (!activeLive_[i]) continue;
            grid_.partners(i, layerMasks_[std::countr_zero(layerBits_[i])], partners_, false);
            for (uint32_t j : partners_)
                if (!moved_[j] || j > i) test(i, j);
        }
    }
    std::sort(movedPairs_.begin(), movedPairs_.end());
    mergeKept(previous_, moved_, movedPairs_, pairs_);
}

void PhysicsSpace::collectContacts() {
    contacts_.clear();
    for (uint64_t key : pairs_) {
        const uint32_t a = lowOf(key), b = highOf(key);
        if (!trigger_[a] && !trigger_[b] && (isDynamic(bodyOf_[a]) || isDynamic(bodyOf_[b]))) contacts_.push_back(key);
    }
}

void PhysicsSpace::raiseEnters() {
    events_.clear();
    // After a search of the moved volumes only, a pair it did not find is one of two unmoved
    // volumes, neither fresh (a volume marked fresh is marked moved too), kept from the last step:
    // never an enter. Its finds, sorted, are then the only pairs to look at.
    const std::span<const uint64_t> candidates =
        onlyMovedSearched_ ? std::span<const uint64_t>(movedPairs_) : std::span<const uint64_t>(pairs_);
    auto old = previous_.begin();
    for (uint64_t key : candidates) {
        while (old != previous_.end() && *old < key) ++old;
        const uint32_t a = lowOf(key), b = highOf(key);
        bool wasOverlapping = old != previous_.end() && *old == key && !fresh_[a] && !fresh_[b];
        if (wasOverlapping) continue;
        events_.push_back({volumes_.handleAt(a), volumes_.handleAt(b), trigger_[a] || trigger_[b]});
    }
}

void PhysicsSpace::resolveContacts() {
    for (uint64_t key : contacts_) {
        const Volume& a = volumes_[lowOf(key)];
        const Volume& b = volumes_[highOf(key)];
        // Recomputed: an earlier push in this pass may already have moved either side.
        Contact c = testOverlap(shapes_[lowOf(key)], shapes_[highOf(key)]);
        if (!c.hit || c.depth <= 0) continue;
        float wa = isDynamic(a.body) ? bodies_[a.body].inverseMass : 0.0f;
        float wb = isDynamic(b.body) ? bodies_[b.body].inverseMass : 0.0f;
        float total = wa + wb;
        if (!(total > 0)) continue;
        if (wa > 0) {
            Body& body = bodies_[a.body];
            float into = dot(body.velocity, c.normal);
            if (into > 0) body.velocity -= c.normal * into;
            moveBody(a.body, c.normal * (-c.depth * wa / total));
        }
        if (wb > 0) {
            Body& body = bodies_[b.body];
            float into = dot(body.velocity, c.normal);
            if (into < 0) body.velocity -= c.normal * into;
            moveBody(b.body, c.normal * (c.depth * wb / total));
        }
    }
}

void PhysicsSpace::step(float dt) {
    integrate(dt);
    // Reused pairs are the previous step's, with no volume fresh: none of them can be an enter.
    const bool reused = !pairsStale_;
    findPairs();
    if (reused)
        events_.clear();
    else
        raiseEnters();
    resolveContacts();
    previous_.swap(pairs_);
    for (uint32_t slot : freshSlots_) fresh_[slot] = 0;
    freshSlots_.clear();
}

void PhysicsSpace::overlapSphere(Vec3 center, float radius, uint32_t layerMask, std::vector<VolumeId>& out) const {
    out.clear();
    VolumeDesc desc;
    desc.radius = radius;
    WorldShape probe = WorldShape::place(desc, center, Quat::identity(), {1, 1, 1});
    Aabb probeBounds = probe.bounds();
    volumes_.forEachLive([&](uint32_t i, const Volume& v) {
        if (!v.desc.active || !(layerMask >> v.desc.layer & 1u)) return;
        if (probeBounds.overlaps(bounds_[i]) && testOverlap(probe, shapes_[i]).hit) out.push_back(volumes_.handleAt(i));
    });
}

}  // namespace qb
