// Digit strips: what lands in the cells, and where numbers are drawn.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/devices.hpp"
#include "graphics/digit_images.hpp"
#include "graphics/svg_reader.hpp"
#include "tests/graphics/surface_pixels.hpp"
#include "tests/support/test_support.hpp"

namespace {

// The tests write small XML documents to a temporary file, let load_digit_images turn them into a
// strip of 11 square cells, and check either the strip's bytes or the pixels that draw_number and
// draw_number_right_aligned leave on the screen device. That device is global state shared by the
// drawing code and the pixel probes, so the fixture replaces and clears it before each test.
constexpr int cell = 11;

// Eleven shapes in one frame; shape i fills only row i of its cell, so a
// drawn cell tells by its opaque row which cell it came from.
std::string row_digits(int count)
{
    std::string xml = "<digits>";
    // The unfilled 11 x 11 rect paints nothing but gives each shape the extent of a full cell, so
    // the one-pixel bar keeps its place at row i.
    for (int i = 0; i < count; ++i)
        xml += "<g><rect width=\"11\" height=\"11\" fill=\"none\"/><rect y=\"" + std::to_string(i) +
               "\" width=\"11\" height=\"1\"/></g>";
    return xml + "</digits>";
}

class Digits : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The furthest probe below is column 126 (121 + 5), so a width of 200 leaves room to check
        // for stray cells after the last digit.
        notus::impl::details::replace_screen_device(200, 40);
        notus::impl::details::screen_device()->clear();
    }

    digit_images load(const std::string& xml)
    {
        const auto file = dir_.path() / "digits.dat";
        test_support::write_file(file, xml);
        digit_images images;
        load_digit_images(images, "black", cell, file);
        return images;
    }

    static int alpha(int x, int y) { return surface_pixels::at(*notus::impl::details::screen_device(), x, y).a; }

    // The cell drawn with its top-left corner at (x, y): -1 for none, -2 for
    // more than one opaque row in its middle column.
    static int cell_at(int x, int y)
    {
        int found = -1;
        for (int r = 0; r < cell; ++r) {
            // The middle column is probed because column 0 may hold pixels lent by the cell drawn
            // to its left.
            if (alpha(x + cell / 2, y + r) == 0)
                continue;
            if (found != -1)
                return -2;
            found = r;
        }
        return found;
    }

    test_support::temp_dir dir_;
};

TEST_F(Digits, CellsHoldTheShapesInOrder)
{
    digit_images images = load(row_digits(11));
    ASSERT_TRUE(images.strip);
    EXPECT_EQ(images.cell_width, cell);
    EXPECT_EQ(images.cell_height, cell);
    EXPECT_EQ(images.strip->width(), 11 * cell);
    EXPECT_EQ(images.strip->height(), cell);
    const auto* px = images.strip->pixels();
    // Pixels take 4 bytes with alpha last, and rows are 121 pixels wide: for k = 2, r = 2 the
    // index is (242 + 22 + 5) * 4 + 3 = 1079.
    for (int k = 0; k < 11; ++k)
        for (int r = 0; r < cell; ++r)
            EXPECT_EQ(px[(static_cast<std::size_t>(r) * images.strip->width() + k * cell + 5) * 4 + 3],
                      r == k ? 255 : 0)
                << "cell " << k << " row " << r;
}

