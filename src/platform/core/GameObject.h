#pragma once
// A node of the scene: name, tag, layer, own active flag, transform, children and components.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/InlineList.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace qb {

class World;

// Where an object is in its life (the diagram is in docs/architecture.md). Templates stay dormant:
// stored trees that never run.
enum class ObjectState : uint8_t {
    dormant,     // built, not in the scene: no hooks run (a loader filling fields, a pooled copy)
    live,        // in the scene: its components follow its activity
    destroying,  // destroyed at the end of the frame; until then still live
    discarding,  // destroyed before it woke (a rejected file): freed at the end of the frame, no hooks
    destroyed,   // destruction steps done; the slot is freed or the copy parked for reuse
};

class GameObject {
public:
    GameObject(World& world, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    World& world() const { return *world_; }
    ObjectHandle handle() const { return handle_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer & 31; }

    // Own flag; activeInHierarchy() also needs every ancestor active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    bool isTemplate() const { return isTemplate_; }
    ObjectState state() const { return state_; }
    // Destruction asked for or done.
    bool isPendingDestroy() const { return state_ >= ObjectState::destroying; }

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    std::span<GameObject* const> children() const { return children_.view(); }
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    GameObject* findChild(std::string_view name) const;
    // Path relative to this object, with '/' between names.
    GameObject* findPath(std::string_view relativePath) const;
    void setParent(GameObject* newParent, bool keepWorldPlacement = true);
    // Moves the object to the end of its parent's children (drawn last, in front of its siblings);
    // allowed while its parent is being activated.
    void setAsLastSibling();
    GameObject* root();

    // Transform: local values are stored, world values derived.
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat r);
    void setLocalScale(Vec3 s);
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    // The three world values at once, for readers that want them all (the physics).
    struct WorldPose {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    WorldPose worldPose() const;
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    void lookAt(Vec3 worldTarget, Vec3 worldUp = {0, 1, 0});
    // Moves by `offset` expressed along the object's own axes.
    void translateSelf(Vec3 offset);
    Vec3 transformPoint(Vec3 local) const;
    // Cached like the other world values: parent's world matrix times the local one.
    const Mat4& worldMatrix() const;
    // Moves whenever this object's world values may have changed (its own local values, its parent
    // or anything above): two equal readings of one object mean the same world placement, so a
    // step that depends on that placement alone can keep what it found the last time.
    uint64_t poseVersion() const {
        refreshWorld();
        return worldStamp_;
    }

    // Components the scene renderer draws, in this object and its whole subtree.
    uint32_t drawnInTree() const { return drawnInTree_; }
    // Components in this object and its whole subtree that may read a transform for anything but
    // drawing it (every type not marked drawn-only): none, and only a renderer looks at the subtree.
    uint32_t poseReadersInTree() const { return poseReadersInTree_; }
    // Which of this object's own components are drawn: bit i for component i, the top bit for any
    // at index 31 or later. A walk over what is drawn passes the others by without a look.
    uint32_t drawnHere() const { return drawnHere_; }
    static constexpr unsigned kDrawnHereLast = 31;
    // A system holds a pose of this object unwritten while nothing reads it: the world's systems
    // hear when a first pose reader comes into its subtree (WorldSystem::poseReadersArrived).
    void markPoseHeld() { poseHeld_ = true; }

