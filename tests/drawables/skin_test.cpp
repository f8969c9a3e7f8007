// The skin loader on a tiny synthetic skin: the checks before rendering, the
// sizes of every table, and the sprite caches in a temporary settings folder.
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <vector>
#include <string>

#include "game/board_geometry.hpp"
#include "game/game_hooks.hpp"
#include "game/skin.hpp"
#include "graphics/bitmap.hpp"
#include "paint_support.hpp"
#include "platform/folders.hpp"
#include "platform/safe_file.hpp"
#include "tests/support/test_support.hpp"
#include "tests/support/layer_state.hpp"

using namespace paint_test;

namespace {

// One small square per picture: enough for the loader, quick to render.
struct tiny_skin {
    // The defaults make a skin that loads, so a test changes just the field it is about. One
    // creature, bullet or rotating tower fewer is already refused; the explosion, earthquake and
    // spot counts have some room.
    int creatures = 8;
    int bullets = 4;
    int towers = 4;
    int quake = 3;
    int explosions = 5;
    int spots = 2;
    // Both scales are text so that a test can write something that is no number. An empty
    // creature_scale leaves the attribute out, while bullet_scale is written even when empty.
    std::string bullet_scale = "1";
    std::string creature_scale;
    // Names of elements to leave out. The key alone decides: an entry set to false omits the
    // element too.
    std::map<std::string, bool> omit;
    bool board_after_creatures = false;

    static std::string shape() { return "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#ff0000\"/>"; }

    // Builds an element with n children, one square in each. With n = 0 the element is present but
    // empty, which is another case than omitting it. child_attrs must begin with a space, since it
    // is joined straight to the tag name.
    std::string parent(const std::string& name, int n, const std::string& child_attrs = "") const
    {
        if (omit.count(name)) {
            return "";
        }
        std::string s = "<" + name + ">";
        for (int i = 0; i < n; ++i) {
            s += "<c" + child_attrs + ">" + shape() + "</c>";
        }
        return s + "</" + name + ">";
    }
    std::string whole(const std::string& name) const
    {
        return omit.count(name) ? "" : "<" + name + ">" + shape() + "</" + name + ">";
    }
    // The root's closing tag occurs once, at the very end, so a test can search for it and insert
    // more elements just before it.
    std::string xml() const
    {
        std::string s = "<?xml version=\"1.0\"?><skin>";
        s += parent("creatures", creatures,
                    creature_scale.empty() ? std::string() : " scale=\"" + creature_scale + "\"");
        // The board has nine children against the default eight creatures, so the size of the
        // creature table tells which of the two filled it.
        if (board_after_creatures) {
            s += parent("board", 9);
        }
        s += whole("unvisible_creature");
        s += parent("rotating_towers", towers);
        s += parent("bullets", bullets, " scale=\"" + bullet_scale + "\"");
        s += parent("earthquake_tower", quake);
        s += parent("explosion_effect", explosions);
        s += parent("range_tower_spot", spots);
        for (const char* name : {"rotating_towers_bg", "earthquake_tower_bg", "air_tower", "radar_tower",
                                 "slowdown_bullet_effect", "tower_cage", "time_icon", "score_icon", "money_icon",
                                 "life_icon", "demage_icon", "demage_area_icon", "speed_icon", "level_count_icon"}) {
            s += whole(name);
        }
        return s + "</skin>";
    }
};

// Gives each test a data home of its own and a board with 20 pixel cells and a 50 x 40 panel, from
// which the expected sizes below follow. Members are built before SetUp and destroyed after
// TearDown, so home exists during both folder resets. It is declared after layers_ and therefore
// ends before it.
class skin_loader : public ::testing::Test {
    // Made before and ended after everything the fixture sets up.
    test_support::layer_state_guard layers_;

protected:
    void SetUp() override
    {
        platform::reset_folders();
        set_cell_size(20);
    }
    void TearDown() override { platform::reset_folders(); }
    // Cells of `cell` pixels beside a 50 x 40 panel.
    static void set_cell_size(int cell)
    {
        set_up_fixed_board({.cell_size = cell, .panel_right = 50, .panel_bottom = 40});
    }
    // Path of the cache file for one strip. The name must be spelled as the loader spells it, odd
    // spellings included.
    std::filesystem::path cache(const std::string& name)
    {
        return platform::to_path(get_settings_folder_copy()) / (name + ".bmp");
    }
    test_support::scoped_data_home home;
};

// True just when the load throws the one message for a bad skin. A load that succeeds or throws
// another text gives false, and an exception of another type passes through and fails the test.
bool refused(const std::string& xml)
{
    try {
        skin::load_skin_document(xml);
    } catch (const char* message) {
        return std::string(message) == "wrong game skin data file!";
    }
    return false;
}

} // namespace

