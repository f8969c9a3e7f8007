// Turns a text score into a four-track, 31-sample "M.K." tracker module whose
// instruments are made by synthesis.
//   modgen <score> <out.mod>
//   modgen --check <score> <file.mod>   compares an existing module with the score's
//
// Score lines (';' starts a comment):
//   title <text>
//   sample <n> <name> kind=<pad|flute|bass|square|saw|bell|pluck|kick|snare|hat|shaker>
//          [volume=<0..64>] [finetune=<0..7>] [seconds=<length of one-shots>] [attack=<seconds>]
//   pattern <n> [copy <m>]
//   t<0..3> <token>...        appends rows to a track of the current pattern
//   order <pattern>...
//   restart <position>
// A token is [note][@sample][#command][*rows]: note C-0..B-4 (C-2 sounds
// middle C), or '.' for none; #XYY a command in hex (X the command, YY the
// parameter); *N makes the token last N rows. (tokens)xN repeats a group.
// Only what the game's player supports is accepted.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/mod_tables.hpp"
#include "tools/synth/synth.hpp"
#include "tools/tool_main/tool_main.hpp"

namespace {

using namespace synth;

// A sample played at period 428 (C-2) runs at this many bytes per second.
constexpr double c2_rate = 3546895.0 / 428.0;
constexpr double c2_hz = 261.6256; // and sounds middle C
// Both branches of make_instrument scale to this peak, so loud and thin waveforms come out at one
// level and a sample's volume field sets the balance.
constexpr double sample_peak = 0.72;

// Both the attack and the loop sit in data: the bytes before loop_start play once, then
// loop_length bytes repeat. Offsets and lengths are kept even because build halves them into the
// format's 16-bit words. A loop_length of 0 marks a one-shot.
struct instrument {
    std::vector<std::int8_t> data;
    unsigned volume = 64;
    unsigned finetune = 0;
    unsigned loop_start = 0; // bytes
    unsigned loop_length = 0;
    std::string name;
};

// All zeros is a blank row: period 0 means no note and sample 0 names none. Build packs the four
// values into four bytes, so period must fit 12 bits, parameter 8 and command 4.
struct cell {
    unsigned sample = 0, period = 0, command = 0, parameter = 0;
};

// Cells are indexed by row, then track. The cursor holds each track's next free row, so several t
// lines for one track carry on where the last one stopped; 64 means the track is full.
struct pattern {
    cell cells[64][4];
    unsigned cursor[4] = {};
};

// The exception ends the whole run through the catch in tool_main. Being noreturn, it lets callers
// go on without a break or return after it, as check_command and note_period do.
[[noreturn]] void fail(int line, const std::string& what)
{
    throw std::runtime_error("line " + std::to_string(line) + ": " + what);
}

// A whole number written in the score (`base` 16 for a command's digits),
// from `lo` to `hi`; anything else fails at its line instead of wrapping.
unsigned whole(const std::string& text, unsigned lo, unsigned hi, int line, const char* what, int base = 10)
{
    unsigned v = 0;
    // from_chars skips no blanks and stops at the first character it cannot use, so the test of
    // end below refuses "12x", and the error code refuses a number too large for unsigned.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || v < lo || v > hi)
        fail(line, std::string(what) + " must be " + std::to_string(lo) + ".." + std::to_string(hi) + ", not " + text);
    return v;
}

// A length in seconds: no longer than a sample of the format may be (65535
// words), so that an absurd one is refused before it is made.
double seconds_of(const std::string& text, int line, const char* what)
{
    // 131070 bytes at about 8287 bytes a second come to roughly 15.8 seconds.
    constexpr double longest = 2 * 65535.0 / c2_rate;
    double v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The range is tested as a negated "inside" because from_chars also reads "nan", for which
    // each comparison is false; v < 0 || v > longest would let it through.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !(v >= 0 && v <= longest))
        fail(line, std::string(what) + " must be 0.." + std::to_string(longest) + " seconds, not " + text);
    return v;
}

// Loop length (even, in bytes) holding a whole number of cycles of middle C,
// as close to in tune as the lengths allow.
void best_loop(unsigned min_length, unsigned max_length, unsigned& length, unsigned& cycles)
{
    // One cycle of middle C takes about 31.7 bytes, so a single cycle cannot be looped in tune; a
    // longer loop spreads the rounding over many cycles. The strict comparison below keeps the
    // shortest of equally good lengths.
    double best = 1e9;
    for (unsigned l = min_length; l <= max_length; l += 2) {
        const double k = std::round(l * c2_hz / c2_rate);
        if (k < 1)
            continue;
        // The pitch the loop would really sound against middle C, as a fraction. For 600 bytes k
        // is 19, which sounds 19 * 8287.14 / 600 = 262.43 Hz, an error of about 0.3%.
        const double error = std::abs(k * c2_rate / l - c2_hz) / c2_hz;
        if (error < best) {
            best = error;
            length = l;
            cycles = static_cast<unsigned>(k);
        }
    }
}

// One cycle of a waveform made of harmonics, band-limited so high notes do not alias much.
double harmonics(const std::string& kind, double phase)
{
    // Phase counts cycles, not radians, and each partial is a whole multiple of it, so phases a
    // whole number apart give the same value; the loops rely on that. The sums are not scaled to a
    // common peak, which is left to the caller.
    double v = 0;
    if (kind == "flute") {
        v = std::sin(2 * pi * phase) + 0.18 * std::sin(4 * pi * phase) + 0.06 * std::sin(6 * pi * phase);
    } else if (kind == "bass") {
        for (int n = 1; n <= 9; n += 2)
            v += (n % 4 == 1 ? 1 : -1) * std::sin(2 * pi * n * phase) / (n * n); // triangle
        for (int n = 1; n <= 6; ++n)
            v += 0.25 * std::sin(2 * pi * n * phase) / n; // a little saw for edge
    } else if (kind == "square") {
        for (int n = 1; n <= 11; ++n)
            v += std::sin(pi * n * 0.3) * std::cos(2 * pi * n * phase) / n; // 30% pulse
    } else if (kind == "saw") {
        // At C-2 the twelfth harmonic lies near 3140 Hz, below half the sample rate (about 4144
        // Hz). More terms would soon fold back as false tones.
        for (int n = 1; n <= 12; ++n)
            v += std::sin(2 * pi * n * phase) / n;
    } else {
        v = std::sin(2 * pi * phase);
    }
    return v;
}

// Sustained kinds become an optional attack followed by a loop, while the others are one-shots of
// the given seconds. So seconds has no effect on a sustained kind, nor attack on a one-shot.
instrument make_instrument(const std::string& kind, double seconds, double attack, int line)
{
    instrument ins;
    buffer b;
    const double rate = c2_rate;
    if (kind == "pad" || kind == "flute" || kind == "bass" || kind == "square" || kind == "saw") {
        unsigned length = 0, cycles = 0;
        // The pad's second voice runs one cycle more per loop: a slow, even chorus.
        const bool pad = kind == "pad";
        best_loop(pad ? 2400 : 600, pad ? 3600 : 1600, length, cycles);
        // Clearing the lowest bit rounds down to an even count so the loop starts on a word: 0.1
        // seconds gives 828 bytes. With no attack head is 0 and the ramp below, with its division
        // by head, is not reached.
        const unsigned head = static_cast<unsigned>(attack * rate) & ~1u;
        b.resize(head + length);
        for (std::size_t i = 0; i < b.size(); ++i) {
            // From the loop's first byte to the byte just after its end, t grows by exactly 1.
            // Each voice runs a whole number of cycles in that span, so the end joins the start
            // without a click. A new voice must keep to whole cycles per loop too.
            const double t = static_cast<double>(i) / length; // loops per sample
            double v;
            if (pad)
                v = harmonics("flute", t * cycles) + 0.8 * harmonics("flute", t * (cycles + 1)) +
                    0.25 * std::sin(2 * pi * t * 2 * cycles);
            else
                v = harmonics(kind, t * cycles);
            // The ramp covers only the bytes before the loop, so the fade-in is heard once and not
            // on each repeat.
            if (i < head)
                v *= static_cast<double>(i) / head;
            b[i] = v;
        }
        ins.loop_start = head;
        ins.loop_length = length;
        // The peak is taken over attack and loop together and one factor scales them both, which
        // keeps the level steady where the attack meets the loop and where the loop wraps.
        double m = 0;
        for (double v : b)
            m = std::max(m, std::abs(v));
        for (double& v : b)
            v *= sample_peak / m;
    } else {
        // Rounded down to whole words: the default half second gives 4142 bytes.
        const std::size_t n = static_cast<std::size_t>(seconds * rate) & ~static_cast<std::size_t>(1);
        b.resize(n);
        // The seed is fixed by the kind's length and the score line, so runs repeat exactly and
        // two hats on different lines differ. Moving a noise sample to another line, even by
        // adding a comment above it, changes its bytes, and the module must then be made again.
        noise nz(static_cast<std::uint32_t>(kind.size() * 7919 + line));
        // Filters and oscillators carry their state from one byte to the next, so they are made
        // once here, outside the loop, and each sample starts with fresh ones.
        lowpass lp;
        highpass hp;
        oscillator o1, o2, o3;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = i / rate;
            double v = 0;
            if (kind == "bell")
                v = (o1.sine(c2_hz, rate) + 0.5 * o2.sine(c2_hz * 2.76, rate) * std::exp(-t / 0.3) +
                     0.25 * o3.sine(c2_hz * 5.4, rate) * std::exp(-t / 0.12)) *
                    envelope(t, 0.002, seconds / 3);
            else if (kind == "pluck")
                v = lp.run(o1.saw(c2_hz, rate) + 0.5 * o2.square(c2_hz, rate), sweep(t, 3500, 400, seconds), rate) *
                    envelope(t, 0.002, seconds / 3);
            else if (kind == "kick")
                v = o1.sine(sweep(t, 170, 45, 0.12), rate) * envelope(t, 0.001, seconds / 3);
            else if (kind == "snare")
                v = (0.8 * hp.run(nz.next(), 600, rate) + 0.5 * o1.sine(sweep(t, 240, 160, 0.05), rate)) *
                    envelope(t, 0.001, seconds / 4);
            else if (kind == "hat")
                v = hp.run(nz.next(), 2500, rate) * envelope(t, 0.0005, seconds / 4);
            else if (kind == "shaker")
                v = lp.run(hp.run(nz.next(), 1200, rate), 3000, rate) * envelope(t, seconds / 3, seconds / 5);
            else
                fail(line, "unknown sample kind " + kind);
            b[i] = v;
        }
        normalise(b, sample_peak, 0.0005, 0.01, rate);
    }
    ins.data = to_s8(b);
    return ins;
}

