#include "graphics/sprite_blend.hpp"
#include "graphics/surface.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

using offscreen = notus::traits::device::offscreen;
// AGG's own walk over the blender, one pixel at a time: what every sprite
// went through before the row blend.
using reference_pixfmt = agg::pixfmt_alpha_blend_rgba<graphics::exact_blender_bgra_pre, agg::rendering_buffer>;

void fill_random(graphics::surface& s, std::mt19937& rng)
{
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::size_t i = 0; i < s.byte_size(); ++i)
        s.pixels()[i] = static_cast<std::uint8_t>(byte(rng));
}

// A sprite as the skin makes them: runs of clear, solid and soft-edged pixels,
// some with colour above their alpha (the blender saturates those).
void fill_sprite(graphics::surface& s, std::mt19937& rng)
{
    std::uniform_int_distribution<int> byte(0, 255), kind(0, 3), run(1, 9);
    std::uint8_t* p = s.pixels();
    std::size_t left = static_cast<std::size_t>(s.width()) * s.height();
    while (left > 0) {
        const int k = kind(rng);
        for (int n = run(rng); n > 0 && left > 0; --n, --left, p += 4) {
            const int a = k == 0 ? 0 : k == 1 ? 255 : byte(rng);
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<std::uint8_t>(k == 3 ? byte(rng) : a == 0 ? 0 : byte(rng) * a / 255);
            p[3] = static_cast<std::uint8_t>(a);
        }
    }
}

// A blend through AGG's walk over a copy of the destination with its clip
// box; `src` null blends the copy onto itself.
std::vector<std::uint8_t> reference_blend(const graphics::surface& dst, const graphics::surface* src, int dx, int dy,
                                          unsigned cover)
{
    std::vector<std::uint8_t> out(dst.pixels(), dst.pixels() + dst.byte_size());
    agg::rendering_buffer out_buf(out.data(), dst.width(), dst.height(), dst.stride());
    reference_pixfmt out_pix(out_buf);
    agg::renderer_base<reference_pixfmt> ren(out_pix);
    const agg::rect_i clip = dst.clip_box();
    ren.clip_box(clip.x1, clip.y1, clip.x2, clip.y2);
    if (!src) {
        ren.blend_from(out_pix, nullptr, dx, dy, static_cast<agg::cover_type>(cover));
        return out;
    }
    agg::rendering_buffer src_buf(const_cast<std::uint8_t*>(src->pixels()), src->width(), src->height(), src->stride());
    reference_pixfmt src_pix(src_buf);
    ren.blend_from(src_pix, nullptr, dx, dy, static_cast<agg::cover_type>(cover));
    return out;
}

bool same_bytes(const graphics::surface& s, const std::vector<std::uint8_t>& expected)
{
    return std::memcmp(s.pixels(), expected.data(), expected.size()) == 0;
}

} // namespace

// Every source alpha under every cover, over random destinations, in rows long
// enough for the wide steps and with a tail left over for the narrow one.
TEST(SpriteBlend, EveryAlphaUnderEveryCoverGivesTheBlendersBytes)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    const unsigned len = 256 + 3;
    std::vector<std::uint8_t> src(len * 4), fast(len * 4), plain(len * 4), agg_row(len * 4);
    for (unsigned cover = 0; cover < 256; ++cover) {
        for (unsigned i = 0; i < len; ++i) {
            const unsigned a = i % 256;
            for (int c = 0; c < 3; ++c)
                src[i * 4 + c] = static_cast<std::uint8_t>(i % 3 == 0 ? byte(rng) : byte(rng) * a / 255);
            src[i * 4 + 3] = static_cast<std::uint8_t>(a);
        }
        for (auto& b : fast)
            b = static_cast<std::uint8_t>(byte(rng));
        plain = fast;
        agg_row = fast;
        graphics::blend_row(fast.data(), src.data(), len, cover);
        graphics::blend_row_plain(plain.data(), src.data(), len, cover);
        agg::rendering_buffer dst_buf(agg_row.data(), len, 1, len * 4), src_buf(src.data(), len, 1, len * 4);
        reference_pixfmt dst_pix(dst_buf), src_pix(src_buf);
        dst_pix.blend_from(src_pix, 0, 0, 0, 0, len, static_cast<agg::int8u>(cover));
        ASSERT_EQ(plain, agg_row) << "cover " << cover;
        ASSERT_EQ(fast, agg_row) << "cover " << cover;
    }
}

// Random sprites at random places, partly off the surface and inside a clip
// box, as the drawables blend them; and a surface blended onto itself, whose
// overlapping rows keep AGG's walk.
TEST(SpriteBlend, RandomSpritesBlendAsBefore)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> size(1, 40), place(-20, 70), byte(0, 255);
    for (int round = 0; round < 300; ++round) {
        offscreen dst(64, 48), sprite(size(rng), size(rng));
        fill_random(dst, rng);
        fill_sprite(sprite, rng);
        const int dx = place(rng), dy = place(rng);
        const unsigned cover = round % 3 == 0 ? static_cast<unsigned>(byte(rng)) : 255u;
        if (round % 5 == 0)
            dst.set_clip_box(5, 3, 50, 40);
        const std::vector<std::uint8_t> expected = reference_blend(dst, &sprite, dx, dy, cover);
        dst.blend_from(sprite, nullptr, dx, dy, static_cast<agg::cover_type>(cover));
        ASSERT_TRUE(same_bytes(dst, expected)) << "round " << round;
    }

    for (const int shift : {-5, -1, 1, 3, 8}) {
        offscreen s(40, 20);
        fill_sprite(s, rng);
        const std::vector<std::uint8_t> expected = reference_blend(s, nullptr, shift, 0, 255);
        s.blend_from(s, nullptr, shift, 0);
        EXPECT_TRUE(same_bytes(s, expected)) << "shift " << shift;
    }
}
