// A player's name of 30 wide characters, and one of 250,000 different
// characters as a hand-edited file may hold, in every place a name is drawn
// and in every language: it stays inside its column and ends in an ellipsis
// where it is cut. Each place is built from the real screen, then its own
// paint is run at the place's size twice, with the name and without it; the
// pixels that differ are the name's ink. A name longer than any place draws
// exactly as its start does, reading no more of the font.
#include <gtest/gtest.h>

#include "game/board_geometry.hpp"
#include "graphics/primitives.hpp"
#include "gui/app.hpp"
#include "gui/controls/paints.hpp"
#include "graphics/devices.hpp"
#include "player_data/hiscore_table.hpp"
#include "player_data/users.hpp"
#include "resource_manager/resource_manager.hpp"
#include "screens/hiscore_form.hpp"
#include "screens/menu_form.hpp"
#include "screens/publish_score_dialog.hpp"
#include "screens/users_form.hpp"
#include "platform/gui_font.hpp"
#include "tests/drawables/paint_support.hpp"
#include "tests/screens/screen_fixture.hpp"
#include "tests/support/long_name.hpp"

#include <functional>
#include <string>
#include <vector>

namespace {

using paint_test::at;

struct box {
    int left, top, right, bottom; // right and bottom exclusive, window coordinates
};

// Where the name's ink lies: the columns and rows it spans.
struct ink {
    bool any = false;
    int left = 0, right = 0, top = 0, bottom = 0; // inclusive
    std::vector<std::vector<bool>> mask;          // [y][x] over the searched box
};

std::vector<paint_test::pixel> grab(const graphics::surface& s, const box& b)
{
    std::vector<paint_test::pixel> out;
    for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x)
            out.push_back(at(s, x, y));
    return out;
}

ink ink_between(const std::vector<paint_test::pixel>& with, const std::vector<paint_test::pixel>& without, const box& b)
{
    ink k;
    const int w = b.right - b.left;
    k.mask.assign(static_cast<std::size_t>(b.bottom - b.top), std::vector<bool>(static_cast<std::size_t>(w)));
    for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x) {
            const std::size_t i = static_cast<std::size_t>((y - b.top) * w + (x - b.left));
            if (with[i] == without[i])
                continue;
            k.mask[static_cast<std::size_t>(y - b.top)][static_cast<std::size_t>(x - b.left)] = true;
            if (!k.any) {
                k = ink{true, x, x, y, y, std::move(k.mask)};
                continue;
            }
            k.left = std::min(k.left, x);
            k.right = std::max(k.right, x);
            k.top = std::min(k.top, y);
            k.bottom = std::max(k.bottom, y);
        }
    return k;
}

// The last few columns of ink hold dots only (an ellipsis, "…" or "..."):
// ink no taller than a dot, where a cut letter would show a stem.
::testing::AssertionResult ends_in_dots(const ink& k, const box& b)
{
    int top = k.bottom, bottom = k.top;
    for (int x = k.right - 4; x <= k.right; ++x)
        for (int y = k.top; y <= k.bottom; ++y)
            if (k.mask[static_cast<std::size_t>(y - b.top)][static_cast<std::size_t>(x - b.left)]) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (bottom >= top && bottom - top <= 3)
        return ::testing::AssertionSuccess();
    std::string rows;
    for (int y = k.top; y <= k.bottom; ++y) {
        for (int x = k.right - 12; x <= k.right; ++x)
            rows += k.mask[static_cast<std::size_t>(y - b.top)][static_cast<std::size_t>(x - b.left)] ? '#' : '.';
        rows += '\n';
    }
    return ::testing::AssertionFailure() << "the name's end is " << bottom - top + 1 << " rows tall:\n" << rows;
}

class long_names : public screens_test::screen_flow {
protected:
    // The places are painted in every language the game ships.
    void for_each_language(const std::function<void()>& check)
    {
        for (const char16_t* language : {u"en", u"de"}) {
            SCOPED_TRACE(language[0] == u'e' ? "en" : "de");
            ASSERT_TRUE(ResourceManager::Load(language, 480, 480)) << ResourceManager::LoadError();
            for (const auto& name : names) {
                SCOPED_TRACE(name.what);
                check_name = name.text;
                check();
            }
        }
    }

