// Presenting and painting: the back buffer shown by rectangles, the update
// region an exposure leaves, and the buffer the window keeps alive.
#include "tests/platform/window_fixture.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

using namespace window_testing;

namespace {

class Present : public Window {};

} // namespace

TEST_F(Present, ExposurePaintsOnlyWhenNothingElseWaitsUntilValidated)
{
    window_event(SDL_WINDOWEVENT_EXPOSED);
    post_message(main, msg::user, 0, 0);
    message m;
    ASSERT_TRUE(peek_message(m));
    EXPECT_EQ(m.id, msg::user);
    ASSERT_TRUE(peek_message(m));
    EXPECT_EQ(m.id, msg::paint);
    ASSERT_TRUE(peek_message(m));
    EXPECT_EQ(m.id, msg::paint) << "still exposed: nobody painted";
    rect r;
    ASSERT_TRUE(get_update_rect(main, r));
    EXPECT_EQ(r, (rect{0, 0, 200, 150}));
    EXPECT_EQ(begin_paint(main), (rect{0, 0, 200, 150}));
    EXPECT_FALSE(get_update_rect(main, r));
    EXPECT_FALSE(peek_message(m));

    // A paint handed to the default procedure is done with too.
    window_event(SDL_WINDOWEVENT_EXPOSED);
    ASSERT_TRUE(peek_message(m));
    ASSERT_EQ(m.id, msg::paint);
    def_window_proc(m.window, m.id, m.w, m.l);
    EXPECT_FALSE(peek_message(m));
    EXPECT_FALSE(wait_message(0));
}

TEST_F(Present, PresentCopiesAClampedRectangleAndIgnoresAlpha)
{
    std::fill(buffer.begin(), buffer.end(), 0);
    present(main);
    // Blue, green, red set; alpha 0 everywhere: shown as is.
    for (std::size_t i = 0; i < buffer.size(); i += 4) {
        buffer[i] = 10;
        buffer[i + 1] = 20;
        buffer[i + 2] = 30;
        buffer[i + 3] = 0;
    }
    struct present_case {
        rect asked;
        rect copied;
    };
    const present_case cases[] = {
        {{-10, -20, 30, 40}, {0, 0, 30, 40}},
        {{190, 140, 500, 500}, {190, 140, 200, 150}},
        {{300, 10, 400, 20}, {}},
        {{50, 50, 40, 60}, {}},
    };
    int w = 0, h = 0;
    for (const auto& c : cases) {
        const rect got = present_rect(main, c.asked);
        EXPECT_EQ(got, c.copied);
    }
    const std::vector<std::uint8_t> shown = read_window_pixels(main, w, h);
    ASSERT_EQ(w, 200);
    ASSERT_EQ(h, 150);
    auto pixel = [&](int x, int y) { return shown.data() + (static_cast<std::size_t>(y) * w + x) * 4; };
    auto is_new = [&](int x, int y) { return pixel(x, y)[0] == 10 && pixel(x, y)[1] == 20 && pixel(x, y)[2] == 30; };
    EXPECT_TRUE(is_new(0, 0));
    EXPECT_TRUE(is_new(29, 39));
    EXPECT_FALSE(is_new(30, 39));
    EXPECT_FALSE(is_new(29, 40));
    EXPECT_TRUE(is_new(190, 140));
    EXPECT_TRUE(is_new(199, 149));
    EXPECT_FALSE(is_new(189, 149));
    EXPECT_FALSE(is_new(100, 100));
    EXPECT_EQ(pixel(100, 100)[0], 0);
    EXPECT_EQ(present(main), (rect{0, 0, 200, 150}));
    EXPECT_EQ(read_window_pixels(main, w, h)[(100 * 200 + 100) * 4], 10);
}

// A GL library in the process means frames go through a GL stack (on most
// machines a software rasteriser with threads of its own) to copy memory.
// Only a real display shows it: CTest also runs this on Xvfb.
TEST_F(Present, PresentsWithoutLoadingAGraphicsLibrary)
{
    for (std::size_t i = 0; i < buffer.size(); i += 4)
        buffer[i + 2] = 200;
    EXPECT_EQ(present(main), (rect{0, 0, 200, 150}));
    EXPECT_EQ(present_rect(main, {10, 10, 20, 20}), (rect{10, 10, 20, 20}));
    int w = 0, h = 0;
    const std::vector<std::uint8_t> shown = read_window_pixels(main, w, h);
    ASSERT_EQ(w, 200);
    EXPECT_EQ(shown[(75 * 200 + 100) * 4 + 2], 200);

    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    ASSERT_NE(maps, nullptr);
    std::vector<std::string> found;
    char line[4096];
    while (std::fgets(line, sizeof line, maps)) {
        const std::string l = line;
        for (const char* lib : {"libGL", "libEGL", "libOpenGL", "_dri.so", "libgallium", "libLLVM", "libvulkan"})
            if (l.find(lib) != std::string::npos)
                found.push_back(l.substr(l.find('/') == std::string::npos ? 0 : l.find('/')));
    }
    std::fclose(maps);
    EXPECT_TRUE(found.empty()) << "driver " << SDL_GetCurrentVideoDriver() << " mapped " << found.front();
}

TEST_F(Present, TheRegisteredBufferStaysAliveUntilReplaced)
{
    auto owned = std::make_shared<std::vector<std::uint8_t>>(200 * 150 * 4, 0x33);
    std::weak_ptr<std::vector<std::uint8_t>> watch = owned;
    set_back_buffer(main, {owned->data(), 200, 150, 200 * 4}, owned);
    owned.reset();
    ASSERT_FALSE(watch.expired());
    // A control repaints into it after its owner let go: still valid memory.
    const window_handle e = create_edit_control(main, 5, 5, 50, 20);
    set_window_text(e, u"ok");
    EXPECT_EQ(present(main), (rect{0, 0, 200, 150}));
    set_back_buffer(main, view());
    EXPECT_TRUE(watch.expired());
}
