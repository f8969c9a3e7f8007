#include "audio/channels.hpp"

#include "audio/mix_runs.hpp"
#include "audio/sound_files.hpp"

namespace music {

unsigned SFXChannel::set_volume(unsigned v)
{
    own_volume = v > 64 ? 64 : v;
    effective_volume = master_volume * own_volume >> 6;
    return own_volume;
}

void SFXChannel::start(const Sample& sample, unsigned output_rate)
{
    data = sample.data;
    // 64-bit so that rates of 65,536 Hz and above still give the right step.
    step = static_cast<std::uint32_t>((static_cast<std::uint64_t>(sample.sample_rate) << 16) /
                                      (static_cast<std::uint64_t>(output_rate) << 8));
    position = 0;
    end = sample.length << 8;
    loop = sample.loop;
}

void SFXChannel::mix(std::int32_t* acc, std::size_t n)
{
    const std::int32_t volume = static_cast<std::int32_t>(effective_volume);
    std::size_t i = 0;
    while (i < n) {
        if (loop && position > end)
            position -= end;
        if (position >= end) {
            finished = true;
            return;
        }
        // Every position of the run lies below the end, so inside the sound.
        const std::size_t run = mix_runs::count_through(position, end - 1, step, n - i);
        if (volume != 0)
            mix_runs::add(acc + i, run, data, position, step, volume, 128);
        position += static_cast<std::uint32_t>(run * step);
        i += run;
    }
}

} // namespace music