unsigned note_period(const std::string& note, int line)
{
    static const char* names[] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
    if (note.size() != 3 || note[2] < '0' || note[2] > '4')
        fail(line, "bad note " + note);
    // The table holds twelve periods to an octave, so F#3 is entry 3 * 12 + 6 = 42. Spellings
    // outside the list, such as E#2 or flats, fall through to the failure below.
    for (int s = 0; s < 12; ++s)
        if (note.compare(0, 2, names[s]) == 0)
            return music::period_table[(note[2] - '0') * 12 + s];
    fail(line, "bad note " + note);
}

// Refuses anything the game's player does not do, or does only by accident.
void check_command(unsigned command, unsigned parameter, int line)
{
    // Some commands read the parameter as two separate hex digits, x the high one and y the low
    // one.
    const unsigned x = parameter >> 4, y = parameter & 15;
    switch (command) {
    case 7:
    case 8:
        fail(line, "command 7 and 8 are not played");
    case 12:
        // The score writes the volume in hex, so the loudest is #C40.
        if (parameter > 64)
            fail(line, "volume above 64");
        break;
    case 13:
        // The hex digits are read as decimal ones: #D63 has x 6 and y 3 and means row 63, while
        // #D3F is refused for its F and #D64 for being past the last row.
        if (x > 9 || y > 9 || 10 * x + y > 63)
            fail(line, "pattern break row must be 00..63 in decimal digits");
        break;
    case 14:
        // The high digit picks the sub-command and the low one is its value, so #EC3 is
        // sub-command 12 with value 3.
        if (x < 10 || x > 14)
            fail(line, "only E A..E E are played");
        break;
    default:
        break;
    }
}

