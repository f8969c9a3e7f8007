#pragma once
// Where the parts of a scroll bar or slider stand and what a press or a drag
// on its track means: two square arrow buttons at the ends, the track between
// them and the thumb on the track, whose length shows the page within the
// range. The vertical bar and the horizontal slider differ only in the axis.
//
// Rectangles are (left, top, right, bottom) in the control's own coordinates,
// right and bottom exclusive when a point is tested.
#include "gui/controls/range_models.hpp"

namespace notus::ownerdraw {

struct part_rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(int x, int y) const { return left <= x && x < right && top <= y && y < bottom; }
    friend bool operator==(const part_rect&, const part_rect&) = default;
};

struct part_point {
    int x = 0;
    int y = 0;
    friend bool operator==(const part_point&, const part_point&) = default;
};

enum class scroll_axis { vertical, horizontal };

class scroll_geometry {
public:
    explicit scroll_geometry(scroll_axis axis) : axis_(axis) {}

    scroll_axis axis() const { return axis_; }

    // The arrow that moves back (up or left) and the one that moves on, for
    // the control's rectangle: squares of its width (vertical) or height
    // (horizontal) at its two ends.
    part_rect decrement_button_rect(const part_rect& r) const;
    part_rect increment_button_rect(const part_rect& r) const;

    // Places both arrows and the track for the control's rectangle, then the
    // thumb for the model.
    void layout(const part_rect& control, const scrollbar_model& model);

    // The track: the control's rectangle between the inner edges of the arrows.
    void set_track(const part_rect& control);
    const part_rect& track() const { return track_; }
    // Along the axis; zero or less when the arrows leave no room.
    int track_length() const;

    // The thumb for the model: the whole track when the range is not above
    // the page, else page and position scaled to the track. A track without
    // length has no thumb (an empty rectangle at its start).
    part_rect thumb_rect(const scrollbar_model& model) const;

    // The position after a press on the track at the point: a page on when
    // the point is at or past the thumb's leading edge, a page back
    // otherwise, clamped into the range.
    int page_step(const scrollbar_model& model, part_point p) const;

    // Starts a drag: the distance from the thumb's leading edge to the point.
    void begin_drag(part_point p);
    int drag_anchor() const { return drag_anchor_; }

    // The position for the pointer while the thumb is dragged, rounded to the
    // nearest unit (an exact half rounds down) and clamped into the range. A
    // track without length keeps the minimum.
    int drag_position(const scrollbar_model& model, part_point p) const;

    // Where the dragged thumb's top-left corner goes: the pointer less the
    // anchor along the axis, kept on the track.
    part_point drag_thumb_origin(part_point p) const;

    const part_rect& decrement() const { return decrement_; }
    const part_rect& increment() const { return increment_; }
    const part_rect& thumb() const { return thumb_; }
    void move_thumb(part_point origin);
    void set_thumb(const part_rect& r) { thumb_ = r; }

private:
    int along(part_point p) const { return axis_ == scroll_axis::vertical ? p.y : p.x; }

    scroll_axis axis_;
    part_rect decrement_;
    part_rect increment_;
    part_rect track_;
    part_rect thumb_;
    int drag_anchor_ = 0;
};

} // namespace notus::ownerdraw
