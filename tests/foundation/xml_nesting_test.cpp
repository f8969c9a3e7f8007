#include "foundation/xml_nesting.hpp"

#include <gtest/gtest.h>
#include <string>

namespace {
std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}
} // namespace

TEST(XmlNesting, CountsOnlyRealElementsAndCannotBeFooled)
{
    struct row {
        std::string document;
        bool within_four;
    } rows[] = {
        {"<a><b><c><d/></c></b></a>", true},
        {"<a><b><c><d><e/></d></c></b></a>", false},
        {"<?xml version=\"1.0\"?><!-- <x><x><x><x><x> --><a><b/><b/><b/><b/><b/></a>", true},
        {"<a><![CDATA[<x><x><x><x><x>]]></a>", true},
        // A quoted end tag must not close the element it sits in.
        {"<a>" + repeat("<g x=\"</g>\">", 4), false},
        {"<a>" + repeat("<g x='/>'>", 4), false},
        // Stray end tags before or between elements never go below the top.
        {"</a></a></a></a><a><b><c><d><e/></d></c></b></a>", false},
        {"<a>" + repeat("<!-- -->", 10) + "<b><c><d/></c></b></a>", true},
        // Only what the library reads counts: it stops at the first zero byte.
        {std::string("<a/>\0<b><c><d><e><f>", 21), true},
        {"", true},
    };
    for (const auto& r : rows)
        EXPECT_EQ(xml_nesting_within(r.document, 4), r.within_four) << r.document;
}

TEST(XmlNesting, HostileDepthIsRefusedQuickly)
{
    EXPECT_FALSE(xml_nesting_within("<svg>" + repeat("<g x=\"</g>\">", 200000), 256));
    EXPECT_FALSE(xml_nesting_within(repeat("<a>", 1000000), 256));
    EXPECT_TRUE(xml_nesting_within(repeat("<a/>", 1000000), 1));
}

TEST(XmlNesting, RefusesAStartTagWithTooManyAttributes)
{
    auto attributes = [](int count) {
        std::string tag = "<svg><rect";
        for (int k = 0; k < count; ++k)
            tag += " a" + std::to_string(k) + "=\"1\"";
        return tag + "/></svg>";
    };
    EXPECT_TRUE(xml_nesting_within(attributes(xml_max_attributes), 8));
    EXPECT_FALSE(xml_nesting_within(attributes(xml_max_attributes + 1), 8));
    // An '=' inside a quoted value or in text is no attribute.
    EXPECT_TRUE(xml_nesting_within("<a b=\"" + repeat("=", 1000) + "\">" + repeat("=", 1000) + "</a>", 8));
    // Each tag is counted on its own.
    EXPECT_TRUE(xml_nesting_within("<r>" + repeat("<a b='1' c='2'/>", 1000) + "</r>", 8));
    // A hundred thousand attributes would keep the library busy for most of a minute.
    EXPECT_FALSE(xml_nesting_within(attributes(100000), 8));
}
