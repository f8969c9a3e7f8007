/*
 * Keeps the drawables of the list in force in painting order and runs painting, animation and
 * digests over them. Scoped lists form a stack through their previous pointers, and the functions
 * here see only the top one.
 */
#include "game/draw_list.hpp"

#include <algorithm>

namespace draw {

draw_list* current_draw_list = nullptr;

scoped_draw_list::scoped_draw_list()
{
    list_.previous = current_draw_list;
    current_draw_list = &list_;
}

scoped_draw_list::~scoped_draw_list()
{
    // Scopes should end in reverse order of their start; one that is not on top leaves the current
    // list alone.
    if (current_draw_list == &list_)
        current_draw_list = list_.previous;
}

void insert(const std::shared_ptr<base>& d)
{
    if (!current_draw_list || !d)
        return;
    auto& items = current_draw_list->items;
    // Stops at the first lower layer, so a newcomer goes behind its equals: 7 put into 9, 7, 4
    // lands just before 4 and paints over the older 7.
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

void base::look(look_digest& d) const
{
    d.add(static_cast<const place&>(*this));
    d.add(layer);
}

} // namespace draw
