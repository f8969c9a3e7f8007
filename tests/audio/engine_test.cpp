/*
 * Tests the mixing of effects by exact output bytes, along with voice allocation, volumes, pausing
 * and the opening and closing of the engine. Most tests open an engine without a device and call
 * render themselves, so time advances only by the 588-byte buffers they ask for. Others use SDL's
 * dummy driver, whose own thread does the mixing. The pause flag, the sounds and the started
 * engine are shared state outside any one Engine, which is why the tests that look at them begin
 * with reset_audio.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "audio/engine.hpp"
#include "platform/folders.hpp"
#include "tests/audio/scoped_env.hpp"
#include "tests/support/test_support.hpp"

namespace {

// The bytes are copied into storage that the sample owns, so the vector passed in may be a
// temporary. The default rate plays one source byte per output sample.
music::Sample make_sample(std::vector<std::uint8_t> bytes, std::uint32_t rate = 22050)
{
    music::Sample s;
    s.storage.reset(new std::uint8_t[bytes.size()]);
    std::memcpy(s.storage.get(), bytes.data(), bytes.size());
    s.data = s.storage.get();
    s.length = static_cast<std::uint32_t>(bytes.size());
    s.sample_rate = rate;
    s.loaded = true;
    return s;
}

// Advances the playing voices by the samples it returns, so two calls in a row give consecutive
// pieces of the sound.
std::vector<std::uint8_t> render(music::Engine& e, std::size_t chunks = 1)
{
    std::vector<std::uint8_t> out(chunks * music::Engine::chunk_length);
    e.render(out.data(), chunks);
    return out;
}

// The shared audio state is reset on both sides of a test, as a pause left behind would make the
// next test's effects be refused.
struct EngineTest : ::testing::Test {
    void SetUp() override
    {
        music::reset_audio();
        ASSERT_TRUE(engine.open_headless());
    }
    void TearDown() override { music::reset_audio(); }
    music::Engine engine;
};

} // namespace

TEST_F(EngineTest, SilenceIsAllOneHundredTwentyEight)
{
    EXPECT_EQ(render(engine, 3), std::vector<std::uint8_t>(3 * 588, 128));
}

TEST_F(EngineTest, MixShiftsFloorsAndClips)
{
    struct mix_case {
        std::uint8_t byte;
        unsigned voices;
        unsigned effects_volume;
        std::uint8_t expected;
    };
    // sum = voices x (byte - 128) x volume; out = clamp(sum >> 7) + 128
    // clang-format off
    const mix_case cases[] = {
        {129, 1, 64, 128},  // +64 -> 0
        {130, 1, 64, 129},  // +128 -> 1
        {127, 1, 1, 127},   // -1 floors to -1
        {85, 1, 3, 126},    // -129 floors to -2
        {192, 1, 64, 160},  // +4096 -> 32
        {255, 2, 64, 255},  // +16256 -> 127
        {255, 8, 64, 255},  // clipped high
        {0, 2, 64, 0},      // -16384 -> -128
        {0, 8, 64, 0},      // clipped low
    };
    // clang-format on
    for (const auto& c : cases) {
        // A new engine for each case has all its voices free, which is what makes the handles
        // below predictable.
        music::Engine e;
        ASSERT_TRUE(e.open_headless());
        e.set_effects_volume(c.effects_volume);
        const music::Sample s = make_sample(std::vector<std::uint8_t>(10, c.byte));
        // Effect handles start at 2, so the first voice in effect_voices answers to 2 and the
        // eighth to 9.
        for (unsigned v = 0; v < c.voices; ++v)
            ASSERT_EQ(e.play_effect(s), v + 2);
        const auto out = render(e);
        EXPECT_EQ(out[0], c.expected) << "byte " << int(c.byte) << " x" << c.voices;
        EXPECT_EQ(out[10], 128) << "the sound has ended";
    }
}

TEST_F(EngineTest, EffectEndsOnTheSampleThatReachesItsEnd)
{
    const music::Sample s = make_sample({200, 60, 160});
    EXPECT_EQ(engine.play_effect(s), 2u);
    EXPECT_TRUE(engine.effects_playing());
    const auto out = render(engine);
    EXPECT_FALSE(engine.effects_playing());
    // At full volume the distance from 128 is halved: 200 gives 164, 60 gives 94 and 160 gives
    // 144.
    EXPECT_EQ(out[0], 128 + (72 * 64 >> 7));
    EXPECT_EQ(out[1], 128 + ((-68 * 64) >> 7));
    EXPECT_EQ(out[2], 128 + (32 * 64 >> 7));
    EXPECT_EQ(out[3], 128);
    EXPECT_TRUE(engine.effect_voices[0].finished);
    EXPECT_TRUE(engine.effect_voices[0].is_free());
}

TEST_F(EngineTest, StepFollowsTheSampleRate)
{
    struct rate_case {
        std::uint32_t rate;
        std::uint32_t step;
    };
    // The step is the rate x 256 / 22050 with the fraction dropped: 8000 gives 92.88, so 92, and
    // 96000 gives 1114.56, so 1114. A step of 256 moves on by one source byte per output sample.
    const rate_case cases[] = {{22050, 256}, {11025, 128}, {8000, 92}, {44100, 512}, {96000, 1114}};
    for (const auto& c : cases) {
        music::Engine e;
        ASSERT_TRUE(e.open_headless());
        const music::Sample s = make_sample(std::vector<std::uint8_t>(4, 200), c.rate);
        e.play_effect(s);
        EXPECT_EQ(e.effect_voices[0].step, c.step) << c.rate;
    }
    // At half rate each source byte is heard twice.
    const music::Sample half = make_sample({160, 96}, 11025);
    engine.play_effect(half);
    const auto out = render(engine);
    EXPECT_EQ((std::vector<std::uint8_t>(out.begin(), out.begin() + 5)),
              (std::vector<std::uint8_t>{144, 144, 112, 112, 128}));
}

TEST_F(EngineTest, NinthEffectIsDroppedAndNothingIsCut)
{
    const music::Sample s = make_sample(std::vector<std::uint8_t>(2000, 150));
    for (unsigned i = 0; i < 8; ++i)
        EXPECT_EQ(engine.play_effect(s), i + 2);
    EXPECT_EQ(engine.play_effect(s), music::not_started);
    // Nothing has been rendered yet, so the eight voices all still stand at their start.
    for (const auto& v : engine.effect_voices)
        EXPECT_EQ(v.position, 0u) << "no voice was restarted";

    // Once voices end, the lowest free one is taken first.
    const music::Sample blip = make_sample({150});
    // The long sounds take handles 2 and 4 and the one-byte blip takes 3. One buffer of 588
    // samples ends only the blip, so the next effect gets 3 and the one after it the unused 5.
    music::Engine e;
    ASSERT_TRUE(e.open_headless());
    e.play_effect(s);
    e.play_effect(blip);
    e.play_effect(s);
    render(e);
    EXPECT_EQ(e.play_effect(s), 3u);
    EXPECT_EQ(e.play_effect(s), 5u);

    // A default-made sample has nothing loaded, and is refused although voices are free.
    music::Sample missing;
    EXPECT_EQ(e.play_effect(missing), music::not_started);
}

TEST_F(EngineTest, EffectsVolumeScalesPlayingAndLaterEffects)
{
    const music::Sample s = make_sample(std::vector<std::uint8_t>(2000, 228)); // +100
    engine.set_effects_volume(32);
    engine.play_effect(s);
    EXPECT_EQ(engine.effect_voices[0].effective_volume, 32u);
    EXPECT_EQ(render(engine)[0], 128 + (100 * 32 >> 7));

    engine.set_effects_volume(0);
    EXPECT_EQ(render(engine)[0], 128) << "a playing effect falls silent";
    engine.play_effect(s);
    EXPECT_EQ(engine.effect_voices[1].effective_volume, 0u);
    EXPECT_EQ(render(engine)[0], 128) << "a new effect takes the stored volume";

    engine.set_effects_volume(200);
    EXPECT_EQ(engine.effects_volume(), 64u);
    EXPECT_EQ(engine.effect_voices[0].effective_volume, 64u);
    // As an unsigned number, -5 becomes a very large one and is cut to the maximum of 64.
    engine.set_effects_volume(static_cast<unsigned>(-5));
    EXPECT_EQ(engine.effects_volume(), 64u) << "a negative volume reads as large";
}

TEST_F(EngineTest, ChannelVolumeFormulas)
{
    // The effective volume is volume x master / 64: 64 x 48 / 64 = 48, then 32 x 48 / 64 = 24. A
    // value above 64 is cut before it is used.
    music::SFXChannel c;
    c.master_volume = 48;
    EXPECT_EQ(c.set_volume(100), 64u);
    EXPECT_EQ(c.effective_volume, 48u);
    EXPECT_EQ(c.set_volume(32), 32u);
    EXPECT_EQ(c.effective_volume, 24u);

    // A module channel scales a second time for each track: the channel comes to 32 x 32 / 64 =
    // 16, and the tracks to 64 x 16 / 64 = 16 and 32 x 16 / 64 = 8.
    music::ModChannel m;
    m.volume[0] = 64;
    m.volume[1] = 32;
    m.master_volume = 32;
    EXPECT_EQ(m.set_volume(32), 32u);
    EXPECT_EQ(m.effective_volume, 16u);
    EXPECT_EQ(m.track_effective_volume[0], 16);
    EXPECT_EQ(m.track_effective_volume[1], 8);

    // The music volume becomes the master volume of the music voices; it is cut to 64 as well.
    engine.set_music_volume(100);
    EXPECT_EQ(engine.music_voices[0].master_volume, 64u);
    EXPECT_EQ(engine.music_voices[1].effective_volume, 64u);
}

TEST_F(EngineTest, PauseRefusesNewEffectsAndHoldsPlayingOnes)
{
    const music::Sample s = make_sample(std::vector<std::uint8_t>(3000, 228));
    engine.play_effect(s);
    render(engine);
    // The position after one buffer. The silent render during the pause must not move it, or the
    // sound would skip ahead on resuming.
    const std::uint32_t held = engine.effect_voices[0].position;

    engine.pause();
    EXPECT_TRUE(music::state().paused);
    EXPECT_TRUE(engine.effect_voices[0].paused);
    EXPECT_FALSE(engine.effect_voices[1].paused) << "a finished voice is not marked";
    EXPECT_EQ(engine.play_effect(s), music::not_started);
    EXPECT_EQ(render(engine), std::vector<std::uint8_t>(588, 128));
    EXPECT_EQ(engine.effect_voices[0].position, held);

    engine.resume();
    EXPECT_FALSE(music::state().paused);
    EXPECT_EQ(render(engine)[0], 128 + (100 * 64 >> 7));
    // The first effect still plays, with two buffers or 1,176 of its 3,000 samples gone, so the
    // new one gets the second voice.
    EXPECT_EQ(engine.play_effect(s), 3u);
}

TEST(EngineClosed, EveryVoiceOperationDoesNothing)
{
    music::reset_audio();
    music::Engine e;
    const music::Sample s = make_sample(std::vector<std::uint8_t>(10, 200));
    music::Module m;
    EXPECT_EQ(e.play_effect(s), music::not_started);
    EXPECT_EQ(e.play_module(m), static_cast<int>(music::not_started));
    e.stop_music();
    e.pause();
    // The pause flag belongs to the shared state and follows pause and resume even while the
    // engine is closed; the voices are left unmarked.
    EXPECT_TRUE(music::state().paused);
    EXPECT_FALSE(e.effect_voices[0].paused);
    e.resume();
    EXPECT_FALSE(music::state().paused);
    EXPECT_TRUE(e.close());

    ASSERT_TRUE(e.open_headless());
    EXPECT_FALSE(e.open_headless()) << "already open";
    EXPECT_FALSE(e.open());
    EXPECT_TRUE(e.close());
    // Closing an engine that is already closed succeeds, so a caller need not keep track of it.
    EXPECT_TRUE(e.close());
    EXPECT_EQ(e.play_effect(s), music::not_started);
}

TEST(EngineDevice, OpensTheDummyDeviceAndShutsDownWhilePaused)
{
    music::reset_audio();
    audio_test::scoped_env driver("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(music::start_engine());
    EXPECT_FALSE(music::state().engine->open());
    // These 50,000 samples last more than two seconds at 22,050 a second, long enough for the
    // effect to be still unfinished when the engine is paused and shut down.
    const music::Sample s = make_sample(std::vector<std::uint8_t>(50000, 150));
    EXPECT_EQ(music::state().engine->play_effect(s), 2u);
    music::state().engine->pause();
    EXPECT_EQ(music::state().engine->play_effect(s), music::not_started);
    music::shutdown();
    EXPECT_EQ(music::state().engine, nullptr);
    EXPECT_FALSE(music::state().paused);
    music::shutdown(); // nothing left to do
}

// After the reset the next start or test finds the audio as the program
// starts: no engine, the sound on, nothing loaded.
TEST(AudioState, TheResetPutsBackTheEngineThePauseAndEverySound)
{
    music::reset_audio();
    audio_test::scoped_env driver("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(music::start_engine());
    music::state().engine->pause();
    music::state().sounds[3] = make_sample(std::vector<std::uint8_t>(100, 150));
    // The file name is appended directly, so the folder has to end with its slash.
    const std::u16string folder = platform::from_path(test_support::resources_dir()) + u"/";
    ASSERT_TRUE(music::load_module(folder + u"game_bg.mod", music::state().game_music));

    music::reset_audio();
    EXPECT_EQ(music::state().engine, nullptr);
    EXPECT_FALSE(music::state().paused);
    EXPECT_FALSE(music::state().sounds[3].loaded);
    // The pointer is checked as well as the flag, since it would otherwise point at storage that
    // has been given up.
    EXPECT_EQ(music::state().sounds[3].data, nullptr);
    EXPECT_FALSE(music::state().game_music.loaded);
}

TEST(EngineDevice, PauseAndPlayFromTheMainThreadWhileTheDeviceMixes)
{
    // Pausing once suspended the mixing thread, which could be holding the
    // lock the next sound needs. Here the device's thread mixes all along
    // while this thread plays, pauses, resumes and changes volumes.
    audio_test::scoped_env driver("SDL_AUDIODRIVER", "dummy");
    music::reset_audio();
    music::Engine e;
    ASSERT_TRUE(e.open());
    // At 22,050 samples a second one sound lasts about 136 milliseconds, so voices end and are
    // taken again many times during the rounds.
    const music::Sample s = make_sample(std::vector<std::uint8_t>(3000, 170));
    // At least 400 rounds, and on until voices came free again as the device
    // played them, however slowly a busy machine lets its thread run; the
    // minute only guards against a hang.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    unsigned started = 0;
    // There are eight effect voices, so a ninth start is possible only after the device's thread
    // has played one to its end.
    for (unsigned i = 0; (i < 400 || started <= 8) && std::chrono::steady_clock::now() < give_up; ++i) {
        if (e.play_effect(s) != music::not_started)
            ++started;
        // The two volumes sweep the whole range from 0 to 64 in opposite directions while the
        // device mixes.
        e.set_effects_volume(i % 65);
        e.set_music_volume(64 - i % 65);
        if (i % 7 == 0) {
            e.pause();
            // The refusal holds at once on this thread, whatever the device's thread is doing at
            // that moment.
            EXPECT_EQ(e.play_effect(s), music::not_started);
            e.resume();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GT(started, 8u) << "voices came free again as the device played them";
    EXPECT_TRUE(e.close());
}
