#include "game/skin.hpp"

#include <tinyxml.h>

#include <agg_rasterizer_scanline_aa.h>
#include <agg_scanline_p.h>
#include <agg_trans_affine.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

#include "game/board_geometry.hpp"
#include "game/game_hooks.hpp"
#include "graphics/bitmap.hpp"
#include "graphics/devices.hpp"
#include "foundation/xml_document.hpp"
#include "graphics/svg_reader.hpp"
#include "platform/folders.hpp"
#include "platform/safe_file.hpp"

namespace skin {

const char* const wrong_skin_data = "wrong game skin data file!";

namespace {
sprite_tables the_tables;
} // namespace

sprite_tables& tables()
{
    return the_tables;
}

int frame_count(const image_ptr& strip)
{
    if (!strip || strip->height() <= 0) {
        return 0;
    }
    return strip->width() / strip->height();
}

namespace {

constexpr double pi = 3.141592653589793;

std::vector<double> degrees_table(int count, int step)
{
    std::vector<double> t;
    t.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        t.push_back(i * step * pi / 180.0);
    }
    return t;
}

// The parsed shapes of one element and the transform that fits their box into
// width x height, centred on the origin (the turn and the move to the frame's
// centre are added per frame).
struct fitted_shape {
    agg::svg::path_renderer path;
    agg::trans_affine fit;
    bool drawable = false;
};

void fit_shape(const TiXmlElement& element, int width, int height, fitted_shape& out)
{
    agg::svg::read_element(element, out.path);
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    out.path.bounding_rect(&x1, &y1, &x2, &y2);
    const double bw = x2 - x1;
    const double bh = y2 - y1;
    const double s = std::min(height / bh, width / bw);
    // Nothing to draw, or a box without size: the frame stays transparent.
    out.drawable = bw >= 0.0 && bh >= 0.0 && std::isfinite(s) && s > 0.0;
    out.fit.reset();
    out.fit *= agg::trans_affine_translation(-(x1 + bw / 2), -(y1 + bh / 2));
    out.fit *= agg::trans_affine_scaling(s);
}

void draw_fitted(fitted_shape& shape, image& target, double opacity, double angle)
{
    if (!shape.drawable) {
        return;
    }
    agg::trans_affine mtx = shape.fit;
    mtx *= agg::trans_affine_rotation(angle);
    mtx *= agg::trans_affine_translation(target.width() / 2.0, target.height() / 2.0);
    graphics::renderer_solid_type ren(target.ren_base);
    agg::svg::svg_rasterizer ras;
    agg::scanline_p8 sl;
    shape.path.render(ras, sl, ren, mtx, agg::rect_i(0, 0, 50000, 50000), opacity);
}

std::atomic<bool> stop_requested{false};

void stop_when_asked()
{
    if (stop_requested.load(std::memory_order_relaxed))
        throw load_stopped{};
}

image_ptr new_image(int width, int height)
{
    auto img = std::make_shared<image>(width, height);
    img->clear(agg::rgba8(0, 0, 0, 0));
    img->reset_clipping();
    return img;
}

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

// ---- reading the document ----

// clang-format off
const char* const element_names[] = {
    "unvisible_creature", "rotating_towers", "bullets", "rotating_towers_bg", "earthquake_tower",
    "earthquake_tower_bg", "air_tower", "radar_tower", "explosion_effect", "slowdown_bullet_effect",
    "tower_cage", "range_tower_spot", "time_icon", "score_icon", "money_icon", "life_icon", "demage_icon",
    "demage_area_icon", "speed_icon", "level_count_icon",
};
// clang-format on

using element_map = std::map<std::string, const TiXmlElement*>;

std::vector<const TiXmlElement*> children(const TiXmlElement& e)
{
    std::vector<const TiXmlElement*> out;
    for (const TiXmlElement* c = e.FirstChildElement(); c; c = c->NextSiblingElement()) {
        out.push_back(c);
    }
    return out;
}

// "scale" as a decimal whatever the locale; anything that does not start with
// a number leaves 1.0.
double read_scale(const TiXmlElement& e)
{
    const char* text = e.Attribute("scale");
    if (!text) {
        return 1.0;
    }
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') {
        ++text;
    }
    if (*text == '+') {
        ++text;
    }
    double value = 1.0;
    const auto r = std::from_chars(text, text + std::strlen(text), value);
    return r.ec == std::errc() ? value : 1.0;
}