    // Components, found by their type descriptor: the first that is a T or derives from it.
    template <class T>
    T* getComponent() const {
        static_assert(std::is_same_v<typename T::QbDescribedType, T>,
                      "getComponent needs a type that declares its own QB_COMPONENT");
        const TypeInfo& wanted = T::staticType();
        for (const auto& c : components_)
            if (c->typeInfo().isA(wanted)) return static_cast<T*>(c.get());
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren() const {
        if (T* own = getComponent<T>()) return own;
        for (GameObject* c : children_)
            if (T* found = c->getComponentInChildren<T>()) return found;
        return nullptr;
    }
    Component* getComponent(const TypeInfo& type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T>
    T& addComponent() {
        static_assert(std::is_same_v<typename T::QbDescribedType, T>,
                      "a component type declares its own QB_COMPONENT: its descriptor copies and finds it");
        return static_cast<T&>(addComponent(std::make_unique<T>()));
    }
    Component& addComponent(std::unique_ptr<Component> component);

private:
    friend class World;
    friend class Lifecycle;
    void refreshActiveInHierarchy(bool parentActive);
    // The local values or the parent changed: the cached world values of this object, and through
    // the stamps those of its descendants, are recomputed when next read. No walk.
    void invalidateWorld() {
        ++localStamp_;
        ++*poseWrites_;
    }
    // Drops the cached world values unless they were computed from this object's current local
    // values and its parent's current world values.
    void refreshWorld() const;
    // The world values once refreshWorld() has run for this object (and so for its ancestors).
    Vec3 freshPosition() const;
    Quat freshRotation() const;
    Vec3 freshScale() const;
    const Mat4& freshMatrix() const;
    // Hierarchy links; they keep the counts of drawn components and pose readers up the tree.
    void adoptChild(GameObject& child);
    void leaveParent();
    void addCounts(int64_t drawn, int64_t poseReaders);
    static uint32_t drawnIn(const std::vector<std::unique_ptr<Component>>& components);
    static uint32_t drawnMaskOf(const std::vector<std::unique_ptr<Component>>& components);
    static uint32_t poseReadersIn(const std::vector<std::unique_ptr<Component>>& components);

    // The members every transform read touches come first, side by side: a read of a cached world
    // value checks the stamps of the object and its parents and loads the value from the same few
    // cache lines; the first also holds what the frame's walks over every object test (activity,
    // drawn components).
    GameObject* parent_ = nullptr;
    // The world's count of placement changes, and its value when this object's world values were
    // last brought up to date: while the two agree nothing here or above has moved since.
    uint64_t* poseWrites_;
    mutable uint64_t freshAt_ = 0;
    // World values, computed on demand by the same formulas as without a cache. Setters bump
    // localStamp_; the cache holds while it was computed from this localStamp_ and from the
    // parent's worldStamp_ (which moves on every recomputation of the parent's cache), so a change
    // reaches the descendants when they are read instead of by a walk when it is made.
    uint64_t localStamp_ = 1;
    mutable uint64_t worldStamp_ = 0;
    mutable uint64_t seenLocal_ = 0;
    mutable uint64_t seenParent_ = 0;
    mutable Vec3 worldPosition_{};
    uint32_t drawnInTree_ = 0;
    enum : uint8_t { kPositionCached = 1, kRotationCached = 2, kScaleCached = 4, kMatrixCached = 8 };
    mutable uint8_t cached_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool isTemplate_ = false;
    uint32_t drawnHere_ = 0;
    World* world_;
    mutable Quat worldRotation_{};
    mutable Vec3 worldScale_{1, 1, 1};
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    int layer_ = 0;
    ObjectState state_ = ObjectState::dormant;  // changed by Lifecycle only
    uint32_t poseReadersInTree_ = 0;
    bool poseHeld_ = false;  // stays set: a needless call costs a look, a missed one a stale pose
    // Where the object stands in the world's list of roots, kNotRoot when it is not a root.
    static constexpr uint32_t kNotRoot = UINT32_MAX;
    mutable uint32_t rootIndex_ = kNotRoot;
    ObjectHandle handle_;
    // The template node this object was copied from (none for other objects): on destruction the
    // object goes back to that node's spawn pool while the template lives.
    ObjectHandle origin_;
    // Most objects have a few children, and a unit's hit points hold the projectiles that struck
    // them for a moment: those stay off the heap.
    InlineList<GameObject*, 4> children_;
    mutable Mat4 worldMatrix_{};
    std::string name_;
    std::string tag_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Asked by every step of every component each frame: inline, where the object's flag is known.
inline bool Component::isActive() const { return object_->activeInHierarchy(); }

}  // namespace qb
