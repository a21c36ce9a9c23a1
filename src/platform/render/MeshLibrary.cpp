/*
 * Keeps named meshes in a list where a mesh's index is its id. Entries are only appended, so an id
 * stays valid for the library's lifetime.
 */
#include "platform/render/MeshLibrary.h"

namespace qb {

MeshLibrary::MeshLibrary() {
    const char* names[kMeshKindCount] = {"box", "sphere", "capsule", "cylinder", "cone", "plane", "disc"};
    // The names must follow the order of MeshKind, and nothing may be added earlier, because
    // meshIdOf turns a kind straight into an id.
    for (int i = 0; i < kMeshKindCount; ++i) add(names[i], Primitives::build(static_cast<MeshKind>(i)));
}

MeshId MeshLibrary::add(std::string name, MeshData data) {
    if (MeshId existing = find(name); existing != kNoMesh) return existing;
    // Growing the vector can move its entries, so a reference obtained from mesh() must not be
    // held across an add.
    entries_.push_back({std::move(name), std::move(data)});
    return static_cast<MeshId>(entries_.size() - 1);
}

MeshId MeshLibrary::find(std::string_view name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return static_cast<MeshId>(i);
    return kNoMesh;
}

}  // namespace qb
