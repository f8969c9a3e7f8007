#pragma once
// The main window under SDL's dummy driver with the framework's procedure,
// input posted to the queue as the platform delivers it, and small views
// that record what reaches them.
#include "gui/app.hpp"
#include "gui/display_scope.hpp"
#include "gui/item_config.hpp"
#include "gui/view.hpp"
#include "gui/window_procedure.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace gui_test {

inline platform::lresult test_proc(platform::window_handle h, std::uint32_t m, platform::wparam w, platform::lparam l)
{
    if (m == platform::msg::close) {
        platform::post_quit_message(0);
        return 0;
    }
    return notus::framework_window_proc(h, m, w, l);
}

// Everything a recording view hears, in order, as short words.
inline std::vector<std::string>& journal()
{
    static std::vector<std::string> j;
    return j;
}

struct record_model {
    std::string name;
    std::u16string text;
    std::int32_t item_id = 0;
};

// Notes every kind it is given; mouse points are noted display-local.
struct recording_strategy {
    template <class V>
    void on_event(V& v, notus::impl::ev_mouse& m)
    {
        journal().push_back(v.model().name + ":mouse" + std::to_string(m.action) + "@" + std::to_string(m.x) + "," +
                            std::to_string(m.y));
    }
    template <class V>
    void on_event(V& v, notus::impl::ev_key& k)
    {
        journal().push_back(v.model().name + ":key" + std::to_string(k.action) + "/" + std::to_string(k.code));
    }
    template <class V>
    void on_event(V& v, notus::impl::ev_state& s)
    {
        journal().push_back(v.model().name + ":state" + std::to_string(s.state));
    }
    template <class V>
    void on_event(V& v, notus::impl::ev_paint&)
    {
        journal().push_back(v.model().name + ":paint");
    }
    template <class V>
    void on_event(V& v, notus::impl::ev_tick&)
    {
        journal().push_back(v.model().name + ":tick");
    }
};

template <class W>
using recorder = notus::view<W, std::tuple<recording_strategy>, record_model>;
using button_view = recorder<notus::displays::virtual_window>;
using label_view = recorder<notus::displays::virtual_window_label>;
using hint_view = recorder<notus::displays::virtual_window_hint>;

// A table of item configs; a missing pair throws as the resources do.
struct fake_items : notus::item_config_source {
    std::vector<ItemConfig> items;
    const ItemConfig& GetItemConfig(std::int32_t form, std::int32_t id) const override
    {
        for (const ItemConfig& c : items)
            if (c.form_id == form && c.control_id == id)
                return c;
        throw std::invalid_argument("ResourceManager::GetItemConfig no such ItemConfig ( " + std::to_string(form) +
                                    "," + std::to_string(id) + ")");
    }
};

// Dispatches every waiting message, the way a loop does, without frames.
// A handler that posts a message for every one it takes (or a paint that
// never validates) would keep it going for ever: a drain takes a few dozen
// messages, however slow the build, so past a hundred thousand the test
// fails naming the message that kept coming.
inline void drain_messages()
{
    constexpr long most_messages = 100000;
    platform::message m;
    for (long taken = 0; platform::peek_message(m); ++taken) {
        if (m.id == platform::msg::quit)
            break;
        if (taken == most_messages) {
            ADD_FAILURE() << "waited for the queue to run dry: " << most_messages
                          << " messages taken and more came, the last of them message 0x" << std::hex << m.id;
            return;
        }
        platform::translate_message(m);
        platform::dispatch_message(m);
    }
}

class Gui : public ::testing::Test {
protected:
    void SetUp() override
    {
        journal().clear();
        main = platform::create_main_window(u"gui test", 200, 150, test_proc);
        notus::impl::details::application().set_main_window(main);
        platform::resize_client(main, 200, 150);
        drain();
    }
    void TearDown() override
    {
        notus::set_item_config_source(nullptr);
        platform::destroy_window(main);
        notus::impl::details::application().set_main_window(platform::window_handle::none);
    }

    void drain() { drain_messages(); }
    void press(int x, int y, std::uint32_t down = platform::msg::lbutton_down)
    {
        platform::post_message(main, down, platform::mouse_flags::left, platform::make_lparam(x, y));
    }
    void release(int x, int y, std::uint32_t up = platform::msg::lbutton_up)
    {
        platform::post_message(main, up, 0, platform::make_lparam(x, y));
    }
    void click(int x, int y)
    {
        press(x, y);
        release(x, y);
        drain();
    }
    void key(platform::wparam vk, bool down = true)
    {
        platform::post_message(main, down ? platform::msg::key_down : platform::msg::key_up, vk,
                               down ? 1 : (platform::key_flags::previous_down | platform::key_flags::released | 1));
    }
    static notus::impl::details::display_scope& scope() { return *notus::impl::details::display_scope::current(); }

    template <class V>
    static void place(V& v, int l, int t, int r, int b, const char* name)
    {
        v.model().name = name;
        v.window_object().move_to(l, t);
        v.window_object().resize(r - l, b - t);
    }

    platform::window_handle main = platform::window_handle::none;
};

} // namespace gui_test
