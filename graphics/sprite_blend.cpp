#include "graphics/sprite_blend.hpp"

#include "graphics/surface.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace graphics {

void blend_row_plain(std::uint8_t* dst, const std::uint8_t* src, unsigned len, unsigned cover)
{
    using order = agg::order_bgra;
    for (; len != 0; --len, dst += 4, src += 4) {
        exact_blender_bgra_pre::blend_pix(dst, src[order::R], src[order::G], src[order::B], src[order::A], cover);
    }
}

#if defined(__SSE2__)

namespace {

// Two pixels, widened to 16-bit lanes (b, g, r, a, b, g, r, a), blended by
// the blender's rule. Every product stays below 2^16: d * k and v * weight are
// at most 255 * 256; their sum is split into its high bytes and the carry of
// its low bytes, which is exactly (d * k + v * weight) >> 8.
inline __m128i blend_two(__m128i d, __m128i s, __m128i weight, __m128i alpha_lanes)
{
    const __m128i ff = _mm_set1_epi16(0xFF);
    // Each pixel's alpha in all four of its lanes.
    const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m128i a = _mm_srli_epi16(_mm_mullo_epi16(sa, weight), 8);
    const __m128i k = _mm_sub_epi16(ff, a);
    const __m128i dk = _mm_mullo_epi16(d, k);
    const __m128i vw = _mm_mullo_epi16(s, weight);
    const __m128i carry = _mm_srli_epi16(_mm_add_epi16(_mm_and_si128(dk, ff), _mm_and_si128(vw, ff)), 8);
    const __m128i colour = _mm_add_epi16(_mm_add_epi16(_mm_srli_epi16(dk, 8), _mm_srli_epi16(vw, 8)), carry);
    // alpha = 255 - ((255 - d) * k >> 8)
    const __m128i alpha = _mm_sub_epi16(ff, _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(ff, d), k), 8));
    return _mm_or_si128(_mm_and_si128(alpha_lanes, alpha), _mm_andnot_si128(alpha_lanes, colour));
}

} // namespace

void blend_row(std::uint8_t* dst, const std::uint8_t* src, unsigned len, unsigned cover)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha_bytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i alpha_lanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i weight = _mm_set1_epi16(static_cast<short>(cover + 1));
    const bool full = cover == 255;
    for (; len >= 4; len -= 4, dst += 16, src += 16) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const __m128i s_alpha = _mm_and_si128(s, alpha_bytes);
        // Pixels whose alpha is 0 keep the destination.
        const __m128i keep = _mm_cmpeq_epi32(s_alpha, zero);
        const int kept = _mm_movemask_epi8(keep);
        if (kept == 0xFFFF)
            continue;
        if (full && _mm_movemask_epi8(_mm_cmpeq_epi32(s_alpha, alpha_bytes)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
        const __m128i low = blend_two(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero), weight, alpha_lanes);
        const __m128i high = blend_two(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero), weight, alpha_lanes);
        // Packing saturates a colour past 255, as the blender does.
        const __m128i blended = _mm_packus_epi16(low, high);
        const __m128i out = _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, blended));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), out);
    }
    blend_row_plain(dst, src, len, cover);
}

#else

void blend_row(std::uint8_t* dst, const std::uint8_t* src, unsigned len, unsigned cover)
{
    // Whole transparent runs are common in sprites: skipped before the blender.
    for (; len != 0; --len, dst += 4, src += 4) {
        if (src[3] != 0)
            blend_row_plain(dst, src, 1, cover);
    }
}

#endif

} // namespace graphics
