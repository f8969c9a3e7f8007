/*
 * Adds up points and shows each award as a popup that lasts a fixed number of updates. Popup
 * objects move from the pool to popups and back, and the static pool is shared by all score
 * objects.
 */
#include "game/score.hpp"

#include <string>

namespace game_object {

score::points::points() : picture(std::make_shared<draw::points>()) {}

score::points::~points()
{
    draw::remove(picture);
}

std::list<score::points_ptr>& score::pool()
{
    static std::list<points_ptr> p;
    return p;
}

score::points_ptr score::take_points()
{
    auto& p = pool();
    if (p.empty())
        return std::make_shared<points>();
    points_ptr front = p.front();
    p.pop_front();
    return front;
}

void score::put_points(const points_ptr& p)
{
    pool().push_back(p);
}

void score::add_points(int value, double x, double y)
{
    points_ptr p = take_points();
    popups.push_back(p);
    p->alpha = 255;
    p->picture->x = x;
    p->picture->y = y;
    draw::insert(p->picture);
    p->picture->value = value;
    const std::string digits = std::to_string(value);
    p->picture->text.assign(digits.begin(), digits.end());
    p->picture->alpha = 255;
    if (value > 0)
        total += value;
}

void score::update()
{
    for (auto it = popups.begin(); it != popups.end();) {
        points_ptr& p = *it;
        // From 255, 31 updates leave 7 and the 32nd gives -1, which ends the popup.
        p->alpha -= 8;
        if (p->alpha < 0) {
            draw::remove(p->picture);
            // p refers into the list node, so it must be used before the erase.
            put_points(p);
            it = popups.erase(it);
        } else {
            ++it;
        }
    }
}

void score::clear()
{
    // These popups skip the pool; points::~points takes a picture off the draw list when its last
    // owner goes.
    popups.clear();
    total = 0;
}

} // namespace game_object