// The maps keep samples and patterns in rising number, the order in which build must write them.
// Samples are numbered from 1 and patterns from 0, and order and restart are positions in the
// song, not pattern numbers.
struct song {
    std::string title;
    std::map<unsigned, instrument> samples;
    std::map<unsigned, pattern> patterns;
    std::vector<unsigned> order;
    unsigned restart = 0;
};

// The token is taken apart in a fixed order: the row count from the end, the note from the front,
// then sample and command. E-2@3#C20*4 gives 4 rows, note E-2, sample 3, command 12 and parameter
// 32.
void add_token(pattern& p, unsigned track, const std::string& token, int line)
{
    std::string t = token;
    unsigned rows = 1;
    if (auto star = t.find('*'); star != std::string::npos) {
        rows = whole(t.substr(star + 1), 1, 64, line, "rows after *");
        t = t.substr(0, star);
    }
    cell c;
    // A note is three characters (its '#' is a sharp, not a command).
    if (!t.empty() && t[0] >= 'A' && t[0] <= 'G') {
        c.period = note_period(t.substr(0, 3), line);
        t = t.substr(std::min<std::size_t>(3, t.size()));
    } else if (!t.empty() && t[0] == '.') {
        t = t.substr(1);
    }
    // The sample number runs up to the '#', or to the end of the token when there is none: the
    // length is then computed from npos, stays huge, and substr cuts it to what is left.
    if (auto at = t.find('@'); at != std::string::npos)
        c.sample = whole(t.substr(at + 1, t.find('#', at) - at - 1), 0, 31, line, "the sample after @");
    if (auto hash = t.find('#'); hash != std::string::npos) {
        const std::string cmd = t.substr(hash + 1, 3);
        if (cmd.size() != 3)
            fail(line, "command needs three hex digits: " + token);
        c.command = whole(cmd.substr(0, 1), 0, 15, line, "a command", 16);
        c.parameter = whole(cmd.substr(1), 0, 255, line, "a command's parameter", 16);
        check_command(c.command, c.parameter, line);
    }
    // The player takes no note from a cell that slides toward the target and
    // fades: the glide would go to whatever note the last #3 set.
    if (c.period != 0 && c.command == 5)
        fail(line, "a note on #5 is ignored: write the note with #3, then continue with #5: " + token);
    if (p.cursor[track] + rows > 64)
        fail(line, "track runs past row 63");
    // Only the token's first row is written. The rows it lasts over keep what they held: blank
    // cells in a new pattern, the source's cells in a copied one.
    p.cells[p.cursor[track]][track] = c;
    p.cursor[track] += rows;
}

