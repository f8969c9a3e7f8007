/*
 * Checks that a table of scores comes back from its XML file as it was saved, and how much of it
 * is kept when the bytes are damaged. The hiscore_file cases go through load and save in the
 * settings folder of their fixture, while the plain cases hand strings straight to read and write.
 * A read gives two answers, a result and the records it could keep, so a false result can still
 * leave good records behind, and the cases look at both. The helpers above the tests build a
 * record, reduce a table to scores and names, and parse a string against an expected result.
 */
#include "player_data/hiscore_table.hpp"
#include "platform/disk_seam.hpp"
#include "tests/player_data/player_data_fixture.hpp"

#include <filesystem>
#include <functional>
#include <vector>

namespace {

// Builds one record without its score, because the score is the key under which insert files it.
// Without a third argument the record has no towers, and it is then written as a single
// self-closing tag.
hiscore_entry entry(std::u16string name, std::int32_t file_index, std::vector<tower_entry> towers = {})
{
    hiscore_entry e;
    e.name = std::move(name);
    e.file_index = file_index;
    e.towers = std::move(towers);
    return e;
}

// Flattens a table in the order its records are iterated, so that one comparison shows ranking and
// ties. File indexes and towers are left out, and a test that cares about them must compare those
// itself.
std::vector<std::pair<std::int32_t, std::u16string>> order(const hiscore_table& t)
{
    std::vector<std::pair<std::int32_t, std::u16string>> out;
    for (const auto& [score, e] : t.records)
        out.emplace_back(score, e.name);
    return out;
}

// Hands the table back even when the result is not the expected one, so the caller's checks on the
// records still run. The offset is added to the row and column of towers: row 1 read with offset 1
// gives 2.
hiscore_table parse(const std::string& bytes, bool expected_result, std::int32_t offset = 0)
{
    hiscore_table t;
    // Has to be an EXPECT, because a failing ASSERT returns without a value and this function
    // returns a table.
    EXPECT_EQ(t.read(bytes, offset), expected_result);
    return t;
}

} // namespace

using hiscore_file = player_data_test;

TEST_F(hiscore_file, round_trip_with_towers_offset_and_non_ascii_names)
{
    // The number given to the table picks the file, here hiscore_2.xml. The number given to save
    // and load is the offset for tower cells, and the two are equal here by chance of the example.
    hiscore_table table(2);
    // A tower lists row, column, kind and level. Saving takes the offset 2 off the first two: 5, 7
    // is written as 3, 5, and 0, 1 becomes -2, -1, so negative cells must survive the file too.
    table.insert(500, entry(u"Renée", 0, {{5, 7, 3, 4}, {0, 1, 0, 0}}));
    table.insert(900, entry(u"𝔄𝔫𝔫𝔞", 1));
    ASSERT_TRUE(table.save(2));
    // The literal is split after \xA9 because a hex escape takes in every hex digit that follows,
    // and the next letter, e, is one. The 900 record comes first although it was inserted last.
    EXPECT_EQ(read("hiscore_2.xml"),
              "<root version=\"1\"><record name=\"\xF0\x9D\x94\x84\xF0\x9D\x94\xAB\xF0\x9D\x94\xAB\xF0\x9D\x94\x9E\" "
              "score=\"900\" file_index=\"1\" /><record name=\"Ren\xC3\xA9"
              "e\" score=\"500\" file_index=\"0\">"
              "<tower row=\"3\" col=\"5\" type=\"3\" upgrade=\"4\" /><tower row=\"-2\" col=\"-1\" type=\"0\" "
              "upgrade=\"0\" /></record></root>");

    hiscore_table back(2);
    EXPECT_TRUE(back.load(2));
    // Compares whole records, so the loaded cells must have had the offset of 2 added back.
    EXPECT_EQ(back.records, table.records);
}

