// Every program in tools/ meets a bad input with a message on stderr and
// exit status 1: never an abort (status 134) that a build step or a script
// would take for a crash, never a silent failure.
#include "tests/support/test_support.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct outcome {
    int status = -1;
    std::string said; // stdout and stderr together
    std::string out, err;
};

// Runs a shell command line in `dir`, its output kept in `logs`; a program
// ended by a signal reads as 128 + the signal, as a shell reports it.
outcome run_in(const fs::path& dir, const std::string& command, const fs::path& logs)
{
    const fs::path log = logs / "said.log", out = logs / "out.log", err = logs / "err.log";
    const std::string line = "cd '" + dir.string() + "' && { { " + command + " ; } > '" + out.string() + "' 2> '" +
                             err.string() + "' ; } ; s=$? ; cat '" + out.string() + "' '" + err.string() + "' > '" +
                             log.string() + "' ; exit $s";
    const int raw = std::system(line.c_str());
    outcome o;
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    o.said = test_support::read_file(log);
    o.out = test_support::read_file(out);
    o.err = test_support::read_file(err);
    return o;
}

outcome run_in(const fs::path& dir, const std::string& command)
{
    return run_in(dir, command, dir);
}

// `text` with its first `word` (a placeholder of a table) put as `by`.
std::string replaced(std::string text, const std::string& word, const std::string& by)
{
    if (const auto at = text.find(word); at != std::string::npos)
        text.replace(at, word.size(), by);
    return text;
}

fs::path bin_dir()
{
    return test_support::resources_dir().parent_path();
}

std::string program(const char* name)
{
    return "'" + (bin_dir() / name).string() + "'";
}

// Runs `tool args` in a folder `here` of `dir` that holds only an empty
// `out`, its input closed and its logs beside `here`, so that
// expect_nothing_written(dir) sees every file it made. The bound only ends a
// tool that waits or reads for ever, so that the test fails instead of
// hanging.
outcome run_in_fresh_folder(const test_support::temp_dir& dir, const std::string& tool, const std::string& args)
{
    const fs::path here = dir.path() / "here";
    fs::create_directories(here / "out");
    return run_in(here, "timeout -k 2 30 " + program(tool.c_str()) + " " + args + " < /dev/null", dir.path());
}

void expect_nothing_written(const test_support::temp_dir& dir)
{
    const fs::path here = dir.path() / "here";
    EXPECT_EQ(std::distance(fs::directory_iterator(here), fs::directory_iterator()), 1) << "nothing written";
    EXPECT_TRUE(fs::is_empty(here / "out")) << "nothing written";
}

// A copy of the install (the program linked or copied beside a resources
// folder of its own) whose files a test may damage.
fs::path own_install(const fs::path& dir, const char* name)
{
    const fs::path game = dir / "game";
    fs::create_directories(game);
    std::error_code error;
    fs::create_hard_link(bin_dir() / name, game / name, error);
    if (error)
        fs::copy_file(bin_dir() / name, game / name);
    fs::copy(test_support::resources_dir(), game / "resources", fs::copy_options::recursive);
    return game;
}

} // namespace

