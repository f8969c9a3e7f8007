/*
 * Scrambles text with a stream cipher whose key changes with every plain byte. For each byte,
 * assemble() runs code() over sixteen words built from the key and leaves a 16-bit value in inter;
 * its two halves, folded together, mask the byte, which comes out as two letters. All state lives
 * in one local pc1_state, so calls share nothing.
 */
#include "online/identity_cipher.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace online {

const char pc1_default_key[33] = "v4rnh0lt7stat5k3y9q2m8wzx6c1b0ej";

namespace {

struct pc1_state {
    std::array<std::uint8_t, 32> key{};
    std::array<std::uint16_t, 16> words{};
    // carry and multiplier are not reset between plain bytes, so each round also depends on the
    // rounds before it.
    std::uint16_t carry = 0;
    std::uint16_t multiplier = 0;
    std::uint16_t index = 0;
    std::uint16_t result = 0;
    std::uint16_t inter = 0;

    void set_key(const std::string& text)
    {
        std::copy_n(pc1_default_key, 32, key.begin());
        const std::size_t n = std::min<std::size_t>(text.size(), 32);
        std::copy_n(text.begin(), n, key.begin());
    }

    // One step of the key schedule on words[index]; all arithmetic wraps at 16 bits.
    void code()
    {
        const std::uint16_t x = words[index];
        const std::uint16_t d = static_cast<std::uint16_t>(carry + index);
        const std::uint16_t m = static_cast<std::uint16_t>(0x015Au * x);
        // Uses the multiplier left by the previous step, so it must be computed before multiplier
        // takes m.
        const std::uint16_t new_carry = static_cast<std::uint16_t>(m + 0x4E35u * d + multiplier);
        words[index] = static_cast<std::uint16_t>(0x4E35u * x + 1u);
        multiplier = m;
        result = static_cast<std::uint16_t>(words[index] ^ new_carry);
        carry = new_carry;
        ++index;
    }

    void assemble()
    {
        words[0] = static_cast<std::uint16_t>(key[0] * 256 + key[1]);
        code();
        inter = result;
        for (int k = 1; k < 16; ++k) {
            // words[k - 1] has already been replaced by code(), so each word chains on the step
            // before; index equals k here.
            words[k] = static_cast<std::uint16_t>(words[k - 1] ^ (key[2 * k] * 256 + key[2 * k + 1]));
            code();
            inter = static_cast<std::uint16_t>(inter ^ result);
        }
        index = 0;
    }
};

} // namespace

void pc1_encrypt_to_text(const std::string& key, const std::string& plain, std::string& result)
{
    pc1_state s;
    s.set_key(key);
    result.clear();
    for (char byte : plain) {
        s.assemble();
        const auto cfc = static_cast<std::uint16_t>(s.inter >> 8);
        const auto cfd = static_cast<std::uint16_t>(s.inter & 255);
        // inter was taken from the old key, so this change first shows in the next byte's mask.
        for (std::uint8_t& k : s.key)
            k = static_cast<std::uint8_t>(k ^ static_cast<std::uint8_t>(byte));
        // A byte of 128 or more counts as a negative 8-bit value widened to 16 bits.
        auto c = static_cast<std::uint16_t>(static_cast<std::int16_t>(static_cast<signed char>(byte)));
        c = static_cast<std::uint16_t>(c ^ (cfc ^ cfd));
        // High half first: plain 'A' (0x41) under mask 0x13 gives 0x52, written as "fc".
        result += static_cast<char>('a' + (c >> 4));
        result += static_cast<char>('a' + (c & 15));
    }
}

} // namespace online
