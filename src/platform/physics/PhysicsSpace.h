#pragma once
// One world's physics: volumes (sphere, box, capsule; trigger or solid) and bodies, stepped at a
// fixed rate, reporting the pairs that start to overlap. No globals; one space per world.
//
// Poses: the caller owns them and pushes world poses with setPose(). A volume attached to a body
// also moves with that body's own motion inside step() (integration and contact push), so that
// step's tests see it; the caller then reads bodyPosition() back and pushes the poses again.
// setBodyPosition() moves only the body: push the attached volumes' poses as well.
//
// Events: after step(), enterEvents() lists each pair that overlaps now and did not at the previous
// step, sorted by (a, b) slot index. Inactive volumes never overlap; deactivating or removing a
// volume forgets its pairs, so a volume reactivated while still overlapping raises a new enter.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/SlotPool.h"
#include "platform/math/Math.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/SpatialGrid.h"
#include "platform/physics/WorldShape.h"

namespace qb {

class PhysicsSpace {
public:
    // `cellSize` of the broad-phase grid: about the size of a typical volume.
    explicit PhysicsSpace(float cellSize = 8.0f);

    // Volumes. Calls with a removed (stale) id do nothing and reads return defaults.
    // add() throws std::out_of_range for a layer above 31 and std::invalid_argument for a stale body.
    VolumeId add(const VolumeDesc& desc);
    // Room for `volumes` volumes and `bodies` bodies in all, and for their pairs, so that stepping
    // up to that many allocates nothing.
    void reserve(size_t volumes, size_t bodies);
    // Overlapping pairs per volume the lists keep room for: a unit's range and body among its
    // neighbours'.
    static constexpr size_t kPairsWarm = 8;
    // Pairs (and so enter events of a step) there is room for.
    size_t pairRoom() const { return volumeRoom_ * kPairsWarm; }
    // Up to this many active volumes the pair search tests each against each instead of using the grid.
    static constexpr size_t kScanAtMost = 32;
    // Past the small world, the full search keeps its candidates (pairs whose bounds, grown by this
    // part of a cell on every side, touch) from step to step: while every volume stays inside its
    // grown bounds only the candidates are tested again, and the grid is not filled.
    static constexpr float kCandidateMargin = 0.25f;
    // Candidate pairs per volume the lists keep room for.
    static constexpr size_t kCandidatesWarm = 3 * kPairsWarm;
    void remove(VolumeId id);
    bool contains(VolumeId id) const;
    void setPose(VolumeId id, Vec3 worldPosition, Quat worldRotation, Vec3 worldScale = {1, 1, 1});
    void setActive(VolumeId id, bool active);
    bool isActive(VolumeId id) const;
    bool isTrigger(VolumeId id) const;
    uint64_t userValue(VolumeId id) const;
    // The volume stands where the last setPose() put it: no body's move has shifted it since.
    bool holdsPose(VolumeId id) const;
    BodyId bodyOf(VolumeId id) const;
    const WorldShape* worldShape(VolumeId id) const;
    // The bounds the pair search tests before the shapes: those of the placed shape, moved along
    // with its body since (so they may differ from worldShape()->bounds() in the last bits).
    const Aabb* bounds(VolumeId id) const;

    // Layer matrix, symmetric; every pair of layers collides until told otherwise.
    // Throws std::out_of_range for a layer above 31.
    void setLayerCollision(int layerA, int layerB, bool collide);
    bool layersCollide(int layerA, int layerB) const;
    // Bit b set when `layer` collides with layer b.
    uint32_t collisionMask(int layer) const;

    // Bodies: dynamic unless kinematic; kinematic bodies move only through setBodyPosition().
    BodyId addBody(Vec3 position);
    // Detaches the body's volumes (they stay, as static volumes).
    void removeBody(BodyId id);
    bool contains(BodyId id) const;
    void setKinematic(BodyId id, bool kinematic);
    bool isKinematic(BodyId id) const;
    void setUseGravity(BodyId id, bool useGravity);
    // Throws std::invalid_argument unless mass is finite and above zero.
    void setMass(BodyId id, float mass);
    float mass(BodyId id) const;
    void setVelocity(BodyId id, Vec3 velocity);
    Vec3 velocity(BodyId id) const;
    // Continuous force: summed until the next step, applied there, then cleared.
    void addForce(BodyId id, Vec3 force);
    Vec3 bodyPosition(BodyId id) const;
    void setBodyPosition(BodyId id, Vec3 position);

    void setGravity(Vec3 gravity) { gravity_ = gravity; }
    Vec3 gravity() const { return gravity_; }

    // One fixed step: integrate dynamic bodies (semi-implicit Euler), find overlaps, raise enter
    // events, then push dynamic bodies out of solid volumes.
    void step(float dt);
    std::span<const ContactEvent> enterEvents() const { return events_; }

    // Active volumes on layers in `layerMask` overlapping the sphere, ascending by slot; replaces `out`.
    void overlapSphere(Vec3 center, float radius, uint32_t layerMask, std::vector<VolumeId>& out) const;

private:
    static constexpr uint32_t kNone = UINT32_MAX;

