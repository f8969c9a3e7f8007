// Numbers in a document: the parser every number goes through, and the
// default one, which reads decimals whatever the process locale says.
#include "graphics/svg_internal.hpp"
#include "graphics/svg_reader.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

namespace agg::svg {

using detail::is_space;

namespace {

bool is_digit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

number_parser g_number_parser = &parse_decimal;

} // namespace

void set_number_parser(number_parser parser)
{
    g_number_parser = parser ? parser : &parse_decimal;
}

double parse_decimal(const char* text)
{
    const char* p = text;
    while (is_space(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // Only digits or a point may follow: "inf", "nan" and hexadecimal forms
    // are not numbers here.
    if (!is_digit(static_cast<unsigned char>(*p)) && !(*p == '.' && is_digit(static_cast<unsigned char>(p[1]))))
        return 0.0;
    const char* end = p + std::strlen(p);
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(p, end, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Too large gives infinity and too small zero, as the C library does.
        // Tell them apart by the power of ten of the first significant digit.
        const char* q = p;
        long integral = 0, zeros = 0;
        bool significant = false;
        for (; q < end && is_digit(static_cast<unsigned char>(*q)); ++q)
            if (significant || *q != '0') {
                significant = true;
                ++integral;
            }
        if (q < end && *q == '.') {
            for (++q; q < end && is_digit(static_cast<unsigned char>(*q)); ++q)
                if (!significant) {
                    if (*q == '0')
                        ++zeros;
                    else
                        significant = true;
                }
        }
        long magnitude = integral > 0 ? integral - 1 : -(zeros + 1);
        long exponent = 0;
        if (q < end && (*q == 'e' || *q == 'E')) {
            const char* e = q + 1;
            bool eneg = false;
            if (*e == '+' || *e == '-')
                eneg = *e++ == '-';
            for (; e < end && is_digit(static_cast<unsigned char>(*e)); ++e)
                if (exponent < 100000000)
                    exponent = exponent * 10 + (*e - '0');
            if (eneg)
                exponent = -exponent;
        }
        value = (magnitude + exponent > 0) ? HUGE_VAL : 0.0;
    } else if (ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

namespace detail {

double convert_number(const char* text)
{
    return g_number_parser(text);
}

} // namespace detail

} // namespace agg::svg