TEST(tool_failures, each_tool_says_what_failed_and_ends_with_status_1)
{
    struct row {
        const char* tool;
        std::string args;   // run in a fresh folder holding the files below
        const char* expect; // a part of the message
    };
    // clang-format off
    const row rows[] = {
        {"varnholt_bmp_png", "bad.bmp out.png", "bad.bmp"},
        {"varnholt_bmp_png", "bad.png out.bmp", "bad.png"},
        {"modgen", "bad.score out.mod", "modgen: "},
        {"modgen", "missing.score out.mod", "missing.score"},
        // Numbers of a score are bounded too: a volume past 32 bits used to
        // wrap to 0 and pass, a length asked for more memory than there is.
        {"modgen", "volume.score out.mod", "modgen: line 1: volume must be 0..64, not 4294967296"},
        {"modgen", "long.score out.mod", "modgen: line 1: seconds must be 0.."},
        {"modgen", "rows.score out.mod", "modgen: line 3: rows after * must be 1..64, not 4294967297"},
        {"sfxgen", "--check empty", "sfxgen: "},
        {"sfxgen", "plain/under", "sfxgen: cannot write"},
        {"resgen", "missing res.dat", "resgen: "},
        {"tutorialgen", "bad.script out.txt", "tutorialgen: "},
        {"tutorialgen", "missing.script out.txt", "missing.script"},
        {"hiscore_seed", "plain/under.xml < /dev/null", "plain/under.xml"},
        {"hiscore_seed", "out.xml < bad.entries", "not a tower"},
        // A cell the board offset would carry past 32 bits used to overflow.
        {"hiscore_seed", "out.xml 1 < far_row.entries",
         "hiscore_seed: the board offset carries this tower's cell past 2147483647: 2147483647,5,0,0"},
        {"hiscore_seed", "out.xml 3 < far_col.entries",
         "hiscore_seed: the board offset carries this tower's cell past 2147483647: 5,2147483645,0,0"},
        // An endless input is cut at what a hiscore file may hold.
        {"hiscore_seed", "out.xml < /dev/zero", "hiscore_seed: the standard input holds more than 1048576 bytes"},
        {"varnholt_sim", "--replay game.txt", "game.txt"},
        {"varnholt_sim", "--script missing.script", "missing.script"},
        {"varnholt_sim", "--script bad.script", "varnholt_sim: "},
        {"helpgen", "--check empty", "helpgen: "},
        {"board_frames", "--out plain/under --at 5", "board_frames: "},
        {"varnholt_logo", "plain/under.bmp", "plain/under.bmp"},
        {"varnholt_sheet", "plain/under.png", "plain/under.png"},
        {"varnholt_vector_sheet", "plain/under.png", "plain/under.png"},
        {"text_sheet", "plain/under.png", "plain/under.png"},
        {"skin_sheet", "plain/under.png", "plain/under.png"},
        {"varnholt_test_server", "--version missing.txt --logo missing.bmp --log logs --port-file plain/under",
         "varnholt_test_server: "},
    };
    // clang-format on
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.tool) + " " + r.args);
        test_support::temp_dir dir;
        test_support::write_file(dir.path() / "bad.bmp", "BM not a bitmap");
        test_support::write_file(dir.path() / "bad.png", "\x89PNG\r\n\x1a\n cut");
        test_support::write_file(dir.path() / "bad.score", "this is no score\n");
        test_support::write_file(dir.path() / "volume.score", "sample 1 kick kind=kick volume=4294967296\n");
        test_support::write_file(dir.path() / "long.score", "sample 1 kick kind=kick seconds=1e300\n");
        test_support::write_file(dir.path() / "rows.score",
                                 "sample 1 kick kind=kick\npattern 0\nt0 C-2@1 C-2@1*4294967297\n");
        test_support::write_file(dir.path() / "bad.script", "10 fly away\n");
        test_support::write_file(dir.path() / "bad.entries", "100 anna 1,2\n");
        test_support::write_file(dir.path() / "far_row.entries", "100 anna 2147483647,5,0,0\n");
        test_support::write_file(dir.path() / "far_col.entries", "100 anna 1,2,0,0 5,2147483645,0,0\n");
        test_support::write_file(dir.path() / "game.txt", "5\n7,5\n");
        test_support::write_file(dir.path() / "plain", "a file where a folder should be");
        fs::create_directory(dir.path() / "empty");
        // The bound only ends a tool that waits or reads for ever, so that
        // the test fails instead of hanging.
        const outcome o = run_in(dir.path(), "timeout -k 2 30 " + program(r.tool) + " " + r.args);
        EXPECT_EQ(o.status, 1) << o.said;
        EXPECT_NE(o.said.find(r.expect), std::string::npos) << o.said;
        for (const char* output : {"out.xml", "out.mod"})
            EXPECT_FALSE(fs::exists(dir.path() / output)) << "nothing written";
    }
}

