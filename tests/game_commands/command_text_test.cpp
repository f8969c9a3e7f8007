/*
 * Tests the text form of recorded commands: a header number, then words made of a command code and
 * its fields, joined by commas. Most tests pass text through read_commands() and compare the list
 * by way of words(); others go through write_commands() or through files and the processor's
 * shared state. Together they fix what a reader may rely on after damage, a missing header or a
 * missing file. The file test resets the shared state before and after use, because the lists and
 * header outlive a single call.
 */
#include "game/commands.hpp"
#include "platform/folders.hpp"
#include "tests/game_commands/command_words.hpp"
#include "tests/support/test_support.hpp"

#include <gtest/gtest.h>
#include <vector>

using namespace commands;
using replay_test::words;

namespace {

processor::read_status read(const std::string& text, command_list& list, std::int32_t offset = 0)
{
    // For tests that don't look at the header; the value read into it is dropped.
    std::int32_t header = -7;
    return processor::read_commands(text, offset, list, header);
}

} // namespace

TEST(command_text, a_written_replay_reads_back_word_for_word)
{
    const std::string file = "0\n7,411\n1,124\n3,4,6,0\n1,31\n2\n1,519\n4,4,6\n5,1,2\n8,33,412\n";
    command_list list;
    std::int32_t header = 99;
    const auto status = processor::read_commands(file, 0, list, header);
    EXPECT_TRUE(status.complete) << status.error;
    EXPECT_EQ(header, 0);
    ASSERT_EQ(list.size(), 9u);
    EXPECT_EQ(list.front().which(), random_seed_kind);
    // Writing must give the same text to the byte, including the line break after the last
    // command.
    EXPECT_EQ(processor::write_commands(list, header, 0), file);
}

TEST(command_text, cells_are_stored_relative_to_the_offset)
{
    command_list list;
    list.emplace_back(build_command{5, 9, 4});
    list.emplace_back(random_seed_command{5});
    list.emplace_back(wait_command{5});
    list.emplace_back(sell_command{3, 3});
    list.emplace_back(board_click_command{6, 6});
    // The offset is taken from row and column and from nothing else: build 5,9,4 becomes 2,6,4
    // with offset 3, and sell 3,3 becomes 0,0. Reading with the same offset adds it back.
    const std::string text = processor::write_commands(list, 12, 3);
    EXPECT_EQ(text, "12\n3,2,6,4\n7,5\n1,5\n4,0,0\n") << "seeds and waits are never shifted, clicks never written";

    command_list back;
    std::int32_t header = 0;
    EXPECT_TRUE(processor::read_commands(text, 3, back, header).complete);
    EXPECT_EQ(header, 12);
    EXPECT_EQ(words(back), (std::vector<std::string>{"3,5,9,4", "7,5", "1,5", "4,3,3"}));
}

TEST(command_text, any_white_space_separates_words)
{
    // The second form is the layout the writer produces. The first lacks the final line break, so
    // the last word must also end at the end of the text.
    const std::string forms[] = {
        "0\n7,1\n2\n3,4,6,1",
        "0\n7,1\n2\n3,4,6,1\n",
        "0\r\n7,1\r\n2\r\n3,4,6,1\r\n",
        "  0 7,1\t2   3,4,6,1  ",
    };
    for (const auto& text : forms) {
        command_list list;
        EXPECT_TRUE(read(text, list).complete);
        EXPECT_EQ(words(list), (std::vector<std::string>{"7,1", "2", "3,4,6,1"}));
    }
}

TEST(command_text, field_forms)
{
    command_list list;
    // A comma with nothing after it is accepted on a command without fields, while "4,4,6," in the
    // next test is damage. The last number is the lowest that fits in 32 bits.
    EXPECT_TRUE(read("0 2, 6,3,4 1,+5 7,-2147483648", list).complete);
    EXPECT_EQ(words(list), (std::vector<std::string>{"2", "6,3,4", "1,5", "7,-2147483648"}))
        << "\"2,\" carries no fields; a board click is read";
}

