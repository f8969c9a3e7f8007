#pragma once
// A very small synthesiser for our sound effects and module instruments:
// oscillators, noise, envelopes and one-pole filters over float buffers.
// Header only; used by the asset generators in tools/.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/game_random.hpp"

namespace synth {

constexpr double pi = 3.14159265358979323846;

using buffer = std::vector<double>;

struct oscillator {
    double phase = 0; // 0..1
    // Advances by one sample at `hz` and returns the waveform value.
    double sine(double hz, double rate) { return std::sin(2 * pi * step(hz, rate)); }
    // A pulse whose two levels are 2 apart and average to zero over a cycle:
    // an off-centre pulse would carry a constant offset that wastes headroom
    // and clicks where the note starts.
    double square(double hz, double rate, double duty = 0.5)
    {
        return step(hz, rate) < duty ? 2 * (1 - duty) : -2 * duty;
    }
    double saw(double hz, double rate) { return 2 * step(hz, rate) - 1; }
    double triangle(double hz, double rate)
    {
        const double p = step(hz, rate);
        return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    }

private:
    double step(double hz, double rate)
    {
        const double p = phase;
        phase += hz / rate;
        phase -= std::floor(phase);
        return p;
    }
};

// White noise from our own generator, so every build makes the same bytes.
struct noise {
    explicit noise(std::uint32_t seed) : gen(seed) {}
    double next() { return gen.next() / 16383.5 - 1.0; }
    game_random::lcg gen;
};

struct lowpass {
    double y = 0;
    double run(double x, double cutoff, double rate)
    {
        const double a = 1 - std::exp(-2 * pi * cutoff / rate);
        y += a * (x - y);
        return y;
    }
};

struct highpass {
    lowpass lp;
    double run(double x, double cutoff, double rate) { return x - lp.run(x, cutoff, rate); }
};

// Attack (linear) and exponential decay toward zero with the given time constant.
inline double envelope(double t, double attack, double decay)
{
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Straight-line glide between two values over `length` seconds.
inline double glide(double t, double from, double to, double length)
{
    const double k = std::clamp(t / length, 0.0, 1.0);
    return from + (to - from) * k;
}

// Exponential glide (even in pitch).
inline double sweep(double t, double from, double to, double length)
{
    const double k = std::clamp(t / length, 0.0, 1.0);
    return from * std::pow(to / from, k);
}

inline double note_hz(double semitones_from_a4)
{
    return 440.0 * std::pow(2.0, semitones_from_a4 / 12.0);
}

// Scales the buffer so its largest magnitude is `peak`, with short fades at
// both ends so it starts and stops without a click.
inline void normalise(buffer& b, double peak, double fade_in = 0.0005, double fade_out = 0.004, double rate = 22050)
{
    double m = 0;
    for (double v : b)
        m = std::max(m, std::abs(v));
    if (m <= 0)
        return;
    const std::size_t in = static_cast<std::size_t>(fade_in * rate);
    const std::size_t out = static_cast<std::size_t>(fade_out * rate);
    for (std::size_t i = 0; i < b.size(); ++i) {
        double g = peak / m;
        if (i < in)
            g *= static_cast<double>(i) / in;
        if (b.size() - i <= out)
            g *= static_cast<double>(b.size() - i - 1) / out;
        b[i] *= g;
    }
}

// Root mean square of the loudest stretch of `window` seconds: how loud a
// short sound seems, where a peak says little (a crack and a hum of one peak
// sound far apart).
inline double loudness(const buffer& b, double window = 0.1, double rate = 22050)
{
    const std::size_t w = std::max<std::size_t>(1, std::min(b.size(), static_cast<std::size_t>(window * rate)));
    double sum = 0, best = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        sum += b[i] * b[i];
        if (i >= w)
            sum -= b[i - w] * b[i - w];
        if (i + 1 >= w)
            best = std::max(best, sum);
    }
    return std::sqrt(std::max(best, 0.0) / static_cast<double>(w));
}

// Scales the buffer to the given loudness, or less where its largest
// magnitude would pass `peak_cap`, with the fades of `normalise`.
inline void normalise_loudness(buffer& b, double target, double peak_cap, double fade_in = 0.0005,
                               double fade_out = 0.004, double rate = 22050)
{
    double m = 0;
    for (double v : b)
        m = std::max(m, std::abs(v));
    const double l = loudness(b, 0.1, rate);
    if (m <= 0 || l <= 0)
        return;
    normalise(b, std::min(peak_cap, m * target / l), fade_in, fade_out, rate);
}

// Unsigned 8-bit bytes, 128 = silence.
inline std::vector<std::uint8_t> to_u8(const buffer& b)
{
    std::vector<std::uint8_t> out(b.size());
    for (std::size_t i = 0; i < b.size(); ++i)
        out[i] = static_cast<std::uint8_t>(std::clamp<long>(128 + std::lround(b[i] * 127), 0, 255));
    return out;
}

// Signed 8-bit bytes for module samples.
inline std::vector<std::int8_t> to_s8(const buffer& b)
{
    std::vector<std::int8_t> out(b.size());
    for (std::size_t i = 0; i < b.size(); ++i)
        out[i] = static_cast<std::int8_t>(std::clamp<long>(std::lround(b[i] * 127), -127, 127));
    return out;
}

// An 8-bit mono WAV file as the game expects it: "fmt " first, then "data",
// with eight bytes of silence closing the data.
inline std::string wav_file(const std::vector<std::uint8_t>& pcm, std::uint32_t rate)
{
    std::string f;
    // Even data keeps the chunk word-aligned without a padding byte.
    const bool pad = pcm.size() % 2 != 0;
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f += static_cast<char>(v >> (8 * i));
    };
    auto put16 = [&](std::uint16_t v) {
        f += static_cast<char>(v);
        f += static_cast<char>(v >> 8);
    };
    const std::uint32_t data = static_cast<std::uint32_t>(pcm.size() + (pad ? 1 : 0) + 8);
    f += "RIFF";
    put32(4 + 8 + 16 + 8 + data);
    f += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate);
    put16(1);
    put16(8);
    f += "data";
    put32(data);
    f.append(pcm.begin(), pcm.end());
    if (pad)
        f += static_cast<char>(128);
    f.append(8, static_cast<char>(128));
    return f;
}

} // namespace synth