TEST_F(hiscore_file, only_the_ten_highest_are_written)
{
    hiscore_table table(1);
    // Gives the scores 100, 110 and so on up to 190, which fill the ten places exactly.
    for (int i = 0; i < 10; ++i)
        table.insert(100 + 10 * i, entry(u"p" + std::u16string(1, char16_t(u'0' + i)), i));
    const hiscore_entry low = entry(u"low", 10);
    // The answer is a rank counted from 0, or -1 for a place behind the tenth. A score of 100 ties
    // with the last record and goes behind it, which makes it eleventh.
    EXPECT_EQ(insert_ranked(table, 100, low), -1) << "equal to the tenth lands behind it";
    EXPECT_EQ(insert_ranked(table, 5, low), -1);
    // 185 lands between 190 and 180, hence rank 1.
    EXPECT_EQ(insert_ranked(table, 185, entry(u"new", 10)), 1);
    ASSERT_TRUE(table.save(0));

    hiscore_table back(1);
    ASSERT_TRUE(back.load(0));
    // The file holds 190, 185, 180 and so on down to 110. The new 185 has pushed the old 100 to
    // eleventh place.
    ASSERT_EQ(back.records.size(), 10u);
    EXPECT_EQ(back.records.begin()->second.name, u"p9");
    EXPECT_EQ(std::next(back.records.begin())->second.name, u"new");
    EXPECT_EQ(back.records.rbegin()->first, 110) << "the lowest old record fell out";
}

// A tie is broken by time of insertion, the earlier record first. That order has to survive the
// file as well, or equal players would swap places from one run to the next.
TEST_F(hiscore_file, equal_scores_keep_their_order)
{
    hiscore_table table(0);
    table.insert(50, entry(u"first", 0));
    table.insert(70, entry(u"top", 1));
    table.insert(50, entry(u"second", 2));
    table.insert(50, entry(u"third", 3));
    const std::vector<std::pair<std::int32_t, std::u16string>> expected = {
        {70, u"top"}, {50, u"first"}, {50, u"second"}, {50, u"third"}};
    EXPECT_EQ(order(table), expected);
    ASSERT_TRUE(table.save(0));

    // A file whose equal scores stand in another order keeps that order.
    write("hiscore_0.xml", "<root><record name=\"b\" score=\"5\" file_index=\"0\" /><record name=\"a\" score=\"5\" "
                           "file_index=\"1\" /><record name=\"c\" score=\"9\" file_index=\"2\" /></root>");
    // In the file b stands before a, and c comes last with the highest score. Loading must move c
    // to the front without sorting the two fives by name or by anything else.
    hiscore_table back(0);
    ASSERT_TRUE(back.load(0));
    const std::vector<std::pair<std::int32_t, std::u16string>> from_file = {{9, u"c"}, {5, u"b"}, {5, u"a"}};
    EXPECT_EQ(order(back), from_file);
    // Writes the loaded table out and reads it again, so a tie that was turned round by writing
    // would show here.
    EXPECT_EQ(order(parse(back.write(0), true)), from_file);
}

// A first start has no file yet, so load counts that as success and not as damage. The first index
// handed out is then 0.
TEST_F(hiscore_file, missing_file_is_an_empty_table)
{
    hiscore_table table(3);
    EXPECT_TRUE(table.load(0));
    EXPECT_TRUE(table.records.empty());
    EXPECT_EQ(allocate_file_index(table), 0);
}

