// Checks the layout of a screenshot without exact pixels:
//   png_probe FILE size W H                     the picture is W x H
//   png_probe FILE colour X Y W H RRGGBB TOL    the region's mean colour is within TOL per channel
//   png_probe FILE not-colour X Y W H RRGGBB TOL   ... is not
//   png_probe FILE varied X Y W H MIN           the region's brightness has a spread of at least MIN
//   png_probe FILE same|differs OTHER X Y W H TOL   the region's mean difference to OTHER's same
//                                               region is at most TOL / more than TOL per channel
// Regions are fractions of the picture (0..1) from its top-left corner.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace {

struct Region {
    int x0, y0, x1, y1;
};

Region regionOf(char** a, int w, int h) {
    auto frac = [](const char* s) { return std::strtod(s, nullptr); };
    Region r{static_cast<int>(frac(a[0]) * w), static_cast<int>(frac(a[1]) * h),
             static_cast<int>((frac(a[0]) + frac(a[2])) * w), static_cast<int>((frac(a[1]) + frac(a[3])) * h)};
    if (r.x1 <= r.x0) r.x1 = r.x0 + 1;
    if (r.y1 <= r.y0) r.y1 = r.y0 + 1;
    return r;
}

int usage() {
    std::fprintf(stderr,
                 "usage: png_probe FILE size W H | colour|not-colour X Y W H RRGGBB TOL | varied X Y W H MIN | "
                 "same|differs OTHER X Y W H TOL\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(argv[1], &w, &h, &n, 3);
    if (!px) {
        std::fprintf(stderr, "png_probe: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string what = argv[2];
    int status = 0;
    if (what == "size" && argc == 5) {
        int ew = std::atoi(argv[3]), eh = std::atoi(argv[4]);
        if (w != ew || h != eh) {
            std::fprintf(stderr, "png_probe: %s is %dx%d, expected %dx%d\n", argv[1], w, h, ew, eh);
            status = 1;
        }
    } else if ((what == "colour" || what == "not-colour") && argc == 9) {
        Region r = regionOf(argv + 3, w, h);
        double sum[3] = {0, 0, 0};
        long count = 0;
        for (int y = r.y0; y < r.y1 && y < h; ++y)
            for (int x = r.x0; x < r.x1 && x < w; ++x, ++count)
                for (int c = 0; c < 3; ++c) sum[c] += px[(y * w + x) * 3 + c];
        unsigned long rgb = std::strtoul(argv[7], nullptr, 16);
        double expected[3] = {static_cast<double>((rgb >> 16) & 255), static_cast<double>((rgb >> 8) & 255),
                              static_cast<double>(rgb & 255)};
        double tol = std::strtod(argv[8], nullptr), worst = 0;
        for (int c = 0; c < 3; ++c)
            worst = std::fmax(worst, std::fabs(sum[c] / static_cast<double>(count ? count : 1) - expected[c]));
        bool near = count > 0 && worst <= tol;
        if (near != (what == "colour")) {
            std::fprintf(stderr, "png_probe: %s region mean %.0f %.0f %.0f, %s %s within %.0f\n", argv[1],
                         sum[0] / count, sum[1] / count, sum[2] / count, what == "colour" ? "expected" : "expected not",
                         argv[7], tol);
            status = 1;
        }
    } else if (what == "varied" && argc == 8) {
        Region r = regionOf(argv + 3, w, h);
        double sum = 0, sq = 0;
        long count = 0;
        for (int y = r.y0; y < r.y1 && y < h; ++y)
            for (int x = r.x0; x < r.x1 && x < w; ++x, ++count) {
                const unsigned char* p = px + (y * w + x) * 3;
                double l = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
                sum += l;
                sq += l * l;
            }
        double mean = count ? sum / count : 0, spread = count ? std::sqrt(std::fmax(0, sq / count - mean * mean)) : 0;
        if (spread < std::strtod(argv[7], nullptr)) {
            std::fprintf(stderr, "png_probe: %s region is nearly uniform (spread %.1f)\n", argv[1], spread);
            status = 1;
        }
    } else if ((what == "same" || what == "differs") && argc == 9) {
        int ow = 0, oh = 0, on = 0;
        unsigned char* other = stbi_load(argv[3], &ow, &oh, &on, 3);
        if (!other || ow != w || oh != h) {
            std::fprintf(stderr, "png_probe: %s is missing or not %dx%d\n", argv[3], w, h);
            status = 1;
        } else {
            Region r = regionOf(argv + 4, w, h);
            double diff = 0;
            long count = 0;
            for (int y = r.y0; y < r.y1 && y < h; ++y)
                for (int x = r.x0; x < r.x1 && x < w; ++x, ++count)
                    for (int c = 0; c < 3; ++c) diff += std::fabs(px[(y * w + x) * 3 + c] - other[(y * w + x) * 3 + c]);
            double mean = count ? diff / (3.0 * count) : 0;
            if ((mean <= std::strtod(argv[8], nullptr)) != (what == "same")) {
                std::fprintf(stderr, "png_probe: %s and %s differ by %.2f in the region, expected %s\n", argv[1],
                             argv[3], mean, what == "same" ? "the same" : "a difference");
                status = 1;
            }
        }
        if (other) stbi_image_free(other);
    } else {
        status = usage();
    }
    stbi_image_free(px);
    return status;
}
