#include "gui/dialog.hpp"

namespace notus::impl {

virtual_window_dialog::~virtual_window_dialog()
{
    details::repaint_below(scope);
}

} // namespace notus::impl

namespace notus::impl::details {

std::u16string cut_to_characters(const std::u16string& text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    std::size_t n = limit;
    // A high surrogate as the last unit kept would lose its partner.
    if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF)
        --n;
    return text.substr(0, n);
}

} // namespace notus::impl::details
