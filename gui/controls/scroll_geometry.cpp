/*
 * Converts between positions of the range model and pixels along one axis. The layout runs in a
 * fixed order: the arrows come first, the track is what they leave between them, and the thumb is
 * scaled to the track. A drag goes the other way: begin_drag stores the grip distance, which
 * drag_position and drag_thumb_origin then subtract from the pointer. The first yields whole units
 * and the second pixels, so a dragged thumb can stand between two units until it is placed from
 * the model again.
 */
#include "gui/controls/scroll_geometry.hpp"

#include <cstdint>

namespace notus::ownerdraw {

part_rect scroll_geometry::decrement_button_rect(const part_rect& r) const
{
    if (axis_ == scroll_axis::vertical) {
        const int w = r.right - r.left;
        // Placed at (0, 0) whatever r's corner is, so r is expected to start at the origin.
        return {0, 0, w, w};
    }
    const int h = r.bottom - r.top;
    return {0, 0, h, h};
}

part_rect scroll_geometry::increment_button_rect(const part_rect& r) const
{
    if (axis_ == scroll_axis::vertical) {
        const int w = r.right - r.left;
        return {0, r.bottom - w, w, r.bottom};
    }
    const int h = r.bottom - r.top;
    return {r.right - h, r.top, r.right, r.bottom};
}

void scroll_geometry::layout(const part_rect& control, const scrollbar_model& model)
{
    decrement_ = decrement_button_rect(control);
    increment_ = increment_button_rect(control);
    set_track(control);
    thumb_ = thumb_rect(model);
}

void scroll_geometry::set_track(const part_rect& control)
{
    track_ = control;
    if (axis_ == scroll_axis::vertical) {
        track_.top = decrement_.bottom;
        track_.bottom = increment_.top;
    } else {
        track_.left = decrement_.right;
        track_.right = increment_.left;
    }
}

int scroll_geometry::track_length() const
{
    return axis_ == scroll_axis::vertical ? track_.bottom - track_.top : track_.right - track_.left;
}

part_rect scroll_geometry::thumb_rect(const scrollbar_model& model) const
{
    const int length_of_track = track_length();
    part_rect r = track_;
    int offset = 0;
    int length = length_of_track;
    if (length_of_track <= 0) {
        // Arrows that leave no track leave no thumb either.
        length = 0;
    } else {
        const std::int64_t range = static_cast<std::int64_t>(model.maximum) - model.minimum;
        if (range != 0 && range > model.page) {
            // Multiplied in 64 bits before dividing, which truncates. With range 100, page 20,
            // position 40 and a track of 200 pixels, the thumb is 40 long and starts 80 into the
            // track.
            length = static_cast<int>(static_cast<std::int64_t>(model.page) * length_of_track / range);
            offset = static_cast<int>(static_cast<std::int64_t>(model.position) * length_of_track / range);
        }
    }
    if (axis_ == scroll_axis::vertical) {
        r.top = track_.top + offset;
        r.bottom = r.top + length;
    } else {
        r.left = track_.left + offset;
        r.right = r.left + length;
    }
    return r;
}

int scroll_geometry::page_step(const scrollbar_model& model, part_point p) const
{
    const int leading = axis_ == scroll_axis::vertical ? thumb_.top : thumb_.left;
    // From position 40 with page 20, a press past the thumb wants 60 and one before it wants 20.
    const long long wanted = along(p) >= leading ? static_cast<long long>(model.position) + model.page
                                                 : static_cast<long long>(model.position) - model.page;
    const int last = model.last_first_position();
    if (wanted < model.minimum)
        return model.minimum;
    if (wanted > last)
        return last;
    return static_cast<int>(wanted);
}

void scroll_geometry::begin_drag(part_point p)
{
    // A thumb starting at 100 and gripped at 107 gives 7; keeping that distance stops the thumb
    // from jumping to the pointer.
    drag_anchor_ = along(p) - (axis_ == scroll_axis::vertical ? thumb_.top : thumb_.left);
}

int scroll_geometry::drag_position(const scrollbar_model& model, part_point p) const
{
    const int length_of_track = track_length();
    if (length_of_track <= 0)
        return model.minimum;
    const int arrow = axis_ == scroll_axis::vertical ? decrement_.height() : decrement_.width();
    const double range = static_cast<double>(model.maximum) - model.minimum;
    // Removing the anchor and the arrow leaves the thumb's offset within the track. Pointer 104,
    // anchor 7 and arrow 16 leave 81; with range 100 on 200 pixels that is 40.5, which rounds down
    // to 40.
    const double v = (static_cast<double>(along(p)) - drag_anchor_ - arrow) * range / length_of_track;
    const int last = model.last_first_position();
    // Both ends return before the cast, so only a value strictly between two int limits is
    // converted.
    if (v <= model.minimum)
        return model.minimum;
    if (v >= last)
        return last;
    int n = static_cast<int>(v);
    if (v > n + 0.5)
        ++n;
    return clamp(model.minimum, last, n);
}

part_point scroll_geometry::drag_thumb_origin(part_point p) const
{
    if (axis_ == scroll_axis::vertical) {
        const int high = track_.bottom - thumb_.height();
        // A thumb longer than the track would make high fall below the track's start, and clamp
        // throws on such bounds, so the thumb is pinned to the start instead.
        const int y = high < track_.top ? track_.top : clamp(track_.top, high, p.y - drag_anchor_);
        return {thumb_.left, y};
    }
    const int high = track_.right - thumb_.width();
    const int x = high < track_.left ? track_.left : clamp(track_.left, high, p.x - drag_anchor_);
    return {x, thumb_.top};
}

void scroll_geometry::move_thumb(part_point origin)
{
    const int w = thumb_.width();
    const int h = thumb_.height();
    // Only the corner changes; the size remains that of the last placed thumb.
    thumb_ = {origin.x, origin.y, origin.x + w, origin.y + h};
}

} // namespace notus::ownerdraw
