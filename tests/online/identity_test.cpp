// The identity cipher against a second implementation written here from the
// cipher's published register-level description, and the identity file.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>

#include "online/identity_cipher.hpp"
#include "online/statistics_identity.hpp"
#include "tests/online/online_fixture.hpp"

namespace {

// PC1 with a 256-bit key as its author wrote it: sixteen-bit registers that
// are swapped around, the key schedule run once per plain byte.
class reference_pc1 {
public:
    // Gives two letters for each plain byte. The key bytes are set anew on entry, but si and x1a2
    // keep what an earlier text left in them, so each text needs a fresh object.
    std::string encrypt(const std::string& key_text, const std::string& plain)
    {
        // The default key is laid down first and the given key written over its start: "2461389"
        // replaces bytes 0 to 6, and bytes 7 to 31 stay as they were.
        for (int k = 0; k < 32; ++k)
            cle[k] = static_cast<unsigned char>(online::pc1_default_key[k]);
        for (std::size_t k = 0; k < key_text.size() && k < 32; ++k)
            cle[k] = static_cast<unsigned char>(key_text[k]);
        std::string out;
        for (unsigned char byte : plain) {
            // Runs before the key bytes are mixed with the plain byte, so the value used for a
            // byte depends only on the key and the bytes before it. Swapping the two steps would
            // change every result.
            assemble();
            const std::uint16_t cfc = inter >> 8;
            const std::uint16_t cfd = inter & 255;
            for (unsigned char& k : cle)
                k ^= byte;
            const std::uint16_t c = byte ^ (cfc ^ cfd);
            // The high four bits come first, each half as a letter from a to p: 0x4b gives 4 and
            // 11, hence "el".
            out += static_cast<char>('a' + (c >> 4));
            out += static_cast<char>('a' + (c & 15));
        }
        return out;
    }

private:
    // With v as the old x1a0[i], the swaps come down to this, all modulo 65536: x1a2 becomes (x1a2
    // + i) * 0x4e35 + v * 0x015a + si, then si becomes v * 0x015a and x1a0[i] becomes v * 0x4e35 +
    // 1. The result is the exclusive or of the new x1a2 and x1a0[i].
    void code()
    {
        std::uint16_t tmp;
        dx = x1a2 + i;
        ax = x1a0[i];
        cx = 0x015a;
        bx = 0x4e35;
        tmp = ax;
        ax = si;
        si = tmp;
        tmp = ax;
        ax = dx;
        dx = tmp;
        // Skipping the product for zero changes nothing, as it would be zero anyway.
        if (ax != 0)
            ax = ax * bx;
        tmp = ax;
        ax = cx;
        cx = tmp;
        if (ax != 0) {
            ax = ax * si;
            cx = ax + cx;
        }
        tmp = ax;
        ax = si;
        si = tmp;
        ax = ax * bx;
        dx = cx + dx;
        ax = ax + 1;
        x1a2 = dx;
        x1a0[i] = ax;
        res = ax ^ dx;
        i = i + 1;
    }

    // Makes the value for one plain byte by combining the results of sixteen rounds, one for each
    // pair of key bytes, high byte first: round 0 takes bytes 0 and 1, round 15 bytes 30 and 31.
    void assemble()
    {
        x1a0[0] = (cle[0] * 256) + cle[1];
        code();
        inter = res;
        for (int k = 1; k < 16; ++k) {
            // Uses the previous cell as code() has just rewritten it, not as it was loaded, so the
            // cells cannot all be filled before the rounds. code() also moves i on, which keeps it
            // equal to k here.
            x1a0[k] = x1a0[k - 1] ^ ((cle[2 * k] * 256) + cle[2 * k + 1]);
            code();
            inter = inter ^ res;
        }
        // Only the index goes back; si and x1a2 carry over to the next plain byte.
        i = 0;
    }

    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, x1a2 = 0, res = 0, i = 0, inter = 0;
    std::uint16_t x1a0[16] = {};
    unsigned char cle[32] = {};
};

std::string scramble(const std::string& key, const std::string& plain)
{
    // Filled beforehand so that a cipher that appends instead of replacing the text is noticed,
    // even for an empty plain text.
    std::string out = "left over";
    online::pc1_encrypt_to_text(key, plain, out);
    return out;
}

} // namespace

