/*
 * Collects what one frame draws and works out the order of its interface elements and its number
 * of draw calls. Meshes are grouped into batches by mesh and unlit flag; clear() moves the batches
 * to a spare list, from which addMesh takes them back, so the instance storage is reused between
 * frames. For texts and interface elements the counts, not the vector sizes, tell how many belong
 * to the frame.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <numeric>

namespace qb {
namespace {

int uiOrder(const UiElement& e) {
    return std::visit([](const auto& item) { return item.order; }, e);
}

TextureId uiTexture(const UiElement& e) {
    if (const auto* quad = std::get_if<UiQuad>(&e)) return quad->texture;
    return kAtlasTexture;
}

}  // namespace

DrawList::DrawList() {
    batches_.reserve(kBatchesWarm);
    spareBatches_.resize(kBatchesWarm);
    for (std::size_t i = 0; i < kBatchesWarm; ++i) {
        // Each mesh kind gets a lit and an unlit spare in turn: i = 4 is kind 2 lit, i = 5 is kind
        // 2 unlit.
        spareBatches_[i].mesh = meshIdOf(static_cast<MeshKind>(i / 2));
        spareBatches_[i].unlit = i % 2 == 1;
        spareBatches_[i].instances.reserve(kInstancesWarm);
    }
    shadows_.reserve(kItemsWarm);
    bars_.reserve(kItemsWarm);
    texts_.reserve(kItemsWarm);
    ui_.reserve(kItemsWarm);
}

void DrawList::clear() {
    for (MeshBatch& b : batches_) {
        b.instances.clear();
        spareBatches_.push_back(std::move(b));
    }
    batches_.clear();
    shadows_.clear();
    bars_.clear();
    // Only the count is reset; the old elements stay in the vector.
    textCount_ = 0;
    uiCount_ = 0;
}

void DrawList::addMesh(MeshId mesh, const Material& material, const Mat4& world) {
    // A frame holds a handful of distinct meshes, so a linear scan beats a map here.
    auto it = std::find_if(batches_.begin(), batches_.end(),
                           [&](const MeshBatch& b) { return b.mesh == mesh && b.unlit == material.unlit; });
    if (it == batches_.end()) {
        // The spare that held this mesh last frame has the room it needs; else any spare.
        auto spare = std::find_if(spareBatches_.begin(), spareBatches_.end(),
                                  [&](const MeshBatch& b) { return b.mesh == mesh && b.unlit == material.unlit; });
        if (spare == spareBatches_.end() && !spareBatches_.empty()) spare = spareBatches_.end() - 1;
        if (spare == spareBatches_.end()) {
            batches_.push_back({mesh, material.unlit, {}});
        } else {
            batches_.push_back(std::move(*spare));
            spareBatches_.erase(spare);
            // The spare may have served another mesh, so both halves of its identity are set
            // again.
            batches_.back().mesh = mesh;
            batches_.back().unlit = material.unlit;
        }
        it = batches_.end() - 1;
    }
    it->instances.push_back({world, material.color});
}

std::size_t DrawList::instanceCount() const {
    std::size_t n = 0;
    for (const MeshBatch& b : batches_) n += b.instances.size();
    return n;
}

std::vector<std::size_t> DrawList::uiDrawOrder() const {
    std::vector<std::size_t> order(uiCount_);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stability keeps elements of equal order as they were added: orders 5, 0, 5 give indices 1,
    // 0, 2.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return uiOrder(ui_[a]) < uiOrder(ui_[b]); });
    return order;
}

int DrawList::drawCallCount() const {
    int calls = static_cast<int>(batches_.size());
    // Shadows, bars and texts count as one call together.
    if (!shadows_.empty() || !bars_.empty() || textCount_ != 0) ++calls;
    bool first = true;
    TextureId current = kAtlasTexture;
    for (std::size_t i : uiDrawOrder()) {
        // An empty text draws nothing, so it must not break a run of one texture.
        if (const auto* text = std::get_if<UiText>(&ui_[i]); text && text->text.empty()) continue;
        TextureId t = uiTexture(ui_[i]);
        // A call is counted for each run of one texture: atlas, atlas, other, atlas makes three.
        // The first flag is needed because current starts as the atlas.
        if (first || t != current) ++calls;
        first = false;
        current = t;
    }
    return calls;
}

}  // namespace qb
