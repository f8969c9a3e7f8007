// The skin document: its elements, the checks before anything is drawn, and
// filling the sprite tables from it at the current cell size.
#include <tinyxml.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <string>

#include "foundation/xml_document.hpp"
#include "game/board_geometry.hpp"
#include "game/skin.hpp"
#include "game/skin_parts.hpp"
#include "graphics/svg_reader.hpp"

namespace skin {

using namespace detail;

namespace {

// clang-format off
const char* const element_names[] = {
    "unvisible_creature", "rotating_towers", "bullets", "rotating_towers_bg", "earthquake_tower",
    "earthquake_tower_bg", "air_tower", "radar_tower", "explosion_effect", "slowdown_bullet_effect",
    "tower_cage", "range_tower_spot", "time_icon", "score_icon", "money_icon", "life_icon", "demage_icon",
    "demage_area_icon", "speed_icon", "level_count_icon",
};
// clang-format on

using element_map = std::map<std::string, const TiXmlElement*>;

} // namespace

// Collects the direct child elements in document order; text and comments between them are
// skipped. The position in this vector becomes the table index and, for bullets, creatures and
// rotating towers, part of the cache file name. The pointers belong to the TiXmlDocument, which
// must outlive them.
std::vector<const TiXmlElement*> detail::children(const TiXmlElement& e)
{
    std::vector<const TiXmlElement*> out;
    for (const TiXmlElement* c = e.FirstChildElement(); c; c = c->NextSiblingElement()) {
        out.push_back(c);
    }
    return out;
}

namespace {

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
    // std::from_chars takes a leading minus but neither blanks nor a plus, so both are stepped
    // over by hand.
    if (*text == '+') {
        ++text;
    }
    double value = 1.0;
    // Parsing stops at the first character that is no part of the number, so "1.5x" gives 1.5.
    // Text without a number, or a number beyond the range of double, sets r.ec and gives 1.0.
    const auto r = std::from_chars(text, text + std::strlen(text), value);
    return r.ec == std::errc() ? value : 1.0;
}

constexpr double largest_scale = 4.0;

// The frame size a "scale" gives at this cell size; a scale the game cannot
// draw with is a broken skin.
int scaled_size(const TiXmlElement& e, int cell)
{
    const double scale = read_scale(e);
    // Written as a negated range so that NaN, which from_chars can read from "nan", is refused
    // too.
    if (!(scale > 0.0 && scale <= largest_scale)) {
        throw wrong_skin_data;
    }
    // The fraction is cut off: a cell of 25 at scale 0.75 gives 18, while scale 0.03 gives 0 and
    // is refused below.
    const int size = static_cast<int>(cell * scale);
    if (size < 1) {
        throw wrong_skin_data;
    }
    return size;
}

// Maps the names of the root's children to their elements and throws unless every needed name is
// there, so later e.at() calls with those names cannot fail. The root's own name is not looked at.
// The map only points into doc, so doc must stay alive as long as the map is used.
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
        // Assignment rather than insert: when a name is repeated, the last element replaces the
        // earlier ones.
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
    // The limit of eight earthquake pictures follows from load_tables, where the background's
    // opacity falls by 0.125 a picture: the eighth is drawn at 0.125 and a ninth would be at 0.
    if (count("creatures") < 8 || count("bullets") < 4 || count("rotating_towers") < 4 ||
        count("explosion_effect") < 2 || count("range_tower_spot") < 1 || count("earthquake_tower") > 8) {
        throw wrong_skin_data;
    }
    // The sizes are thrown away here; scaled_size is called for its throw, so a bad scale is found
    // before load_tables starts.
    for (const TiXmlElement* c : children(*e.at("bullets"))) {
        scaled_size(*c, cell);
    }
    for (const TiXmlElement* c : children(*e.at("creatures"))) {
        scaled_size(*c, cell);
    }
    scaled_size(*e.at("unvisible_creature"), cell);
}

// The digits are plain ASCII, so widening them one by one gives valid UTF-16.
std::u16string number_text(std::size_t k)
{
    const std::string s = std::to_string(k);
    return std::u16string(s.begin(), s.end());
}

