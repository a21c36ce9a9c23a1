#pragma once
// A sound description that cannot be read: names the source, the JSON path and the problem.
#include <stdexcept>
#include <string>
#include <string_view>

namespace qb {

class SoundFormatError : public std::runtime_error {
public:
    SoundFormatError(std::string_view source, std::string_view path, std::string_view problem);

    const std::string& source() const { return source_; }
    // JSON pointer of the offending value ("/layers/0/waveform"); empty for the whole document.
    const std::string& path() const { return path_; }
    const std::string& problem() const { return problem_; }

private:
    std::string source_;
    std::string path_;
    std::string problem_;
};

}  // namespace qb
