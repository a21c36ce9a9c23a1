#include "backends/desktop/PngWriter.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace qb {

bool writePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return false;
    // Flip by handing the last row first with a negative stride, leaving stb's global flag alone.
    const std::uint8_t* lastRow =
        rgba.data() + static_cast<std::size_t>(height - 1) * static_cast<std::size_t>(width) * 4;
    return stbi_write_png(path.c_str(), width, height, 4, lastRow, -width * 4) != 0;
}

}  // namespace qb
