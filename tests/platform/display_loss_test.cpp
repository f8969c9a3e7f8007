// The window system lost or refusing a request: the layer turns it into one
// close of the main window, so the game's own shut-down runs, and says why
// on stderr once.
#include "platform/window_internal.hpp"
#include "tests/platform/window_fixture.hpp"
#include "tests/support/test_support.hpp"

#include <string>

using namespace window_testing;

namespace {

class DisplayLoss : public Window {};

} // namespace

TEST_F(DisplayLoss, PostsOneCloseOfTheMainWindowAndSaysWhyOnce)
{
    struct loss_case {
        const char* what;
        void (*note)();
        const char* said;
    };
    // clang-format off
    const loss_case cases[] = {
        {"the display lost", [] { detail::note_display_lost(); },
         "varnholt: the connection to the display was lost; the game ends as at a close\n"},
        {"a request refused", [] { detail::note_refused_request(3, 42); },
         "varnholt: the window system refused a request (X error 3, request 42); the game ends as at a close\n"},
        {"a refusal, then the display lost: the loss is told",
         [] { detail::note_refused_request(9, 12); detail::note_display_lost(); },
         "varnholt: the connection to the display was lost; the game ends as at a close\n"},
    };
    // clang-format on
    for (const loss_case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new window starts without news of the one before.
        destroy_window(main);
        main = create_main_window(u"Varnholt test", 200, 150, main_proc);
        ASSERT_FALSE(display_lost());
        drain();

        c.note();
        EXPECT_TRUE(display_lost());
        test_support::stderr_capture capture;
        // Several turns of a loop that takes without dispatching, and more
        // news among them: the queue holds one close, not one per turn.
        std::vector<message> taken;
        message m;
        for (int turn = 0; turn < 6; ++turn) {
            if (turn == 3)
                c.note();
            if (peek_message(m))
                taken.push_back(m);
        }
        const std::string said = capture.take();

        ASSERT_EQ(taken.size(), 1u) << "a lost display must end the game through one close of its window";
        EXPECT_EQ(taken[0].id, msg::close);
        EXPECT_EQ(taken[0].window, main);
        dispatch_message(taken[0]);
        ASSERT_TRUE(peek_message(m));
        EXPECT_EQ(m.id, msg::quit) << "the close reached the main loop";
        EXPECT_EQ(said, c.said);
        EXPECT_TRUE(display_lost()) << "the program's end status still knows";
    }
}