TEST(tool_failures, a_number_a_tool_cannot_take_ends_it_with_status_2_and_its_usage)
{
    // Past 64 bits such numbers used to wrap or saturate and the tool went on
    // (ending with status 0); an area past any window asked for a picture
    // larger than memory.
    struct row {
        const char* tool;
        const char* args;
        const char* expect; // a part of the message after the tool's name
    };
    const char* const huge = "99999999999999999999";
    // clang-format off
    const row rows[] = {
        {"hiscore_seed", "out/t.xml x < /dev/null", "the board offset takes a whole number from 0 to 3, not \"x\""},
        {"hiscore_seed", "out/t.xml 2x < /dev/null", "the board offset takes a whole number from 0 to 3, not \"2x\""},
        {"hiscore_seed", "out/t.xml 4 < /dev/null", "the board offset takes a whole number from 0 to 3, not \"4\""},
        {"hiscore_seed", "out/t.xml HUGE < /dev/null", "the board offset takes a whole number"},
        {"board_frames", "--out out --at 5,HUGE", "--at takes a whole number from 0 to 9223372036854775807, not \"HUGE\""},
        {"board_frames", "--out out --at -5", "--at takes a whole number"},
        {"board_frames", "--out out --at 5 --difficulty 4", "--difficulty takes a whole number from 0 to 3"},
        {"board_frames", "--out out --at 5 --seed HUGE", "--seed takes a whole number from 0 to 4294967295"},
        {"board_frames", "--out out --at 5 --area 2000000000x2000000000", "the board area must be 1 to 4096 pixels a side"},
        {"board_frames", "--out out --at 5 --area 65536x65536", "the board area must be 1 to 4096 pixels a side"},
        {"varnholt_sim", "--ticks HUGE --record out/r.txt", "--ticks takes a whole number from 0 to 9223372036854775807"},
        {"varnholt_sim", "--seed HUGE --record out/r.txt", "--seed takes a whole number from 0 to 4294967295"},
        {"varnholt_sim", "--seed -1 --record out/r.txt", "--seed takes a whole number"},
        {"varnholt_sim", "--area 0x364 --record out/r.txt", "the board area must be 1 to 4096 pixels a side"},
        {"varnholt_logo", "out/l.bmp HUGE 480", "the width takes a whole number from 16 to 4096"},
        {"varnholt_logo", "--word VARN out/l.bmp 594 4097", "the height takes a whole number from 16 to 4096"},
        {"skin_sheet", "out/s.png HUGE", "the cell size takes a whole number from 2 to 200"},
    };
    // clang-format on
    for (const row& r : rows) {
        const std::string args = replaced(r.args, "HUGE", huge);
        const std::string expect = replaced(r.expect, "HUGE", huge);
        SCOPED_TRACE(std::string(r.tool) + " " + args);
        test_support::temp_dir dir;
        fs::create_directory(dir.path() / "out");
        const outcome o = run_in(dir.path(), "timeout -k 2 30 " + program(r.tool) + " " + args);
        EXPECT_EQ(o.status, 2) << o.said;
        EXPECT_NE(o.said.find(std::string(r.tool) + ": " + expect), std::string::npos) << o.said;
        EXPECT_NE(o.said.find("usage: "), std::string::npos) << o.said;
        EXPECT_TRUE(fs::is_empty(dir.path() / "out")) << "nothing written";
    }
}

