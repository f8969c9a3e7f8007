// The game screen as the repaint pass draws it into the back buffer: what
// lies beside the board and what stands in front of it.
#include <gtest/gtest.h>

#include "app/game_fonts.hpp"
#include "game/board_geometry.hpp"
#include "game/game.hpp"
#include "game/skin.hpp"
#include "gui/display_scope.hpp"
#include "graphics/fonts.hpp"
#include "gui/form_background.hpp"
#include "platform/folders.hpp"
#include "screens/game_actions.hpp"
#include "screens/game_panels.hpp"
#include "tests/support/test_support.hpp"
#include "screens/game_form.hpp"
#include "tests/drawables/paint_support.hpp"
#include "tests/screens/screen_fixture.hpp"
#include "tests/support/layer_state.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using paint_test::at;
using paint_test::contrast;
using paint_test::pixel;

class game_screen_paint : public screens_test::screen_flow {
protected:
    // The strip of coming waves in the fixture's layout, (446, 280) to
    // (470, 372): right of the next wave button, taller than wide, outside
    // the board.
    static constexpr int strip_left = 446, strip_bottom = 372;

    void SetUp() override
    {
        screen_flow::SetUp();
        background_surface() = std::make_shared<notus::traits::device::offscreen>(480, 480);
        background_surface()->clear(agg::rgba8(backdrop.r, backdrop.g, backdrop.b, 255));
    }
    void TearDown() override
    {
        background_surface().reset();
        screen_flow::TearDown();
    }
    static constexpr pixel backdrop{30, 140, 20, 255};

    GameForm::screen& open_game()
    {
        commands::ShowMenuFormCommand().execute();
        key(platform::vk::return_key);
        run_pending();
        // The opening reveal is over after a dozen frames.
        for (int i = 0; i < 14; ++i)
            frame();
        return current<GameForm::screen>();
    }

    // The blue of the sprite one creature sprite (14 pixels) above the strip's
    // bottom, where the first of the coming waves stands.
    int first_coming_blue() { return at(screen(), strip_left + 7, strip_bottom - 7).b; }

    // The pixels of the name strip, (330, 260) to (470, 290) in the fixture's
    // layout, that differ from the backdrop under it.
    int strip_ink()
    {
        int ink = 0;
        for (int y = 260; y < 290; ++y)
            for (int x = 330; x < 470; ++x)
                ink += at(screen(), x, y) != backdrop;
        return ink;
    }
};

TEST_F(game_screen_paint, the_coming_waves_show_in_their_strip_and_go_with_the_last_wave)
{
    open_game();
    // Every sprite of the fixture is blue 60 (the invisible creature's 99),
    // blended at full cover for the first of the coming waves.
    const int blue = first_coming_blue();
    EXPECT_TRUE(blue == 60 || blue == 99) << blue;

    // Past the last wave nothing is coming: the strip shows its bare face.
    const int count = static_cast<int>(game->current_waves->size());
    game->wave_index = count - 1;
    frame();
    frame();
    const agg::rgba8 face = GameForm::coming_waves_face;
    EXPECT_EQ(at(screen(), strip_left + 7, strip_bottom - 7), (pixel{face.b, face.g, face.r, 255}));
}

// The name strip says what the player points at: the tower kind chosen, the
// creature clicked on the board, nothing once the selection is cleared.
TEST_F(game_screen_paint, the_name_strip_shows_the_chosen_tower_and_the_clicked_creature)
{
    load_fonts_from(paint_test::test_support_font(), game_font_boxes());
    for (int text = res::text::first_creature_name; text <= res::text::unseen_creature_name; ++text)
        ResourceManager::strings()[text] = u"Grub";
    open_game();
    ASSERT_EQ(strip_ink(), 0) << "a name before anything was chosen";

    key('1');
    frame();
    const int tower_ink = strip_ink();
    EXPECT_GT(tower_ink, 40) << "no tower name in the strip";

    // A creature of the first wave, clicked where it walks on the board.
    key('0');
    key('N');
    game_object::creature_ptr walker;
    for (int i = 0; i < 400 && !walker; ++i) {
        frame();
        for (const auto& cell : game->creatures.cells)
            for (const auto& c : cell.creatures)
                if (!walker && c->visible && !game->layout.outside_build_area(c->cell))
                    walker = c;
    }
    ASSERT_TRUE(walker) << "no creature walked onto the board";
    const auto cell = walker->cell;
    click(8 + cell.column * 14 + 7, 8 + cell.row * 14 + 7);
    ASSERT_EQ(game->cursor.selected_creature(), walker);
    frame();
    const int creature_ink = strip_ink();
    EXPECT_GT(creature_ink, 40) << "no creature name in the strip";
    // "Grub" is no "Sniper": another name, another picture.
    EXPECT_NE(creature_ink, tower_ink);

    key('0');
    frame();
    EXPECT_EQ(strip_ink(), 0) << "a name left over after the selection was cleared";
}

