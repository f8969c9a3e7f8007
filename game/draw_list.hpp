#pragma once
// Drawables and the draw list. The game world keeps every visible drawable in
// one list ordered by layer (highest first); the board view paints the list
// front to back, so lower layers lie on top. The kinds here carry the state
// the game world sets; how each one paints belongs to the board painting code.
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "game/board_layout.hpp"
#include "game/look_digest.hpp"
#include "graphics/surface.hpp"

namespace draw {

// Where a drawable stands: every paint reads it.
struct place {
    double x = 0.0;
    double y = 0.0;
    double angle = 0.0;
};

class base : public place {
public:
    explicit base(int layer_) : layer(layer_) {}
    virtual ~base() = default;
    // Draws; never changes the drawable, so painting twice shows the same.
    virtual void paint() const {}
    // One frame of the drawable's own animation. Animations run on the
    // frame clock, not on paints: a repaint asked for by something else
    // (a dialog closing, a second paint in one frame) must not speed them.
    virtual void advance() {}
    // Adds what the paint reads to the digest (the place and the layer here).
    virtual void look(look_digest& d) const;

    int layer = 0;
};

// A kind of drawable that paints from its place and its `Drawn` fields and
// from nothing else of its own (paint_at takes only these two), and whose
// look takes both whole. A field the paint needs goes into `Drawn`, and is
// looked at from then on without anyone listing it.
template <class Drawn>
class drawable : public base, public Drawn {
public:
    explicit drawable(int layer_) : base(layer_) {}
    const Drawn& drawn() const { return *this; }
    void paint() const final { paint_at(*this, drawn()); }
    void look(look_digest& d) const final
    {
        base::look(d);
        d.add(drawn());
    }
};

struct draw_list {
    draw_list* previous = nullptr;
    std::list<std::shared_ptr<base>> items;
    // Changes whenever a drawable comes or goes.
    std::uint64_t generation = 0;
};

// The list in force; insert and remove act on it and do nothing without one.
extern draw_list* current_draw_list;

// Installs a list for its own lifetime and puts the previous one back after.
class scoped_draw_list {
public:
    scoped_draw_list();
    ~scoped_draw_list();
    scoped_draw_list(const scoped_draw_list&) = delete;
    scoped_draw_list& operator=(const scoped_draw_list&) = delete;
    draw_list& list() { return list_; }

private:
    draw_list list_;
};

void insert(const std::shared_ptr<base>& d);
void remove(const std::shared_ptr<base>& d);
void paint_all();
// One frame of every animation in the list (the frame clock's step).
void advance_all();
// What the whole list shows: its generation and every drawable's look.
std::uint64_t look_of_all();
bool contains(const std::shared_ptr<base>& d);

// ---- kinds, with the state the game world keeps in them ----

// The board image, made over the game's wall segments. Its paint copies the
// image; the image changes only by render and stroke, which count.
struct board_drawn {
    std::shared_ptr<notus::traits::device::offscreen> image;
    int renders = 0;
    int strokes = 0;
};
void paint_at(const place& at, const board_drawn& b);

struct board : drawable<board_drawn> {
    explicit board(const game_object::segment_list* segments_) : drawable(11), segments(segments_) {}
    // A fresh image without walls.
    virtual void render();
    // The current wall segments onto the image.
    virtual void stroke();
    // Outlines every segment moved by (dx, dy) in the wall colour.
    static void stroke_segments(graphics::renderer_primitives_type& ren, const game_object::segment_list& list, int dx,
                                int dy);
    const game_object::segment_list* segments;
};

struct selection_drawn {
    bool valid = false;
    int range_radius = 30;
};
void paint_at(const place& at, const selection_drawn& s);

struct selection : drawable<selection_drawn> {
    selection() : drawable(1) {}
};

struct creature_drawn {
    int strip = 0; // creature strip index, or invisible_strip
    int frame_size = 0;
    int half_frame_x = 0;
    int half_frame_y = 0;
    int jitter_x = 0;
    int jitter_y = 0;
    int facing = 0; // 0-23, 15 degrees a step, clockwise from east
    static constexpr int invisible_strip = -1;
};
void paint_at(const place& at, const creature_drawn& c);

struct creature : drawable<creature_drawn> {
    creature() : drawable(0) {}
    int creature_type = 0;
    int frame_count = 1;
};

struct creature_life_drawn {
    int max_life = 0;
    int life = 0;
    int y_offset = 0;
    int x_offset = 0;
    int gate = 0;
};
void paint_at(const place& at, const creature_life_drawn& l);

struct creature_life : drawable<creature_life_drawn> {
    creature_life() : drawable(4) {}
};

// The towers differ only in how they paint the same fields.
enum class tower_style { rotating, targetless, earthquake, radar };
struct tower_drawn {
    tower_style style = tower_style::targetless;
    int strip = 0; // the rotating tower's strip
    int level = 0;
    int range_radius = 0; // in cells
    bool disabled = false;
    int frame = 0;
    int frame_count = 1;
};
void paint_at(const place& at, const tower_drawn& t);

struct tower_base : drawable<tower_drawn> {
    explicit tower_base(tower_style style_, int layer_ = 9) : drawable(layer_) { style = style_; }
};
struct tower : tower_base {
    explicit tower(int strip_) : tower_base(tower_style::rotating) { strip = strip_; }
};
struct targetless_tower : tower_base {
    targetless_tower() : tower_base(tower_style::targetless) {}
};
struct earthquake_tower : tower_base {
    earthquake_tower() : tower_base(tower_style::earthquake) {}
};
struct radar_tower : tower_base {
    radar_tower() : tower_base(tower_style::radar, 8) {}
};

struct tower_progress_drawn {
    int maximum = 1;
    int value = 1;
};
void paint_at(const place& at, const tower_progress_drawn& p);

struct tower_progress : drawable<tower_progress_drawn> {
    tower_progress() : drawable(9) {}
};

// One type per kind of shot: each paints its own way.
template <int Kind>
struct bullet_drawn {
    int frame = 0;
};
void paint_at(const place& at, const bullet_drawn<0>& b);
void paint_at(const place& at, const bullet_drawn<1>& b);
void paint_at(const place& at, const bullet_drawn<2>& b);
void paint_at(const place& at, const bullet_drawn<3>& b);
void paint_at(const place& at, const bullet_drawn<4>& b);

template <int Kind>
struct bullet : drawable<bullet_drawn<Kind>> {
    bullet() : drawable<bullet_drawn<Kind>>(3) {}
    // Only the slow-down shot spins; the others face their angle.
    void advance() override;
};

struct range_bullet_effect_drawn {
    int count = 60;
    double phase = 0.0;
};
void paint_at(const place& at, const range_bullet_effect_drawn& e);

struct range_bullet_effect : drawable<range_bullet_effect_drawn> {
    range_bullet_effect() : drawable(10) {}
    void advance() override;
};

struct slowdown_bullet_effect_drawn {
    int jitter_x = 0;
    int jitter_y = 0;
    int frame = 0;
};
void paint_at(const place& at, const slowdown_bullet_effect_drawn& e);

struct slowdown_bullet_effect : drawable<slowdown_bullet_effect_drawn> {
    slowdown_bullet_effect() : drawable(5) {}
    void advance() override;
};

struct explosion_effect_drawn {
    int frame = 0;
};
void paint_at(const place& at, const explosion_effect_drawn& e);

struct explosion_effect : drawable<explosion_effect_drawn> {
    explosion_effect() : drawable(9) {}
};

struct demage_area_drawn {
    int radius = 30;
};
void paint_at(const place& at, const demage_area_drawn& a);

struct demage_area : drawable<demage_area_drawn> {
    demage_area() : drawable(1) {}
};

struct points_drawn {
    int value = 0;
    int alpha = 255;
    std::u16string text;
};
void paint_at(const place& at, const points_drawn& p);

struct points : drawable<points_drawn> {
    points() : drawable(2) {}
    void advance() override;
};

} // namespace draw
