#pragma once
// Loading the skin at start-up: the loader runs on a worker thread while the
// main thread keeps the window alive, shows a progress row in the window's
// bottom-left corner and, on the first start, a sequence of explanations.
#include <atomic>
#include <exception>
#include <functional>
#include <string>
#include <thread>

namespace skin {

// What the waiting loop needs of the window; the main run supplies it.
class loading_screen {
public:
    virtual ~loading_screen() = default;
    // Copies the rectangle of the back buffer to the window at once.
    virtual void present(int /*x*/, int /*y*/, int /*width*/, int /*height*/) {}
    // Runs the frame step until the tick count's whole second has changed
    // (the main run's message-pumping wait with 1 second).
    virtual void wait_one_second() = 0;
    // Shows the first-start message with the texts `caption` (label) and
    // `text` (text box) over the background and repaints the window at once.
    // The message view comes with the screens; until then nothing is shown.
    virtual void show_first_start_text(int /*caption*/, int /*text*/) {}
};

struct load_request {
    bool first_start = false;
    std::u16string skin_file = u"game_skin.xml";
};

// The worker thread. An error it raises is kept and raised again on the main
// thread by finish(), once the thread has ended.
class loader_thread_handle {
public:
    explicit loader_thread_handle(std::function<unsigned()> work);
    ~loader_thread_handle();
    loader_thread_handle(const loader_thread_handle&) = delete;
    loader_thread_handle& operator=(const loader_thread_handle&) = delete;

    // The poll: true while the work runs.
    bool still_active() const { return !done_.load(std::memory_order_acquire); }
    // Waits for the end, then returns the work's result or rethrows its error.
    unsigned finish();

private:
    std::atomic<bool> done_{false};
    unsigned result_ = 0;
    std::exception_ptr error_;
    std::thread thread_;
};

// Loads the skin file named by the request on a worker thread and waits for
// it with the progress row (and the first-start texts); then publishes the
// sprite sizes to the game world. An error of the loader is raised here.
// False when the loader was stopped (request_load_stop) before it finished.
bool load_game_skin(const load_request& request, loading_screen& screen);

// The waiting loop around a running worker.
void wait_for_loader(loader_thread_handle& worker, bool first_start, loading_screen& screen);

// Draws n + 1 white squares in the progress row of the screen device and
// shows the row; a smaller count than last time restores the row from the
// background first.
void draw_progress_row(int n, loading_screen& screen);
// The count the row last drew (kept across calls, 0 at start).
int& progress_row_last_count();

} // namespace skin