// Each row spoils one thing in a skin that is otherwise accepted, so a refusal can be put down to
// that one thing. The tables and the settings folder are then checked for traces of a render.
TEST_F(skin_loader, refuses_a_skin_the_game_cannot_draw_before_rendering_anything)
{
    struct row {
        const char* what;
        tiny_skin skin;
    };
    std::vector<row> rows;
    // Starts from a fresh default skin each time, so changes do not add up from row to row. The
    // row stores its own copy of the result.
    const auto with = [&](const char* what, auto change) {
        tiny_skin s;
        change(s);
        rows.push_back({what, s});
    };
    with("no tower cage", [](tiny_skin& s) { s.omit["tower_cage"] = true; });
    with("no creatures", [](tiny_skin& s) { s.omit["creatures"] = true; });
    with("no speed icon", [](tiny_skin& s) { s.omit["speed_icon"] = true; });
    with("seven creature types", [](tiny_skin& s) { s.creatures = 7; });
    with("three bullets", [](tiny_skin& s) { s.bullets = 3; });
    with("three rotating towers", [](tiny_skin& s) { s.towers = 3; });
    with("one explosion frame", [](tiny_skin& s) { s.explosions = 1; });
    // The element is still there but has no children, unlike the omitted ones above.
    with("no spot frame", [](tiny_skin& s) { s.spots = 0; });
    with("nine earthquake frames", [](tiny_skin& s) { s.quake = 9; });
    with("scale 0", [](tiny_skin& s) { s.bullet_scale = "0"; });
    with("negative scale", [](tiny_skin& s) { s.bullet_scale = "-1"; });
    with("huge scale", [](tiny_skin& s) { s.creature_scale = "1e300"; });
    // 0.01 of a 20 pixel cell is 0.2 pixels, too little for a picture even though the scale is
    // positive.
    with("scale below a pixel", [](tiny_skin& s) { s.bullet_scale = "0.01"; });
    with("not a number", [](tiny_skin& s) { s.bullet_scale = "nan"; });
    for (const auto& r : rows) {
        EXPECT_TRUE(refused(r.skin.xml())) << r.what;
        // The rows share the same global tables, so anything a refused skin left behind would show
        // here.
        EXPECT_TRUE(skin::tables().bullet_strips.empty()) << r.what;
        EXPECT_FALSE(skin::tables().tower_cage) << r.what;
    }
    EXPECT_TRUE(refused("")) << "no root";
    EXPECT_TRUE(refused("<skin><creatures>")) << "broken XML";
    {
        // Deep enough to overflow the stack of a recursive parse.
        std::string deep = "<skin>";
        for (int i = 0; i < 300000; ++i)
            deep += "<g>";
        EXPECT_TRUE(refused(deep)) << "300,000 nested elements";
    }
    tiny_skin with_bad_byte;
    std::string bad_byte = with_bad_byte.xml();
    // The byte F0 opens a four-byte sequence in UTF-8, but a space follows it. It sits inside an
    // XML comment, so the encoding is the one thing wrong with this document.
    bad_byte.insert(bad_byte.find("</skin>"), "<!-- \xF0 -->");
    EXPECT_TRUE(refused(bad_byte)) << "bytes that are not UTF-8";
    EXPECT_TRUE(refused("<skin><rotating_towers_bg><path d=\"M0,0 A1,1 0 0 1 5,5 Z\"/></rotating_towers_bg></skin>"));
    // Rendered strips are saved as files in this folder, so an empty folder shows that none of the
    // refused documents got as far as saving one.
    EXPECT_TRUE(std::filesystem::is_empty(platform::to_path(get_settings_folder())));

    // At start-up the message names the file and what is wrong with it.
    const std::u16string missing = u"no_such_skin.xml";
    try {
        // loader_thread takes a file name, relative to the resources folder, and reports failure
        // as std::invalid_argument, unlike load_skin_document, which throws a plain string. The
        // damaged file below shows that string carried on inside the longer message.
        skin::loader_thread(&missing);
        ADD_FAILURE() << "a missing skin was accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("no_such_skin.xml is missing or cannot be read"), std::string::npos)
            << e.what();
    }
    const std::u16string damaged = u"damaged_skin.xml";
    test_support::write_file(platform::to_path(get_resources_folder() + damaged), "<skin><creatures/></skin>");
    try {
        skin::loader_thread(&damaged);
        ADD_FAILURE() << "a damaged skin was accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("damaged_skin.xml is damaged: wrong game skin data file!"),
                  std::string::npos)
            << e.what();
    }
    // The resources folder also holds the game's own skin, so the test takes its files out again.
    // ADD_FAILURE and EXPECT do not end the test, so this line is reached even after a failed
    // check.
    std::filesystem::remove(platform::to_path(get_resources_folder() + damaged));
    // A file of 200 MB (sparse) in the skin's place is refused over its cap
    // before a byte of it is read.
    const std::u16string huge = u"huge_skin.xml";
    const auto huge_file = platform::to_path(get_resources_folder() + huge);
    test_support::write_file(huge_file, "<skin>");
    // Growing the file sets its length without writing data. 200,000,000 bytes is far over the cap
    // of 4,194,304 named in the message.
    std::filesystem::resize_file(huge_file, 200000000);
    // About a millisecond, even in the sanitizer build.
    EXPECT_TRUE(test_support::costs_within({0.1, 0.1}, [&] {
        try {
            skin::loader_thread(&huge);
            ADD_FAILURE() << "a skin of 200 MB was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(
                std::string(e.what()).find("huge_skin.xml is missing or cannot be read (it is larger than 4194304 "
                                           "bytes)"),
                std::string::npos)
                << e.what();
        }
    }));
    std::filesystem::remove(huge_file);

    tiny_skin bad_shape;
    // The sound air tower is left out first, so the inserted one is the only one and its arc
    // command is the only fault in a complete skin.
    bad_shape.omit["air_tower"] = true;
    std::string xml = bad_shape.xml();
    xml.insert(xml.find("</skin>"), "<air_tower><path d=\"M0,0 A5,5 0 0 1 10,10 Z\"/></air_tower>");
    EXPECT_TRUE(refused(xml)) << "shapes the reader refuses";
    // The rotating towers come earlier in the document and are sound, yet their table must be
    // empty after the failure.
    EXPECT_TRUE(skin::tables().rotating_tower_strips.empty()) << "nothing half-loaded is left";
}

