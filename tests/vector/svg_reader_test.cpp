// The SVG reader: its errors, colours, attributes, path data and transforms.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/vector/svg_test_support.hpp"

using svg_test::error_of;
using svg_test::read;

namespace {

// Feeds small SVG snippets, mostly from tables of cases, to the reader and checks what it stores
// or refuses. The shared helpers parse a snippet and walk its root element into a new path
// renderer; the tests then compare error messages, path attributes, raw vertices, bounding boxes
// and transforms. Colours and numbers are also checked by calling their parsers directly. The
// table loops print the input with a failure, so a broken case can be told from its neighbours.
// One test replaces the number parser and has to put it back before later tests run.
struct error_case {
    const char* xml;
    const char* message;
};

TEST(SvgReader, ErrorsCarryTheirMessages)
{
    // The whole message is compared, so the prefix and the six decimals in -1.000000 are pinned
    // too. X and F fail at different stages: the tokenizer refuses X as a character, while F gets
    // through it and is refused by the path parser. In the last case each style: makes the value
    // one more nested style, until the depth limit stops it.
    const error_case cases[] = {
        {R"~(<g><path d="M0 0 L1 1"><path d="M0 0 L2 2"/></path></g>)~", "start_element: Nested path"},
        {R"~(<path fill="Red" d="M0 0 L1 1"/>)~", "parse_color: Invalid color name 'Red'"},
        {R"~(<path fill="nosuchcolour" d="M0 0 L1 1"/>)~", "parse_color: Invalid color name 'nosuchcolour'"},
        {R"~(<rect width="-1" height="5"/>)~", "parse_rect: Invalid width: -1.000000"},
        {R"~(<rect width="4" height="-2.5"/>)~", "parse_rect: Invalid height: -2.500000"},
        {R"~(<polygon points="1 2 3"/>)~", "parse_poly: Odd number of coordinates"},
        {R"~(<polyline points="1"/>)~", "parse_poly: Too few coordinates"},
        {R"~(<polygon points=""/>)~", "parse_poly: Too few coordinates"},
        {R"~(<path d="M0 0 A 5 5 0 0 1 10 10"/>)~", "parse_path: Command A: NOT IMPLEMENTED YET"},
        {R"~(<path d="M0 0 X 1 1"/>)~", "path_tokenizer::next : Invalid Character X"},
        {R"~(<path d="M0 0 F 1 1"/>)~", "parse_path: Invalid Command F"},
        {R"~(<path d="M0"/>)~", "parse_path: Unexpected end of path"},
        {R"~(<path d="M0 L1 1"/>)~", "parse_path: Command M: bad or missing parameters"},
        {R"~(<path d="C1 2 3 4 5"/>)~", "parse_path: Unexpected end of path"},
        {R"~(<g transform="translate(1, 2"><path d="M0 0 L1 1"/></g>)~", "parse_transform_args: Invalid syntax"},
        {R"~(<g transform="rotate 45"><path d="M0 0 L1 1"/></g>)~", "parse_transform_args: Invalid syntax"},
        {R"~(<g transform="matrix(1 2 3 4 5)"/>)~", "parse_matrix: Invalid number of arguments"},
        {R"~(<g transform="rotate(10 20)"/>)~", "parse_rotate: Invalid number of arguments"},
        {R"~(<g transform="scale(1 2 3)"/>)~", "parse_transform_args: Too many arguments"},
        {R"~(<g style="style:style:style:style:style:style:style:style:style:style:fill:red"/>)~",
         "parse_style: Too deeply nested"},
    };
    // A snippet that reads without an exception gives an empty string here, which matches none of
    // the expected messages.
    for (const error_case& c : cases)
        EXPECT_EQ(error_of(c.xml), c.message) << c.xml;
}

TEST(SvgReader, MessagesQuoteOnlyABoundedPartOfTheInput)
{
    const std::string name(100000, 'q');
    std::string message = error_of("<path fill=\"" + name + "\" d=\"M0 0 L1 1\"/>");
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(message.rfind("parse_color: Invalid color name 'qqqq", 0), 0u) << message.substr(0, 80);
    // The limit covers the fixed text as well as the quoted part; with the name quoted in full,
    // the message would exceed 100000 characters.
    EXPECT_LT(message.size(), 120u);

    // The cut never splits a UTF-8 sequence.
    std::string wide;
    for (int i = 0; i < 40; ++i)
        wide += "\xC3\xA9"; // é
    message = error_of("<path fill=\"" + wide + "\" d=\"M0 0 L1 1\"/>");
    // The quoted part lies between the first quote and the dots that mark the cut. Its characters
    // all take two bytes, so an odd length would mean that the last one was cut in half.
    const std::size_t quote = message.find('\'');
    const std::string quoted = message.substr(quote + 1, message.find("...") - quote - 1);
    EXPECT_EQ(quoted.size() % 2, 0u);
}

TEST(SvgReader, DeepNestingIsRefusedNotWalked)
{
    // Built in memory, past the byte check, the walk itself refuses it.
    TiXmlElement root("g");
    // Each new element is linked under the previous one, which makes a single chain 1000 levels
    // below the root. The parent owns what is linked to it, so the root frees the whole chain when
    // it leaves scope.
    TiXmlNode* at = &root;
    for (int i = 0; i < 1000; ++i)
        at = at->LinkEndChild(new TiXmlElement("g"));
    agg::svg::path_renderer path;
    EXPECT_THROW(agg::svg::read_element(root, path), agg::svg::exception);
}

// Expected channels run from 0 to 255, with alpha last.
struct colour_case {
    const char* text;
    int r, g, b, a;
};

TEST(SvgReader, ColoursFromHexAndKeywords)
{
    // The digits after # form one number whose lowest byte is blue: f80 is 0x000f80, so red is 0,
    // green 0x0f = 15 and blue 0x80 = 128. No digits at all give opaque black. The keywords
    // include one that is the beginning of another, yellow and yellowgreen. The row of z is
    // accepted with alpha 0, whereas the unknown names among the error cases throw.
    const colour_case cases[] = {
        {"#ff8800", 255, 136, 0, 255},      {"#f80", 0, 15, 128, 255}, // short forms are read as plain numbers
        {"#fff", 0, 15, 255, 255},          {"#", 0, 0, 0, 255},
        {"  #0000ff", 0, 0, 255, 255},      {"red", 255, 0, 0, 255},
        {"yellow", 255, 255, 0, 255},       {"lightgoldenrodyellow", 250, 250, 210, 255},
        {"yellowgreen", 154, 205, 50, 255}, {"aliceblue", 240, 248, 255, 255},
        {"zzzzzzzzzzz", 0, 0, 0, 0},
    };
    for (const colour_case& c : cases) {
        agg::rgba8 col = agg::svg::parse_color(c.text);
        EXPECT_EQ(col.r, c.r) << c.text;
        EXPECT_EQ(col.g, c.g) << c.text;
        EXPECT_EQ(col.b, c.b) << c.text;
        EXPECT_EQ(col.a, c.a) << c.text;
    }
    // One letter more than a valid keyword must be refused, not matched by its first twenty
    // letters.
    EXPECT_THROW(agg::svg::parse_color("lightgoldenrodyellowx"), agg::svg::exception);
}

TEST(SvgReader, AttributesActInDocumentOrder)
{
    // The first two paths differ only in attribute order. Opacity after the colour scales its
    // alpha, 0.5 * 255 rounded to 128; opacity before it is lost, because setting the colour
    // brings back alpha 255. The third path asks for a stroke opacity of 2, which is held to 255.
    // The fourth gives unknown cap and join names, which leave the defaults in place.
    auto p = read(R"~(<g><path fill="red" fill-opacity="0.5" d="M0 0 L1 1"/>)~"
                  R"~(<path fill-opacity="0.5" fill="red" d="M0 0 L1 1"/>)~"
                  R"~(<path stroke="blue" stroke-opacity="2" stroke-width="3" stroke-linecap="round")~"
                  R"~( stroke-linejoin="bevel" stroke-miterlimit="7" d="M0 0 L1 1"/>)~"
                  R"~(<path stroke-linecap="other" stroke-linejoin="other" fill="none" d="M0 0 L1 1"/></g>)~");
    ASSERT_EQ(p->path_count(), 4u);
    EXPECT_EQ(p->path_attr(0).fill_color.a, 128);
    EXPECT_EQ(p->path_attr(1).fill_color.a, 255);
    const agg::svg::path_attributes& s = p->path_attr(2);
    EXPECT_TRUE(s.stroke_flag);
    EXPECT_EQ(s.stroke_color.b, 255);
    EXPECT_EQ(s.stroke_color.a, 255);
    EXPECT_EQ(s.stroke_width, 3.0);
    EXPECT_EQ(s.line_cap, agg::round_cap);
    EXPECT_EQ(s.line_join, agg::bevel_join);
    EXPECT_EQ(s.miter_limit, 7.0);
    const agg::svg::path_attributes& d = p->path_attr(3);
    EXPECT_FALSE(d.fill_flag);
    EXPECT_EQ(d.line_cap, agg::butt_cap);
    EXPECT_EQ(d.line_join, agg::miter_join);
    // Every attribute set pushed for an element must have been popped by the end of the walk, or
    // later elements would inherit from closed ones.
    EXPECT_EQ(p->attr_stack_size(), 0u);
}

TEST(SvgReader, StyleDeclarationsAreTrimmed)
{
    // Covers spaces around names and values, empty declarations between semicolons, and a doubled
    // colon, after which the width still reads as 4.
    auto p = read(R"~(<path style=" fill:blue ; ;stroke : red;;stroke-width:: 4 ;" d="M0 0 L1 1"/>)~");
    ASSERT_EQ(p->path_count(), 1u);
    const agg::svg::path_attributes& a = p->path_attr(0);
    EXPECT_EQ(a.fill_color.b, 255);
    EXPECT_TRUE(a.stroke_flag);
    EXPECT_EQ(a.stroke_color.r, 255);
    EXPECT_EQ(a.stroke_width, 4.0);
}

TEST(SvgReader, GroupsPassTheirAttributesOnAndRestoreThem)
{
    // The first path combines the group's blue fill with its own red stroke. The second comes
    // after the group has closed and must be back at the defaults: filled, without blue, and
    // without a stroke.
    auto p = read(R"~(<svg><g fill="blue"><path stroke="red" d="M0 0 L1 1"/></g><path d="M0 0 L1 1"/></svg>)~");
    ASSERT_EQ(p->path_count(), 2u);
    EXPECT_EQ(p->path_attr(0).fill_color.b, 255);
    EXPECT_TRUE(p->path_attr(0).stroke_flag);
    EXPECT_EQ(p->path_attr(0).stroke_color.r, 255);
    EXPECT_EQ(p->path_attr(1).fill_color.b, 0);
    EXPECT_TRUE(p->path_attr(1).fill_flag);
    EXPECT_FALSE(p->path_attr(1).stroke_flag);
}

struct vertex {
    unsigned cmd;
    double x, y;
};

// Reads the storage by index, before any curve is flattened, so curves show up as their control
// points and end points.
std::vector<vertex> vertices_of(const agg::svg::path_renderer& p)
{
    std::vector<vertex> out;
    for (unsigned i = 0; i < p.storage().total_vertices(); ++i) {
        // Zeroed first, so that no indeterminate coordinate can reach a comparison.
        vertex v{};
        v.cmd = p.storage().vertex(i, &v.x, &v.y);
        out.push_back(v);
    }
    return out;
}

// An empty list means that the snippet is read without error but adds no vertices.
struct geometry_case {
    const char* xml;
    std::vector<vertex> expected;
};

TEST(SvgReader, PathDataAndShapesGiveTheirVertices)
{
    // A curve command is repeated for each of its points: two entries for a quadratic, three for a
    // cubic. Closing a polygon is a command combined with a flag; they come from different enums,
    // hence the cast.
    const unsigned M = agg::path_cmd_move_to, L = agg::path_cmd_line_to, Q = agg::path_cmd_curve3,
                   C = agg::path_cmd_curve4, Z = static_cast<unsigned>(agg::path_cmd_end_poly) | agg::path_flags_close,
                   S = agg::path_cmd_stop;
    // Further pairs after M stay moves, while further pairs after L are lines. Reflection mirrors
    // the last control point about the current point: with (2, 4) and (4, 0) that is (2 * 4 - 2, 2
    // * 0 - 4) = (6, -4). The cubic case mirrors (3, 2) about (4, 0) to (5, -2) in the same way.
    const geometry_case cases[] = {
        {R"~(<path d="M0 0 L10 0 10 10 z"/>)~", {{M, 0, 0}, {L, 10, 0}, {L, 10, 10}, {Z, 0, 0}}},
        {R"~(<path d="M 1 2 3 4"/>)~", {{M, 1, 2}, {M, 3, 4}}},
        {R"~(<path d="m10,10 l5 0 h5 v5 H0 V1"/>)~",
         {{M, 10, 10}, {L, 15, 10}, {L, 20, 10}, {L, 20, 15}, {L, 0, 15}, {L, 0, 1}}},
        // A signed exponent is cut: 1e-5 reads as 1 and -5.
        // A second point ends the number: 2.5.5 reads as 2.5.
        {R"~(<path d="M1e-5 L2.5.5 1"/>)~", {{M, 1, -5}, {L, 2.5, 1}}},
        {R"~(<path d="M0 0 q5 5 10 0"/>)~", {{M, 0, 0}, {Q, 5, 5}, {Q, 10, 0}}},
        // A smooth quadratic after a line takes the current point as control point.
        {R"~(<path d="M0 0 L4 0 T8 0"/>)~", {{M, 0, 0}, {L, 4, 0}, {Q, 4, 0}, {Q, 8, 0}}},
        // After a quadratic it reflects the previous control point.
        {R"~(<path d="M0 0 Q2 4 4 0 t4 0"/>)~", {{M, 0, 0}, {Q, 2, 4}, {Q, 4, 0}, {Q, 6, -4}, {Q, 8, 0}}},
        {R"~(<path d="M0 0 C1 2 3 2 4 0 S7 -2 8 0"/>)~",
         {{M, 0, 0}, {C, 1, 2}, {C, 3, 2}, {C, 4, 0}, {C, 5, -2}, {C, 7, -2}, {C, 8, 0}}},
        {R"~(<path d="M1 1 c1 1 2 2 3 3"/>)~", {{M, 1, 1}, {C, 2, 2}, {C, 3, 3}, {C, 4, 4}}},
        // Smooth forms without a current point add nothing.
        {R"~(<path d="T1 1 S1 1 2 2"/>)~", {}},
        {R"~(<rect x="1" y="2" width="3" height="4"/>)~", {{M, 1, 2}, {L, 4, 2}, {L, 4, 6}, {L, 1, 6}, {Z, 0, 0}}},
        {R"~(<rect width="10" height="0"/>)~", {}},
        {R"~(<line x1="1" y1="2" x2="3" y2="4"/>)~", {{M, 1, 2}, {L, 3, 4}}},
        {R"~(<polyline points="1,2 3,4 5,6"/>)~", {{M, 1, 2}, {L, 3, 4}, {L, 5, 6}}},
        {R"~(<polygon points="1 2,3 4 5 6"/>)~", {{M, 1, 2}, {L, 3, 4}, {L, 5, 6}, {Z, 0, 0}}},
        // Each later path starts after a stop.
        {R"~(<g><line x2="1"/><line x2="2"/></g>)~", {{M, 0, 0}, {L, 1, 0}, {S, 0, 0}, {M, 0, 0}, {L, 2, 0}}},
    };
    for (const geometry_case& c : cases) {
        auto p = read(c.xml);
        std::vector<vertex> got = vertices_of(*p);
        // Has to be an ASSERT: the loop below indexes the expected list by the size of the result
        // and would run past its end if they differed.
        ASSERT_EQ(got.size(), c.expected.size()) << c.xml;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].cmd, c.expected[i].cmd) << c.xml << " vertex " << i;
            // Only the command of a stop is compared; its zeros in the table are placeholders.
            if (c.expected[i].cmd == S)
                continue;
            EXPECT_DOUBLE_EQ(got[i].x, c.expected[i].x) << c.xml << " vertex " << i;
            EXPECT_DOUBLE_EQ(got[i].y, c.expected[i].y) << c.xml << " vertex " << i;
        }
    }
}