// Each line is handled as it is read, so a pattern must stand before its copies and its tracks.
// Checks that need the whole song wait until the end, which lets order, samples and patterns come
// in any order among themselves.
song parse(std::istream& in)
{
    song s;
    // Points into s.patterns. A std::map does not move its elements when others are added, so the
    // pointer stays good; a vector here would break it.
    pattern* current = nullptr;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        text = text.substr(0, text.find(';'));
        std::istringstream words(text);
        std::string word;
        if (!(words >> word))
            continue;
        if (word == "title") {
            std::getline(words, s.title);
        } else if (word == "sample") {
            unsigned n;
            std::string name, kind;
            words >> n >> name;
            if (n < 1 || n > 31)
                fail(line, "sample numbers are 1..31");
            // Values stay text until their own parser reads them. An option without '=' is stored
            // with an empty value, which the number parsers refuse.
            std::map<std::string, std::string> opt;
            while (words >> word) {
                const auto eq = word.find('=');
                opt[word.substr(0, eq)] = eq == std::string::npos ? "" : word.substr(eq + 1);
            }
            // count is asked before the lookup because operator[] would add a missing key with an
            // empty value. Left out, seconds is 0.5 and attack 0.
            instrument ins =
                make_instrument(opt["kind"], opt.count("seconds") ? seconds_of(opt["seconds"], line, "seconds") : 0.5,
                                opt.count("attack") ? seconds_of(opt["attack"], line, "attack") : 0.0, line);
            ins.name = name;
            ins.volume = opt.count("volume") ? whole(opt["volume"], 0, 64, line, "volume") : 64;
            // Lower finetunes leave the period range.
            ins.finetune = opt.count("finetune") ? whole(opt["finetune"], 0, 7, line, "finetune") : 0;
            s.samples[n] = ins;
        } else if (word == "pattern") {
            unsigned n, from;
            words >> n;
            pattern p{};
            if (words >> word && word == "copy" && words >> from) {
                if (!s.patterns.count(from))
                    fail(line, "no pattern to copy");
                // The copy is taken by value at this point, so later tokens for the source do not
                // reach it.
                p = s.patterns[from];
                // Filling starts again at row 0, so t lines overwrite the copied cells from the
                // top, and a track given no tokens stays as it was copied.
                for (unsigned& c : p.cursor)
                    c = 0;
            }
            s.patterns[n] = p;
            current = &s.patterns[n];
        } else if (word.size() == 2 && word[0] == 't' && word[1] >= '0' && word[1] <= '3') {
            if (!current)
                fail(line, "track before any pattern");
            const unsigned track = static_cast<unsigned>(word[1] - '0');
            // A group collects its tokens unparsed until the closing word. For (C-2 E-2)x3 the
            // list holds two tokens and add_token is called six times, so limits and errors are
            // those of the written-out form.
            std::vector<std::string> group;
            bool grouping = false;
            while (words >> word) {
                if (word[0] == '(') {
                    grouping = true;
                    word = word.substr(1);
                }
                const auto close = word.find(")x");
                if (grouping) {
                    group.push_back(close == std::string::npos ? word : word.substr(0, close));
                    if (close != std::string::npos) {
                        const unsigned times = whole(word.substr(close + 2), 1, 64, line, "a group's repeat");
                        for (unsigned k = 0; k < times; ++k)
                            for (const std::string& g : group)
                                add_token(*current, track, g, line);
                        group.clear();
                        grouping = false;
                    }
                    continue;
                }
                if (word != "|")
                    add_token(*current, track, word, line);
            }
            // The group lives only as long as its line, so it cannot run on into the next one.
            if (grouping)
                fail(line, "group not closed");
        } else if (word == "order") {
            // Entries are appended, so a long order may be split over several lines.
            unsigned p;
            while (words >> p)
                s.order.push_back(p);
        } else if (word == "restart") {
            words >> s.restart;
        } else {
            fail(line, "unknown line " + word);
        }
    }
    // 128 is the size of the order table in the module's header.
    if (s.order.empty() || s.order.size() > 128)
        throw std::runtime_error("the order needs 1..128 entries");
    for (unsigned p : s.order)
        if (!s.patterns.count(p))
            throw std::runtime_error("order names a missing pattern");
    for (const auto& [n, p] : s.patterns) {
        // The numbers are distinct, so with none missing the highest is one less than the count.
        // Patterns 0, 1 and 3 make three, and 3 + 1 > 3 shows the gap. Build writes patterns
        // without their numbers, so a gap would shift the later ones.
        if (n + 1 > s.patterns.size())
            throw std::runtime_error("patterns must be numbered from 0 without gaps");
        for (const auto& r : p.cells)
            for (const cell& c : r) {
                // The parameter is a position in the order, whose length is known only now, so
                // check_command could not test it.
                if (c.command == 11 && c.parameter >= s.order.size())
                    throw std::runtime_error("a position jump leaves the song");
                if (c.sample != 0 && !s.samples.count(c.sample))
                    throw std::runtime_error("a cell names a sample that is not defined");
            }
    }
    if (s.restart >= s.order.size())
        throw std::runtime_error("restart position outside the song");
    return s;
}

