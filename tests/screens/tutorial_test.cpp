// The tutorial as it ships: its file against every language of the
// resources, and the whole of it played as the new game screen starts it,
// with the real hint box answered at every hint.
#include <gtest/gtest.h>

#include "game/board_geometry.hpp"
#include "resource_manager/resource_manager.hpp"
#include "game/commands.hpp"
#include "game/draw_list.hpp"
#include "game/game.hpp"
#include "game/game_over.hpp"
#include "game/towers.hpp"
#include "game/replay.hpp"
#include "gui/app.hpp"
#include "gui/controls/help_page.hpp"
#include "gui/controls/scrolled_text.hpp"
#include "platform/folders.hpp"
#include "player_data/users.hpp"
#include "screens/game_start.hpp"
#include "screens/hint_dialog.hpp"
#include "tests/gui/gui_fixture.hpp"
#include "tests/screens/screen_fixture.hpp"
#include "tests/support/test_support.hpp"
#include "tools/tutorial/tutorial_recorder.hpp"
#include "tests/support/layer_state.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <fstream>
#include <utility>
#include <vector>

namespace {

// Every hint form numbers its box and arrow as the first one does.
res::item_ref hint_box(int form)
{
    return res::item::tutorial_hint_1_box.on_form(form);
}
res::item_ref hint_arrow(int form)
{
    return res::item::tutorial_hint_1_arrow.on_form(form);
}

commands::command_list tutorial_commands()
{
    const std::string text = test_support::read_file(test_support::resources_dir() / "tutorial.txt");
    commands::command_list list;
    std::int32_t header = 0;
    const auto status = processor::read_commands(text, 0, list, header);
    EXPECT_TRUE(status.complete) << status.error;
    return list;
}

std::vector<std::pair<int, int>> hints_of(const commands::command_list& list)
{
    std::vector<std::pair<int, int>> hints;
    for (const auto& c : list)
        if (c.which() == commands::show_hint_kind)
            c.visit([&](const auto& h) {
                if constexpr (std::is_same_v<std::decay_t<decltype(h)>, commands::show_hint_command>)
                    hints.emplace_back(h.form_id, h.text_id);
            });
    return hints;
}

TEST(tutorial_data, it_starts_with_its_seed_and_every_hint_has_box_arrow_and_text_in_every_language)
{
    test_support::scoped_data_home home;
    platform::reset_folders();
    const commands::command_list list = tutorial_commands();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front().which(), commands::random_seed_kind);
    const auto hints = hints_of(list);
    ASSERT_GE(hints.size(), 5u);

    const std::u16string source = platform::from_path(test_support::resources_dir() / "resources.dat");
    const std::u16string cache = platform::from_path(home.path() / "cache.dat");
    ASSERT_TRUE(ResourceManager::Load(u"en", 480, 480, source, cache)) << ResourceManager::LoadError();
    std::vector<std::u16string> languages;
    ResourceManager::GetLanguages(languages);
    ASSERT_GE(languages.size(), 2u);
    for (const auto& language : languages) {
        ASSERT_TRUE(ResourceManager::Load(language, 480, 480, source, cache)) << ResourceManager::LoadError();
        for (const auto& [form, text] : hints) {
            SCOPED_TRACE(std::string(language.begin(), language.end()) + " hint " + std::to_string(form));
            ASSERT_NO_THROW(ResourceManager::GetItemConfig(hint_box(form)));
            ASSERT_NO_THROW(ResourceManager::GetItemConfig(hint_arrow(form)));
            EXPECT_FALSE(ResourceManager::GetItemConfig(hint_box(form)).text.empty());
            const std::u16string& word = ResourceManager::GetItemConfig(hint_arrow(form)).text;
            EXPECT_TRUE(word == u"UP" || word == u"DOWN" || word == u"LEFT" || word == u"RIGHT");
            EXPECT_FALSE(ResourceManager::GetString(text).empty());
            // The whole text shows: the text box grows with the hint's box.
            const ItemConfig& common = ResourceManager::GetItemConfig(res::item::hint_box);
            const ItemConfig& inner = ResourceManager::GetItemConfig(res::item::hint_text);
            const ItemConfig& box = ResourceManager::GetItemConfig(hint_box(form));
            const int width = (inner.right - inner.left) + (box.right - box.left) - (common.right - common.left);
            const int height = (inner.bottom - inner.top) + (box.bottom - box.top) - (common.bottom - common.top);
            text_algorithms::text_wrapper wrapper;
            wrapper.set_width(notus::ownerdraw::text_wrap_width(width));
            wrapper.split(ResourceManager::GetString(text));
            wrapper.wrap(notus::ownerdraw::html::gui_font_measure());
            notus::size extent;
            get_text_extent(ResourceManager::GetString(text), extent);
            // Rows one line and four pixels apart, the last one whole.
            EXPECT_LE(static_cast<int>(wrapper.line_count()) * (extent.cy + 4), height);
        }
    }
    ResourceManager::Unload();
    platform::reset_folders();
}

