#pragma once
// The audio engine: ten voices mixed in software into unsigned 8-bit mono at
// 22,050 Hz, in chunks of 588 samples, on the platform's audio device.
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "audio/channels.hpp"
#include "audio/sound_files.hpp"
#include "platform/audio_output.hpp"

namespace music {

constexpr unsigned not_started = 65535;

class Engine {
public:
    static constexpr unsigned rate = 22050;
    static constexpr std::size_t chunk_length = 588;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Opens the audio device and starts mixing. False when already open or no
    // device could be opened; the game then runs silent.
    bool open();
    // Opens without a device: chunks are mixed only by render(). For tests,
    // benchmarks and tools.
    bool open_headless();
    bool close();
    bool is_open() const { return open_; }

    void pause();
    void resume();
    void pause_effect_voices();
    void pause_music_voices();
    void resume_effect_voices();
    void resume_music_voices();

    unsigned play_effect(const Sample& sample);
    int play_module(const Module& module);
    void stop_music();
    void set_music_volume(unsigned volume);
    void set_effects_volume(unsigned volume);
    unsigned effects_volume() const { return effects_volume_; }
    // True while an effect voice is still playing. Takes the engine lock, as
    // the mixer marks voices finished while the device plays.
    bool effects_playing();

    // Mixes `chunks` chunks of 588 samples into out, under the engine lock.
    void render(std::uint8_t* out, std::size_t chunks);

    ModChannel music_voices[2];
    SFXChannel effect_voices[8];

private:
    static void device_callback(void* engine, std::uint8_t* out, int length);
    // Mixes `count` output samples; the caller holds the lock.
    void mix(std::uint8_t* out, std::size_t count);
    template <class Voice, std::size_t count>
    void mark_paused(Voice (&voices)[count], bool pause);
    void prepare();

    platform::audio_output output_;
    std::mutex lock_;
    bool open_ = false;
    unsigned output_rate_ = rate;
    unsigned effects_volume_ = 64;
};

// Everything the audio keeps between calls, in one object, so start-up,
// shut-down, tools and tests put all of it back with one call (reset_audio).
struct audio_state {
    // The one engine of the program; null before it is made and after
    // shutdown.
    Engine* engine = nullptr;
    // True while the sound is switched off; outlives the engine.
    bool paused = false;
    Sample sounds[sound_count];
    Module menu_music;
    Module game_music;
};
audio_state& state();

// Makes the one engine and opens it on the sound device; false when no
// device opens (the game then plays silent).
bool start_engine();

// Resumes a paused engine, closes it, destroys it and clears the pointer.
void shutdown();

// Puts the whole state back as before start-up: the engine shut down, the
// sound switched on, every sound and both pieces of music unloaded.
void reset_audio();

} // namespace music
