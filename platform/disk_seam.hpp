#pragma once
// For tests: a seam in every change safe_file makes to the disk, to see the
// steps of a save, to make a step fail as a failing disk would, or to run the
// test's own code right before a step (a kill in a child process, as a crash
// at that moment would end it). A seam is live for as long as its object
// lives, so a test that ends early (an assertion that failed) leaves nothing
// behind for the next; a seam made while another lives stands in for it
// until it ends.
#include <cerrno> // the errors a step is made to fail with
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class disk_step_kind {
    create, // a new file made
    write,  // bytes written into a file made
    sync,   // a file or a folder flushed to the disk
    link,   // a second name for a file
    rename,
    remove,
};

// One change to the disk, as the seam is told of it before it is made.
struct disk_step {
    disk_step_kind kind;
    // What is done and to which names, without their folder: "rename
    // .users.txt.saving-Ab12Cd users.txt"; a folder flushed is "sync .".
    std::string line;
};

class disk_seam {
public:
    enum class how { once, always };

    // Sees every step and changes none.
    disk_seam();
    // The next step of `kind` (once), or every one while the seam lives
    // (always, as on a full disk), fails with errno `error` and is not made.
    disk_seam(disk_step_kind kind, int error, how often = how::once);
    ~disk_seam();
    disk_seam(const disk_seam&) = delete;
    disk_seam& operator=(const disk_seam&) = delete;

    // Run before each step is made, once it is counted in steps(); a value
    // other than 0 makes the step fail with that errno. It must not change
    // the disk through safe_file itself.
    void before_each(std::function<int(const disk_step&)> hook);

    // Every step told of while the seam lived, in order.
    std::vector<disk_step> steps() const;
    // Their lines alone.
    std::vector<std::string> lines() const;

    // What safe_file asks before each step: 0 to make it, or the errno it
    // fails with. Not for tests.
    static int before_step(disk_step_kind kind, std::string line);

private:
    disk_seam* outer_ = nullptr;
    disk_step_kind failing_kind_ = disk_step_kind::create;
    int failing_error_ = 0;
    how failing_how_ = how::once;
    std::function<int(const disk_step&)> hook_;
    std::vector<disk_step> steps_;
};

} // namespace platform
