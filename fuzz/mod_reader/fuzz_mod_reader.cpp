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
    music::Engine engine;
    engine.open_headless();
    engine.play_module(module);
    // Speed 0 reads a row every output sample, so a few chunks can cover the song.
    std::vector<std::uint8_t> out(music::Engine::chunk_length);
    for (int i = 0; i < 12 && !engine.music_voices[0].finished; ++i)
        engine.render(out.data(), 1);
    return 0;
}