// Appends to the tables, so they must be empty on entry, and it relies on check_counts having
// passed. An exception part way leaves them half filled; the caller empties them.
void load_tables(const element_map& e, int cell, int icon_side)
{
    sprite_tables& t = tables();
    const int two = 2 * cell;

    // This vector is refilled twice further down, with 180 and then 30 angles, so both creature
    // strips must be made before the first refill.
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
    // Pushed after the loop, so the invisible creature's icon sits at the index equal to the
    // number of creature types.
    t.creature_icons.push_back(render_shape(unseen, cell + 2, cell + 2, 1.0, 4.71));

    const TiXmlElement& base_element = *e.at("rotating_towers_bg");
    // Rendered once and blended into the air and earthquake frames. The cached strips take
    // base_element instead, as they need the shape only when no cache file fits.
    const image_ptr base = render_shape(base_element, two, two, 1.0, 0.0);

    t.air_tower_strip = new_image(8 * two, two);
    for (int i = 0; i < 8; ++i) {
        auto frame = new_image(two, two);
        frame->blend_from(*base, nullptr, 0, 0, 255);
        // The angle is i radians, not a fraction of a full turn: frame 3 is turned by 3 radians,
        // about 172 degrees.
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
        // Shrinks from 6 cells by a whole-pixel step. With a cell of 25 the step is 100 / 8 = 12,
        // so the sizes run 150, 138, down to 66 for the eighth. That stays above two cells, which
        // keeps the centring offset below from going negative.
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
    // Comes after the loop's frames, so the table holds one more frame than the element has
    // pictures: eight give nine.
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

// Parses and checks first, and only then replaces the tables, so a document refused by those
// checks leaves the earlier sprites in place.
unsigned load_skin_document(const std::string& xml_bytes)
{
    TiXmlDocument doc;
    if (!parse_xml_document(doc, xml_bytes, agg::svg::TiSVGVisitor::max_depth)) {
        throw wrong_skin_data;
    }
    const element_map elements = pick_elements(doc);
    const int cell = board_state().cell_size;
    check_counts(elements, cell);

    // The icons are square, so the shorter side of the panel decides: 100 x 60 gives 60.
    int icon_side = std::min(board_state().panel_right - board_state().panel_left,
                             board_state().panel_bottom - board_state().panel_top);
    if (icon_side < 1) {
        // No info panel configured (tools, tests): icons of a cell and a bit.
        icon_side = cell + 2;
    }
    // load_tables appends, so sprites of an earlier load would otherwise keep the low indexes.
    free_skin_images();
    try {
        load_tables(elements, cell, icon_side);
    } catch (const agg::svg::exception&) {
        // Shapes the reader refuses: a broken skin, not an unknown error.
        free_skin_images();
        // Thrown as a plain string, which loader_thread catches to add the file's name.
        throw wrong_skin_data;
    } catch (...) {
        // A requested stop comes through here as load_stopped: the partial tables are dropped and
        // it travels on to load_game_skin, which returns false.
        free_skin_images();
        throw;
    }
    return 1;
}

// Runs the same parse and checks as load_skin_document but leaves the tables alone. An
// agg::svg::exception passes out unchanged; check_skin_file turns it into the damaged-file
// message.
void detail::check_document(const std::string& xml_bytes)
{
    TiXmlDocument doc;
    if (!parse_xml_document(doc, xml_bytes, agg::svg::TiSVGVisitor::max_depth))
        throw wrong_skin_data;
    const element_map elements = pick_elements(doc);
    check_counts(elements, board_state().cell_size);
    // Every shape is read as the loader will read it, nothing is drawn.
    for (const auto& [name, element] : elements) {
        agg::svg::path_renderer path;
        agg::svg::read_element(*element, path);
    }
}

int explosion_frames_of_document(const std::string& xml_bytes)
{
    TiXmlDocument doc;
    if (!parse_xml_document(doc, xml_bytes, agg::svg::TiSVGVisitor::max_depth))
        return 0;
    try {
        // A missing element makes pick_elements throw a const char*, which the handler below turns
        // into 0.
        const element_map elements = pick_elements(doc);
        return static_cast<int>(children(*elements.at("explosion_effect")).size());
    } catch (const char*) {
        return 0;
    }
}

} // namespace skin
