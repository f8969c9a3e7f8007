// The repaint pass, the dirty rectangle, the tick and the frame step.
#include "graphics/primitives.hpp"
#include "gui/form_background.hpp"
#include "gui_fixture.hpp"

#include <chrono>
#include <thread>

using namespace gui_test;
using notus::impl::details::app;
using notus::impl::details::display_scope;

namespace {

// Matches whole journal entries, not parts of them.
int count(const std::string& word)
{
    return static_cast<int>(std::count(journal().begin(), journal().end(), word));
}

// A vector lets EXPECT_EQ compare the four edges at once and print them when they differ.
std::vector<int> box(const platform::rect& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

// Marks itself dirty in every paint.
struct again {
    template <class V>
    void on_event(V& v, notus::impl::ev_paint&)
    {
        // Set in the middle of the paint event, so it survives only if the pass does not clear the
        // flag afterwards.
        v.window_object().dirty = 1;
        journal().push_back("again:paint");
    }
};

struct sizes {
    template <class V>
    void on_event(V&, notus::impl::ev_size& s)
    {
        journal().push_back("size " + std::to_string(s.width) + "x" + std::to_string(s.height));
    }
};

} // namespace

// Two small dirty views far apart make one large area: (10, 10, 20, 20) and (100, 100, 110, 110)
// join to (10, 10, 110, 110). The label between them is clean but lies inside that area, so it is
// painted too.
TEST_F(Gui, TheRepaintPassPaintsTheUnionOfTheDirtyAreasAndWhatMeetsIt)
{
    auto a = std::make_shared<button_view>();
    auto b = std::make_shared<button_view>();
    auto between = std::make_shared<label_view>();
    auto edge = std::make_shared<label_view>();
    auto away = std::make_shared<label_view>();
    place(*a, 10, 10, 20, 20, "a");
    place(*b, 100, 100, 110, 110, "b");
    place(*between, 50, 50, 60, 60, "between");
    place(*edge, 110, 50, 130, 60, "edge"); // touches the union's right edge
    place(*away, 150, 120, 190, 140, "away");
    // Uses up the dirty state left by placing the views, so that the next pass starts from a and b
    // alone.
    scope().repaint_dirty_displays(nullptr);
    journal().clear();

    a->window_object().dirty = 1;
    b->window_object().dirty = 1;
    EXPECT_EQ(box(scope().repaint_dirty_displays(nullptr)), (std::vector<int>{10, 10, 110, 110}));
    for (const char* painted : {"a:paint", "b:paint", "between:paint", "edge:paint"})
        EXPECT_EQ(count(painted), 1) << painted;
    // Its left edge, 150, lies beyond the union's right edge, 110; the view at exactly 110 still
    // counted as meeting it.
    EXPECT_EQ(count("away:paint"), 0);
    EXPECT_FALSE(a->window_object().dirty);

    // Afterwards the dirty rectangle is reset, and the next addition is taken as it is.
    EXPECT_EQ(box(notus::impl::details::dirty_rectangle()), (std::vector<int>{0, 0, -1, -1}));
    // The reset value has right below left and means no area. Joined like an ordinary rectangle,
    // it would stretch the result to start at 0, 0 instead of 5, 5.
    notus::impl::details::invalidate_rect({5, 5, 6, 6});
    EXPECT_EQ(box(notus::impl::details::dirty_rectangle()), (std::vector<int>{5, 5, 6, 6}));
}

TEST_F(Gui, AHiddenDirtyDisplayIsValidatedWithoutAPaintAndWhatLiesBeneathIsRepainted)
{
    auto beneath = std::make_shared<label_view>();
    auto hidden = std::make_shared<button_view>();
    place(*beneath, 0, 0, 100, 100, "beneath");
    place(*hidden, 20, 20, 40, 40, "hidden");
    scope().repaint_dirty_displays(nullptr);
    journal().clear();
    hidden->window_object().visible = 0;
    // Hiding a view leaves its old picture on the screen, so its area still has to count as dirty
    // although the view itself gets no paint.
    hidden->window_object().dirty = 1;
    scope().repaint_dirty_displays(nullptr);
    EXPECT_EQ(journal(), std::vector<std::string>{"beneath:paint"});
    EXPECT_FALSE(hidden->window_object().dirty);
}

// If the pass cleared the dirty flag after the paint event, the view's own mark would be lost and
// the later passes would not paint it.
TEST_F(Gui, ADisplayThatMarksItselfDirtyWhilePaintingIsPaintedAgainNextPass)
{
    using again_view = notus::view<notus::displays::virtual_window, std::tuple<again>, record_model>;
    auto v = std::make_shared<again_view>();
    place(*v, 0, 0, 10, 10, "again");
    journal().clear();
    for (int i = 0; i < 3; ++i)
        scope().repaint_dirty_displays(nullptr);
    EXPECT_EQ(count("again:paint"), 3);
}

TEST_F(Gui, EveryDisplayOfTheCurrentScopeGetsOneTickPerFrameAndOuterScopesNone)
{
    auto shown = std::make_shared<button_view>();
    auto hidden = std::make_shared<label_view>();
    place(*shown, 0, 0, 10, 10, "shown");
    place(*hidden, 0, 20, 10, 30, "hidden");
    hidden->window_object().visible = 0;
    // A separate app has its own frame counter and deadline, so the counts do not depend on steps
    // taken elsewhere.
    app fresh;
    journal().clear();
    // The first frame is due at once, whatever the tick count.
    const std::uint32_t start = platform::tick_count();
    EXPECT_FALSE(fresh.pump_message_step());
    EXPECT_EQ(fresh.frames(), 1u);
    EXPECT_EQ(count("shown:tick"), 1);
    EXPECT_EQ(count("hidden:tick"), 1);
    // The next ones come 40 ms apart at the soonest, however often the step
    // runs: three frames take two intervals. Between frames the step waits
    // for the next deadline instead of spinning.
    int steps = 0;
    while (fresh.frames() < 3) {
        EXPECT_FALSE(fresh.pump_message_step());
        ++steps;
    }
    // Counted from before the first frame: frames two and three each wait for an interval of 40
    // ms, so at least 80 ms have passed.
    EXPECT_GE(platform::tick_count() - start, 2 * notus::impl::details::frame_interval);
    // A step that returned at once between frames would run far more often than this in 80 ms.
    EXPECT_LT(steps, 100);
    EXPECT_EQ(count("shown:tick"), 3);
    {
        // The new scope becomes the current one, so the view made next belongs to it and the outer
        // views stop getting ticks.
        display_scope nested;
        auto inner = std::make_shared<label_view>();
        place(*inner, 50, 50, 60, 60, "inner");
        journal().clear();
        // Longer than the 40 ms interval, so a frame is due when the loop starts; the loop stops
        // as soon as one has run, which makes a count of 1 exact.
        std::this_thread::sleep_for(std::chrono::milliseconds(45));
        const auto before = fresh.frames();
        while (fresh.frames() == before)
            fresh.pump_message_step();
        EXPECT_EQ(count("inner:tick"), 1);
        EXPECT_EQ(count("shown:tick"), 0);
    }
}

// A fresh app's first frame is due at once, so a frame count of 0 shows that the quit or the paint
// was handled first and not that the time had not come.
TEST_F(Gui, TheQuitEndsAStepBeforeAnyFrameWorkAndAPaintSkipsItsFrame)
{
    auto v = std::make_shared<button_view>();
    place(*v, 0, 0, 10, 10, "v");
    journal().clear();
    {
        app fresh;
        platform::post_quit_message(0);
        EXPECT_TRUE(fresh.pump_message_step());
        EXPECT_EQ(fresh.frames(), 0u);
        EXPECT_TRUE(journal().empty());
    }
    {
        app fresh;
        platform::invalidate_window(main);
        EXPECT_FALSE(fresh.pump_message_step()); // takes the paint: the due frame is skipped
        EXPECT_EQ(fresh.frames(), 0u);
        EXPECT_EQ(count("v:tick"), 0);
        // The skipped frame is not made up for at once; the wait passes the next deadline, and the
        // step after it runs a single frame.
        std::this_thread::sleep_for(std::chrono::milliseconds(45));
        EXPECT_FALSE(fresh.pump_message_step());
        EXPECT_EQ(fresh.frames(), 1u);
        EXPECT_EQ(count("v:tick"), 1);
    }
}

TEST_F(Gui, RepaintNowPaintsAtOnceWithoutATick)
{
    auto v =
        std::make_shared<notus::view<notus::displays::virtual_window, std::tuple<recording_strategy>, record_model>>();
    place(*v, 0, 0, 10, 10, "v");
    journal().clear();
    // No step of the main loop runs here, so the paint has to come from within this call.
    v->display().invalidate_now();
    EXPECT_EQ(journal(), std::vector<std::string>{"v:paint"});
}

TEST_F(Gui, ResizeAndNotifyDeliversOneSizeEvent)
{
    auto v = std::make_shared<notus::view<notus::displays::virtual_window, std::tuple<sizes>, record_model>>();
    journal().clear();
    // Sets the size and sends the event in one call, so the event and the window object must agree
    // on 33.
    v->display().resize_and_notify(33, 44);
    EXPECT_EQ(journal(), std::vector<std::string>{"size 33x44"});
    EXPECT_EQ(v->window_object().width(), 33);
}

namespace {

using background =
    notus::view<notus::displays::virtual_window_label, std::tuple<common_controls_types::menu_bg_paint_strategy>,
                common_controls_types::under_buttons_model>;

// Address of a pixel in the back buffer, at 4 bytes per pixel. The coordinates are the window's,
// not a view's, and are not checked against the buffer's size.
const std::uint8_t* pixel(int x, int y)
{
    const auto& b = notus::impl::details::back_buffer();
    return b->pixels() + static_cast<std::ptrdiff_t>(y) * b->stride() + x * 4;
}

// Relies on the 0xE1 bytes that a new screen buffer is filled with; all four must still be there,
// so a change of alpha alone counts as painted.
bool untouched(int x, int y)
{
    const std::uint8_t* p = pixel(x, y);
    return p[0] == 0xE1 && p[1] == 0xE1 && p[2] == 0xE1 && p[3] == 0xE1;
}

} // namespace

// The view spans x 40 to 440. A band of 40 centred in 400 starts at local (400 - 40) / 2 = 180 and
// ends before 220, so 180 and 219 are the first and last painted columns.
TEST_F(Gui, TheFormBackgroundGrowsFromTheMiddleInTenFramesAndClipsWhatFollows)
{
    // Wide enough for the view's right edge at 440.
    platform::resize_client(main, 480, 200);
    auto bg = std::make_shared<background>();
    bg->window_object().move_to(40, 10);
    bg->window_object().resize(400, 100);
    int dirty_passes = 0;
    scope().repaint_dirty_displays(nullptr);
    // First paint: a 40-pixel band at local 180..220, controls clipped to window 223..257.
    EXPECT_EQ(bg->model().band_width, 40);
    EXPECT_TRUE(untouched(40 + 179, 50));
    EXPECT_FALSE(untouched(40 + 180, 50));
    EXPECT_FALSE(untouched(40 + 219, 50));
    EXPECT_TRUE(untouched(40 + 220, 50));
    // The clip lies 3 pixels inside the band on both sides: 40 + 180 + 3 = 223 on the left and 440
    // - 183 = 257 on the right. At full width the same inset gives 43 and 437.
    EXPECT_EQ(paint_clip_rect.x1, 40 + 183);
    EXPECT_EQ(paint_clip_rect.x2, 440 - 183);
    dirty_passes += bg->window_object().dirty;
    for (int i = 0; i < 20; ++i) {
        scope().repaint_dirty_displays(nullptr);
        dirty_passes += bg->window_object().dirty;
    }
    // Adds up the dirty flag after each of 21 passes: the view asks for another paint after ten of
    // them and then stops.
    EXPECT_EQ(dirty_passes, 10);
    EXPECT_EQ(bg->model().band_width, 400);
    EXPECT_EQ(paint_clip_rect.x1, 43);
    EXPECT_EQ(paint_clip_rect.x2, 437);
}

TEST_F(Gui, ANarrowFormBackgroundStopsGrowingAndStaysInsideItsView)
{
    // Widths below the 40-pixel band of the test above, some below 10 and some not divisible by
    // it. They ascend because the loop does not refill the buffer: a wider view painted earlier
    // could have covered the column at 50 + width that a narrower one checks.
    for (int width : {0, 5, 9, 20, 29, 31}) {
        auto bg = std::make_shared<background>();
        bg->window_object().move_to(50, 20);
        bg->window_object().resize(width, 30);
        int passes = 0;
        // The limit of 100 turns a band that never stops growing into a failure instead of a hang.
        while (bg->window_object().dirty && passes < 100) {
            scope().repaint_dirty_displays(nullptr);
            ++passes;
        }
        EXPECT_LT(passes, 100) << "width " << width;
        EXPECT_LE(bg->model().band_width, width);
        EXPECT_TRUE(untouched(49, 30)) << "width " << width;
        EXPECT_TRUE(untouched(50 + width, 30)) << "width " << width;
        EXPECT_TRUE(untouched(50, 50)) << "width " << width; // the row below the view
        // The old view goes before the dirty rectangle is reset, so that whatever area its removal
        // adds does not carry over into the next width.
        bg.reset();
        notus::impl::details::reset_dirty_rectangle();
    }
}
