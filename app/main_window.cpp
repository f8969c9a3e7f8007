#include "app/main_window.hpp"

#include "graphics/bitmap.hpp"
#include "graphics/devices.hpp"
#include "gui/app.hpp"
#include "gui/window_procedure.hpp"
#include "platform/folders.hpp"
#include "platform/gui_font.hpp"
#include "platform/window.hpp"

#include <cstdio>

namespace app {

const char16_t window_title[] = u"Varnholt - Orrindale";

namespace {
constexpr int start_window_size = 200;
}

platform::window_handle create_main_window()
{
    const platform::window_handle window =
        platform::create_main_window(window_title, start_window_size, start_window_size, &main_window_proc);
    notus::impl::details::application().set_main_window(window);
    // Without its picture the window has no icon, and the game goes on. Only
    // an icon the window system is sent is read: the header says its size
    // before a pixel is read.
    const std::u16string icon_file = get_resources_folder() + u"icon.bmp";
    const bitmap_file icon = read_bitmap_file(icon_file, platform::window_icon_fits);
    constexpr const char* no_icon = "the window has no icon";
    if (icon.result == bitmap_file::outcome::other_size)
        std::fprintf(stderr,
                     "varnholt: %s: the icon is %d x %d pixels, more than the game sends to the window system (%ld "
                     "pixels at most, 255 x 255 fits); %s\n",
                     platform::shown_path(platform::to_path(icon_file)).c_str(), icon.width, icon.height,
                     platform::max_window_icon_pixels, no_icon);
    else if (icon.result == bitmap_file::outcome::refused)
        say_bitmap_left_out(icon_file, icon.why, no_icon);
    else if (icon.picture && !platform::set_window_icon(window, icon.picture->pixels(), icon.width, icon.height,
                                                        icon.picture->stride()))
        std::fprintf(stderr, "varnholt: %s: the window system took no icon from it; the window has none\n",
                     platform::shown_path(platform::to_path(icon_file)).c_str());
    // The first size message makes the first back buffer.
    platform::resize_client(window, start_window_size, start_window_size);

    // "Loading..." in the top-left corner until the start-up draws.
    if (const auto& buffer = notus::impl::details::screen_device()) {
        const platform::gui_font::pixel_view view{buffer->pixels(), buffer->width(), buffer->height(),
                                                  buffer->stride()};
        const int y = 30 - platform::gui_font::line_height();
        platform::gui_font::draw(u"Loading...", view, 10, y, {10, 10, 100, 30});
        platform::present(window);
    }
    return window;
}

platform::lresult main_window_proc(platform::window_handle window, std::uint32_t message, platform::wparam w,
                                   platform::lparam l)
{
    if (window == notus::impl::details::application().main_window()) {
        switch (message) {
        case platform::msg::close:
            // The loop that takes the quit ends: a dialog's, then the main loop.
            platform::post_quit_message(0);
            return 0;
        case platform::msg::set_focus:
        case platform::msg::kill_focus:
            return 0;
        default:
            break;
        }
    }
    return notus::framework_window_proc(window, message, w, l);
}

} // namespace app