constexpr double largest_scale = 4.0;

// The frame size a "scale" gives at this cell size; a scale the game cannot
// draw with is a broken skin.
int scaled_size(const TiXmlElement& e, int cell)
{
    const double scale = read_scale(e);
    if (!(scale > 0.0 && scale <= largest_scale)) {
        throw wrong_skin_data;
    }
    const int size = static_cast<int>(cell * scale);
    if (size < 1) {
        throw wrong_skin_data;
    }
    return size;
}

element_map pick_elements(const TiXmlDocument& doc)
{
    element_map found;
    const TiXmlElement* root = doc.FirstChildElement();
    if (!root) {
        throw wrong_skin_data;
    }
    for (const TiXmlElement* c = root->FirstChildElement(); c; c = c->NextSiblingElement()) {
        std::string name = c->ValueStr();
        // "board" is another name for the creatures; the later one wins.
        if (name == "board") {
            name = "creatures";
        }
        found[name] = c;
    }
    if (!found.count("creatures")) {
        throw wrong_skin_data;
    }
    for (const char* name : element_names) {
        if (!found.count(name)) {
            throw wrong_skin_data;
        }
    }
    return found;
}

// What the game relies on: the pictures it indexes must exist and every size
// must be one it can draw. All of it before anything is rendered.
void check_counts(const element_map& e, int cell)
{
    if (cell < 1) {
        throw wrong_skin_data;
    }
    const auto count = [&](const char* name) { return children(*e.at(name)).size(); };
    if (count("creatures") < 8 || count("bullets") < 4 || count("rotating_towers") < 4 ||
        count("explosion_effect") < 2 || count("range_tower_spot") < 1 || count("earthquake_tower") > 8) {
        throw wrong_skin_data;
    }
    for (const TiXmlElement* c : children(*e.at("bullets"))) {
        scaled_size(*c, cell);
    }
    for (const TiXmlElement* c : children(*e.at("creatures"))) {
        scaled_size(*c, cell);
    }
    scaled_size(*e.at("unvisible_creature"), cell);
}

image_ptr effect_strip(const std::u16string& name, const TiXmlElement& parent, int size, int& count)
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

std::u16string number_text(std::size_t k)
{
    const std::string s = std::to_string(k);
    return std::u16string(s.begin(), s.end());
}

