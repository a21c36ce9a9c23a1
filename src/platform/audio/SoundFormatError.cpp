/*
 * Joins source, path and problem into the exception's message, and keeps a copy of each for
 * handlers.
 */
#include "platform/audio/SoundFormatError.h"

namespace qb {

namespace {
std::string describe(std::string_view source, std::string_view path, std::string_view problem) {
    std::string text(source);
    text += ": ";
    // Only the message shows "/" for the whole document; path() stays empty.
    text += path.empty() ? std::string_view("/") : path;
    text += ": ";
    text += problem;
    return text;
}
}  // namespace

SoundFormatError::SoundFormatError(std::string_view source, std::string_view path, std::string_view problem)
    : std::runtime_error(describe(source, path, problem)), source_(source), path_(path), problem_(problem) {}

}  // namespace qb
