/*
 * Packs a finished game into three form parts, posts them and reduces the server's answer to
 * accepted or not. upload_score does this on the caller's thread; score_upload_job runs the same
 * function on its own thread, working on its own copies. The two sides of a job meet only in the
 * cancel flag and in the result, which is published through done_.
 */
#include "online/score_upload.hpp"

#include <algorithm>
#include <stdexcept>

#include <tinyxml.h>

#include "foundation/utf.hpp"
#include "online/statistics_identity.hpp"
#include "platform/folders.hpp"
#include "platform/safe_file.hpp"
#include "player_data/xml_text.hpp"

namespace online {

const char score_upload_path[] = "/products/varnholt/hiscore_record.php";

namespace {

// A replay of a long game is a few hundred kilobytes.
constexpr std::size_t max_replay_file = 64u * 1024u * 1024u;

// The placeholder keeps an empty name or group from leaving a blank line in the game info.
std::string text_line(const std::u16string& text)
{
    if (!is_publishable_text(text))
        throw std::invalid_argument("UTF convertion failed.");
    return text.empty() ? std::string("-") : wstring_to_utf8(text);
}

} // namespace

bool is_publishable_text(const std::u16string& text)
{
    // Covers 0x00 to 0x1F and 0x7F to 0x9F. CR and LF are among them, so a name cannot add lines
    // to the game info, whose fields are told apart by line alone.
    const bool control =
        std::any_of(text.begin(), text.end(), [](char16_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); });
    return !control && player_data::is_valid_utf16(text);
}

std::string game_map_text(const std::vector<tower_entry>& towers, std::int32_t board_offset)
{
    TiXmlElement record("record");
    hiscore_table::write_towers(towers, record, board_offset);
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    printer.SetLineBreak("\n");
    record.Accept(&printer);
    return printer.Str();
}

std::vector<upload_part> build_upload_parts(const score_upload& upload, const std::filesystem::path& settings_folder)
{
    const std::string name = text_line(upload.name);
    const std::string group = text_line(upload.group);

    // An unreadable replay does not stop the upload: the part is still sent, with no bytes, and
    // clear() drops whatever a failed load left behind.
    std::string replay;
    if (!platform::load_file(settings_folder /
                                 platform::to_path(replay_file_name(upload.difficulty, upload.file_index)),
                             replay, max_replay_file))
        replay.clear();

    std::string identity = read_identity(settings_folder);
    if (identity.empty())
        identity = "00000";

    // The order of the lines is the format, as no line is labelled. The first six end in CR LF and
    // the identity, the seventh, has no line end.
    std::string info;
    info += std::to_string(upload.difficulty) + "\r\n";
    info += std::to_string(upload.total_score) + "\r\n";
    info += name + "\r\n";
    info += group + "\r\n";
    info += std::string(upload.taller_than_wide ? "1" : "0") + "\r\n";
    info += get_os_name() + "\r\n";
    info += identity;

    return {{"replay", std::move(replay)},
            {"game_map", game_map_text(upload.towers, upload.board_offset)},
            {"game_info", std::move(info)}};
}

bool upload_score(const score_upload& upload, const std::filesystem::path& settings_folder,
                  const std::atomic<bool>* cancel)
{
    // Tested before the parts are built, because text_line would throw on such a text instead of
    // returning false.
    if (!is_publishable_text(upload.name) || !is_publishable_text(upload.group))
        return false;
    std::string answer;
    if (http_post_multipart(score_upload_path, build_upload_parts(upload, settings_folder), answer, cancel) != 0)
        return false;
    // The comparison is exact: "ok" without the line feed, or with anything after it, counts as
    // not accepted.
    return answer == "ok\n";
}

score_upload_job::score_upload_job(score_upload upload, std::filesystem::path settings_folder)
    : upload_(std::move(upload))
    , settings_folder_(std::move(settings_folder))
{
    // Started last, once every member it reads exists.
    thread_ = std::thread([this] {
        bool accepted = false;
        // An exception leaving the thread function would end the program, and done_ would never be
        // set.
        try {
            accepted = upload_score(upload_, settings_folder_, &cancel_);
        } catch (...) {
            // Reading the replay may fail in ways of its own; not accepted.
        }
        // accepted_ is a plain bool, so it must be written before the release store that done()
        // pairs with. A cancel that comes after the server's "ok" still makes the job report not
        // accepted.
        accepted_ = accepted && !cancel_.load();
        done_.store(true, std::memory_order_release);
    });
}

// Cancelling first keeps the join from waiting out the whole exchange. The join must finish before
// the members go, since the thread reads them through this.
score_upload_job::~score_upload_job()
{
    cancel();
    if (thread_.joinable())
        thread_.join();
}

} // namespace online
