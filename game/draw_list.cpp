#include "game/draw_list.hpp"

#include <algorithm>
#include <bit>

namespace draw {

draw_list* current_draw_list = nullptr;

scoped_draw_list::scoped_draw_list()
{
    list_.previous = current_draw_list;
    current_draw_list = &list_;
}

scoped_draw_list::~scoped_draw_list()
{
    if (current_draw_list == &list_)
        current_draw_list = list_.previous;
}

void insert(const std::shared_ptr<base>& d)
{
    if (!current_draw_list || !d)
        return;
    auto& items = current_draw_list->items;
    auto it =
        std::find_if(items.begin(), items.end(), [&](const std::shared_ptr<base>& e) { return e->layer < d->layer; });
    items.insert(it, d);
    ++current_draw_list->generation;
}

void remove(const std::shared_ptr<base>& d)
{
    if (!current_draw_list || !d)
        return;
    auto& items = current_draw_list->items;
    auto it = std::find(items.begin(), items.end(), d);
    if (it != items.end()) {
        items.erase(it);
        ++current_draw_list->generation;
    }
}

bool contains(const std::shared_ptr<base>& d)
{
    if (!current_draw_list)
        return false;
    const auto& items = current_draw_list->items;
    return std::find(items.begin(), items.end(), d) != items.end();
}

void paint_all()
{
    if (!current_draw_list)
        return;
    for (const auto& d : current_draw_list->items)
        d->paint();
}

void advance_all()
{
    if (!current_draw_list)
        return;
    for (const auto& d : current_draw_list->items)
        d->advance();
}

std::uint64_t look_of_all()
{
    look_digest d;
    if (!current_draw_list)
        return d.value();
    d.add(current_draw_list->generation);
    for (const auto& item : current_draw_list->items)
        item->look(d);
    return d.value();
}

// ---- what each kind's paint reads ----

void look_digest::add(double v)
{
    add(std::bit_cast<std::uint64_t>(v));
}

void base::look(look_digest& d) const
{
    d.add(x);
    d.add(y);
    d.add(angle);
    d.add(layer);
}

void board::look(look_digest& d) const
{
    base::look(d);
    // The image changes only through these two.
    d.add(renders);
    d.add(strokes);
}

void selection::look(look_digest& d) const
{
    base::look(d);
    d.add(valid);
    d.add(range_radius);
}

void creature::look(look_digest& d) const
{
    base::look(d);
    d.add(strip);
    d.add(facing);
    d.add(frame_size);
    d.add(jitter_x);
    d.add(jitter_y);
}

void creature_life::look(look_digest& d) const
{
    base::look(d);
    d.add(max_life);
    d.add(life);
    d.add(gate);
}

void tower_base::look(look_digest& d) const
{
    base::look(d);
    d.add(level);
    d.add(range_radius);
    d.add(disabled);
    d.add(frame);
    d.add(frame_count);
}

void tower_progress::look(look_digest& d) const
{
    base::look(d);
    d.add(maximum);
    d.add(value);
}

template <int Kind>
void bullet<Kind>::look(look_digest& d) const
{
    base::look(d);
    d.add(frame);
}
template void bullet<0>::look(look_digest&) const;
template void bullet<1>::look(look_digest&) const;
template void bullet<2>::look(look_digest&) const;
template void bullet<3>::look(look_digest&) const;
template void bullet<4>::look(look_digest&) const;

void range_bullet_effect::look(look_digest& d) const
{
    base::look(d);
    d.add(count);
    d.add(phase);
}

void slowdown_bullet_effect::look(look_digest& d) const
{
    base::look(d);
    d.add(jitter_x);
    d.add(jitter_y);
    d.add(frame);
}

void explosion_effect::look(look_digest& d) const
{
    base::look(d);
    d.add(frame);
}

void demage_area::look(look_digest& d) const
{
    base::look(d);
    d.add(radius);
}

void points::look(look_digest& d) const
{
    base::look(d);
    d.add(value);
    d.add(alpha);
}

} // namespace draw