TEST(hiscore_reader, a_damaged_record_costs_only_itself)
{
    // Kind 6 and level 4 are accepted here, while 7 and 5 are refused in the rows below, which
    // pins the upper bound of both from either side.
    const std::string good_a = "<record name=\"a\" score=\"30\" file_index=\"0\"><tower row=\"1\" col=\"2\" type=\"6\" "
                               "upgrade=\"4\" /></record>";
    const std::string good_b = "<record name=\"b\" score=\"10\" file_index=\"2\" />";
    // Each text spoils one thing in a record that is otherwise well-formed XML, so the parser
    // accepts the document and the loss has to be decided record by record.
    const std::pair<const char*, std::string> damaged[] = {
        {"score not a number", "<record name=\"x\" score=\"lots\" file_index=\"1\" />"},
        {"file index missing", "<record name=\"x\" score=\"20\" />"},
        {"score beyond 32 bits", "<record name=\"x\" score=\"99999999999\" file_index=\"1\" />"},
        {"file index a sign only", "<record name=\"x\" score=\"20\" file_index=\"-\" />"},
        {"name a reference to a surrogate", "<record name=\"&#xD800;\" score=\"20\" file_index=\"1\" />"},
        {"tower level missing", "<record name=\"x\" score=\"20\" file_index=\"1\"><tower row=\"1\" col=\"1\" "
                                "type=\"0\" /></record>"},
        {"tower cell not a number", "<record name=\"x\" score=\"20\" file_index=\"1\"><tower row=\"q\" col=\"1\" "
                                    "type=\"0\" upgrade=\"0\" /></record>"},
        {"tower kind that does not exist", "<record name=\"x\" score=\"20\" file_index=\"1\"><tower row=\"1\" "
                                           "col=\"1\" type=\"7\" upgrade=\"0\" /></record>"},
        {"tower level that does not exist", "<record name=\"x\" score=\"20\" file_index=\"1\"><tower row=\"1\" "
                                            "col=\"1\" type=\"0\" upgrade=\"5\" /></record>"},
        {"cell leaves 32 bits with the offset", "<record name=\"x\" score=\"20\" file_index=\"1\"><tower "
                                                "row=\"2147483647\" col=\"1\" type=\"0\" upgrade=\"0\" /></record>"},
    };
    for (const auto& [what, record] : damaged) {
        SCOPED_TRACE(what);
        // The bad record stands between two good ones, so reading must go on after it. The offset
        // of 1 also matters to the last row: 2147483647 is a valid number by itself and leaves 32
        // bits when 1 is added.
        const hiscore_table t = parse("<root version=\"1\">" + good_a + record + good_b + "</root>", false, 1);
        const std::vector<std::pair<std::int32_t, std::u16string>> kept = {{30, u"a"}, {10, u"b"}};
        EXPECT_EQ(order(t), kept);
        // The tower of the first good record was written at row 1, column 2 and moves to 2, 3.
        // Kind and level take no offset.
        EXPECT_EQ(t.records.begin()->second.towers, (std::vector<tower_entry>{{2, 3, 6, 4}}));
    }
}

// Runs the shared number_texts through three places of a record. A text with no reading must make
// the result false and leave the table empty, and one with a reading must give exactly that
// number.
TEST(hiscore_reader, numbers_are_read_as_a_stream_reads_them)
{
    for (const auto& [text, read] : number_texts) {
        SCOPED_TRACE("\"" + std::string(text) + "\"");
        const std::string number = text;
        // What a record gives for the number: its score, file index, or a
        // tower's row (column, kind and level are read alike).
        const struct {
            const char* field;
            std::string record;
            // Picks the number under test out of the parsed record. It takes the score separately
            // because the score is the map key and is not part of the entry.
            std::function<std::int32_t(std::int32_t score, const hiscore_entry&)> value;
        } places[] = {
            {"score", "<record name=\"x\" score=\"" + number + "\" file_index=\"5\" />",
             [](std::int32_t score, const hiscore_entry&) { return score; }},
            {"file index", "<record name=\"x\" score=\"20\" file_index=\"" + number + "\" />",
             [](std::int32_t, const hiscore_entry& e) { return e.file_index; }},
            {"tower row",
             "<record name=\"x\" score=\"20\" file_index=\"5\"><tower row=\"" + number +
                 "\" col=\"1\" type=\"2\" upgrade=\"3\" /></record>",
             [](std::int32_t, const hiscore_entry& e) { return e.towers.at(0).row; }},
        };
        for (const auto& place : places) {
            SCOPED_TRACE(place.field);
            // A record whose number cannot be read is damaged and passed over.
            const hiscore_table t = parse("<root>" + place.record + "</root>", read.has_value());
            // Stops the test on a wrong size, since the lines below dereference begin(), which an
            // empty table does not have.
            ASSERT_EQ(t.records.size(), read ? 1u : 0u);
            if (read) {
                EXPECT_EQ(place.value(t.records.begin()->first, t.records.begin()->second), *read);
            }
        }
    }
    // The kind and level of a tower are read the same way.
    const hiscore_table t = parse("<root><record name=\"x\" score=\"+900\" file_index=\" 3\"><tower row=\"1\" "
                                  "col=\"\t2px\" type=\"6th\" upgrade=\"+4\" /></record></root>",
                                  true, 1);
    ASSERT_EQ(t.records.size(), 1u);
    EXPECT_EQ(t.records.begin()->first, 900);
    EXPECT_EQ(t.records.begin()->second.file_index, 3);
    // The tab and the px around 2 are passed over, and 6th gives 6. With offset 1 the cell 1, 2
    // becomes 2, 3.
    EXPECT_EQ(t.records.begin()->second.towers, (std::vector<tower_entry>{{2, 3, 6, 4}}));
}

