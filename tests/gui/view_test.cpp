// Views, their models and displays: raising before the strategies, model
// updates, shared models, display kinds and parts carved out of a display.
#include "gui/view_manager.hpp"
#include "gui_fixture.hpp"

using namespace gui_test;
using notus::impl::details::display_scope;

namespace {

// Writes each event both to its own list and to the shared journal(), so a test can compare the
// order of the listener's lines with those the strategies write. The slot captures this, so a
// listened must stay at its address once listen has run. heard is declared before connection and
// is therefore destroyed after it.
struct listened {
    std::vector<std::string> heard;
    notus::shared_connection<> connection;

    template <class V>
    void listen(V& v, const std::string& name)
    {
        // Storing the result here replaces the connection of an earlier call, so one listened
        // follows one view at a time.
        connection = v.connect([this, name](typename V::view_event e) {
            std::string what = name + (e.payload.which() == 0 ? ":window" : ":update");
            if (e.payload.which() == 0)
                e.payload.visit([&](auto& alt) {
                    // The generic lambda is compiled for every alternative of the payload, and the
                    // constexpr test keeps payload.kind() out of those that are not a
                    // display_event. A display record of kind 9 from "owner" becomes
                    // "owner:window9"; another alternative would stay without a number.
                    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(alt)>, notus::displays::display_event>)
                        what += std::to_string(alt.payload.kind());
                });
            heard.push_back(what);
            journal().push_back(what);
        });
    }
};

using empty_label = notus::view<notus::displays::virtual_window_label, std::tuple<>, std::u16string>;

} // namespace

TEST_F(Gui, AViewRaisesEveryKindToItsListenerBeforeItsOwnStrategies)
{
    auto v = std::make_shared<button_view>();
    place(*v, 0, 0, 20, 20, "v");
    listened owner;
    owner.listen(*v, "owner");
    // Emptied after the placing, so that the exact comparison below covers only the click, the key
    // and the tick.
    journal().clear();
    click(5, 5);
    key(platform::vk::left);
    drain();
    scope().broadcast_tick();
    // The lines come in pairs, the owner's before the strategy's. One click makes three pairs: a
    // state record, then two mouse records at 5,5. A strategy run before the raise would swap the
    // lines of a pair and fail the comparison.
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"owner:window9", "v:state3", "owner:window1", "v:mouse3@5,5", "owner:window1",
                                        "v:mouse4@5,5", "owner:window2", "v:key1/13", "owner:window14", "v:tick"}));
    // An empty record is neither raised nor handled.
    journal().clear();
    notus::impl::event empty;
    v->display().handle_event(empty);
    EXPECT_TRUE(journal().empty());
}

TEST_F(Gui, AViewWithAnEmptyTupleStillRaisesEveryKind)
{
    auto v = std::make_shared<empty_label>();
    listened owner;
    owner.listen(*v, "owner");
    // With std::tuple<> no strategy can answer for the records, so what is heard comes from the
    // raise alone. The kinds do not follow the order of this list: size gives 3, tick 14 and user
    // 13.
    for (notus::impl::payload p :
         {notus::impl::payload(notus::impl::ev_size{0, 1, 2}), notus::impl::payload(notus::impl::ev_tick{}),
          notus::impl::payload(notus::impl::ev_user{3})}) {
        notus::impl::event record(p);
        v->display().handle_event(record);
    }
    EXPECT_EQ(owner.heard, (std::vector<std::string>{"owner:window3", "owner:window14", "owner:window13"}));
}

TEST_F(Gui, AModelUpdateReachesTheOwnerAsTheSecondAlternativeFromThatView)
{
    auto v = std::make_shared<button_view>();
    // Starts as null so that an update that never arrives fails the comparison at the end instead
    // of passing unnoticed.
    const button_view* sender = nullptr;
    auto c = v->connect([&](button_view::view_event e) {
        EXPECT_EQ(e.payload.which(), 1);
        sender = e.sender;
    });
    v->update_model();
    EXPECT_EQ(sender, v.get());
}

TEST_F(Gui, AReleasedViewHearsNothingMoreFromItsDisplayOrModel)
{
    auto v = std::make_shared<button_view>();
    v->model().name = "v";
    // Display and controller are held here so that both outlive the view. Without these pointers
    // there would be nothing left to send the tick and the raise through.
    auto display = v->display_ptr();
    auto controller = v->controller();
    v.reset();
    // Emptied after the reset, so only what arrives once the view is gone counts.
    journal().clear();
    notus::impl::event tick(notus::impl::payload{notus::impl::ev_tick{}});
    display->handle_event(tick);
    controller->raise();
    EXPECT_TRUE(journal().empty());
}

