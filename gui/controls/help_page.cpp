/*
 * Turns an XML page into a flat column of rows and pictures and paints the part of it that a view
 * shows. load hands the file's bytes to parse, which fills the document; build_elements walks that
 * into elements, layout_elements gives each its bottom edge, and paint_elements compares those
 * edges with the scroll offset. The calls need that order, because build_elements drops the former
 * elements and leaves the new bottoms at 0 until the next layout. The pitch stored by the layout
 * also turns the current line into pixels when painting.
 */
#include "gui/controls/help_page.hpp"

#include "foundation/utf.hpp"
#include "foundation/xml_document.hpp"
#include "graphics/bitmap.hpp"
#include "graphics/devices.hpp"
#include "gui/controls/scrolled_text.hpp"
#include "platform/safe_file.hpp"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace notus::ownerdraw::html {

int bottom_of(const element& e)
{
    return std::visit([](const auto& alternative) { return alternative.bottom; }, e);
}

std::optional<std::filesystem::path> picture_path(const std::filesystem::path& folder, std::string_view src)
{
    if (src.empty())
        return std::nullopt;
    std::string relative(src);
    // Done before the path is built, because a backslash is an ordinary character in a path on
    // some platforms and ".." behind one would go unnoticed.
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const std::filesystem::path p(relative);
    if (p.has_root_name() || p.has_root_directory())
        return std::nullopt;
    // Normalizing is purely textual and moves any surplus ".." to the front, so testing the first
    // part is enough: "a/../b.bmp" becomes "b.bmp" and passes, while "a/../../b.bmp" becomes
    // "../b.bmp" and is refused.
    const std::filesystem::path normal = p.lexically_normal();
    if (normal.empty() || normal == "." || *normal.begin() == "..")
        return std::nullopt;
    return folder / normal;
}

