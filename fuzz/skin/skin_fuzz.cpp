// Any bytes given to the skin loader either load or stop with the skin error;
// nothing else escapes and every loaded table holds what the game draws.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "game/board_geometry.hpp"
#include "game/skin.hpp"
#include "platform/folders.hpp"

namespace {

// Namespace scope lets the exit handler reach this path without a capture, since atexit takes a
// plain function pointer.
std::filesystem::path settings_home;

void private_settings()
{
    // The fuzzer calls the entry point many times in one process, so the folder is made and the
    // exit handler registered on the first call only.
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    settings_home = std::filesystem::temp_directory_path() / ("skin_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(settings_home);
    ::setenv("XDG_DATA_HOME", settings_home.c_str(), 1);
    platform::reset_folders();
    std::atexit([] {
        // With an error code, a failed removal is not thrown as a filesystem error, which would
        // end the process from inside an exit handler.
        std::error_code ignored;
        std::filesystem::remove_all(settings_home, ignored);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    private_settings();
    // No board set-up runs here, and the cell size would otherwise keep its default of 0.
    board_state().cell_size = 3;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        // Only a thrown const char* is caught below; any other exception escapes and the fuzzer
        // reports it as a crash.
        skin::load_skin_document(bytes);
    } catch (const char* message) {
        if (std::strcmp(message, skin::wrong_skin_data) != 0) {
            std::abort();
        }
        // A refused document must leave no bullet strips and no tower cage behind.
        if (!skin::tables().bullet_strips.empty() || skin::tables().tower_cage) {
            std::abort();
        }
        return 0;
    }
    if (skin::tables().creature_strips.size() < 8 || skin::tables().bullet_strips.size() < 4 ||
        skin::tables().rotating_tower_strips.size() < 4 || skin::tables().explosion_frame_count < 2 ||
        skin::tables().earthquake_frames.size() > 9 || !skin::tables().tower_cage) {
        std::abort();
    }
    skin::free_skin_images();
    return 0;
}
