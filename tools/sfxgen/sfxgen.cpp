// Generates the game's sixteen sound effects by synthesis.
//   sfxgen <folder>          writes the WAV files into the folder
//   sfxgen --check <folder>  compares the folder's files with what it would write
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/synth/synth.hpp"
#include "tools/tool_main/tool_main.hpp"

namespace {

using namespace synth;

constexpr double rate = 22050;
// Every effect is made equally loud (the root mean square of its loudest
// tenth of a second), unless that would take a peak past the cap: about +-48
// around 128, so eight effects and music leave headroom.
constexpr double loudness_target = 13.0 / 127;
constexpr double peak_cap = 48.0 / 127;

buffer make(double seconds, const std::function<double(double)>& f)
{
    buffer b(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = f(i / rate);
    return b;
}

// A creature dies: a squeak that falls and fades, with a little breath.
buffer creature_die()
{
    oscillator o, wob;
    noise n(11);
    lowpass lp;
    return make(0.34, [&](double t) {
        const double hz = sweep(t, 950, 220, 0.3) * (1 + 0.06 * wob.sine(28, rate));
        const double v = 0.8 * o.triangle(hz, rate) + 0.25 * lp.run(n.next(), 3000, rate);
        return v * envelope(t, 0.005, 0.11);
    });
}

// A creature explodes: a deep thump under a long, darkening roar.
buffer explosion()
{
    oscillator thump;
    noise n(21);
    lowpass lp1, lp2;
    return make(0.95, [&](double t) {
        const double cutoff = sweep(t, 2400, 140, 0.8);
        const double roar = lp2.run(lp1.run(n.next(), cutoff, rate), cutoff, rate) * 2.2;
        const double low = thump.sine(sweep(t, 90, 30, 0.4), rate) * envelope(t, 0.002, 0.12);
        return roar * envelope(t, 0.003, 0.28) + 0.9 * low;
    });
}

// A plain shot: a sharp crack with a short ring.
buffer sniper_fire()
{
    noise n(31);
    highpass hp;
    oscillator ring;
    return make(0.11, [&](double t) {
        const double crack = hp.run(n.next(), 1500, rate) * envelope(t, 0.0005, 0.012);
        const double ping = ring.sine(sweep(t, 2100, 1500, 0.1), rate) * envelope(t, 0.001, 0.03);
        return crack + 0.35 * ping;
    });
}

// A range shot: a quick falling zip.
buffer range_fire()
{
    oscillator o;
    noise n(41);
    lowpass lp;
    return make(0.14, [&](double t) {
        const double zip = o.square(sweep(t, 1500, 380, 0.12), rate, 0.3);
        return (lp.run(zip, 2500, rate) + 0.2 * n.next()) * envelope(t, 0.002, 0.05);
    });
}

// A rocket: a whoosh that swells and trails off over a low burn.
buffer rocket_fire()
{
    noise n(51);
    lowpass lp;
    oscillator burn;
    return make(0.3, [&](double t) {
        const double cutoff = t < 0.08 ? glide(t, 600, 3500, 0.08) : sweep(t - 0.08, 3500, 500, 0.22);
        const double hiss = lp.run(n.next(), cutoff, rate) * 1.8;
        const double low = burn.saw(70, rate) * 0.25;
        return (hiss + low) * envelope(t, 0.03, 0.1);
    });
}

// A slowing shot: a soft, wobbling bloop.
buffer slowdown_fire()
{
    oscillator o, wob;
    return make(0.2, [&](double t) {
        const double hz = sweep(t, 620, 260, 0.18) * (1 + 0.12 * wob.sine(24, rate));
        return o.sine(hz, rate) * envelope(t, 0.01, 0.07);
    });
}

// The air missile: a rising launch whine over hiss.
buffer air_fire()
{
    oscillator o;
    noise n(61);
    lowpass lp, hiss_lp;
    return make(0.28, [&](double t) {
        const double whine = lp.run(o.saw(sweep(t, 260, 1600, 0.25), rate), 3000, rate);
        const double hiss = hiss_lp.run(n.next(), 4000, rate);
        return (0.7 * whine + 0.6 * hiss) * envelope(t, 0.02, 0.09);
    });
}

// The radar strike: a buzzing electric zap.
buffer radar_fire()
{
    oscillator buzz, carrier;
    noise n(71);
    return make(0.24, [&](double t) {
        const double b = buzz.square(sweep(t, 120, 60, 0.24), rate, 0.2);
        const double c = carrier.square(sweep(t, 2200, 700, 0.24), rate);
        const double crackle = n.next() * (std::fmod(t * 40, 1.0) < 0.3 ? 0.5 : 0.1);
        return (0.55 * b * c + crackle) * envelope(t, 0.002, 0.08);
    });
}

// The earthquake strike: a low rumble that shakes.
buffer earthquake_fire()
{
    noise n(81);
    lowpass lp1, lp2;
    oscillator low, shake;
    return make(0.36, [&](double t) {
        const double rumble = lp2.run(lp1.run(n.next(), 220, rate), 220, rate) * 6;
        const double tremolo = 0.65 + 0.35 * shake.sine(14, rate);
        return (rumble + 0.6 * low.sine(sweep(t, 55, 35, 0.36), rate)) * tremolo * envelope(t, 0.015, 0.12);
    });
}

// A creature gets through: a falling two-note warning.
buffer creature_rich_dest()
{
    oscillator o;
    lowpass lp;
    return make(0.5, [&](double t) {
        const bool second = t >= 0.2;
        const double hz = second ? 440 : 660;
        const double local = second ? t - 0.2 : t;
        const double v = lp.run(o.square(hz, rate), 1800, rate);
        return v * envelope(local, 0.005, second ? 0.14 : 0.08);
    });
}

// A tone with a few harmonics, as a brass-like voice.
double brass(oscillator& o1, oscillator& o2, double hz)
{
    return 0.7 * o1.saw(hz, rate) + 0.3 * o2.square(hz * 0.5, rate);
}

// The next wave: a rising three-note horn call.
buffer next_level()
{
    oscillator o1, o2;
    lowpass lp;
    const double notes[] = {note_hz(-9), note_hz(-5), note_hz(-2)}; // C E G
    return make(0.72, [&](double t) {
        const int k = std::min(2, static_cast<int>(t / 0.14));
        const double local = t - 0.14 * k;
        const double decay = k == 2 ? 0.25 : 0.12;
        return lp.run(brass(o1, o2, notes[k]), 2200, rate) * envelope(local, 0.01, decay);
    });
}

// A tower is built: a solid clunk and a metallic ping.
buffer create_tower()
{
    noise n(91);
    lowpass lp;
    oscillator knock, ping1, ping2;
    return make(0.32, [&](double t) {
        const double clunk = (lp.run(n.next(), 500, rate) * 3 + knock.sine(110, rate)) * envelope(t, 0.001, 0.03);
        const double local = t - 0.05;
        const double ping =
            local < 0 ? 0 : (ping1.sine(1050, rate) + 0.5 * ping2.sine(2630, rate)) * envelope(local, 0.001, 0.07);
        return clunk + 0.45 * ping;
    });
}

// A tower is upgraded: four quick rising notes.
buffer upgrade_tower()
{
    oscillator o;
    const double notes[] = {note_hz(-9), note_hz(-5), note_hz(-2), note_hz(3)};
    return make(0.46, [&](double t) {
        const int k = std::min(3, static_cast<int>(t / 0.08));
        const double local = t - 0.08 * k;
        return o.square(notes[k] * 2, rate, 0.25) * envelope(local, 0.003, k == 3 ? 0.12 : 0.05);
    });
}

// A tower is sold: the ring of two coins.
buffer sell_tower()
{
    oscillator a1, a2, b1, b2;
    return make(0.42, [&](double t) {
        const double first = (a1.sine(1319, rate) + 0.4 * a2.sine(3957, rate)) * envelope(t, 0.001, 0.06);
        const double local = t - 0.07;
        const double second =
            local < 0 ? 0 : (b1.sine(1760, rate) + 0.4 * b2.sine(5280, rate)) * envelope(local, 0.001, 0.12);
        return first + second;
    });
}

// The game is lost: a slow falling lament, the last note bending down.
buffer gameover()
{
    oscillator o1, o2, vib;
    lowpass lp;
    const double notes[] = {note_hz(-2), note_hz(-3), note_hz(-4), note_hz(-5)}; // G F# F E
    return make(1.7, [&](double t) {
        const int k = std::min(3, static_cast<int>(t / 0.32));
        const double local = t - 0.32 * k;
        double hz = notes[k] * 0.5;
        if (k == 3)
            hz *= (1 + 0.025 * vib.sine(5, rate)) * sweep(local, 1.0, 0.94, 0.8);
        const double env = k == 3 ? envelope(local, 0.02, 0.45) : envelope(local, 0.02, 0.2);
        return lp.run(brass(o1, o2, hz), 1400, rate) * env;
    });
}

// The game is won: a bright fanfare ending on a held major chord.
buffer congratulation()
{
    oscillator o[6];
    lowpass lp;
    // C E G C', then C E G together.
    const double run[] = {note_hz(-9), note_hz(-5), note_hz(-2), note_hz(3)};
    return make(1.6, [&](double t) {
        double v;
        if (t < 0.48) {
            const int k = std::min(3, static_cast<int>(t / 0.12));
            v = brass(o[0], o[1], run[k]) * envelope(t - 0.12 * k, 0.005, 0.08);
        } else {
            const double local = t - 0.48;
            v = (brass(o[0], o[1], run[3]) + 0.8 * brass(o[2], o[3], run[1] * 2) +
                 0.8 * brass(o[4], o[5], run[2] * 2)) *
                envelope(local, 0.02, 0.4);
        }
        return lp.run(v, 2600, rate);
    });
}

struct effect {
    const char* file;
    buffer (*make)();
};

const effect effects[] = {
    {"creature_die.wav", creature_die},
    {"explosion.wav", explosion},
    {"sniper_fire.wav", sniper_fire},
    {"range_fire.wav", range_fire},
    {"rocket_fire.wav", rocket_fire},
    {"slowdown_fire.wav", slowdown_fire},
    {"air_fire.wav", air_fire},
    {"radar_fire.wav", radar_fire},
    {"earthquake_fire.wav", earthquake_fire},
    {"creature_rich_dest.wav", creature_rich_dest},
    {"next_level.wav", next_level},
    {"create_tower.wav", create_tower},
    {"upgrade_tower.wav", upgrade_tower},
    {"sell_tower.wav", sell_tower},
    {"gameover.wav", gameover},
    {"congratulation.wav", congratulation},
};

std::string render(const effect& e)
{
    buffer b = e.make();
    normalise_loudness(b, loudness_target, peak_cap);
    return wav_file(to_u8(b), static_cast<std::uint32_t>(rate));
}

std::string read(const std::filesystem::path& p)
{
    return tools::read_input(p);
}

} // namespace

constexpr char usage[] = "usage: sfxgen <folder> | sfxgen --check <folder>\n";

static int tool_main(const tools::arguments& args)
{
    const bool check = args.has("--check");
    if (args.operands.size() != 1)
        throw tools::bad_command_line();
    const std::filesystem::path folder = args.operands[0];
    int differ = 0;
    for (const effect& e : effects) {
        const std::string bytes = render(e);
        if (!check) {
            tools::write_output(folder / e.file, bytes);
            continue;
        }
        // Another maths library may round a sample differently; allow one step.
        const std::string have = read(folder / e.file);
        bool same = have.size() == bytes.size();
        for (std::size_t i = 0; same && i < have.size(); ++i)
            same = std::abs(static_cast<unsigned char>(have[i]) - static_cast<unsigned char>(bytes[i])) <= 1;
        if (!same) {
            std::fprintf(stderr, "sfxgen: %s differs from what the generator makes\n", e.file);
            ++differ;
        }
    }
    return differ == 0 ? 0 : 1;
}

int main(int argc, char** argv)
{
    return tools::run_tool("sfxgen", usage, "--check", argc, argv, tool_main);
}
