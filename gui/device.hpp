#pragma once
// The drawing device a paint strategy builds from its paint record: where the
// painted display lies in the main window (the origin the primitives add when
// they draw on the back buffer). Drawing always goes to the current drawing
// target; the device carries no clip.
#include "foundation/size.hpp"
#include "graphics/primitives.hpp"

#include <string>

namespace notus::gdi {

class device : public paint_origin {
public:
    // From a paint record's target and origin. Drawing always goes to the
    // current drawing target, so the record's target is not kept.
    device(void* /*target*/, int origin_x, int origin_y)
    {
        x = origin_x;
        y = origin_y;
    }
    device(const device&) = delete;
    device& operator=(const device&) = delete;
    virtual ~device() = default;

    // Measures in the default GUI font, the font draw_text_gdi draws with;
    // the device plays no part in the measure.
    void get_text_extent(const std::u16string& text, notus::size& out) const { ::get_text_extent(text, out); }
};

} // namespace notus::gdi
