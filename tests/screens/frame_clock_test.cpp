// The game screen's clock: animations, the music fade and the timed message
// move once per frame however often the screen is painted, and a board where
// nothing moves costs no paint.
#include <gtest/gtest.h>

#include "game/draw_list.hpp"
#include "game/game.hpp"
#include "game/skin.hpp"
#include "gui/app.hpp"
#include "gui/display_scope.hpp"
#include "screens/game_form.hpp"
#include "tests/screens/screen_fixture.hpp"

#include <algorithm>
#include <memory>
#include <string>

namespace {

class frame_clock : public screens_test::screen_flow {
protected:
    GameForm::screen& open_game()
    {
        commands::ShowMenuFormCommand().execute();
        key(platform::vk::return_key);
        run_pending();
        // The opening reveal is over after a dozen frames.
        for (int i = 0; i < 14; ++i)
            frame();
        return current<GameForm::screen>();
    }
    // One frame as the frame step makes it; true when it painted anything.
    bool painting_frame()
    {
        auto* s = notus::impl::details::display_scope::current();
        const platform::rect u = s->repaint_dirty_displays(nullptr);
        s->broadcast_tick();
        drain();
        return u.left <= u.right && u.top <= u.bottom;
    }
    // A repaint of the whole window between two frames, as a dialog closing
    // over the screen or an immediate repaint asks for.
    void extra_repaint()
    {
        notus::impl::details::invalidate_rect({0, 0, 480, 480});
        platform::send_message(main, platform::msg::repaint_now, 0, 0);
    }
    int music_steps() const
    {
        return static_cast<int>(std::count_if(host.music.begin(), host.music.end(),
                                              [](const std::string& m) { return m.starts_with("volume"); }));
    }

