// Display scopes: focus moves over tab groups, mouse routing through the z
// order, capture, listeners, Tab, nested scopes and unregistration.
#include "gui_fixture.hpp"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace gui_test;
using notus::impl::details::display_scope;
using notus::impl::details::winobj_virtual_window;

namespace {

// Asks whichever scope is current at the time of the call, and gives "none" both when nothing is
// focused and when the focused object is not in the list.
std::string focused_name(const std::vector<std::pair<std::string, winobj_virtual_window*>>& named)
{
    for (const auto& [name, w] : named)
        if (display_scope::current()->focused() == w)
            return name;
    return "none";
}

class Scope : public Gui {
protected:
    // Buttons P, Q and R in a row, in the tab groups given (Q after P where
    // they share one), the scope's tab order sorted, and named for
    // focused_name.
    struct button_row {
        std::shared_ptr<button_view> p, q, r;
        // Raw pointers into p, q and r, so they hold good only as long as the row keeps its views
        // alive.
        std::vector<std::pair<std::string, winobj_virtual_window*>> named;
    };
    button_row three_buttons(int p_group, int q_group, int r_group)
    {
        // Braces evaluate left to right, so P is created first, then Q, then R.
        button_row row{
            std::make_shared<button_view>(), std::make_shared<button_view>(), std::make_shared<button_view>(), {}};
        place(*row.p, 0, 0, 10, 10, "P");
        place(*row.q, 20, 0, 30, 10, "Q");
        place(*row.r, 40, 0, 50, 10, "R");
        // The tab keys are written into objects that already exist, so the tab order has to be
        // sorted again before a test moves the focus.
        row.p->window_object().tab_index = p_group;
        row.q->window_object().tab_index = q_group;
        row.q->window_object().order_index = 1;
        row.r->window_object().tab_index = r_group;
        scope().sort_tab_order();
        row.named = {{"P", &row.p->window_object()}, {"Q", &row.q->window_object()}, {"R", &row.r->window_object()}};
        return row;
    }
};

} // namespace

// P and Q share group 1 and R is alone in group 2. A forward group move lands on the first object
// of the next group, so R goes round to P. A backward one lands on the last, so R goes to Q and
// not to P.
TEST_F(Scope, FocusMovesAcrossAndWithinTabGroups)
{
    const button_row row = three_buttons(1, 1, 2);
    const auto& named = row.named;

    struct move_case {
        const char* from;
        bool (display_scope::*move)();
        const char* to;
    };
    const move_case cases[] = {
        {"P", &display_scope::focus_next_group, "R"},        {"P", &display_scope::focus_next_in_group, "Q"},
        {"R", &display_scope::focus_next_group, "P"},        {"R", &display_scope::focus_previous_group, "Q"},
        {"Q", &display_scope::focus_previous_in_group, "P"}, {"P", &display_scope::focus_previous_group, "R"},
        {"R", &display_scope::focus_next_in_group, "P"}, // alone in its group: falls back to the next group
    };
    // Each case sets its own starting point, so the cases do not lean on one another.
    for (const auto& c : cases) {
        // The result of set_focus is not checked here: it is false when the object already has the
        // focus, as in the fifth case, where the fourth has just left the focus on Q. The
        // assertion after the loop checks the start instead.
        for (const auto& [name, w] : named)
            if (name == c.from)
                scope().set_focus(w);
        ASSERT_EQ(focused_name(named), c.from);
        EXPECT_TRUE((scope().*c.move)()) << c.from << " -> " << c.to;
        EXPECT_EQ(focused_name(named), c.to) << "from " << c.from;
    }
}

// With one button to a group, each Tab moves by one button. The steps build on each other, and the
// focus runs P, Q, P, R, P, Q.
TEST_F(Scope, TabMovesToTheNextGroupAndShiftTabBack)
{
    const button_row row = three_buttons(1, 2, 3);
    const auto& named = row.named;
    scope().set_focus(&row.p->window_object());

    // Shift is held from its own key-down to its key-up, as the keyboard sends it.
    const auto shift = [this](bool down) { key(platform::vk::shift, down); };
    // Only posts the key-down and key-up; the focus does not move until the queue is drained.
    const auto tab = [this] {
        key(platform::vk::tab);
        key(platform::vk::tab, false);
    };
    struct step {
        std::function<void()> input;
        const char* focused;
    };
    // The third step sends no Shift of its own and relies on the key-down of the second, so these
    // steps cannot be reordered.
    const step steps[] = {
        {tab, "Q"},
        {[&] { shift(true), tab(); }, "P"},  // backward from Q
        {tab, "R"},                          // Shift still held: backward round from P
        {[&] { shift(false), tab(); }, "P"}, // released: forward round from R
        {tab, "Q"},
    };
    for (const auto& s : steps) {
        s.input();
        drain();
        EXPECT_EQ(focused_name(named), s.focused);
    }
}

