#pragma once
// An RGBA picture in memory (rows top first), such as a downloaded profile image.
#include <cstdint>
#include <vector>

namespace qb {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

    bool valid() const {
        return width > 0 && height > 0 && rgba.size() == static_cast<std::size_t>(width) * height * 4;
    }
};

}  // namespace qb
