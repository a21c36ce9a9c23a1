#pragma once
// Rejection of animation data: the message names the source, the place inside it and the problem.
#include <stdexcept>
#include <string>

namespace qb {

class AnimationDataError : public std::runtime_error {
public:
    explicit AnimationDataError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace qb
