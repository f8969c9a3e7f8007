#include "foundation/text_numbers.hpp"

#include <gtest/gtest.h>
#include <cstdint>
#include <locale>
#include <sstream>
#include <string>

namespace {

// Two numbers read one after the other by a formatted stream in the C
// locale: how many were read, the values, and where the stream stood after
// the last one read.
struct stream_reads {
    int count = 0;
    std::int32_t first = -1, second = -1;
    std::size_t pos = 0;
};

stream_reads read_by_stream(const std::string& text)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    stream_reads r;
    std::int32_t v = 0;
    for (std::int32_t* into : {&r.first, &r.second}) {
        if (!(in >> v))
            break;
        *into = v;
        ++r.count;
        r.pos = in.eof() ? text.size() : static_cast<std::size_t>(in.tellg());
    }
    return r;
}

} // namespace

// The files' numbers are read as a stream reads an int, whatever the
// process locale; a stream in the C locale is the measure.
TEST(TextNumbers, TwoNumbersReadInARowAsAStreamReadsThem)
{
    const std::string texts[] = {
        "",
        "   ",
        "45",
        " 45 7",
        "+45 -7",
        "45abc 7",
        "1e3 5",
        "800 600px",
        "800px 600",
        "800,600",
        "- 5",
        "+",
        "-",
        "--5",
        "+-5",
        "2147483647 -2147483648",
        "2147483648 1",
        "-2147483649 1",
        "99999999999999999999 1",
        "00000000000000000000042 -0",
        "\t\n\v\f\r7\r\n8",
        "0x1F 2",
        "3.5 4",
        "\xD9\xA3 4", // an Arabic-Indic three
        std::string("5\0 6", 4),
    };
    for (const std::string& text : texts) {
        const stream_reads expected = read_by_stream(text);
        stream_reads got;
        std::size_t pos = 0;
        for (std::int32_t* into : {&got.first, &got.second}) {
            const std::size_t before = pos;
            if (!text_numbers::read_decimal(text, pos, *into)) {
                EXPECT_EQ(pos, before) << "moved on a failure: " << text;
                break;
            }
            ++got.count;
            got.pos = pos;
        }
        EXPECT_EQ(got.count, expected.count) << text;
        EXPECT_EQ(got.first, expected.first) << text;
        EXPECT_EQ(got.second, expected.second) << text;
        EXPECT_EQ(got.pos, expected.pos) << text;
    }
}

TEST(TextNumbers, AnAttributeGivesTheNumberItBeginsWith)
{
    const struct {
        const char* text;
        bool read;
        std::int32_t value;
    } rows[] = {
        {" 45", true, 45},  {"+45", true, 45}, {"45abc", true, 45},
        {"abc", false, 99}, {"", false, 99},   {nullptr, false, 99},
    };
    for (const auto& r : rows) {
        std::int32_t value = 99;
        EXPECT_EQ(text_numbers::read_leading_decimal(r.text, value), r.read) << (r.text ? r.text : "(null)");
        EXPECT_EQ(value, r.value) << (r.text ? r.text : "(null)");
    }
}
