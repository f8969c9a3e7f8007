#include "audio/engine.hpp"

#include <algorithm>

namespace music {

namespace {
audio_state the_state;
} // namespace

audio_state& state()
{
    return the_state;
}

Engine::Engine() = default;

Engine::~Engine()
{
    close();
}

void Engine::prepare()
{
    effects_volume_ = 64;
    output_rate_ = rate;
}

bool Engine::open()
{
    if (open_)
        return false;
    prepare();
    // The device starts paused; mixing begins once the engine counts as open,
    // so the callback never sees a half-made engine.
    if (!output_.open(rate, static_cast<int>(chunk_length), &Engine::device_callback, this))
        return false;
    open_ = true;
    output_.pause(false);
    return true;
}

bool Engine::open_headless()
{
    if (open_)
        return false;
    prepare();
    open_ = true;
    return true;
}

bool Engine::close()
{
    if (!open_)
        return true;
    // Closing joins the device's thread; the engine lock is not held here, so
    // a callback in progress can always finish.
    output_.close();
    open_ = false;
    return true;
}

void Engine::device_callback(void* self, std::uint8_t* out, int length)
{
    Engine* e = static_cast<Engine*>(self);
    std::lock_guard<std::mutex> hold(e->lock_);
    e->mix(out, static_cast<std::size_t>(length));
}

void Engine::render(std::uint8_t* out, std::size_t chunks)
{
    std::lock_guard<std::mutex> hold(lock_);
    mix(out, chunks * chunk_length);
}

void Engine::mix(std::uint8_t* out, std::size_t count)
{
    // Each voice adds a whole block into integer sums; the sums are shifted
    // and clipped once at the end. Integer sums do not depend on the order of
    // the additions, so this gives the bytes a sample-by-sample mix gives.
    std::int32_t sums[chunk_length];
    while (count > 0) {
        const std::size_t n = std::min(count, chunk_length);
        std::fill(sums, sums + n, 0);
        for (ModChannel& v : music_voices)
            if (!v.finished && !v.paused)
                v.mix(sums, n);
        for (SFXChannel& v : effect_voices)
            if (!v.finished && !v.paused)
                v.mix(sums, n);
        for (std::size_t i = 0; i < n; ++i)
            out[i] = static_cast<std::uint8_t>(std::clamp(sums[i] >> 7, -128, 127) + 128);
        out += n;
        count -= n;
    }
}

void Engine::pause()
{
    the_state.paused = true;
    if (!open_)
        return;
    pause_effect_voices();
    pause_music_voices();
    // Pausing the device waits for a callback in progress to end; nothing is
    // suspended while it may hold the engine lock.
    output_.pause(true);
}

void Engine::resume()
{
    the_state.paused = false;
    if (!open_)
        return;
    resume_effect_voices();
    resume_music_voices();
    output_.pause(false);
}

// Marks every voice of one kind that is playing as paused or not.
template <class Voice, std::size_t count>
void Engine::mark_paused(Voice (&voices)[count], bool pause)
{
    if (!open_)
        return;
    std::lock_guard<std::mutex> hold(lock_);
    for (Voice& v : voices)
        if (!v.finished)
            v.paused = pause;
}

void Engine::pause_effect_voices()
{
    mark_paused(effect_voices, true);
}
void Engine::pause_music_voices()
{
    mark_paused(music_voices, true);
}
void Engine::resume_effect_voices()
{
    mark_paused(effect_voices, false);
}
void Engine::resume_music_voices()
{
    mark_paused(music_voices, false);
}

unsigned Engine::play_effect(const Sample& sample)
{
    if (the_state.paused || !open_ || sample.data == nullptr)
        return not_started;
    // The search runs under the lock too: the mixer writes the finished
    // marks it reads, and the lock costs nothing here.
    std::lock_guard<std::mutex> hold(lock_);
    for (unsigned k = 0; k < 8; ++k) {
        SFXChannel& v = effect_voices[k];
        if (!v.is_free())
            continue;
        v.start(sample, output_rate_);
        v.master_volume = effects_volume_;
        v.set_volume(sample.volume);
        v.finished = false;
        v.paused = false;
        return k + 2;
    }
    return not_started;
}

int Engine::play_module(const Module& module)
{
    if (!open_ || module.data == nullptr)
        return static_cast<int>(not_started);
    std::lock_guard<std::mutex> hold(lock_);
    for (int k = 0; k < 2; ++k) {
        ModChannel& v = music_voices[k];
        if (!v.is_free())
            continue;
        v.start(module.data, module.size, module.tick_period, output_rate_);
        v.loop = module.loop;
        v.master_volume = effects_volume_;
        v.set_volume(module.volume);
        v.finished = false;
        v.paused = false;
        return k;
    }
    return static_cast<int>(not_started);
}

bool Engine::effects_playing()
{
    std::lock_guard<std::mutex> hold(lock_);
    for (const SFXChannel& v : effect_voices)
        if (!v.finished)
            return true;
    return false;
}

void Engine::stop_music()
{
    if (!open_)
        return;
    std::lock_guard<std::mutex> hold(lock_);
    music_voices[0].finished = true;
}

void Engine::set_music_volume(unsigned v)
{
    if (v > 64)
        v = 64;
    // The lock costs nothing here and keeps the mixer from reading a
    // half-updated set of track volumes.
    std::lock_guard<std::mutex> hold(lock_);
    for (ModChannel& voice : music_voices) {
        voice.master_volume = v;
        voice.set_volume(v);
    }
}

void Engine::set_effects_volume(unsigned v)
{
    if (v > 64)
        v = 64;
    std::lock_guard<std::mutex> hold(lock_);
    effects_volume_ = v;
    for (SFXChannel& voice : effect_voices) {
        voice.master_volume = v;
        voice.set_volume(voice.own_volume);
    }
}

void shutdown()
{
    if (the_state.engine == nullptr)
        return;
    if (the_state.paused)
        the_state.engine->resume();
    the_state.engine->close();
    delete the_state.engine;
    the_state.engine = nullptr;
}

bool start_engine()
{
    shutdown();
    the_state.engine = new Engine();
    return the_state.engine->open();
}

void reset_audio()
{
    shutdown();
    the_state.paused = false;
    unload_sounds();
}

} // namespace music
