#pragma once
// Advances every active animator once per frame and shares loaded state machines between them.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/core/World.h"

namespace qb {

class Animator;

class AnimationSystem : public WorldSystem {
public:
    explicit AnimationSystem(std::filesystem::path assetsRoot) : assetsRoot_(std::move(assetsRoot)) {}
    void animate(World& world, float dt) override;

    // Loads (once) the state machine stored under `name`; throws AnimationDataError or runtime_error.
    std::shared_ptr<const AnimatorController> controller(const std::string& name);
    void add(Animator& animator) { animators_.push_back(&animator); }
    // One more pooled animator may come to life: the list makes room for it now.
    void expectPooled() {
        const size_t wanted = animators_.size() + ++pooled_;
        if (wanted > animators_.capacity()) animators_.reserve(std::max(wanted, 2 * animators_.capacity()));
    }

    // Whether something draws this world (true until told otherwise). While it is not, poses that
    // only a renderer would read are held unwritten (Animator::advance); telling it true, or
    // writeHeldPoses(), writes them, so anyone who looks then sees what writing every frame gives.
    void setDrawn(bool drawn);
    bool drawn() const { return drawn_; }
    void writeHeldPoses();
    void poseReadersArrived(World&) override;
    void remove(Animator& animator);

    static AnimationSystem& of(World& world);

private:
    std::filesystem::path assetsRoot_;
    std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> cache_;
    std::vector<Animator*> animators_;
    size_t pooled_ = 0;  // animators made for pools so far
    bool drawn_ = true;
};

}  // namespace qb
