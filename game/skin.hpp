#pragma once
// The skin: every board sprite and icon, rendered once at start-up from the
// vector shapes of resources/game_skin.xml at sizes taken from the cell size.
// Rotation and effect strips are cached as BMP files in the settings folder
// and read back at later starts.
//
// The tables are filled by the loader on its worker thread and read by the
// main thread only after that thread has ended (see skin_loading.hpp).
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "graphics/surface.hpp"

class TiXmlElement;

namespace skin {

using image = notus::traits::device::offscreen;
using image_ptr = std::shared_ptr<image>;

// The one error of a skin the game cannot use. It is a plain string, like the
// other start-up failures, so the program entry shows it as it stands.
extern const char* const wrong_skin_data;

// ---- the sprite tables ----

// Every sprite and icon of the loaded skin, in one object: the loader fills
// it and free_skin_images() empties it whole.
struct sprite_tables {
    std::vector<image_ptr> bullet_strips;         // 72 frames; 0 rocket, 1 range, 2 air, 3 slowdown
    std::vector<image_ptr> creature_strips;       // 24 frames per creature type
    image_ptr unvisible_creature_strip;           // 24 frames
    std::vector<image_ptr> creature_icons;        // one per type, then the invisible one
    std::vector<image_ptr> rotating_tower_strips; // 180 frames of 2 cells, kinds 0-3
    image_ptr air_tower_strip;                    // 8 frames of 2 cells
    std::vector<image_ptr> earthquake_frames;     // shrinking pictures, last one 2 cells
    image_ptr radar_strip;                        // 30 frames of 2 cells
    image_ptr explosion_strip;                    // frames of 3 cells
    int explosion_frame_count = 0;
    image_ptr spot_strip; // frames of 2 cells
    int spot_frame_count = 0;
    image_ptr slowdown_effect_strip; // 30 frames of 2 cells
    int slowdown_effect_frame_count = 0;
    image_ptr tower_cage; // 2 cells
    image_ptr time_icon, score_icon, money_icon, life_icon, demage_icon, demage_area_icon, speed_icon,
        level_count_icon; // one cell each
};
sprite_tables& tables();

// Frames of a strip (width / height); 0 for none.
int frame_count(const image_ptr& strip);

// ---- angle tables (radians) ----
std::vector<double> make_angle_table_24();
std::vector<double> make_angle_table_72();
std::vector<double> make_angle_table_180();
std::vector<double> make_angle_table_30();

// ---- rendering ----

// The shapes of the element's subtree fitted by their bounding box into a new
// width x height surface, turned by `angle` about the centre, with `opacity`.
image_ptr render_shape(const TiXmlElement& element, int width, int height, double opacity, double angle);

// One fitted frame per angle side by side, or the cache file
// <settings folder><name>.bmp when it holds a strip of exactly that size.
// A rendered strip is saved to the cache; a failed save is not an error.
image_ptr make_rotation_strip(const std::u16string& name, const TiXmlElement& element, int width, int height,
                              const std::vector<double>& angles);
// The same with the unturned base under each turned frame.
image_ptr make_rotation_strip_on_base(const std::u16string& name, const TiXmlElement& base, const TiXmlElement& element,
                                      int width, int height, const std::vector<double>& angles);

// ---- loading ----

// Reads <resources folder><file_name> and fills every table at the current
// cell size. Returns 1 when loaded. A missing or unreadable file, a file
// without one of the named elements, or with fewer pictures than the game
// draws (eight creature types, four bullets, four rotating towers, two
// explosion frames, one spot frame, at most eight earthquake frames), a
// "scale" outside (0, 4] or shapes the SVG reader refuses throw
// wrong_skin_data; nothing is rendered before the checks pass.
unsigned loader_thread(const std::u16string* file_name);
// The most a skin file may hold: the shipped one is some 44 KB of shapes, and
// this leaves room for a far richer one while a file in its place cannot hold
// the start.
constexpr std::size_t max_skin_file = 4u << 20;
// The same from a document already in memory; the cache folder is
// get_settings_folder_copy().
unsigned load_skin_document(const std::string& xml_bytes);

// What loader_thread would refuse of <resources folder><file_name> at the
// current cell size, with its message, checked without drawing or writing
// anything: a start refuses a broken skin before it writes to the player's
// folder.
void check_skin_file(const std::u16string& file_name);

// What a loader that was asked to stop throws, at its next frame.
struct load_stopped {};
// Asks the running loader to stop (the window was closed during start-up, and
// the rest of a first start's pictures would hold the end for seconds). Any
// thread may call it; clear_load_stop() makes the next load run whole.
void request_load_stop();
void clear_load_stop();

// Copies the frame sizes and counts the game world puts into its drawables.
void publish_sprite_metrics();

// The frames of the explosion in a skin document, read without rendering
// anything, as load_skin_document would count them; 0 when the document is not
// a skin the game can use. The one sprite figure that decides the course of a
// game (how long an explosion stays in the game's list), for a headless game
// that must agree with the window's.
int explosion_frames_of_document(const std::string& xml_bytes);

// Deletes every surface of the tables and empties them: sprite_tables{}.
void free_skin_images();

} // namespace skin