// The end of the game as the screens would hear it, with the scoring of a
// real game over.
class noting_hooks : public recording_hooks, public game_over_poster {
public:
    noting_hooks() : recording_hooks(this) {}
    void post(const game_over_result& r) override
    {
        result = r;
        posted = true;
    }
    game_over_result result;
    bool posted = false;
};

// The real hint box, answered with Return as soon as it opens.
class answering_hints : public commands::hint_dialog {
public:
    explicit answering_hints(platform::window_handle main) : main_(main) {}
    void run_game_dialog(std::int32_t form_id, std::int32_t text_id) override
    {
        platform::post_message(main_, platform::msg::key_down, platform::vk::return_key, 1);
        platform::post_message(main_, platform::msg::key_up, platform::vk::return_key,
                               platform::key_flags::previous_down | platform::key_flags::released | 1);
        if (on_shown)
            on_shown(form_id, text_id);
        const bool shown = ::run_game_dialog(form_id, text_id);
        answered.push_back({form_id, text_id, shown});
        // Left over when the box was not shown.
        platform::drop_pending_messages();
    }
    struct answer {
        int form, text;
        bool shown;
        bool operator==(const answer&) const = default;
    };
    std::vector<answer> answered;
    std::function<void(int form, int text)> on_shown;

private:
    platform::window_handle main_;
};

// Frames the shipped tutorial may take to its end. It plays the same frames
// in every build (under 10,000), so five times that leaves it room to grow,
// and one that never ends fails in some 30 s in the sanitizer build.
constexpr long tutorial_frames = 50000;

class tutorial_run : public ::testing::Test {
    // Made before and ended after everything the fixture sets up.
    test_support::layer_state_guard layers_;

protected:
    void SetUp() override
    {
        platform::reset_folders();
        main = platform::create_main_window(u"tutorial test", 480, 480, gui_test::test_proc);
        notus::impl::details::application().set_main_window(main);
        platform::resize_client(main, 480, 480);
        gui_test::drain_messages();
        // A user who would enter the table, were anything entered.
        data_objects::users list(data_objects::users::empty_tag{});
        list.add_user(u"Ada");
        set_active_user(list, u"Ada");
        ASSERT_TRUE(list.save());
        std::string error;
        ASSERT_TRUE(tutorial::load_default_geometry(get_resources_dat_path(), get_cached_resources_dat_path(), error))
            << error;
        draw_list = std::make_unique<draw::scoped_draw_list>();
        game = std::make_unique<game_object::game>();
        game->build_waves();
        game->build_tower_models();
        game->set_hooks(&hooks);
        processor::reset();
        host.frame = std::make_shared<screens_test::frame_view>();
        host.frame->window_object().resize(480, 480);
        screens::install_host(&host);
        commands::set_hint_dialog(&hints);
    }
    void TearDown() override
    {
        commands::set_hint_dialog(nullptr);
        host.frame.reset();
        screens::install_host(nullptr);
        game.reset();
        draw_list.reset();
        game_object::reset_game_statics();
        ResourceManager::Unload();
        platform::destroy_window(main);
        notus::impl::details::application().set_main_window(platform::window_handle::none);
        platform::reset_folders();
    }

    std::vector<std::filesystem::path> scored_files() const
    {
        std::vector<std::filesystem::path> found;
        for (const auto& e : std::filesystem::recursive_directory_iterator(home.path())) {
            const std::string name = e.path().filename().string();
            if (name.rfind("hiscore_", 0) == 0 || name.rfind("replay_", 0) == 0)
                found.push_back(e.path());
        }
        return found;
    }

    test_support::scoped_data_home home;
    platform::window_handle main = platform::window_handle::none;
    screens_test::test_host host;
    noting_hooks hooks;
    answering_hints hints{platform::window_handle::none};
    std::unique_ptr<draw::scoped_draw_list> draw_list;
    std::unique_ptr<game_object::game> game;
};

