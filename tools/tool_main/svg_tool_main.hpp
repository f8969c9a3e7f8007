#pragma once
// The frame of the tools that read SVG documents: the SVG reader's own error
// type (not a standard exception) is said with its message as well.
#include <stdexcept>

#include "graphics/svg_path_renderer.hpp"
#include "tools/tool_main/tool_main.hpp"

namespace tools {

template <class Body>
int run_svg_tool(const char* tool, const char* usage, std::string_view options, int argc, char** argv, Body body)
{
    return run_tool(tool, usage, options, argc, argv, [&](const arguments& args) {
        try {
            return body(args);
        } catch (const agg::svg::exception& e) {
            throw std::runtime_error(e.msg());
        }
    });
}

} // namespace tools