namespace {

// A tool that writes a file, and a command line that makes it write one.
// OUTPUT stands for the path given to the tool; `output` is the file it
// writes first.
struct output_tool {
    const char* tool;
    std::string args;
    const char* output;
    bool makes_its_folder; // so a missing folder is no fault for it
    bool serves;           // runs until it is stopped, once its output is there
};

std::vector<output_tool> output_tools()
{
    const std::string tables = "'" + (test_support::source_dir() / "tools" / "resgen").string() + "'";
    const std::string score = "'" + (test_support::source_dir() / "tools" / "modgen" / "menu_bg.score").string() + "'";
    const std::string script = "'" + (test_support::source_dir() / "tools" / "tutorial" / "script.txt").string() + "'";
    const std::string icon = "'" + (test_support::source_dir() / "resources" / "icon.bmp").string() + "'";
    // clang-format off
    return {
        {"hiscore_seed", "OUTPUT < /dev/null", "out/hiscore_0.xml", false, false},
        {"modgen", score + " OUTPUT", "out/menu_bg.mod", false, false},
        {"resgen", tables + " OUTPUT", "out/resources.dat", false, false},
        {"sfxgen", "out", "out/creature_die.wav", false, false},
        {"helpgen", "out", "out/help_board.bmp", false, false},
        {"icongen", "OUTPUT", "out/icon.bmp", false, false},
        {"tutorialgen", script + " OUTPUT", "out/tutorial.txt", false, false},
        {"varnholt_logo", "OUTPUT", "out/logo.bmp", false, false},
        {"varnholt_bmp_png", icon + " OUTPUT", "out/icon.png", false, false},
        {"varnholt_sheet", "OUTPUT", "out/sheet.png", false, false},
        {"varnholt_vector_sheet", "OUTPUT", "out/vector_sheet.png", false, false},
        {"text_sheet", "OUTPUT", "out/text_sheet.png", false, false},
        {"skin_sheet", "OUTPUT 8", "out/skin_sheet.png", false, false},
        {"board_frames", "--out out --at 5", "out/tick_00005.png", true, false},
        {"varnholt_sim", "--area 308x364 --ticks 10 --quiet --record OUTPUT", "out/replay_0_0.txt", false, false},
        {"varnholt_test_server", "--version v.txt --logo l.svg --log logs --port-file OUTPUT", "out/port", false, true},
    };
    // clang-format on
}

} // namespace

TEST(tool_failures, an_output_that_is_no_regular_file_is_refused_and_left_as_it_was)
{
    // The tools used to open a FIFO and wait, turn a device into a regular
    // file by renaming over it, fail without a word, or rename a writable
    // copy over a read-only file.
    // A device is made in the test's folder, never taken from /dev: a tool
    // that renamed over it would otherwise replace the system's own node
    // (when run as root). Where nodes cannot be made, those rows are skipped.
    struct fault_row {
        const char* what;
        bool (*make)(const fs::path& file); // false: cannot be made here
        const char* why;
        void (*still)(const fs::path& file); // checks the thing is as it was
    };
    static const auto null_device = [](const fs::path& node) {
        return ::mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    };
    // Beside the output's folder, so that the folder holds the output alone.
    static const auto node_for = [](const fs::path& f) { return f.parent_path().parent_path() / "node"; };
    const fault_row faults[] = {
        {"a FIFO", [](const fs::path& f) { return ::mkfifo(f.c_str(), 0600) == 0; }, "it is a FIFO",
         [](const fs::path& f) { EXPECT_TRUE(fs::is_fifo(fs::symlink_status(f))); }},
        {"a device", [](const fs::path& f) { return null_device(f); }, "it is a device",
         [](const fs::path& f) { EXPECT_TRUE(fs::is_character_file(fs::symlink_status(f))); }},
        {"a link to a device",
         [](const fs::path& f) {
             fs::create_symlink(node_for(f), f);
             return null_device(node_for(f));
         },
         "it is a device",
         [](const fs::path& f) {
             EXPECT_EQ(fs::read_symlink(f), node_for(f));
             EXPECT_TRUE(fs::is_character_file(fs::symlink_status(node_for(f))));
         }},
        {"a folder", [](const fs::path& f) { return fs::create_directory(f); }, "it is a folder",
         [](const fs::path& f) { EXPECT_TRUE(fs::is_directory(f) && fs::is_empty(f)); }},
        // Root may write any file: the tools refuse it all the same.
        {"a read-only file",
         [](const fs::path& f) {
             test_support::write_file(f, "kept");
             fs::permissions(f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             return true;
         },
         "it is read-only",
         [](const fs::path& f) {
             EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(f)));
             EXPECT_EQ(test_support::read_file(f), "kept");
             EXPECT_EQ(fs::status(f).permissions() & fs::perms::all,
                       fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         }},
        {"in a missing folder", nullptr, "its folder is missing",
         [](const fs::path& f) { EXPECT_FALSE(fs::exists(f.parent_path())); }},
    };
    for (const output_tool& t : output_tools()) {
        for (const fault_row& f : faults) {
            if (!f.make && t.makes_its_folder)
                continue;
            const std::string args = replaced(t.args, "OUTPUT", t.output);
            SCOPED_TRACE(std::string(t.tool) + " " + args + ", " + f.what);
            test_support::temp_dir dir;
            test_support::write_file(dir.path() / "v.txt", "1.0\n");
            test_support::write_file(dir.path() / "l.svg", "");
            const fs::path output = dir.path() / t.output;
            if (f.make) {
                fs::create_directory(output.parent_path());
                if (!f.make(output))
                    continue;
            }
            const outcome o = run_in(dir.path(), "timeout -k 2 30 " + program(t.tool) + " " + args);
            EXPECT_EQ(o.status, 1) << o.said;
            EXPECT_NE(o.said.find(std::string(t.tool) + ": cannot write " + t.output + ": " + f.why), std::string::npos)
                << o.said;
            f.still(output);
            if (f.make) {
                // No temporary file left beside it either.
                int entries = 0;
                for ([[maybe_unused]] const auto& e : fs::directory_iterator(output.parent_path()))
                    ++entries;
                EXPECT_EQ(entries, 1);
            }
        }
    }
}

