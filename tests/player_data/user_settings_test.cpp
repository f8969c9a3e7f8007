/*
 * Exercises how a player's options and per-difficulty statistics are turned into a small XML
 * document, read back from one, and stored in a numbered file per user. The tests without a
 * fixture feed text straight to the reader or writer, while the fixture tests go through real
 * files and also check the copies ending in ".bad" and the messages on standard error. The reader
 * reports two separate things: its return value, and a flag telling whether the document was taken
 * in whole. That flag has its counterpart on disk, where writing over a file that did not read
 * whole first keeps a copy of it.
 */
#include "player_data/user_management.hpp"
#include "player_data/user_settings.hpp"
#include "player_data/users.hpp"
#include "platform/disk_seam.hpp"
#include "tests/player_data/player_data_fixture.hpp"
#include "tests/support/users_on_disk.hpp"

#include <algorithm>

namespace {

// What a record with default options and no rows must serialise to, byte for byte. Tests compare
// it as a plain string, so element order and the space before each "/>" count as much as the
// values do.
const std::string default_document =
    "<root version=\"1\"><options><sound value=\"true\" /><sound_wav value=\"30\" /><sound_music value=\"30\" />"
    "<quick_game_type value=\"0\" /><language value=\"en\" /><group_name value=\"\" /></options><statistics /></root>";

// Wraps fragments into a complete document without checking them, so callers can pass malformed
// values on purpose. The statistics default to an empty element because the reader returns false
// when no statistics follow the options.
std::string document(const std::string& options, const std::string& statistics = "<statistics />")
{
    return "<root version=\"1\"><options>" + options + "</options>" + statistics + "</root>";
}

} // namespace

using settings_file = player_data_test;

TEST_F(settings_file, a_new_user_is_written_byte_exact)
{
    ASSERT_TRUE(write_user_settings(user_settings(u"Player 1"), 0));
    EXPECT_EQ(read("UserSettings0.xml"), default_document);

    // The volume is set to 11 first so that the load has something to overwrite; a load that did
    // nothing would leave 11 and fail the comparison with the defaults.
    user_settings back(u"Player 1");
    back.options.music_volume = 11;
    EXPECT_TRUE(load_user_settings(back, 0));
    EXPECT_EQ(back.options, user_options{});
    EXPECT_TRUE(back.statistics.empty());
}

TEST_F(settings_file, round_trip_with_non_ascii_group_and_statistics)
{
    user_settings record(u"Ilse");
    // The fields run sound, music volume, effects volume, last difficulty, language, group name. 0
    // and 64 are the two ends of the volume range. The last character of the name lies outside the
    // basic plane, so it takes two units in UTF-16 and four bytes in UTF-8.
    record.options = {false, 0, 64, 3, u"de", u"Ünïcode 団体 \U0001D11E"};
    // Each row is difficulty, average level, games started, finished games. Difficulty 2 stands
    // before 0 so that the round trip also shows that rows keep their order and are not sorted.
    record.statistics = {{2, 7, 10, 3}, {0, 1, 2, 1}};
    ASSERT_TRUE(write_user_settings(record, 12));
    EXPECT_NE(read("UserSettings12.xml").find("<sound_wav value=\"0\" /><sound_music value=\"64\" />"),
              std::string::npos)
        << "sound_wav carries the music volume";

    user_settings back(u"Ilse");
    EXPECT_TRUE(load_user_settings(back, 12));
    EXPECT_EQ(back.options, record.options);
    EXPECT_EQ(back.statistics, record.statistics);
}

TEST_F(settings_file, missing_or_foreign_files_leave_the_record_alone)
{
    user_settings record(u"x");
    record.options.music_volume = 5;
    EXPECT_FALSE(load_user_settings(record, 3)) << "no file";
    EXPECT_EQ(record.options.music_volume, 5);

    // In the third document the order alone is wrong: options that come after the statistics must
    // be ignored, so its volume of 1 may not reach the record.
    const std::pair<const char*, std::string> foreign[] = {
        {"not XML", "hello"},
        {"empty", ""},
        {"statistics first", "<root><statistics /><options><sound_wav value=\"1\" /></options></root>"},
        {"no options", "<root />"},
    };
    // All cases share one record, which still holds 5 from above, so a case that changed it would
    // show here and in the cases after it.
    for (const auto& [what, bytes] : foreign) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(read_user_settings_document(record, bytes));
        EXPECT_EQ(record.options.music_volume, 5);
    }

    // Without statistics behind them the options are still taken.
    EXPECT_FALSE(read_user_settings_document(record, "<root><options><sound_wav value=\"9\" /></options></root>"));
    // A false result therefore does not mean an untouched record: the volume of 9 was applied
    // although the read as a whole returned false. Callers that need the old values after a
    // failure must keep them themselves.
    EXPECT_EQ(record.options.music_volume, 9);
}

