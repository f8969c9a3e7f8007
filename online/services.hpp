#pragma once
// The online services as the shell and the screens call them. All run on the
// main thread and use the player's settings folder; with no server configured
// (server.hpp) nothing here makes a connection.
//
// Start-up, in order:
//   splash_logo()             the logo for the splash (a bad one is deleted)
//   offered_version()         the offer of the previous start's version file
//   start_online_services()   the identity, then the download thread
// Shut-down: stop_online_services().
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "online/score_upload.hpp"
#include "online/version_offer.hpp"

namespace online {

// The kept web logo's bytes for the splash, or nothing (no server
// configured, no logo, or one that is not a valid picture: that one is
// deleted). A logo that names a web site makes it the site a click on the
// splash opens.
std::optional<std::string> splash_logo();

// The newer version the previous start's statistics answer offers, if any;
// nothing when no server is configured. The dialog shows its version and its
// address before anything is opened.
std::optional<version_offer> offered_version();

// Makes sure the statistics identity exists (creating it on the first start),
// then starts the statistics request and the logo download on their thread.
// Returns the identity (empty when none could be made).
std::string start_online_services();

// Stops the download thread, waiting at most `bound`. True when it ended.
bool stop_online_services(std::chrono::milliseconds bound = std::chrono::milliseconds(2000));

// Each opens an address in the browser after a deliberate click; false when
// there is nothing to open (no server, no valid address) or the browser
// cannot be started.
bool open_web_site();
bool open_offered_version(const version_offer& offer);
bool open_web_hiscore_page(int difficulty);

// Publishes a score and waits for the answer; true when the server accepted it.
bool publish_score(const score_upload& upload);
// The same on a thread of its own, so the caller's window stays alive (the
// wait notice is the caller's); the job tells when the server has answered.
std::unique_ptr<score_upload_job> start_publishing_score(const score_upload& upload);

} // namespace online