TEST(SvgReader, ElementsOutsideTheSubsetAreWalkedThrough)
{
    // Unknown elements raise no error and their children are still visited, so the path inside
    // defs counts while the circle adds nothing.
    auto p = read(R"~(<svg><title>The logo</title><defs><circle r="5"/><path d="M0 0 L1 1"/></defs></svg>)~");
    EXPECT_EQ(p->path_count(), 1u);
}

TEST(SvgReader, BoundingBoxCoversControlPoints)
{
    // The curve itself rises only to y = 75, halfway along; the box reaches 100 because it is
    // taken over the stored points.
    auto p = read(R"~(<path d="M0 0 C0 100 10 100 10 0"/>)~");
    double x1, y1, x2, y2;
    p->bounding_rect(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 0.0);
    EXPECT_EQ(y1, 0.0);
    EXPECT_EQ(x2, 10.0);
    EXPECT_EQ(y2, 100.0);

    // With no vertices the box comes back inside out, minimum above maximum, which a caller can
    // test for.
    agg::svg::path_renderer empty;
    empty.bounding_rect(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 1e100);
    EXPECT_EQ(x2, -1e100);
}

struct transform_case {
    const char* transform;
    double x, y;   // a point
    double tx, ty; // where the transform takes it
};

TEST(SvgReader, TransformsActRightToLeft)
{
    // The transform written last acts on the point first. For translate(10) scale(2), (1, 1)
    // becomes (2, 2) and then (12, 2); with the two swapped it becomes (11, 1) and then (22, 2). A
    // single number scales both axes but translates only x.
    const transform_case cases[] = {
        {"rotate(90 10 10)", 20, 10, 10, 20},
        {"rotate(90)", 1, 0, 0, 1},
        {"scale(2)", 3, 4, 6, 8},
        {"scale(2 2)", 3, 4, 6, 8},
        {"scale(2,3)", 1, 1, 2, 3},
        {"translate(5)", 1, 1, 6, 1},
        {"translate(10) scale(2)", 1, 1, 12, 2},
        {"scale(2) translate(10)", 1, 1, 22, 2},
        {"matrix(1 0 0 1 7 -8)", 0, 0, 7, -8},
        {"skewX(45)", 0, 1, 1, 1},
        {"skewY(45)", 1, 0, 1, 1},
        // Without numbers, translations and skews are zero and scales one.
        {"translate() scale() skewX() skewY()", 3, 4, 3, 4},
        {"garbage, then translate(1 1)", 0, 0, 1, 1},
    };
    for (const transform_case& c : cases) {
        // The path data is there only so that a path exists to carry the matrix.
        auto p = read(std::string("<path transform=\"") + c.transform + "\" d=\"M0 0 L1 1\"/>");
        ASSERT_EQ(p->path_count(), 1u) << c.transform;
        double x = c.x, y = c.y;
        p->path_attr(0).transform.transform(&x, &y);
        // Rotations and skews go through sines and tangents, so their results are compared with a
        // tolerance.
        EXPECT_NEAR(x, c.tx, 1e-9) << c.transform;
        EXPECT_NEAR(y, c.ty, 1e-9) << c.transform;
    }
}