    struct Volume {
        VolumeDesc desc;
        uint32_t body = kNone;  // slot of the body, kNone if static; bodyOf_ holds it too
        // The pose `shape` was placed from, while the space has not moved it since: setPose()
        // with the same bits again would place the same shape.
        bool poseKnown = false;
        // frames_ holds what placing took from poseRotation and poseScale (set by every setPose()
        // that placed the shape; a body's move keeps them).
        bool frameKnown = false;
        Vec3 posePosition{};
        Quat poseRotation{};
        Vec3 poseScale{};
    };
    struct Body {
        Vec3 position{};
        Vec3 velocity{};
        Vec3 force{};
        float inverseMass = 1;
        uint32_t firstVolume = kNone;
        bool kinematic = false;
        bool useGravity = true;
        // The last move, by restDelta (zero), changed no bit of the body or of its volumes, and
        // nothing has changed them since: the same move would change nothing again.
        bool atRest = false;
        Vec3 restDelta{};
    };

    Volume* find(VolumeId id) { return volumes_.find(id); }
    const Volume* find(VolumeId id) const { return volumes_.find(id); }
    Body* find(BodyId id) { return bodies_.find(id); }
    const Body* find(BodyId id) const { return bodies_.find(id); }
    void markFresh(uint32_t volume);
    void markMoved(uint32_t volume);
    void unlinkFromBody(uint32_t volume);
    void moveBody(uint32_t body, Vec3 delta);
    // Two volume slots may overlap: not both on one body.
    bool canPair(uint32_t a, uint32_t b) const;
    bool isDynamic(uint32_t body) const;
    void integrate(float dt);
    void findPairs();
    // The full search through the kept candidates: rebuilt, patched for the volumes that left
    // their grown bounds, or taken as they are, then tested.
    void searchCandidatePairs();
    // The kept candidates still name every pair that can touch, but for the volumes in escaped_.
    bool candidatesHold();
    void rebuildCandidates();
    void patchCandidates();
    Aabb grown(const Aabb& bounds) const;
    // `scan`: without the grid, each volume tested against every active one (few volumes).
    void scanAllPairs();
    void searchMovedPairs(bool scan);
    void collectContacts();
    void raiseEnters();
    void resolveContacts();

    // A removed volume keeps its slot's values until the slot is reused: the lists below name slots.
    SlotPool<Volume, VolumeId> volumes_;
    // By volume slot, kept beside the volumes so the pair search reads small dense arrays: the
    // placed shape, its bounds, the body's slot (kNone if static).
    std::vector<WorldShape> shapes_;
    std::vector<ShapeFrame> frames_;
    std::vector<Aabb> bounds_;
    std::vector<uint32_t> bodyOf_;
    std::vector<uint32_t> layerBits_;   // by volume slot: 1 << layer
    std::vector<uint32_t> nextInBody_;  // by volume slot: intrusive list of a body's volumes
    // By volume slot: the pose is known and moving the shape and bounds by +0 would change no bit
    // of them (worked out when placed, so a body at rest does not read its volumes' shapes).
    std::vector<uint8_t> zeroMoveKeeps_;
    // By volume slot: pairs remembered from the previous step no longer count; freshSlots_ lists
    // the volumes marked since the last step.
    std::vector<uint8_t> fresh_;
    std::vector<uint32_t> freshSlots_;
    std::vector<uint8_t> trigger_;  // by volume slot
    // By volume slot: live and active, so the step's passes over every volume read a byte each.
    std::vector<uint8_t> activeLive_;
    // By volume slot: its pairs may have changed since the last search (added, removed, placed,
    // moved, (de)activated or detached); movedSlots_ lists them.
    std::vector<uint8_t> moved_;
    std::vector<uint32_t> movedSlots_;
    SlotPool<Body, BodyId> bodies_;
    uint32_t layerMasks_[32];
    Vec3 gravity_{0, -9.81f, 0};

    SpatialGrid grid_;
    float candidateMargin_;
    // By volume slot: the grown bounds its candidates were found with; the grid is filled from
    // these when candidates are searched.
    std::vector<Aabb> grownBounds_;
    std::vector<uint64_t> candidates_;       // pairs whose grown bounds touch, sorted like pairs_
    std::vector<uint32_t> candidateActive_;  // the active volumes the candidates were found among
    std::vector<uint32_t> escaped_;          // moved volumes outside their grown bounds
    std::vector<uint8_t> escapedMark_;       // by volume slot: listed in escaped_
    bool candidatesValid_ = false;
    std::vector<uint32_t> active_;
    // The few-volume search of the moved volumes: the active volumes' bounds, layer bit and slot,
    // ascending by slot, those not moved since the last search and those moved.
    struct ScanEntry {
        Aabb bounds;
        uint32_t layerBits;
        uint32_t slot;
    };
    std::array<ScanEntry, kScanAtMost> scanStill_{}, scanMoved_{};
    std::vector<uint32_t> partners_;
    std::vector<uint64_t> unsorted_;    // the full search's pairs as found
    std::vector<uint32_t> slotStart_;   // by volume slot: where its pairs go while sorting
    std::vector<uint64_t> pairs_;       // this step's overlapping pairs, (low slot << 32 | high slot), sorted
    std::vector<uint64_t> previous_;    // last step's
    std::vector<uint64_t> contacts_;    // solid pairs with a dynamic body, sorted
    std::vector<uint64_t> movedPairs_;  // pairs found from moved volumes, before the merge; scratch of the sort
    std::vector<ContactEvent> events_;
    size_t volumeRoom_ = 0, bodyRoom_ = 0;  // what reserve() made room for
    // Set by every change that can alter pairs_ or contacts_ (volumes added, removed, placed,
    // moved or (de)activated, a body detached or made (non-)kinematic, the layer matrix).
    bool pairsStale_ = true;
    // The layer matrix changed: pairs of two unmoved volumes cannot be kept.
    bool searchAll_ = true;
    // The last search queried the moved volumes only: movedPairs_ holds its finds, sorted.
    bool onlyMovedSearched_ = false;
};

}  // namespace qb
