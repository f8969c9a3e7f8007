// The game font's boxes as start-up takes them from the layout.
#include "app/game_fonts.hpp"
#include "game/board_geometry.hpp"
#include "resource_manager/resource_manager.hpp"
#include "tests/support/layer_state.hpp"

#include <gtest/gtest.h>
#include <stdexcept>

TEST(GameFonts, BoxesComeFromTheLabelTheNameAreaAndTheCell)
{
    test_support::layer_state_guard layers;
    const ItemConfig label{1, 5, 0, 0, u"", 10, 10, 200, 50};
    const ItemConfig names{2, 10, 0, 0, u"", 5, 6, 35, 30};
    // A 390 x 330 area makes cells of 13 pixels.
    fix_board_geometry_for_area(390, 330);
    ResourceManager::SetItemConfigs({label, names});
    const font_boxes boxes = game_font_boxes();
    EXPECT_EQ(boxes.label_box_height, 40);
    EXPECT_EQ(boxes.name_width, 30);
    EXPECT_EQ(boxes.name_height, 24);
    EXPECT_EQ(boxes.cell_size, 13);

    // Without either box the fonts cannot be sized: start-up stops.
    ResourceManager::SetItemConfigs({names});
    EXPECT_THROW(game_font_boxes(), std::invalid_argument) << "no label box";
    ResourceManager::SetItemConfigs({label});
    EXPECT_THROW(game_font_boxes(), std::invalid_argument) << "no name area";
    ResourceManager::Unload();
}
