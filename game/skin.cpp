// The sprite tables and what reads them whole. Drawing the sprites is in
// skin_render.cpp, the bitmap cache in skin_cache.cpp, the skin document in
// skin_document.cpp and reading the file on the loader thread in
// skin_file.cpp.
#include "game/skin.hpp"

#include "game/game_hooks.hpp"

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
