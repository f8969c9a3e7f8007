// The gallery's controls pages under scripted input: shots of the back
// buffer, read back from PNG and probed where the controls lie.
#include "tests/gui/gallery/shot_fixture.hpp"

namespace {

using gallery_test::rgb;

class ControlsShot : public gallery_test::shot_fixture {
protected:
    static bool light_panel(rgb c) { return c[0] > 200 && c[1] > 215 && c[2] > 205; }
};

const rgb focus{255, 155, 0};

} // namespace

TEST_F(ControlsShot, TheFormAndItsComboBoxOpenedByAClick)
{
    auto closed = shoot("controls");
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(at(*closed, 22, 64), focus);            // the push button holds the focus
    EXPECT_FALSE(light_panel(at(*closed, 300, 350))); // the combo box's list is hidden

    gallery::script().reset();
    ASSERT_TRUE(gallery::script().add_clicks("300,300")); // its label box
    auto open = shoot("controls");
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(light_panel(at(*open, 400, 322))); // row 0, "Easy"
    const rgb chosen = at(*open, 400, 347);        // row 1, "Normal", washed
    EXPECT_LT(chosen[0], at(*open, 400, 322)[0]);
    EXPECT_EQ(at(*open, 241, 370), focus); // the open list has the focus
    EXPECT_NE(at(*open, 22, 64), focus);
}

TEST_F(ControlsShot, AHelpPageWithAPictureScrolledByTwoRows)
{
    auto top = shoot("help");
    ASSERT_NE(top, nullptr);
    gallery::script().reset();
    ASSERT_TRUE(gallery::script().add_clicks("200,150"));
    ASSERT_TRUE(gallery::script().add_keys("Down Down"));
    auto scrolled = shoot("help");
    ASSERT_NE(scrolled, nullptr);
    // The picture's red centre stands 32 pixels (two 16-pixel rows) higher.
    const rgb red_before = at(*top, 74, 136);
    const rgb red_after = at(*scrolled, 74, 104);
    EXPECT_GT(red_before[0], 170);
    EXPECT_LT(red_before[1], 110);
    EXPECT_EQ(red_after, red_before);
    EXPECT_EQ(at(*scrolled, 41, 200), focus); // the click gave the page the focus
    EXPECT_NE(at(*top, 41, 200), focus);
}
