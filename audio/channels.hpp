#pragma once
// The engine's voices: effect voices play one 8-bit sound, music voices play
// one tracker module.
#include <cstddef>
#include <cstdint>

namespace music {

struct Sample;

class Channel {
public:
    virtual ~Channel() = default;
    virtual unsigned set_volume(unsigned volume) = 0;

    unsigned own_volume = 0;
    unsigned master_volume = 0;
    unsigned effective_volume = 0;
    bool loop = false;
    bool paused = false;
    bool finished = true;
    const std::uint8_t* data = nullptr;

    bool is_free() const { return finished && !paused; }
};

class SFXChannel : public Channel {
public:
    unsigned set_volume(unsigned volume) override;
    void start(const Sample& sample, unsigned output_rate);
    // Adds this voice's share of the next n output samples to acc[0..n). A
    // sound that is not looped ends on the sample at which its position
    // reaches its end: that sample gets nothing and the voice is finished.
    void mix(std::int32_t* acc, std::size_t n);

    std::uint32_t step = 0;
    std::uint32_t position = 0;
    std::uint32_t end = 0;
};

class ModChannel : public Channel {
public:
    static constexpr std::uint32_t no_jump = 0xFFFFFF;
    static constexpr std::uint32_t delay_done = 0xFFFFFF;

    ModChannel();
    unsigned set_volume(unsigned volume) override;

    // Sets the player up on a module file of `size` bytes followed by two
    // spare bytes (the module must have passed validate_module).
    void start(const std::uint8_t* file, std::size_t size, unsigned tick_period_ms, unsigned output_rate);
    // The next n output samples: for each, advances the clock, reads a row
    // when one is due and adds the four tracks to acc[i]. Stops early when the
    // song ends without the loop flag.
    void mix(std::int32_t* acc, std::size_t n);

    // Module player state, public so tests can follow it.
    const std::uint8_t* patterns = nullptr;
    std::uint32_t pattern = 0;
    std::uint32_t row = 0;
    std::uint32_t order_position = 0;
    std::uint32_t restart_position = 0;
    std::uint32_t samples_per_tick = 0;
    std::uint32_t sample_counter = 0;
    std::uint32_t speed = 0;
    std::uint32_t tick_counter = 0;
    std::uint32_t output_rate = 22050;

    std::uint32_t period[4] = {};
    std::uint32_t sample_number[4] = {};
    std::uint32_t step[4] = {};
    std::int32_t volume[4] = {};
    std::int32_t track_effective_volume[4] = {};
    std::uint32_t command[4] = {};
    std::uint32_t x[4] = {};
    std::uint32_t y[4] = {};
    std::uint32_t parameter[4] = {};
    std::uint32_t position[4] = {};

    std::uint32_t sample_length[32] = {};
    std::uint32_t loop_start[32] = {};
    std::uint32_t loop_length[32] = {};
    std::uint32_t default_volume[32] = {};
    std::uint32_t finetune[32] = {};
    const std::int8_t* sample_data[32] = {};
    // Bytes that may be read from sample_data[s] before the buffer ends.
    std::uint32_t readable[32] = {};

    std::int32_t volume_slide[4] = {};
    std::uint32_t slide_period[4] = {};
    std::uint32_t porta_target[4] = {};
    std::uint32_t porta_speed[4] = {};
    std::uint32_t arpeggio_counter[4] = {};
    std::uint32_t arpeggio_base[4] = {};
    std::uint32_t arpeggio_x[4] = {};
    std::uint32_t arpeggio_y[4] = {};
    std::uint32_t vibrato_position[4] = {};
    std::uint32_t vibrato_speed[4] = {};
    std::uint32_t vibrato_depth[4] = {};
    std::uint32_t note_delay[4] = {};
    std::uint32_t delayed_period[4] = {};
    std::uint32_t note_cut[4] = {};

    std::uint32_t jump_order = no_jump;
    std::uint32_t jump_row = no_jump;
    std::uint32_t pattern_delay = 0;

    std::uint32_t song_length = 0;
    std::uint32_t last_pattern = 0;

private:
    void read_row();
    void advance_song();
    void tick_effects(int t);
    void tone_portamento(int t);
    void vibrato(int t);
    void slide_volume(int t);
    void set_pattern_from_order();
    void clock_event();
    void mix_track(int t, std::int32_t* acc, std::size_t n);
    std::uint32_t finetuned(std::uint32_t cell_period, int t) const;
    void update_track_volume(int t)
    {
        track_effective_volume[t] =
            static_cast<std::int32_t>((static_cast<std::int64_t>(effective_volume) * volume[t]) >> 6);
    }

    const std::uint8_t* file_ = nullptr;
};

} // namespace music
