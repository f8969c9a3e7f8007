// The transform attribute: matrix, translate, rotate, scale and the skews,
// each applied before the transform already in force.
#include "graphics/svg_internal.hpp"
#include "graphics/svg_reader.hpp"

#include <algorithm>
#include <cstring>
#include <numbers>
#include <string>

namespace agg::svg {

using detail::convert_number;

namespace {

// Reads up to max_na numbers between the parentheses that follow str.
// Returns the number of characters up to and including ')'.
unsigned parse_transform_args(const char* str, double* args, unsigned max_na, unsigned* na)
{
    *na = 0;
    // Anything before the parenthesis is skipped unread, so str may start at the keyword. Text
    // that ends before '(' or ')' throws.
    const char* ptr = str;
    while (*ptr && *ptr != '(')
        ++ptr;
    if (*ptr == 0)
        throw exception("parse_transform_args: Invalid syntax");
    const char* end = ptr;
    while (*end && *end != ')')
        ++end;
    if (*end == 0)
        throw exception("parse_transform_args: Invalid syntax");

    // The test for 0 is needed because strchr also finds the null that ends its search string.
    auto is_num = [](char c) { return c != 0 && std::strchr("0123456789+-.eE", c) != nullptr; };
    // Separators need no grammar: a character outside the number set just ends a run, so "10, 20"
    // and "10 20" both give 10 and 20 with *na at 2.
    while (ptr < end) {
        if (is_num(*ptr)) {
            if (*na >= max_na)
                throw exception("parse_transform_args: Too many arguments");
            // The number is converted from a bounded copy: the text after it
            // belongs to the document and may be anything.
            const char* start = ptr;
            while (ptr < end && is_num(*ptr))
                ++ptr;
            // Only the copy is cut at 255 characters. ptr has already passed the whole run, so the
            // rest of an overlong number is not taken for another argument.
            std::string number(start, static_cast<std::size_t>(std::min<std::ptrdiff_t>(ptr - start, 255)));
            args[(*na)++] = convert_number(number.c_str());
        } else {
            ++ptr;
        }
    }
    // For "scale(2)" end is at index 7 and the result is 8, which puts the caller just after the
    // parenthesis.
    return static_cast<unsigned>(end - str) + 1;
}

} // namespace

unsigned parser::parse_matrix(const char* str)
{
    double args[6];
    unsigned na = 0;
    unsigned len = parse_transform_args(str, args, 6, &na);
    if (na != 6)
        throw exception("parse_matrix: Invalid number of arguments");
    // SVG's a b c d e f order is also the constructor's order, so matrix(1 0 0 1 5 7) moves by (5,
    // 7).
    path_.transform().premultiply(trans_affine(args[0], args[1], args[2], args[3], args[4], args[5]));
    return len;
}

unsigned parser::parse_translate(const char* str)
{
    double args[2] = {0.0, 0.0};
    unsigned na = 0;
    unsigned len = parse_transform_args(str, args, 2, &na);
    if (na == 1)
        args[1] = 0.0;
    // Premultiplying lets a later item act on the point first: for translate(10) scale(2) on an
    // identity transform, (1, 0) becomes (2, 0) and then (12, 0).
    path_.transform().premultiply(trans_affine_translation(args[0], args[1]));
    return len;
}

unsigned parser::parse_rotate(const char* str)
{
    double args[3];
    unsigned na = 0;
    unsigned len = parse_transform_args(str, args, 3, &na);
    if (na == 1) {
        path_.transform().premultiply(trans_affine_rotation(args[0] * std::numbers::pi / 180.0));
    } else if (na == 3) {
        // Three arguments turn about a point: move it to the origin, rotate, move back. Each *=
        // adds a step after the earlier ones, so rotate(90 10 0) takes (10, 0) to (0, 0) and back
        // to (10, 0).
        trans_affine t = trans_affine_translation(-args[1], -args[2]);
        t *= trans_affine_rotation(args[0] * std::numbers::pi / 180.0);
        t *= trans_affine_translation(args[1], args[2]);
        path_.transform().premultiply(t);
    } else {
        throw exception("parse_rotate: Invalid number of arguments");
    }
    return len;
}

unsigned parser::parse_scale(const char* str)
{
    double args[2] = {1.0, 1.0};
    unsigned na = 0;
    unsigned len = parse_transform_args(str, args, 2, &na);
    // One factor serves both axes, so scale(2) gives 2 and 2. Empty parentheses leave 1 and 1,
    // which change nothing.
    if (na == 1)
        args[1] = args[0];
    path_.transform().premultiply(trans_affine_scaling(args[0], args[1]));
    return len;
}

unsigned parser::parse_skew_x(const char* str)
{
    double arg = 0.0;
    unsigned na = 0;
    unsigned len = parse_transform_args(str, &arg, 1, &na);
    // AGG takes radians. Empty parentheses leave arg at 0, which is no skew.
    path_.transform().premultiply(trans_affine_skewing(arg * std::numbers::pi / 180.0, 0.0));
    return len;
}

unsigned parser::parse_skew_y(const char* str)
{
    double arg = 0.0;
    unsigned na = 0;
    unsigned len = parse_transform_args(str, &arg, 1, &na);
    path_.transform().premultiply(trans_affine_skewing(0.0, arg * std::numbers::pi / 180.0));
    return len;
}

void parser::parse_transform(const char* str)
{
    // Parse from a copy: the text may live in the buffers a style reuses.
    const std::string text(str);
    const char* p = text.c_str();
    // Each parser returns the length through ')', so p moves on and at most reaches the final
    // null. Separators and unknown characters are stepped over one by one.
    while (*p) {
        if (*p >= 'a' && *p <= 'z') {
            if (std::strncmp(p, "matrix", 6) == 0) {
                p += parse_matrix(p);
                continue;
            }
            if (std::strncmp(p, "translate", 9) == 0) {
                p += parse_translate(p);
                continue;
            }
            if (std::strncmp(p, "rotate", 6) == 0) {
                p += parse_rotate(p);
                continue;
            }
            if (std::strncmp(p, "scale", 5) == 0) {
                p += parse_scale(p);
                continue;
            }
            if (std::strncmp(p, "skewX", 5) == 0) {
                p += parse_skew_x(p);
                continue;
            }
            if (std::strncmp(p, "skewY", 5) == 0) {
                p += parse_skew_y(p);
                continue;
            }
        }
        ++p;
    }
}

} // namespace agg::svg
