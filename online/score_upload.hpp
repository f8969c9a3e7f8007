#pragma once
// Publishing a game that entered the hiscore table: a multipart POST of its
// replay file, its final towers and a few lines about the game and player.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "online/http_client.hpp"
#include "player_data/hiscore_table.hpp"

namespace online {

extern const char score_upload_path[];

// What the game-over screen hands over.
struct score_upload {
    std::int32_t difficulty = 0;
    std::int32_t total_score = 0;    // points + bonus + life bonus
    std::u16string name;             // empty: sent as "-"
    std::u16string group;            // empty: sent as "-"
    bool taller_than_wide = false;   // the board has fewer columns than rows
    std::int32_t file_index = -1;    // the game's replay file; -1: none
    std::vector<tower_entry> towers; // the final towers, in the game's order
    std::int32_t board_offset = 0;   // subtracted from every tower's row and column
};

// True when the text may be published: valid UTF-16 without control
// characters. The dialog refuses any other name or group.
bool is_publishable_text(const std::u16string& text);

// The three parts, in the order replay, game map, game info. The replay is
// read from `settings_folder` (empty when it cannot be read); the game info
// ends with the identity kept in remote.dat ("00000" when there is none).
// Throws std::invalid_argument for a name or group that is not publishable.
std::vector<upload_part> build_upload_parts(const score_upload& upload, const std::filesystem::path& settings_folder);

// The game map part on its own: a "record" element with one "tower" per tower.
std::string game_map_text(const std::vector<tower_entry>& towers, std::int32_t board_offset);

// Posts the parts and returns true when the server's whole answer is "ok\n".
// False, without any request, for a name or group that is not publishable or
// when no server is configured; false for every failure of the request, and
// when `cancel` is given and set (the exchange is then abandoned at once).
bool upload_score(const score_upload& upload, const std::filesystem::path& settings_folder,
                  const std::atomic<bool>* cancel = nullptr);

// An upload on a thread of its own, so that the window stays alive while the
// server answers. The job owns everything the thread reads. Destroying it
// cancels the upload and joins the thread, which notices the cancel within
// one poll of the transfer (about 50 ms): nothing of the job outlives it.
class score_upload_job {
public:
    score_upload_job(score_upload upload, std::filesystem::path settings_folder);
    ~score_upload_job();
    score_upload_job(const score_upload_job&) = delete;
    score_upload_job& operator=(const score_upload_job&) = delete;

    // True once the upload has ended, whichever way.
    bool done() const { return done_.load(std::memory_order_acquire); }
    // True when it has ended and the server accepted the game.
    bool accepted() const { return done() && accepted_; }
    // Abandons the upload; done() follows shortly.
    void cancel() { cancel_.store(true); }

private:
    const score_upload upload_;
    const std::filesystem::path settings_folder_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> done_{false};
    bool accepted_ = false; // written before done_ is set
    std::thread thread_;
};

} // namespace online
