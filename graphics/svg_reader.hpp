#pragma once
// The SVG reader: walks one TinyXML element as a visitor and turns the small
// subset of SVG the game uses into paths in a path_renderer; render_svg_node
// fits the result into a box on a surface.
#include <cstddef>
#include <string>
#include <string_view>

#include <tinyxml.h>

#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_p.h>

#include "foundation/ttl/function.hpp"
#include "graphics/svg_path_renderer.hpp"

namespace agg::svg {

// The number parser every number of a document goes through. The program
// entry may install its own; the default reads decimals with '.' whatever
// the process locale says: leading white space, an optional sign, digits
// with an optional fraction and exponent; no number gives 0.0.
using number_parser = double (*)(const char*);
void set_number_parser(number_parser parser);
double parse_decimal(const char* text);

class path_tokenizer {
public:
    path_tokenizer();
    void set_path_str(const char* str);
    bool next();
    double next(char cmd);
    double last_number() const { return last_number_; }
    char last_command() const { return last_command_; }

private:
    static void init_char_mask(unsigned char* mask, const char* chars);
    bool contains(const unsigned char* mask, unsigned c) const { return (mask[(c >> 3) & 31] & (1 << (c & 7))) != 0; }
    bool is_command(unsigned c) const { return contains(commands_mask_, c); }
    bool is_numeric(unsigned c) const { return contains(numeric_mask_, c); }
    bool is_separator(unsigned c) const { return contains(separators_mask_, c); }
    bool parse_number();

    unsigned char separators_mask_[256 / 8];
    unsigned char commands_mask_[256 / 8];
    unsigned char numeric_mask_[256 / 8];
    const char* path_ = nullptr;
    double last_number_ = 0.0;
    char last_command_ = 0;
};

// A TinyXML visitor that reports elements through three callbacks.
class TiSVGVisitor : public TiXmlVisitor {
public:
    using start_callback = ttl::func::function3<void, void*, const char*, const char**>;
    using end_callback = ttl::func::function2<void, void*, const char*>;
    using content_callback = ttl::func::function3<void, void*, const char*, int>;

    TiSVGVisitor(start_callback start, end_callback end, content_callback content, void* user_data);
    ~TiSVGVisitor() override;

    bool VisitEnter(const TiXmlDocument&) override { return true; }
    bool VisitExit(const TiXmlDocument&) override { return true; }
    bool VisitEnter(const TiXmlElement& element, const TiXmlAttribute* first) override;
    bool VisitExit(const TiXmlElement& element) override;
    bool Visit(const TiXmlDeclaration&) override { return true; }
    bool Visit(const TiXmlText&) override { return true; }
    bool Visit(const TiXmlComment&) override { return true; }
    bool Visit(const TiXmlUnknown&) override { return true; }

    // Deeper nesting than this is refused rather than walked.
    static constexpr int max_depth = 256;

private:
    start_callback start_;
    end_callback end_;
    content_callback content_;
    void* user_data_;
    int depth_ = 0;
};

class parser : public TiSVGVisitor {
public:
    using TiSVGVisitor = agg::svg::TiSVGVisitor;

    explicit parser(path_renderer& path);
    parser(const parser&) = delete;
    parser& operator=(const parser&) = delete;

    const char* title() const { return title_; }

    // The callbacks the visitor part is bound to.
    static void start_element(void* data, const char* el, const char** attr);
    static void end_element(void* data, const char* el);
    static void content(void* data, const char* s, int len);

    void parse_attr(const char** attr);
    bool parse_attr(const char* name, const char* value);
    void parse_path(const char** attr);
    void parse_poly(const char** attr, bool close_flag);
    void parse_rect(const char** attr);
    void parse_line(const char** attr);
    void parse_style(const char* str);
    void parse_transform(const char* str);

private:
    bool parse_name_value(const char* nv_start, const char* nv_end);
    void copy_name(const char* start, const char* end);
    void copy_value(const char* start, const char* end);
    void parse_path_data();

    unsigned parse_matrix(const char* str);
    unsigned parse_translate(const char* str);
    unsigned parse_rotate(const char* str);
    unsigned parse_scale(const char* str);
    unsigned parse_skew_x(const char* str);
    unsigned parse_skew_y(const char* str);

    path_renderer& path_;
    path_tokenizer tokenizer_;
    char title_[256];
    int title_len_ = 0;
    bool title_flag_ = false;
    bool path_flag_ = false;
    std::string attr_name_;
    std::string attr_value_;
    int style_depth_ = 0;
    static constexpr int max_style_depth = 8;
};

rgba8 parse_color(const char* str);

// Reads SVG bytes into a TinyXML document. Returns true when they parse and
// hold a root element. Documents nested deeper than the reader walks are
// refused before TinyXML sees them (its parser recurses once per level).
bool parse_document(TiXmlDocument& doc, std::string_view bytes);
const TiXmlElement* root_element(const TiXmlDocument& doc);

// Reads one element (and everything inside it) into a path renderer.
void read_element(const TiXmlElement& element, path_renderer& path);

// The transform that puts the centre of the paths' bounding box on the box
// centre, scaled uniformly to fit. False when there is nothing to draw.
bool fit_transform(path_renderer& path, int w, int h, double x, double y, trans_affine& out);

using svg_rasterizer = rasterizer_scanline_aa<rasterizer_sl_clip_dbl>;

// Renders one element fitted into the box (w, h) whose top-left corner is
// (x, y) on the surface behind the pixel format.
template <class PixelFormat>
void render_svg_node(const TiXmlElement& element, PixelFormat& pixf, int w, int h, double x, double y)
{
    path_renderer path;
    read_element(element, path);
    path.expand(0.0);
    trans_affine mtx;
    if (!fit_transform(path, w, h, x, y, mtx))
        return;

    renderer_base<PixelFormat> rb(pixf);
    renderer_scanline_aa_solid<renderer_base<PixelFormat>> ren(rb);
    svg_rasterizer ras;
    scanline_p8 sl;
    const int left = static_cast<int>(x);
    const int top = static_cast<int>(y);
    path.render(ras, sl, ren, mtx, rect_i(left - 1, top - 1, left + w + 2, top + h + 2), 1.0);
}

} // namespace agg::svg
