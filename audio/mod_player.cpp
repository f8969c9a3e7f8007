// The tracker-module player of a music voice. It keeps the quirks of the
// player the music was written for (row timing, effect order, finetune via the
// nearest table entry), and clamps every index a damaged file could push out
// of its tables or its buffer.
#include <algorithm>

#include "audio/channels.hpp"
#include "audio/mix_runs.hpp"
#include "audio/mod_tables.hpp"
#include "audio/sound_files.hpp"

namespace music {

namespace {

// The value note_delay takes when a count of 0 is lowered once more; tick_effects reads it as "the
// delayed note is due".
constexpr std::uint32_t all_bits = 0xFFFFFFFFu;

} // namespace

// Vibrato starts at speed 9 and depth 2, so a vibrato command with parameter 0 works before any
// cell has set them. A porta_target of 0 means no target has been chosen yet.
ModChannel::ModChannel()
{
    for (int t = 0; t < 4; ++t) {
        vibrato_speed[t] = 9;
        vibrato_depth[t] = 2;
        vibrato_position[t] = 0;
        porta_target[t] = 0;
    }
}

// Clamps v to 64 and scales it by the master volume: master 32 and v 40 give 32 * 40 >> 6 = 20.
// All four tracks are refreshed, since their own volumes build on it.
unsigned ModChannel::set_volume(unsigned v)
{
    own_volume = v > 64 ? 64 : v;
    effective_volume = master_volume * own_volume >> 6;
    for (int t = 0; t < 4; ++t)
        update_track_volume(t);
    return own_volume;
}

// Sets the voice to the first row of a module. Only pointers into the file are kept, so the buffer
// must outlive the playing, and it must hold two bytes beyond size.
void ModChannel::start(const std::uint8_t* file, std::size_t size, unsigned tick_period_ms, unsigned rate)
{
    file_ = file;
    data = file;
    patterns = file + 1084;
    output_rate = rate;
    song_length = file[950];
    last_pattern = 0;
    for (std::uint32_t i = 0; i < song_length && i < 128; ++i)
        last_pattern = std::max<std::uint32_t>(last_pattern, file[952 + i]);
    const std::uint8_t* sample_start = file + 1084 + 1024 * (last_pattern + 1);
    // The two spare bytes after the file may be read as well.
    const std::uint8_t* buffer_end = file + size + 2;

    sample_data[0] = nullptr;
    finetune[0] = 0;
    readable[0] = 0;
    std::size_t offset = 0;
    // Sample data lie back to back after the last pattern, so offset grows by each sample's bytes.
    // Lengths and loops are kept in 1/256 of a byte, the unit of position: one word is 2 bytes, or
    // 512.
    for (int s = 1; s <= 31; ++s) {
        const std::uint8_t* h = file + 20 + 30 * (s - 1);
        const std::uint32_t words = be16(h + 22);
        if (words == 0) {
            sample_data[s] = nullptr;
            readable[s] = 0;
            continue;
        }
        sample_length[s] = words * 512;
        loop_start[s] = be16(h + 26) * 512;
        const std::uint32_t loop_words = be16(h + 28);
        // A loop of one word or less means a one-shot sample, which mix_track recognises by a loop
        // length of 0.
        loop_length[s] = loop_words > 1 ? loop_words * 512 : 0;
        default_volume[s] = h[25];
        finetune[s] = h[24] & 0x0F;
        const std::uint8_t* p = sample_start + offset;
        if (p < buffer_end) {
            sample_data[s] = reinterpret_cast<const std::int8_t*>(p);
            readable[s] = static_cast<std::uint32_t>(std::min<std::ptrdiff_t>(buffer_end - p, 0x7FFFFFFF));
        } else {
            sample_data[s] = nullptr;
            readable[s] = 0;
        }
        offset += words * 2;
    }

    // A period of 20 ms gives 50 ticks a second and, at 22,050 Hz, 441 samples per tick. Periods
    // over 1000 ms divide to 0 and are raised to one tick a second.
    const unsigned ticks_per_second = tick_period_ms == 0 ? 1000 : 1000 / tick_period_ms;
    samples_per_tick = rate / std::max(1u, ticks_per_second);
    sample_counter = 0;
    order_position = 0;
    speed = 6;
    // Equal to speed, so the first clock event reads row 0 at once instead of waiting out six
    // ticks.
    tick_counter = 6;
    row = 0;
    set_pattern_from_order();
    const std::uint32_t restart = file[951];
    restart_position = (restart != 127 && restart < song_length) ? restart : 0;
    pattern_delay = 0;
    jump_order = no_jump;
    jump_row = no_jump;
    for (int t = 0; t < 4; ++t) {
        sample_number[t] = 0;
        period[t] = 0;
    }
}

void ModChannel::set_pattern_from_order()
{
    const std::uint32_t entry = file_[952 + std::min<std::uint32_t>(order_position, 127)];
    // Order entries past the song may name patterns the file does not hold.
    pattern = entry <= last_pattern ? entry : 0;
}

// Moves a note to its sample's finetune row by adding 60 table places per finetune step. Period
// 428 is entry 24; with finetune 1 it becomes entry 84, period 424.
std::uint32_t ModChannel::finetuned(std::uint32_t cell_period, int t) const
{
    const std::uint32_t s = sample_number[t];
    return period_at(static_cast<std::int64_t>(index_of(cell_period)) + 60 * finetune[s]);
}

// Decodes the four cells of the current row and does what each command does at the row's start;
// tick_effects does the rest. Bytes 01 AC 1C 20 mean period 428, sample 1, command 12, parameter
// 32. Tracks go in order, so the last one to set a jump, speed or pattern delay wins.
void ModChannel::read_row()
{
    const std::uint8_t* cells = patterns + 1024 * pattern + 16 * row;
    for (int t = 0; t < 4; ++t) {
        const std::uint8_t* c = cells + 4 * t;
        std::uint32_t number = (c[0] & 0xF0) | (c[2] >> 4);
        if (number > 31)
            number = 0; // no such sample: the cell's sample part is ignored
        const std::uint32_t cell_period = ((c[0] & 0x0F) << 8) | c[1];
        command[t] = c[2] & 0x0F;
        parameter[t] = c[3];
        x[t] = c[3] >> 4;
        y[t] = c[3] & 0x0F;

        if (number != 0) {
            sample_number[t] = number;
            volume[t] = static_cast<std::int32_t>(default_volume[number]);
            update_track_volume(t);
        }
        const bool note_delayed = command[t] == 14 && x[t] == 13;
        // Commands 3 and 5 slide towards the cell's note and a delayed note comes later, so none
        // of them restarts the sample here.
        if (cell_period != 0 && command[t] != 3 && command[t] != 5 && !note_delayed) {
            position[t] = 0;
            period[t] = finetuned(cell_period, t);
        }
        // Going back to the step of the plain period undoes what vibrato or arpeggio left from the
        // row before.
        if (sample_number[t] != 0)
            step[t] = step_of(period[t]);

        const std::uint32_t p = parameter[t];
        switch (command[t]) {
        case 0:
            if (p != 0) {
                arpeggio_counter[t] = 0;
                arpeggio_base[t] = step[t];
                // Neighbouring table entries are a semitone apart: period 428 with parameter 47
                // hex goes from entry 24 to 28 and 31, periods 339 and 285.
                const std::int64_t at = index_of(period[t]);
                arpeggio_x[t] = step_of(period_at(at + x[t]));
                arpeggio_y[t] = step_of(period_at(at + y[t]));
            }
            break;
        case 1:
        case 2:
            slide_period[t] = period[t];
            break;
        case 3:
            // Without a note the old target stays, and without a parameter the old speed stays, so
            // a slide can go on over several rows.
            if (cell_period != 0)
                porta_target[t] = finetuned(cell_period, t);
            else if (porta_target[t] == 0)
                porta_target[t] = finetuned(period[t], t);
            if (p != 0)
                porta_speed[t] = p;
            break;
        case 4:
            if (p != 0) {
                vibrato_speed[t] = x[t];
                vibrato_depth[t] = y[t];
            }
            break;
        case 5:
        case 6:
        case 10:
            // The upper digit slides up and wins over the lower one, which slides down: 40 hex is
            // +4 per tick, 04 hex is -4.
            volume_slide[t] =
                p == 0 ? 0 : (x[t] != 0 ? static_cast<std::int32_t>(x[t]) : -static_cast<std::int32_t>(y[t]));
            break;
        case 9:
            // Counts in blocks of 256 bytes: parameter 2 starts at byte 512. This must follow the
            // reset to 0 above.
            position[t] = p * 65536;
            break;
        case 11:
            jump_order = p;
            jump_row = 0;
            break;
        case 12:
            volume[t] = static_cast<std::int32_t>(p);
            update_track_volume(t);
            break;
        case 13: {
            const std::uint32_t next = order_position + 1;
            // The row is written as two decimal digits: parameter 15 hex means row 15, not 21.
            const std::uint32_t to_row = 10 * x[t] + y[t];
            if (next < song_length) {
                jump_order = next;
                jump_row = to_row;
            } else if (loop) {
                jump_order = restart_position;
                jump_row = to_row;
            } else {
                jump_row = to_row;
            }
            break;
        }
        case 14:
            switch (x[t]) {
            case 10:
                volume[t] = std::min<std::int32_t>(volume[t] + static_cast<std::int32_t>(y[t]), 64);
                update_track_volume(t);
                break;
            case 11:
                volume[t] = std::max<std::int32_t>(volume[t] - static_cast<std::int32_t>(y[t]), 0);
                update_track_volume(t);
                break;
            case 12:
                note_cut[t] = y[t];
                break;
            case 13:
                // tick_effects lowers this once per tick and acts on the tick after it wraps to
                // all bits: 0 acts on the first tick, 2 on the third.
                note_delay[t] = y[t] - 1; // all bits set for 0
                delayed_period[t] = cell_period;
                break;
            case 14:
                pattern_delay = y[t];
                break;
            default:
                break;
            }
            break;
        case 15:
            // Up to 32 the parameter is ticks per row, above that a tempo: 125 gives 50 ticks a
            // second, 441 samples each at 22,050 Hz. The smallest tempo, 33, still divides by 13,
            // never by 0.
            if (p <= 32)
                speed = p;
            else
                samples_per_tick = output_rate / (2 * p / 5);
            break;
        default:
            break;
        }
    }
}

// Picks the row that the next read_row will take, so it runs after the commands have set any jump.
// At the song's end it goes to restart_position when looping, else it sets finished, on which mix
// stops.
void ModChannel::advance_song()
{
    const std::uint32_t end = std::max<std::uint32_t>(song_length, 1);
    if (jump_order != no_jump) {
        order_position = jump_order;
        row = jump_row;
        jump_order = no_jump;
        // A break row past the pattern starts the pattern from its top.
        if (row > 63)
            row = 0;
        if (order_position < end) {
            set_pattern_from_order();
            return;
        }
        // A jump past the song ends it as its last row would.
        row = 0;
    } else {
        if (++row < 64) {
            return;
        }
        row = 0;
        ++order_position;
    }
    if (order_position >= song_length) {
        if (loop) {
            order_position = restart_position;
        } else {
            finished = true;
            order_position = std::min<std::uint32_t>(order_position, 127);
            return;
        }
    }
    set_pattern_from_order();
}

// Moves the period towards the target by porta_speed and stops on it: from 428 to 381 at speed 20
// it goes 408, 388, 381. Signed 64-bit values let the subtraction pass below zero before the
// clamp.
void ModChannel::tone_portamento(int t)
{
    std::int64_t p = period[t];
    const std::int64_t target = porta_target[t];
    const std::int64_t speed_ = porta_speed[t];
    if (p > target) {
        p -= speed_;
        if (p < target || p < 0)
            p = target;
    }
    if (p < target) {
        p += speed_;
        if (p > target)
            p = target;
    }
    period[t] = static_cast<std::uint32_t>(p);
    step[t] = step_of(p);
}

// Bends only the step and leaves the period alone, so the pitch swings round the plain note. The
// second half of the 64 positions mirrors the sine below zero. At depth 4 the peak of 256 adds 4:
// period 428 sounds as 432.
void ModChannel::vibrato(int t)
{
    const std::uint32_t pos = vibrato_position[t];
    const std::int64_t value = pos < 32 ? vibrato_sine[pos] : -vibrato_sine[(pos - 32) & 31];
    const std::int64_t scaled = static_cast<std::int64_t>(period[t]) * 256 + value * vibrato_depth[t];
    step[t] = step_of(scaled >> 8);
    std::uint32_t next = pos + vibrato_speed[t];
    if (next >= 64)
        next -= 64;
    vibrato_position[t] = next & 63;
}

void ModChannel::slide_volume(int t)
{
    std::int32_t v = volume[t] + volume_slide[t];
    if (v < 0)
        v = 0;
    if (v > 64)
        v = 64;
    volume[t] = v;
    update_track_volume(t);
}

// Runs on each tick between two row events, not on the row event itself. At speed 6 that is five
// times, so an arpeggio sounds base, x, y, base, x, y.
void ModChannel::tick_effects(int t)
{
    switch (command[t]) {
    case 0:
        if (parameter[t] != 0) {
            arpeggio_counter[t] = (arpeggio_counter[t] + 1) % 3;
            step[t] = arpeggio_counter[t] == 0   ? arpeggio_base[t]
                      : arpeggio_counter[t] == 1 ? arpeggio_x[t]
                                                 : arpeggio_y[t];
        }
        break;
    case 1:
    case 2: {
        if (command[t] == 1)
            slide_period[t] -= parameter[t];
        else
            slide_period[t] += parameter[t];
        // A slide past the table keeps the last audible pitch.
        const std::int64_t sp = static_cast<std::int32_t>(slide_period[t]);
        // Read as signed, a period that wrapped below zero is negative again: 5 - 8 gives -3, for
        // which step_of returns 0.
        const std::uint16_t s = step_of(sp);
        if (s != 0)
            step[t] = s;
        period[t] = slide_period[t];
        break;
    }
    case 3:
        tone_portamento(t);
        break;
    case 4:
        vibrato(t);
        break;
    case 5:
        tone_portamento(t);
        slide_volume(t);
        break;
    case 6:
        vibrato(t);
        slide_volume(t);
        break;
    case 10:
        slide_volume(t);
        break;
    case 14:
        if (x[t] == 12) {
            if (note_cut[t] > 0) {
                // Only the effective volume is silenced; volume[t] keeps its value.
                if (--note_cut[t] == 0)
                    track_effective_volume[t] = 0;
            }
        } else if (x[t] == 13) {
            if (note_delay[t] == all_bits) {
                period[t] = delayed_period[t];
                step[t] = step_of(period[t]);
                note_delay[t] = delay_done;
            } else if (note_delay[t] != delay_done) {
                --note_delay[t];
            }
        }
        break;
    default:
        break;
    }
}

// One clock event: a row is due (or a pattern delay repeats the row), or a
// tick ends.
void ModChannel::clock_event()
{
    // While a pattern delay of y runs, the row is not read again but its tick effects are, so it
    // lasts y + 1 times as long.
    if (tick_counter == speed) {
        if (pattern_delay > 0) {
            --pattern_delay;
        } else {
            read_row();
            advance_song();
        }
        // Reset after read_row, which may have lowered speed; tick_counter therefore never gets
        // past speed, and the equality test cannot miss.
        tick_counter = 0;
        return;
    }
    ++tick_counter;
    sample_counter = 0;
    if (tick_counter != speed)
        for (int t = 0; t < 4; ++t)
            tick_effects(t);
}

// Adds n samples to acc and keeps all clocks between calls, so a tick may span two chunks. Once
// the song has finished, the rest of acc is left as it was.
void ModChannel::mix(std::int32_t* acc, std::size_t n)
{
    // Between two clock events every track keeps its step and volume, so the
    // tracks are mixed a whole stretch at a time.
    std::size_t i = 0;
    while (i < n) {
        std::size_t run = 0;
        if (tick_counter == speed || sample_counter >= samples_per_tick) {
            clock_event();
            if (finished)
                return;
            // The sample of the event is not counted in sample_counter. With 441 samples per tick
            // and speed 6, a row lasts 6 * 442 + 1 = 2653 samples; counting it would change the
            // music's tempo.
            run = 1;
        }
        if (tick_counter != speed && sample_counter < samples_per_tick) {
            const std::size_t quiet = std::min<std::size_t>(samples_per_tick - sample_counter, n - i - run);
            sample_counter += static_cast<std::uint32_t>(quiet);
            run += quiet;
        }
        for (int t = 0; t < 4; ++t)
            mix_track(t, acc + i, run);
        i += run;
    }
}

// A looped sample folds back by its loop length once its position has passed
// the loop's end; a one-shot sample sounds while its position is at or below
// its length, and its position runs on (round 32 bits) until a new note.
void ModChannel::mix_track(int t, std::int32_t* acc, std::size_t n)
{
    // Sample 0 stands for "none yet"; its data pointer is null, so the track stays silent.
    const std::uint32_t s = sample_number[t];
    const std::int8_t* d = sample_data[s];
    if (d == nullptr)
        return;
    const std::int32_t volume = track_effective_volume[t];
    const std::uint32_t step_ = step[t];
    std::uint32_t pos = position[t];
    const std::uint32_t limit = readable[s];
    std::size_t i = 0;
    // Adds a run whose positions all lie at or below `last`.
    auto run_through = [&](std::uint32_t last) {
        const std::size_t k = mix_runs::count_through(pos, last, step_, n - i);
        // A silent track skips the sums but still moves its position, so it comes back at the
        // right place.
        if (volume != 0) {
            // When the last position is readable, the whole run is, and the fast loop needs no
            // check per sample.
            if ((last >> 8) < limit) {
                mix_runs::add(acc + i, k, d, pos, step_, volume, 0);
            } else {
                std::uint32_t p = pos;
                for (std::size_t j = 0; j < k; ++j, p += step_)
                    if ((p >> 8) < limit)
                        acc[i + j] += volume * d[p >> 8];
            }
        }
        pos += static_cast<std::uint32_t>(k * step_);
        i += k;
    };
    if (loop_length[s] != 0) {
        const std::uint32_t loop_end = loop_start[s] + loop_length[s];
        while (i < n) {
            if (pos <= loop_end) {
                run_through(loop_end);
                continue;
            }
            // One fold per output sample, even if the position is still past the end, as after a
            // far sample offset. With a loop from 512 to 1536, position 1600 becomes 576.
            pos -= loop_length[s];
            if ((pos >> 8) < limit)
                acc[i] += volume * d[pos >> 8];
            pos += step_;
            ++i;
        }
    } else {
        const std::uint32_t length = sample_length[s];
        while (i < n) {
            // The end is included, so the byte just after the sample can be read; for the last one
            // in the file, that is a spare byte.
            if (pos <= length) {
                run_through(length);
                continue;
            }
            // Silent until the position runs round 32 bits.
            if (step_ == 0)
                break;
            // Steps until the position wraps, rounded up: 296 short of 2^32 at step 96 takes 4
            // steps and lands on 88.
            const std::uint64_t to_wrap = ((std::uint64_t{1} << 32) - pos + step_ - 1) / step_;
            const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(to_wrap, n - i));
            pos += static_cast<std::uint32_t>(k * step_);
            i += k;
        }
    }
    position[t] = pos;
}

} // namespace music
