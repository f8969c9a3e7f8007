/*
 * Checks the function that stands in front of TinyXML and takes a document, the raw bytes and a
 * nesting limit. It must refuse malformed UTF-8, broken markup and nesting past the limit, and
 * must leave the document empty when it does. Accepted input is judged by the root attribute n,
 * read back as UTF-8. The UTF-8 checker and the function that marks bad bytes are also tested on
 * their own.
 */
#include "foundation/xml_document.hpp"

#include <gtest/gtest.h>
#include <string>
#include <tinyxml.h>

namespace {

// Start tags without end tags, so each one adds a level and none is closed.
std::string opened(int depth)
{
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += "<g>";
    return s;
}

// All start tags come before all end tags, so the innermost element sits at exactly the given
// depth.
std::string nested(int depth)
{
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += "<g>";
    for (int i = 0; i < depth; ++i)
        s += "</g>";
    return s;
}

} // namespace

TEST(XmlDocument, HostileBytesAreRefusedBeforeTheLibraryReadsThem)
{
    using namespace std::string_literals;
    const struct {
        const char* what;
        std::string bytes;
    } rows[] = {
        {"nesting past the limit", nested(33)},
        {"300,000 open elements", opened(300000)},
        {"a lead byte as the last byte", "<a>x\xF0"s},
        {"a lead byte before the end of an attribute", "<a b=\"\xE2\x82\"/>"s},
        {"an overlong slash", "<a>\xC0\xAF</a>"s},
        {"an encoded surrogate", "<a>\xED\xA0\x80</a>"s},
        {"above U+10FFFF", "<a>\xF4\x90\x80\x80</a>"s},
        {"a stray continuation byte", "<a>\x80</a>"s},
        {"Latin-1 text", "<a n=\"Ren\xE9\"/>"s},
        {"not XML", "<a"s},
        {"an unclosed element", "<a><b></a>"s},
        {"nothing before the zero byte", "\0<a/>"s},
    };
    for (const auto& r : rows) {
        TiXmlDocument doc;
        // Fills doc first, so that the check for a missing first child proves a refused parse
        // clears old content.
        ASSERT_TRUE(parse_xml_document(doc, "<ok/>", 32));
        EXPECT_FALSE(parse_xml_document(doc, r.bytes, 32)) << r.what;
        EXPECT_EQ(doc.FirstChild(), nullptr) << r.what << ": nothing of an earlier document is left";
    }
}

TEST(XmlDocument, ReadsUtf8WithReferencesAMarkAndTheTextBeforeAZeroByte)
{
    using namespace std::string_literals;
    const struct {
        const char* what;
        // The row with a zero byte needs the s suffix; a plain literal would lose the zero and the
        // bytes behind it.
        std::string bytes;
        const char* value; // of the root's attribute n, as UTF-8
    } rows[] = {
        {"a decimal reference above 0x7F", "<a n=\"Ren&#233;\"/>", "Ren\xC3\xA9"},
        {"a hexadecimal reference", "<a n=\"&#x20AC;&#x1F600;\"/>", "\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"UTF-8 as it stands", "<a n=\"\xC3\xB8l\"/>", "\xC3\xB8l"},
        {"named entities", "<a n=\"&lt;&amp;&gt;&quot;\"/>", "<&>\""},
        {"a byte-order mark", "\xEF\xBB\xBF<a n=\"x\"/>", "x"},
        {"cut at a zero byte", "<a n=\"y\"/>\0\xF0<<<"s, "y"},
        {"at the depth limit", "<a n=\"z\">" + nested(31) + "</a>", "z"},
    };
    for (const auto& r : rows) {
        TiXmlDocument doc;
        // In the last row the outer element plus 31 nested ones make 32 levels, exactly the limit
        // passed here.
        ASSERT_TRUE(parse_xml_document(doc, r.bytes, 32)) << r.what;
        ASSERT_NE(doc.RootElement(), nullptr) << r.what;
        const char* n = doc.RootElement()->Attribute("n");
        ASSERT_NE(n, nullptr) << r.what;
        EXPECT_EQ(std::string(n), r.value) << r.what;
    }
}

TEST(XmlDocument, Utf8CheckerVerdicts)
{
    using namespace std::string_literals;
    EXPECT_TRUE(is_valid_utf8(""));
    EXPECT_TRUE(is_valid_utf8("plain \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF"));
    EXPECT_FALSE(is_valid_utf8("\xE2\x82"));
    EXPECT_FALSE(is_valid_utf8("\xF8\x88\x80\x80\x80"));
    EXPECT_FALSE(is_valid_utf8("\xFF"));
    EXPECT_FALSE(is_valid_utf8("\xC1\xBF"));
}

TEST(XmlDocument, BrokenBytesCanBeMarkedInsteadOfRefused)
{
    // Marks are counted per bad byte: the truncated F0 9F 98 gives three of them, while after the
    // stray C3 the byte 28 survives as a parenthesis.
    const struct {
        std::string in, out;
    } rows[] = {
        {"plain", "plain"},
        {"Ren\xE9!", "Ren\xEF\xBF\xBD!"},
        {"\xC3\x28", "\xEF\xBF\xBD("},
        {"\xF0\x9F\x98", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"ok \xE2\x82\xAC", "ok \xE2\x82\xAC"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(replace_invalid_utf8(r.in), r.out) << r.in;
        // Whatever went in, the result has to pass the checker.
        EXPECT_TRUE(is_valid_utf8(replace_invalid_utf8(r.in)));
    }
}
