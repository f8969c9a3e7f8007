// Views and view managers: the raise-then-strategies order, the loop-back of
// a generated click, the clicked chain, placement from item configs, and
// handlers that destroy views or open dialogs while a dispatch runs.
#include "gui/dialog.hpp"
#include "gui/view_manager.hpp"
#include "gui_fixture.hpp"

using namespace gui_test;
using notus::impl::ev_clicked;
using notus::impl::ev_mouse;

namespace {

// What the push button's strategies share: pressed_tracker keeps pressed up to date, and
// click_generator puts item_id into the click it makes.
struct press_model {
    std::string name;
    std::int32_t item_id = 0;
    bool pressed = false;
};

// Stands before click_generator in the view's tuple, so the state is already up to date when a
// click is generated from the same release.
struct pressed_tracker {
    template <class V>
    bool on_event(V& v, ev_mouse& m)
    {
        if (m.action == notus::impl::mouse_action::down)
            v.model().pressed = true;
        else if (m.action == notus::impl::mouse_action::up)
            v.model().pressed = false;
        return true;
    }
};

// A press takes the capture; the release gives it back and loops a click
// through the view's own display.
struct click_generator {
    // Set by the press that took the capture and cleared by the next release, so a release without
    // such a press makes no click.
    bool armed = false;
    template <class V>
    bool on_event(V& v, ev_mouse& m)
    {
        auto& w = v.window_object();
        auto& s = *notus::impl::details::display_scope::current();
        if (m.action == notus::impl::mouse_action::down && s.capturing != &w) {
            s.capturing = &w;
            armed = true;
        } else if (m.action == notus::impl::mouse_action::up && armed) {
            // The capture is given back before the click is sent, so whatever the click sets off
            // already runs without it.
            if (s.capturing == &w)
                s.capturing = nullptr;
            armed = false;
            // The capture brings in releases from anywhere, so the point can lie outside or be
            // negative. It is relative to the view, and the far edges are excluded: on a 40 by 20
            // button 39,19 counts and 40,20 does not.
            if (m.x >= 0 && m.y >= 0 && m.x < w.width() && m.y < w.height()) {
                notus::impl::event record(notus::impl::make_clicked_event(v.model().item_id, 0));
                // Runs the whole click, owner and own handlers, before it returns; the journal
                // line after it makes that order visible.
                v.display().handle_event(record);
                journal().push_back(v.model().name + ":generator returns");
            }
        }
        return true;
    }
};

// Hears the click after the owner's steps, including one that arrives already marked as handled.
struct own_clicked {
    template <class V>
    void on_event(V& v, ev_clicked& c)
    {
        journal().push_back(v.model().name + ":own clicked " + std::to_string(c.id));
    }
};

using push_view = notus::view<notus::displays::virtual_window,
                              std::tuple<pressed_tracker, click_generator, own_clicked>, press_model>;

// The manager's model: make_two fills in the buttons, and clicked_step adds an entry for each
// click it hears.
struct two_buttons {
    std::shared_ptr<push_view> a;
    std::shared_ptr<push_view> b;
    std::vector<bool> pressed_when_clicked;
};

struct make_two {
    template <class M>
    bool on_create(M& m, const std::shared_ptr<notus::displays::display>&)
    {
        // Button a covers 10,10 to 50,30 with id 7, and b covers 60,10 to 100,30 with id 8; the
        // click points in the tests below rely on these places.
        m.a = m.template create_child<push_view>();
        m.b = m.template create_child<push_view>();
        m.a->model() = {"a", 7, false};
        m.b->model() = {"b", 8, false};
        m.a->window_object().move_to(10, 10);
        m.a->window_object().resize(40, 20);
        m.b->window_object().move_to(60, 10);
        m.b->window_object().resize(40, 20);
        return true;
    }
};

// Result is both the name in the journal and the return value, and a false ends the owner's chain.
template <bool Result>
struct clicked_step {
    const char* name = Result ? "yes" : "no";
    template <class M>
    bool on_event(M& m, ev_clicked& c)
    {
        journal().push_back(std::string("owner ") + name + " " + std::to_string(c.id));
        // Looks at button a whichever button was clicked, so the entry says something about the
        // click only when it came from a.
        m.pressed_when_clicked.push_back(m.a->model().pressed);
        return Result;
    }
};

struct frame_display_holder {
    std::shared_ptr<notus::displays::virtual_window_frame> frame =
        std::make_shared<notus::displays::virtual_window_frame>();
};

} // namespace

