// The online services where the player meets them, played through the
// platform layer's queue on the dummy video driver: the publish dialog and its
// upload from the game over screen, the new-version offer, the clickable
// splash. The server is the online tests' loopback server; the browser a
// stand-in that writes down what it was asked to open.
#include <gtest/gtest.h>

#include "app/online_startup.hpp"
#include "resource_manager/resource_manager.hpp"
#include "gui/app.hpp"
#include "gui/display_scope.hpp"
#include "online/server.hpp"
#include "platform/folders.hpp"
#include "player_data/user_management.hpp"
#include "player_data/user_settings.hpp"
#include "player_data/users.hpp"
#include "screens/game_over_form.hpp"
#include "screens/host.hpp"
#include "screens/new_version_dialog.hpp"
#include "screens/publish_score_dialog.hpp"
#include "tests/gui/gui_fixture.hpp"
#include "tests/online/online_fixture.hpp"
#include "tests/screens/screen_fixture.hpp"
#include "tests/support/fake_browser.hpp"
#include "tests/support/test_support.hpp"
#include "tests/support/users_on_disk.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

// The forms these screens place beside the shared fixture's, at the shipped
// layout's rectangles.
std::vector<ItemConfig> layout()
{
    std::vector<ItemConfig> items = screens_test::layout();
    auto add = [&](res::item_ref item, int tab, int order, platform::rect r, std::u16string text = u"") {
        items.push_back(screens_test::layout_item(item, tab, order, r.left, r.top, r.right, r.bottom, std::move(text)));
    };
    add(res::item::publish_score_box, 0, 0, {70, 130, 410, 350}, u"Publish your score");
    add(res::item::publish_score_name_caption, 0, 0, {90, 180, 190, 204}, u"Name");
    add(res::item::publish_score_name, 0, 0, {200, 178, 390, 206});
    add(res::item::publish_score_group_caption, 0, 0, {90, 222, 190, 246}, u"Group");
    add(res::item::publish_score_group, 1, 1, {200, 220, 390, 248});
    add(res::item::publish_score_publish, 2, 1, {100, 296, 230, 330}, u"Publish");
    add(res::item::publish_score_cancel, 2, 2, {250, 296, 380, 330}, u"Cancel");
    add(res::item::wait_box, 0, 0, {120, 190, 360, 290}, u"Please wait");
    add(res::item::wait_label, 0, 0, {140, 230, 340, 260}, u"Loading the texts");
    add(res::item::cancellable_wait_box, 0, 0, {110, 170, 370, 310}, u"Please wait");
    add(res::item::cancellable_wait_label, 0, 0, {125, 205, 355, 235}, u"Sending your score");
    add(res::item::cancellable_wait_cancel, 1, 1, {175, 258, 305, 292}, u"Cancel");
    return items;
}

class OnlineScreens : public screens_test::screen_flow {
public:
    using screen_flow::main;

    void SetUp() override
    {
        screen_flow::SetUp();
        ResourceManager::SetItemConfigs(layout());
        ResourceManager::SetStrings({{res::text::game_over, u"Game over"},
                                     {res::text::you_won, u"You won"},
                                     {res::text::difficulty_easy, u"Easy"},
                                     {res::text::publish_failed, u"Not published"},
                                     {publish_score::refused_text, u"Refused"},
                                     {new_vwrsion_dialog::caption_text, u"New version"},
                                     {new_vwrsion_dialog::message_text, u"Download it now?"}});
    }

    // Input for a dialog's own loop: posted, not yet taken.
    void queue_click(res::item_ref item)
    {
        const ItemConfig& c = ResourceManager::GetItemConfig(item);
        queue_click_at((c.left + c.right) / 2, (c.top + c.bottom) / 2);
    }
    void queue_click_at(int x, int y)
    {
        platform::post_message(main, platform::msg::lbutton_down, platform::mouse_flags::left,
                               platform::make_lparam(x, y));
        platform::post_message(main, platform::msg::lbutton_up, 0, platform::make_lparam(x, y));
    }
    void queue_key(platform::window_handle to, platform::wparam vk)
    {
        platform::post_message(to, platform::msg::key_down, vk, 1);
        platform::post_message(to, platform::msg::key_up, vk,
                               platform::key_flags::previous_down | platform::key_flags::released | 1);
    }

    static game_over_result ranked_result()
    {
        game_over_result r;
        r.hiscore_row = 0;
        r.won = true;
        r.points = 500;
        r.bonus = 20;
        r.life_bonus = 30;
        r.waves_launched = 20;
        r.towers = {{3, 4, 1, 2}};
        return r;
    }

