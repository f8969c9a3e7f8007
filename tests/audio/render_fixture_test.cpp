// Long renders pinned by checksums taken from the first mixer, which mixed one
// output sample at a time. The mixer has been rewritten for speed since; every
// byte it sends to the device must stay what that mixer made. The modules and
// effects here are frozen copies, so new scores or sounds do not move them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "audio/engine.hpp"
#include "platform/folders.hpp"
#include "tests/audio/mod_fixtures.hpp"
#include "tests/support/test_support.hpp"
#include "tests/support/layer_state.hpp"

using audio_test::mod_builder;

namespace {

std::u16string fixture(const char* name)
{
    return platform::from_path(test_support::source_dir() / "tests" / "audio" / "fixtures" / name);
}

// Renders chunk by chunk and hashes every byte (64-bit FNV-1a).
struct recorder {
    // Made before and ended after the engine: the audio as a fresh process has it.
    test_support::layer_state_guard layers;
    music::Engine engine;
    std::uint64_t hash = 14695981039346656037ull;
    std::size_t bytes = 0;

    recorder() { EXPECT_TRUE(engine.open_headless()); }
    void render(std::size_t chunks, std::size_t per_call = 1)
    {
        std::vector<std::uint8_t> out(per_call * music::Engine::chunk_length);
        for (std::size_t done = 0; done < chunks; done += per_call) {
            engine.render(out.data(), per_call);
            for (std::uint8_t b : out)
                hash = (hash ^ b) * 1099511628211ull;
            bytes += out.size();
        }
    }
};

music::Module load_fixture_module(const char* name)
{
    music::Module m;
    EXPECT_TRUE(music::load_module(fixture(name), m)) << name;
    m.loop = true;
    m.volume = 2;
    return m;
}

music::Module from_builder(const mod_builder& b, bool loop)
{
    const auto bytes = b.build();
    music::Module m;
    EXPECT_TRUE(music::parse_module(bytes.data(), bytes.size(), m));
    m.loop = loop;
    m.volume = 64;
    return m;
}

// A sample of `n` bytes whose values wander over the whole byte range.
music::Sample synthetic_sound(std::uint32_t n, std::uint32_t rate, bool loop, std::uint32_t seed)
{
    music::Sample s;
    s.storage.reset(new std::uint8_t[n]);
    std::uint32_t x = seed;
    for (std::uint32_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        s.storage[i] = static_cast<std::uint8_t>(x >> 24);
    }
    s.data = s.storage.get();
    s.length = n;
    s.sample_rate = rate;
    s.loop = loop;
    s.loaded = true;
    return s;
}

// Tiny periods, tiny loops and one-shots whose positions run round 32 bits.
mod_builder runaway_positions()
{
    mod_builder m;
    for (int i = 0; i < 300; ++i)
        m.samples[1].data.push_back(static_cast<std::int8_t>((i * 37) % 200 - 100));
    m.samples[2].data = {100, -100, 90, -90, 80, -80};
    m.samples[2].loop_start_words = 1;
    m.samples[2].loop_length_words = 2;
    m.samples[3].data.assign(40, 77);
    m.samples[3].volume = 50;
    m.order = {0, 1};
    m.cell(0, 0, 0, 1, 1, 14, 0xD0); // a delayed note keeps period 1: the one-shot's position wraps
    m.cell(0, 0, 1, 2, 3, 14, 0xD1); // a step far longer than the loop
    m.cell(0, 1, 2, 1, 57, 1, 0x37); // a slide past period 1
    m.cell(0, 0, 2, 3, 1712, 4, 0xF9);
    m.cell(0, 0, 3, 1, 856, 9, 0x01); // offset past the one-shot's end
    m.cell(0, 8, 0, 0, 0, 15, 0x00);  // speed 0 for a stretch
    m.cell(0, 9, 0, 0, 0, 15, 0x04);
    m.cell(0, 10, 1, 2, 0, 14, 0xE3); // pattern delay
    m.cell(0, 10, 2, 3, 214, 14, 0xD5);
    m.cell(0, 11, 3, 1, 0, 14, 0xC1);
    m.cell(0, 12, 3, 1, 100, 0, 0x7C);
    m.cell(0, 20, 0, 0, 0, 15, 0xFF); // the fastest tempo
    m.cell(1, 0, 0, 3, 300, 3, 0x00);
    m.cell(1, 1, 0, 0, 0, 5, 0x0F);
    m.cell(1, 2, 1, 2, 0, 6, 0xF0);
    m.cell(1, 3, 2, 1, 500, 2, 0x80);
    m.cell(1, 4, 3, 3, 0, 10, 0x0F);
    m.cell(1, 6, 3, 0, 0, 12, 0xFF);
    m.cell(1, 40, 0, 0, 0, 13, 0x63);
    return m;
}

// A short song without the loop flag: it ends part-way through a chunk.
mod_builder ending_song()
{
    mod_builder m;
    m.samples[1].data.assign(1000, 60);
    m.samples[1].loop_start_words = 100;
    m.samples[1].loop_length_words = 400;
    m.order = {0};
    m.cell(0, 0, 0, 1, 428, 15, 0x01);
    m.cell(0, 0, 1, 1, 214, 0, 0x37);
    m.cell(0, 50, 0, 0, 0, 13, 0x00);
    return m;
}

struct scenario {
    const char* name;
    std::function<void(recorder&)> play;
    std::uint64_t hash;
};

} // namespace

