#include "tests/support/layer_state.hpp"

#include "audio/engine.hpp"
#include "game/board_geometry.hpp"
#include "game/commands.hpp"
#include "game/game_hooks.hpp"
#include "game/skin.hpp"
#include "graphics/fonts.hpp"

namespace test_support {

void reset_layer_state()
{
    // The sprites first: nothing may draw with a font or on a board meanwhile.
    skin::free_skin_images();
    game_object::sprites() = {};
    unload_fonts();
    reset_board_geometry();
    processor::reset();
    music::reset_audio();
}

} // namespace test_support