TEST_F(Gui, EachDisplayKindGetsItsStyleAndZPlace)
{
    using notus::displays::virtual_window;
    auto plain = std::make_shared<virtual_window>();
    auto label = std::make_shared<notus::displays::virtual_window_label>();
    auto nonfocusable = std::make_shared<notus::displays::virtual_window_nonfocusable>();
    auto frame = std::make_shared<notus::displays::virtual_window_frame>();
    auto hint = std::make_shared<notus::displays::virtual_window_hint>();
    struct row {
        notus::displays::window* d;
        int z;
        bool focusable, listener;
    };
    // The rows hold raw pointers, which stay valid because the shared pointers above live to the
    // end of the test. The objects are made in an order that differs from their z order (0, 5, 0,
    // 30, -30), so the list checked below cannot be right by mere order of creation.
    const row rows[] = {{plain.get(), 0, true, false},
                        {label.get(), 5, false, false},
                        {nonfocusable.get(), 0, false, false},
                        {frame.get(), 30, false, false},
                        {hint.get(), -30, false, true}};
    for (const row& r : rows) {
        const auto& w = r.d->window_object();
        EXPECT_EQ(w.z_key, r.z);
        EXPECT_EQ(w.focusable != 0, r.focusable);
        EXPECT_EQ(w.listener != 0, r.listener);
        EXPECT_TRUE(w.visible);
        EXPECT_TRUE(w.dirty);
    }
    EXPECT_EQ(frame->window_object().native_window(), main);
    // Back to front: frame, label, the two plain ones, hint.
    const auto& z = scope().z_order();
    // An ASSERT, because the lines below index the list. A higher z_key lies nearer the front of
    // the list: 30, 5, 0, 0, -30. The two objects at 0 are not told apart.
    ASSERT_EQ(z.size(), 5u);
    EXPECT_EQ(z.front(), &frame->window_object());
    EXPECT_EQ(z[1], &label->window_object());
    EXPECT_EQ(z.back(), &hint->window_object());
}

TEST_F(Gui, AnEditBoxOwnsItsControlAndTheFrameDoesNotOwnTheMainWindow)
{
    // Declared outside the block so that the handle can still be asked about once the edit box is
    // destroyed.
    platform::window_handle control = platform::window_handle::none;
    {
        auto edit = std::make_shared<notus::displays::virtual_window_editbox>();
        control = edit->window_object().native_window();
        ASSERT_TRUE(platform::is_window(control));
        EXPECT_EQ(platform::get_prop(control, "ORX POINTER"), &edit->window_object());
        edit->window_object().move_to(10, 20);
        edit->window_object().resize(100, 24);
        // The rectangle holds edges, not a size: 10 + 100 gives the right edge 110 and 20 + 24 the
        // bottom edge 44.
        EXPECT_EQ(platform::get_window_rect(control), (platform::rect{10, 20, 110, 44}));
        // The control's own messages reach the display after the control has
        // handled them: its focus as a state, a typed character as it came.
        std::vector<std::string> heard;
        // The text length is read inside the slot, at the moment the record arrives. A length of 1
        // there proves that the control had already taken the character; passed on earlier, the
        // record would have shown 0.
        auto c = edit->connect([&](notus::displays::display_event& e) {
            if (auto* s = e.payload.get<notus::impl::ev_state>())
                heard.push_back("state " + std::to_string(s->state));
            else if (auto* m = e.payload.get<notus::impl::ev_message>())
                heard.push_back("message " + std::to_string(m->message.message) + " text " +
                                std::to_string(platform::get_window_text_length(control)));
        });
        scope().set_focus(&edit->window_object());
        // Posting only queues the character; drain() has to run before the text or the records can
        // be checked.
        platform::post_message(control, platform::msg::character, 'x', 1);
        drain();
        EXPECT_EQ(platform::get_window_text(control), u"x");
        // The focus record may have others around it, so it is searched for, while the character
        // must be the last thing heard.
        EXPECT_NE(std::find(heard.begin(), heard.end(), "state 3"), heard.end());
        EXPECT_EQ(heard.back(), "message 258 text 1");
    }
    EXPECT_FALSE(platform::is_window(control));
    {
        auto frame = std::make_shared<notus::displays::virtual_window_frame>();
    }
    EXPECT_TRUE(platform::is_window(main));
}

