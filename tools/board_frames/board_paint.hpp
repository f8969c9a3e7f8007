#pragma once
// What painting the board headless needs before the skin is loaded, shared
// by board_frames and helpgen: the board geometry of the area, the head-up
// corners, a screen device of the board's size over a plain background, and
// the fonts sized from the items the resources give them at the default window.
#include "game/board_geometry.hpp"
#include "graphics/devices.hpp"
#include "graphics/fonts.hpp"
#include "platform/folders.hpp"
#include "tools/sim/sim_runner.hpp"

#include <memory>

namespace board_paint {

// What the board's wash lies over in the pictures, where the game has its logo.
inline const agg::rgba8 backdrop{90, 110, 70, 255};

// The board set up as the game's start-up does it (its wash premultiplied);
// the simulation fixes the same geometry again before it makes the game.
inline void prepare(const sim::options& o)
{
    set_up_board_for_area(o.area_width, o.area_height);
    const int w = board_state().columns * board_state().cell_size + 1;
    const int h = board_state().rows * board_state().cell_size + 1;
    board_state().hud_corners = {{{3 * board_state().cell_size, board_state().cell_size / 4},
                                  {8 * board_state().cell_size, board_state().cell_size / 4},
                                  {14 * board_state().cell_size, board_state().cell_size / 4},
                                  {19 * board_state().cell_size, board_state().cell_size / 4}}};
    notus::impl::details::replace_screen_device(w, h);
    background_surface() = std::make_shared<notus::traits::device::offscreen>(w, h);
    background_surface()->clear(backdrop);
    load_fonts_from(platform::to_path(get_resources_folder() + u"impact.ttf"), {60, 100, 20, board_state().cell_size});
}

} // namespace board_paint