// The value is compared exactly, without a tolerance.
struct number_case {
    const char* text;
    double value;
};

TEST(SvgReader, NumbersIgnoreTheLocale)
{
    // Reading stops at the first character that cannot continue the number, so 7px gives 7 and
    // 0x10 gives its leading 0. An exponent mark without digits is ignored. Text that does not
    // start with a number gives 0, and so do values too small for a double.
    const number_case cases[] = {
        {"1.5", 1.5},
        {"  -2.25", -2.25},
        {"+3", 3},
        {".5", 0.5},
        {"-.5e1", -5},
        {"1e3", 1000},
        {"1e", 1},
        {"1.5.5", 1.5},
        {"7px", 7},
        {"", 0},
        {"-", 0},
        {"abc", 0},
        {"inf", 0},
        {"nan", 0},
        {"0x10", 0},
        {"1e-400", 0},
        {"0.0000000000000000000000001e-300", 0},
    };
    for (const number_case& c : cases)
        EXPECT_EQ(agg::svg::parse_decimal(c.text), c.value) << c.text;
    // Values too large for a double become infinity with their sign kept; they raise no error.
    EXPECT_EQ(agg::svg::parse_decimal("1e400"), HUGE_VAL);
    EXPECT_EQ(agg::svg::parse_decimal("-123456789e310"), -HUGE_VAL);

    // The hook is used for every number of a document.
    agg::svg::set_number_parser([](const char*) { return 2.0; });
    // Every 9 must arrive as the 2 the hook returns, which puts both ends of the line at (2, 2).
    auto p = read(R"~(<line x1="9" y1="9" x2="9" y2="9"/>)~");
    // Without this reset the hook would keep answering 2 in whatever test runs next.
    agg::svg::set_number_parser(nullptr);
    double x1, y1, x2, y2;
    p->bounding_rect(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 2.0);
    EXPECT_EQ(y2, 2.0);
}

