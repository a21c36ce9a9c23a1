/*
 * Compares painting a shape inside a tight box with painting it over the whole image, and expects
 * identical pixels. Each case supplies a box and a paint function; the test runs that function on
 * two painters prepared alike, changing just the box. A painter that cuts off edge pixels outside
 * the box fails here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/render/SpritePainter.h"

namespace qb {
namespace {

using Box = SpritePainter::Box;
using Paint = std::function<void(SpritePainter&, const Box&)>;

struct BoxCase {
    const char* name;
    Box box;  // the shape's own box
    Paint paint;
};
// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class PainterBox : public testing::TestWithParam<BoxCase> {};

// A shape painted over its own box gives the pixels it gives over the whole image: its edge
// smoothing outside the box is kept, on fractional edges too.
TEST_P(PainterBox, PaintsWhatTheWholeImageWouldShow) {
    const BoxCase& c = GetParam();
    SpritePainter boxed(40, 32), whole(40, 32);
    // Something under the shape, so blending and erasing have colour and alpha to change.
    for (SpritePainter* p : {&boxed, &whole})
        p->fill(Box{0, 0, 40, 32}, {0.2f, 0.4f, 0.6f, 0.5f}, [](Vec2 q) {
            return SpritePainter::circle(q, {20, 16}, 14);
        });
    c.paint(boxed, c.box);
    // The four numbers are the minimum and maximum corners, so -100 to 100 covers the 40 by 32
    // image with room for smoothing on each side.
    c.paint(whole, Box{-100, -100, 100, 100});
    EXPECT_EQ(boxed.rgba(), whole.rgba());
}

const std::vector<Vec2> kTriangle{{3.3f, 4.7f}, {30.6f, 9.2f}, {12.1f, 27.8f}};

INSTANTIATE_TEST_SUITE_P(
    All, PainterBox,
    testing::Values(
        BoxCase{"FractionalCircle", Box::around({17.3f, 15.6f}, 9.7f),
                [](SpritePainter& p, const Box& b) {
                    p.fill(b, {1, 0, 0, 1}, [](Vec2 q) { return SpritePainter::circle(q, {17.3f, 15.6f}, 9.7f); });
                }},
        BoxCase{"ThinSegment", Box::of({{4.2f, 5.5f}, {35.1f, 26.4f}}).grown(0.3f),
                [](SpritePainter& p, const Box& b) {
                    p.fill(b, {0, 1, 0, 0.8f}, [](Vec2 q) {
                        return SpritePainter::segment(q, {4.2f, 5.5f}, {35.1f, 26.4f}, 0.6f);
                    });
                }},
        BoxCase{"Polygon", Box::of(kTriangle),
                [](SpritePainter& p, const Box& b) {
                    p.fill(b, {0, 0, 1, 1}, [](Vec2 q) { return SpritePainter::polygon(q, kTriangle); });
                }},
        BoxCase{"ClippedByTheImage", Box::around({38.5f, 1.2f}, {6.1f, 4.4f}),
                [](SpritePainter& p, const Box& b) {
                    // The box runs from x 32.4 to 44.6 and y -3.2 to 5.6, past the image's right
                    // edge at 40 and below 0, so the painter must clip it.
                    p.fill(b, {1, 1, 0, 1}, [](Vec2 q) {
                        return SpritePainter::roundedBox(q, {38.5f, 1.2f}, {6.1f, 4.4f}, 2);
                    });
                }},
        BoxCase{
            "Soft", Box::around({20.4f, 16.2f}, 11.3f),
            [](SpritePainter& p, const Box& b) {
                p.fillSoft(b, {0, 0, 0, 1}, 5, [](Vec2 q) { return SpritePainter::circle(q, {20.4f, 16.2f}, 11.3f); });
            }},
        BoxCase{"Erase", Box::around({13.7f, 18.1f}, 6.2f),
                [](SpritePainter& p, const Box& b) {
                    // The erased circle lies inside the one painted first: the centres are about
                    // 6.6 apart, and 6.6 + 6.2 is under 14. Erasing therefore has alpha to remove
                    // all along its edge.
                    p.erase(b, [](Vec2 q) { return SpritePainter::circle(q, {13.7f, 18.1f}, 6.2f); });
                }}),
    [](const testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qb
