#pragma once
// Pictures made while the game runs (a downloaded avatar, for one), named so that an image widget
// can show them like any sprite. A renderer copies new ones into its atlas before it draws.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/sdk/Picture.h"

namespace qb {

class PictureLibrary {
public:
    // Stores the picture under a new name made from `prefix` and returns the name.
    std::string add(std::string_view prefix, Picture picture) {
        std::string name = std::string(prefix) + "#" + std::to_string(++counter_);
        pictures_.emplace(name, std::move(picture));
        ++version_;
        return name;
    }
    const Picture* find(std::string_view name) const {
        auto it = pictures_.find(std::string(name));
        return it == pictures_.end() ? nullptr : &it->second;
    }
    const std::map<std::string, Picture>& all() const { return pictures_; }
    // Grows with each added picture.
    std::uint32_t version() const { return version_; }

private:
    std::map<std::string, Picture> pictures_;
    std::uint32_t counter_ = 0;
    std::uint32_t version_ = 0;
};

}  // namespace qb