std::string build(const song& s)
{
    // The header: 20 bytes of title, 31 sample records of 30 bytes, the order's length, the
    // restart position, 128 order entries and the 4-byte mark, 1084 in all. Zero filling pads
    // short names and leaves undefined samples with length 0.
    std::string f(1084, '\0');
    for (std::size_t i = 0; i < s.title.size() && i < 20; ++i)
        f[i] = s.title[i];
    for (const auto& [n, ins] : s.samples) {
        // Sample 3's record starts at 20 + 30 * 2 = 80. The pointer holds only while f keeps its
        // size, so pattern and sample data are appended after this loop.
        char* h = &f[20 + 30 * (n - 1)];
        for (std::size_t i = 0; i < ins.name.size() && i < 22; ++i)
            h[i] = ins.name[i];
        const unsigned words = static_cast<unsigned>(ins.data.size() / 2);
        // seconds_of limits the attack alone; a very long attack plus its loop can still pass the
        // 16-bit length field, and is caught here.
        if (words > 0xFFFF)
            throw std::runtime_error("sample " + ins.name + " too long");
        // Lengths and offsets are counted in words and stored high byte first.
        h[22] = static_cast<char>(words >> 8);
        h[23] = static_cast<char>(words);
        h[24] = static_cast<char>(ins.finetune);
        h[25] = static_cast<char>(ins.volume);
        const unsigned ls = ins.loop_length ? ins.loop_start / 2 : 0;
        // A loop of one word is the format's way of saying that the sample does not repeat.
        const unsigned ll = ins.loop_length ? ins.loop_length / 2 : 1;
        h[26] = static_cast<char>(ls >> 8);
        h[27] = static_cast<char>(ls);
        h[28] = static_cast<char>(ll >> 8);
        h[29] = static_cast<char>(ll);
    }
    f[950] = static_cast<char>(s.order.size());
    f[951] = static_cast<char>(s.restart);
    for (std::size_t i = 0; i < s.order.size(); ++i)
        f[952 + i] = static_cast<char>(s.order[i]);
    f.replace(1080, 4, "M.K.");
    for (const auto& [n, p] : s.patterns)
        for (const auto& r : p.cells)
            for (const cell& c : r) {
                // The sample number is split between the first and third bytes. Sample 17 with
                // period 428 (0x1AC), command 12 and parameter 0x20 gives 11 AC 1C 20 in hex.
                f += static_cast<char>((c.sample & 0xF0) | (c.period >> 8));
                f += static_cast<char>(c.period & 0xFF);
                f += static_cast<char>(((c.sample & 0x0F) << 4) | c.command);
                f += static_cast<char>(c.parameter);
            }
    // The format stores no offsets: a player finds each sample by adding up the lengths before it,
    // so the data must follow in the same order as the records.
    for (const auto& [n, ins] : s.samples)
        f.append(reinterpret_cast<const char*>(ins.data.data()), ins.data.size());
    return f;
}

