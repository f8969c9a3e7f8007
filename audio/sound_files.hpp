#pragma once
// The game's sounds: sixteen 8-bit WAV effects and two tracker modules, read
// once at start-up and kept until the program ends.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace music {

// One effect sound: unsigned 8-bit mono PCM.
struct Sample {
    const std::uint8_t* data = nullptr; // null while not loaded
    std::uint32_t sample_rate = 0;
    std::uint32_t length = 0; // bytes
    unsigned volume = 64;
    bool loop = false;
    bool loaded = false;

    std::unique_ptr<std::uint8_t[]> storage;
    void clear();
};

// One tracker module, kept as the whole file.
struct Module {
    const std::uint8_t* data = nullptr; // null while not loaded
    unsigned volume = 64;
    bool loop = false;
    bool loaded = false;
    unsigned tick_period = 20; // milliseconds
    // Bytes of the file; the buffer holds two more, zero, so that the player's
    // read of the byte just past a sample's end stays defined.
    std::size_t size = 0;

    std::unique_ptr<std::uint8_t[]> storage;
    void clear();
};

constexpr int sound_count = 16;
// The loaded sounds and music are slots of the audio's one state (engine.hpp).
extern const char* const sound_file_names[sound_count];

// Largest sound we take: positions are kept in 1/256 of a byte in 32 bits.
constexpr std::uint32_t max_wav_length = 0xFFFFFFu;
// Highest sample rate we take (any real recording's).
constexpr std::uint32_t max_wav_rate = 192000;
// Largest module we take (the format cannot describe much more than this).
constexpr std::size_t max_module_size = 1084 + 1024 * 128 + 31 * 131072;

// A 16-bit word of a module file, which stores them big-endian.
inline std::uint16_t be16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

// Parses a WAV file held in memory. Every size and count is checked against
// the bytes present; on refusal the record is left empty and false returned.
bool parse_wav(const std::uint8_t* bytes, std::size_t size, Sample& sample);
bool load_wav(const std::u16string& file_name, Sample& sample);
// As above; on refusal `why` says what is wrong with the file, for a message.
bool load_wav(const std::u16string& file_name, Sample& sample, std::string& why);

// Checks that a module file can be played without reading outside it: header
// tag, order table, the patterns the song uses, sample lengths and loops.
bool validate_module(const std::uint8_t* bytes, std::size_t size);
bool parse_module(const std::uint8_t* bytes, std::size_t size, Module& module);
bool load_module(const std::u16string& file_name, Module& module);
bool load_module(const std::u16string& file_name, Module& module, std::string& why);

// Loads the sixteen sounds and the two modules from the resources folder. A
// file that is missing or cannot be played is said in one line on stderr
// naming it; that sound is then silent and the game goes on.
void load_sounds();
void load_sounds(const std::u16string& folder);
void unload_sounds();

} // namespace music