// Checks the sizes that follow from a 20 pixel cell. A strip is its frames side by side, so its
// width is the frame count times the frame width, and its height is that of one frame.
TEST_F(skin_loader, renders_every_table_at_its_size)
{
    tiny_skin s;
    // 0.45 of a 20 pixel cell gives bullets 9 pixels high, and 72 frames of 9 make the width of
    // 648 expected below.
    s.bullet_scale = "0.45";
    // Text that is no number at all is passed over and the scale stays 1, whereas "nan" is refused
    // in the test above.
    s.creature_scale = "not a number";
    ASSERT_EQ(skin::load_skin_document(s.xml()), 1u);

    ASSERT_EQ(skin::tables().bullet_strips.size(), 4u);
    EXPECT_EQ(skin::tables().bullet_strips[0]->width(), 648);
    EXPECT_EQ(skin::tables().bullet_strips[0]->height(), 9);
    ASSERT_EQ(skin::tables().creature_strips.size(), 8u);
    EXPECT_EQ(skin::tables().creature_strips[0]->width(), 24 * 20) << "a scale that is no number leaves 1";
    EXPECT_EQ(skin::tables().creature_strips[0]->height(), 20);
    // Eight creatures and the invisible one. The panel is 50 x 40, so the ordinary icons are 40
    // wide; the last is 20 + 2 = 22.
    ASSERT_EQ(skin::tables().creature_icons.size(), 9u);
    EXPECT_EQ(skin::tables().creature_icons[0]->width(), 40) << "the smaller side of the info panel";
    EXPECT_EQ(skin::tables().creature_icons[8]->width(), 22) << "the invisible one comes last, a cell and two";
    EXPECT_EQ(skin::tables().unvisible_creature_strip->width(), 24 * 20);
    ASSERT_EQ(skin::tables().rotating_tower_strips.size(), 4u);
    // Towers cover two cells each way, so a frame is 40 pixels; there are 180 frames for a
    // rotating tower, 8 for the air tower and 30 for the radar.
    EXPECT_EQ(skin::tables().rotating_tower_strips[3]->width(), 180 * 40);
    EXPECT_EQ(skin::tables().rotating_tower_strips[3]->height(), 40);
    EXPECT_EQ(skin::tables().air_tower_strip->width(), 8 * 40);
    EXPECT_EQ(skin::tables().radar_strip->width(), 30 * 40);
    EXPECT_EQ(skin::tables().slowdown_effect_frame_count, 30);

    // Three children give four pictures: the frames of 120, 110 and 100 pixels, then one of 40,
    // the two-cell size of a tower. The base's corner in a frame is half the difference: (120 -
    // 40) / 2 = 40 and (110 - 40) / 2 = 35.
    ASSERT_EQ(skin::tables().earthquake_frames.size(), 4u);
    const int sizes[] = {120, 110, 100, 40};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(skin::tables().earthquake_frames[static_cast<std::size_t>(k)]->width(), sizes[k]) << k;
    }
    // The base lies centred in each frame: at (40, 40) in the first, (35, 35) in the second.
    EXPECT_GT(at(*skin::tables().earthquake_frames[0], 40, 40).a, 0);
    EXPECT_GT(at(*skin::tables().earthquake_frames[1], 35, 35).a, 0);

    EXPECT_EQ(skin::tables().explosion_frame_count, 5);
    // An explosion frame is three cells wide, 60 pixels, so five frames make 300.
    EXPECT_EQ(skin::tables().explosion_strip->width(), 300);
    EXPECT_EQ(skin::tables().explosion_strip->height(), 60);
    EXPECT_EQ(skin::tables().spot_frame_count, 2);
    EXPECT_EQ(skin::tables().spot_strip->height(), 40);
    EXPECT_EQ(skin::tables().tower_cage->width(), 40);
    for (const auto* icon : {&skin::tables().time_icon, &skin::tables().score_icon, &skin::tables().money_icon,
                             &skin::tables().life_icon, &skin::tables().demage_icon, &skin::tables().demage_area_icon,
                             &skin::tables().speed_icon, &skin::tables().level_count_icon}) {
        ASSERT_TRUE(*icon);
        EXPECT_EQ((*icon)->width(), 20);
        // The pixel's values run blue, green, red, alpha, so this is opaque red.
        EXPECT_EQ(at(**icon, 10, 10), (pixel{0, 0, 255, 255})) << "the red square fills the icon";
    }

    // Passes the sizes and frame counts of the loaded tables on to game_object::sprites(), so it
    // has to come after a load. m refers to that shared object, which is set back to its defaults
    // at the end so that these numbers do not reach later tests.
    skin::publish_sprite_metrics();
    const auto& m = game_object::sprites();
    EXPECT_EQ(m.creatures[7].frame_size, 20);
    EXPECT_EQ(m.creatures[7].frame_count, 24);
    EXPECT_EQ(m.explosion_frames, 5);
    EXPECT_EQ(m.rotating_tower_frames, 180);
    EXPECT_EQ(m.earthquake_tower_frames, 4);
    EXPECT_EQ(m.radar_tower_frames, 30);
    game_object::sprites() = {};
}

