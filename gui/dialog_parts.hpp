#pragma once
// What every dialog uses: the prompt label's paint (a rounded box with a
// header band holding the prompt) and the button strategy of the dialogs that
// read a name from an edit box.
#include "gui/dialog.hpp"
#include "gui/events.hpp"
#include "gui/window_object.hpp"

#include <cstdint>
#include <string>

namespace common_controls_types {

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

namespace notus::impl {

// The name dialogs' buttons: on a clicked record with handled word 0, reads
// the edit box's text into the model (an empty box leaves the model's text),
// cuts it to 30 characters, ends the dialog's loop and, for item 2 (OK),
// confirms. The model has `edit_box` (a view over an edit-box display),
// `text` and `confirmed`.
struct editbox_button_clicked_strategy {
    static constexpr std::size_t name_limit = 30;

    template <class M>
    bool on_event(M& m, ev_clicked& c)
    {
        if (c.handled != 0)
            return true;
        if (m.edit_box)
            details::get_window_text(m.edit_box->window_object(), m.text);
        m.text = details::cut_to_characters(m.text, name_limit);
        platform::post_quit_message(0);
        if (c.id == 2)
            m.confirmed = true;
        return true;
    }
};

} // namespace notus::impl
