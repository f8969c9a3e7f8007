// The tests' own main: headless SDL drivers unless the caller chose others,
// and the source folder for committed fixtures.
#include <cstdlib>
#include <gtest/gtest.h>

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
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