TEST(tool_failures, an_output_that_is_a_link_to_a_file_is_written_through_and_stays_a_link)
{
    // As cp writes through it: the link is where the user keeps the file. A
    // rename over the link would put a plain file in its place.
    for (const output_tool& t : output_tools()) {
        SCOPED_TRACE(t.tool);
        test_support::temp_dir dir;
        test_support::write_file(dir.path() / "v.txt", "1.0\n");
        test_support::write_file(dir.path() / "l.svg", "");
        fs::create_directory(dir.path() / "out");
        fs::create_directory(dir.path() / "elsewhere");
        const fs::path target = dir.path() / "elsewhere" / "file";
        test_support::write_file(target, "old");
        fs::create_symlink(target, dir.path() / t.output);
        std::string command = program(t.tool) + " " + replaced(t.args, "OUTPUT", t.output);
        if (t.serves)
            command = "{ " + command + " & } ; pid=$! ; i=0 ; while [ \"$(cat " + t.output +
                      ")\" = old ] && [ $i -lt 300 ] ; do sleep 0.1 ; i=$((i + 1)) ; done ; kill $pid ; wait $pid";
        else
            command = "timeout -k 2 60 " + command;
        const outcome o = run_in(dir.path(), command);
        EXPECT_EQ(o.status, 0) << o.said;
        std::error_code no_link;
        EXPECT_EQ(fs::read_symlink(dir.path() / t.output, no_link), target) << "still the link";
        const std::string written = test_support::read_file(target);
        EXPECT_TRUE(written != "old" && !written.empty()) << "the target holds the output";
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "elsewhere"), fs::directory_iterator()), 1)
            << "no temporary file left beside the target";
    }
}