TEST_F(game_screen_paint, the_message_window_stands_in_front_of_the_board)
{
    auto& s = open_game();
    const auto& z = notus::impl::details::display_scope::current()->z_order();
    const auto board = std::find(z.begin(), z.end(), &s.game_board->window_object());
    const auto message = std::find(z.begin(), z.end(), &s.message_window->window_object());
    ASSERT_NE(board, z.end());
    ASSERT_NE(message, z.end());
    // Painted later, so in front.
    EXPECT_LT(board, message);

    // A spot of the window left of its centred text: at the message's first
    // paint it shows the message's colour, (128, 255, 255), all but covering
    // the board and whatever walks on it.
    const ItemConfig& item = ResourceManager::GetItemConfig(res::item::game_message);
    const int x = item.left + 6, y = (item.top + item.bottom) / 2;
    s.show_bonus_message(9);
    frame();
    const pixel p = at(screen(), x, y);
    EXPECT_NEAR(p.r, 128, 24) << p;
    EXPECT_NEAR(p.g, 255, 24) << p;
    EXPECT_NEAR(p.b, 255, 24) << p;
}

} // namespace

namespace {

// The shipped layout and texts with the game's own font: each text the game
// screen and the game over screen write into a fixed box, drawn as its paint
// draws it, must leave everything outside the box untouched (no glyph, no
// descender, no stray end of a long word).
class shipped_texts_fit : public ::testing::TestWithParam<const char*> {
    // Made before and ended after everything the fixture sets up.
    test_support::layer_state_guard layers_;

protected:
    void SetUp() override
    {
        const std::u16string source = platform::from_path(test_support::resources_dir() / "resources.dat");
        const std::u16string cache = platform::from_path(home.path() / "cache.dat");
        const std::string code = GetParam();
        ASSERT_TRUE(ResourceManager::Load(std::u16string(code.begin(), code.end()), 480, 480, source, cache))
            << ResourceManager::LoadError();
        set_up_board();
        load_fonts_from(paint_test::test_support_font(), game_font_boxes());
        notus::impl::details::replace_screen_device(480, 480);
    }
    void TearDown() override { ResourceManager::Unload(); }
    graphics::surface& screen() { return *notus::impl::details::screen_device(); }
    void clear() { screen().clear(agg::rgba8(key.r, key.g, key.b, 255)); }
    // The bounds of every pixel no longer the key colour; empty (right < left)
    // when nothing was drawn.
    struct ink_box {
        int left = 480, top = 480, right = -1, bottom = -1;
        int width() const { return right - left + 1; }
        int height() const { return bottom - top + 1; }
    };
    ink_box ink(const graphics::surface& s) const
    {
        ink_box b;
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                if (at(s, x, y) != key) {
                    b.left = std::min(b.left, x);
                    b.right = std::max(b.right, x);
                    b.top = std::min(b.top, y);
                    b.bottom = std::max(b.bottom, y);
                }
        return b;
    }
    // The first pixel outside the box that is no longer the key colour, as text.
    std::string spill(const ItemConfig& box)
    {
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 480; ++x) {
                const bool inside = box.left <= x && x < box.right && box.top <= y && y < box.bottom;
                if (!inside && at(screen(), x, y) != key)
                    return "drawn at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        return "";
    }
    static constexpr pixel key{0, 0, 0, 255};
    test_support::scoped_data_home home;
};

TEST_P(shipped_texts_fit, tower_and_creature_names_fit_the_name_strip_with_their_descenders)
{
    const ItemConfig& strip = ResourceManager::GetItemConfig(res::item::game_names);
    const GameForm::area a{strip.left, strip.top, strip.right - strip.left, strip.bottom - strip.top};
    for (int text = res::text::first_tower_name; text <= res::text::unseen_creature_name; ++text) {
        if (text > res::text::first_tower_name + 6 && text < res::text::first_creature_name)
            continue;
        GameForm::towers_creatures_model m;
        m.mode = text < res::text::first_creature_name ? GameForm::name_mode::tower : GameForm::name_mode::creature;
        m.name = ResourceManager::GetString(text);
        clear();
        GameForm::paint_name_strip(m, a);
        EXPECT_EQ(spill(strip), "") << "text " << text;

        // The name is there: the strip holds the ink of the name's own
        // glyphs, the size they have when the font writes them on a page of
        // their own.
        notus::traits::device::offscreen page(480, 480);
        page.clear(agg::rgba8(key.r, key.g, key.b, 255));
        if (a.landscape())
            font_state().name_font->draw(m.name, page, 255, 40, 40);
        else
            font_state().name_font_rotated->draw(m.name, page, 255, 240, 400);
        const ink_box own = ink(page), drawn = ink(screen());
        ASSERT_GT(own.width(), 0) << "text " << text << " has no ink of its own";
        if (drawn.width() <= 0) {
            ADD_FAILURE() << "text " << text << " not drawn";
            continue;
        }
        EXPECT_NEAR(drawn.width(), own.width(), 1) << "text " << text;
        EXPECT_NEAR(drawn.height(), own.height(), 1) << "text " << text;
    }
}

// The first paint of a message: its window with the text, or without it.
std::vector<pixel> message_pixels(const GameForm::area& a, const std::u16string& text, std::uint32_t colour,
                                  graphics::surface& screen, pixel key)
{
    GameForm::block_label_model m;
    GameForm::set_message(m, text, colour);
    screen.clear(agg::rgba8(key.r, key.g, key.b, 255));
    GameForm::paint_block_label(m, a);
    std::vector<pixel> p;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 480; ++x)
            p.push_back(at(screen, x, y));
    return p;
}