TEST(IdentityCipher, AgreesWithTheReferenceImplementation)
{
    const std::pair<std::string, std::string> cases[] = {
        {"2461389", "1ABCZ9QX"},
        {"2451545", "11111111"},
        {"2440588", "ZZZZZZZZ"},
        {"", "HELLO123"},
        {"a", "x"},
        {"0123456789abcdefghijklmnopqrstuv", "8 plain."},
        {"0123456789abcdefghijklmnopqrstuvWXYZ", "a longer text of forty characters at all"},
    };
    for (const auto& [key, plain] : cases) {
        SCOPED_TRACE(key + " / " + plain);
        // A new object for each case, as its registers are not reset between texts.
        const std::string expected = reference_pc1().encrypt(key, plain);
        EXPECT_EQ(scramble(key, plain), expected);
        EXPECT_EQ(expected.size(), 2 * plain.size());
    }
}

TEST(IdentityCipher, EdgeCases)
{
    // Nothing in, nothing out, and the state is fresh for the next call.
    EXPECT_EQ(scramble("2461389", ""), "");
    EXPECT_EQ(scramble("2461389", "1ABCZ9QX"), scramble("2461389", "1ABCZ9QX"));
    // Only the first 32 key characters count; a shorter key keeps the rest of the default.
    const std::string k32 = "0123456789abcdefghijklmnopqrstuv";
    // k32 is exactly 32 characters long, so whatever is appended must have no effect.
    EXPECT_EQ(scramble(k32 + "anything", "1ABCZ9QX"), scramble(k32, "1ABCZ9QX"));
    EXPECT_EQ(scramble("", "1ABCZ9QX"), scramble(online::pc1_default_key, "1ABCZ9QX"));
    EXPECT_NE(scramble("2461389", "1ABCZ9QX"), scramble("2461390", "1ABCZ9QX"));
    // Plain characters '1'..'Z' always give letters 'a'..'p'.
    std::string all;
    // The range is contiguous in ASCII, from 49 to 90: 42 characters, which make 84 letters.
    for (char c = '1'; c <= 'Z'; ++c)
        all += c;
    const std::string letters = scramble("2461389", all);
    EXPECT_EQ(letters.size(), 2 * all.size());
    EXPECT_TRUE(std::all_of(letters.begin(), letters.end(), [](char c) { return c >= 'a' && c <= 'p'; }));
}

TEST(IdentityCipher, KnownAnswers)
{
    // Worked out once with the reference above and kept, so a change to both
    // at once is still seen.
    EXPECT_EQ(scramble("2461389", "1ABCZ9QX"), "dkjimeokhahimmpd");
    EXPECT_EQ(scramble("", "HELLO123"), "cjmckghmneaolpof");
}

TEST(JulianDay, KnownDates)
{
    // The dates check each other: from 1970 to 2000 there are 30 * 365 days and 7 leap days, 10957
    // in all, which is the difference of the first two numbers. The date in March 1900 lies just
    // after a February without a 29th.
    EXPECT_EQ(online::julian_day_number(1970, 1, 1), 2440588);
    EXPECT_EQ(online::julian_day_number(2000, 1, 1), 2451545);
    EXPECT_EQ(online::julian_day_number(1900, 3, 1), 2415080);
    EXPECT_EQ(online::julian_day_number(2026, 12, 14), 2461389);
    const long today = online::local_julian_day_number();
    // Only a rough window, from early 2023 into 2132; a computer clock set outside it fails the
    // test.
    EXPECT_GT(today, 2460000);
    EXPECT_LT(today, 2500000);
}

