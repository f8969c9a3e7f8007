#pragma once
// Recording a headless game to a command file and playing such a file back,
// for the simulation program and the tests.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/sim/sim_runner.hpp"

namespace sim {

// Plays the script as the game screen would, recording every tick and action,
// and writes the recorded game to `replay_path` (in the command text format,
// as the end of a game does). False and a message when the file could not be
// written.
bool run_recorded(const options& o, const std::vector<command>& script, const std::string& replay_path, result& r,
                  std::string& error, const std::function<void(long, std::uint64_t)>& per_frame = {});

// Plays a command file back, one pass per frame or six with `fast`, until
// the game ends or o.max_ticks frames have run; the game goes on live when
// the file runs out. The options' seed is unused: the file seeds the game. A
// damaged file plays up to the damage and `error` tells where it was.
bool run_replay(const options& o, const std::string& replay_path, bool fast, result& r, std::string& error,
                const std::function<void(long, std::uint64_t)>& per_frame = {});

// The difficulty a replay was played at, from the name the game gives its
// replays (replay_<difficulty>_<index>.txt, in any folder). A replay file does
// not hold its difficulty, and another difficulty plays another game: false
// for any other name or a difficulty outside 0 to 3.
bool difficulty_from_replay_name(const std::string& replay_path, int& difficulty);

} // namespace sim