TEST(tool_failures, help_prints_the_usage_and_no_option_is_ever_taken_for_a_file)
{
    // Six tools took --help for the name of their output: they wrote a file
    // of that name and ended with status 0. Each word is given alone and
    // after a command line that would write a file.
    std::vector<std::pair<std::string, std::string>> tools;
    for (const output_tool& t : output_tools())
        tools.emplace_back(t.tool, replaced(t.args, "OUTPUT", t.output));
#ifdef VARNHOLT_TEST_DEMOS
    tools.emplace_back("audio_demo", "--render menu 1 out/menu.wav");
    tools.emplace_back("gui_gallery", "--shot out/gallery.png");
    tools.emplace_back("platform_demo", "--screenshot out/demo.bmp");
#endif
    struct word_row {
        const char* word;
        bool help;
    };
    const word_row words[] = {{"--help", true}, {"-h", true}, {"--bogus", false}, {"-x", false}, {"-", false}};
    for (const auto& [tool, args] : tools) {
        for (const word_row& w : words) {
            for (const std::string& line : {std::string(w.word), args + " " + w.word}) {
                SCOPED_TRACE(tool + " " + line);
                test_support::temp_dir dir;
                const outcome o = run_in_fresh_folder(dir, tool, line);
                if (w.help) {
                    EXPECT_EQ(o.status, 0) << o.said;
                    EXPECT_EQ(o.out.rfind("usage: " + tool, 0), 0u) << o.said;
                    EXPECT_EQ(o.err, "");
                } else {
                    EXPECT_EQ(o.status, 2) << o.said;
                    EXPECT_NE(o.err.find(tool + ": unknown option " + w.word + "\nusage: "), std::string::npos)
                        << o.said;
                    EXPECT_EQ(o.out, "");
                }
                expect_nothing_written(dir);
            }
        }
    }
}

TEST(tool_failures, an_option_without_its_value_takes_no_other_option_for_it)
{
    // varnholt_sim --record --quiet wrote a replay named "--quiet" and ended
    // with status 0. Each option that takes a value is given one that is an
    // option of the same tool, and given last, with nothing after it.
    struct row {
        const char* tool;
        const char* args;
        const char* option; // the one said to take a value
    };
    // clang-format off
    const row rows[] = {
        {"varnholt_sim",         "--ticks 10 --record --quiet",                     "--record"},
        {"varnholt_sim",         "--ticks 10 --quiet --record",                     "--record"},
        {"varnholt_sim",         "--replay --fast",                                 "--replay"},
        {"varnholt_sim",         "--script --record out/r.txt",                     "--script"},
        {"varnholt_sim",         "--ticks --quiet --record out/r.txt",              "--ticks"},
        {"varnholt_sim",         "--area --quiet --record out/r.txt",               "--area"},
        {"board_frames",         "--at 5 --out --difficulty 0",                     "--out"},
        {"board_frames",         "--out out --at --seed 7",                         "--at"},
        {"board_frames",         "--out out --at 5 --script",                       "--script"},
        {"varnholt_logo",        "out/l.bmp --word",                                "--word"},
        {"varnholt_test_server", "--version --logo l.svg --log logs --port-file p", "--version"},
        {"varnholt_test_server", "--version v.txt --logo l.svg --log logs --port-file --stall-upload", "--port-file"},
    };
    // clang-format on
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.tool) + " " + r.args);
        test_support::temp_dir dir;
        const outcome o = run_in_fresh_folder(dir, r.tool, r.args);
        EXPECT_EQ(o.status, 2) << o.said;
        EXPECT_NE(o.err.find(std::string(r.tool) + ": " + r.option + " takes a value\nusage: "), std::string::npos)
            << o.said;
        expect_nothing_written(dir);
    }
}

TEST(tool_failures, a_folder_on_standard_input_is_no_empty_table)
{
    // Read as nothing, it wrote an empty hiscore table with status 0.
    test_support::temp_dir dir;
    fs::create_directory(dir.path() / "folder");
    const outcome o = run_in(dir.path(), program("hiscore_seed") + " out.xml < folder");
    EXPECT_EQ(o.status, 1) << o.said;
    EXPECT_NE(o.said.find("hiscore_seed: the standard input cannot be read (Is a directory)"), std::string::npos)
        << o.said;
    EXPECT_FALSE(fs::exists(dir.path() / "out.xml"));
}