TEST(IdentityFile, FirstStartMakesSixteenLettersWithoutLineEnd)
{
    test_online::scoped_online_settings settings;
    const std::string identity = online::read_or_make_identity(settings.settings());
    EXPECT_TRUE(online::is_identity_text(identity)) << identity;
    // The whole file is compared, so a line end after the sixteen letters would fail.
    EXPECT_EQ(test_support::read_file(settings.settings() / "remote.dat"), identity);
    // Kept from then on.
    EXPECT_EQ(online::read_or_make_identity(settings.settings()), identity);
}

TEST(IdentityFile, OnlyItsOwnFormIsAccepted)
{
    struct file_case {
        const char* what;
        std::string bytes;
        bool kept;
    };
    // The first line counts, ended by a line feed or the end of the file, and must be sixteen
    // letters from a to p. A carriage return is thus a seventeenth character. The binary case
    // states its length, 17, so that the zero byte is written too.
    const file_case cases[] = {
        {"valid", "abcdefghijklmnop", true},
        {"valid with a line end and more", "abcdefghijklmnop\nanything", true},
        {"empty", "", false},
        {"too short", "abcdefghijklmno", false},
        {"too long", "abcdefghijklmnopa", false},
        {"a letter past p", "abcdefghijklmnoq", false},
        {"capitals", "ABCDEFGHIJKLMNOP", false},
        {"carriage return", "abcdefghijklmnop\r\n", false},
        {"binary", std::string("abcdefgh\0ijklmnop", 17), false},
        {"query text", "abcdefghijklmnop&x=1", false},
    };
    for (const file_case& c : cases) {
        SCOPED_TRACE(c.what);
        test_online::scoped_online_settings settings;
        const auto file = settings.settings() / "remote.dat";
        test_support::write_file(file, c.bytes);
        const std::string identity = online::read_or_make_identity(settings.settings());
        EXPECT_TRUE(online::is_identity_text(identity)) << identity;
        if (c.kept) {
            EXPECT_EQ(identity, "abcdefghijklmnop");
            // An accepted file is left byte for byte, including what follows the first line; a
            // refused one is overwritten with the new identity.
            EXPECT_EQ(test_support::read_file(file), c.bytes);
        } else {
            EXPECT_EQ(test_support::read_file(file), identity);
        }
    }
}

TEST(IdentityFile, NewIdentitiesDiffer)
{
    std::set<std::string> seen;
    for (int k = 0; k < 50; ++k)
        seen.insert(online::make_identity("2461389"));
    // The set drops duplicates, so 50 entries mean 50 different texts. The key is the same each
    // time, so the difference has to come from the plain text.
    EXPECT_EQ(seen.size(), 50u);
}

TEST(IdentityFile, PlainCharactersAreUniformOverTheirAlphabet)
{
    // 42 characters '1'..'Z', 100 expected of each in 4200 draws. The old
    // formula's fold of everything past 'Z' put about 30 % on '1' and 'Z'.
    std::map<char, int> counts;
    // 525 texts of 8 characters make the 4200 draws.
    for (int k = 0; k < 525; ++k) {
        const std::string plain = online::make_identity_plain();
        ASSERT_EQ(plain.size(), 8u);
        for (char c : plain)
            ++counts[c];
    }
    // Together with the two checks below this settles the alphabet: the map is sorted, and 42
    // different keys from '1' to 'Z' leave neither a gap nor room for a stranger. It also keeps
    // begin() and rbegin() from being read on an empty map.
    ASSERT_EQ(counts.size(), 42u);
    EXPECT_EQ(counts.begin()->first, '1');
    EXPECT_EQ(counts.rbegin()->first, 'Z');
    for (const auto& [c, n] : counts) {
        // 60 either side is six standard deviations (about 9.9 each): only a fault gets there.
        EXPECT_GT(n, 40) << c;
        EXPECT_LT(n, 160) << c;
    }
}
