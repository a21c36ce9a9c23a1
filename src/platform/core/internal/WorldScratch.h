#pragma once
// Buffers the world's algorithms reuse between calls, so spawning and destroying stop allocating
// once the buffers have grown.
#include <utility>
#include <vector>

#include "platform/core/Ref.h"

namespace qb {

class Component;
class GameObject;

// Takes a buffer, empty, for one call and gives it back with its grown capacity when the call
// returns. A nested call (a creation hook that spawns) finds the buffer taken and grows its own.
template <class T>
class ScratchLease {
public:
    explicit ScratchLease(std::vector<T>& home) : home_(home) {
        buffer_.swap(home_);
        buffer_.clear();
    }
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;
    ~ScratchLease() { home_.swap(buffer_); }

    std::vector<T>& operator*() { return buffer_; }
    std::vector<T>* operator->() { return &buffer_; }

private:
    std::vector<T>& home_;
    std::vector<T> buffer_;
};

struct WorldScratch {
    // A spawn's original and copy, object by object and component by component.
    std::vector<std::pair<const GameObject*, GameObject*>> spawnObjects;
    std::vector<std::pair<const Component*, Component*>> spawnComponents;
    // Bringing a tree to life: its objects in depth-first order, and the walk's stack.
    std::vector<GameObject*> lifeOrder, lifeStack;
    // The end of the frame: the handles to destroy this round and the objects that died.
    std::vector<ObjectHandle> destroyBatch;
    std::vector<GameObject*> dying;
    // Not leased: one stack shared by the nested destructions, each pushing its children.
    std::vector<GameObject*> destroyChildren;
};

}  // namespace qb
