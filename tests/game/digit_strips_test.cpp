/*
 * Checks that making a game renders the three shared digit strips at the right size and in the
 * right colours. The helper finds the most opaque pixel of a strip, and the test compares its
 * colour with the expected one.
 */
#include "game_fixture.hpp"

#include <filesystem>

#include "tests/support/test_support.hpp"

namespace {

// The colour of the strongest pixel of a strip, premultiplied.
agg::rgba8 strongest_pixel(const digit_images& d)
{
    // Starting at alpha 0 with a strict comparison, a blank strip gives transparent black.
    agg::rgba8 best(0, 0, 0, 0);
    auto& pixf = d.strip->pixf;
    for (int y = 0; y < static_cast<int>(pixf.height()); ++y)
        for (int x = 0; x < static_cast<int>(pixf.width()); ++x) {
            const agg::rgba8 c = pixf.pixel(x, y);
            if (c.a > best.a)
                best = c;
        }
    return best;
}

} // namespace

class game_digits : public game_test::game_fixture {};

TEST_F(game_digits, construction_renders_three_strips_in_their_colours)
{
    if (!std::filesystem::exists(test_support::resources_dir() / "digits.dat"))
        GTEST_SKIP() << "digits.dat is not beside the tests";
    make_game(18); // digit cells of 12
    struct row {
        const std::shared_ptr<digit_images>& strip;
        int r, g, b;
    } rows[] = {
        {game_object::orange_digits, 0xe1, 0x55, 0x20},
        {game_object::yellow_digits, 255, 255, 0},
        {game_object::black_digits, 0, 0, 0},
    };
    for (const auto& r : rows) {
        ASSERT_TRUE(r.strip && r.strip->strip);
        EXPECT_EQ(r.strip->cell_width, 12);
        EXPECT_EQ(r.strip->strip->pixf.width(), 11u * 12u);
        const agg::rgba8 c = strongest_pixel(*r.strip);
        // Must come before the colours: premultiplied values equal the plain ones only at full
        // alpha, and a blank strip would otherwise pass as black.
        ASSERT_EQ(c.a, 255);
        EXPECT_EQ(c.r, r.r);
        EXPECT_EQ(c.g, r.g);
        EXPECT_EQ(c.b, r.b);
    }
}