TEST(hiscore_reader, files_that_are_no_table)
{
    // An empty file is damage, unlike a missing one, which loads as an empty table with a true
    // result.
    EXPECT_TRUE(parse("", false).records.empty());
    EXPECT_TRUE(parse("<root><record name=", false).records.empty());
    EXPECT_TRUE(parse("just text", false).records.empty());
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    // The whole record in front is given up as well. A nesting depth like this refuses the
    // document outright, where a plain cut would have kept that record.
    EXPECT_TRUE(parse("<root><record name=\"x\" score=\"1\" file_index=\"0\" />" + deep, false).records.empty())
        << "refused before the recursive parser sees it";
    // Closing marks that close nothing (in text, in a value, before the
    // document element) must not buy extra depth.
    std::string empty_closings, end_tags;
    for (int i = 0; i < 100000; ++i) {
        empty_closings += "/>";
        end_tags += "</a>";
    }
    // A plain count would set the 100000 closings against the 100000 openings and arrive at a
    // depth of 0. The last two rows put a > early in a comment and in a quoted value, so that a
    // scan ending the markup there would take the end tags for real ones.
    const std::string disguised[] = {
        "<root>" + empty_closings + deep,
        "<root x=\"" + end_tags + "\">" + deep,
        end_tags + deep,
        "<root><!-- > " + end_tags + " -->" + deep,
        "<root><?xml version=\">" + end_tags + "\"?>" + deep,
    };
    for (const auto& bytes : disguised)
        EXPECT_TRUE(parse(bytes, false).records.empty());
    // Markup the library passes over is still fine in a real table.
    EXPECT_EQ(parse("<?xml version=\"1.0\"?><!-- <a> --><root><![CDATA[<x>]]><!x><record score=\"4\" "
                    "file_index=\"0\" name=\"a>b\" /></root>",
                    true)
                  .records.begin()
                  ->second.name,
              u"a>b");
    // The three bytes in front are the UTF-8 byte-order mark.
    EXPECT_EQ(parse("\xEF\xBB\xBF<root><record name=\"b\xC3\xA9\" score=\"4\" file_index=\"0\" /></root>", true)
                  .records.begin()
                  ->second.name,
              u"bé")
        << "a byte-order mark in front is passed over";
    // A record without a name is kept with an empty one.
    const hiscore_table t = parse("<root><record score=\"4\" file_index=\"0\" /></root>", true);
    // A missing name is no damage, unlike a missing score or file index, so the result is true and
    // the record stays.
    ASSERT_EQ(t.records.size(), 1u);
    EXPECT_EQ(t.records.begin()->second.name, u"");
}

// Bytes that are not UTF-8 become U+FFFD and the record still counts as good. This differs from a
// reference to a surrogate, which costs the record.
TEST(hiscore_reader, names_are_read_as_utf8_with_references_and_broken_bytes_marked)
{
    const struct {
        const char* what;
        std::string name; // as written in the file
        std::u16string read;
    } rows[] = {
        {"a decimal reference above 0x7F", "Ren&#233;", u"Ren\u00E9"},
        {"a hexadecimal reference beyond the first plane", "&#x1D504;x", u"\U0001D504x"},
        {"UTF-8 as it stands", "\xC3\xB8l", u"\u00F8l"},
        {"a Latin-1 byte", "Ren\xE9", u"Ren\uFFFD"},
        {"a lone lead byte", "\xF0", u"\uFFFD"},
    };
    // The second record shows that a broken name does not run on into what follows. The byte F0
    // announces a sequence of four, yet the closing quote behind it must still end the value.
    for (const auto& r : rows) {
        const hiscore_table t = parse("<root><record name=\"" + r.name +
                                          "\" score=\"7\" file_index=\"0\" />"
                                          "<record name=\"b\" score=\"3\" file_index=\"1\" /></root>",
                                      true);
        const std::vector<std::pair<std::int32_t, std::u16string>> kept = {{7, r.read}, {3, u"b"}};
        EXPECT_EQ(order(t), kept) << r.what;
    }
}

