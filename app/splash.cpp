#include "app/splash.hpp"
#include "gui/display_scope.hpp"

#include "resource_manager/resource_manager.hpp"
#include "graphics/bitmap.hpp"
#include "graphics/devices.hpp"
#include "graphics/svg_reader.hpp"
#include "online/server.hpp"
#include "online/web_logo.hpp"
#include "platform/folders.hpp"
#include "platform/gui_font.hpp"
#include "platform/safe_file.hpp"
#include "platform/web_address.hpp"

#include <chrono>
#include <filesystem>
#include <thread>
#include <tinyxml.h>

namespace app {

const char16_t maker_web_address_text[] = u"orrindale.example ";

namespace {

using notus::impl::details::screen_device;

constexpr char16_t loading_text[] = u"Loading...";

platform::pixel_view view_of(graphics::surface& s)
{
    return {s.pixels(), s.width(), s.height(), s.stride()};
}

// Draws the text on the bottom line of the rectangle, left- or right-aligned.
void draw_bottom_line(graphics::surface& s, std::u16string_view text, const platform::rect& r, bool right)
{
    const auto size = platform::gui_font::measure(text);
    const int x = right ? r.right - size.cx : r.left;
    const int y = r.bottom - platform::gui_font::line_height();
    platform::gui_font::draw(text, view_of(s), x, y, {r.left, r.top, r.right, r.bottom});
}

// Waits until `ms` after `start`, taking the messages that come meanwhile,
// so that a close is heard at once; false when the window was closed (the
// quit stays raised for the loops after the intro).
bool wait_until(std::uint32_t start, std::uint32_t ms)
{
    for (;;) {
        if (platform::main_window_closed())
            return false;
        const std::uint32_t passed = platform::tick_count() - start;
        if (passed >= ms)
            return true;
        if (!platform::wait_message(ms - passed))
            continue;
        // Taken and handed on here rather than by the frame step: the intro
        // paints itself, and makes no frames of the program's.
        platform::message m;
        while (platform::peek_message(m)) {
            if (m.id == platform::msg::quit)
                return false;
            platform::translate_message(m);
            platform::dispatch_message(m);
        }
    }
}

void show(platform::window_handle window)
{
    platform::present(window);
}

void show_rect(platform::window_handle window, int left, int top, int right, int bottom)
{
    platform::present_rect(window, {left, top, right, bottom});
}

// Band colour (0, 0, 0, 77), written into the pixels without blending.
void fill_band(graphics::surface& s, int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top)
        return;
    s.ren_base.copy_bar(left, top, right - 1, bottom - 1, agg::rgba8(0, 0, 0, 77));
}

void copy_background_band(graphics::surface& s, int left, int top, int right, int bottom)
{
    const auto& bg = background_surface();
    if (!bg)
        return;
    const agg::rect_i band(left, top, right - 1, bottom - 1);
    s.copy_from(*bg, &band, 0, 0);
}

} // namespace

bool show_splash(platform::window_handle window)
{
    // A logo an earlier start downloaded is not shown once no server is set;
    // one that is no picture is still thrown away.
    const bool shown = !online::server_address().empty();
    const std::u16string path = get_settings_folder() + u"web_logo.svg";
    const std::filesystem::path file = platform::to_path(path);
    std::string bytes;
    if (!platform::load_file(file, bytes, online::max_web_logo_file))
        return false;

    const auto& buffer = screen_device();
    if (!buffer)
        return false;
    const int w = buffer->width(), h = buffer->height();

    // The logo comes from the network: whatever is not a picture we can draw
    // is thrown away, so it is not tried again at every start.
    bool usable = false;
    std::string url;
    {
        TiXmlDocument doc;
        if (agg::svg::parse_document(doc, bytes)) {
            const TiXmlElement* root = agg::svg::root_element(doc);
            if (const char* u = root->Attribute("url"))
                url = u;
            if (const TiXmlElement* first = root->FirstChildElement()) {
                try {
                    agg::svg::path_renderer paths;
                    agg::svg::read_element(*first, paths);
                    paths.expand(0.0);
                    agg::trans_affine mtx;
                    usable = agg::svg::fit_transform(paths, w, h, 0, 0, mtx);
                    if (usable && shown) {
                        buffer->reset_clipping();
                        buffer->clear(agg::rgba8(255, 255, 255, 255));
                        agg::renderer_scanline_aa_solid<graphics::renderer_base_type> ren(buffer->ren_base);
                        agg::svg::svg_rasterizer ras;
                        agg::scanline_p8 sl;
                        paths.render(ras, sl, ren, mtx, agg::rect_i(0, 0, w + 1, h + 1), 1.0);
                    }
                } catch (const agg::svg::exception&) {
                    usable = false;
                }
            }
        }
    }
    if (!usable) {
        platform::remove_file(file);
        return false;
    }
    if (!shown)
        return false;
    if (platform::is_web_address(url))
        online::set_web_site_address(url);

    const ItemConfig& frame = ResourceManager::GetItemConfig(res::item::window_whole);
    const platform::rect text_rect{frame.left + 6, frame.bottom - (frame.bottom - frame.top) / 3 - frame.top + 28,
                                   frame.right - 6, frame.bottom - 6};
    draw_bottom_line(*buffer, maker_web_address_text, text_rect, true);
    draw_bottom_line(*buffer, loading_text, text_rect, false);
    show(window);
    return true;
}

