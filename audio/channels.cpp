#include "audio/channels.hpp"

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

} // namespace music