void load_tables(const element_map& e, int cell, int icon_side)
{
    sprite_tables& t = the_tables;
    const int two = 2 * cell;

    std::vector<double> angles = make_angle_table_24();

    const auto angles72 = make_angle_table_72();
    const auto bullets = children(*e.at("bullets"));
    for (std::size_t k = 0; k < bullets.size(); ++k) {
        const int size = scaled_size(*bullets[k], cell);
        t.bullet_strips.push_back(make_rotation_strip(u"bullet" + number_text(k), *bullets[k], size, size, angles72));
    }

    const auto creatures = children(*e.at("creatures"));
    for (std::size_t k = 0; k < creatures.size(); ++k) {
        const int size = scaled_size(*creatures[k], cell);
        t.creature_strips.push_back(
            make_rotation_strip(u"_creature" + number_text(k), *creatures[k], size, size, angles));
        t.creature_icons.push_back(render_shape(*creatures[k], icon_side, icon_side, 1.0, 1.57));
    }

    const TiXmlElement& unseen = *e.at("unvisible_creature");
    const int unseen_size = scaled_size(unseen, cell);
    t.unvisible_creature_strip = make_rotation_strip(u"unvisible_creature", unseen, unseen_size, unseen_size, angles);
    t.creature_icons.push_back(render_shape(unseen, cell + 2, cell + 2, 1.0, 4.71));

    const TiXmlElement& base_element = *e.at("rotating_towers_bg");
    const image_ptr base = render_shape(base_element, two, two, 1.0, 0.0);

    t.air_tower_strip = new_image(8 * two, two);
    for (int i = 0; i < 8; ++i) {
        auto frame = new_image(two, two);
        frame->blend_from(*base, nullptr, 0, 0, 255);
        auto turned = render_shape(*e.at("air_tower"), two, two, 1.0, i);
        frame->blend_from(*turned, nullptr, 0, 0, 255);
        t.air_tower_strip->copy_from(*frame, nullptr, two * i, 0);
    }

    angles = make_angle_table_180();
    const auto towers = children(*e.at("rotating_towers"));
    for (std::size_t k = 0; k < towers.size(); ++k) {
        t.rotating_tower_strips.push_back(make_rotation_strip_on_base(u"rodating_towers" + number_text(k), base_element,
                                                                      *towers[k], two, two, angles));
    }

    const auto quake = children(*e.at("earthquake_tower"));
    for (std::size_t k = 0; k < quake.size(); ++k) {
        const int ki = static_cast<int>(k);
        const int size = 6 * cell - ki * ((4 * cell) / 8);
        auto frame = render_shape(*e.at("earthquake_tower_bg"), size, size, 1.0 - 0.125 * ki, 0.0);
        const int offset = (size - two) / 2;
        frame->blend_from(*base, nullptr, offset, offset, 255);
        auto turned = render_shape(*quake[k], two, two, 1.0, ki);
        frame->blend_from(*turned, nullptr, offset, offset, 255);
        t.earthquake_frames.push_back(frame);
    }

    t.explosion_strip = effect_strip(u"explosion_effect", *e.at("explosion_effect"), 3 * cell, t.explosion_frame_count);
    t.spot_strip = effect_strip(u"spot_effect", *e.at("range_tower_spot"), two, t.spot_frame_count);

    auto last_quake = render_shape(*e.at("earthquake_tower"), two, two, 1.0, 8.0);
    last_quake->blend_from(*base, nullptr, 0, 0, 255);
    t.earthquake_frames.push_back(last_quake);

    t.tower_cage = render_shape(*e.at("tower_cage"), two, two, 1.0, 0.0);
    t.time_icon = render_shape(*e.at("time_icon"), cell, cell, 1.0, 0.0);
    t.score_icon = render_shape(*e.at("score_icon"), cell, cell, 1.0, 0.0);
    t.money_icon = render_shape(*e.at("money_icon"), cell, cell, 1.0, 0.0);
    t.life_icon = render_shape(*e.at("life_icon"), cell, cell, 1.0, 0.0);
    t.demage_icon = render_shape(*e.at("demage_icon"), cell, cell, 1.0, 0.0);
    t.demage_area_icon = render_shape(*e.at("demage_area_icon"), cell, cell, 1.0, 0.0);
    t.speed_icon = render_shape(*e.at("speed_icon"), cell, cell, 1.0, 0.0);
    t.level_count_icon = render_shape(*e.at("level_count_icon"), cell, cell, 1.0, 0.0);

    angles = make_angle_table_30();
    t.radar_strip = make_rotation_strip_on_base(u"radar_tawer", base_element, *e.at("radar_tower"), two, two, angles);

    t.slowdown_effect_strip =
        make_rotation_strip(u"slowdown_bullet", *e.at("slowdown_bullet_effect"), two, two, angles);
    t.slowdown_effect_frame_count = frame_count(t.slowdown_effect_strip);
}

} // namespace

std::vector<double> make_angle_table_24()
{
    // Fifteen degrees added up, as the creature facings count them.
    std::vector<double> t;
    double a = 0.0;
    for (int i = 0; i < 24; ++i) {
        t.push_back(a);
        a += pi / 12;
    }
    return t;
}

std::vector<double> make_angle_table_72()
{
    return degrees_table(72, 5);
}
std::vector<double> make_angle_table_180()
{
    return degrees_table(180, 2);
}
std::vector<double> make_angle_table_30()
{
    return degrees_table(30, 12);
}

image_ptr render_shape(const TiXmlElement& element, int width, int height, double opacity, double angle)
{
    stop_when_asked();
    fitted_shape shape;
    fit_shape(element, width, height, shape);
    auto img = new_image(width, height);
    draw_fitted(shape, *img, opacity, angle);
    return img;
}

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