// When a board directly follows the creatures, its children fill the creature table: nine strips
// come out although the skin has eight creatures.
TEST_F(skin_loader, board_after_creatures_takes_the_boards_children)
{
    tiny_skin s;
    s.board_after_creatures = true;
    skin::load_skin_document(s.xml());
    EXPECT_EQ(skin::tables().creature_strips.size(), 9u);
}

// The first load writes the caches; the test then replaces some of them and loads again. The skin
// draws red squares, so a green or blue picture can only have come from a planted file, and that
// tells reading from rendering.
TEST_F(skin_loader, reads_its_caches_at_the_next_start_unless_damaged_or_of_another_size)
{
    tiny_skin s;
    skin::load_skin_document(s.xml());
    // These are the file names as the loader writes them. Correcting a spelling here would look
    // for a file that does not exist.
    for (const char* name : {"bullet0", "bullet3", "_creature0", "_creature7", "unvisible_creature", "rodating_towers0",
                             "rodating_towers3", "radar_tawer", "slowdown_bullet", "explosion_effect", "spot_effect"}) {
        EXPECT_TRUE(std::filesystem::exists(cache(name))) << name;
    }

    // A cache of the right size is taken as it is.
    auto marked = solid(30 * 40, 40, agg::rgba8(0, 255, 0, 255));
    ASSERT_TRUE(save_bitmap_file(platform::from_path(cache("radar_tawer")), *marked));
    // A cache written at another cell size, and a damaged one, are rendered again.
    auto other_size = solid(180 * 30, 30, agg::rgba8(0, 255, 0, 255));
    ASSERT_TRUE(save_bitmap_file(platform::from_path(cache("rodating_towers1")), *other_size));
    test_support::write_file(cache("bullet2"), "BM garbage");
    // The height of 60 is right, and the width holds 480 / 60 = 8 frames where the skin has five.
    // The number of explosion frames is not fixed, so this cache is accepted and its own count is
    // used.
    auto long_explosion = solid(480, 60, agg::rgba8(0, 0, 255, 255));
    ASSERT_TRUE(save_bitmap_file(platform::from_path(cache("explosion_effect")), *long_explosion));

    skin::load_skin_document(s.xml());
    EXPECT_EQ(at(*skin::tables().radar_strip, 5, 5), (pixel{0, 255, 0, 255}));
    EXPECT_EQ(skin::tables().rotating_tower_strips[1]->height(), 40);
    EXPECT_NE(at(*skin::tables().rotating_tower_strips[1], 20, 20), (pixel{0, 255, 0, 255}));
    EXPECT_EQ(skin::tables().bullet_strips[2]->width(), 72 * 20);
    EXPECT_EQ(skin::tables().explosion_frame_count, 8) << "the cached strip's frames count";

    // Lets the reader accept whatever size the file has, so that the checks below judge the file
    // on disk and not just the table in memory.
    const auto any_size = [](int, int) { return true; };
    auto reread = read_bitmap_file(platform::from_path(cache("rodating_towers1")), any_size).picture;
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->height(), 40) << "the stale cache is replaced";
    EXPECT_TRUE(read_bitmap_file(platform::from_path(cache("bullet2")), any_size).picture);

    // At another cell size every strip is rendered anew.
    set_cell_size(12);
    skin::load_skin_document(s.xml());
    EXPECT_EQ(skin::tables().radar_strip->height(), 24);
    EXPECT_NE(at(*skin::tables().radar_strip, 5, 5), (pixel{0, 255, 0, 255}));
    EXPECT_EQ(skin::tables().explosion_frame_count, 5);
    EXPECT_EQ(skin::tables().explosion_strip->height(), 36);
}

