#include "graphics/svg_reader.hpp"

#include "foundation/xml_document.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace agg::svg {

// ---------------------------------------------------------------- numbers

namespace {

bool is_space(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool is_digit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

number_parser g_number_parser = &parse_decimal;

// Error messages quote at most this many bytes of the document, cut where a
// UTF-8 sequence begins, so a hostile document cannot make them huge.
constexpr std::size_t quoted_length = 40;

std::string quoted(const char* text)
{
    std::size_t n = std::strlen(text);
    if (n <= quoted_length)
        return text;
    std::size_t cut = quoted_length;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text, cut) + "...";
}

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

namespace {

double convert_number(const char* text)
{
    return g_number_parser(text);
}

} // namespace

// ---------------------------------------------------------------- tokenizer

path_tokenizer::path_tokenizer()
{
    init_char_mask(commands_mask_, "+-MmZzLlHhVvCcSsQqTtAaFfPp");
    init_char_mask(numeric_mask_, ".Ee0123456789");
    init_char_mask(separators_mask_, " ,\t\n\r");
}

void path_tokenizer::init_char_mask(unsigned char* mask, const char* chars)
{
    std::memset(mask, 0, 256 / 8);
    for (; *chars; ++chars) {
        unsigned c = static_cast<unsigned char>(*chars);
        mask[c >> 3] |= static_cast<unsigned char>(1 << (c & 7));
    }
}

void path_tokenizer::set_path_str(const char* str)
{
    path_ = str;
    last_command_ = 0;
    last_number_ = 0.0;
}

bool path_tokenizer::next()
{
    if (path_ == nullptr)
        return false;

    while (*path_ && !is_command(static_cast<unsigned char>(*path_)) &&
           !is_numeric(static_cast<unsigned char>(*path_))) {
        if (!is_separator(static_cast<unsigned char>(*path_)))
            throw exception("path_tokenizer::next : Invalid Character %c", *path_);
        ++path_;
    }
    if (*path_ == 0)
        return false;

    if (is_command(static_cast<unsigned char>(*path_))) {
        if (*path_ == '-' || *path_ == '+')
            return parse_number();
        last_command_ = *path_++;
        while (*path_ && is_separator(static_cast<unsigned char>(*path_)))
            ++path_;
        if (*path_ == 0)
            return true;
    }
    return parse_number();
}

double path_tokenizer::next(char cmd)
{
    if (!next())
        throw exception("parse_path: Unexpected end of path");
    if (last_command() != cmd)
        throw exception("parse_path: Command %c: bad or missing parameters", cmd);
    return last_number();
}

bool path_tokenizer::parse_number()
{
    char buf[256];
    char* buf_ptr = buf;
    while (buf_ptr < buf + 255 && (*path_ == '-' || *path_ == '+'))
        *buf_ptr++ = *path_++;
    while (buf_ptr < buf + 255 && is_numeric(static_cast<unsigned char>(*path_)))
        *buf_ptr++ = *path_++;
    *buf_ptr = 0;
    last_number_ = convert_number(buf);
    return true;
}

// ---------------------------------------------------------------- colours

namespace {

struct named_color {
    char name[22];
    int8u r, g, b, a;
};

// The colour keywords of SVG 1.1, sorted, and a last entry that names
// transparent black.
constexpr named_color colors[] = {
    {"aliceblue", 240, 248, 255, 255},
    {"antiquewhite", 250, 235, 215, 255},
    {"aqua", 0, 255, 255, 255},
    {"aquamarine", 127, 255, 212, 255},
    {"azure", 240, 255, 255, 255},
    {"beige", 245, 245, 220, 255},
    {"bisque", 255, 228, 196, 255},
    {"black", 0, 0, 0, 255},
    {"blanchedalmond", 255, 235, 205, 255},
    {"blue", 0, 0, 255, 255},
    {"blueviolet", 138, 43, 226, 255},
    {"brown", 165, 42, 42, 255},
    {"burlywood", 222, 184, 135, 255},
    {"cadetblue", 95, 158, 160, 255},
    {"chartreuse", 127, 255, 0, 255},
    {"chocolate", 210, 105, 30, 255},
    {"coral", 255, 127, 80, 255},
    {"cornflowerblue", 100, 149, 237, 255},
    {"cornsilk", 255, 248, 220, 255},
    {"crimson", 220, 20, 60, 255},
    {"cyan", 0, 255, 255, 255},
    {"darkblue", 0, 0, 139, 255},
    {"darkcyan", 0, 139, 139, 255},
    {"darkgoldenrod", 184, 134, 11, 255},
    {"darkgray", 169, 169, 169, 255},
    {"darkgreen", 0, 100, 0, 255},
    {"darkgrey", 169, 169, 169, 255},
    {"darkkhaki", 189, 183, 107, 255},
    {"darkmagenta", 139, 0, 139, 255},
    {"darkolivegreen", 85, 107, 47, 255},
    {"darkorange", 255, 140, 0, 255},
    {"darkorchid", 153, 50, 204, 255},
    {"darkred", 139, 0, 0, 255},
    {"darksalmon", 233, 150, 122, 255},
    {"darkseagreen", 143, 188, 143, 255},
    {"darkslateblue", 72, 61, 139, 255},
    {"darkslategray", 47, 79, 79, 255},
    {"darkslategrey", 47, 79, 79, 255},
    {"darkturquoise", 0, 206, 209, 255},
    {"darkviolet", 148, 0, 211, 255},
    {"deeppink", 255, 20, 147, 255},
    {"deepskyblue", 0, 191, 255, 255},
    {"dimgray", 105, 105, 105, 255},
    {"dimgrey", 105, 105, 105, 255},
    {"dodgerblue", 30, 144, 255, 255},
    {"firebrick", 178, 34, 34, 255},
    {"floralwhite", 255, 250, 240, 255},
    {"forestgreen", 34, 139, 34, 255},
    {"fuchsia", 255, 0, 255, 255},
    {"gainsboro", 220, 220, 220, 255},
    {"ghostwhite", 248, 248, 255, 255},
    {"gold", 255, 215, 0, 255},
    {"goldenrod", 218, 165, 32, 255},
    {"gray", 128, 128, 128, 255},
    {"grey", 128, 128, 128, 255},
    {"green", 0, 128, 0, 255},
    {"greenyellow", 173, 255, 47, 255},
    {"honeydew", 240, 255, 240, 255},
    {"hotpink", 255, 105, 180, 255},
    {"indianred", 205, 92, 92, 255},
    {"indigo", 75, 0, 130, 255},
    {"ivory", 255, 255, 240, 255},
    {"khaki", 240, 230, 140, 255},
    {"lavender", 230, 230, 250, 255},
    {"lavenderblush", 255, 240, 245, 255},
    {"lawngreen", 124, 252, 0, 255},
    {"lemonchiffon", 255, 250, 205, 255},
    {"lightblue", 173, 216, 230, 255},
    {"lightcoral", 240, 128, 128, 255},
    {"lightcyan", 224, 255, 255, 255},
    {"lightgoldenrodyellow", 250, 250, 210, 255},
    {"lightgray", 211, 211, 211, 255},
    {"lightgreen", 144, 238, 144, 255},
    {"lightgrey", 211, 211, 211, 255},
    {"lightpink", 255, 182, 193, 255},
    {"lightsalmon", 255, 160, 122, 255},
    {"lightseagreen", 32, 178, 170, 255},
    {"lightskyblue", 135, 206, 250, 255},
    {"lightslategray", 119, 136, 153, 255},
    {"lightslategrey", 119, 136, 153, 255},
    {"lightsteelblue", 176, 196, 222, 255},
    {"lightyellow", 255, 255, 224, 255},
    {"lime", 0, 255, 0, 255},
    {"limegreen", 50, 205, 50, 255},
    {"linen", 250, 240, 230, 255},
    {"magenta", 255, 0, 255, 255},
    {"maroon", 128, 0, 0, 255},
    {"mediumaquamarine", 102, 205, 170, 255},
    {"mediumblue", 0, 0, 205, 255},
    {"mediumorchid", 186, 85, 211, 255},
    {"mediumpurple", 147, 112, 219, 255},
    {"mediumseagreen", 60, 179, 113, 255},
    {"mediumslateblue", 123, 104, 238, 255},
    {"mediumspringgreen", 0, 250, 154, 255},
    {"mediumturquoise", 72, 209, 204, 255},
    {"mediumvioletred", 199, 21, 133, 255},
    {"midnightblue", 25, 25, 112, 255},
    {"mintcream", 245, 255, 250, 255},
    {"mistyrose", 255, 228, 225, 255},
    {"moccasin", 255, 228, 181, 255},
    {"navajowhite", 255, 222, 173, 255},
    {"navy", 0, 0, 128, 255},
    {"oldlace", 253, 245, 230, 255},
    {"olive", 128, 128, 0, 255},
    {"olivedrab", 107, 142, 35, 255},
    {"orange", 255, 165, 0, 255},
    {"orangered", 255, 69, 0, 255},
    {"orchid", 218, 112, 214, 255},
    {"palegoldenrod", 238, 232, 170, 255},
    {"palegreen", 152, 251, 152, 255},
    {"paleturquoise", 175, 238, 238, 255},
    {"palevioletred", 219, 112, 147, 255},
    {"papayawhip", 255, 239, 213, 255},
    {"peachpuff", 255, 218, 185, 255},
    {"peru", 205, 133, 63, 255},
    {"pink", 255, 192, 203, 255},
    {"plum", 221, 160, 221, 255},
    {"powderblue", 176, 224, 230, 255},
    {"purple", 128, 0, 128, 255},
    {"red", 255, 0, 0, 255},
    {"rosybrown", 188, 143, 143, 255},
    {"royalblue", 65, 105, 225, 255},
    {"saddlebrown", 139, 69, 19, 255},
    {"salmon", 250, 128, 114, 255},
    {"sandybrown", 244, 164, 96, 255},
    {"seagreen", 46, 139, 87, 255},
    {"seashell", 255, 245, 238, 255},
    {"sienna", 160, 82, 45, 255},
    {"silver", 192, 192, 192, 255},
    {"skyblue", 135, 206, 235, 255},
    {"slateblue", 106, 90, 205, 255},
    {"slategray", 112, 128, 144, 255},
    {"slategrey", 112, 128, 144, 255},
    {"snow", 255, 250, 250, 255},
    {"springgreen", 0, 255, 127, 255},
    {"steelblue", 70, 130, 180, 255},
    {"tan", 210, 180, 140, 255},
    {"teal", 0, 128, 128, 255},
    {"thistle", 216, 191, 216, 255},
    {"tomato", 255, 99, 71, 255},
    {"turquoise", 64, 224, 208, 255},
    {"violet", 238, 130, 238, 255},
    {"wheat", 245, 222, 179, 255},
    {"white", 255, 255, 255, 255},
    {"whitesmoke", 245, 245, 245, 255},
    {"yellow", 255, 255, 0, 255},
    {"yellowgreen", 154, 205, 50, 255},
    {"zzzzzzzzzzz", 0, 0, 0, 0},
};
static_assert(sizeof colors / sizeof colors[0] == 148);

} // namespace

rgba8 parse_color(const char* str)
{
    while (*str == ' ')
        ++str;
    if (*str == '#') {
        // Read like a "%x" scan: blanks, an optional sign and "0x", hex digits.
        const char* p = str + 1;
        while (is_space(static_cast<unsigned char>(*p)))
            ++p;
        bool negative = false;
        if (*p == '+' || *p == '-')
            negative = *p++ == '-';
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && std::isxdigit(static_cast<unsigned char>(p[2])))
            p += 2;
        std::uint32_t c = 0;
        for (;; ++p) {
            unsigned char ch = static_cast<unsigned char>(*p);
            unsigned digit;
            if (ch >= '0' && ch <= '9')
                digit = ch - '0';
            else if (ch >= 'a' && ch <= 'f')
                digit = ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F')
                digit = ch - 'A' + 10;
            else
                break;
            c = c * 16u + digit;
        }
        if (negative)
            c = 0u - c;
        return rgba8((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, 255);
    }
    if (std::strlen(str) <= 21) {
        for (const named_color& nc : colors)
            if (std::strcmp(nc.name, str) == 0)
                return rgba8(nc.r, nc.g, nc.b, nc.a);
    }
    throw exception("parse_color: Invalid color name '%s'", quoted(str).c_str());
}

// ---------------------------------------------------------------- visitor

TiSVGVisitor::TiSVGVisitor(start_callback start, end_callback end, content_callback content, void* user_data)
    : start_(std::move(start))
    , end_(std::move(end))
    , content_(std::move(content))
    , user_data_(user_data)
{}

TiSVGVisitor::~TiSVGVisitor() = default;

bool TiSVGVisitor::VisitEnter(const TiXmlElement& element, const TiXmlAttribute* first)
{
    if (++depth_ > max_depth)
        throw exception("start_element: Too deeply nested");
    std::vector<const char*> attrs;
    for (const TiXmlAttribute* a = first; a; a = a->Next()) {
        attrs.push_back(a->Name());
        attrs.push_back(a->Value());
    }
    attrs.push_back(nullptr);
    start_(user_data_, element.Value(), attrs.data());

    const TiXmlNode* child = element.FirstChild();
    const TiXmlText* text = child ? child->ToText() : nullptr;
    if (text)
        content_(user_data_, text->Value(), static_cast<int>(std::strlen(text->Value())));
    else
        content_(user_data_, nullptr, 0);
    return true;
}

bool TiSVGVisitor::VisitExit(const TiXmlElement& element)
{
    --depth_;
    end_(user_data_, element.Value());
    return true;
}

// ---------------------------------------------------------------- parser

parser::parser(path_renderer& path)
    : TiSVGVisitor(&parser::start_element, &parser::end_element, &parser::content, this)
    , path_(path)
{
    title_[0] = 0;
    attr_name_.reserve(127);
    attr_value_.reserve(1023);
}

void parser::start_element(void* data, const char* el, const char** attr)
{
    parser& self = *static_cast<parser*>(data);
    if (std::strcmp(el, "title") == 0) {
        self.title_flag_ = true;
    } else if (std::strcmp(el, "g") == 0) {
        self.path_.push_attr();
        self.parse_attr(attr);
    } else if (std::strcmp(el, "path") == 0) {
        if (self.path_flag_)
            throw exception("start_element: Nested path");
        self.path_.begin_path();
        self.parse_path(attr);
        self.path_.end_path();
        self.path_flag_ = true;
    } else if (std::strcmp(el, "rect") == 0) {
        self.parse_rect(attr);
    } else if (std::strcmp(el, "line") == 0) {
        self.parse_line(attr);
    } else if (std::strcmp(el, "polyline") == 0) {
        self.parse_poly(attr, false);
    } else if (std::strcmp(el, "polygon") == 0) {
        self.parse_poly(attr, true);
    }
}

void parser::end_element(void* data, const char* el)
{
    parser& self = *static_cast<parser*>(data);
    if (std::strcmp(el, "title") == 0)
        self.title_flag_ = false;
    else if (std::strcmp(el, "g") == 0)
        self.path_.pop_attr();
    else if (std::strcmp(el, "path") == 0)
        self.path_flag_ = false;
}

void parser::content(void* data, const char* s, int len)
{
    parser& self = *static_cast<parser*>(data);
    if (!self.title_flag_ || s == nullptr || len <= 0)
        return;
    int room = 255 - self.title_len_;
    int n = std::min(len, room);
    if (n <= 0)
        return;
    std::memcpy(self.title_ + self.title_len_, s, static_cast<std::size_t>(n));
    self.title_len_ += n;
    self.title_[self.title_len_] = 0;
}

void parser::parse_attr(const char** attr)
{
    for (int i = 0; attr[i]; i += 2) {
        if (std::strcmp(attr[i], "style") == 0)
            parse_style(attr[i + 1]);
        else
            parse_attr(attr[i], attr[i + 1]);
    }
}

namespace {

double parse_double(const char* str)
{
    while (*str == ' ')
        ++str;
    return convert_number(str);
}

} // namespace

bool parser::parse_attr(const char* name, const char* value)
{
    if (std::strcmp(name, "style") == 0) {
        parse_style(value);
    } else if (std::strcmp(name, "fill") == 0) {
        if (std::strcmp(value, "none") == 0)
            path_.fill_none();
        else
            path_.fill(parse_color(value));
    } else if (std::strcmp(name, "fill-opacity") == 0) {
        path_.fill_opacity(parse_double(value));
    } else if (std::strcmp(name, "stroke") == 0) {
        if (std::strcmp(value, "none") == 0)
            path_.stroke_none();
        else
            path_.stroke(parse_color(value));
    } else if (std::strcmp(name, "stroke-width") == 0) {
        path_.stroke_width(parse_double(value));
    } else if (std::strcmp(name, "stroke-linecap") == 0) {
        if (std::strcmp(value, "butt") == 0)
            path_.line_cap(butt_cap);
        else if (std::strcmp(value, "square") == 0)
            path_.line_cap(square_cap);
        else if (std::strcmp(value, "round") == 0)
            path_.line_cap(round_cap);
    } else if (std::strcmp(name, "stroke-linejoin") == 0) {
        if (std::strcmp(value, "miter") == 0)
            path_.line_join(miter_join);
        else if (std::strcmp(value, "round") == 0)
            path_.line_join(round_join);
        else if (std::strcmp(value, "bevel") == 0)
            path_.line_join(bevel_join);
    } else if (std::strcmp(name, "stroke-miterlimit") == 0) {
        path_.miter_limit(parse_double(value));
    } else if (std::strcmp(name, "stroke-opacity") == 0) {
        path_.stroke_opacity(parse_double(value));
    } else if (std::strcmp(name, "transform") == 0) {
        parse_transform(value);
    } else {
        return false;
    }
    return true;
}

void parser::copy_name(const char* start, const char* end)
{
    attr_name_.assign(start, static_cast<std::size_t>(end - start));
}

void parser::copy_value(const char* start, const char* end)
{
    attr_value_.assign(start, static_cast<std::size_t>(end - start));
}

bool parser::parse_name_value(const char* nv_start, const char* nv_end)
{
    const char* str = nv_start;
    while (str < nv_end && *str != ':')
        ++str;
    const char* val = str;

    // Trim ':' and blanks from the end of the name.
    while (str > nv_start && (str[-1] == ':' || is_space(static_cast<unsigned char>(str[-1]))))
        --str;
    copy_name(nv_start, str);

    while (val < nv_end && (*val == ':' || is_space(static_cast<unsigned char>(*val))))
        ++val;
    copy_value(val, nv_end);
    return parse_attr(attr_name_.c_str(), attr_value_.c_str());
}

void parser::parse_style(const char* str)
{
    // A style may name "style" again; a few levels are plenty for any real
    // document and a bound keeps a hostile one from exhausting the stack.
    if (style_depth_ >= max_style_depth)
        throw exception("parse_style: Too deeply nested");
    struct depth_guard {
        int& d;
        explicit depth_guard(int& v) : d(v) { ++d; }
        ~depth_guard() { --d; }
    } guard(style_depth_);
    // The declarations are parsed from a copy: applying one reuses the name
    // and value buffers, which may hold the very text being split.
    const std::string text(str);
    const char* p = text.c_str();
    while (*p) {
        while (*p && is_space(static_cast<unsigned char>(*p)))
            ++p;
        const char* nv_start = p;
        while (*p && *p != ';')
            ++p;
        const char* nv_end = p;
        while (nv_end > nv_start && (nv_end[-1] == ';' || is_space(static_cast<unsigned char>(nv_end[-1]))))
            --nv_end;
        parse_name_value(nv_start, nv_end);
        if (*p)
            ++p;
    }
}

void parser::parse_path(const char** attr)
{
    for (int i = 0; attr[i]; i += 2) {
        if (std::strcmp(attr[i], "d") == 0) {
            tokenizer_.set_path_str(attr[i + 1]);
            parse_path_data();
        } else {
            const char* tmp[4] = {attr[i], attr[i + 1], nullptr, nullptr};
            parse_attr(tmp);
        }
    }
}

void parser::parse_path_data()
{
    while (tokenizer_.next()) {
        double arg[10];
        char cmd = tokenizer_.last_command();
        switch (cmd) {
        case 'M':
        case 'm':
            arg[0] = tokenizer_.last_number();
            arg[1] = tokenizer_.next(cmd);
            path_.move_to(arg[0], arg[1], cmd == 'm');
            break;
        case 'L':
        case 'l':
            arg[0] = tokenizer_.last_number();
            arg[1] = tokenizer_.next(cmd);
            path_.line_to(arg[0], arg[1], cmd == 'l');
            break;
        case 'V':
        case 'v':
            path_.vline_to(tokenizer_.last_number(), cmd == 'v');
            break;
        case 'H':
        case 'h':
            path_.hline_to(tokenizer_.last_number(), cmd == 'h');
            break;
        case 'Q':
        case 'q':
            arg[0] = tokenizer_.last_number();
            for (int i = 1; i < 4; ++i)
                arg[i] = tokenizer_.next(cmd);
            path_.curve3(arg[0], arg[1], arg[2], arg[3], cmd == 'q');
            break;
        case 'T':
        case 't':
            arg[0] = tokenizer_.last_number();
            arg[1] = tokenizer_.next(cmd);
            path_.curve3(arg[0], arg[1], cmd == 't');
            break;
        case 'C':
        case 'c':
            arg[0] = tokenizer_.last_number();
            for (int i = 1; i < 6; ++i)
                arg[i] = tokenizer_.next(cmd);
            path_.curve4(arg[0], arg[1], arg[2], arg[3], arg[4], arg[5], cmd == 'c');
            break;
        case 'S':
        case 's':
            arg[0] = tokenizer_.last_number();
            for (int i = 1; i < 4; ++i)
                arg[i] = tokenizer_.next(cmd);
            path_.curve4(arg[0], arg[1], arg[2], arg[3], cmd == 's');
            break;
        case 'A':
        case 'a':
            throw exception("parse_path: Command A: NOT IMPLEMENTED YET");
        case 'Z':
        case 'z':
            path_.close_subpath();
            break;
        default:
            throw exception("parse_path: Invalid Command %c", cmd);
        }
    }
}

void parser::parse_poly(const char** attr, bool close_flag)
{
    path_.begin_path();
    for (int i = 0; attr[i]; i += 2) {
        if (parse_attr(attr[i], attr[i + 1]))
            continue;
        if (std::strcmp(attr[i], "points") != 0)
            continue;
        tokenizer_.set_path_str(attr[i + 1]);
        if (!tokenizer_.next())
            throw exception("parse_poly: Too few coordinates");
        double x = tokenizer_.last_number();
        if (!tokenizer_.next())
            throw exception("parse_poly: Too few coordinates");
        double y = tokenizer_.last_number();
        path_.move_to(x, y);
        while (tokenizer_.next()) {
            x = tokenizer_.last_number();
            if (!tokenizer_.next())
                throw exception("parse_poly: Odd number of coordinates");
            y = tokenizer_.last_number();
            path_.line_to(x, y);
        }
    }
    if (close_flag)
        path_.close_subpath();
    path_.end_path();
}

void parser::parse_rect(const char** attr)
{
    double x = 0.0, y = 0.0, w = 0.0, h = 0.0;
    path_.begin_path();
    for (int i = 0; attr[i]; i += 2) {
        if (parse_attr(attr[i], attr[i + 1]))
            continue;
        if (std::strcmp(attr[i], "x") == 0)
            x = parse_double(attr[i + 1]);
        else if (std::strcmp(attr[i], "y") == 0)
            y = parse_double(attr[i + 1]);
        else if (std::strcmp(attr[i], "width") == 0)
            w = parse_double(attr[i + 1]);
        else if (std::strcmp(attr[i], "height") == 0)
            h = parse_double(attr[i + 1]);
    }
    if (w != 0.0 && h != 0.0) {
        if (w < 0.0)
            throw exception("parse_rect: Invalid width: %f", w);
        if (h < 0.0)
            throw exception("parse_rect: Invalid height: %f", h);
        path_.move_to(x, y);
        path_.line_to(x + w, y);
        path_.line_to(x + w, y + h);
        path_.line_to(x, y + h);
        path_.close_subpath();
    }
    path_.end_path();
}

void parser::parse_line(const char** attr)
{
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    path_.begin_path();
    for (int i = 0; attr[i]; i += 2) {
        if (parse_attr(attr[i], attr[i + 1]))
            continue;
        if (std::strcmp(attr[i], "x1") == 0)
            x1 = parse_double(attr[i + 1]);
        else if (std::strcmp(attr[i], "y1") == 0)
            y1 = parse_double(attr[i + 1]);
        else if (std::strcmp(attr[i], "x2") == 0)
            x2 = parse_double(attr[i + 1]);
        else if (std::strcmp(attr[i], "y2") == 0)
            y2 = parse_double(attr[i + 1]);
    }
    path_.move_to(x1, y1);
    path_.line_to(x2, y2);
    path_.end_path();
}

// ---------------------------------------------------------------- transforms

namespace {

// Reads up to max_na numbers between the parentheses that follow str.
// Returns the number of characters up to and including ')'.
unsigned parse_transform_args(const char* str, double* args, unsigned max_na, unsigned* na)
{
    *na = 0;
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

    auto is_num = [](char c) { return c != 0 && std::strchr("0123456789+-.eE", c) != nullptr; };
    while (ptr < end) {
        if (is_num(*ptr)) {
            if (*na >= max_na)
                throw exception("parse_transform_args: Too many arguments");
            // The number is converted from a bounded copy: the text after it
            // belongs to the document and may be anything.
            const char* start = ptr;
            while (ptr < end && is_num(*ptr))
                ++ptr;
            std::string number(start, static_cast<std::size_t>(std::min<std::ptrdiff_t>(ptr - start, 255)));
            args[(*na)++] = convert_number(number.c_str());
        } else {
            ++ptr;
        }
    }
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

// ---------------------------------------------------------------- documents

bool parse_document(TiXmlDocument& doc, std::string_view bytes)
{
    if (!parse_xml_document(doc, bytes, TiSVGVisitor::max_depth) || root_element(doc) == nullptr) {
        doc.Clear();
        return false;
    }
    return true;
}

const TiXmlElement* root_element(const TiXmlDocument& doc)
{
    return doc.FirstChildElement();
}

void read_element(const TiXmlElement& element, path_renderer& path)
{
    parser p(path);
    element.Accept(&p);
}

bool fit_transform(path_renderer& path, int w, int h, double x, double y, trans_affine& out)
{
    double x1, y1, x2, y2;
    path.bounding_rect(&x1, &y1, &x2, &y2);
    double bw = x2 - x1;
    double bh = y2 - y1;
    double scale = std::min(w / bw, h / bh);
    // Nothing stored, or a box that has no size or no finite size, draws nothing.
    if (!(bw >= 0.0) || !(bh >= 0.0) || !std::isfinite(scale) || !(scale > 0.0) || !std::isfinite(x1 + bw / 2) ||
        !std::isfinite(y1 + bh / 2))
        return false;
    out.reset();
    out *= trans_affine_translation(-(x1 + bw / 2), -(y1 + bh / 2));
    out *= trans_affine_scaling(scale);
    out *= trans_affine_translation(x + w / 2.0, y + h / 2.0);
    return true;
}

} // namespace agg::svg