TEST_F(Digits, NumbersLandCellByCell)
{
    digit_images images = load(row_digits(11));
    // Each case draws at the top-left; right-aligned ones end at column 110.
    struct number_case {
        bool right;
        int value;
        int zeros;
        std::vector<int> cells;
    };
    // Cell 0 is the minus sign and digit d is cell d + 1, so 42 gives 5, 3. The zeros count is
    // added in front of the digits, after any minus: 7 with 2 zeros reads 007. INT_MIN has no
    // positive int counterpart and fills all 11 cells.
    const number_case cases[] = {
        {true, 42, 0, {5, 3}},
        {true, -5, 0, {0, 6}},
        {true, 0, 0, {1}},
        {false, 7, 2, {1, 1, 8}},
        {false, -3, 1, {0, 1, 4}},
        {false, 1234567890, 0, {2, 3, 4, 5, 6, 7, 8, 9, 10, 1}},
        {true, INT_MIN, 0, {0, 3, 2, 5, 8, 5, 9, 4, 7, 5, 9}},
    };
    for (const number_case& c : cases) {
        // Pixels left by the previous case could make cell_at return -2 or a stale row.
        notus::impl::details::screen_device()->clear();
        const int n = static_cast<int>(c.cells.size());
        // For 42, n is 2 and left is 121 - 22 = 99, so the cells start at columns 99 and 110.
        const int left = c.right ? 11 * cell - n * cell : 0;
        if (c.right)
            draw_number_right_aligned(11 * cell, images, 3, c.value);
        else
            draw_number(0, images, 3, c.value, c.zeros);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(cell_at(left + i * cell, 3), c.cells[i]) << c.value << " #" << i;
        // With left at 0 the probe would fall at a negative column.
        if (left >= cell) {
            EXPECT_EQ(cell_at(left - cell, 3), -1) << c.value; // nothing before the first cell
        }
        EXPECT_EQ(cell_at(left + n * cell, 3), -1) << c.value; // nor after the last
    }
}

TEST_F(Digits, TheCellToTheRightLendsItsFirstColumn)
{
    digit_images images = load(row_digits(11));
    draw_number(0, images, 0, 0, 0); // cell 1 at x 0..10 and cell 2's first column at x 11
    EXPECT_EQ(alpha(10, 1), 255);
    EXPECT_EQ(alpha(11, 2), 255);
    // Row 1 being empty here shows that column 11 comes from cell 2 and is not cell 1 stretched.
    EXPECT_EQ(alpha(11, 1), 0);
}

TEST_F(Digits, FilesThatCannotBeReadLeaveTheStripEmpty)
{
    const std::string cases[] = {
        "",
        "<digits><g>",
        "<!-- nothing but a comment -->",
        "not xml at all",
    };
    for (const std::string& xml : cases) {
        digit_images images = load(xml);
        ASSERT_TRUE(images.strip) << xml;
        EXPECT_EQ(images.strip->width(), 11 * cell);
        for (std::size_t i = 0; i < images.strip->byte_size(); ++i)
            ASSERT_EQ(images.strip->pixels()[i], 0) << xml;
    }
    digit_images missing;
    load_digit_images(missing, "black", cell, dir_.path() / "no-such-file.dat");
    ASSERT_TRUE(missing.strip);
    EXPECT_EQ(missing.strip->pixels()[0], 0);
}

TEST_F(Digits, MissingShapesDrawNothing)
{
    digit_images images = load(row_digits(4)); // minus, 0, 1, 2
    draw_number(0, images, 0, 2019, 0);
    EXPECT_EQ(cell_at(0, 0), 3);
    EXPECT_EQ(cell_at(cell, 0), 1);
    // The digits of 2019 ask for cells 3, 1, 2 and 10; only cells 0 to 3 have shapes, so the 9
    // leaves a gap.
    EXPECT_EQ(cell_at(2 * cell, 0), 2);
    EXPECT_EQ(cell_at(3 * cell, 0), -1);
}

TEST_F(Digits, ABadShapeRaisesTheReadersException)
{
    // This XML is well formed, so the failure comes from reading the path, and it reaches the
    // caller instead of yielding an empty strip.
    test_support::write_file(dir_.path() / "digits.dat", "<d><path d=\"M0 0 A1 1 0 0 0 5 5\"/></d>");
    digit_images images;
    EXPECT_THROW(load_digit_images(images, "black", cell, dir_.path() / "digits.dat"), agg::svg::exception);
}

} // namespace
