// The draw list's order, and the score with its fading popups.
#include <filesystem>
#include <vector>

#include "game/draw_list.hpp"
#include "game/draw_paint.hpp"
#include "game/score.hpp"
#include "graphics/digit_images.hpp"
#include "graphics/fonts.hpp"
#include "paint_support.hpp"
#include "platform/folders.hpp"
#include "tests/support/layer_state.hpp"

using namespace paint_test;

namespace {

// Records the order of painting.
struct probe : draw::base {
    // Keeps a reference to the log, so the vector must still exist whenever the probe is painted.
    probe(int layer, std::vector<int>& log) : base(layer), log_(log) {}
    void paint() const override { log_.push_back(layer); }
    std::vector<int>& log_;
};

// Reads whichever list is installed at the moment of the call and does not check for null, so a
// scoped_draw_list must be alive.
std::vector<int> layers()
{
    std::vector<int> out;
    for (const auto& d : draw::current_draw_list->items) {
        out.push_back(d->layer);
    }
    return out;
}

} // namespace

TEST(draw_list, keeps_layers_descending_and_equal_layers_in_insertion_order)
{
    draw::scoped_draw_list list;
    std::vector<int> painted;
    std::vector<std::shared_ptr<probe>> made;
    // The list grows as 9; 9 3; 9 9 3; 11 9 9 3; 11 9 9 3 3: a new item goes behind those of its
    // own layer.
    for (int layer : {9, 3, 9, 11, 3}) {
        made.push_back(std::make_shared<probe>(layer, painted));
        draw::insert(made.back());
    }
    EXPECT_EQ(layers(), (std::vector<int>{11, 9, 9, 3, 3}));
    auto it = list.list().items.begin();
    ++it;
    EXPECT_EQ(it->get(), made[0].get()) << "the first 9 stays first";
    draw::paint_all();
    EXPECT_EQ(painted, (std::vector<int>{11, 9, 9, 3, 3}));

    // This probe shares layer 9 with two listed ones but is another object, so removal has to go
    // by identity and not by layer.
    draw::remove(std::make_shared<probe>(9, painted));
    EXPECT_EQ(layers().size(), 5u) << "a drawable never inserted changes nothing";
    // made[1] is now in the list twice, giving three items of layer 3. Removing every match would
    // leave one of them instead of two.
    draw::insert(made[1]);
    draw::remove(made[1]);
    EXPECT_EQ(layers(), (std::vector<int>{11, 9, 9, 3, 3})) << "one removal takes one element";
}

TEST(draw_list, a_list_installed_for_a_while_keeps_the_previous_one_intact)
{
    draw::scoped_draw_list game_list;
    std::vector<int> painted;
    auto board = std::make_shared<probe>(11, painted);
    draw::insert(board);
    {
        draw::scoped_draw_list map_list;
        draw::insert(std::make_shared<probe>(2, painted));
        EXPECT_EQ(layers(), (std::vector<int>{2}));
    }
    // Compares addresses: the end of the inner scope must bring back the same list object, not a
    // copy of it.
    EXPECT_EQ(draw::current_draw_list, &game_list.list());
    EXPECT_EQ(layers(), (std::vector<int>{11}));
}

// The pool of spent popups and the escape painter outlive a single test, so both are reset here;
// otherwise the pool size and the reuse checks would depend on which tests ran before.
class popups : public screen_fixture {
protected:
    void SetUp() override
    {
        screen_fixture::SetUp();
        game_object::score::pool().clear();
    }
    void TearDown() override
    {
        game_object::score::pool().clear();
        draw::escape_number_painter() = nullptr;
        screen_fixture::TearDown();
    }
    // Declared before the score, so it is installed first and destroyed last.
    draw::scoped_draw_list list;
    game_object::score score;
};

TEST_F(popups, a_popup_fades_for_32_updates_then_goes_back_to_the_pool)
{
    score.add_points(25, 100.0, 80.0);
    EXPECT_EQ(score.total, 25);
    ASSERT_EQ(score.popups.size(), 1u);
    const auto first = score.popups.front();
    EXPECT_TRUE(draw::contains(first->picture));
    // Alpha drops by 8 per update, from 255 to 247 after the first and 7 after the 31st. The next
    // step would be 255 - 256 = -1, so the 32nd update retires the popup.
    for (int update = 1; update <= 31; ++update) {
        score.update();
        ASSERT_EQ(score.popups.size(), 1u) << "update " << update;
        EXPECT_EQ(first->alpha, 255 - 8 * update);
    }
    score.update();
    EXPECT_TRUE(score.popups.empty());
    EXPECT_FALSE(draw::contains(first->picture));
    ASSERT_EQ(game_object::score::pool().size(), 1u);

    // The new popup comes from the pool with its old alpha used up, so the popup and its picture
    // must both be set back to 255.
    score.add_points(-1, 10.0, 10.0);
    EXPECT_EQ(score.popups.front(), first) << "the pooled popup is reused";
    EXPECT_EQ(score.total, 25) << "only rewards count";
    EXPECT_EQ(first->alpha, 255);
    EXPECT_EQ(first->picture->alpha, 255);
    EXPECT_EQ(first->picture->text, u"-1");
}

