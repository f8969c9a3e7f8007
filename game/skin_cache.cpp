// The bitmap cache: rotation and effect strips saved as BMP files in the
// settings folder and read back at later starts.
#include <tinyxml.h>

#include "game/skin.hpp"
#include "game/skin_parts.hpp"
#include "graphics/bitmap.hpp"
#include "platform/folders.hpp"

#include <functional>

namespace skin {

using namespace detail;

namespace {

std::u16string cache_path(const std::u16string& name)
{
    return get_settings_folder_copy() + name + u".bmp";
}

// A cached strip is used only when it is exactly what would be rendered now:
// the header is read first and the pixels only when its size is the one
// wanted, so no file costs more than the strip the board draws. A missing
// one is the first start's and one of another size no larger than `cap`
// pixels an earlier board's: both are rendered again without a word. Anything
// else there (damaged, cut short, not a file, larger than the board draws) is
// named on stderr and rendered again.
image_ptr load_cached(const std::u16string& name, const std::function<bool(int width, int height)>& wanted,
                      long long cap)
{
    const std::u16string path = cache_path(name);
    bitmap_file file = read_bitmap_file(path, wanted);
    if (file.result == bitmap_file::outcome::other_size && static_cast<long long>(file.width) * file.height > cap)
        say_bitmap_left_out(path, file.why + ", more than the board draws now", "it is drawn again");
    else if (file.result == bitmap_file::outcome::refused)
        say_bitmap_left_out(path, file.why, "it is drawn again");
    return image_ptr(std::move(file.picture));
}

image_ptr load_cached(const std::u16string& name, int width, int height)
{
    return load_cached(
        name, [=](int w, int h) { return w == width && h == height; }, static_cast<long long>(width) * height);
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
    const auto whole_frames = [=](int w, int h) { return h == size && size > 0 && w % size == 0; };
    const long long most = size > 0 ? static_cast<long long>(max_bitmap_side / size * size) * size : 0;
    if (auto cached = load_cached(name, whole_frames, most)) {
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
