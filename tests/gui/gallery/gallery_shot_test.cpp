// The gallery's framework page under scripted input: shots of the back
// buffer, read back from PNG and probed where the page's parts lie.
#include "tests/gui/gallery/shot_fixture.hpp"

namespace {

using gallery_test::rgb;

class GalleryShot : public gallery_test::shot_fixture {
protected:
    // Plays the script on the framework page and reads its shot back.
    std::unique_ptr<notus::traits::device::offscreen> shoot() { return shot_fixture::shoot("framework"); }
};

const rgb backdrop{46, 58, 74};
const rgb face{200, 215, 190};
const rgb hovered{150, 200, 120};
const rgb focus{255, 155, 0};

} // namespace

TEST_F(GalleryShot, HoverTabAndTheOpenedBand)
{
    ASSERT_TRUE(gallery::script().add_moves("100,150"));
    ASSERT_TRUE(gallery::script().add_keys("Tab"));
    auto image = shoot();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(at(*image, 10, 10), backdrop); // outside the form
    EXPECT_EQ(at(*image, 70, 150), hovered); // "Hover me", under the pointer
    EXPECT_EQ(at(*image, 260, 150), face);   // "Press me"
    EXPECT_EQ(at(*image, 63, 200), focus);   // Tab moved the focus to "Open dialog"
    EXPECT_NE(at(*image, 67, 125), focus);   // and away from "Hover me"
    // The band covers the whole form, lighter than the backdrop, with darker edges.
    const rgb band = at(*image, 240, 420);
    const rgb edge = at(*image, 41, 420);
    EXPECT_GT(band[0], backdrop[0] + 40);
    EXPECT_LT(edge[0], band[0]);
    EXPECT_EQ(at(*image, 441, 420), backdrop);
}

TEST_F(GalleryShot, AnOpenDialogWithItsFocusAndHover)
{
    ASSERT_TRUE(gallery::script().add_clicks("240,210"));
    ASSERT_TRUE(gallery::script().add_moves("265,300"));
    auto image = shoot();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(at(*image, 130, 300), face); // OK, focused by the dialog
    EXPECT_EQ(at(*image, 123, 290), focus);
    EXPECT_EQ(at(*image, 265, 300), hovered);              // Cancel, under the pointer
    EXPECT_EQ(at(*image, 110, 156), (rgb{171, 181, 171})); // the prompt's header band
    EXPECT_EQ(at(*image, 110, 250), (rgb{216, 236, 231})); // the prompt's box
}