TEST_F(tutorial_run, it_plays_to_its_end_with_every_hint_answered_and_enters_nothing)
{
    hints = answering_hints(main);
    const auto path = get_resources_folder() + u"tutorial.txt";
    ASSERT_EQ(NewGameForm::start_tutorial(*game, host.state.options, path), NewGameForm::tutorial_start::started);
    EXPECT_TRUE(game->replay_playing);
    game->paused = false; // as the game screen's build does

    long frames = 0;
    while (!hooks.posted && frames < tutorial_frames) {
        replay_tick();
        ++frames;
    }
    ASSERT_TRUE(hooks.posted) << "the tutorial ran " << frames << " frames without ending";

    std::vector<answering_hints::answer> expected;
    for (const auto& [form, text] : hints_of(tutorial_commands()))
        expected.push_back({form, text, true});
    EXPECT_EQ(hints.answered, expected);

    // The file ran to the game's end, so the game never went on live.
    EXPECT_EQ(hooks.result.hiscore_row, -1);
    EXPECT_EQ(hooks.result.file_index, -1);
    EXPECT_TRUE(scored_files().empty());

    // It is the game the script records with this build (which makes a game
    // of its own).
    const bool won = hooks.result.won;
    const int waves_launched = hooks.result.waves_launched;
    game.reset();
    draw_list.reset();
    game_object::reset_game_statics();
    std::ifstream in(test_support::source_dir() / "tools" / "tutorial" / "script.txt");
    const tutorial::result recorded = tutorial::record(tutorial::parse(in));
    EXPECT_EQ(frames, recorded.frames);
    EXPECT_EQ(won, recorded.won);
    EXPECT_EQ(waves_launched, recorded.wave_index);
}

// Where a hint's arrow points: the middle of the edge its head is on.
struct point {
    int x, y;
};
point arrow_tip(int form)
{
    const ItemConfig& a = ResourceManager::GetItemConfig(hint_arrow(form));
    const int mx = a.left + (a.right - a.left) / 2, my = a.top + (a.bottom - a.top) / 2;
    if (a.text == u"UP")
        return {mx, a.top};
    if (a.text == u"DOWN")
        return {mx, a.bottom};
    if (a.text == u"LEFT")
        return {a.left, my};
    return {a.right, my};
}

