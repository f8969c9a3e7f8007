#include "app/domain.hpp"

#include "app/commands.hpp"
#include "app/main_frame.hpp"
#include "resource_manager/resource_manager.hpp"
#include "game/game.hpp"
#include "gui/app.hpp"

#include <stdexcept>

namespace {
domain* the_domain = nullptr;
}

domain::domain()
{
    main_frame = std::make_shared<app::main_frame_view>();
    const ItemConfig& whole = ResourceManager::GetItemConfig(res::item::window_whole);
    auto& frame = main_frame->window_object();
    // Resizing the frame sizes and centres the main window.
    frame.resize(whole.right - whole.left, whole.bottom - whole.top);
    const platform::window_handle window = notus::impl::details::application().main_window();
    platform::send_message(window, platform::msg::size_event, 0, reinterpret_cast<platform::lparam>(&frame));
    commands::set_wake_up([window, &frame] {
        platform::post_message(window, platform::msg::user_event, 0, reinterpret_cast<platform::lparam>(&frame));
    });
}

domain::~domain()
{
    commands::set_wake_up(nullptr);
    // The screen's views live on the main frame's display: they go first.
    screen.reset();
    current_form.reset();
    user = user_state{};
    game.reset();
    main_frame.reset();
    current_form.reset();
}

domain* domain::instance()
{
    return the_domain;
}

domain& domain::create()
{
    if (the_domain)
        throw std::logic_error("Only one domain is possible.");
    the_domain = new domain();
    return *the_domain;
}

void domain::destroy()
{
    // Cleared first: nothing may reach the state while it is taken apart.
    domain* d = the_domain;
    the_domain = nullptr;
    delete d;
}

notus::impl::details::winobj_virtual_window& domain::main_frame_window() const
{
    return main_frame->window_object();
}

namespace app {

void make_current(std::shared_ptr<FormBase> screen)
{
    // The new screen is complete; the old one goes only now.
    domain::instance()->current_form = std::move(screen);
}

} // namespace app