TEST_F(hiscore_file, file_indexes_and_replay_names)
{
    hiscore_table t(2);
    for (int index : {0, 1, 3})
        t.insert(index, entry(u"x", index));
    // The lowest free number is taken, so the gap at 2 is filled before 4 is used.
    EXPECT_EQ(allocate_file_index(t), 2);
    t.insert(2, entry(u"x", 2));
    for (int index = 4; index < 10; ++index)
        t.insert(index, entry(u"x", index));
    // Indexes 0 to 9 are now all in use, which makes 10 the next one.
    EXPECT_EQ(allocate_file_index(t), 10);
    // The difficulty comes first in the name and the file index second.
    EXPECT_EQ(replay_file_name(2, 7), u"replay_2_7.txt");

    // A replay that no record names (one of a record that could not be read)
    // is passed over, and so is anything else under its name; another
    // difficulty's replay is not.
    write("replay_2_10.txt", "0\n");
    std::filesystem::create_directory(settings("replay_2_11.txt"));
    // The link points at nothing, so a check that follows links would call the name free. It has
    // to count as taken all the same.
    std::filesystem::create_symlink("nowhere", settings("replay_2_12.txt"));
    write("replay_1_13.txt", "0\n");
    // 10 is a file, 11 a folder and 12 a dangling link. The replay numbered 13 belongs to
    // difficulty 1 and does not block 13 for difficulty 2.
    EXPECT_EQ(allocate_file_index(t), 13);
}

TEST_F(hiscore_file, a_name_that_is_not_utf16_is_still_stored)
{
    hiscore_table t(0);
    // 0xDC00 is the second half of a surrogate pair with no first half, which has no UTF-8 form.
    // Saving replaces it by U+FFFD instead of failing, so one odd name cannot keep the other
    // scores from being stored.
    t.insert(10, entry(std::u16string(u"a") + char16_t(0xDC00), 0));
    ASSERT_TRUE(t.save(0));
    hiscore_table back(0);
    ASSERT_TRUE(back.load(0));
    EXPECT_EQ(back.records.begin()->second.name, u"a\uFFFD");
}

// Some builds of the XML library copy a "&#x" in a value unescaped, as if it
// were a character reference already; a name must come back as typed and must
// never make the whole table unreadable.
TEST_F(hiscore_file, names_that_look_like_character_references_round_trip)
{
    // These cover a complete reference, one broken off by a letter that is no hex digit, one that
    // ends with the name, and one without digits among other ampersands. If the first were taken
    // as a reference it would come back as aA.
    const std::u16string names[] = {u"a&#x41;", u"&#xq", u"b&#x", u"&#x;&amp;&"};
    hiscore_table table(0);
    for (std::size_t i = 0; i < std::size(names); ++i)
        table.insert(static_cast<std::int32_t>(100 - i), entry(names[i], static_cast<std::int32_t>(i)));
    ASSERT_TRUE(table.save(0));
    hiscore_table back(0);
    EXPECT_TRUE(back.load(0));
    EXPECT_EQ(back.records, table.records);
}

