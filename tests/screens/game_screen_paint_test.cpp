// The game screen as the repaint pass draws it into the back buffer: what
// lies beside the board and what stands in front of it.
#include <gtest/gtest.h>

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

#include <algorithm>

namespace {

using paint_test::at;
using paint_test::pixel;

class game_screen_paint : public screens_test::screen_flow {
protected:
    // The strip of coming waves in the fixture's layout: right of the next
    // wave button, taller than wide, outside the board.
    static constexpr int strip_left = 446, strip_top = 280, strip_right = 470, strip_bottom = 372;

    void SetUp() override
    {
        screen_flow::SetUp();
        info_panel_left = strip_left;
        info_panel_top = strip_top;
        info_panel_right = strip_right;
        info_panel_bottom = strip_bottom;
        info_panel_taller_than_wide = true;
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
};

TEST_F(game_screen_paint, the_coming_waves_show_in_their_strip_and_go_with_the_last_wave)
{
    open_game();
    // Every sprite of the fixture is blue 60 (the invisible creature's 99),
    // blended at full cover for the first of the coming waves.
    const int blue = first_coming_blue();
    EXPECT_TRUE(blue == 60 || blue == 99) << blue;

    // Past the last wave nothing is coming: the strip shows the background.
    const int count = static_cast<int>(game->current_waves->size());
    game->wave_index = count - 1;
    frame();
    frame();
    EXPECT_EQ(at(screen(), strip_left + 7, strip_bottom - 7), backdrop);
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
    const ItemConfig& item = ResourceManager::GetItemConfig(2, 9);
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
protected:
    void SetUp() override
    {
        const std::u16string source = platform::from_path(test_support::resources_dir() / "resources.dat");
        const std::u16string cache = platform::from_path(home.path() / "cache.dat");
        const std::string code = GetParam();
        ASSERT_TRUE(ResourceManager::Load(std::u16string(code.begin(), code.end()), 480, 480, source, cache))
            << ResourceManager::LoadError();
        fix_board_geometry();
        load_fonts_from(paint_test::test_support_font(), game_font_boxes());
        notus::impl::details::replace_screen_device(480, 480);
    }
    void TearDown() override
    {
        unload_fonts();
        reset_board_geometry();
        ResourceManager::Unload();
    }
    graphics::surface& screen() { return *notus::impl::details::screen_device(); }
    void clear() { screen().clear(agg::rgba8(key.r, key.g, key.b, 255)); }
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
    const ItemConfig& strip = ResourceManager::GetItemConfig(2, 10);
    const GameForm::area a{strip.left, strip.top, strip.right - strip.left, strip.bottom - strip.top};
    for (int text = 260; text <= 288; ++text) {
        if (text > 266 && text < 280)
            continue;
        GameForm::towers_creatures_model m;
        m.mode = text < 280 ? 0 : 1;
        m.name = ResourceManager::GetString(text);
        clear();
        GameForm::paint_name_strip(m, a);
        EXPECT_EQ(spill(strip), "") << "text " << text;
    }
}

TEST_P(shipped_texts_fit, the_game_screen_messages_fit_their_window)
{
    const ItemConfig& box = ResourceManager::GetItemConfig(2, 9);
    const GameForm::area a{box.left, box.top, box.right - box.left, box.bottom - box.top};
    // A wave called early gives at most its countdown's seconds: below 100.
    for (const auto& text :
         {ResourceManager::GetString(410), GameForm::bonus_message(ResourceManager::GetString(411), 99)}) {
        GameForm::block_label_model m;
        GameForm::set_message(m, text, GameForm::bonus_colour);
        clear();
        GameForm::paint_block_label(m, a);
        EXPECT_EQ(spill(box), "") << std::string(text.begin(), text.end());
    }
}

TEST_P(shipped_texts_fit, the_publish_status_fits_its_line_on_the_game_over_screen)
{
    const ItemConfig& line = ResourceManager::GetItemConfig(17, 14);
    for (const auto& text : {line.text, ResourceManager::GetString(251)}) {
        clear();
        label_font->draw_aligned(text, screen(), line.left, line.right, line.top, line.bottom, 255,
                                 text_renderer::align_centre);
        EXPECT_EQ(spill(line), "") << std::string(text.begin(), text.end());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, shipped_texts_fit, ::testing::Values("en", "de"));

} // namespace
