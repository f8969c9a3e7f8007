#pragma once
// What every dialog uses: the prompt label's paint (a rounded box with a
// header band holding the prompt).
#include "gui/dialog.hpp"
#include "gui/events.hpp"
#include "gui/window_object.hpp"

#include <cstdint>
#include <string>

namespace common_controls_types {

// The prompt in the header band stands this far in from both sides of the
// box, clear of its rounded corners.
constexpr int box_caption_inset = 8;

// Draws the box and its header band for a paint record of the label's window
// object, with the prompt in the small dark font when the fonts are loaded.
void paint_box_label(const std::u16string& text, const notus::impl::details::winobj_virtual_window& window,
                     const notus::impl::ev_paint& p);

struct box_label_paint_strategy_ {
    template <class V>
    bool on_event(V& v, notus::impl::ev_paint& p)
    {
        paint_box_label(text_of(v.model()), v.window_object(), p);
        return true;
    }

    template <class M>
    static const std::u16string& text_of(const M& model)
    {
        if constexpr (std::is_same_v<M, std::u16string>)
            return model;
        else
            return model.text;
    }
};

} // namespace common_controls_types
