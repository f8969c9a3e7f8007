/*
 * Paints the gallery's buttons, labels and backdrop and keeps the single hover that its buttons
 * share. The hovered window and its model sit in two globals that are set and cleared together.
 * Before clear_hover writes through them it asks the current display whether the window is still
 * in its chain, as a page may have closed meanwhile. The paint functions only read their model and
 * draw within the event's client rectangle.
 */
#include "tools/gui_gallery/demo_widgets.hpp"

#include "graphics/primitives.hpp"

namespace gallery {

namespace {
notus::impl::details::winobj_virtual_window* g_hover_window = nullptr;
button_model* g_hover_model = nullptr;

bool still_there(notus::impl::details::winobj_virtual_window* w)
{
    auto* scope = notus::impl::details::display_scope::current();
    return w && scope && scope->chain_holds(w);
}
} // namespace

void set_hover(notus::impl::details::winobj_virtual_window* window, button_model* model)
{
    // Further moves over the same button end here and cause no repaint.
    if (window == g_hover_window)
        return;
    // Unlights the previous button first, or two would show hover at once.
    clear_hover();
    g_hover_window = window;
    g_hover_model = model;
    model->hover = true;
    window->dirty = 1;
}

void clear_hover()
{
    if (still_there(g_hover_window)) {
        g_hover_model->hover = false;
        g_hover_window->dirty = 1;
    }
    g_hover_window = nullptr;
    g_hover_model = nullptr;
}

void paint_button(const button_model& model, bool focused, const notus::impl::ev_paint& p)
{
    notus::gdi::device device(p.target, p.origin_x, p.origin_y);
    const auto& c = p.client;
    // Pressed is tested first, since a button held under the pointer has both flags set.
    const agg::rgba8 face = model.pressed ? agg::rgba8(70, 110, 60)
                            : model.hover ? agg::rgba8(150, 200, 120)
                                          : agg::rgba8(200, 215, 190);
    fill_rounded_rect(device, c.left + 1, c.top + 1, c.right - 1, c.bottom - 1, face, 255, 5.0);
    stroke_rounded_rect(device, c.left + 1, c.top + 1, c.right - 1, c.bottom - 1, agg::rgba8(59, 69, 32), 255, 5.0,
                        1.0);
    if (focused)
        frame_rect(device, c.left + 3, c.top + 3, c.right - 4, c.bottom - 4, agg::rgba8(255, 155, 0), 255);
    draw_text_gdi(device, c.left, c.top, c.right, c.bottom, model.caption, DT_CENTER | DT_VCENTER);
}

void paint_label(const label_model& model, const notus::impl::ev_paint& p)
{
    notus::gdi::device device(p.target, p.origin_x, p.origin_y);
    const auto& c = p.client;
    fill_rect(device, c.left, c.top, c.right - 1, c.bottom - 1, agg::rgba8(235, 240, 230), 255);
    draw_text_gdi(device, c.left + 4, c.top, c.right, c.bottom, model.text, DT_LEFT | DT_VCENTER);
}

void paint_backdrop(const notus::impl::ev_paint& p)
{
    notus::gdi::device device(p.target, p.origin_x, p.origin_y);
    const auto& c = p.client;
    fill_rect(device, c.left, c.top, c.right - 1, c.bottom - 1, agg::rgba8(46, 58, 74), 255);
}

} // namespace gallery
