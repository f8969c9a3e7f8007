/*
 * Opens one SDL playback device and passes each buffer SDL wants filled to the caller's function.
 * The function and its user pointer are stored before the device is opened, because SDL's thread
 * reads them through this object. Closing undoes the opening in reverse, and the destructor does
 * it too.
 */
#include "platform/audio_output.hpp"

#include <SDL.h>

namespace platform {

audio_output::~audio_output()
{
    close();
}

void audio_output::callback(void* self, std::uint8_t* stream, int length)
{
    audio_output* o = static_cast<audio_output*>(self);
    o->fill_(o->user_, stream, length);
}

bool audio_output::open(int rate, int samples, fill_function fill, void* user)
{
    if (device_ != 0 || fill == nullptr)
        return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    subsystem_ = true;
    fill_ = fill;
    user_ = user;
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_U8;
    want.channels = 1;
    want.samples = static_cast<Uint16>(samples);
    want.callback = &audio_output::callback;
    // SDL keeps this address until the device is closed, so the object must stay where it is.
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants, and the
    // callback always sees the format above.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        return false;
    }
    return true;
}

void audio_output::pause(bool on)
{
    if (device_ != 0)
        SDL_PauseAudioDevice(device_, on ? 1 : 0);
}

void audio_output::close()
{
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    // SDL counts subsystem starts, so each successful one gets exactly one quit; the cleared flag
    // makes a second close harmless.
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

} // namespace platform
