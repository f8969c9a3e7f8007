#pragma once
// The behaviour of a scroll bar or slider under the mouse and the keys, kept
// apart from any window: its range model, the places of its parts, and the
// press, arm and capture state of its two arrows and its thumb. The view that
// shows it hands in every mouse record in its own coordinates and carries out
// what the answer asks (take or release the capture, raise the model update,
// repaint).
//
// One record is handled in the order the parts see it: the bar itself first
// (a press on the track pages, a drag moves the thumb), then the decrement
// arrow, the increment arrow and the thumb, each of which arms on a press
// inside, clicks on a release inside and shows itself pressed meanwhile.
#include "gui/controls/input_codes.hpp"
#include "gui/controls/range_models.hpp"
#include "gui/controls/scroll_geometry.hpp"

namespace notus::ownerdraw {

struct scroll_part_state {
    bool pressed = false;  // drawn pressed
    bool armed = false;    // a press began inside; a release inside clicks
    bool captured = false; // this part took the control's mouse capture
};

class scroll_bar_core {
public:
    enum part_index { decrement_part = 0, increment_part = 1, thumb_part = 2 };

    struct outcome {
        bool update = false;          // the model changed or the thumb must snap: raise its update
        bool dirty = false;           // repaint the control
        bool take_capture = false;    // the control's window becomes the capture holder
        bool release_capture = false; // give the capture back
        // A drag moved the thumb to the pointer: the update raised for it
        // must not put the thumb back on its unit.
        bool thumb_follows_pointer = false;
    };

    // The range model lives with the control's view; the core keeps only a
    // reference to it.
    scroll_bar_core(scroll_axis axis, scrollbar_model& model) : model_(&model), geometry_(axis) {}

    scrollbar_model& model() { return *model_; }
    const scrollbar_model& model() const { return *model_; }
    void rebind(scrollbar_model& model) { model_ = &model; }
    scroll_geometry& geometry() { return geometry_; }
    const scroll_geometry& geometry() const { return geometry_; }
    const scroll_part_state& part(part_index i) const { return parts_[i]; }

    // The control's size changed: arrows, track and thumb placed anew.
    void resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    // After every update of the model: the thumb goes to its place.
    void place_thumb();

    // One mouse record; holds_capture tells whether the control's window holds
    // the scope's capture as the record arrives. The point may be rewritten
    // (a press that paged is moved out of every part).
    outcome mouse(int action, part_point& point, bool holds_capture);

    // position + delta * line step, clamped; true when it changed. The arrows
    // and the keys step this way.
    bool step(int delta);

    bool dragging() const { return parts_[thumb_part].captured; }

private:
    void part_mouse(part_index i, const part_rect& r, int action, part_point p, bool& holds_capture, outcome& out);

    scrollbar_model* model_;
    scroll_geometry geometry_;
    scroll_part_state parts_[3];
    int width_ = 0;
    int height_ = 0;
};

} // namespace notus::ownerdraw
