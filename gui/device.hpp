#pragma once
// The drawing device a paint strategy builds from its paint record: where the
// painted display lies in the main window (the origin the primitives add when
// they draw on the back buffer) and the target the record named. Drawing
// always goes to the current drawing target; the device carries no clip.
#include "foundation/size.hpp"
#include "graphics/primitives.hpp"

#include <string>

namespace notus::gdi {

class device : public paint_origin {
public:
    // From a paint record's target and origin.
    device(void* target, int origin_x, int origin_y) : target_(target)
    {
        x = origin_x;
        y = origin_y;
    }
    device(const device&) = delete;
    device& operator=(const device&) = delete;
    virtual ~device() = default;

    // A device for measuring text outside any paint; its origin is (0, 0).
    static device for_screen() { return device(nullptr, 0, 0); }

    void* target() const { return target_; }

    // Measures in the default GUI font, the font draw_text_gdi draws with;
    // the device plays no part in the measure.
    void get_text_extent(const std::u16string& text, notus::size& out) const { ::get_text_extent(text, out); }

private:
    void* target_ = nullptr;
};

} // namespace notus::gdi