// Whatever a hand puts in the cache's places costs the start no more than a
// missing cache: a 268 MB file (sparse) whose header says 32767 x 2047 in
// each of the 21 places took about a minute and 545 MB, read whole before
// its size was looked at. Each such file is named on stderr, and the strips
// are rendered again as on a first start.
TEST_F(skin_loader, a_cache_file_of_any_size_or_kind_costs_no_more_than_a_missing_one)
{
    tiny_skin s;
    skin::load_skin_document(s.xml());
    std::vector<std::filesystem::path> places;
    for (const auto& entry : std::filesystem::directory_iterator(cache("bullet0").parent_path()))
        if (entry.path().extension() == ".bmp")
            places.push_back(entry.path());
    // 4 bullets, 8 creatures, the invisible creature, 4 rotating towers, and one each for radar,
    // slowdown, explosion and spot. A new kind of cached strip changes this number.
    ASSERT_EQ(places.size(), 21u);
    for (const auto& place : places)
        std::filesystem::remove(place);
    // The yardstick: a load with no caches at all, which draws each strip and writes the files
    // again.
    const double missing = test_support::cpu_seconds_of([&] { skin::load_skin_document(s.xml()); });

    // The first 54 bytes are the two headers of a bitmap file, without pixels. Width begins at
    // byte 18 and height at byte 22, low byte first, so FF 7F is 32767 and FF 07 is 2047.
    std::string header = encode_bitmap(*solid(1, 1, agg::rgba8(0, 0, 0, 0))).substr(0, 54);
    header[18] = '\xff', header[19] = '\x7f', header[22] = '\xff', header[23] = '\x07'; // 32767 x 2047
    for (const auto& place : places) {
        test_support::write_file(place, header);
        // The length agrees with the header at four bytes a pixel, so the file is not merely cut
        // short; its dimensions have to be what gets it refused.
        std::filesystem::resize_file(place, 54 + 32767ull * 2047 * 4);
    }
    // A FIFO and a folder in two of the places are named too, and the start goes on.
    std::filesystem::remove(places[0]);
    // Opening a FIFO for reading normally waits for a writer, so a loader that did not look at the
    // kind of file first could hang here. The old file has to go first, because mkfifo fails on an
    // existing path.
    ASSERT_EQ(::mkfifo(places[0].c_str(), 0600), 0);
    std::filesystem::remove(places[1]);
    std::filesystem::create_directory(places[1]);

    // Started after the earlier loads and taken right after this one, so the text holds this
    // load's messages alone.
    test_support::stderr_capture capture;
    const double huge = test_support::cpu_seconds_of([&] { skin::load_skin_document(s.xml()); });
    const std::string said = capture.take();
    // Judged by the start with no cache, which draws every strip as this one
    // must.
    EXPECT_TRUE(test_support::cpu_within_ordinary(huge, missing, {0.5, 0.5}));
    for (std::size_t k = 0; k < places.size(); ++k) {
        // The first two places hold the FIFO and the folder, the rest the huge files. Directory
        // order is not specified, so which strips those two are may differ between runs.
        const std::string why = k == 0   ? "it is a FIFO"
                                : k == 1 ? "it is a folder"
                                         : "it is 32767 x 2047 pixels, more than the board draws now";
        EXPECT_NE(said.find(places[k].string() + ": " + why + "; it is drawn again\n"), std::string::npos)
            << places[k] << "\n"
            << said;
    }
    EXPECT_EQ(skin::tables().radar_strip->height(), 40);
}