    // The place's own paint, at the size the screen gave the place, on a
    // white ground: once with the name and once with a blank (a space, so
    // that nothing else changes); the pixels that differ are the name's ink.
    using paint_function = std::function<void(const notus::gdi::paint_origin&, const std::u16string&)>;
    ink name_ink(int w, int h, const paint_function& paint)
    {
        const box b{0, 0, w, h};
        auto& s = *notus::impl::details::screen_device();
        const notus::gdi::paint_origin origin{0, 0};
        s.clear(agg::rgba8(255, 255, 255, 255));
        paint(origin, check_name);
        const auto with = grab(screen(), b);
        s.clear(agg::rgba8(255, 255, 255, 255));
        paint(origin, u" ");
        return ink_between(with, grab(screen(), b), b);
    }

    // A name longer than what can show in the place draws exactly as its
    // start does, and costs the font no more characters to read: what shows
    // is all that is measured. The start is longer than any place is wide.
    void expect_drawn_as_its_start(int w, int h, const paint_function& paint)
    {
        constexpr std::size_t start_units = 100;
        if (check_name.size() <= start_units)
            return;
        const std::u16string start = check_name.substr(0, start_units);
        const box b{0, 0, w, h};
        auto& s = *notus::impl::details::screen_device();
        struct drawn {
            std::vector<paint_test::pixel> pixels;
            std::uint64_t characters_read = 0;
        };
        const auto draw = [&](const std::u16string& name) {
            s.clear(agg::rgba8(255, 255, 255, 255));
            const std::uint64_t before = platform::gui_font::work_done().characters;
            paint(notus::gdi::paint_origin{0, 0}, name);
            return drawn{grab(screen(), b), platform::gui_font::work_done().characters - before};
        };
        const drawn whole = draw(check_name);
        const drawn first = draw(start);
        EXPECT_TRUE(whole.pixels == first.pixels)
            << "the name does not draw as its first " << start_units << " units do";
        EXPECT_EQ(whole.characters_read, first.characters_read);
        EXPECT_LT(whole.characters_read, 4 * start_units);
    }

    // A name in a boxed text (the menu's, the publish dialog's) of the size
    // the screen gave it: its ink keeps 3 pixels inside the box on either side
    // and ends in an ellipsis.
    void expect_cut_inside_box(int width, int height)
    {
        const box b{0, 0, width, height};
        const paint_function paint = [&](const notus::gdi::paint_origin& d, const std::u16string& t) {
            notus::ownerdraw::looks::boxed_text(d, width, height, t);
        };
        const ink k = name_ink(width, height, paint);
        ASSERT_TRUE(k.any);
        EXPECT_GE(k.left, 3);
        EXPECT_LT(k.right, b.right - 3);
        EXPECT_TRUE(ends_in_dots(k, b));
        expect_drawn_as_its_start(width, height, paint);
    }

    static void write_users(const std::vector<std::u16string>& names, const std::u16string& active)
    {
        data_objects::users list(data_objects::users::empty_tag{});
        for (const auto& n : names)
            list.add_user(n);
        set_active_user(list, active);
        ASSERT_TRUE(list.save());
    }

    struct name_case {
        const char* what;
        std::u16string text;
    };
    const std::vector<name_case> names{{"30 W", std::u16string(30, u'W')},
                                       {"30 wide CJK", std::u16string(30, u'\u738B')},
                                       {"250,000 different", test_support::different_characters(250000)}};
    std::u16string check_name;
};

TEST_F(long_names, the_menu_cuts_the_name_inside_its_box)
{
    for_each_language([&] {
        write_users({check_name}, check_name);
        commands::ShowMenuFormCommand().execute();
        auto& menu = current<menuform::screen>();
        const auto& w = menu.user_name->window_object();
        EXPECT_EQ(menu.user_name->model().text, check_name);
        expect_cut_inside_box(w.width(), w.height());
    });
}

