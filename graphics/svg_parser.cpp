// The parser: elements, attributes, styles, path data and shapes into the
// path renderer.
#include "graphics/svg_internal.hpp"
#include "graphics/svg_reader.hpp"

#include <algorithm>
#include <cstring>
#include <string>

namespace agg::svg {

using detail::convert_number;
using detail::is_space;

// Registers the three handlers together with this object's own pointer. The handlers take no
// object of their own and find the parser through their data argument. Everything they read ends
// up in the given path renderer, except the title text, which stays in this object.
parser::parser(path_renderer& path)
    : TiSVGVisitor(&parser::start_element, &parser::end_element, &parser::content, this)
    , path_(path)
{
    // Makes the title a valid empty string even when the document has none.
    title_[0] = 0;
    attr_name_.reserve(127);
    attr_value_.reserve(1023);
}

// Shapes are finished here, from the attributes alone; only title, g and path need their end tag
// as well. An element with another name is passed over with its attributes, but its children still
// arrive through their own calls.
void parser::start_element(void* data, const char* el, const char** attr)
{
    parser& self = *static_cast<parser*>(data);
    if (std::strcmp(el, "title") == 0) {
        self.title_flag_ = true;
    } else if (std::strcmp(el, "g") == 0) {
        // Pushed before the attributes are parsed, so that they change the group's own level,
        // which end_element pops again.
        self.path_.push_attr();
        self.parse_attr(attr);
    } else if (std::strcmp(el, "path") == 0) {
        // The flag is set once a path has been read and cleared by its end tag, so it is still set
        // here only when one path element sits inside another.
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

// Gathers title text, which may come in several pieces, by appending each at title_len_. Text
// outside a title is ignored. The length comes from len, so s needs no terminator.
void parser::content(void* data, const char* s, int len)
{
    parser& self = *static_cast<parser*>(data);
    if (!self.title_flag_ || s == nullptr || len <= 0)
        return;
    // At most 255 bytes are kept, leaving one for the terminator. With 250 stored and 10 arriving,
    // 5 are copied and the terminator goes to index 255; later pieces find no room and return.
    int room = 255 - self.title_len_;
    int n = std::min(len, room);
    if (n <= 0)
        return;
    std::memcpy(self.title_ + self.title_len_, s, static_cast<std::size_t>(n));
    self.title_len_ += n;
    self.title_[self.title_len_] = 0;
}

// The list alternates names and values and ends with a null name. Attributes are applied in list
// order, style included, and names that are not recognised are skipped.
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

// The result is that of the installed number parser. The default one stops at the first character
// that cannot belong to the number, so "12px" gives 12, and text that does not start with a number
// gives 0.
double parse_double(const char* str)
{
    while (*str == ' ')
        ++str;
    return convert_number(str);
}

} // namespace

// Tells whether the name is a presentation attribute, not whether the value made sense: an unknown
// stroke-linecap keyword leaves the cap as it was and still returns true. The shape methods rely
// on false to go on and try the name as geometry.
bool parser::parse_attr(const char* name, const char* value)
{
    if (std::strcmp(name, "style") == 0) {
        parse_style(value);
    } else if (std::strcmp(name, "fill") == 0) {
        // The keyword is tested first because it means no paint at all and is not a colour for
        // parse_color.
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

// Splits one declaration at its first colon. For "fill : red" the scan stops at the colon, the
// name is trimmed back to "fill" and the value starts at "red". Without a colon the whole text is
// the name and the value is empty. Blanks at the end of the value must already be gone;
// parse_style removes them.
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
    // The buffers give parse_attr the terminated strings it needs. A declaration such as
    // "style:fill:red" passes "fill:red" from the value buffer back into parse_style.
    return parse_attr(attr_name_.c_str(), attr_value_.c_str());
}

void parser::parse_style(const char* str)
{
    // A style may name "style" again; a few levels are plenty for any real
    // document and a bound keeps a hostile one from exhausting the stack.
    if (style_depth_ >= max_style_depth)
        throw exception("parse_style: Too deeply nested");
    // The destructor lowers the depth on every way out, including an exception thrown by a
    // declaration.
    struct depth_guard {
        int& d;
        explicit depth_guard(int& v) : d(v) { ++d; }
        ~depth_guard() { --d; }
    } guard(style_depth_);
    // The declarations are parsed from a copy: applying one reuses the name
    // and value buffers, which may hold the very text being split.
    const std::string text(str);
    const char* p = text.c_str();
    // Each round takes one declaration up to ';' or the end. "fill:red; stroke:none" gives
    // "fill:red" and then "stroke:none". An empty declaration, as in ";;", has an empty name,
    // which parse_attr does not recognise.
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
        // Steps over the ';' but never over the terminator, which has to end the outer loop.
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
            // A list of one pair with its closing null, in the form the list version of parse_attr
            // expects.
            const char* tmp[4] = {attr[i], attr[i + 1], nullptr, nullptr};
            parse_attr(tmp);
        }
    }
}

// When next() succeeds, a command's first number is already in last_number(); the cases fetch only
// the remaining ones with next(cmd). A lower-case letter marks relative coordinates and is passed
// on as the last argument.
void parser::parse_path_data()
{
    while (tokenizer_.next()) {
        // Numbers are stored here one by one before the call, since C++ does not fix the order in
        // which function arguments are evaluated and the tokenizer must be read in sequence.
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
            // The short forms of T and S leave out the control point that the path renderer has to
            // derive from the preceding curve.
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

// Polyline and polygon differ only in close_flag. "0,0 10,0 10,5" becomes a move to the first
// point and a line to each of the other two.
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
        // A single point is accepted and leaves just the move; an x without its y throws.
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

// Attributes can come in any order, so the geometry is collected first and the outline built after
// the loop. Sizes not given stay 0.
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
    // A zero width or height adds no outline, and this is tested before the sign: width -5 with
    // height 0 passes quietly, while -5 by 10 throws.
    if (w != 0.0 && h != 0.0) {
        if (w < 0.0)
            throw exception("parse_rect: Invalid width: %f", w);
        if (h < 0.0)
            throw exception("parse_rect: Invalid height: %f", h);
        // With x 10, y 20, width 30 and height 5 the corners are (10,20), (40,20), (40,25) and
        // (10,25).
        path_.move_to(x, y);
        path_.line_to(x + w, y);
        path_.line_to(x + w, y + h);
        path_.line_to(x, y + h);
        path_.close_subpath();
    }
    path_.end_path();
}

// Coordinates that are not given stay 0, and the segment is added only after all attributes have
// been read. It is left open.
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

} // namespace agg::svg