// Four objects lie in the scope, but the hidden one, the disabled one and the label are no
// candidates, so a move finds nowhere to go from "only".
TEST_F(Scope, TheOnlyCandidateKeepsTheFocusAndHiddenOrDisabledObjectsAreNeverChosen)
{
    auto only = std::make_shared<button_view>();
    auto hidden = std::make_shared<button_view>();
    auto disabled = std::make_shared<button_view>();
    auto label = std::make_shared<label_view>();
    place(*only, 0, 0, 10, 10, "only");
    place(*hidden, 0, 20, 10, 30, "hidden");
    place(*disabled, 0, 40, 10, 50, "disabled");
    place(*label, 0, 60, 10, 70, "label");
    hidden->window_object().visible = 0;
    disabled->window_object().enabled = 0;
    ASSERT_TRUE(scope().set_focus(&only->window_object()));
    // All four moves report false when the focus stays where it is, rather than counting a way
    // round to the same object as a move.
    for (auto move : {&display_scope::focus_next_group, &display_scope::focus_previous_group,
                      &display_scope::focus_next_in_group, &display_scope::focus_previous_in_group})
        EXPECT_FALSE((scope().*move)());
    EXPECT_EQ(scope().focused(), &only->window_object());

    // The points lie in the middle of the hidden button (y 20 to 30) and the disabled one (y 40 to
    // 50). Neither hears the click, and the click does not take the focus from "only".
    journal().clear();
    click(5, 25);
    click(5, 45);
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(scope().focused(), &only->window_object());
}

TEST_F(Scope, MouseRoutingFollowsTheZOrder)
{
    // Two overlapping buttons with equal keys: the older one is hit first.
    auto older = std::make_shared<button_view>();
    auto newer = std::make_shared<button_view>();
    // The two share the square from 25,25 to 50,50; the first probe, at 30,30, falls inside it and
    // the second, at 60,60, lies on the newer one alone.
    place(*older, 0, 0, 50, 50, "older");
    place(*newer, 25, 25, 75, 75, "newer");
    // A label under a button that overlaps it.
    auto label = std::make_shared<label_view>();
    auto over = std::make_shared<button_view>();
    place(*label, 100, 0, 180, 50, "label");
    place(*over, 120, 10, 140, 30, "over");
    journal().clear();

    struct probe {
        int x, y;
        std::vector<std::string> heard;
    };
    // The probes run in order and the focus carries over: the second hears "older:state4" because
    // the first gave older the focus. Points arrive relative to the object hit, so 60,60 is 35,35
    // on newer, which starts at 25,25.
    const probe probes[] = {
        {30, 30, {"older:state3", "older:mouse3@30,30", "older:mouse4@30,30"}},
        {60, 60, {"newer:state3", "older:state4", "newer:mouse3@35,35", "newer:mouse4@35,35"}},
        {125, 15, {"over:state3", "newer:state4", "over:mouse3@5,5", "over:mouse4@5,5"}},
        {105, 45, {"label:mouse3@5,45", "label:mouse4@5,45"}}, // a label is hit but never focused
        {190, 100, {}},                                        // nothing there: nothing delivered
    };
    for (const auto& p : probes) {
        journal().clear();
        click(p.x, p.y);
        EXPECT_EQ(journal(), p.heard) << "at " << p.x << "," << p.y;
    }
    // The front-most is painted last.
    const auto& z = scope().z_order();
    // Gives an object's index in the z order; a higher index is painted later and so lies further
    // to the front. Older therefore has to come after newer, matching the hit at 30,30.
    auto pos = [&](const auto& v) { return std::find(z.begin(), z.end(), &v->window_object()) - z.begin(); };
    EXPECT_GT(pos(older), pos(newer));
    EXPECT_GT(pos(over), pos(label));
}