TEST(SvgReader, DocumentsThatDoNotParseGiveNoRoot)
{
    struct doc_case {
        std::string bytes;
        bool parses;
    };
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<g>";
    // A quote inside an unquoted value must not hide the tags after it.
    std::string disguised = "<a x=b\"c>";
    for (int i = 0; i < 5000; ++i)
        disguised += "<a>";
    // A hundred closed groups stay within the depth limit, and the tags inside the comment neither
    // count as nesting nor need closing.
    std::string shallow = "<svg>";
    for (int i = 0; i < 100; ++i)
        shallow += "<g>";
    for (int i = 0; i < 100; ++i)
        shallow += "</g>";
    shallow += "<!-- <g><g><g> --></svg>";
    // A text holding just a comment counts as not parsed, since it has no element to serve as
    // root. A leading UTF-8 byte order mark is accepted.
    const doc_case cases[] = {
        {"<svg><path d='M0 0 L1 1'/></svg>", true},
        {"<?xml version=\"1.0\"?><!-- logo --><svg/>", true},
        {"", false},
        {"<!-- only a comment -->", false},
        {"<svg><g></svg>", false},
        {"\xEF\xBB\xBF<svg/>", true},
        {deep, false},
        {disguised, false},
        {shallow, true},
    };
    for (const doc_case& c : cases) {
        TiXmlDocument doc;
        EXPECT_EQ(agg::svg::parse_document(doc, c.bytes), c.parses) << c.bytes.substr(0, 60);
        // A refused document must also offer no root, so that a caller who checks only the root
        // draws nothing.
        EXPECT_EQ(agg::svg::root_element(doc) != nullptr, c.parses) << c.bytes.substr(0, 60);
    }
}

} // namespace
