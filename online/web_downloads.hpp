#pragma once
// The start-up's online work: the statistics request (its answer, a version
// file, is kept for the next start's offer) and the web logo download, on a
// worker thread of their own.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>

namespace online {

// The statistics request's path for an identity.
std::string statistics_path(const std::string& identity);
extern const char web_logo_path[];

// What the worker needs, copied when it starts; it reads nothing else.
struct download_job {
    std::string identity;
    std::filesystem::path settings_folder;
};

// Runs both downloads on the calling thread. An answer is kept when the
// request succeeded and the answer is valid (a version file, a logo), written
// to a temporary file and renamed. Otherwise the version file is left empty
// (no offer at the next start) and the logo is deleted. A download that
// `cancel` stops changes neither file.
void download_web_files(const download_job& job, const std::atomic<bool>* cancel = nullptr);

// Starts the worker thread when a server is configured (else nothing at all
// happens). A second call while one runs does nothing.
void start_web_downloads(const download_job& job);

// Asks a running worker to stop and waits at most `bound` for it to end.
// True when no worker is left running. Call at shut-down.
bool stop_web_downloads(std::chrono::milliseconds bound = std::chrono::milliseconds(2000));

// Waits at most `bound` for a running worker to finish its downloads, without
// asking it to stop. True when none is left running.
bool wait_for_web_downloads(std::chrono::milliseconds bound);

} // namespace online
