// The skin file: read from the resources folder by the loader thread (or
// checked whole at start-up), its errors named with the file, and the request
// that stops a load. The main thread's wait for the loader, with its progress
// row, is in skin_loading.cpp.
#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "game/skin.hpp"
#include "game/skin_parts.hpp"
#include "graphics/svg_reader.hpp"
#include "platform/folders.hpp"
#include "platform/safe_file.hpp"

namespace skin {

namespace {

std::atomic<bool> stop_requested{false};

// The skin file's bytes, or the start-up's message naming it.
std::string read_skin_file(const std::u16string& file_name, std::filesystem::path& file)
{
    // The game cannot draw a board without its skin; say so at start-up, with
    // the file's name, rather than fail on the first sprite.
    file = platform::to_path(get_resources_folder() + file_name);
    std::string bytes;
    if (!platform::load_file(file, bytes, max_skin_file))
        throw std::invalid_argument("The game skin file " + platform::shown_path(file) +
                                    " is missing or cannot be read (" + platform::why_not_loaded(file, max_skin_file) +
                                    ").");
    return bytes;
}

[[noreturn]] void refuse_skin(const std::filesystem::path& file, const char* message)
{
    throw std::invalid_argument("The game skin file " + platform::shown_path(file) + " is damaged: " + message);
}

} // namespace

void detail::stop_when_asked()
{
    if (stop_requested.load(std::memory_order_relaxed))
        throw load_stopped{};
}

void request_load_stop()
{
    stop_requested.store(true, std::memory_order_relaxed);
}

void clear_load_stop()
{
    stop_requested.store(false, std::memory_order_relaxed);
}

unsigned loader_thread(const std::u16string* file_name)
{
    if (!file_name)
        throw wrong_skin_data;
    std::filesystem::path file;
    const std::string bytes = read_skin_file(*file_name, file);
    try {
        return load_skin_document(bytes);
    } catch (const char* message) {
        refuse_skin(file, message);
    }
}

void check_skin_file(const std::u16string& file_name)
{
    std::filesystem::path file;
    const std::string bytes = read_skin_file(file_name, file);
    try {
        detail::check_document(bytes);
    } catch (const agg::svg::exception&) {
        refuse_skin(file, wrong_skin_data);
    } catch (const char* message) {
        refuse_skin(file, message);
    }
}

} // namespace skin