// Object a holds both the focus and the capture, while the mouse points lie on b, so anything b
// hears would show that the capture was passed over.
TEST_F(Scope, CaptureTakesEveryMouseEventAndBlocksFocusMovesButNotKeys)
{
    auto a = std::make_shared<button_view>();
    auto b = std::make_shared<button_view>();
    place(*a, 0, 0, 20, 20, "a");
    place(*b, 40, 0, 60, 20, "b");
    scope().set_focus(&a->window_object());
    // Set directly on the scope, without a press, so that only the effect of the capture is
    // tested.
    scope().capturing = &a->window_object();
    journal().clear();
    // A double click with the capture held, a press far away, Tab.
    platform::post_message(main, 0x203, 1, platform::make_lparam(50, 10));
    press(50, 10);
    key(platform::vk::tab);
    drain();
    // The point 50,10 arrives unchanged because a starts at 0,0. Tab still reaches a as a key, but
    // the focus does not move.
    EXPECT_EQ(journal(), (std::vector<std::string>{"a:mouse2@50,10", "a:mouse3@50,10", "a:key1/2"}));
    EXPECT_EQ(scope().focused(), &a->window_object());

    // Without the capture a double click is dropped and Tab moves on.
    scope().capturing = nullptr;
    journal().clear();
    platform::post_message(main, 0x203, 1, platform::make_lparam(50, 10));
    key(platform::vk::tab);
    drain();
    // The focus moves before the key is delivered, so it is b, newly focused, that hears the Tab.
    // The double click leaves no word at all.
    EXPECT_EQ(journal(), (std::vector<std::string>{"b:state3", "a:state4", "b:key1/2"}));
}

// The button starts at 10,10, so the click at 20,30 reaches it as 10,20. The hint starts at 0,0,
// where its own coordinates and the window's are the same, and notes 20,30.
TEST_F(Scope, AListenerHearsTheClickAfterTheTargetInWindowCoordinates)
{
    auto button = std::make_shared<button_view>();
    auto hint = std::make_shared<hint_view>();
    place(*button, 10, 10, 60, 40, "button");
    place(*hint, 0, 0, 100, 100, "hint");
    // Focused beforehand, so that the click adds no focus words to the journal.
    scope().set_focus(&button->window_object());
    journal().clear();
    click(20, 30);
    EXPECT_EQ(journal(), (std::vector<std::string>{"button:mouse3@10,20", "hint:mouse3@20,30", "button:mouse4@10,20",
                                                   "hint:mouse4@20,30"}));
    // A press where only the listener lies reaches nobody.
    journal().clear();
    // Inside the hint, which reaches to 100,100, but outside the button, which ends at 60,40: a
    // listener hears a click only along with a target.
    click(90, 90);
    EXPECT_TRUE(journal().empty());
}

namespace {

// Looks at the scope while the new object hears of its focus.
struct focus_order_probe {
    // Hears both the gain and the loss of focus, and notes whether the scope names this very
    // object at that moment.
    template <class V>
    void on_event(V& v, notus::impl::ev_state& s)
    {
        auto* f = display_scope::current()->focused();
        journal().push_back(v.model().name + ":state" + std::to_string(s.state) +
                            (f == &v.window_object() ? " (scope points here)" : " (scope points elsewhere)"));
    }
};

} // namespace

// A handler that asks the scope for the focus during the change gets the old object, for the gain
// as well as for the loss. Code that depends on this order would break if the pointer were set
// first.
TEST_F(Scope, SetFocusTellsTheNewObjectBeforeTheOldOneAndPointsTheScopeLast)
{
    using probe_view = notus::view<notus::displays::virtual_window, std::tuple<focus_order_probe>, record_model>;
    auto a = std::make_shared<probe_view>();
    auto b = std::make_shared<probe_view>();
    place(*a, 0, 0, 10, 10, "a");
    place(*b, 20, 0, 30, 10, "b");
    scope().set_focus(&a->window_object());
    journal().clear();
    EXPECT_TRUE(scope().set_focus(&b->window_object()));
    // While both hear of it, the scope still names the old object.
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"b:state3 (scope points elsewhere)", "a:state4 (scope points here)"}));
    EXPECT_EQ(scope().focused(), &b->window_object());
    // Focusing the object that already has the focus is reported as no change.
    EXPECT_FALSE(scope().set_focus(&b->window_object()));
    EXPECT_TRUE(b->window_object().focused);
    EXPECT_FALSE(a->window_object().focused);
}

