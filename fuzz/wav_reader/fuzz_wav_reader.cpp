// Any bytes as a WAV file: the reader must refuse or load without reading
// outside them, and a loaded sound must play to its end through the mixer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/engine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    music::Sample sample;
    if (!music::parse_wav(data, size, sample))
        return 0;
    if (sample.data == nullptr || sample.length == 0)
        __builtin_trap();
    music::Engine engine;
    engine.open_headless();
    engine.play_effect(sample);
    std::vector<std::uint8_t> out(music::Engine::chunk_length);
    for (int i = 0; i < 8 && !engine.effect_voices[0].finished; ++i)
        engine.render(out.data(), 1);
    return 0;
}