TEST(command_text, damage_keeps_the_commands_before_it)
{
    const char* damaged[] = {
        "0",             // unknown code
        "9,1",           // unknown code
        "x",             // not a command
        "1",             // wait without its count
        "3,4,6",         // build cut short
        "3,4,,1",        // empty field
        "4,4,6,",        // "," at the end
        "5,4,six",       // not a number
        "7,99999999999", // beyond 32 bits
        "1,-1",          // negative wait
        "1,2000000000",  // absurd wait
        "3,40,6,0",      // row off the board
        "6,4,-1",        // column off the board
        "1;5",           // no "," after the code
    };
    for (const char* word : damaged) {
        SCOPED_TRACE(word);
        command_list list;
        // The bad word stands between good ones. Reading stops there, so "2" and "1,9" are dropped
        // although they are valid, and the two commands before it stay in the list.
        const auto status = read(std::string("0 7,3 1,4 ") + word + " 2 1,9", list);
        EXPECT_FALSE(status.complete);
        EXPECT_FALSE(status.error.empty());
        EXPECT_EQ(words(list), (std::vector<std::string>{"7,3", "1,4"}));
    }
}

TEST(command_text, no_more_commands_than_a_game_records_are_read)
{
    // The limit itself must still read as complete. One command more makes the status incomplete,
    // but the list keeps the commands up to the limit.
    for (const std::size_t count : {processor::max_command_count, processor::max_command_count + 1}) {
        SCOPED_TRACE(count);
        std::string text = "0";
        for (std::size_t i = 0; i < count; ++i)
            text += " 2";
        command_list list;
        const auto status = read(text, list);
        EXPECT_EQ(status.complete, count <= processor::max_command_count);
        EXPECT_EQ(list.size(), processor::max_command_count);
    }
}

TEST(command_text, a_file_without_a_header_gives_nothing)
{
    // In the last text "7,1" stands where the header belongs and is not a plain number, so it is
    // refused and not taken as a command.
    for (const char* text : {"", "   \n", "seven 7,1 2", "7,1 2"}) {
        SCOPED_TRACE(text);
        command_list list;
        // The list starts filled and the header at 42 to show the difference on failure: the list
        // is emptied, the header is left as it was.
        list.emplace_back(next_wave_command{});
        std::int32_t header = 42;
        EXPECT_FALSE(processor::read_commands(text, 0, list, header).complete);
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(header, 42);
    }
}

TEST(command_files, read_and_write_through_the_record_list)
{
    test_support::scoped_data_home home;
    // The folders are reset once the test's data home is in place and before the settings folder
    // is asked for, since the path is built from it.
    platform::reset_folders();
    const std::u16string path = get_settings_folder() + u"replay_0_0.txt";

    processor::reset();
    // Puts a command in the list so that the missing file can be seen to empty it.
    processor::state().record_list.emplace_back(wait_command{1});
    EXPECT_TRUE(processor::deserialize(path, 0).complete) << "a missing file is not damage";
    EXPECT_TRUE(processor::state().record_list.empty());

    test_support::write_file(platform::to_path(path), "5\r\n7,9\r\n1,3\r\n");
    EXPECT_TRUE(processor::deserialize(path, 1).complete);
    EXPECT_EQ(processor::state().file_header, 5);
    // A click is recorded but not written, so the file below has just the seed and the wait.
    // Neither is shifted by offset 1, and the "\r\n" endings come back as "\n".
    processor::state().record_list.emplace_back(board_click_command{2, 2});
    ASSERT_TRUE(processor::serialize(path, 1));
    EXPECT_EQ(test_support::read_file(platform::to_path(path)), "5\n7,9\n1,3\n");

    // Clearing empties both lists and keeps the header; the reset puts back
    // the header too, so the next game or test starts as the program does.
    processor::state().playback_list.emplace_back(next_wave_command{});
    processor::clear();
    EXPECT_TRUE(processor::state().record_list.empty());
    EXPECT_TRUE(processor::state().playback_list.empty());
    EXPECT_EQ(processor::state().file_header, 5);
    // clear() has just emptied the list, so it is filled again to show that reset() empties it
    // too.
    processor::state().record_list.emplace_back(wait_command{1});
    processor::reset();
    EXPECT_TRUE(processor::state().record_list.empty());
    EXPECT_EQ(processor::state().file_header, 0);
    platform::reset_folders();
}