// The tutorial shows good play: what the player watches happen, happens.
// Played from the shipped file as the new game screen starts it, every
// build, upgrade and sell changes the board on its cell; the towers the
// Information, Upgrading and Selling hints speak of are selected and under
// their arrows; the game is won with at least 40 of its 50 lives; and no
// more than 30 s (750 frames) pass from one hint to the next or to the end,
// the first coming once the screen's opening reveal is over.
TEST_F(tutorial_run, every_action_of_the_shipped_tutorial_takes_effect_and_the_hints_come_often)
{
    hints = answering_hints(main);
    long frames = 0;
    std::vector<long> hint_frames;
    std::vector<std::string> faults;
    std::map<int, const game_object::tower_base*> selected_at_hint;
    // The game screen learns of a selection from notices it handles between
    // frames; the hint box takes over the messages while it is up, so the
    // tower must be selected a few frames before its hint.
    const game_object::tower_base* selected = nullptr;
    long selected_since = 0;
    hints.on_shown = [&](int form, int) {
        hint_frames.push_back(frames);
        const auto& t = game->cursor.selected_tower();
        selected_at_hint[form] = t.get();
        if (t && (t.get() != selected || frames - selected_since < 3))
            faults.push_back("hint " + std::to_string(form) + ": the tower was selected in the hint's own frame");
        if (form != res::form::tutorial_hint_8 && form != res::form::tutorial_hint_9)
            return;
        // The arrow of the Upgrading and Selling hints is on the selected
        // tower, and that tower is the one the file acts on next.
        if (!t) {
            faults.push_back("hint " + std::to_string(form) + ": no tower is selected");
            return;
        }
        const point tip = arrow_tip(form);
        const int left = board_state().origin_x + t->cell.column * board_state().cell_size,
                  top = board_state().origin_y + t->cell.row * board_state().cell_size;
        if (tip.x < left - 6 || tip.x > left + 2 * board_state().cell_size + 6 || tip.y < top - 6 ||
            tip.y > top + 2 * board_state().cell_size + 6)
            faults.push_back("hint " + std::to_string(form) + ": the arrow points at " + std::to_string(tip.x) + "," +
                             std::to_string(tip.y) + ", not at the selected tower");
        const auto next =
            std::find_if(processor::state().playback_list.begin(), processor::state().playback_list.end(),
                         [](const commands::game_command& c) {
                             return c.which() == commands::upgrade_kind || c.which() == commands::sell_kind;
                         });
        if (next == processor::state().playback_list.end() ||
            next->which() != (form == res::form::tutorial_hint_8 ? commands::upgrade_kind : commands::sell_kind)) {
            faults.push_back("hint " + std::to_string(form) + ": no " +
                             (form == res::form::tutorial_hint_8 ? "upgrade" : "sale") + " follows");
            return;
        }
        next->visit([&](const auto& c) {
            if constexpr (
                requires { c.row; } && !requires { c.type; })
                if (c.row != t->cell.row || c.col != t->cell.column)
                    faults.push_back("hint " + std::to_string(form) + ": the next action is on another tower");
        });
    };
    const auto path = get_resources_folder() + u"tutorial.txt";
    ASSERT_EQ(NewGameForm::start_tutorial(*game, host.state.options, path), NewGameForm::tutorial_start::started);
    game->paused = false;

    int builds = 0, upgrades = 0, sales = 0;
    while (!hooks.posted && frames < tutorial_frames) {
        // The actions of this frame: the front of the playback up to its wait.
        struct before {
            commands::game_command command;
            bool stood;
            int level, state;
        };
        std::vector<before> actions;
        for (const auto& c : processor::state().playback_list) {
            if (c.which() == commands::wait_kind)
                break;
            if (c.which() != commands::build_kind && c.which() != commands::upgrade_kind &&
                c.which() != commands::sell_kind)
                continue;
            int row = 0, col = 0;
            c.visit([&](const auto& x) {
                if constexpr (requires { x.row; }) {
                    row = x.row;
                    col = x.col;
                }
            });
            const auto* t = tutorial::tower_on(*game, row, col);
            actions.push_back({c, t != nullptr, t ? t->level : -1, t ? t->state : -1});
        }
        replay_tick();
        ++frames;
        if (game->cursor.selected_tower().get() != selected) {
            selected = game->cursor.selected_tower().get();
            selected_since = frames;
        }
        for (const auto& a : actions) {
            std::string fault;
            a.command.visit([&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (requires { x.row; }) {
                    const auto* t = tutorial::tower_on(*game, x.row, x.col);
                    const std::string where = " on " + std::to_string(x.row) + "," + std::to_string(x.col) +
                                              " at frame " + std::to_string(frames);
                    if constexpr (std::is_same_v<T, commands::build_command>) {
                        ++builds;
                        if (a.stood || !t || t->cell.row != x.row || t->cell.column != x.col || t->kind() != x.type ||
                            t->level != 0)
                            fault = "build" + where + " built nothing";
                    } else if constexpr (std::is_same_v<T, commands::upgrade_command>) {
                        ++upgrades;
                        if (!a.stood || !t || t->level != a.level + 1)
                            fault = "upgrade" + where + " left the level as it was";
                    } else if constexpr (std::is_same_v<T, commands::sell_command>) {
                        ++sales;
                        if (!a.stood || a.state != 0 || (t && t->state != 2))
                            fault = "sell" + where + " sold nothing";
                    }
                }
            });
            if (!fault.empty())
                faults.push_back(fault);
        }
    }
    ASSERT_TRUE(hooks.posted) << "the tutorial ran " << frames << " frames without ending";
    for (const auto& f : faults)
        ADD_FAILURE() << f;
    EXPECT_GT(builds, 0);
    EXPECT_GT(upgrades, 0);
    EXPECT_GT(sales, 0);

    EXPECT_TRUE(hooks.result.won);
    EXPECT_GE(hooks.result.life_bonus / 10, 40) << "lives left, from the life bonus of 10 each";

    ASSERT_FALSE(hint_frames.empty());
    // The game screen opens with its reveal, one step a frame over the first
    // eleven frames (the panels test pins that); a hint box over it would
    // stand on a half-painted screen with its text cut at the band's edge.
    constexpr long reveal_frames = 11;
    EXPECT_GT(hint_frames.front(), reveal_frames) << "the first hint comes during the opening reveal";
    long longest = frames - hint_frames.back();
    for (std::size_t i = 1; i < hint_frames.size(); ++i)
        longest = std::max(longest, hint_frames[i] - hint_frames[i - 1]);
    EXPECT_LE(longest, 750);

    // The Information hint speaks of the selected tower's panel.
    EXPECT_NE(selected_at_hint[34], nullptr);
}

TEST_F(tutorial_run, a_hint_the_resources_lack_is_passed_over_and_the_playback_goes_on)
{
    hints = answering_hints(main);
    game->select_wave_block(5);
    commands::start_playback();
    processor::state().playback_list = {commands::show_hint_command{99, 500}, commands::wait_command{0},
                                        commands::show_hint_command{30, 9999}, commands::show_hint_command{30, 500},
                                        commands::wait_command{2}};
    game->replay_playing = true;
    game->fast_replay = false;
    game->paused = false;
    replay_tick();
    EXPECT_TRUE(game->replay_playing);
    replay_tick();
    EXPECT_TRUE(game->replay_playing);
    EXPECT_EQ(hints.answered,
              (std::vector<answering_hints::answer>{{99, 500, false}, {30, 9999, false}, {30, 500, true}}));
    EXPECT_EQ(processor::state().playback_list.size(), 1u);
}

} // namespace