TEST(hiscore_reader, a_file_cut_short_gives_its_whole_records)
{
    hiscore_table table(0);
    table.insert(300, entry(u"a", 4, {{3, 4, 1, 2}}));
    table.insert(200, entry(u"b", 0, {{5, 6, 0, 0}, {7, 8, 2, 1}}));
    table.insert(100, entry(u"c", 2));
    const std::string file = table.write(0);
    // At every length the records read are the first ones of the table, each
    // whole with all its towers, and the file counts as damaged.
    std::size_t most = 0;
    // Stops one byte short of the whole file, so a false result is right at every length, 0
    // included.
    for (std::size_t length = 0; length < file.size(); ++length) {
        SCOPED_TRACE(length);
        hiscore_table cut(0);
        EXPECT_FALSE(cut.read(file.substr(0, length), 0));
        // Must be an ASSERT: with more records than the table has, the iterator below would run
        // past its end.
        ASSERT_LE(cut.records.size(), table.records.size());
        EXPECT_GE(cut.records.size(), most) << "a longer part never gives fewer records";
        most = cut.records.size();
        auto want = table.records.begin();
        for (const auto& record : cut.records)
            EXPECT_EQ(record, *want++);
    }
    // All three are reached before the end, because a cut inside the closing root tag leaves every
    // record whole.
    EXPECT_EQ(most, 3u);

    // Where the cut falls decides which records are whole.
    const auto at = [&](const std::string& mark, std::size_t behind = 0) {
        // Cuts at the first place the mark is found. With behind left at 0 the mark itself is
        // gone, 9 keeps the whole of </record>, and 3 leaves </r of the closing root tag.
        return file.substr(0, file.find(mark) + behind);
    };
    // A record counts from its own closing mark on. The cuts at the tower in row 7 come after a
    // complete first tower of b, and b is still dropped, since a record with some of its towers
    // missing would look whole.
    const std::pair<std::string, std::vector<std::u16string>> cuts[] = {
        {at("<record name=\"a\""), {}},
        {at("type=\"1\""), {}},
        {at("</record>", 9), {u"a"}},
        {at("<tower row=\"7\""), {u"a"}},
        {at("<tower row=\"7\"", 20), {u"a"}},
        {at("<record name=\"c\""), {u"a", u"b"}},
        {at("<record name=\"c\"", 30), {u"a", u"b"}},
        {at("</root>"), {u"a", u"b", u"c"}},
        {at("</root>", 3), {u"a", u"b", u"c"}},
    };
    for (const auto& [bytes, names] : cuts) {
        SCOPED_TRACE(bytes);
        hiscore_table cut(0);
        EXPECT_FALSE(cut.read(bytes, 0));
        std::vector<std::u16string> read_names;
        for (const auto& [score, e] : cut.records)
            read_names.push_back(e.name);
        EXPECT_EQ(read_names, names);
    }
}

// Keeping the records before a cut is for text that is sound up to where it ends. When something
// is wrong earlier, even the complete record a is not kept.
TEST(hiscore_reader, only_a_document_cut_short_is_pieced_together)
{
    const std::string a = "<record name=\"a\" score=\"30\" file_index=\"0\" />";
    // Malformed before the end, or deeper than any table: nothing is made of it.
    const std::string refused[] = {
        "<root>" + a + "</record><record name=\"b\" score=\"1\" file_index=\"1\" />",
        "<root>" + a + "<record name=\"b\" <x score=\"1\"",
        "<root>" + a + "</root><root>",
        "<root>" + a + std::string(40, '<') + "<a>",
        "<root>" + a +
            [] {
                // A table nests three deep, with root, record and tower, so forty levels are far
                // beyond it although the text itself is merely unfinished.
                std::string deep;
                for (int i = 0; i < 40; ++i)
                    deep += "<a>";
                return deep;
            }(),
    };
    for (const auto& bytes : refused) {
        SCOPED_TRACE(bytes);
        EXPECT_TRUE(parse(bytes, false).records.empty());
    }
    // Comments, declarations and quoted marks before the cut are passed over.
    const hiscore_table t =
        parse("<?xml version=\"1.0\"?><root><!-- </root> -->" + a +
                  "<record name=\"b>/\" score=\"20\" file_index=\"1\"></record><record name=\"c\" sc",
              false);
    // The </root> inside the comment closes nothing, and the > and / in the name of b do not end
    // its tag. The record c is cut within its attributes and falls away.
    EXPECT_EQ(order(t), (std::vector<std::pair<std::int32_t, std::u16string>>{{30, u"a"}, {20, u"b>/"}}));
}