std::string read(const std::string& path)
{
    return tools::read_input(path);
}

} // namespace

constexpr char usage[] = "usage: modgen <score> <out.mod> | modgen --check <score> <file.mod>\n";

static int tool_main(const tools::arguments& args)
{
    const bool check = args.has("--check");
    if (args.operands.size() != 2)
        throw tools::bad_command_line();
    const std::string& file = args.operands[1];
    // Errors in the score or the files end here as a message and exit code 1. A wrong number of
    // operands is thrown before the try, so it goes on to run_tool instead.
    try {
        std::istringstream score(read(args.operands[0]));
        const std::string bytes = build(parse(score));
        if (check) {
            const std::string have = read(file);
            // Sizes are compared first, which also keeps bytes[i] inside its string in the loop
            // below.
            bool same = have.size() == bytes.size();
            // Samples come from floating point; another maths library may round one step apart.
            for (std::size_t i = 0; same && i < have.size(); ++i)
                same = i >= 1084 ? std::abs(static_cast<signed char>(have[i]) - static_cast<signed char>(bytes[i])) <= 1
                                 : have[i] == bytes[i];
            if (!same) {
                std::fprintf(stderr, "modgen: %s differs from its score\n", file.c_str());
                return 1;
            }
            return 0;
        }
        // Reached only once the whole score has been parsed and built, so a bad score leaves an
        // existing module as it was.
        tools::write_output(file, bytes);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "modgen: %s\n", e.what());
        return 1;
    }
}

int main(int argc, char** argv)
{
    return tools::run_tool("modgen", usage, "--check", argc, argv, tool_main);
}