TEST(tool_failures, hiscore_seed_takes_a_cell_up_to_the_last_the_board_offset_leaves)
{
    // The game reads a stored cell back with the offset added; the largest
    // it can is 2147483647 less the offset.
    test_support::temp_dir dir;
    test_support::write_file(dir.path() / "edge.entries", "100 anna 2147483644,-2147483648,0,0\n");
    const outcome o = run_in(dir.path(), program("hiscore_seed") + " out.xml 3 < edge.entries");
    EXPECT_EQ(o.status, 0) << o.said;
    EXPECT_NE(test_support::read_file(dir.path() / "out.xml").find("row=\"2147483644\" col=\"-2147483648\""),
              std::string::npos);
}

TEST(tool_failures, board_frames_asked_for_a_tick_the_game_never_reaches_says_so)
{
    // It used to write nothing, say "0 frames written" and end with status 0.
    // The scripted game is won long before the tick asked for.
    test_support::temp_dir dir;
    const std::string script = "'" + (test_support::source_dir() / "tests/game/data/easy_win.txt").string() + "'";
    const outcome o =
        run_in(dir.path(), program("board_frames") + " --script " + script + " --out frames --at 5,99999999");
    EXPECT_EQ(o.status, 1) << o.said;
    EXPECT_NE(o.err.find("board_frames: the game ended at tick "), std::string::npos) << o.said;
    EXPECT_NE(o.err.find(" and never reached tick 99999999\n"), std::string::npos) << o.said;
    // The tick it reached is written all the same.
    EXPECT_TRUE(fs::exists(dir.path() / "frames" / "tick_00005.png"));
}

TEST(tool_failures, an_input_that_is_no_regular_file_ends_the_tool_at_once_saying_why)
{
    // INPUT stands for the file put in place; each tool reads it through the
    // game's one loader, so none waits on a FIFO or reads /dev/zero for ever.
    struct tool_row {
        const char* tool;
        std::string args;
        const char* input; // the path of the file that is damaged
    };
    const std::string tables = "'" + (test_support::source_dir() / "tools" / "resgen").string() + "'";
    // clang-format off
    const tool_row tools[] = {
        {"varnholt_sim", "--script INPUT", "game.script"},
        {"varnholt_sim", "--difficulty 0 --replay INPUT", "game.txt"},
        {"board_frames", "--script INPUT --out frames --at 5", "game.script"},
        {"modgen", "INPUT out.mod", "song.score"},
        {"tutorialgen", "INPUT out.txt", "tutorial.script"},
        {"resgen", "--check " + tables + " INPUT", "resources.dat"},
        {"sfxgen", "--check effects", "effects/creature_die.wav"},
        {"varnholt_bmp_png", "INPUT out.png", "picture.bmp"},
        {"varnholt_bmp_png", "INPUT out.bmp", "picture.png"},
        {"icongen", "--check INPUT", "icon.bmp"},
        {"helpgen", "--check effects", "effects/help_board.bmp"},
    };
    // clang-format on
    struct fault_row {
        const char* what;
        void (*make)(const fs::path& file);
        const char* why;
    };
    const fault_row faults[] = {
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "it is a FIFO"},
        {"/dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, "it is a device"},
        {"missing", [](const fs::path&) {}, "it is missing"},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }, "it is a folder"},
    };
    for (const tool_row& t : tools) {
        for (const fault_row& f : faults) {
            const std::string args = replaced(t.args, "INPUT", t.input);
            SCOPED_TRACE(std::string(t.tool) + " " + args + ", " + f.what);
            test_support::temp_dir dir;
            fs::create_directory(dir.path() / "effects");
            f.make(dir.path() / t.input);
            // The bound only ends a tool that waits, so that the test fails
            // instead of hanging: each ends at once.
            const outcome o = run_in(dir.path(), "timeout -k 2 20 " + program(t.tool) + " " + args);
            EXPECT_EQ(o.status, 1) << o.said;
            EXPECT_NE(o.said.find(std::string(t.input) + " cannot be read: " + f.why), std::string::npos) << o.said;
        }
    }
}