TEST_F(hiscore_file, a_damaged_file_is_kept_aside_before_it_is_written_over)
{
    // Record a is whole and b breaks off inside a tower, so loading keeps one record and has a
    // loss to report.
    const std::string cut = "<root version=\"1\"><record name=\"a\" score=\"30\" file_index=\"0\" /><record name=\"b\" "
                            "score=\"20\" file_index=\"1\"><tower row=\"1\"";
    write("hiscore_1.xml", cut);
    hiscore_table table(1);
    // Has to stand before the load, whose message on stderr is what the test reads.
    test_support::stderr_capture capture;
    EXPECT_FALSE(table.load(0));
    // The player is told which file lost a record, and where it is kept.
    const std::string said = capture.take();
    EXPECT_NE(said.find("hiscore_1.xml: "), std::string::npos) << said;
    EXPECT_NE(said.find("passed over"), std::string::npos) << said;
    EXPECT_NE(said.find("kept as hiscore_1.xml.bad"), std::string::npos) << said;
    ASSERT_EQ(table.records.size(), 1u);
    EXPECT_EQ(allocate_file_index(table), 1) << "no replay file of index 1 is there";
    // Index 1 belonged to the lost record b. The table no longer knows it, so the replay file on
    // disk is the one sign that the number is taken.
    write("replay_1_1.txt", "0\n");
    EXPECT_EQ(allocate_file_index(table), 2) << "the unreadable record's replay is spared";

    table.insert(10, entry(u"new", 2));
    // This save replaces a file that had lost a record, so the damaged bytes must first be copied
    // to the .bad name. Otherwise the rest of b would be gone for good.
    ASSERT_TRUE(table.save(0));
    EXPECT_EQ(read("hiscore_1.xml.bad"), cut);
    EXPECT_EQ(read("hiscore_1.xml"), table.write(0));

    // A file that reads whole is simply replaced; the copy stays as it was.
    table.insert(5, entry(u"next", 3));
    ASSERT_TRUE(table.save(0));
    EXPECT_EQ(read("hiscore_1.xml.bad"), cut);

    // When the copy cannot be kept the damaged file is not written over.
    write("hiscore_1.xml", "no table");
    {
        // Every creation of a file fails with the disk-full error while this object lives, so no
        // copy can be made. The braces end it before the checks below.
        const platform::disk_seam full_disk(platform::disk_step_kind::create, ENOSPC, platform::disk_seam::how::always);
        EXPECT_FALSE(table.save(0));
    }
    EXPECT_EQ(read("hiscore_1.xml"), "no table");
    // The earlier copy must not be given up for the newer damage either.
    EXPECT_EQ(read("hiscore_1.xml.bad"), cut);
}

// Insert does not trim the table, so records past the tenth stay in it, and their indexes can be
// asked for.
TEST(hiscore_names, records_behind_the_first_ten_give_their_file_indexes_free)
{
    hiscore_table table(0);
    for (int i = 0; i < 10; ++i)
        table.insert(100 + i, entry(u"p", i));
    EXPECT_TRUE(dropped_file_indexes(table).empty());
    table.insert(50, entry(u"low", 11));
    table.insert(500, entry(u"top", 12));
    // Thirteen records now rank 500, 109 down to 101, then 100, 50 and 40. The last one carries
    // index 3, which the record with 103 still uses, so freeing it would take the number from a
    // kept record.
    table.insert(40, entry(u"shares a kept index", 3));
    // Index 0 (score 100) and 11 drop out; 3 is still used by a kept record.
    EXPECT_EQ(dropped_file_indexes(table), (std::vector<std::int32_t>{0, 11}));
}

TEST(hiscore_towers, a_record_holds_at_most_a_largest_board_of_towers)
{
    // A full largest board still reads, as the game wrote it; one tower more
    // is no record of a game, and its map would take ages to build.
    for (const std::size_t count : {max_record_towers, max_record_towers + 1, std::size_t{200000}}) {
        SCOPED_TRACE(count);
        std::string towers;
        // Walks 32 rows and then the next of 28 columns: 33 gives row 1, column 1. After 896 cells
        // it starts again at 0, 0, so the largest count repeats cells.
        for (std::size_t i = 0; i < count; ++i)
            towers += "<tower row=\"" + std::to_string(i % 32) + "\" col=\"" + std::to_string(i / 32 % 28) +
                      "\" type=\"1\" upgrade=\"0\" />";
        const std::string file = "<root><record name=\"a\" score=\"9\" file_index=\"0\">" + towers +
                                 "</record><record name=\"b\" score=\"5\" file_index=\"1\" /></root>";
        // The limit itself is still allowed, and one more tower costs the whole record instead of
        // being trimmed off.
        const bool fits = count <= max_record_towers;
        const hiscore_table t = parse(file, fits);
        ASSERT_EQ(t.records.size(), fits ? 2u : 1u) << "the other record stays";
        // When a is refused, the first record is b, which has no towers to count.
        if (fits) {
            EXPECT_EQ(t.records.begin()->second.towers.size(), count);
        }
    }
}