    // One drawable of every kind that animates, fresh, in the game's list.
    struct animated {
        std::shared_ptr<draw::bullet<3>> frost = std::make_shared<draw::bullet<3>>();
        std::shared_ptr<draw::slowdown_bullet_effect> mark = std::make_shared<draw::slowdown_bullet_effect>();
        std::shared_ptr<draw::range_bullet_effect> spot = std::make_shared<draw::range_bullet_effect>();
        std::shared_ptr<draw::points> popup = std::make_shared<draw::points>();
        animated()
        {
            for (draw::base* d : {static_cast<draw::base*>(frost.get()), static_cast<draw::base*>(mark.get()),
                                  static_cast<draw::base*>(spot.get()), static_cast<draw::base*>(popup.get())}) {
                d->x = 100;
                d->y = 100;
            }
            popup->value = 5;
            draw::insert(frost);
            draw::insert(mark);
            draw::insert(spot);
            draw::insert(popup);
        }
        ~animated()
        {
            draw::remove(frost);
            draw::remove(mark);
            draw::remove(spot);
            draw::remove(popup);
        }
    };
};

TEST_F(frame_clock, an_extra_repaint_in_every_frame_speeds_no_animation_and_no_music_fade)
{
    skin::tables().bullet_strips = {paint_test::strip(72, 8), paint_test::strip(72, 8), paint_test::strip(72, 8),
                                    paint_test::strip(72, 8)};
    skin::tables().slowdown_effect_frame_count = 30;
    skin::tables().spot_frame_count = 4;
    open_game();
    ASSERT_GT(music_steps(), 0) << "the game music starts at the user's volume";

    // 70 frames are two steps of the fade (one every 35), wherever it stands.
    const int before = music_steps();
    animated once;
    for (int i = 0; i < 70; ++i)
        frame();
    const int steps_once = music_steps() - before;
    EXPECT_EQ(steps_once, 2);
    const int frost = once.frost->frame, mark = once.mark->frame, count = once.spot->count;
    const double phase = once.spot->phase;
    const int alpha = once.popup->alpha;

    const int middle = music_steps();
    animated twice;
    for (int i = 0; i < 70; ++i) {
        frame();
        extra_repaint();
    }
    EXPECT_EQ(music_steps() - middle, steps_once);
    EXPECT_EQ(twice.frost->frame, frost);
    EXPECT_EQ(twice.mark->frame, mark);
    EXPECT_EQ(twice.spot->count, count);
    EXPECT_EQ(twice.spot->phase, phase);
    EXPECT_EQ(twice.popup->alpha, alpha);
    // And each of them did move, once per frame.
    EXPECT_EQ(frost, 70 % 72);
    EXPECT_EQ(mark, 70 % 30);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(phase, 3.0);
    EXPECT_EQ(alpha, 0);
    skin::tables().bullet_strips.clear();
}

TEST_F(frame_clock, a_still_board_repaints_nothing_and_a_move_repaints_it_once)
{
    skin::tables().bullet_strips = {paint_test::strip(72, 8), paint_test::strip(72, 8), paint_test::strip(72, 8),
                                    paint_test::strip(72, 8)};
    auto& s = open_game();
    // Before the first wave only the countdown moves: its seconds change every
    // 20 frames, so 60 frames paint three times.
    for (int i = 0; i < 3; ++i)
        frame();
    int painted = 0;
    for (int i = 0; i < 60; ++i)
        painted += painting_frame() ? 1 : 0;
    EXPECT_EQ(painted, 3);
    // With the countdown held too, nothing at all.
    game->countdown_step = 0;
    frame();
    for (int i = 0; i < 25; ++i)
        EXPECT_FALSE(painting_frame()) << "frame " << i;

    // The keyboard cursor moving shows at the next frame, and then all is still.
    s.focus(s.board_window());
    frame();
    key(platform::vk::right);
    EXPECT_TRUE(painting_frame());
    frame();
    EXPECT_FALSE(painting_frame());

    // A spinning shot repaints the board in every frame while the game runs,
    // and the board stands still with the game.
    {
        animated spinning;
        frame();
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(painting_frame()) << "frame " << i;
        game->paused = true;
        frame();
        for (int i = 0; i < 5; ++i)
            EXPECT_FALSE(painting_frame()) << "paused, frame " << i;
        game->paused = false;
    }
    skin::tables().bullet_strips.clear();
}

TEST_F(frame_clock, a_fading_score_popup_alone_repaints_the_board_in_every_frame_of_its_fade)
{
    open_game();
    // Nothing else moves: the countdown is held and no creature walks.
    game->countdown_step = 0;
    frame();
    ASSERT_FALSE(painting_frame());

    // A reward shows, then fades by 8 in each frame until it is gone, 32
    // frames on: every one of them is painted.
    game->points.add_points(25, 200.0, 200.0);
    const auto popup = game->points.popups.front()->picture;
    frame();
    for (int i = 1; i <= 32; ++i)
        EXPECT_TRUE(painting_frame()) << "frame " << i << " of the fade, alpha " << popup->alpha;
    EXPECT_FALSE(draw::contains(popup)) << "faded out and gone";
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(painting_frame()) << "still again, frame " << i;
}

TEST_F(frame_clock, the_bonus_message_lasts_forty_frames_on_a_busy_board_as_on_an_empty_one)
{
    auto& s = open_game();
    auto frames_shown = [&](bool busy) {
        int frames = 0;
        while (s.message_window->window_object().visible && frames < 200) {
            frame();
            // A busy game repaints in between: creatures walking, panels
            // following them, immediate repaints of the game's notices.
            if (busy)
                extra_repaint();
            ++frames;
        }
        return frames;
    };
    // The first wave called early, over the empty board.
    key('N');
    ASSERT_TRUE(s.message_window->window_object().visible);
    const int empty = frames_shown(false);
    EXPECT_EQ(empty, 40);

    // The next one called while the first wave's creatures walk.
    for (int i = 0; i < 20; ++i)
        frame();
    ASSERT_GT(game->creatures.live_count, 0);
    key('N');
    ASSERT_TRUE(s.message_window->window_object().visible);
    EXPECT_EQ(frames_shown(true), empty);
}

} // namespace