// An object starts out visible and dirty but has to be focused explicitly, even when it is the
// first in its scope.
TEST_F(Scope, NewObjectsAreNeverFocusedByRegistration)
{
    auto a = std::make_shared<button_view>();
    EXPECT_EQ(scope().focused(), nullptr);
    EXPECT_TRUE(a->window_object().visible);
    EXPECT_TRUE(a->window_object().dirty);
}

// A nested scope becomes current when constructed and gives way to the previous one when
// destroyed; input follows the current scope.
TEST_F(Scope, ANestedScopeGetsTheInputAndTheOuterOneIsRestoredUnchanged)
{
    auto outer = std::make_shared<button_view>();
    place(*outer, 0, 0, 50, 50, "outer");
    display_scope* root = &scope();
    root->set_focus(&outer->window_object());
    {
        display_scope nested;
        EXPECT_EQ(display_scope::current(), &nested);
        EXPECT_EQ(nested.previous(), root);
        // Created after the nested scope, so it registers there and not in the root. Being
        // declared later, it is also destroyed before the scope is.
        auto inner = std::make_shared<button_view>();
        place(*inner, 100, 0, 150, 50, "inner");
        journal().clear();
        // Lies on outer, which spans 0,0 to 50,50, yet leaves nothing in the journal. The next
        // click, at 110,10, is 10,10 on inner.
        click(10, 10); // the outer button is not in this scope
        click(110, 10);
        key(platform::vk::space);
        drain();
        EXPECT_EQ(journal(), (std::vector<std::string>{"inner:state3", "inner:mouse3@10,10", "inner:mouse4@10,10",
                                                       "inner:key1/5"}));
        EXPECT_FALSE(root->holds(&inner->window_object()));
    }
    EXPECT_EQ(display_scope::current(), root);
    EXPECT_EQ(root->focused(), &outer->window_object());
}

// Unregistering has to reach the outer scopes too; otherwise the root would be left with dangling
// pointers in its focus, capture and press.
TEST_F(Scope, DestroyingAnObjectWhileANestedScopeIsCurrentForgetsItInEveryScope)
{
    auto keep = std::make_shared<button_view>();
    auto gone = std::make_shared<button_view>();
    place(*keep, 0, 0, 10, 10, "keep");
    place(*gone, 20, 0, 30, 10, "gone");
    display_scope* root = &scope();
    root->set_focus(&gone->window_object());
    root->capturing = &gone->window_object();
    root->pressed = &gone->window_object();
    // Kept only as an address to look up after the object is gone; it must not be dereferenced.
    const auto* dead = &gone->window_object();
    {
        display_scope nested;
        gone.reset();
    }
    EXPECT_FALSE(root->holds(dead));
    // The root is not current here, so its focus is cleared and not handed to keep. The next group
    // move starts from no focus and finds keep.
    EXPECT_EQ(root->focused(), nullptr);
    EXPECT_EQ(root->capturing, nullptr);
    EXPECT_EQ(root->pressed, nullptr);
    // The root goes on working: no "Focused window is not present."
    EXPECT_TRUE(root->focus_next_group());
    EXPECT_EQ(root->focused(), &keep->window_object());
}

TEST_F(Scope, DestroyingTheFocusedObjectMovesTheFocusAndTheCaptureIsReleased)
{
    auto a = std::make_shared<button_view>();
    auto b = std::make_shared<button_view>();
    place(*a, 0, 0, 10, 10, "a");
    place(*b, 20, 0, 30, 10, "b");
    scope().set_focus(&a->window_object());
    scope().capturing = &a->window_object();
    // Destroying the object gives up its capture first, so this does not run into the exception
    // that a direct unregister_display raises while the capture is held.
    EXPECT_NO_THROW(a.reset());
    EXPECT_EQ(scope().capturing, nullptr);
    // In the current scope the focus passes on to the remaining candidate instead of being
    // cleared.
    EXPECT_EQ(scope().focused(), &b->window_object());
}

TEST_F(Scope, UnregisteringTheCapturingObjectThrows)
{
    auto a = std::make_shared<button_view>();
    scope().capturing = &a->window_object();
    try {
        // The capture has to be given up before an object is unregistered; the scope refuses with
        // a logic_error rather than dropping it silently.
        scope().unregister_display(&a->window_object());
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "m_capturingWindow is not NULL!");
    }
    scope().capturing = nullptr;
}