offscreen_ptr load_picture(const std::filesystem::path& file)
{
    std::string bytes;
    if (!platform::load_file(file, bytes, control_model::max_picture_bytes))
        return nullptr;
    return offscreen_ptr(decode_bitmap(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

text_algorithms::text_wrapper::measure_function gui_font_measure()
{
    return [](const std::u16string& text, notus::size& size) { get_text_extent(text, size); };
}

bool control_model::load(const std::filesystem::path& page, const std::filesystem::path& folder)
{
    folder_ = folder;
    // Cleared before the read, so a file that cannot be loaded leaves an empty page and not the
    // previous one.
    elements_.clear();
    document_.Clear();
    std::string bytes;
    if (!platform::load_file(page, bytes, max_page_bytes))
        return false;
    return parse(bytes, folder);
}

bool control_model::parse(std::string_view bytes, const std::filesystem::path& folder)
{
    folder_ = folder;
    elements_.clear();
    document_.Clear();
    // Whitespace in a paragraph is laid out as written. The parser's switch
    // is global, so it is put back at once: other files must not read
    // differently because a help page was shown before.
    const bool condensed = TiXmlBase::IsWhiteSpaceCondensed();
    TiXmlBase::SetCondenseWhiteSpace(false);
    // Half a page is no page: what parsed before a fault is dropped.
    const bool parsed = parse_xml_document(document_, bytes, max_depth);
    TiXmlBase::SetCondenseWhiteSpace(condensed);
    return parsed;
}

void control_model::build_elements(int width, text_algorithms::text_wrapper::measure_function measure)
{
    elements_.clear();
    if (measure.empty())
        measure = gui_font_measure();
    const TiXmlElement* root = document_.FirstChildElement();
    if (!root)
        return;
    // A page may show one picture many times: each file is read once and
    // its elements share it.
    std::map<std::filesystem::path, offscreen_ptr> pictures;
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string_view name = child->Value() ? child->Value() : "";
        if (name == "p") {
            // Only the first child node counts, and it must be text: a paragraph that is empty or
            // opens with a nested element yields no rows.
            const TiXmlNode* first = child->FirstChild();
            if (!first || !first->ToText() || !first->Value())
                continue;
            std::u16string text;
            try {
                text = utf8_to_wstring(first->Value());
            } catch (const std::invalid_argument&) {
                continue; // a damaged paragraph costs only itself
            }
            text_algorithms::text_wrapper wrapper;
            wrapper.split(text);
            wrapper.set_width(width);
            wrapper.wrap(measure);
            for (const std::u16string& line : wrapper.lines())
                elements_.emplace_back(text_element{line, 0});
        } else if (name == "img") {
            const char* src = child->Attribute("src");
            if (!src)
                continue;
            const auto path = picture_path(folder_, src);
            if (!path)
                continue;
            std::u16string alt;
            if (const char* a = child->Attribute("alt")) {
                try {
                    alt = utf8_to_wstring(a);
                } catch (const std::invalid_argument&) {
                    alt.clear();
                }
            }
            // A failed load stays in the map as null, so a broken picture named many times is also
            // tried only once.
            auto [known, added] = pictures.try_emplace(*path);
            if (added)
                known->second = load_picture(*path);
            const offscreen_ptr& bitmap = known->second;
            // Null bitmaps stop here; layout_elements and paint_elements dereference the bitmap
            // without a test and rely on this.
            if (bitmap)
                elements_.emplace_back(image_element{bitmap, std::move(alt), 0});
        } else if (name == "br") {
            elements_.emplace_back(break_element{0});
        }
        // Any other element is not part of a help page and is passed over.
    }
}

void control_model::layout_elements(int pitch)
{
    pitch_ = pitch;
    // Summed in a wider type and capped when stored, so a very long page cannot overflow the int
    // bottoms; past the cap, elements share the same bottom.
    long long y = 0;
    for (element& e : elements_) {
        if (pitch > 0) {
            if (const auto* image = std::get_if<image_element>(&e))
                y += image->bitmap->height();
            else
                y += pitch;
        }
        const int bottom = static_cast<int>(std::min<long long>(y, 0x3fffffff));
        std::visit([bottom](auto& alternative) { alternative.bottom = bottom; }, e);
    }
    total_height_ = static_cast<int>(std::min<long long>(y, 0x3fffffff));
}

int control_model::line_count() const
{
    // Also guards the division below, as layout_elements stores a pitch of 0 or less unchanged.
    if (pitch_ <= 0)
        return 1;
    // With a pitch of 20 and a height of 110 this gives 110 / 20 + 1 = 6, so set_current_line
    // accepts 0 to 5.
    return total_height_ / pitch_ + 1;
}

void control_model::set_current_line(std::uint32_t index)
{
    // Tested before the range, so the line already set is accepted even when a new layout has made
    // the page shorter.
    if (index == current_line_)
        return;
    if (index >= static_cast<std::uint32_t>(line_count()))
        throw std::range_error("Index out of range.");
    current_line_ = index;
}

void paint_elements(const notus::gdi::paint_origin& device, int width, int height, const control_model& model)
{
    const int pitch = model.pitch();
    if (pitch <= 0 || width <= 0 || height <= 0)
        return;
    const long long offset = static_cast<long long>(model.current_line()) * pitch;
    // View coordinate where the next visible element goes; it advances only for elements that are
    // drawn.
    int row_top = 0;
    int prev = 1;

    auto& target = notus::impl::details::current_target();
    const bool on_screen = target && target == notus::impl::details::screen_device();
    // The view's origin is added by hand only when drawing to the screen; any other target is
    // drawn from 0, 0. These offsets serve the picture and its clip box, while the text calls get
    // the device itself.
    const int dx = on_screen ? device.x : 0;
    const int dy = on_screen ? device.y : 0;
    const int inset = text_side_inset;

    for (const element& e : model.elements()) {
        const int b = bottom_of(e);
        // The element spans prev to b, and merely touching an edge does not count. With offset 40
        // and height 60, a row from 20 to 40 is skipped (40 < 40 fails) and one from 40 to 60 is
        // drawn.
        const bool visible = std::max<long long>(prev, offset) < std::min<long long>(b, offset + height);
        prev = b;
        if (!visible)
            continue;
        if (const auto* t = std::get_if<text_element>(&e)) {
            draw_text_gdi(device, inset, row_top, width - inset, row_top + pitch, t->text, DT_VCENTER);
            row_top += pitch;
        } else if (const auto* o = std::get_if<offset_text_element>(&e)) {
            draw_text_gdi(device, inset + o->x_offset, row_top, width - inset, row_top + pitch, o->text, DT_VCENTER);
            row_top += pitch;
        } else if (std::holds_alternative<break_element>(e)) {
            row_top += pitch;
        } else if (const auto* image = std::get_if<image_element>(&e)) {
            const int h = image->bitmap->height();
            int hidden = 0;
            // Only an element at the top of the view can be cut by the scroll offset. A picture
            // from 50 to 150 with offset 80 hides 100 - 150 + 80 = 30 pixels; the clamp gives 0
            // when it starts below the offset.
            if (row_top == 0)
                hidden = static_cast<int>(std::clamp<long long>(h - b + offset, 0, h));
            if (target) {
                // The picture is cut at the view's edges, whatever the clip
                // box of the paint allows.
                const agg::rect_i saved = target->clip_box();
                const int x1 = std::max(saved.x1, dx);
                const int y1 = std::max(saved.y1, dy);
                // The clip box includes its right and bottom edges, hence the - 1.
                const int x2 = std::min(saved.x2, dx + width - 1);
                const int y2 = std::min(saved.y2, dy + height - 1);
                if (x1 <= x2 && y1 <= y2) {
                    target->set_clip_box(x1, y1, x2, y2);
                    // The whole picture is blended, moved up by its hidden part; the clip box set
                    // above cuts off what sticks out.
                    target->blend_from(*image->bitmap, nullptr, dx + inset, dy + row_top - hidden);
                    if (saved.x1 <= saved.x2 && saved.y1 <= saved.y2)
                        target->set_clip_box(saved.x1, saved.y1, saved.x2, saved.y2);
                    else
                        target->ren_base.reset_clipping(false);
                }
            }
            const int top = row_top - hidden;
            // The alt text starts at the picture's right edge and is centred on its full height,
            // hidden part included.
            draw_text_gdi(device, inset + image->bitmap->width(), top, width - inset, top + h, image->alt, DT_VCENTER);
            // Only the shown part takes up room: in the example above the next element starts at
            // 70.
            row_top += h - hidden;
        }
    }
}

} // namespace notus::ownerdraw::html