TEST_F(popups, a_reward_is_drawn_in_the_popup_font_from_its_pen_and_fades)
{
    const auto font = test_support_font();
    ASSERT_TRUE(std::filesystem::exists(font)) << font;
    load_fonts_from(font, {60, 100, 20, board_state().cell_size});

    score.add_points(25, 100.0, 80.0);
    auto& picture = *score.popups.front()->picture;
    int first_max = 0;
    // Forty rounds run past the 32 that use up the alpha, to reach the clamp at 0. The picture is
    // advanced directly, without score.update(), so nothing retires it.
    for (int paint = 0; paint < 40; ++paint) {
        screen().clear(agg::rgba8(0, 0, 0, 0));
        picture.paint();
        // A second paint in the same frame shows the same and ages nothing.
        screen().clear(agg::rgba8(0, 0, 0, 0));
        picture.paint();
        int max_alpha = 0, outside = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x) {
                const int a = px(x, y).a;
                max_alpha = std::max(max_alpha, a);
                // The pen stands at (92, 72); the text lies right of and below it.
                if (a && (x < 91 || y < 71 || x > 130 || y > 100)) {
                    // The limits leave one pixel to the left of and above the pen at (92, 72).
                    ++outside;
                }
            }
        }
        EXPECT_EQ(outside, 0) << "paint " << paint;
        if (paint == 0) {
            first_max = max_alpha;
            EXPECT_GT(first_max, 200);
        } else if (paint == 20) {
            // Twenty advances have gone by, so alpha is 255 - 160 = 95: fainter, but still
            // visible.
            EXPECT_LT(max_alpha, first_max) << "fainter with every paint";
            EXPECT_GT(max_alpha, 0);
        }
        picture.advance();
        EXPECT_EQ(picture.alpha, std::max(255 - 8 * (paint + 1), 0)) << "stops at 0 when the frames go on";
    }
}

TEST_F(popups, an_escape_or_zero_is_drawn_with_the_orange_digits)
{
    struct call {
        int value, x, y;
    };
    std::vector<call> calls;
    // The lambda refers to the local calls vector, so it must not be called once this test has
    // ended; TearDown unhooks it.
    draw::escape_number_painter() = [&](graphics::surface&, int value, int x, int y) {
        calls.push_back({value, x, y});
    };
    score.add_points(-1, 100.0, 80.0);
    score.add_points(0, 50.9, 40.2);
    for (const auto& p : score.popups) {
        p->picture->paint();
    }
    EXPECT_EQ(score.total, 0);
    ASSERT_EQ(calls.size(), 2u);
    // The painter gets the value without its sign: -1 arrives as 1.
    EXPECT_EQ(calls[0].value, 1);
    EXPECT_EQ(calls[0].x, 92);
    EXPECT_EQ(calls[0].y, 72);
    EXPECT_EQ(calls[1].value, 0);
    // The pen is 8 pixels left of and above the point, and the fraction is cut off: 50.9 - 8 =
    // 42.9 gives 42, where rounding would give 43.
    EXPECT_EQ(calls[1].x, 42);
    EXPECT_EQ(calls[1].y, 32);
}

TEST_F(popups, the_game_digit_strip_draws_an_escape_as_a_one)
{
    digit_images orange;
    load_digit_images(orange, "#e15520", 10, platform::to_path(get_resources_folder() + u"digits.dat"));
    ASSERT_TRUE(orange.strip);
    draw::use_escape_digits(&orange);
    score.add_points(-1, 100.0, 80.0);
    score.popups.front()->picture->paint();
    int orange_pixels = 0, outside = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            const pixel p = px(x, y);
            if (p.a == 0) {
                continue;
            }
            // One digit cell from (92, 72), in the orange of the strip.
            if (x < 92 || y < 72 || x >= 92 + orange.cell_width || y >= 72 + orange.cell_height) {
                // The cell's right and bottom limits are exclusive, so a second digit drawn beside
                // the first would be counted here.
                ++outside;
            } else if (p.r > p.g && p.g > p.b) {
                // The strip's colour has red 225, green 85 and blue 32. Testing the order of the
                // channels rather than exact values also accepts softened edge pixels.
                ++orange_pixels;
            }
        }
    }
    EXPECT_GT(orange_pixels, 5);
    EXPECT_EQ(outside, 0) << "no minus sign and no second digit";
    // The digit images are local to this test and gone before TearDown runs, so the painter is
    // unhooked while they still exist.
    draw::use_escape_digits(nullptr);
    EXPECT_FALSE(draw::escape_number_painter());
}