TEST_P(shipped_texts_fit, the_game_screen_messages_keep_clear_of_both_ends_of_their_window)
{
    const ItemConfig& box = ResourceManager::GetItemConfig(res::item::game_message);
    const GameForm::area a{box.left, box.top, box.right - box.left, box.bottom - box.top};
    const int inner_left = box.left + GameForm::message_inset, inner_right = box.right - GameForm::message_inset;
    ASSERT_GT(GameForm::message_inset, 0);
    // A wave called early gives at most its countdown's seconds: below 100.
    struct message {
        std::u16string text;
        std::uint32_t colour;
    };
    for (const message& m :
         {message{ResourceManager::GetString(res::text::way_blocked), GameForm::blocked_colour},
          message{GameForm::bonus_message(ResourceManager::GetString(res::text::early_wave_bonus), 99),
                  GameForm::bonus_colour}}) {
        SCOPED_TRACE(std::string(m.text.begin(), m.text.end()));
        const auto band = message_pixels(a, u"", m.colour, screen(), key);
        const auto written = message_pixels(a, m.text, m.colour, screen(), key);
        int left = 480, right = -1;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 480; ++x)
                if (band[static_cast<std::size_t>(y * 480 + x)] != written[static_cast<std::size_t>(y * 480 + x)]) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    EXPECT_TRUE(box.top <= y && y < box.bottom) << "drawn at (" << x << ", " << y << ")";
                }
        ASSERT_GE(right, left) << "no text was drawn";
        EXPECT_GE(left, inner_left);
        EXPECT_LT(right, inner_right);
    }
}

// The dark text of a message must stand out from its band, on the light
// board and over a dark creature alike, at the message's first paint.
TEST_P(shipped_texts_fit, the_game_screen_messages_read_dark_on_light)
{
    const ItemConfig& box = ResourceManager::GetItemConfig(res::item::game_message);
    const GameForm::area a{box.left, box.top, box.right - box.left, box.bottom - box.top};
    const int mid = (box.top + box.bottom) / 2;
    // Pixels are written blue first.
    for (const pixel under : {pixel{171, 199, 212, 255}, pixel{0, 0, 0, 255}})
        for (const auto& [text, colour] :
             {std::pair{ResourceManager::GetString(res::text::way_blocked), GameForm::blocked_colour},
              std::pair{ResourceManager::GetString(res::text::early_wave_bonus), GameForm::bonus_colour}}) {
            SCOPED_TRACE(std::string(text.begin(), text.end()));
            const auto p = message_pixels(a, text, colour, screen(), under);
            // The band beside the text, and the text's darkest ink.
            const pixel band = p[static_cast<std::size_t>(mid * 480 + box.left + 4)];
            double best = 1.0;
            for (int y = box.top; y < box.bottom; ++y)
                for (int x = box.left; x < box.right; ++x)
                    best = std::max(best, contrast(band, p[static_cast<std::size_t>(y * 480 + x)]));
            EXPECT_GE(best, 4.5) << "band " << band;
        }
}

TEST_P(shipped_texts_fit, the_publish_status_fits_its_line_on_the_game_over_screen)
{
    const ItemConfig& line = ResourceManager::GetItemConfig(res::item::game_over_status);
    for (const auto& text : {line.text, ResourceManager::GetString(res::text::publish_failed)}) {
        clear();
        font_state().label_font->draw_aligned(text, screen(), line.left, line.right, line.top, line.bottom, 255,
                                              text_renderer::align_centre);
        EXPECT_EQ(spill(line), "") << std::string(text.begin(), text.end());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, shipped_texts_fit, ::testing::Values("en", "de"));

} // namespace
