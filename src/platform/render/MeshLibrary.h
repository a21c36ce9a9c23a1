#pragma once
// The meshes a draw list may name by id: the built-in primitives first, then registered ones.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/MeshData.h"
#include "platform/render/Primitives.h"

namespace qb {

using MeshId = std::uint32_t;
inline constexpr MeshId kNoMesh = 0xffffffffu;
inline constexpr MeshId meshIdOf(MeshKind kind) { return static_cast<MeshId>(kind); }

class MeshLibrary {
public:
    MeshLibrary();
    // Adds a mesh under a name; a name already present keeps its id and the new data is refused.
    MeshId add(std::string name, MeshData data);
    MeshId find(std::string_view name) const;
    const MeshData& mesh(MeshId id) const { return entries_[id].data; }
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::string name;
        MeshData data;
    };
    std::vector<Entry> entries_;
};

}  // namespace qb
