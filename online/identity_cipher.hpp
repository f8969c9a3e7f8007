#pragma once
// The scrambling of the statistics identity: the PC1 stream cipher with a
// 256-bit key, text output (each plain byte becomes two letters 'a'..'p').
// Only ever used to scramble; nothing unscrambles it.
#include <string>

namespace online {

// The game's own fixed key: 32 lower-case letters and digits. A key text
// replaces its first min(length, 32) bytes.
extern const char pc1_default_key[33];

// Scrambles `plain` under `key` into `result` (twice as many letters as plain
// bytes). Each call starts from a fresh state, so the same inputs always give
// the same letters, and calls on different threads do not meet.
void pc1_encrypt_to_text(const std::string& key, const std::string& plain, std::string& result);

} // namespace online