TEST_F(skin_loader, the_games_own_skin_loads_at_every_cell_size_it_is_drawn_at)
{
    const std::u16string name = u"game_skin.xml";
    for (int cell : {12, 24}) {
        set_cell_size(cell);
        // ASSERT, because the checks below read tables that a failed load would not have filled.
        ASSERT_EQ(skin::loader_thread(&name), 1u) << cell;
        EXPECT_EQ(skin::tables().creature_strips.size(), 8u);
        EXPECT_EQ(skin::tables().bullet_strips.size(), 4u);
        EXPECT_EQ(skin::tables().rotating_tower_strips.size(), 4u);
        EXPECT_GE(skin::tables().explosion_frame_count, 2);
        // The base is one entry on top of the skin's own earthquake frames, and nine such frames
        // are refused, so nine entries is the most there can be.
        EXPECT_LE(skin::tables().earthquake_frames.size(), 9u);
        // A crash during the save of any of its strips leaves a temporary
        // file the next start's sweep must know as the game's own.
        for (const auto& entry : std::filesystem::directory_iterator(platform::to_path(get_settings_folder())))
            EXPECT_TRUE(platform::is_game_file_name(entry.path().filename().string())) << entry.path().filename();
        // Every creature type draws something in each of its facings.
        for (const auto& strip : skin::tables().creature_strips) {
            // Frames are square, so the height is also the step from one facing to the next. In a
            // strip 12 high, the middle of facing 2 is at (2 * 12 + 6, 6) = (30, 6).
            const int h = strip->height();
            for (int f = 0; f < 24; ++f) {
                EXPECT_GT(at(*strip, f * h + h / 2, h / 2).a, 0) << "cell " << cell << " facing " << f;
            }
        }
    }
}

// The count read from the document must agree with the one the loader arrives at. The data home is
// new, so no cached strip of another length can change the loader's number.
TEST_F(skin_loader, counts_the_explosion_frames_as_the_loader_does_without_rendering)
{
    // The game's own skin, at the cell size of the game screen.
    std::string own;
    ASSERT_TRUE(
        platform::load_file(platform::to_path(get_resources_folder() + u"game_skin.xml"), own, skin::max_skin_file));
    set_cell_size(14);
    ASSERT_EQ(skin::load_skin_document(own), 1u);
    EXPECT_EQ(skin::explosion_frames_of_document(own), skin::tables().explosion_frame_count);

    tiny_skin three;
    three.explosions = 3;
    tiny_skin no_explosion;
    no_explosion.omit["explosion_effect"] = true;
    // Where the loader would throw, for a missing explosion, broken XML or empty text, the count
    // is simply 0.
    const struct {
        std::string xml;
        int frames;
    } cases[] = {
        {tiny_skin{}.xml(), 5},
        {three.xml(), 3},
        {no_explosion.xml(), 0},
        {"<skin><creatures/>", 0}, // not a document
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(skin::explosion_frames_of_document(c.xml), c.frames) << c.xml;
}
