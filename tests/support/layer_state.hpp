#pragma once
// One guard for the state the layers keep between calls, so that no test
// depends on what the tests before it left behind, in any order.
namespace test_support {

// Puts back, as a fresh process has them, everything the layers keep between
// calls: the board, the skin's sprite tables and the sprite figures the skin
// publishes to the game world, the command lists, the audio (engine, pause,
// sounds and music) and the fonts.
void reset_layer_state();

// Resets the layers when made and again when it ends. A fixture holds one as
// its first member (or a test makes one first), so each test starts from a
// fresh process's state and leaves it so, after a failed ASSERT too.
class layer_state_guard {
public:
    layer_state_guard() { reset_layer_state(); }
    ~layer_state_guard() { reset_layer_state(); }
    layer_state_guard(const layer_state_guard&) = delete;
    layer_state_guard& operator=(const layer_state_guard&) = delete;
};

} // namespace test_support
