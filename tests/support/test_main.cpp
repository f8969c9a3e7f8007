// The tests' own main: headless SDL drivers unless the caller chose others,
// the source folder for committed fixtures, a player folder of the process's
// own, and every test started from the game generator's state of a fresh
// process.
#include <cstdlib>
#include <optional>
#include <string_view>
#include <gtest/gtest.h>

#include "foundation/game_random.hpp"
#include "tests/support/test_support.hpp"

namespace {

// The game's generator is per thread and lives as long as the process: a
// game a test plays draws its seed from it, so without this a test's game
// would depend on the draws of the tests run before it in the same process
// (a sniper that scores, or not, in a shuffled run).
class fresh_generator : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { game_random::srand(1); }
};

} // namespace

// The leak checker of the sanitizer build reads this. Fontconfig keeps a few
// hundred bytes of its own for the whole run once it is first asked for a
// face (the GUI font's fallback for characters it lacks); that is not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
#ifdef VARNHOLT_SOURCE_DIR_DEFAULT
    setenv("VARNHOLT_SOURCE_DIR", VARNHOLT_SOURCE_DIR_DEFAULT, 0);
#endif
    // Whatever the environment says: a shell that runs ctest seldom sets
    // XDG_DATA_HOME, and the game's default under it is the real player's
    // ~/.local/share. Tests that want a folder of their own (scoped_data_home)
    // put this one back when they end.
    // A death test's child (run again from the start, in the "threadsafe"
    // style) keeps the folder of the process that started it: it ends
    // with _exit, and a folder of its own would be left behind.
    bool death_test_child = false;
    for (int i = 1; i < argc; ++i)
        death_test_child = death_test_child || std::string_view(argv[i]).starts_with("--gtest_internal_run_death_test");
    std::optional<test_support::temp_dir> data_home;
    if (!death_test_child) {
        data_home.emplace();
        setenv("XDG_DATA_HOME", data_home->path().c_str(), 1);
    }
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new fresh_generator);
    return RUN_ALL_TESTS();
}
