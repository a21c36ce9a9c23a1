// The picture list played on an image, counted in rendered frames.
#include <gtest/gtest.h>

#include "platform/ui/Widgets.h"
#include "presentation/PlayListSprites.h"
#include "support/FixtureGame.h"

using qb::test::FixtureGame;
using qb::test::FixtureOptions;

namespace {

// Plays a list of pictures on an image and compares the picture and the playing flag with tables
// indexed by frame number. The component is filled in before the first frame runs, and from then
// on only the frame count moves it. One test follows a run that ends and one that loops; the other
// restarts a finished run.
struct Shown {
    int frame;
    const char* picture;
    bool playing;
};

struct SpritesCase {
    const char* name;
    bool loop;
    std::vector<Shown> table;  // what frame N shows (the first frame of the scene is frame 1)
};
void PrintTo(const SpritesCase& c, std::ostream* os) { *os << c.name; }

class PlayedPictures : public ::testing::TestWithParam<SpritesCase> {};

TEST_P(PlayedPictures, FollowTheFrameTable) {
    const SpritesCase& c = GetParam();
    FixtureGame g;
    qb::GameObject& o = g.world().createObject("Flicker");
    qb::Image& image = o.addComponent<qb::Image>();
    PlayListSprites& play = o.addComponent<PlayListSprites>();
    play.listSprite = {{"p0"}, {"p1"}, {"p2"}};
    play.isLoop = c.loop;
    int frame = 0;
    // The counter only moves forward, so the rows of a table must be in rising frame order; frames
    // between two rows run unchecked.
    for (const Shown& s : c.table) {
        while (frame < s.frame) {
            g.frame();
            ++frame;
        }
        SCOPED_TRACE(s.frame);
        EXPECT_EQ(image.sprite.name, s.picture);
        EXPECT_EQ(play.mesPlay, s.playing);
    }
}

// In the single run p0 holds for 11 frames, p1 and p2 for six each, and frame 24 clears the flag
// but keeps p2. When looping, p2 stays for 12 frames, 18 to 29, before p0 returns.
INSTANTIATE_TEST_SUITE_P(
    Tables, PlayedPictures,
    ::testing::Values(SpritesCase{"Once",
                                  false,
                                  {{1, "p0", true},
                                   {5, "p0", true},
                                   {6, "p0", true},
                                   {11, "p0", true},
                                   {12, "p1", true},
                                   {17, "p1", true},
                                   {18, "p2", true},
                                   {23, "p2", true},
                                   {24, "p2", false},
                                   {60, "p2", false}}},
                      SpritesCase{
                          "Looping",
                          true,
                          {{12, "p1", true}, {18, "p2", true}, {29, "p2", true}, {30, "p0", true}, {36, "p1", true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayedPictures, ReStartPlaysAgainFromTheFirstPicture) {
    FixtureGame g;
    qb::GameObject& o = g.world().createObject("Flicker");
    qb::Image& image = o.addComponent<qb::Image>();
    PlayListSprites& play = o.addComponent<PlayListSprites>();
    play.listSprite = {{"p0"}, {"p1"}};
    play.isLoop = false;
    // Long enough to finish: even three pictures are over by frame 24.
    g.frames(40);
    ASSERT_FALSE(play.mesPlay);
    // The flag and the first picture are checked with no frame in between, so the restart has to
    // act at once.
    play.ReStart();
    EXPECT_TRUE(play.mesPlay);
    EXPECT_EQ(image.sprite.name, "p0");
    g.frames(12);
    EXPECT_EQ(image.sprite.name, "p1");
}

}  // namespace
