// Publishing a score: the parts, the exact request and which answers count.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "online/score_upload.hpp"
#include "online/services.hpp"
#include "platform/http.hpp"
#include "tests/online/online_fixture.hpp"

using namespace test_online;
using namespace std::string_literals;

namespace {

online::score_upload sample_upload()
{
    online::score_upload u;
    u.difficulty = 2;
    u.total_score = 12345;
    u.name = u"Zo\u00eb";
    u.group = u"Nord";
    u.taller_than_wide = true;
    u.file_index = 3;
    u.board_offset = 2;
    u.towers = {{4, 7, 1, 0}, {12, 2, 6, 4}};
    return u;
}

} // namespace

TEST(ScoreUpload, SendsExactlyTheThreeParts)
{
    scoped_online_settings settings;
    const std::string replay = "replay\0bytes\r\n"s;
    test_support::write_file(settings.settings() / "replay_2_3.txt", replay);
    test_support::write_file(settings.settings() / "remote.dat", "abcdefghijklmnop");
    loopback_server server({http_reply(200, "ok\n")});
    settings.use(server);

    EXPECT_TRUE(online::publish_score(sample_upload()));

    const std::string body = "--913114112\r\n"
                             "Content-Disposition: form-data; name=\"replay\";\r\n\r\n"
                             "replay\0bytes\r\n\r\n"s
                             "--913114112\r\n"
                             "Content-Disposition: form-data; name=\"game_map\";\r\n\r\n"
                             "<record>\n"
                             "\t<tower row=\"2\" col=\"5\" type=\"1\" upgrade=\"0\" />\n"
                             "\t<tower row=\"10\" col=\"0\" type=\"6\" upgrade=\"4\" />\n"
                             "</record>\n\r\n"
                             "--913114112\r\n"
                             "Content-Disposition: form-data; name=\"game_info\";\r\n\r\n"
                             "2\r\n12345\r\nZo\xc3\xab\r\nNord\r\n1\r\nLinux\r\nabcdefghijklmnop\r\n"
                             "--913114112--";
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], "POST /products/varnholt/hiscore_record.php HTTP/1.0\r\n"
                           "Host: 127.0.0.1:" +
                               std::to_string(server.port()) +
                               "\r\n"
                               "User-Agent: InetURL/1.0\r\n"
                               "Pragma: no-cache\r\n"
                               "Cache-Control: no-cache\r\n"
                               "Content-Type: multipart/form-data; boundary=913114112\r\n"
                               "Content-Length: " +
                               std::to_string(body.size()) +
                               "\r\n"
                               "\r\n" +
                               body);
}

TEST(ScoreUpload, OnlyOkAndALineFeedIsAccepted)
{
    const std::pair<reply, bool> cases[] = {
        {http_reply(200, "ok\n"), true},
        {http_reply(200, "ok\n", false), true},
        {http_reply(200, "ok"), false},
        {http_reply(200, "ok\r\n"), false},
        {http_reply(200, "OK\n"), false},
        {http_reply(200, "ok\nok\n"), false},
        {http_reply(200, " ok\n"), false},
        {http_reply(200, ""), false},
        {http_reply(404, "ok\n"), false},
        {http_reply(500, "ok\n"), false},
        {{"HTTP/1.0 200 OK\r\nContent-Length: 9\r\n\r\nok\n"}, false},
    };
    for (const auto& [served, accepted] : cases) {
        SCOPED_TRACE(served.bytes);
        scoped_online_settings settings;
        loopback_server server({served});
        settings.use(server);
        EXPECT_EQ(online::publish_score(sample_upload()), accepted);
        EXPECT_EQ(server.connections(), 1u);
    }
}

TEST(ScoreUpload, MissingFilesAndEmptyTexts)
{
    scoped_online_settings settings;
    online::score_upload u = sample_upload();
    u.name.clear();
    u.group.clear();
    u.taller_than_wide = false;
    u.file_index = -1;
    u.towers.clear();
    const auto parts = online::build_upload_parts(u, settings.settings());
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].name, "replay");
    EXPECT_EQ(parts[0].content, "");
    EXPECT_EQ(parts[1].name, "game_map");
    EXPECT_EQ(parts[1].content, "<record />\n");
    EXPECT_EQ(parts[2].name, "game_info");
    EXPECT_EQ(parts[2].content, "2\r\n12345\r\n-\r\n-\r\n0\r\nLinux\r\n00000");

    // A damaged identity file is never sent.
    test_support::write_file(settings.settings() / "remote.dat", "../../etc\r\nx");
    EXPECT_TRUE(online::build_upload_parts(u, settings.settings())[2].content.ends_with("\r\n00000"));
}

