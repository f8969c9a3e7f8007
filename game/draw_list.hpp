#pragma once
// Drawables and the draw list. The game world keeps every visible drawable in
// one list ordered by layer (highest first); the board view paints the list
// front to back, so lower layers lie on top. The kinds here carry the state
// the game world sets; how each one paints belongs to the board painting code.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "game/board_layout.hpp"
#include "graphics/surface.hpp"

namespace draw {

// Folds what a drawable shows into one number, so the board can tell a frame
// that changed nothing from one that did without painting it.
class look_digest {
public:
    void add(std::uint64_t v)
    {
        // FNV-1a over the value's eight bytes.
        for (int i = 0; i < 8; ++i) {
            value_ ^= (v >> (8 * i)) & 0xFF;
            value_ *= 0x100000001B3ull;
        }
    }
    void add(int v) { add(static_cast<std::uint64_t>(static_cast<std::int64_t>(v))); }
    void add(bool v) { add(static_cast<std::uint64_t>(v)); }
    void add(double v);
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xCBF29CE484222325ull;
};

class base {
public:
    explicit base(int layer_) : layer(layer_) {}
    virtual ~base() = default;
    // Draws; never changes the drawable, so painting twice shows the same.
    virtual void paint() const {}
    // One frame of the drawable's own animation. Animations run on the
    // frame clock, not on paints: a repaint asked for by something else
    // (a dialog closing, a second paint in one frame) must not speed them.
    virtual void advance() {}
    // Adds what the paint reads to the digest (position and layer here).
    virtual void look(look_digest& d) const;

    double x = 0.0;
    double y = 0.0;
    double angle = 0.0;
    int layer = 0;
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

// The board image, made over the game's wall cells and segments.
struct board : base {
    board(const game_object::cell_list* walls_, const game_object::segment_list* segments_)
        : base(11)
        , walls(walls_)
        , segments(segments_)
    {}
    // A fresh image without walls.
    virtual void render();
    // The current wall segments onto the image.
    virtual void stroke();
    void paint() const override;
    void look(look_digest& d) const override;
    // Outlines every segment moved by (dx, dy) in the wall colour.
    static void stroke_segments(graphics::renderer_primitives_type& ren, const game_object::segment_list& list, int dx,
                                int dy);
    const game_object::cell_list* walls;
    const game_object::segment_list* segments;
    int renders = 0;
    int strokes = 0;
    // board_columns * cell_size + 1 by board_rows * cell_size + 1.
    std::shared_ptr<notus::traits::device::offscreen> image;
};

struct selection : base {
    selection() : base(1) {}
    void paint() const override;
    void look(look_digest& d) const override;
    bool valid = false;
    int range_radius = 30;
};

struct creature : base {
    creature() : base(0) {}
    void paint() const override;
    void look(look_digest& d) const override;
    int creature_type = 0;
    int strip = 0; // creature strip index, or invisible_strip
    int frame_size = 0;
    int frame_count = 1;
    int half_frame_x = 0;
    int half_frame_y = 0;
    int jitter_x = 0;
    int jitter_y = 0;
    int facing = 0; // 0-23, 15 degrees a step, clockwise from east
    static constexpr int invisible_strip = -1;
};

struct creature_life : base {
    creature_life() : base(4) {}
    void paint() const override;
    void look(look_digest& d) const override;
    int max_life = 0;
    int life = 0;
    int y_offset = 0;
    int x_offset = 0;
    int gate = 0;
};

struct tower_base : base {
    explicit tower_base(int layer_ = 9) : base(layer_) {}
    void look(look_digest& d) const override;
    int level = 0;
    int range_radius = 0; // in cells
    bool disabled = false;
    int frame = 0;
    int frame_count = 1;
};
struct tower : tower_base {
    explicit tower(int strip_) : strip(strip_) {}
    void paint() const override;
    int strip;
};
struct targetless_tower : tower_base {
    using tower_base::tower_base;
    void paint() const override;
};
struct earthquake_tower : tower_base {
    void paint() const override;
};
struct radar_tower : targetless_tower {
    radar_tower() : targetless_tower(8) {}
    void paint() const override;
};

struct tower_progress : base {
    tower_progress() : base(9) {}
    void paint() const override;
    void look(look_digest& d) const override;
    int maximum = 1;
    int value = 1;
};

template <int Kind>
struct bullet : base {
    bullet() : base(3) {}
    void paint() const override;
    // Only the slow-down shot spins; the others face their angle.
    void advance() override;
    void look(look_digest& d) const override;
    int frame = 0;
};

struct range_bullet_effect : base {
    range_bullet_effect() : base(10) {}
    void paint() const override;
    void advance() override;
    void look(look_digest& d) const override;
    int count = 60;
    double phase = 0.0;
};

struct slowdown_bullet_effect : base {
    slowdown_bullet_effect() : base(5) {}
    void paint() const override;
    void advance() override;
    void look(look_digest& d) const override;
    int jitter_x = 0;
    int jitter_y = 0;
    int frame = 0;
};

struct explosion_effect : base {
    explosion_effect() : base(9) {}
    void paint() const override;
    void look(look_digest& d) const override;
    int frame = 0;
};

struct demage_area : base {
    explicit demage_area(const std::vector<path_algorithm::matrix_coord_type>* cells_) : base(1), cells(cells_) {}
    void paint() const override;
    void look(look_digest& d) const override;
    int radius = 30;
    const std::vector<path_algorithm::matrix_coord_type>* cells;
};

struct points : base {
    points() : base(2) {}
    void paint() const override;
    void advance() override;
    void look(look_digest& d) const override;
    int value = 0;
    int alpha = 255;
    std::u16string text;
};

} // namespace draw
