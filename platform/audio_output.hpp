#pragma once
// The sound device: unsigned 8-bit mono PCM, filled by a callback on the
// device's own thread.
#include <cstdint>

namespace platform {

class audio_output {
public:
    using fill_function = void (*)(void* user, std::uint8_t* out, int length);

    audio_output() = default;
    ~audio_output();
    audio_output(const audio_output&) = delete;
    audio_output& operator=(const audio_output&) = delete;

    // Opens the default device at `rate` Hz with buffers of `samples` samples,
    // paused. False, silently, when there is no device.
    bool open(int rate, int samples, fill_function fill, void* user);
    // Pausing waits for a callback in progress to return; it never stops the
    // device's thread in the middle of one.
    void pause(bool on);
    // Stops the device and joins its thread.
    void close();
    bool is_open() const { return device_ != 0; }

private:
    static void callback(void* self, std::uint8_t* stream, int length);

    std::uint32_t device_ = 0;
    fill_function fill_ = nullptr;
    void* user_ = nullptr;
    bool subsystem_ = false;
};

} // namespace platform