unsigned load_skin_document(const std::string& xml_bytes)
{
    TiXmlDocument doc;
    if (!parse_xml_document(doc, xml_bytes, agg::svg::TiSVGVisitor::max_depth)) {
        throw wrong_skin_data;
    }
    const element_map elements = pick_elements(doc);
    const int cell = board_state().cell_size;
    check_counts(elements, cell);

    int icon_side = std::min(board_state().panel_right - board_state().panel_left,
                             board_state().panel_bottom - board_state().panel_top);
    if (icon_side < 1) {
        // No info panel configured (tools, tests): icons of a cell and a bit.
        icon_side = cell + 2;
    }
    free_skin_images();
    try {
        load_tables(elements, cell, icon_side);
    } catch (const agg::svg::exception&) {
        // Shapes the reader refuses: a broken skin, not an unknown error.
        free_skin_images();
        throw wrong_skin_data;
    } catch (...) {
        free_skin_images();
        throw;
    }
    return 1;
}

namespace {

// The skin file's bytes, or the start-up's message naming it.
std::string read_skin_file(const std::u16string& file_name, std::filesystem::path& file)
{
    // The game cannot draw a board without its skin; say so at start-up, with
    // the file's name, rather than fail on the first sprite.
    file = platform::to_path(get_resources_folder() + file_name);
    std::string bytes;
    if (!platform::load_file(file, bytes))
        throw std::invalid_argument("The game skin file " + file.string() + " is missing or cannot be read.");
    return bytes;
}

[[noreturn]] void refuse_skin(const std::filesystem::path& file, const char* message)
{
    throw std::invalid_argument("The game skin file " + file.string() + " is damaged: " + message);
}

} // namespace

void request_load_stop()
{
    stop_requested.store(true, std::memory_order_relaxed);
}

void clear_load_stop()
{
    stop_requested.store(false, std::memory_order_relaxed);
}

unsigned loader_thread(const std::u16string* file_name)
{
    if (!file_name)
        throw wrong_skin_data;
    std::filesystem::path file;
    const std::string bytes = read_skin_file(*file_name, file);
    try {
        return load_skin_document(bytes);
    } catch (const char* message) {
        refuse_skin(file, message);
    }
}

void check_skin_file(const std::u16string& file_name)
{
    std::filesystem::path file;
    const std::string bytes = read_skin_file(file_name, file);
    try {
        TiXmlDocument doc;
        if (!parse_xml_document(doc, bytes, agg::svg::TiSVGVisitor::max_depth))
            throw wrong_skin_data;
        const element_map elements = pick_elements(doc);
        check_counts(elements, board_state().cell_size);
        // Every shape is read as the loader will read it, nothing is drawn.
        for (const auto& [name, element] : elements) {
            agg::svg::path_renderer path;
            agg::svg::read_element(*element, path);
        }
    } catch (const agg::svg::exception&) {
        refuse_skin(file, wrong_skin_data);
    } catch (const char* message) {
        refuse_skin(file, message);
    }
}

int explosion_frames_of_document(const std::string& xml_bytes)
{
    TiXmlDocument doc;
    if (!parse_xml_document(doc, xml_bytes, agg::svg::TiSVGVisitor::max_depth))
        return 0;
    try {
        const element_map elements = pick_elements(doc);
        return static_cast<int>(children(*elements.at("explosion_effect")).size());
    } catch (const char*) {
        return 0;
    }
}

void publish_sprite_metrics()
{
    const sprite_tables& t = the_tables;
    auto& m = game_object::sprites();
    for (std::size_t k = 0; k < 8 && k < t.creature_strips.size(); ++k) {
        m.creatures[k].frame_size = t.creature_strips[k]->height();
        m.creatures[k].frame_count = frame_count(t.creature_strips[k]);
    }
    if (t.unvisible_creature_strip) {
        m.invisible_creature.frame_size = t.unvisible_creature_strip->height();
        m.invisible_creature.frame_count = frame_count(t.unvisible_creature_strip);
    }
    if (t.explosion_frame_count > 0) {
        m.explosion_frames = t.explosion_frame_count;
    }
    if (!t.rotating_tower_strips.empty()) {
        m.rotating_tower_frames = frame_count(t.rotating_tower_strips[0]);
    }
    if (t.air_tower_strip) {
        m.air_tower_frames = frame_count(t.air_tower_strip);
    }
    if (!t.earthquake_frames.empty()) {
        m.earthquake_tower_frames = static_cast<int>(t.earthquake_frames.size());
    }
    if (t.radar_strip) {
        m.radar_tower_frames = frame_count(t.radar_strip);
    }
}

void free_skin_images()
{
    the_tables = sprite_tables{};
}

} // namespace skin
