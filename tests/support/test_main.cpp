// The tests' own main: headless SDL drivers unless the caller chose others,
// and the source folder for committed fixtures.
#include <cstdlib>
#include <gtest/gtest.h>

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
