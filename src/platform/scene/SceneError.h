#pragma once
// A scene or template file that cannot be used, with the file, object path and field named.
#include <stdexcept>
#include <string>

namespace qb {

class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace qb