TEST(ScoreUpload, TextsThatCannotBePublishedAreRefusedWithoutARequest)
{
    const std::u16string bad[] = {
        u"tab\there",
        u"line\nbreak",
        u"bell\u0007",
        u"del\u007f",
        u"c1\u0085",
        std::u16string(1, char16_t(0xD800)),
        u"x" + std::u16string(1, char16_t(0xDC00)),
        std::u16string(1, char16_t(0xD83D)) + u"a",
    };
    const std::u16string good[] = {u"", u"Zo\u00eb", u"\U0001F600 smile", u"a b-c_d.e"};
    for (const auto& t : bad)
        EXPECT_FALSE(online::is_publishable_text(t));
    for (const auto& t : good)
        EXPECT_TRUE(online::is_publishable_text(t));

    scoped_online_settings settings;
    loopback_server server({http_reply(200, "ok\n")});
    settings.use(server);
    for (const auto& t : bad) {
        online::score_upload as_name = sample_upload();
        as_name.name = t;
        online::score_upload as_group = sample_upload();
        as_group.group = t;
        EXPECT_FALSE(online::publish_score(as_name));
        EXPECT_FALSE(online::publish_score(as_group));
        EXPECT_THROW(online::build_upload_parts(as_name, settings.settings()), std::invalid_argument);
    }
    EXPECT_EQ(server.connections(), 0u);
}

TEST(ScoreUpload, WithNoServerNothingIsSent)
{
    scoped_online_settings settings;
    const std::size_t sockets = platform::http_sockets_opened();
    EXPECT_FALSE(online::publish_score(sample_upload()));
    EXPECT_EQ(platform::http_sockets_opened(), sockets);
}

// ---- the upload on a thread of its own ------------------------------------------

namespace {

// Waits for what the upload's thread or the server does, however long a
// loaded machine takes; a wait that never ends is a hang, which CTest's
// time-out reports.
template <class F>
void wait_until(F condition)
{
    while (!condition())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

} // namespace

TEST(ScoreUploadJob, TellsWhenTheServerAcceptedTheGame)
{
    // clang-format off
    const struct {
        const char* answer;
        bool accepted;
    } rows[] = {
        {"ok\n", true},
        {"ok",   false},
    };
    // clang-format on
    for (const auto& r : rows) {
        scoped_online_settings settings;
        loopback_server server({http_reply(200, r.answer)});
        settings.use(server);
        online::score_upload_job job(sample_upload(), settings.settings());
        wait_until([&] { return job.done(); });
        EXPECT_EQ(job.accepted(), r.accepted) << r.answer;
        EXPECT_EQ(server.requests().size(), 1u);
    }
}

// A server that takes the game and never answers must not keep the player
// waiting: a cancel, or letting the job go (the window closed), ends the
// upload and its thread with it. The time-outs are an hour long here, so only
// the cancel can end the upload while the test runs; how soon it does is a
// figure of bench/online.
TEST(ScoreUploadJob, CancelOrReleaseEndsAStalledUploadAtOnce)
{
    for (const bool release : {false, true}) {
        SCOPED_TRACE(release ? "released" : "cancelled");
        scoped_online_settings settings;
        online::request_limits l = online::current_limits();
        l.total_timeout = std::chrono::hours(1);
        l.upload_timeout = std::chrono::hours(1);
        online::set_limits(l);
        loopback_server server({{"", true}});
        settings.use(server);
        auto job = std::make_unique<online::score_upload_job>(sample_upload(), settings.settings());
        wait_until([&] { return server.requests().size() == 1; });
        EXPECT_FALSE(job->done());
        if (release) {
            job.reset(); // joins the thread: returns once the upload has ended
        } else {
            job->cancel();
            wait_until([&] { return job->done(); });
            EXPECT_FALSE(job->accepted());
        }
        online::set_limits({});
    }
}

TEST(ScoreUploadJob, AStalledUploadGivesUpSoonerThanOtherRequests)
{
    scoped_online_settings settings;
    online::request_limits l = online::current_limits();
    l.total_timeout = std::chrono::hours(1);
    l.upload_timeout = std::chrono::milliseconds(300);
    online::set_limits(l);
    loopback_server server({{"", true}});
    settings.use(server);
    // The server never answers and the other requests' time-out is an hour:
    // only the upload's own time-out can end the upload while the test runs.
    online::score_upload_job job(sample_upload(), settings.settings());
    wait_until([&] { return job.done(); });
    EXPECT_FALSE(job.accepted());
    // The game's own bound is one a player can wait out.
    EXPECT_LE(online::request_limits{}.upload_timeout, std::chrono::seconds(15));
}
