// Every program in tools/ meets a bad input with a message on stderr and
// exit status 1: never an abort (status 134) that a build step or a script
// would take for a crash, never a silent failure.
#include "tests/support/test_support.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct outcome {
    int status = -1;
    std::string said; // stdout and stderr together
};

// Runs a shell command line in `dir`; a program ended by a signal reads as
// 128 + the signal, as a shell reports it.
outcome run_in(const fs::path& dir, const std::string& command)
{
    const fs::path log = dir / "said.log";
    const std::string line = "cd '" + dir.string() + "' && { " + command + " ; } > '" + log.string() + "' 2>&1";
    const int raw = std::system(line.c_str());
    outcome o;
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    o.said = test_support::read_file(log);
    return o;
}

fs::path bin_dir()
{
    return test_support::resources_dir().parent_path();
}

std::string program(const char* name)
{
    return "'" + (bin_dir() / name).string() + "'";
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
        {"sfxgen", "--check empty", "sfxgen: "},
        {"sfxgen", "plain/under", "sfxgen: cannot write"},
        {"resgen", "missing res.dat", "resgen: "},
        {"tutorialgen", "bad.script out.txt", "tutorialgen: "},
        {"tutorialgen", "missing.script out.txt", "missing.script"},
        {"hiscore_seed", "out.xml x < /dev/null", "hiscore_seed: the board offset \"x\" is not a whole number"},
        {"hiscore_seed", "out.xml 2x < /dev/null", "the board offset \"2x\""},
        {"hiscore_seed", "out.xml 99999999999 < /dev/null", "the board offset \"99999999999\""},
        {"hiscore_seed", "plain/under.xml < /dev/null", "plain/under.xml"},
        {"hiscore_seed", "out.xml < bad.entries", "not a tower"},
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
        test_support::write_file(dir.path() / "bad.script", "10 fly away\n");
        test_support::write_file(dir.path() / "bad.entries", "100 anna 1,2\n");
        test_support::write_file(dir.path() / "game.txt", "5\n7,5\n");
        test_support::write_file(dir.path() / "plain", "a file where a folder should be");
        fs::create_directory(dir.path() / "empty");
        const outcome o = run_in(dir.path(), program(r.tool) + " " + r.args);
        EXPECT_EQ(o.status, 1) << o.said;
        EXPECT_NE(o.said.find(r.expect), std::string::npos) << o.said;
    }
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
    };
    // clang-format on
    struct fault_row {
        const char* what;
        void (*make)(const fs::path& file);
        const char* why;
    };
    const fault_row faults[] = {
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "it is not a regular file"},
        {"/dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, "it is not a regular file"},
        {"missing", [](const fs::path&) {}, "it is missing"},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }, "it is a folder"},
    };
    for (const tool_row& t : tools) {
        for (const fault_row& f : faults) {
            std::string args = t.args;
            if (const auto at = args.find("INPUT"); at != std::string::npos)
                args.replace(at, 5, t.input);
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