    test_online::scoped_online_settings online_settings;
};

// ---- the publish dialog ------------------------------------------------------

TEST_F(OnlineScreens, ThePublishDialogsAnswers)
{
    const std::u16string bell = u"Re\u0007ds";
    const std::u16string lone = std::u16string(u"A") + char16_t(0xD800) + u"da";
    struct row {
        const char* what;
        std::u16string name, group;
        std::function<void(OnlineScreens&, platform::window_handle edit)> play;
        bool result;
        std::u16string group_after; // the dialog's group text once it ended, also when cancelled
        bool refused;               // the box said so before the dialog ended
    };
    const row rows[] = {
        {"publish as it opened", u"Ada", u"Reds",
         [](OnlineScreens& t, auto) { t.queue_click(res::item::publish_score_publish); }, true, u"Reds", false},
        {"an emptied box means no group", u"Ada", u"Reds",
         [](OnlineScreens& t, auto edit) {
             for (int i = 0; i < 4; ++i)
                 t.queue_key(edit, platform::vk::back);
             t.queue_click(res::item::publish_score_publish);
         },
         true, u"", false},
        {"a typed group", u"Ada", u"",
         [](OnlineScreens& t, auto edit) {
             for (char16_t c : std::u16string(u"Blü"))
                 platform::post_message(edit, platform::msg::character, c, 1);
             t.queue_click(res::item::publish_score_publish);
         },
         true, u"Blü", false},
        {"typing stops at the group's limit", u"Ada", u"",
         [](OnlineScreens& t, auto edit) {
             for (std::size_t i = 0; i < max_group_name_length + 10; ++i)
                 platform::post_message(edit, platform::msg::character, u'<', 1);
             t.queue_click(res::item::publish_score_publish);
         },
         true, std::u16string(max_group_name_length, u'<'), false},
        {"cancel", u"Ada", u"Reds", [](OnlineScreens& t, auto) { t.queue_click(res::item::publish_score_cancel); },
         false, u"Reds", false},
        {"Tab from the box, then Return on Publish", u"Ada", u"Reds",
         [](OnlineScreens& t, auto edit) {
             t.queue_key(edit, platform::vk::tab);
             t.queue_key(t.main, platform::vk::return_key);
         },
         true, u"Reds", false},
        {"a control character in the group", u"Ada", bell,
         [](OnlineScreens& t, auto) {
             t.queue_click(res::item::publish_score_publish);
             t.queue_click(res::item::publish_score_cancel);
         },
         false, bell, true},
        {"a broken name", lone, u"Reds",
         [](OnlineScreens& t, auto) {
             t.queue_click(res::item::publish_score_publish);
             t.queue_click(res::item::publish_score_cancel);
         },
         false, u"Reds", true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        publish_score_dialog d(host.main_frame());
        d.name = r.name;
        d.group_text = r.group;
        d.create();
        ASSERT_TRUE(d.form->edit->window_object().focused) << "the group box has the focus";
        EXPECT_EQ(d.form->name_box->model().text, r.name);
        EXPECT_EQ(platform::get_window_text(d.form->edit->window_object().native_window()), r.group);
        r.play(*this, d.form->edit->window_object().native_window());
        d.run_modal();
        EXPECT_EQ(d.form->result, r.result);
        EXPECT_EQ(d.form->group_text, r.group_after);
        EXPECT_EQ(d.form->box->model().text == u"Refused", r.refused);
        EXPECT_FALSE(d.form->edit) << "the text-entry control is gone with the dialog's end";
    }
}

// ---- publishing from the game over screen -------------------------------------

TEST_F(OnlineScreens, PublishingFromTheGameOverScreen)
{
    struct row {
        const char* what;
        bool confirm;
        std::string answer;
        std::size_t requests;
        bool status_shown;
        std::u16string status;
    };
    const row rows[] = {
        {"accepted", true, "ok\n", 1, true, u"caption"},
        {"refused by the server", true, "OK\n", 1, true, u"Not published"},
        {"an error page", true, "", 1, true, u"Not published"},
        {"cancelled", false, "ok\n", 0, false, u""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        test_online::loopback_server server({r.answer.empty() ? test_online::http_reply(500, "<html>oops</html>")
                                                              : test_online::http_reply(200, r.answer)});
        online_settings.use(server);
        host.state.options.group_name = u"Reds";
        commands::ShowGameOverFormCommand(ranked_result()).execute();
        auto& over = *static_cast<gameOverForm::screen*>(host.current.get());
        ASSERT_TRUE(over.publish->window_object().visible);

        // The click opens the dialog, whose loop takes the next click.
        queue_click(res::item::game_over_publish);
        if (r.confirm)
            queue_click(res::item::publish_score_publish);
        else
            queue_click(res::item::publish_score_cancel);
        drain();

        EXPECT_EQ(server.connections(), r.requests);
        EXPECT_EQ(over.publish->window_object().visible != 0, !r.confirm) << "one attempt per showing";
        EXPECT_EQ(over.status->window_object().visible != 0, r.status_shown);
        if (r.status_shown) {
            EXPECT_EQ(over.status->model().text, r.status);
        }
        EXPECT_EQ(host.state.options.group_name, u"Reds");
        if (r.requests) {
            const std::string request = server.requests().at(0);
            EXPECT_NE(request.find("POST /products/varnholt/hiscore_record.php HTTP/1.0"), std::string::npos);
            // Difficulty, the total of points, bonus and life bonus, name, group.
            EXPECT_NE(request.find("\r\n0\r\n550\r\nAda\r\nReds\r\n"), std::string::npos) << request;
        }
        host.current.reset();
    }
}

// The score goes out under the name of the player who played the game, whose
// settings the game holds, even where a list another program put in place
// during the game names another user active or no longer has them.
TEST_F(OnlineScreens, APublishedScoreCarriesThePlayerWhoPlayed)
{
    const auto settings = platform::to_path(get_settings_folder());
    data_objects::users with_bob = test_support::users_on_disk();
    ASSERT_TRUE(with_bob.add_user(u"Bob"));
    data_objects::users bob_active = with_bob;
    set_active_user(bob_active, u"Bob");
    const struct {
        const char* what;
        std::string list; // put in place during the game
    } cases[] = {
        {"a list that names Bob active", bob_active.write()},
        {"a list without Ada", "2\n1" + test_support::user_record(u"Bob", 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::write_file(settings / "users.txt", with_bob.write());
        std::filesystem::remove(settings / "hiscore_0.xml");
        apply_user_settings(host.state, nullptr);
        ASSERT_EQ(host.state.session.name(), u"Ada");
        host.state.options.group_name = u"Reds";
        test_online::loopback_server server({test_online::http_reply(200, "ok\n")});
        online_settings.use(server);

        start_and_build();
        test_support::write_file(settings / "users.txt", c.list);
        lose_the_game(700);
        auto& over = *static_cast<gameOverForm::screen*>(host.current.get());
        ASSERT_EQ(over.rank, 0);
        ASSERT_TRUE(over.publish->window_object().visible);
        queue_click(res::item::game_over_publish);
        queue_click(res::item::publish_score_publish);
        drain();

        ASSERT_EQ(server.requests().size(), 1u);
        const std::string request = server.requests().at(0);
        // Difficulty, the points, name, group.
        EXPECT_NE(request.find("\r\n0\r\n700\r\nAda\r\nReds\r\n"), std::string::npos) << request;
        new_game();
    }
}

// A server that takes the game and never answers: the notice stays up with
// the window alive, and Cancel or a close of the window ends the wait. The
// time-outs are an hour long here, so only those can end it while the test
// runs (how soon they do is a figure of bench/online). The screen then says
// the score was not published.
TEST_F(OnlineScreens, ACancelOrACloseEndsTheWaitForAStalledServer)
{
    struct row {
        const char* what;
        std::function<void(OnlineScreens&)> end_wait; // from another thread, as a player's input arrives
        bool closed;
    };
    const row rows[] = {
        {"Cancel clicked", [](OnlineScreens& t) { t.queue_click(res::item::cancellable_wait_cancel); }, false},
        {"Return on the focused Cancel", [](OnlineScreens& t) { t.queue_key(t.main, platform::vk::return_key); },
         false},
        {"the window closed", [](OnlineScreens& t) { platform::post_message(t.main, platform::msg::close, 0, 0); },
         true},
    };
    online::request_limits limits = online::current_limits();
    limits.total_timeout = std::chrono::hours(1);
    limits.upload_timeout = std::chrono::hours(1);
    online::set_limits(limits);
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        test_online::loopback_server server({{"", true}});
        online_settings.use(server);
        host.state.options.group_name = u"Reds";
        commands::ShowGameOverFormCommand(ranked_result()).execute();
        auto& over = *static_cast<gameOverForm::screen*>(host.current.get());

        // The player answers once the upload has reached the server.
        std::thread player([&] {
            while (server.requests().empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            r.end_wait(*this);
        });
        queue_click(res::item::game_over_publish);
        queue_click(res::item::publish_score_publish);
        // The game over screen's own loop: it takes the clicks and returns
        // only when the publish has ended.
        while (!over.status->window_object().visible) {
            if (notus::impl::details::application().pump_message_step())
                break;
        }
        player.join();

        EXPECT_EQ(server.requests().size(), 1u);
        EXPECT_FALSE(over.publish->window_object().visible) << "one attempt per showing";
        EXPECT_TRUE(over.status->window_object().visible);
        EXPECT_EQ(over.status->model().text, u"Not published");
        // A close is not swallowed by the wait: the main loop ends too.
        platform::message m;
        const bool quit_raised = platform::peek_message(m) && m.id == platform::msg::quit;
        EXPECT_EQ(quit_raised, r.closed);
        host.current.reset();
        drain();
    }
}

// ---- the new-version offer ----------------------------------------------------

TEST_F(OnlineScreens, TheOfferShowsTheVersionAndAddressAndOpensItOnlyOnOk)
{
    const online::version_offer offer{"1.2", "http://127.0.0.1:9/get?v=1.2"};
    struct row {
        const char* what;
        std::function<void(OnlineScreens&)> play;
        bool agreed;
    };
    const row rows[] = {
        {"OK", [](OnlineScreens& t) { t.queue_click(res::item::question_ok); }, true},
        {"Return on OK, which has the focus", [](OnlineScreens& t) { t.queue_key(t.main, platform::vk::return_key); },
         true},
        {"Cancel", [](OnlineScreens& t) { t.queue_click(res::item::question_cancel); }, false},
        {"Right to Cancel, then Return",
         [](OnlineScreens& t) {
             t.queue_key(t.main, platform::vk::right);
             t.queue_key(t.main, platform::vk::return_key);
         },
         false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        test_support::fake_browser browser;
        {
            new_vwrsion_dialog d(host.main_frame(), offer);
            d.create();
            EXPECT_EQ(d.form->box->model().text, u"New version 1.2");
            EXPECT_EQ(d.form->message->model().text, u"Download it now?");
            EXPECT_EQ(d.address->model().text, u"http://127.0.0.1:9/get?v=1.2");
            // The address stands under the question, inside the box.
            EXPECT_GE(d.address->window_object().top, d.form->message->window_object().bottom);
            EXPECT_LE(d.address->window_object().bottom, d.form->box->window_object().bottom);
        }
        r.play(*this);
        EXPECT_EQ(screens::offer_new_version(host.main_frame(), offer), r.agreed);
        if (r.agreed) {
            EXPECT_EQ(browser.arguments(), "http://127.0.0.1:9/get?v=1.2|");
        }
    }
    {
        test_support::fake_browser browser;
        platform::post_message(main, platform::msg::close, 0, 0);
        EXPECT_FALSE(screens::offer_new_version(host.main_frame(), offer));
        EXPECT_EQ(browser.arguments(), "(not started)");
    }
}

// ---- the clickable splash -----------------------------------------------------

TEST_F(OnlineScreens, AClickOnTheSplashOpensTheSiteAndACloseEndsTheProgram)
{
    {
        // No server: nothing to open, so no wait either.
        // A splash of an hour: only the click can end it while the test runs.
        test_support::fake_browser browser;
        queue_click_at(200, 200);
        EXPECT_TRUE(app::run_clickable_splash(main, 3600));
        drain();
    }
    online::set_server_address("http://127.0.0.1:9");
    {
        test_support::fake_browser browser;
        queue_click_at(200, 200);
        EXPECT_TRUE(app::run_clickable_splash(main, 1));
        EXPECT_EQ(browser.arguments(), "http://127.0.0.1:9/|");
    }
    {
        // A logo named another site.
        online::set_web_site_address("https://127.0.0.1:9/logo-site");
        test_support::fake_browser browser;
        queue_click_at(10, 470);
        EXPECT_TRUE(app::run_clickable_splash(main, 1));
        EXPECT_EQ(browser.arguments(), "https://127.0.0.1:9/logo-site|");
    }
    {
        test_support::fake_browser browser;
        platform::post_message(main, platform::msg::close, 0, 0);
        EXPECT_FALSE(app::run_clickable_splash(main, 3600)) << "the close ends it";
        // The quit is passed on: the main loop takes it too.
        EXPECT_TRUE(notus::impl::details::application().pump_message_step());
    }
}

} // namespace
