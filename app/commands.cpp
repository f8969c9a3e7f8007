#include "app/commands.hpp"

namespace commands {

namespace {
std::function<void()>& wake_up_function()
{
    static std::function<void()> wake;
    return wake;
}
} // namespace

std::unique_ptr<execute_asynchron_base>& pending_slot()
{
    static std::unique_ptr<execute_asynchron_base> slot;
    return slot;
}

void set_wake_up(std::function<void()> wake_up)
{
    wake_up_function() = std::move(wake_up);
}

void wake_main_frame()
{
    if (wake_up_function())
        wake_up_function()();
}

void run_pending()
{
    // Out of the slot before it runs: a post from inside execute() replaces
    // the slot's content, which must not be the command that is running.
    std::unique_ptr<execute_asynchron_base> running = std::move(pending_slot());
    if (running)
        running->execute();
}

} // namespace commands
