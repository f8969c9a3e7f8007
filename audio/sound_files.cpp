#include "audio/sound_files.hpp"

#include "audio/engine.hpp"

#include <cstring>
#include <algorithm>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "platform/folders.hpp"
#include "platform/safe_file.hpp"

namespace music {

// clang-format off
const char* const sound_file_names[sound_count] = {
    "creature_die.wav",   "explosion.wav",          "sniper_fire.wav",     "range_fire.wav",
    "rocket_fire.wav",    "slowdown_fire.wav",      "air_fire.wav",        "radar_fire.wav",
    "earthquake_fire.wav", "creature_rich_dest.wav", "next_level.wav",      "create_tower.wav",
    "upgrade_tower.wav",  "sell_tower.wav",         "gameover.wav",        "congratulation.wav",
};
// clang-format on

void Sample::clear()
{
    storage.reset();
    data = nullptr;
    sample_rate = 0;
    length = 0;
    loaded = false;
}

void Module::clear()
{
    storage.reset();
    data = nullptr;
    size = 0;
    loaded = false;
}

namespace {

std::uint16_t le16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t le32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Reads a whole file through the game's one loader: a FIFO, a device or a
// folder in a sound's place is refused at once instead of holding the start.
// False when it cannot be read completely or holds more than `cap` bytes;
// `why` then says what is wrong with it.
bool read_whole_file(const std::u16string& name, std::size_t cap, std::string& bytes, std::string& why)
{
    const std::filesystem::path path = platform::to_path(name);
    if (!platform::load_file(path, bytes, cap)) {
        why = platform::why_not_loaded(path, cap);
        return false;
    }
    return true;
}

const std::uint8_t* unsigned_bytes(const std::string& bytes)
{
    return reinterpret_cast<const std::uint8_t*>(bytes.data());
}

// One line on stderr for a sound the game goes on without.
void say_not_loaded(const std::u16string& name, const std::string& why)
{
    const std::string file = platform::shown_path(platform::to_path(name));
    std::fprintf(stderr, "varnholt: the sound file %s was not loaded (%s); the game goes on without it\n", file.c_str(),
                 why.c_str());
}

// The longest sound the game plays, its eight bytes of silence, and room
// for the headers and for chunks a recording tool adds before the data.
constexpr std::size_t max_wav_file = max_wav_length + 8 + (64u << 10);

} // namespace

bool parse_wav(const std::uint8_t* bytes, std::size_t size, Sample& sample)
{
    sample.clear();
    // The RIFF header is skipped unread: only the chunks after it matter.
    std::size_t at = 12;
    auto chunk = [&](char id[4], std::uint32_t& chunk_size) {
        if (size < at || size - at < 8)
            return false;
        std::memcpy(id, bytes + at, 4);
        chunk_size = le32(bytes + at + 4);
        at += 8;
        return true;
    };
    char id[4];
    std::uint32_t chunk_size = 0;
    if (!chunk(id, chunk_size) || std::memcmp(id, "fmt ", 4) != 0)
        return false;
    // A format block shorter than 16 bytes would have us read the next chunk
    // as format fields.
    if (chunk_size < 16 || size - at < chunk_size)
        return false;
    const std::uint16_t channels = le16(bytes + at + 2);
    const std::uint32_t rate = le32(bytes + at + 4);
    const std::uint16_t bits = le16(bytes + at + 14);
    if (bits != 8 || channels != 1)
        return false;
    // The effect voice steps rate * 65536 / 5644800 per output sample; a rate
    // that gives step 0 would hold a voice forever without a sound, and one
    // far above any real file's could carry the position past 32 bits.
    if (rate * 65536ull / 5644800ull == 0 || rate > max_wav_rate)
        return false;
    at += chunk_size;
    for (;;) {
        if (!chunk(id, chunk_size))
            return false;
        if (std::memcmp(id, "data", 4) == 0)
            break;
        // Skip exactly the size: odd chunks carry no padding byte in our files.
        if (size - at < chunk_size)
            return false;
        at += chunk_size;
    }
    // The last eight bytes of the data are not part of the sound.
    if (chunk_size <= 8 || size - at < chunk_size)
        return false;
    const std::uint32_t length = chunk_size - 8;
    if (length > max_wav_length)
        return false;
    try {
        sample.storage.reset(new std::uint8_t[length]);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::memcpy(sample.storage.get(), bytes + at, length);
    sample.data = sample.storage.get();
    sample.sample_rate = rate;
    sample.length = length;
    sample.volume = 64;
    sample.loop = false;
    sample.loaded = true;
    return true;
}

bool load_wav(const std::u16string& file_name, Sample& sample, std::string& why)
{
    sample.clear();
    std::string bytes;
    if (!read_whole_file(file_name, max_wav_file, bytes, why))
        return false;
    if (!parse_wav(unsigned_bytes(bytes), bytes.size(), sample)) {
        why = "it is damaged: not an 8-bit mono sound the game can play";
        return false;
    }
    return true;
}

bool load_wav(const std::u16string& file_name, Sample& sample)
{
    std::string why;
    return load_wav(file_name, sample, why);
}

bool validate_module(const std::uint8_t* bytes, std::size_t size)
{
    if (size < 1084 || size > max_module_size)
        return false;
    // Only the four-track, 31-sample layouts carry this header.
    static const char* const tags[] = {"M.K.", "M!K!", "4CHN", "FLT4"};
    bool tagged = false;
    for (const char* t : tags)
        tagged = tagged || std::memcmp(bytes + 1080, t, 4) == 0;
    if (!tagged)
        return false;
    const unsigned song_length = bytes[950];
    if (song_length > 128)
        return false;
    unsigned last_pattern = 0;
    for (unsigned i = 0; i < song_length; ++i) {
        if (bytes[952 + i] > 127)
            return false;
        last_pattern = std::max<unsigned>(last_pattern, bytes[952 + i]);
    }
    std::size_t data = 1084 + 1024 * static_cast<std::size_t>(last_pattern + 1);
    if (data > size)
        return false;
    for (int s = 1; s <= 31; ++s) {
        const std::uint8_t* h = bytes + 20 + 30 * (s - 1);
        const std::size_t words = be16(h + 22);
        const std::size_t loop_start = be16(h + 26);
        const std::size_t loop_length = be16(h + 28);
        if (words == 0)
            continue;
        if (loop_length > 1 && loop_start + loop_length > words)
            return false;
        data += 2 * words;
    }
    return data <= size;
}

bool parse_module(const std::uint8_t* bytes, std::size_t size, Module& module)
{
    module.clear();
    if (!validate_module(bytes, size))
        return false;
    try {
        module.storage.reset(new std::uint8_t[size + 2]);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::memcpy(module.storage.get(), bytes, size);
    module.storage[size] = 0;
    module.storage[size + 1] = 0;
    module.data = module.storage.get();
    module.size = size;
    module.loaded = true;
    return true;
}

bool load_module(const std::u16string& file_name, Module& module, std::string& why)
{
    module.clear();
    std::string bytes;
    if (!read_whole_file(file_name, max_module_size, bytes, why))
        return false;
    if (!parse_module(unsigned_bytes(bytes), bytes.size(), module)) {
        why = "it is damaged: not a four-track module the game can play";
        return false;
    }
    return true;
}

bool load_module(const std::u16string& file_name, Module& module)
{
    std::string why;
    return load_module(file_name, module, why);
}

void load_sounds(const std::u16string& folder)
{
    audio_state& audio = state();
    for (int i = 0; i < sound_count; ++i) {
        std::u16string name = folder;
        for (const char* c = sound_file_names[i]; *c; ++c)
            name += static_cast<char16_t>(*c);
        std::string why;
        if (!load_wav(name, audio.sounds[i], why))
            say_not_loaded(name, why);
    }
    std::string why;
    if (!load_module(folder + u"menu_bg.mod", audio.menu_music, why))
        say_not_loaded(folder + u"menu_bg.mod", why);
    audio.menu_music.loop = true;
    audio.menu_music.volume = 2;
    audio.menu_music.tick_period = 20;
    if (!load_module(folder + u"game_bg.mod", audio.game_music, why))
        say_not_loaded(folder + u"game_bg.mod", why);
    audio.game_music.loop = true;
    audio.game_music.volume = 2;
    audio.game_music.tick_period = 20;
}

void load_sounds()
{
    load_sounds(get_resources_folder());
}

void unload_sounds()
{
    audio_state& audio = state();
    for (Sample& s : audio.sounds)
        s.clear();
    audio.menu_music.clear();
    audio.game_music.clear();
}

} // namespace music
