#pragma once
// Screens are never switched from inside the screen on display: a handler
// posts a command, and the command runs later from the main window's message
// handling, after the handler has returned. There is one pending slot; a newer
// post replaces a command that has not run yet.
#include <functional>
#include <memory>

namespace commands {

class execute_asynchron_base {
public:
    virtual ~execute_asynchron_base() = default;
    virtual void execute() = 0;
};

// Runs T's execute() on the shared command object; the poster's own pointer
// may go at once.
template <class T>
class execute_asynchron final : public execute_asynchron_base {
public:
    explicit execute_asynchron(std::shared_ptr<T> command) : command_(std::move(command)) {}
    void execute() override { command_->execute(); }

private:
    std::shared_ptr<T> command_;
};

// The slot: empty, or the one command that has not run yet.
std::unique_ptr<execute_asynchron_base>& pending_slot();

// How a post wakes the main frame (WM_USER+5 with code 0 to its display). Set
// by the application state while its main frame exists; nothing is posted
// without one.
void set_wake_up(std::function<void()> wake_up);
void wake_main_frame();

// Makes the command the pending one (an older pending command is dropped
// unrun) and wakes the main frame. Always true.
template <class T>
bool post_async(std::shared_ptr<T> command)
{
    pending_slot() = std::make_unique<execute_asynchron<T>>(std::move(command));
    wake_main_frame();
    return true;
}

// The main frame's answer to a wake-up: takes the pending command out of the
// slot, then runs it. A command posted while it runs is not the running one:
// it stays in the slot for its own wake-up.
void run_pending();

} // namespace commands
