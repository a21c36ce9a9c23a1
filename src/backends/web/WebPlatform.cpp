/*
 * Checks an address's scheme, then hands the address to the page's own opener or, without one, to
 * a new browser tab.
 */
#include "backends/web/WebPlatform.h"

#include <emscripten.h>

#include <cctype>
#include <string>

namespace qb {

bool WebPlatform::isWebAddress(std::string_view url) {
    auto startsWith = [url](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("https://") || startsWith("http://");
}

void WebPlatform::openUrl(std::string_view url) {
    if (!isWebAddress(url)) return;
    // A string_view need not end in a null, which UTF8ToString relies on, hence the copy.
    std::string text(url);
    EM_ASM(
        {
            var address = UTF8ToString($0);
            if (Module.qbOpenAddress)
                Module.qbOpenAddress(address);
            else
                window.open(address, '_blank', 'noopener');
        },
        text.c_str());
}

}  // namespace qb
