#pragma once
// The game's files in the browser: the page downloads them as one data file and, when the module
// asks, puts each into /assets in the module's file system. Asking is the first start-up step, so
// none of this work stands before the first frame.
#include <filesystem>

namespace qb {

class WebAssets {
public:
    static std::filesystem::path dir();
    // Has the page put the files in; false while the data file is still downloading (ask again
    // next frame).
    static bool install();
};

}  // namespace qb