TEST(tool_failures, a_replay_or_script_that_cannot_be_read_plays_no_game)
{
    // A missing replay used to be played as an empty game, with its score and
    // status 0; a folder given as a script the same.
    test_support::temp_dir dir;
    fs::create_directory(dir.path() / "folder");
    for (const std::string args : {"--replay replay_0_1.txt", "--script folder"}) {
        SCOPED_TRACE(args);
        const outcome o = run_in(dir.path(), program("varnholt_sim") + " --quiet " + args);
        EXPECT_EQ(o.status, 1) << o.said;
        EXPECT_NE(o.said.find("varnholt_sim: "), std::string::npos) << o.said;
        EXPECT_EQ(o.said.find("\nscore "), std::string::npos) << "no game's score";
    }
}

TEST(tool_failures, a_damaged_skin_is_named_by_the_skin_sheet)
{
    // It used to end in an uncaught exception.
    test_support::temp_dir dir;
    const fs::path game = own_install(dir.path(), "skin_sheet");
    test_support::write_file(game / "resources" / "game_skin.xml", "<skin><creatures/></skin>");
    const outcome o = run_in(dir.path(), "'" + (game / "skin_sheet").string() + "' sheet.png");
    EXPECT_EQ(o.status, 1) << o.said;
    EXPECT_NE(o.said.find("skin_sheet: "), std::string::npos) << o.said;
    EXPECT_NE(o.said.find("game_skin.xml is damaged"), std::string::npos) << o.said;
    EXPECT_FALSE(fs::exists(dir.path() / "sheet.png"));
}

TEST(tool_failures, a_replay_plays_at_the_difficulty_its_name_carries)
{
    // Recorded at Hard, then played back: by the game's own name for it, by
    // another name with the difficulty given, and by another name alone.
    test_support::temp_dir dir;
    const std::string script = "'" + (test_support::source_dir() / "tests/game/data/easy_win.txt").string() + "'";
    const outcome recorded = run_in(dir.path(), program("varnholt_sim") + " --difficulty 2 --quiet --script " + script +
                                                    " --record replay_2_5.txt");
    ASSERT_EQ(recorded.status, 0) << recorded.said;
    const auto score_of = [](const std::string& said) {
        const std::size_t at = said.find("\nscore ");
        return at == std::string::npos ? std::string("none") : said.substr(at + 7, said.find('\n', at + 1) - at - 7);
    };
    ASSERT_NE(score_of(recorded.said), "none") << recorded.said;
    fs::copy_file(dir.path() / "replay_2_5.txt", dir.path() / "hard game.txt");

    const outcome by_name = run_in(dir.path(), program("varnholt_sim") + " --quiet --replay replay_2_5.txt");
    EXPECT_EQ(by_name.status, 0) << by_name.said;
    EXPECT_EQ(score_of(by_name.said), score_of(recorded.said));

    const outcome given =
        run_in(dir.path(), program("varnholt_sim") + " --quiet --difficulty 2 --replay 'hard game.txt'");
    EXPECT_EQ(given.status, 0) << given.said;
    EXPECT_EQ(score_of(given.said), score_of(recorded.said));

    // --difficulty wins over the name.
    const outcome easy =
        run_in(dir.path(), program("varnholt_sim") + " --quiet --difficulty 0 --replay replay_2_5.txt");
    EXPECT_EQ(easy.status, 0) << easy.said;
    EXPECT_NE(score_of(easy.said), score_of(recorded.said)) << "the same game at Easy";

    const outcome guessed = run_in(dir.path(), program("varnholt_sim") + " --quiet --replay 'hard game.txt'");
    EXPECT_EQ(guessed.status, 1) << guessed.said;
    EXPECT_NE(guessed.said.find("hard game.txt"), std::string::npos) << guessed.said;
    EXPECT_NE(guessed.said.find("--difficulty"), std::string::npos) << guessed.said;
    EXPECT_EQ(guessed.said.find("\nscore "), std::string::npos) << "no other game's score";
}