// The click at 20,15 lies on a. The release runs the tracker, then the generator, whose click
// passes through the owner and a's own handler before the generator goes on.
TEST_F(Gui, AGeneratedClickReachesTheOwnerBeforeTheGeneratorReturns)
{
    frame_display_holder f;
    using manager = notus::managers::view_manager<two_buttons, std::tuple<make_two, clicked_step<true>>>;
    manager m(f.frame);
    click(20, 15);
    EXPECT_EQ(journal(), (std::vector<std::string>{"owner yes 7", "a:own clicked 7", "a:generator returns"}));
    // The pressed tracker ran before the generator: the owner saw the button up.
    EXPECT_EQ(m.pressed_when_clicked, std::vector<bool>{false});
    EXPECT_EQ(scope().capturing, nullptr);
}

TEST_F(Gui, APressOutsideAndReleaseInsideOrTheReverseMakesNoClick)
{
    frame_display_holder f;
    using manager = notus::managers::view_manager<two_buttons, std::tuple<make_two, clicked_step<true>>>;
    manager m(f.frame);
    // The press arms a and takes the capture, so the release at 150,100 still reaches it, as
    // 140,90, outside its 40 by 20 area: it disarms without a click.
    press(20, 15); // on a
    release(150, 100);
    drain();
    // This press hits nothing, so the release on a finds it unarmed.
    press(150, 100);
    release(20, 15);
    drain();
    EXPECT_TRUE(journal().empty());
    EXPECT_FALSE(m.a->model().pressed);
    EXPECT_EQ(scope().capturing, nullptr);
}

// The false from the second step keeps the third from running, but it ends only the owner's chain:
// b's own handler still hears the click.
TEST_F(Gui, TheClickedChainStopsAtTheFirstFalseAndSkipsHandledRecords)
{
    frame_display_holder f;
    using manager = notus::managers::view_manager<
        two_buttons, std::tuple<make_two, clicked_step<true>, clicked_step<false>, clicked_step<true>>>;
    manager m(f.frame);
    click(70, 15);
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"owner yes 8", "owner no 8", "b:own clicked 8", "b:generator returns"}));

    journal().clear();
    // The second argument marks the record as handled, so the owner's steps pass it over while b's
    // own handler still gets it.
    notus::impl::event handled(notus::impl::make_clicked_event(8, 1));
    m.b->display().handle_event(handled);
    EXPECT_EQ(journal(), std::vector<std::string>{"b:own clicked 8"});
}

namespace {

struct placed {
    std::shared_ptr<button_view> first;
    std::shared_ptr<button_view> second;
};

struct place_from_items {
    template <class M>
    bool on_create(M& m, const std::shared_ptr<notus::displays::display>&)
    {
        m.first = m.template create_child<button_view>();
        m.second = m.template create_child<button_view>();
        m.first->model().name = "first";
        m.second->model().name = "second";
        // Looks up form 4 while the manager is being constructed, so the config source has to be
        // set before that.
        notus::configure_item_view(4, m.first, 2);
        notus::configure_item_view(4, m.second, 3);
        return true;
    }
};

// Belongs to the manager, not the views, so what it notes has been passed up from a child being
// resized.
struct size_seen {
    template <class M>
    void on_event(M&, notus::impl::ev_size& s)
    {
        journal().push_back("size " + std::to_string(s.width) + "x" + std::to_string(s.height));
    }
};

} // namespace

TEST_F(Gui, ConfigureItemViewPlacesNamesAndOrdersFromTheItemConfig)
{
    fake_items items;
    // Form, control id, order index, tab index, text, then left, top, right and bottom. The size
    // noted follows from the edges: 130 - 30 by 70 - 40 is 100x30.
    ItemConfig c2{4, 2, 1, 5, u"Second in tab order", 30, 40, 130, 70};
    ItemConfig c3{4, 3, 0, 5, u"First", 10, 10, 50, 30};
    items.items = {c2, c3};
    notus::set_item_config_source(&items);
    frame_display_holder f;
    using manager = notus::managers::view_manager<placed, std::tuple<place_from_items, size_seen>>;
    manager m(f.frame);

    const auto& w = m.first->window_object();
    EXPECT_EQ((std::vector<int>{w.left, w.top, w.right, w.bottom}), (std::vector<int>{30, 40, 130, 70}));
    EXPECT_EQ(m.first->model().text, u"Second in tab order");
    EXPECT_EQ(m.first->model().item_id, 2);
    EXPECT_EQ(w.tab_index, 5);
    EXPECT_EQ(w.order_index, 1);
    // The size event reached the view's owner during the placement.
    EXPECT_EQ(journal(), (std::vector<std::string>{"size 100x30", "size 40x20"}));
    // Same tab index: the order index decides.
    const auto& tabs = scope().tab_order();
    auto pos = [&](const auto& v) { return std::find(tabs.begin(), tabs.end(), &v->window_object()) - tabs.begin(); };
    // Both have tab index 5; item 3 has order index 0 and item 2 has 1, so second comes first
    // although it was created later.
    EXPECT_LT(pos(m.second), pos(m.first));
}

