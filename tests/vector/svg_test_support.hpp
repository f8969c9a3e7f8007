#pragma once
// Shared helpers of the SVG tests: read a snippet, catch the reader's message.
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "graphics/svg_reader.hpp"

namespace svg_test {

// Reads the snippet's root element into a new path renderer.
inline std::unique_ptr<agg::svg::path_renderer> read(const std::string& xml)
{
    TiXmlDocument doc;
    EXPECT_TRUE(agg::svg::parse_document(doc, xml)) << xml;
    auto path = std::make_unique<agg::svg::path_renderer>();
    if (const TiXmlElement* root = agg::svg::root_element(doc))
        agg::svg::read_element(*root, *path);
    return path;
}

// The reader's message for the snippet, or "" when it reads cleanly.
inline std::string error_of(const std::string& xml)
{
    try {
        read(xml);
    } catch (const agg::svg::exception& e) {
        return e.msg();
    }
    return "";
}

} // namespace svg_test
