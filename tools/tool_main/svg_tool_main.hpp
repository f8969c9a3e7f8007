#pragma once
// The frame of the tools that read SVG documents: the SVG reader's own error
// type (not a standard exception) is said with its message as well.
#include <stdexcept>

#include "graphics/svg_path_renderer.hpp"
#include "tools/tool_main/tool_main.hpp"

namespace tools {

template <class Body>
int run_svg_tool(const char* tool, Body body, const char* usage = nullptr)
{
    return run_tool(
        tool,
        [&] {
            try {
                return body();
            } catch (const agg::svg::exception& e) {
                throw std::runtime_error(e.msg());
            }
        },
        usage);
}

} // namespace tools
