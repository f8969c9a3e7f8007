// Any bytes as a module file: the reader must refuse it or the player must
// play it without reading outside the buffer, whatever the cells say.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/engine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    music::Module module;
    if (!music::parse_module(data, size, module))
        return 0;
    module.loop = (size & 1) != 0;
    module.volume = 64;
    // A 1 ms tick gives 22 samples a tick, so a row lasts about 140 samples
    // at the default speed and the render below (about 135 rows) crosses two
    // patterns or more: row reads, jumps, breaks and order changes all get
    // reached.
    module.tick_period = 1;
    music::Engine engine;
    engine.open_headless();
    engine.play_module(module);
    engine.set_music_volume(64);
    std::vector<std::uint8_t> out(music::Engine::chunk_length);
    for (int i = 0; i < 32 && !engine.music_voices[0].finished; ++i)
        engine.render(out.data(), 1);
    return 0;
}