TEST(RenderFixtures, TheMixerMakesTheSameBytesAsTheFirstOne)
{
    const music::Module menu = load_fixture_module("menu_bg_2026.mod");
    const music::Module game = load_fixture_module("game_bg_2026.mod");
    const char* const effect_files[] = {"explosion_2026.wav", "upgrade_tower_2026.wav", "sniper_fire_2026.wav"};
    music::Sample effects[3];
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(music::load_wav(fixture(effect_files[i]), effects[i])) << effect_files[i];
    const music::Sample odd_rates[] = {
        synthetic_sound(5000, 8000, false, 1),  synthetic_sound(3001, 11025, false, 2),
        synthetic_sound(7777, 44100, false, 3), synthetic_sound(999, 22050, true, 4),
        synthetic_sound(1500, 192000, true, 5),
    };
    const music::Module hostile = from_builder(audio_test::hostile_cells(), true);
    const music::Module runaway = from_builder(runaway_positions(), true);
    const music::Module ending = from_builder(ending_song(), false);

    const scenario scenarios[] = {
        {"menu music, three minutes",
         [&](recorder& r) {
             r.engine.play_module(menu);
             r.render(3);
             r.engine.set_music_volume(64);
             r.render(6750, 50);
         },
         0x10ee45975aff70afull},
        {"game music, three minutes with volume changes",
         [&](recorder& r) {
             r.engine.play_module(game);
             r.engine.set_music_volume(40);
             r.render(3000, 25);
             r.engine.set_music_volume(64);
             r.render(3750, 75);
         },
         0xf8985d9c99bae992ull},
        {"game music under the effects",
         [&](recorder& r) {
             r.engine.play_module(game);
             r.engine.set_music_volume(48);
             for (int i = 0; i < 400; ++i) {
                 if (i % 7 == 0)
                     r.engine.play_effect(effects[i % 3]);
                 if (i % 11 == 3)
                     r.engine.play_effect(odd_rates[i % 5]);
                 if (i == 200)
                     r.engine.set_effects_volume(23);
                 r.render(1);
             }
         },
         0x566e00805f15b3dbull},
        {"pause and resume",
         [&](recorder& r) {
             r.engine.play_module(menu);
             r.engine.set_music_volume(64);
             r.engine.play_effect(effects[0]);
             r.engine.play_effect(odd_rates[3]);
             r.render(20);
             r.engine.pause();
             r.engine.play_effect(effects[1]);
             r.render(10);
             r.engine.resume();
             r.render(5);
             r.engine.play_effect(effects[1]);
             r.engine.pause_music_voices();
             r.render(30);
             r.engine.resume_music_voices();
             r.engine.pause_effect_voices();
             r.render(30);
             r.engine.resume_effect_voices();
             r.render(100, 10);
         },
         0x81bc2dae29c0f626ull},
        {"both music voices, one stopped",
         [&](recorder& r) {
             r.engine.play_module(menu);
             r.engine.play_module(game);
             r.engine.set_music_volume(30);
             r.render(500, 20);
             r.engine.stop_music();
             r.render(200, 20);
             r.engine.play_module(game);
             r.render(300, 30);
         },
         0xdbc1473e43814854ull},
        {"hostile cells",
         [&](recorder& r) {
             r.engine.play_module(hostile);
             r.render(3000, 30);
         },
         0xa14f1d65f0287fb8ull},
        {"runaway positions",
         [&](recorder& r) {
             r.engine.play_module(runaway);
             r.engine.play_effect(odd_rates[4]);
             r.render(3000, 30);
         },
         0x9c0a7ded93478676ull},
        {"a song that ends mid-chunk",
         [&](recorder& r) {
             r.engine.play_module(ending);
             r.engine.play_effect(odd_rates[1]);
             r.render(2000, 40);
         },
         0x68c1587c2bb0b997ull},
    };
    for (const scenario& s : scenarios) {
        recorder r;
        s.play(r);
        EXPECT_EQ(r.hash, s.hash) << s.name << " (" << r.bytes << " bytes): 0x" << std::hex << r.hash;
    }
}
