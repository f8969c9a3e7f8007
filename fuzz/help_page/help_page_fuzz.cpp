// Any bytes given as a help page must give a page (perhaps empty) that lays
// out and scrolls: never a crash, a throw or a hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gui/controls/help_page.hpp"

namespace {

void measure(const std::u16string& text, notus::size& size)
{
    size.cx = static_cast<int>(text.size()) * 7;
    size.cy = 16;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    notus::ownerdraw::html::control_model model;
    model.parse(std::string_view(reinterpret_cast<const char*>(data), size), "/nonexistent-help-folder");
    model.build_elements(120, measure);
    model.layout_elements(16);
    const int count = model.line_count();
    if (count < 1)
        __builtin_trap();
    model.set_current_line(static_cast<std::uint32_t>(count - 1));
    int last = 0;
    for (const auto& e : model.elements()) {
        const int b = notus::ownerdraw::html::bottom_of(e);
        if (b < last)
            __builtin_trap(); // bottoms are running sums
        last = b;
    }
    return 0;
}