void play_title_intro(platform::window_handle window)
{
    const std::uint32_t t0 = platform::tick_count();
    const auto first_bitmap = load_window_picture(get_resources_folder() + u"varn.bmp");
    const auto second_bitmap = load_window_picture(get_resources_folder() + u"holt.bmp");
    const auto& buffer = screen_device();
    if (!first_bitmap || !second_bitmap || !buffer)
        return;
    graphics::surface& s = *buffer;
    const int screen_w = s.width();

    // The frame steps of the waits repaint nothing: the intro draws itself.
    notus::impl::details::display_scope quiet;
    s.reset_clipping();
    draw_background_surface();
    show(window);
    if (!wait_until(t0, 500))
        return;

    const ItemConfig& frame = ResourceManager::GetItemConfig(res::item::window_whole);
    const int left = frame.left, top = frame.top, right = frame.right;
    const int h = frame.bottom - frame.top, w = frame.right - frame.left;
    const int band = static_cast<int>(h / 4.6);
    const int off = (h - band) / 2;
    const int band_top = top + off;
    const int band_bottom = band + off;
    const int half = (band_bottom - band_top) / 2;
    const int word_h = static_cast<int>(half * 0.62);
    const int first_w = static_cast<int>(w * 0.62);
    const int second_w = static_cast<int>(w * 0.39);
    if (word_h < 1 || first_w < 1 || second_w < 1)
        return;

    notus::traits::device::offscreen first(first_w, word_h), second(second_w, word_h);
    draw_surface_scaled(first, *first_bitmap);
    draw_surface_scaled(second, *second_bitmap);
    show(window);

    // Closing curtains from both sides.
    const int step = w / 30;
    int x = step;
    for (int frame_no = 0; frame_no < 14; ++frame_no, x += step) {
        const std::uint32_t start = platform::tick_count();
        fill_band(s, left, band_top, left + x, band_bottom);
        fill_band(s, w - x, band_top, right, band_bottom);
        if (!wait_until(start, 30))
            return;
        show_rect(window, left, band_top, right, band_bottom);
    }

    // The whole band.
    std::uint32_t start = platform::tick_count();
    copy_background_band(s, left, band_top, right, band_bottom);
    fill_band(s, left, band_top, right, band_bottom);
    if (!wait_until(start, 30))
        return;
    start = platform::tick_count();
    show(window);
    if (!wait_until(start, 150))
        return;

    // The words slide in from opposite sides; the tenth frame shows them
    // centred (exactly when the screen width is a multiple of 10).
    const int v = screen_w / 10;
    int first_x = (w - first_w) / 2 + screen_w - v;
    const int first_y = band_top + (half - word_h) / 2;
    int second_x = (w - second_w) / 2 - screen_w + v;
    const int second_y = band_top + half + (half - word_h) / 2;
    for (int frame_no = 0; frame_no < 10; ++frame_no) {
        const std::uint32_t frame_start = platform::tick_count();
        copy_background_band(s, left, band_top, right, band_bottom);
        fill_band(s, left, band_top, right, band_bottom);
        s.blend_from(first, nullptr, first_x, first_y);
        s.blend_from(second, nullptr, second_x, second_y);
        if (!wait_until(frame_start, 20))
            return;
        show_rect(window, left, band_top, right, band_bottom);
        first_x -= v;
        second_x += v;
    }
}

} // namespace app
