/*
 * Ties the online modules to the player's settings folder and to the configured server for the
 * shell and the screens. The start-up calls first read what an earlier start left on disk, then
 * start the thread that replaces those files. The remaining calls stop that thread, open pages in
 * the browser or publish a score.
 */
#include "online/services.hpp"

#include "online/server.hpp"
#include "online/statistics_identity.hpp"
#include "online/web_downloads.hpp"
#include "online/web_logo.hpp"
#include "platform/folders.hpp"
#include "platform/web_address.hpp"

namespace online {

namespace {

std::filesystem::path settings_folder()
{
    return platform::to_path(get_settings_folder());
}

} // namespace

std::optional<std::string> splash_logo()
{
    // What an earlier start downloaded is not shown once no server is set.
    if (server_address().empty())
        return std::nullopt;
    std::optional<std::string> logo = load_web_logo(settings_folder());
    if (logo) {
        // A logo that names no site leaves the default, the server's home page, in place.
        const std::string site = logo_site_address(*logo);
        if (!site.empty())
            set_web_site_address(site);
    }
    return logo;
}

std::optional<version_offer> offered_version()
{
    if (server_address().empty())
        return std::nullopt;
    // Belongs before start_online_services(), whose thread overwrites this file with the new
    // answer.
    return read_version_offer(settings_folder());
}

std::string start_online_services()
{
    download_job job;
    job.settings_folder = settings_folder();
    // The identity must exist before the thread starts, as it goes into the statistics request's
    // path. It is made even when no server is set.
    job.identity = read_or_make_identity(job.settings_folder);
    start_web_downloads(job);
    return job.identity;
}

bool stop_online_services(std::chrono::milliseconds bound)
{
    return stop_web_downloads(bound);
}

bool open_web_site()
{
    return platform::open_web_address(web_site_address());
}

bool open_offered_version(const version_offer& offer)
{
    return platform::open_web_address(offer.address);
}

bool open_web_hiscore_page(int difficulty)
{
    const std::string server = server_address();
    if (server.empty())
        return false;
    return platform::open_web_address(server +
                                      "/products/varnholt/hiscore.php?difficulty=" + std::to_string(difficulty));
}

bool publish_score(const score_upload& upload)
{
    // Passes no cancel flag, so the caller is held until the exchange succeeds or fails.
    return upload_score(upload, settings_folder());
}

std::unique_ptr<score_upload_job> start_publishing_score(const score_upload& upload)
{
    return std::make_unique<score_upload_job>(upload, settings_folder());
}

} // namespace online
