#pragma once
// The inner loops of the mixer: one voice's samples added, scaled, into a run
// of the chunk's integer sums. The caller has cut the run so that no index in
// it leaves the sound's bytes and nothing (loop, end, clock) changes inside it.
#include <cstddef>
#include <cstdint>

namespace music::mix_runs {

// acc[i] += (data[(position + i * step) >> 8] - bias) * volume for i < n.
// The two common steps (the sound's rate is the output's, or half of it) read
// the bytes in order, so the compiler can mix many samples at once.
template <class Byte>
inline void add(std::int32_t* acc, std::size_t n, const Byte* data, std::uint32_t position, std::uint32_t step,
                std::int32_t volume, std::int32_t bias)
{
    if (n == 0)
        return;
    const Byte* p = data + (position >> 8);
    if (step == 256) {
        for (std::size_t i = 0; i < n; ++i)
            acc[i] += (static_cast<std::int32_t>(p[i]) - bias) * volume;
        return;
    }
    if (step == 128) {
        // Each byte is heard twice; an odd half-step start hears the first once.
        std::size_t i = 0;
        if ((position & 0xFF) >= 0x80) {
            acc[0] += (static_cast<std::int32_t>(p[0]) - bias) * volume;
            ++p;
            i = 1;
        }
        const std::size_t pairs = (n - i) / 2;
        std::int32_t* a = acc + i;
        for (std::size_t j = 0; j < pairs; ++j) {
            const std::int32_t v = (static_cast<std::int32_t>(p[j]) - bias) * volume;
            a[2 * j] += v;
            a[2 * j + 1] += v;
        }
        if ((n - i) % 2 != 0)
            a[2 * pairs] += (static_cast<std::int32_t>(p[pairs]) - bias) * volume;
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        acc[i] += (static_cast<std::int32_t>(data[position >> 8]) - bias) * volume;
        position += step;
    }
}

// Samples, from `position` on in steps of `step`, whose position stays at or
// below `last` (position <= last); at most `limit`.
inline std::size_t count_through(std::uint32_t position, std::uint32_t last, std::uint32_t step, std::size_t limit)
{
    if (position > last)
        return 0;
    if (step == 0)
        return limit;
    const std::size_t k = (last - position) / step + 1;
    return k < limit ? k : limit;
}

} // namespace music::mix_runs
