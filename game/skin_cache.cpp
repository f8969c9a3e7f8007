// The bitmap cache: rotation and effect strips saved as BMP files in the
// settings folder and read back at later starts.
#include <tinyxml.h>

#include "game/skin.hpp"
#include "game/skin_parts.hpp"
#include "graphics/bitmap.hpp"
#include "platform/folders.hpp"

namespace skin {

using namespace detail;

namespace {

std::u16string cache_path(const std::u16string& name)
{
    return get_settings_folder_copy() + name + u".bmp";
}

// A cached strip is used only when it is exactly what would be rendered now:
// a damaged file does not load, and one written at another cell size has
// other dimensions.
image_ptr load_cached(const std::u16string& name, int width, int height)
{
    auto cached = load_bitmap(cache_path(name));
    if (cached && cached->width() == width && cached->height() == height) {
        return cached;
    }
    return nullptr;
}

image_ptr rotation_strip(const std::u16string& name, const TiXmlElement* base, const TiXmlElement& element, int width,
                         int height, const std::vector<double>& angles)
{
    const int n = static_cast<int>(angles.size());
    if (auto cached = load_cached(name, n * width, height)) {
        return cached;
    }
    fitted_shape shape;
    fit_shape(element, width, height, shape);
    fitted_shape base_shape;
    if (base) {
        fit_shape(*base, width, height, base_shape);
    }
    auto strip = new_image(n * width, height);
    auto frame = new_image(width, height);
    for (int i = 0; i < n; ++i) {
        stop_when_asked();
        frame->clear(agg::rgba8(0, 0, 0, 0));
        if (base) {
            draw_fitted(base_shape, *frame, 1.0, 0.0);
        }
        draw_fitted(shape, *frame, 1.0, angles[static_cast<std::size_t>(i)]);
        strip->copy_from(*frame, nullptr, i * width, 0);
    }
    save_bitmap_file(cache_path(name), *strip);
    return strip;
}

} // namespace

image_ptr make_rotation_strip(const std::u16string& name, const TiXmlElement& element, int width, int height,
                              const std::vector<double>& angles)
{
    return rotation_strip(name, nullptr, element, width, height, angles);
}

image_ptr make_rotation_strip_on_base(const std::u16string& name, const TiXmlElement& base, const TiXmlElement& element,
                                      int width, int height, const std::vector<double>& angles)
{
    return rotation_strip(name, &base, element, width, height, angles);
}

image_ptr detail::effect_strip(const std::u16string& name, const TiXmlElement& parent, int size, int& count)
{
    // Any whole number of frames of today's size will do: the count is read
    // from the file, as the skin may have changed since it was written.
    auto cached = load_bitmap(cache_path(name));
    if (cached && cached->height() == size && size > 0 && cached->width() >= size && cached->width() % size == 0) {
        count = cached->width() / size;
        return cached;
    }
    const auto frames = children(parent);
    count = static_cast<int>(frames.size());
    auto strip = new_image(count * size, size);
    for (int k = 0; k < count; ++k) {
        stop_when_asked();
        auto frame = render_shape(*frames[static_cast<std::size_t>(k)], size, size, 1.0, 0.0);
        strip->copy_from(*frame, nullptr, k * size, 0);
    }
    save_bitmap_file(cache_path(name), *strip);
    return strip;
}

} // namespace skin
