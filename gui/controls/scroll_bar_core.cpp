/*
 * Turns mouse records and line steps into positions of the range model and keeps the thumb
 * rectangle in step with them. A record first acts on the track or a running drag, then passes
 * through the two arrows and the thumb, which share one capture flag. The thumb part's captured
 * state is what marks a drag, so a drag begins to act with the record after the press. The model
 * is changed here, while raising its update is left to the caller through the outcome.
 */
#include "gui/controls/scroll_bar_core.hpp"

namespace notus::ownerdraw {

void scroll_bar_core::resize(int width, int height)
{
    width_ = width;
    height_ = height;
    geometry_.layout({0, 0, width, height}, *model_);
}

void scroll_bar_core::place_thumb()
{
    geometry_.set_track({0, 0, width_, height_});
    geometry_.set_thumb(geometry_.thumb_rect(*model_));
}

bool scroll_bar_core::step(int delta)
{
    const long long wanted =
        static_cast<long long>(model_->position) + static_cast<long long>(delta) * model_->line_step;
    const int last = model_->last_first_position();
    // Clamped while still wide, so set_position cannot throw: at position 1 with line step 3, a
    // delta of -1 wants -2 and gets 0 when the minimum is 0.
    const int p = wanted < model_->minimum ? model_->minimum : wanted > last ? last : static_cast<int>(wanted);
    return model_->set_position(p);
}

scroll_bar_core::outcome scroll_bar_core::mouse(int action, part_point& point, bool holds_capture)
{
    outcome out;
    // The bar's own handling comes first.
    if (action == mouse_down) {
        if (geometry_.thumb().contains(point.x, point.y)) {
            // Only notes where the thumb was gripped; part_mouse takes the capture below.
            geometry_.begin_drag(point);
        } else if (geometry_.track_length() > 0 && geometry_.track().contains(point.x, point.y)) {
            if (model_->set_position(geometry_.page_step(*model_, point))) {
                // The point is a reference, so the caller's record leaves the control too.
                point = {-3333, -3333};
                out.update = true;
            }
        }
    } else if (action == mouse_move && dragging()) {
        const bool changed = model_->set_position(geometry_.drag_position(*model_, point));
        if (changed) {
            out.update = true;
            // Refreshes the thumb's length and track; the move below then puts it under the
            // pointer, between units if need be.
            place_thumb();
        }
        geometry_.move_thumb(geometry_.drag_thumb_origin(point));
        if (!changed)
            out.dirty = true;
    } else if (action == mouse_up && dragging()) {
        // Must run before the parts, because the thumb's part clears the captured state that
        // dragging() reads.
        model_->set_position(geometry_.drag_position(*model_, point));
        out.update = true; // the thumb snaps to the final position
    }

    // Then the parts, in the order they joined the bar.
    part_mouse(decrement_part, geometry_.decrement(), action, point, holds_capture, out);
    part_mouse(increment_part, geometry_.increment(), action, point, holds_capture, out);
    part_mouse(thumb_part, geometry_.thumb(), action, point, holds_capture, out);
    // Waits until the parts have tested the point against the old rectangles. During a move the
    // thumb stays with the pointer.
    if (out.update && action != mouse_move)
        place_thumb();
    out.thumb_follows_pointer = action == mouse_move && dragging();
    return out;
}

void scroll_bar_core::part_mouse(part_index i, const part_rect& r, int action, part_point p, bool& holds_capture,
                                 outcome& out)
{
    scroll_part_state& s = parts_[i];
    const bool inside = r.contains(p.x, p.y);
    // The click generator.
    if (action == mouse_down) {
        if (!s.captured && inside) {
            // The flag is shared by reference, so a part that takes the capture keeps the later
            // ones from taking it too.
            if (!holds_capture) {
                holds_capture = true;
                s.captured = true;
                out.take_capture = true;
                out.release_capture = false;
            }
            s.armed = true;
        }
    } else if (action == mouse_up && s.armed) {
        if (s.captured) {
            if (holds_capture) {
                holds_capture = false;
                out.release_capture = true;
            }
            s.captured = false;
        }
        s.armed = false;
        // The thumb is left out because its release ends a drag, which has already set the
        // position.
        if (inside && i != thumb_part && step(i == decrement_part ? -1 : 1))
            out.update = true;
    }
    // Pressed tracking.
    bool pressed = s.pressed;
    if (action == mouse_down && inside) {
        pressed = true;
        out.dirty = true;
    } else if (action == mouse_up && s.pressed) {
        pressed = false;
    } else if (action == mouse_move && s.captured) {
        // Sliding off the part shows it released and sliding back shows it pressed, while it stays
        // armed throughout.
        pressed = inside;
    }
    if (pressed != s.pressed) {
        s.pressed = pressed;
        out.dirty = true;
    }
}

} // namespace notus::ownerdraw