TEST_F(Gui, MovingAHiddenObjectLeavesTheDirtyRectangleAloneAndAVisibleOneAddsItsOldPlace)
{
    auto v = std::make_shared<button_view>();
    place(*v, 10, 10, 30, 30, "v");
    // Repainting empties the dirty rectangle, which then reads -1 as its right edge. The check
    // after the hidden move relies on that starting value.
    scope().repaint_dirty_displays(nullptr);
    v->window_object().visible = 0;
    v->window_object().move_to(50, 50);
    EXPECT_EQ(notus::impl::details::dirty_rectangle().right, -1);
    v->window_object().visible = 1;
    // The object was placed from 10 to 30 and is therefore 20 wide and high. It stood at 50,50
    // after the hidden move, so this one adds 50 to 70. The new place, 80 to 100, is not in the
    // rectangle yet.
    v->window_object().move_to(80, 80);
    const platform::rect d = notus::impl::details::dirty_rectangle();
    EXPECT_EQ((std::vector<int>{d.left, d.top, d.right, d.bottom}), (std::vector<int>{50, 50, 70, 70}));
}

namespace {

using part = notus::displays::window_rectangle<notus::displays::virtual_window_nonfocusable>;

} // namespace

TEST_F(Gui, APartHearsItsParentsUnhandledMouseRecordsAndThePaintsThatMeetIt)
{
    auto parent = std::make_shared<notus::displays::virtual_window_nonfocusable>();
    parent->window_object().move_to(100, 50);
    parent->window_object().resize(20, 100);
    // The part's rectangle is in the parent's coordinates: the parent covers 100,50 to 120,150 on
    // the screen, so the part lies there from 100,90 to 120,110.
    auto thumb = std::make_shared<part>(parent, platform::rect{0, 40, 20, 60});
    std::vector<std::string> heard;
    auto c = thumb->connect([&](notus::displays::display_event& e) {
        if (auto* m = e.payload.get<notus::impl::ev_mouse>())
            heard.push_back("mouse " + std::to_string(m->x) + "," + std::to_string(m->y));
        else if (auto* p = e.payload.get<notus::impl::ev_paint>())
            heard.push_back("paint " + std::to_string(p->update.top) + "-" + std::to_string(p->update.bottom) +
                            " client " + std::to_string(p->client.top) + " origin " + std::to_string(p->origin_y));
        else
            heard.push_back("kind " + std::to_string(e.payload.kind()));
    });
    click(105, 55); // far from the part: it still hears it, in the parent's coordinates
    scope().repaint_dirty_displays(nullptr);
    scope().broadcast_tick();
    // Marked as handled before it reaches the parent, so no "mouse 1,1" may turn up in the list.
    notus::impl::event handled(notus::impl::payload{notus::impl::ev_mouse{0, 3, 1, 1, 1}});
    handled.handled = 1;
    parent->handle_event(handled);
    // The click at 105,55 becomes 5,5 after taking off the parent's 100,50, once for the press and
    // once for the release. The paint is cut down to the part's 40 to 60, while its origin remains
    // the parent's top, 50. The tick leaves no "kind" line, so it was not passed on.
    EXPECT_EQ(heard, (std::vector<std::string>{"mouse 5,5", "mouse 5,5", "paint 40-60 client 40 origin 50"}));
    // A paint whose area misses the part is not passed on.
    heard.clear();
    notus::impl::ev_paint miss;
    miss.update = {0, 0, 20, 30};
    notus::impl::event record(notus::impl::payload{miss});
    parent->handle_event(record);
    EXPECT_TRUE(heard.empty());
}

TEST(IntersectRect, InclusiveComparisons)
{
    struct row {
        platform::rect a, b;
        bool meets;
        platform::rect out;
    };
    // In the second row the larger left edge and the smaller right edge are both 10, which still
    // counts as meeting although the width is zero. In the third they are 11 and 10, which does
    // not.
    const row rows[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 20}, true, {5, 5, 10, 10}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, true, {10, 0, 10, 10}}, // touching: empty overlap, true
        {{0, 0, 10, 10}, {11, 0, 20, 10}, false, {}},
        {{0, 0, 10, 10}, {0, 11, 10, 20}, false, {}},
    };
    for (const row& r : rows) {
        platform::rect out{};
        EXPECT_EQ(notus::intersect_rect(r.a, r.b, out), r.meets);
        // After a miss the content of out is left open, so callers should rely on the return value
        // first.
        if (r.meets) {
            EXPECT_EQ(out, r.out);
        }
    }
}

TEST_F(Gui, ShowControlMarksDirtyOnlyWhenItWasHidden)
{
    auto v = std::make_shared<button_view>();
    v->window_object().visible = 0;
    v->window_object().dirty = 0;
    notus::ownerdraw::show_control(*v);
    EXPECT_TRUE(v->window_object().visible);
    EXPECT_TRUE(v->window_object().dirty);
    // Cleared by hand, because the first call has set it; only then can the second call show that
    // it leaves a visible control alone.
    v->window_object().dirty = 0;
    notus::ownerdraw::show_control(*v);
    EXPECT_FALSE(v->window_object().dirty);
}
