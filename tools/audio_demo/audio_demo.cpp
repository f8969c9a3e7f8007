// Plays the game's sounds through the real audio device, or renders them to a
// WAV file for a closer look.
//   audio_demo list
//   audio_demo <effect name or number>...     plays effects one after another
//   audio_demo menu|game [seconds] [volume]   plays a music module (default 30 s, volume 48)
//   audio_demo --render <what> <seconds> <out.wav> [volume]
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "audio/engine.hpp"
#include "tools/tool_main/tool_main.hpp"

namespace {

using namespace std::chrono_literals;

// Command line access to the game's audio engine. A name is looked up first as a music module and
// then as an effect, and started on one of two engines: the shared one, which plays through the
// audio device while this thread sleeps, or a local headless one, whose samples are computed at
// once and written as a WAV file. Sounds must be loaded before either can start anything; listing
// them needs no engine.
constexpr char usage[] = "usage: audio_demo list | <effect>... | menu|game [seconds] [volume] | "
                         "--render <what> <seconds> <out.wav> [volume]\n";
// Ten minutes: more than any piece of the game lasts.
constexpr int max_seconds = 600;

// Points into the shared music state. Null means that the name is not a module, which is how
// callers tell music from effects; whether the module is loaded is left to them.
const music::Module* module_named(const std::string& what)
{
    if (what == "menu")
        return &music::state().menu_music;
    if (what == "game")
        return &music::state().game_music;
    return nullptr;
}

int effect_named(const std::string& what)
{
    for (int i = 0; i < music::sound_count; ++i) {
        const std::string file = music::sound_file_names[i];
        // Matches the full file name, the name without its four-character extension, or the number
        // shown by list.
        if (what == file || what == file.substr(0, file.size() - 4) || what == std::to_string(i))
            return i;
    }
    return -1;
}

// False covers an unknown name, a module that is not loaded and a refusal by the engine. The
// volume applies to music only; effects ignore it.
bool start(music::Engine& e, const std::string& what, unsigned volume)
{
    if (const music::Module* m = module_named(what)) {
        if (!m->loaded || e.play_module(*m) == static_cast<int>(music::not_started))
            return false;
        e.set_music_volume(volume);
        return true;
    }
    const int i = effect_named(what);
    // The index is tested first, so -1 never reaches the array.
    return i >= 0 && e.play_effect(music::state().sounds[i]) != music::not_started;
}

int render_to_file(const std::string& what, double seconds, const std::string& out, unsigned volume)
{
    music::Engine e;
    e.open_headless();
    if (!start(e, what, volume)) {
        std::fprintf(stderr, "audio_demo: cannot start %s\n", what.c_str());
        return 1;
    }
    // The division is cut to whole chunks and one is added, so the file is never shorter than
    // asked and 0 seconds still gives one chunk.
    const std::size_t chunks =
        static_cast<std::size_t>(seconds * music::Engine::rate / music::Engine::chunk_length) + 1;
    std::vector<std::uint8_t> pcm(chunks * music::Engine::chunk_length);
    e.render(pcm.data(), chunks);
    std::string f = "RIFF";
    // WAV numbers are stored lowest byte first, and shifting gives that order on any host: 16
    // becomes the bytes 16, 0, 0, 0.
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f += static_cast<char>(v >> (8 * i));
    };
    // This size counts what follows it: 4 bytes for WAVE, 24 for the format chunk, 8 for the data
    // header, then the samples.
    put32(static_cast<std::uint32_t>(36 + pcm.size()));
    f += "WAVEfmt ";
    put32(16);
    // The explicit length keeps the zero bytes, at which a plain literal would end. The fields are
    // PCM and one channel.
    f += std::string("\x01\x00\x01\x00", 4);
    put32(music::Engine::rate);
    // Bytes per second equal samples per second, as a sample is one byte.
    put32(music::Engine::rate);
    f += std::string("\x01\x00\x08\x00", 4);
    f += "data";
    put32(static_cast<std::uint32_t>(pcm.size()));
    f.append(pcm.begin(), pcm.end());
    tools::write_output(out, f);
    return 0;
}

} // namespace

static int tool_main(const tools::arguments& args)
{
    const auto& operands = args.operands;
    if (args.has("--render")) {
        if (operands.size() < 2 || operands.size() > 3)
            throw tools::bad_command_line();
        music::load_sounds();
        const unsigned volume = operands.size() > 2 ? tools::command_line_number("volume", operands[2], 0u, 64u) : 48;
        // The sound's name is the value of the option itself, so the operands start with the
        // seconds.
        return render_to_file(args.options.back().second,
                              tools::command_line_number("seconds", operands[0], 0, max_seconds), operands[1], volume);
    }
    if (operands.empty())
        throw tools::bad_command_line();
    music::load_sounds();
    const std::string& first = operands[0];
    if (first == "list") {
        for (int i = 0; i < music::sound_count; ++i)
            std::printf("%2d %-24s %s\n", i, music::sound_file_names[i],
                        music::state().sounds[i].loaded ? "" : "(not loaded)");
        std::printf("   menu (menu_bg.mod) %s\n   game (game_bg.mod) %s\n",
                    music::state().menu_music.loaded ? "" : "(not loaded)",
                    music::state().game_music.loaded ? "" : "(not loaded)");
        return 0;
    }

    if (!music::start_engine()) {
        std::fprintf(stderr, "audio_demo: no audio device\n");
        music::shutdown();
        return 1;
    }
    int status = 0;
    if (module_named(first)) {
        const int seconds =
            operands.size() > 1 ? tools::command_line_number("seconds", operands[1], 0, max_seconds) : 30;
        const unsigned volume = operands.size() > 2 ? tools::command_line_number("volume", operands[2], 0u, 64u) : 48;
        // Playback runs on its own, so this sleep alone decides how long the music is heard.
        if (start(*music::state().engine, first, volume))
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        else
            status = 1;
    } else {
        for (const std::string& what : operands) {
            std::printf("%s\n", what.c_str());
            // A failed effect sets the exit status but does not stop the ones after it.
            if (!start(*music::state().engine, what, 48)) {
                std::fprintf(stderr, "audio_demo: cannot play %s\n", what.c_str());
                status = 1;
                continue;
            }
            while (music::state().engine->effects_playing())
                std::this_thread::sleep_for(10ms);
            std::this_thread::sleep_for(300ms);
        }
    }
    // The engine is shut down before the sounds are unloaded, because a module may still be
    // playing from them.
    music::shutdown();
    music::unload_sounds();
    return status;
}

int main(int argc, char** argv)
{
    return tools::run_tool("audio_demo", usage, "--render=", argc, argv, tool_main);
}
