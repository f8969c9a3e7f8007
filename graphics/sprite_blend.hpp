#pragma once
// Blending a row of premultiplied B, G, R, A pixels over another, the way the
// pixel format blends a sprite: a source pixel with alpha 0 leaves the
// destination alone, any other goes through exact_blender_bgra_pre with the
// cover. Sprites are mostly fully transparent or fully opaque, and the game
// blends many of them every frame, so the row is taken several pixels at a
// time where the processor allows; the bytes are the same either way.
#include <cstdint>

namespace graphics {

// `len` pixels of `src` over `dst`; the two rows must not overlap.
void blend_row(std::uint8_t* dst, const std::uint8_t* src, unsigned len, unsigned cover);

// The same, one pixel at a time through the blender: the rule the fast form
// must keep to.
void blend_row_plain(std::uint8_t* dst, const std::uint8_t* src, unsigned len, unsigned cover);

} // namespace graphics