// The table is empty, so the lookup throws. The view keeping its place, text and id shows that
// nothing is written before the lookup has succeeded.
TEST_F(Gui, ConfigureItemViewWithAMissingItemThrowsAndChangesNothing)
{
    fake_items items;
    notus::set_item_config_source(&items);
    auto v = std::make_shared<button_view>();
    place(*v, 5, 6, 25, 26, "v");
    v->model().text = u"kept";
    try {
        notus::configure_item_view(9, v, 12);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "ResourceManager::GetItemConfig no such ItemConfig ( 9,12)");
    }
    EXPECT_EQ(v->window_object().left, 5);
    EXPECT_EQ(v->window_object().right, 25);
    EXPECT_EQ(v->model().text, u"kept");
    EXPECT_EQ(v->model().item_id, 0);
}

namespace {

// Releases the view it belongs to from inside its own key handler.
struct self_destroying {
    // Points at the test's holder, and has to be set before a key is sent because the handler
    // dereferences it.
    static inline std::shared_ptr<void>* owner = nullptr;
    template <class V>
    bool on_event(V& v, notus::impl::ev_key&)
    {
        // Drops the holder's reference while the view is still handling the key. The next line
        // uses the view again, so the dispatch has to keep it alive until the chain has finished.
        owner->reset();
        journal().push_back(v.model().name + ":released itself");
        return true;
    }
};

using fragile_view =
    notus::view<notus::displays::virtual_window, std::tuple<self_destroying, recording_strategy>, record_model>;

} // namespace

TEST_F(Gui, AViewReleasedInsideItsOwnHandlerFinishesTheDispatchAndLeavesTheScope)
{
    auto listener = std::make_shared<hint_view>();
    place(*listener, 0, 0, 10, 10, "hint");
    auto v = std::make_shared<fragile_view>();
    place(*v, 20, 20, 40, 40, "fragile");
    auto* object = &v->window_object();
    ASSERT_TRUE(scope().set_focus(object));
    std::shared_ptr<void> holder = v;
    // Leaves holder as the test's only reference, so the reset inside the handler really lets the
    // view go.
    v.reset();
    self_destroying::owner = &holder;
    journal().clear();
    key(platform::vk::space);
    drain();
    EXPECT_EQ(holder, nullptr);
    EXPECT_FALSE(scope().holds(object));
    // The hint is still in the scope, but a listener does not take over the focus, so nothing is
    // focused.
    EXPECT_EQ(scope().focused(), nullptr);
    // The rest of the chain ran on the living view; the listener still heard the key.
    EXPECT_EQ(journal(), (std::vector<std::string>{"fragile:released itself", "fragile:key1/5", "hint:key1/5"}));
}

namespace {

// Counts the ticks it hears and opens a dialog only on the first, so a tick arriving later cannot
// open another.
struct dialog_in_tick {
    static inline int dialogs = 0;
    template <class V>
    void on_event(V&, notus::impl::ev_tick&)
    {
        if (dialogs++ > 0)
            return;
        notus::impl::virtual_window_dialog d;
        // Declared after the dialog, so it is destroyed first, while the dialog still exists.
        auto inside = std::make_shared<label_view>();
        inside->model().name = "dialog label";
        // Posted before the modal loop starts, so the loop finds it waiting and ends without
        // further input.
        platform::post_quit_message(0);
        d.run_modal();
    }
};

using ticking_view =
    notus::view<notus::displays::virtual_window, std::tuple<dialog_in_tick, recording_strategy>, record_model>;

} // namespace

// The dialog comes and goes while the root is still going through its objects, so the broadcast
// has to withstand a nested scope and a view being registered and destroyed midway.
TEST_F(Gui, ADialogOpenedInsideATickLeavesTheTickBroadcastSound)
{
    auto first = std::make_shared<ticking_view>();
    place(*first, 0, 0, 10, 10, "first");
    auto second = std::make_shared<label_view>();
    place(*second, 0, 20, 10, 30, "second");
    // The counter is static and outlives a test, so it is set back for the first tick to open the
    // dialog.
    dialog_in_tick::dialogs = 0;
    auto* root = &scope();
    journal().clear();
    root->broadcast_tick();
    EXPECT_EQ(&scope(), root);
    EXPECT_EQ(dialog_in_tick::dialogs, 1);
    // The dialog's own label lived and died inside; both outer views got their tick.
    EXPECT_NE(std::find(journal().begin(), journal().end(), "first:tick"), journal().end());
    // Second comes after the view that opened the dialog, so its tick shows that the broadcast
    // went on once the dialog had closed.
    EXPECT_NE(std::find(journal().begin(), journal().end(), "second:tick"), journal().end());
}
