// The main thread's side of loading the skin: the worker thread, the wait
// with its progress row and first-start texts. What the worker reads is in
// skin_file.cpp.
#include "game/skin_loading.hpp"

#include "game/skin.hpp"
#include "graphics/devices.hpp"
#include "platform/folders.hpp"
#include "resource_manager/resource_names.hpp"

namespace skin {

loader_thread_handle::loader_thread_handle(std::function<unsigned()> work)
{
    thread_ = std::thread([this, work = std::move(work)] {
        try {
            result_ = work();
        } catch (...) {
            error_ = std::current_exception();
        }
        done_.store(true, std::memory_order_release);
    });
}

loader_thread_handle::~loader_thread_handle()
{
    if (thread_.joinable()) {
        thread_.join();
    }
}

unsigned loader_thread_handle::finish()
{
    if (thread_.joinable()) {
        thread_.join();
    }
    if (error_) {
        std::exception_ptr e = error_;
        error_ = nullptr;
        std::rethrow_exception(e);
    }
    return result_;
}

int& progress_row_last_count()
{
    static int last = 0;
    return last;
}

namespace {
constexpr int row_width = 68;
constexpr int row_height = 10;
} // namespace

void draw_progress_row(int n, loading_screen& screen)
{
    const auto& device = notus::impl::details::screen_device();
    const auto& background = background_surface();
    if (!device || !background) {
        return;
    }
    const int h = background->height();
    device->reset_clipping();
    if (progress_row_last_count() > n) {
        const agg::rect_i strip(0, h - row_height, row_width, h);
        device->copy_from(*background, &strip, 0, 0);
    }
    progress_row_last_count() = n;
    const agg::rgba8 white(255, 255, 255, 255);
    for (int j = 0; j <= n; ++j) {
        device->ren_base.copy_bar(2 + 8 * j, h - 8, 6 + 8 * j, h - 4, white);
    }
    screen.present(0, h - row_height, row_width, row_height);
}

void wait_for_loader(loader_thread_handle& worker, bool first_start, loading_screen& screen)
{
    if (first_start) {
        draw_background_surface();
        if (const auto& device = notus::impl::details::screen_device()) {
            screen.present(0, 0, device->width(), device->height());
        }
        screen.show_first_start_text(res::text::first_start_caption, res::text::first_start_intro);
        int tip = res::text::first_start_first_tip;
        bool ended = false;
        for (int cycle = 0; cycle < 30 && !ended; ++cycle) {
            for (int poll = 0; poll < 8; ++poll) {
                if (worker.still_active()) {
                    draw_progress_row(poll, screen);
                    screen.wait_one_second();
                } else if (poll > 3) {
                    ended = true;
                    break;
                }
            }
            if (ended) {
                break;
            }
            // The tips from the first to the last are each a caption and then
            // its text; the last one stays up.
            screen.show_first_start_text(tip, tip + 1);
            if (tip < res::text::first_start_last_tip) {
                tip += 2;
            }
        }
    }
    int poll = 0;
    while (worker.still_active()) {
        draw_progress_row(poll, screen);
        screen.wait_one_second();
        poll = (poll + 1) % 8;
    }
}

bool load_game_skin(const load_request& request, loading_screen& screen)
{
    // The kept folder paths are built here, on the main thread; the worker
    // reads only its own copy of the settings folder.
    get_resources_folder();
    get_settings_folder();
    const std::u16string file = request.skin_file;
    clear_load_stop();
    loader_thread_handle worker([file] { return loader_thread(&file); });
    wait_for_loader(worker, request.first_start, screen);
    try {
        worker.finish();
    } catch (const load_stopped&) {
        return false;
    }
    publish_sprite_metrics();
    return true;
}

} // namespace skin