TEST(settings_reader, option_values)
{
    // One options fragment and the complete options expected from it. Comparing the whole
    // structure also catches a value that lands in the wrong field.
    struct option_case {
        const char* what;
        std::string options;
        user_options expected;
        bool whole = true; // false: kept aside before it is written over
    };
    // Starts from the default options and applies one change, so each case names just the fields
    // that should differ from a new user's.
    auto with = [](auto change) {
        user_options o;
        change(o);
        return o;
    };
    // clang-format off
    const option_case cases[] = {
        {"any order, unknown elements between",
         "<language value=\"fr\" /><junk value=\"1\" /><sound_music value=\"12\" /><sound value=\"false\" />"
         "<sound_wav value=\"40\" />",
         with([](user_options& o) { o.language = u"fr"; o.effects_volume = 12; o.sound = false; o.music_volume = 40; })},
        {"number followed by letters reads the number", "<sound_wav value=\"45abc\" />",
         with([](user_options& o) { o.music_volume = 45; })},
        {"letters only keep the value", "<sound_wav value=\"loud\" />", user_options{}},
        {"a minus and leading zeros", "<sound_wav value=\"-007\" /><sound_music value=\"007\" />",
         with([](user_options& o) { o.music_volume = 0; o.effects_volume = 7; })},
        {"volume above range is clamped", "<sound_wav value=\"100\" /><sound_music value=\"-5\" />",
         with([](user_options& o) { o.music_volume = 64; o.effects_volume = 0; })},
        {"difficulty out of range gives the default", "<quick_game_type value=\"4\" />", user_options{}},
        {"difficulty in range", "<quick_game_type value=\"3\" />", with([](user_options& o) { o.quick_game_type = 3; })},
        {"only exact true is on", "<sound value=\"TRUE\" />", with([](user_options& o) { o.sound = false; })},
        {"digit one is off", "<sound value=\"1\" />", with([](user_options& o) { o.sound = false; })},
        {"missing value is passed over", "<sound /><sound_wav />", user_options{}},
        {"later key wins", "<sound_wav value=\"1\" /><sound_wav value=\"2\" />", with([](user_options& o) { o.music_volume = 2; })},
        {"a group name with a broken byte keeps the rest", "<group_name value=\"a\xC3\x28\" />",
         with([](user_options& o) { o.group_name = u"a\uFFFD("; })},
        {"a group name with a reference above 0x7F", "<group_name value=\"Ren&#233;\" />",
         with([](user_options& o) { o.group_name = u"Ren\u00E9"; })},
        {"a group name that refers to a surrogate gives the default", "<group_name value=\"&#xDC00;\" />",
         user_options{}},
        {"non-ASCII language gives the default", "<language value=\"d\xC3\xA9\" />", user_options{}},
        {"escaped group name", "<group_name value=\"&lt;A&amp;B&quot;\" />", with([](user_options& o) { o.group_name = u"<A&B\""; })},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        user_settings record;
        // Starts as the opposite of what is expected, so the check below fails if the reader
        // leaves the flag unset. Every case in this table expects true: an odd or unreadable
        // option value falls back to a default or the earlier value, and that alone does not count
        // as a file read in part.
        bool whole = !c.whole;
        EXPECT_TRUE(read_user_settings_document(record, document(c.options), nullptr, &whole));
        EXPECT_EQ(record.options, c.expected);
        EXPECT_EQ(whole, c.whole);
    }
}

// Rows are matched by their difficulty, not by element name, as the one called "any" shows. A
// later row of the same difficulty replaces the values but stays in the first one's place, so 2
// comes before 0 in the result. Attributes that are absent count as 0, which is why the second row
// ends as {0, 5, 0, 0}.
TEST(settings_reader, statistics_keep_one_row_per_difficulty)
{
    user_settings record;
    ASSERT_TRUE(read_user_settings_document(
        record, document("", "<statistics><statistic difficulty=\"2\" average_level=\"1\" games_started=\"1\" "
                             "finished_games=\"1\" /><any difficulty=\"0\" average_level=\"5\" /><statistic "
                             "difficulty=\"2\" average_level=\"9\" games_started=\"8\" finished_games=\"7\" />"
                             "</statistics>")));
    const statistics_table expected = {{2, 9, 8, 7}, {0, 5, 0, 0}};
    EXPECT_EQ(record.statistics, expected);
}

