#pragma once
// The score total and its fading popups.
#include <list>
#include <memory>

#include "game/draw_list.hpp"

namespace game_object {

class score {
public:
    struct points {
        points();
        ~points();
        std::shared_ptr<draw::points> picture;
        int alpha = 255;
    };
    using points_ptr = std::shared_ptr<points>;

    // Shows a popup; a positive value also adds to the total.
    void add_points(int value, double x, double y);
    void update();
    void clear();

    static points_ptr take_points();
    static void put_points(const points_ptr& p);
    static std::list<points_ptr>& pool();

    std::list<points_ptr> popups;
    int total = 0;
};

} // namespace game_object