TEST_F(long_names, the_users_list_cuts_the_name_before_its_edge)
{
    for_each_language([&] {
        write_users({u"Ada", check_name}, u"Ada");
        commands::ShowUsersFormCommand().execute();
        auto& users = current<UsersForm::screen>();
        const auto& list = users.users->list->window_object();
        const auto& bar = users.users->bar->window_object();
        EXPECT_EQ(*users.users->list->model().items[1], check_name);
        const box b{0, 0, list.width(), 25}; // a row as the list draws it
        const paint_function paint = [&](const notus::gdi::paint_origin& d, const std::u16string& t) {
            notus::ownerdraw::radiobutton_model row;
            row.text = t;
            notus::ownerdraw::looks::list_row(d, notus::ownerdraw::part_rect{1, 0, 1 + b.right, 25}, row);
        };
        const ink k = name_ink(b.right, b.bottom, paint);
        ASSERT_TRUE(k.any);
        EXPECT_LT(k.right, b.right - 4);
        EXPECT_LE(list.right, bar.left) << "the list lies beside its bar";
        EXPECT_TRUE(ends_in_dots(k, b));
        expect_drawn_as_its_start(b.right, b.bottom, paint);
    });
}

TEST_F(long_names, the_hiscore_table_keeps_the_name_clear_of_the_score)
{
    for_each_language([&] {
        hiscore_table table(0);
        table.insert(987654, hiscore_entry{0, check_name, {}});
        ASSERT_TRUE(table.save(board_state().margin));
        commands::ShowHiScoreFormCommand{-1, 0}.execute();
        auto& s = current<hiscore_form::screen>();
        auto& row = *s.rows[0];
        const auto& w = row.window_object();
        EXPECT_EQ(row.model().name, check_name);
        const box b{0, 0, w.width(), w.height()};
        const paint_function paint = [&](const notus::gdi::paint_origin& d, const std::u16string& t) {
            hiscore_form::hiscore_model m = row.model();
            m.name = t;
            hiscore_form::paint_row(d, b.right, b.bottom, m, false);
        };
        const ink k = name_ink(b.right, b.bottom, paint);
        ASSERT_TRUE(k.any);
        // The score stands right-aligned 3 pixels inside the row.
        notus::size score;
        get_text_extent(u"987654", score);
        const int score_left = b.right - 3 - score.cx;
        EXPECT_LT(k.right, score_left - 4) << "the name runs into the score";
        EXPECT_TRUE(ends_in_dots(k, b));
        expect_drawn_as_its_start(b.right, b.bottom, paint);
    });
}

TEST_F(long_names, the_publish_dialog_cuts_the_name_inside_its_box)
{
    for_each_language([&] {
        publish_score_dialog d(host.main_frame());
        d.name = check_name;
        d.create();
        const auto& w = d.form->name_box->window_object();
        EXPECT_EQ(d.form->name_box->model().text, check_name);
        expect_cut_inside_box(w.width(), w.height());
    });
}

TEST(fit_with_ellipsis, cuts_at_whole_characters_and_keeps_what_fits)
{
    const auto width = [](const std::u16string& t) {
        notus::size s;
        get_text_extent(t, s);
        return s.cx;
    };
    const std::u16string dots = u"\u2026";
    const std::u16string emoji = u"\U0001F600";
    struct fit_case {
        const char* what;
        std::u16string text;
        int room;
        std::u16string shown;
    };
    const fit_case cases[] = {
        {"fits exactly", u"Ada", width(u"Ada"), u"Ada"},
        {"one pixel short", u"Ada", width(u"Ada") - 1, u"A" + dots},
        {"room for two letters and the dots", u"Adalbert", width(u"Ad" + dots), u"Ad" + dots},
        {"a space before the cut goes", u"Ad lbert", width(u"Ad " + dots), u"Ad" + dots},
        {"a pair is never split", u"A" + emoji + u"bcdef", width(u"A" + dots) + 1, u"A" + dots},
        {"nothing but the dots fits", u"Adalbert", 1, dots},
        {"empty", u"", 0, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fit_with_ellipsis(c.text, c.room), c.shown) << c.what;
}

} // namespace