TEST(settings_reader, a_row_is_kept_whenever_its_difficulty_can_be_read)
{
    const std::string genuine = "<statistic difficulty=\"0\" average_level=\"4\" games_started=\"9\" "
                                "finished_games=\"2\" />";
    // The row has difficulty 0 on purpose. If an unreadable difficulty were taken as 0, the bad
    // row would merge into this one and overwrite its counts, and the comparison below would show
    // it.
    const statistic_record genuine_row{0, 4, 9, 2};
    // Two outcomes are told apart: a difficulty that cannot be read as a 32-bit number drops the
    // row and clears the flag, while a readable one the game does not use, such as 7 or -1, is
    // kept and leaves the flag true.
    const struct {
        const char* name;
        std::string row;
        statistics_table expected; // behind the genuine row
        bool whole;
    } cases[] = {
        {"no difficulty", "<statistic average_level=\"1\" games_started=\"1\" finished_games=\"1\" />", {}, false},
        {"a difficulty that is no number", "<statistic difficulty=\"x\" average_level=\"1\" />", {}, false},
        {"a difficulty out of 32 bits", "<statistic difficulty=\"99999999999\" average_level=\"1\" />", {}, false},
        {"a difficulty the game does not have",
         "<statistic difficulty=\"7\" average_level=\"1\" />",
         {{7, 1, 0, 0}},
         true},
        {"a negative difficulty", "<statistic difficulty=\"-1\" games_started=\"3\" />", {{-1, 0, 3, 0}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        user_settings record;
        bool whole = !c.whole;
        ASSERT_TRUE(read_user_settings_document(
            record, document("", "<statistics>" + genuine + c.row + "</statistics>"), nullptr, &whole));
        // The genuine row comes first in the document, and no case has a readable difficulty of 0,
        // so the expected table is that row followed by whatever the case adds.
        statistics_table expected{genuine_row};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(record.statistics, expected) << "the genuine row stays, never replaced by another";
        EXPECT_EQ(whole, c.whole) << "a file passed over in part is kept aside before it is next written";
    }
}

TEST(settings_reader, numbers_are_read_as_a_stream_reads_them)
{
    // Each entry pairs a text with the number to be read from it, or with nothing when it holds no
    // number. The same text is then tried in every numeric place of the document, so the places
    // cannot drift apart in how they parse.
    for (const auto& [text, read] : number_texts) {
        SCOPED_TRACE("\"" + std::string(text) + "\"");
        const std::string number = text;
        // The places differ in what they do with a number once it is read. One read as 100 would
        // be expected as 64 in a volume, as 0 in the last difficulty and as 100, unclamped, in a
        // row. A row attribute that is present but unreadable drops the row, unlike an absent one,
        // which counts as 0.
        const struct {
            const char* field;
            std::string options, rows;
            user_options options_read;
            statistics_table rows_read;
        } places[] = {
            // A value with no number keeps what the option had, here from the
            // element before it.
            {"music volume",
             "<sound_wav value=\"12\" /><sound_wav value=\"" + number + "\" />",
             "",
             {true, read ? std::clamp(*read, 0, max_volume) : 12, 30, 0, u"en", u""},
             {}},
            {"effects volume",
             "<sound_music value=\"12\" /><sound_music value=\"" + number + "\" />",
             "",
             {true, 30, read ? std::clamp(*read, 0, max_volume) : 12, 0, u"en", u""},
             {}},
            // A difficulty the game does not have gives the default, 0.
            {"last difficulty",
             "<quick_game_type value=\"2\" /><quick_game_type value=\"" + number + "\" />",
             "",
             {true, 30, 30,
              !read                                    ? 2
              : *read >= 0 && *read < difficulty_count ? *read
                                                       : 0,
              u"en", u""},
             {}},
            // A row with no difficulty or count to read is passed over.
            {"row difficulty",
             "",
             "<statistic difficulty=\"" + number + "\" average_level=\"1\" games_started=\"2\" finished_games=\"3\" />",
             {},
             read ? statistics_table{{*read, 1, 2, 3}} : statistics_table{}},
            {"row average level",
             "",
             "<statistic difficulty=\"2\" average_level=\"" + number + "\" games_started=\"2\" finished_games=\"3\" />",
             {},
             read ? statistics_table{{2, *read, 2, 3}} : statistics_table{}},
            {"row games started",
             "",
             "<statistic difficulty=\"2\" average_level=\"1\" games_started=\"" + number + "\" finished_games=\"3\" />",
             {},
             read ? statistics_table{{2, 1, *read, 3}} : statistics_table{}},
            {"row finished games",
             "",
             "<statistic difficulty=\"2\" average_level=\"1\" games_started=\"2\" finished_games=\"" + number + "\" />",
             {},
             read ? statistics_table{{2, 1, 2, *read}} : statistics_table{}},
        };
        for (const auto& place : places) {
            SCOPED_TRACE(place.field);
            user_settings record;
            // Whichever place is tested, the other half of the document stays empty, so the
            // options or the table expected there are the plain defaults.
            bool whole = false;
            ASSERT_TRUE(read_user_settings_document(
                record, document(place.options, "<statistics>" + place.rows + "</statistics>"), nullptr, &whole));
            EXPECT_EQ(record.options, place.options_read);
            EXPECT_EQ(record.statistics, place.rows_read);
            // Only a row passed over is lost at the next write; an option
            // keeps the value it had.
            EXPECT_EQ(whole, read || place.rows.empty());
        }
    }
}

TEST_F(settings_file, two_rows_of_one_difficulty_keep_the_later_values_and_the_file_aside)
{
    const std::string first =
        "<statistic difficulty=\"2\" average_level=\"1\" games_started=\"1\" finished_games=\"1\" />";
    const std::string other =
        "<statistic difficulty=\"0\" average_level=\"4\" games_started=\"9\" finished_games=\"2\" />";
    // All three spellings read as the number 2, so rows have to be matched by the parsed value;
    // matching the attribute text would leave two rows for the last two cases.
    const std::pair<const char*, std::string> seconds[] = {
        {"written twice", "2"},
        {"read in part", "2.5"},
        {"with a sign and white space", " +2"},
    };
    // Each case gets its own number, so a file or copy left by one case cannot satisfy the checks
    // of the next.
    std::int32_t id = 20;
    for (const auto& [what, difficulty] : seconds) {
        SCOPED_TRACE(what);
        const std::string bytes = document("<sound_wav value=\"40\" />",
                                           "<statistics>" + first + other + "<statistic difficulty=\"" + difficulty +
                                               "\" average_level=\"9\" games_started=\"8\" finished_games=\"7\" />"
                                               "</statistics>");
        const std::string file = "UserSettings" + std::to_string(id) + ".xml";
        write(file, bytes);

        // The start: one row of difficulty 2, in the first one's place, and
        // the file named.
        user_settings record(u"Ada");
        test_support::stderr_capture reading;
        EXPECT_TRUE(load_user_settings(record, id));
        std::string said = reading.take();
        // The second row of difficulty 2 wins with 9, 8, 7 but sits in front of difficulty 0,
        // where the first one stood. The values 1, 1, 1 it replaced survive only in the copy made
        // at the next write.
        const statistics_table expected = {{2, 9, 8, 7}, {0, 4, 9, 2}};
        EXPECT_EQ(record.statistics, expected);
        EXPECT_EQ(record.options.music_volume, 40);
        EXPECT_NE(said.find(file + ": "), std::string::npos) << said;
        EXPECT_NE(said.find("two rows of one difficulty"), std::string::npos) << said;

        // The close: the file as it was is kept, under the name it says.
        test_support::stderr_capture closing;
        // The write has to look at the file already on disk, since the record passed in holds only
        // the merged rows and no trace of the duplicate.
        EXPECT_TRUE(write_user_settings(record, id));
        said = closing.take();
        EXPECT_NE(said.find("kept as " + file + ".bad"), std::string::npos) << said;
        // The copy must equal the original bytes, not a rewritten form of them. Checking that it
        // exists first turns a missing copy into a readable mismatch.
        EXPECT_EQ(exists(file + ".bad") ? read(file + ".bad") : "(no copy)", bytes);
        // This record has no user name while the one saved was made for "Ada", and the documents
        // must still be equal, so the name is not part of what is stored.
        user_settings written;
        written.options.music_volume = 40;
        written.statistics = expected;
        EXPECT_EQ(read(file), user_settings_document(written));
        ++id;
    }
}

TEST(settings_reader, rows_of_other_difficulties_are_kept_up_to_the_bound)
{
    // More rows of difficulties the game does not have than a file is read
    // with, then a row of one it has: that one is always kept.
    std::string rows;
    // The difficulties start at 100 and are all different, so no rows merge and the bound is
    // really reached.
    for (std::size_t i = 0; i < max_statistics_rows + 10; ++i)
        rows += "<s difficulty=\"" + std::to_string(100 + i) + "\" />";
    rows += "<s difficulty=\"2\" games_started=\"5\" />";
    user_settings record;
    bool whole = true;
    ASSERT_TRUE(
        read_user_settings_document(record, document("", "<statistics>" + rows + "</statistics>"), nullptr, &whole));
    // Places for the game's own difficulties are held back from the others. With 256 rows and four
    // difficulties, 252 others are kept, and the single row of difficulty 2 brings the table to
    // 253, even though it comes after the rows that were passed over.
    ASSERT_EQ(record.statistics.size(), max_statistics_rows - difficulty_count + 1);
    EXPECT_EQ(record.statistics.front(), (statistic_record{100, 0, 0, 0}));
    EXPECT_EQ(record.statistics.back(), (statistic_record{2, 0, 5, 0}));
    EXPECT_FALSE(whole) << "the rows past the bound are kept in the file's copy";
}

TEST_F(settings_file, a_row_of_a_difficulty_the_game_does_not_have_is_written_back_as_it_was)
{
    user_settings record;
    // Difficulties 7 and -2 stand on either side of the game's 0, so dropping or reordering them
    // on the way through the state would change the document.
    record.statistics = {{7, 1, 2, 3}, {0, 4, 9, 2}, {-2, 5, 5, 5}};
    // The file is put in place under number 0 before the list is saved, and applying the settings
    // below is expected to find it there for the one user added.
    write("UserSettings0.xml", user_settings_document(record));
    data_objects::users list = test_support::users_on_disk();
    list.add_user(u"Ada");
    ASSERT_TRUE(list.save());

    // Read, a game of difficulty 0 counted in the state, and the close.
    user_state state;
    test_support::stderr_capture capture;
    apply_user_settings(state, nullptr);
    ASSERT_EQ(state.statistics, record.statistics);
    // Index 1 is the row of difficulty 0. Only its count of games started goes from 9 to 10, so
    // anything else that differs in the file afterwards is an error.
    state.statistics[1].games_started = 10;
    EXPECT_TRUE(save_user_settings(state));
    EXPECT_EQ(capture.take(), "") << "nothing was passed over";

    record.statistics[1].games_started = 10;
    EXPECT_EQ(read("UserSettings0.xml"), user_settings_document(record));
    EXPECT_FALSE(exists("UserSettings0.xml.bad"));
}

TEST(settings_reader, many_rows_give_one_per_difficulty)
{
    // However many rows a file holds, the table holds one per difficulty, so
    // merging a row costs the same at the end of the file as at its start.
    std::string rows;
    // The difficulty cycles through 0 to 6 and the level is the row number, so the last row of
    // each difficulty wins: the final one, 1999, belongs to 4 because 1999 = 7 * 285 + 4, and 5
    // was last seen at 1993. The table keeps the order of first appearance.
    for (int i = 0; i < 2000; ++i)
        rows +=
            "<statistic difficulty=\"" + std::to_string(i % 7) + "\" average_level=\"" + std::to_string(i) + "\" />";
    user_settings record;
    ASSERT_TRUE(read_user_settings_document(record, document("", "<statistics>" + rows + "</statistics>")));
    EXPECT_EQ(record.statistics, (statistics_table{{0, 1995, 0, 0},
                                                   {1, 1996, 0, 0},
                                                   {2, 1997, 0, 0},
                                                   {3, 1998, 0, 0},
                                                   {4, 1999, 0, 0},
                                                   {5, 1993, 0, 0},
                                                   {6, 1994, 0, 0}}));
}

TEST(settings_writer, a_group_name_that_is_not_utf16_is_stored_as_its_default)
{
    user_settings record;
    // A high surrogate with no low one after it cannot be converted. The whole name is dropped,
    // including the valid "x", rather than repaired in part; a broken byte in a name being read is
    // treated differently and becomes U+FFFD.
    record.options.group_name = std::u16string(1, char16_t(0xD800)) + u"x";
    EXPECT_EQ(user_settings_document(record), default_document);
}

// Both files of user 4 go and the neighbour's stays. Deleting for a number that has no files at
// all, like 99, must not throw.
TEST_F(settings_file, deleting_a_users_files)
{
    write("UserData4.txt", "x");
    ASSERT_TRUE(write_user_settings(user_settings(), 4));
    ASSERT_TRUE(write_user_settings(user_settings(), 5));
    delete_user_files(4);
    EXPECT_FALSE(exists("UserData4.txt"));
    EXPECT_FALSE(exists("UserSettings4.xml"));
    EXPECT_TRUE(exists("UserSettings5.xml"));
    EXPECT_NO_THROW(delete_user_files(99));
}

TEST_F(settings_file, paths_are_numbered_by_id)
{
    // The file name is appended with nothing in between, so the folder string has to bring its own
    // separator. The number is written in plain decimal with its sign, which gives
    // "UserData-2.txt" for -2.
    EXPECT_EQ(user_settings_path(17), get_settings_folder() + u"UserSettings17.xml");
    EXPECT_EQ(user_data_path(-2), get_settings_folder() + u"UserData-2.txt");
}

TEST(settings_reader, a_file_cut_short_keeps_its_whole_options_and_rows)
{
    user_settings record(u"x");
    // Every option differs from its default, so a field that was read can be told from one lost
    // behind the cut.
    record.options = {false, 12, 44, 2, u"de", u"Team"};
    record.statistics = {{0, 3, 9, 4}, {2, 7, 10, 3}};
    const std::string file = user_settings_document(record);
    // Returns the file up to the mark plus a number of characters behind it. With 0 the cut falls
    // right in front of the mark and the element it begins is lost; with 10 on the first option,
    // "<sound val" is left. A mark that is not in the file would return all of it, so marks must
    // match what the writer produces.
    const auto at = [&](const std::string& mark, std::size_t behind = 0) {
        return file.substr(0, file.find(mark) + behind);
    };
    // The result turns true once the statistics have been reached, even if rows are then lost. A
    // cut directly in front of them gives false although all the options were read.
    struct cut_case {
        const char* what;
        std::string bytes;
        user_options options;
        statistics_table statistics;
        bool result;
    };
    const user_options defaults;
    // clang-format off
    const cut_case cases[] = {
        {"inside the first option", at("<sound value=", 10), defaults, {}, false},
        {"behind the music volume", at("<sound_music"), {false, 12, 30, 0, u"en", u""}, {}, false},
        {"inside the language", at("<language value=\"d"), {false, 12, 44, 2, u"en", u""}, {}, false},
        {"behind the options", at("<statistics>"), record.options, {}, false},
        {"inside the second row", at("<statistic difficulty=\"2\""), record.options, {{0, 3, 9, 4}}, true},
        {"before the end", at("</root>"), record.options, record.statistics, true},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        user_settings back(u"x");
        bool whole = true;
        EXPECT_EQ(read_user_settings_document(back, c.bytes, nullptr, &whole), c.result);
        // No cut counts as whole, not even the last one, where every value was recovered and only
        // the closing root tag is missing.
        EXPECT_FALSE(whole);
        EXPECT_EQ(back.options, c.options);
        EXPECT_EQ(back.statistics, c.statistics);
    }
    // The control case: the same bytes uncut must set the flag, otherwise the checks above would
    // also pass with a reader that reports everything as damaged.
    user_settings back(u"x");
    bool whole = false;
    EXPECT_TRUE(read_user_settings_document(back, file, nullptr, &whole));
    EXPECT_TRUE(whole);
}

TEST_F(settings_file, a_file_that_does_not_read_is_kept_aside_before_it_is_written_over)
{
    // Four ways not to read whole: cut short, options missing, no XML at all, and well-formed but
    // with a group name one character over the longest kept.
    const std::string damaged[] = {
        "<root version=\"1\"><options><sound value=\"false\" /><sound_wav value=\"5\" />",
        "<root><statistics /></root>",
        "\x01\x02 not a settings file",
        document("<group_name value=\"" + std::string(max_stored_group_name_length + 1, 'g') + "\" />"),
    };
    for (const auto& bytes : damaged) {
        SCOPED_TRACE(bytes);
        // Removes the copy left by the round before, so the comparison below can only pass with a
        // copy made in this one.
        std::filesystem::remove(settings("UserSettings4.xml.bad"));
        write("UserSettings4.xml", bytes);
        ASSERT_TRUE(write_user_settings(user_settings(u"x"), 4));
        EXPECT_EQ(read("UserSettings4.xml.bad"), bytes);
        EXPECT_EQ(read("UserSettings4.xml"), default_document);
    }
    // A whole file is replaced without a copy.
    std::filesystem::remove(settings("UserSettings4.xml.bad"));
    // The file on disk is now the default document from the last round, which reads whole, so
    // nothing would be lost by replacing it.
    ASSERT_TRUE(write_user_settings(user_settings(u"x"), 4));
    EXPECT_FALSE(exists("UserSettings4.xml.bad"));
    // No copy, no overwrite.
    write("UserSettings4.xml", damaged[0]);
    // Makes creating files fail with "no space left" while it is in scope. The copy cannot be
    // made, so the write must give up and leave the damaged file, the only remaining record of the
    // data, as it was.
    const platform::disk_seam full_disk(platform::disk_step_kind::create, ENOSPC, platform::disk_seam::how::always);
    EXPECT_FALSE(write_user_settings(user_settings(u"x"), 4));
    EXPECT_EQ(read("UserSettings4.xml"), damaged[0]);
}

TEST(settings_reader, texts_longer_than_the_game_keeps_are_passed_over)
{
    const std::string group(max_stored_group_name_length, 'g');
    const std::string language(max_language_code_length, 'l');
    // Expects both texts in each case, so a group name that is too long is also shown not to
    // disturb the language, and the other way round.
    struct text_case {
        const char* what;
        std::string options;
        std::u16string group, language;
        bool whole;
    };
    // The texts are read over "Reds" and "de": a text passed over gives its default.
    // clang-format off
    const text_case cases[] = {
        {"a group name of the longest kept", "<group_name value=\"" + group + "\" />",
         std::u16string(group.begin(), group.end()), u"de", true},
        {"one unit longer", "<group_name value=\"" + group + "g\" />", u"", u"de", false},
        {"one character longer, escaped", "<group_name value=\"" + group + "&quot;\" />", u"", u"de", false},
        {"a language code of the longest kept", "<language value=\"" + language + "\" />",
         u"Reds", std::u16string(language.begin(), language.end()), true},
        {"one letter longer", "<language value=\"" + language + "l\" />", u"Reds", u"en", false},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The starting texts differ from the defaults, which are empty and "en". That separates a
        // text passed over, which gives the default, from an option that is absent, which keeps
        // what the record had.
        user_settings record;
        record.options.group_name = u"Reds";
        record.options.language = u"de";
        bool whole = !c.whole;
        EXPECT_TRUE(read_user_settings_document(record, document(c.options), nullptr, &whole));
        EXPECT_EQ(whole, c.whole);
        EXPECT_EQ(record.options.group_name, c.group);
        EXPECT_EQ(record.options.language, c.language);
    }
}

TEST_F(settings_file, the_longest_texts_of_the_worst_characters_write_a_file_the_next_start_reads_whole)
{
    // Quotes and apostrophes are each written as six bytes, as much as any
    // character takes; the counts at their widest, and sound off ("false").
    user_settings record(u"x");
    record.options.sound = false;
    // The name has the greatest allowed length counted in characters, not in escaped bytes. It
    // must read back whole although its stored form is six times as long.
    record.options.group_name = std::u16string(max_stored_group_name_length, u'"');
    record.options.language = std::u16string(max_language_code_length, u'\'');
    // INT32_MIN takes eleven characters, the most a 32-bit number can. The difficulties added
    // below start at INT32_MIN + 4 and grow with the table, so they are just as wide yet all
    // different and do not merge.
    for (std::int32_t d = 0; d < difficulty_count; ++d)
        record.statistics.push_back({d, INT32_MIN, INT32_MIN, INT32_MIN});
    // And as many rows of other difficulties as a file is read with.
    while (record.statistics.size() < max_statistics_rows)
        record.statistics.push_back(
            {INT32_MIN + static_cast<std::int32_t>(record.statistics.size()), INT32_MIN, INT32_MIN, INT32_MIN});
    ASSERT_TRUE(write_user_settings(record, 2));
    // Ties the separate limits together: raising the length of a text or the number of rows
    // without raising the size limit would let the game write a file it then refuses to read.
    EXPECT_LE(std::filesystem::file_size(settings("UserSettings2.xml")), max_user_settings_bytes);

    user_settings back(u"x");
    bool whole = false;
    EXPECT_TRUE(read_user_settings_document(back, read("UserSettings2.xml"), nullptr, &whole));
    EXPECT_TRUE(whole);
    EXPECT_EQ(back.options, record.options);
    EXPECT_EQ(back.statistics, record.statistics);
}

TEST_F(settings_file, a_document_larger_than_the_next_start_reads_is_not_written)
{
    write("UserSettings5.xml", default_document);
    user_settings record(u"x");
    // Each "<" is stored as "&lt;", four bytes, so the name alone comes to about the size limit
    // and the markup around it takes the document over.
    record.options.group_name = std::u16string(max_user_settings_bytes / 4, u'<');
    EXPECT_FALSE(write_user_settings(record, 5));
    EXPECT_TRUE(read("UserSettings5.xml") == default_document) << "the old file keeps the player's data";
    EXPECT_FALSE(exists("UserSettings5.xml.bad"));
    // A user's first save as well: the next start would refuse the file whole.
    EXPECT_FALSE(write_user_settings(record, 6));
    EXPECT_FALSE(exists("UserSettings6.xml"));
    // Counts everything in the settings folder. The one entry expected is the old file of user 5,
    // so both refused writes must leave nothing behind.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(settings("")))
        ++entries;
    EXPECT_EQ(entries, 1u) << "nothing is written, not even a temporary file";
}

TEST_F(settings_file, a_file_of_256_rows_is_read_and_written_whole_and_of_257_keeps_256)
{
    // Counted here in the files' own text against the figure the player is
    // told: up to 256 rows in all, the game's four difficulties always.
    const auto row = [](int difficulty) {
        return "<statistic difficulty=\"" + std::to_string(difficulty) +
               "\" average_level=\"1\" games_started=\"2\" finished_games=\"3\" />";
    };
    const auto rows_in = [](const std::string& text) {
        std::size_t count = 0;
        // The space in the search text matters: it keeps the enclosing "<statistics>" element from
        // being counted as a row.
        for (std::size_t at = text.find("<statistic "); at != std::string::npos; at = text.find("<statistic ", at + 1))
            ++count;
        return count;
    };
    // The totals are 256 and 257 rows, each with the game's own four first and last. The last case
    // is the hard one: a plain limit on the total would take 253 others and leave room for only
    // three of the four.
    const struct {
        const char* what;
        int others;    // rows of difficulties 10 and on
        bool own_last; // the game's four behind them
    } cases[] = {
        {"the game's four, then 252 others", 252, false},
        {"the game's four, then 253 others", 253, false},
        {"252 others, then the game's four", 252, true},
        {"253 others, then the game's four", 253, true},
    };
    std::int32_t id = 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string own, others;
        for (int d = 0; d < 4; ++d)
            own += row(d);
        for (int i = 0; i < c.others; ++i)
            others += row(10 + i);
        const std::string bytes =
            document("", "<statistics>" + (c.own_last ? others + own : own + others) + "</statistics>");
        const std::size_t in_file = rows_in(bytes);
        // Checks the generated text before it is used, so a mistake in building the rows is not
        // taken for one in the reader.
        ASSERT_EQ(in_file, 4u + c.others);
        const std::string file = "UserSettings" + std::to_string(id) + ".xml";
        write(file, bytes);

        user_settings record;
        // One capture covers both the load and the write, so for a file of 256 rows neither of
        // them may mention it.
        test_support::stderr_capture capture;
        EXPECT_TRUE(load_user_settings(record, id));
        EXPECT_EQ(record.statistics.size(), 256u);
        for (int d = 0; d < 4; ++d)
            EXPECT_NE(std::find_if(record.statistics.begin(), record.statistics.end(),
                                   [&](const statistic_record& r) { return r.difficulty == d; }),
                      record.statistics.end())
                << "the game's difficulty " << d << " is always kept";
        // Those passed over are the last others of the file.
        EXPECT_EQ(std::count_if(record.statistics.begin(), record.statistics.end(),
                                [](const statistic_record& r) { return r.difficulty >= 10 + 252; }),
                  0);
        EXPECT_TRUE(write_user_settings(record, id));
        const std::string said = capture.take();
        // Counts the rows in the file as written, so the limit is checked on disk as well as in
        // the table.
        EXPECT_EQ(rows_in(read(file)), 256u);
        EXPECT_EQ(exists(file + ".bad"), in_file > 256) << "the rows passed over stay in the copy";
        EXPECT_EQ(said.find(file) != std::string::npos, in_file > 256) << said;
        ++id;
    }
}
