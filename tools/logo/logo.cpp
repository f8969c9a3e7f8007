// Draws the start-up logo, a watch tower over a board at dusk, with the
// game's own primitives, and writes it as the game's BMP variant. The game
// stretches it to the window.
#include "graphics/bitmap.hpp"
#include "graphics/devices.hpp"
#include "graphics/primitives.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include "tools/tool_main/svg_tool_main.hpp"

namespace {

const notus::gdi::paint_origin at_origin{};

agg::rgba8 mix(agg::rgba8 a, agg::rgba8 b, double t)
{
    auto m = [t](int x, int y) { return static_cast<agg::int8u>(x + (y - x) * t + 0.5); };
    return agg::rgba8(m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), 255);
}

void polygon(std::vector<agg::point_d> points, agg::rgba8 colour, std::uint8_t alpha = 255)
{
    fill_polygon(at_origin, points.data(), static_cast<int>(points.size()), colour, alpha);
}

// A stroke of the given width with rounded joints, drawn opaque in one colour
// (draw_line is always translucent; overlapping strokes would show).
void stroke(const std::vector<agg::point_d>& path, double width, agg::rgba8 colour)
{
    const double h = width / 2;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const agg::point_d p = path[i], q = path[i + 1];
        const double len = std::hypot(q.x - p.x, q.y - p.y);
        if (len == 0)
            continue;
        const double nx = -(q.y - p.y) / len * h, ny = (q.x - p.x) / len * h;
        polygon({{p.x + nx, p.y + ny}, {q.x + nx, q.y + ny}, {q.x - nx, q.y - ny}, {p.x - nx, p.y - ny}}, colour);
    }
    for (const agg::point_d& p : path) {
        std::vector<agg::point_d> joint;
        for (int k = 0; k < 12; ++k) {
            const double a = k * 3.14159265358979 / 6;
            joint.push_back({p.x + h * std::cos(a), p.y + h * std::sin(a)});
        }
        polygon(joint, colour);
    }
}

// Block letters in a 40 x 60 box, as stroke paths.
using letter = std::vector<std::vector<agg::point_d>>;

letter glyph(char c)
{
    switch (c) {
    case 'V':
        return {{{0, 0}, {20, 60}, {40, 0}}};
    case 'A':
        return {{{0, 60}, {20, 0}, {40, 60}}, {{9, 38}, {31, 38}}};
    case 'R':
        return {{{0, 60}, {0, 0}, {27, 0}, {38, 9}, {38, 21}, {27, 30}, {0, 30}}, {{20, 30}, {40, 60}}};
    case 'N':
        return {{{0, 60}, {0, 0}, {40, 60}, {40, 0}}};
    case 'H':
        return {{{0, 0}, {0, 60}}, {{40, 0}, {40, 60}}, {{0, 30}, {40, 30}}};
    case 'O':
        return {{{12, 0}, {28, 0}, {40, 12}, {40, 48}, {28, 60}, {12, 60}, {0, 48}, {0, 12}, {12, 0}}};
    case 'L':
        return {{{0, 0}, {0, 60}, {38, 60}}};
    case 'T':
        return {{{0, 0}, {40, 0}}, {{20, 0}, {20, 60}}};
    default:
        return {};
    }
}

void title(const char* text, double x, double y, double scale, double width, agg::rgba8 colour)
{
    for (const char* c = text; *c; ++c, x += 52 * scale) {
        for (const auto& part : glyph(*c)) {
            std::vector<agg::point_d> placed;
            for (const agg::point_d& p : part)
                placed.push_back({x + p.x * scale, y + p.y * scale});
            stroke(placed, width, colour);
        }
    }
}

void draw_logo(int w, int h)
{
    const double sx = w / 480.0, sy = h / 480.0;
    auto X = [sx](double x) { return x * sx; };
    auto Y = [sy](double y) { return y * sy; };

    // Dusk sky over a dark field.
    const int horizon = static_cast<int>(Y(300));
    for (int y = 0; y < h; ++y) {
        const agg::rgba8 c =
            y < horizon
                ? mix(agg::rgba8(18, 26, 52), agg::rgba8(196, 120, 84), std::pow(static_cast<double>(y) / horizon, 2.2))
                : mix(agg::rgba8(58, 78, 46), agg::rgba8(28, 40, 26), static_cast<double>(y - horizon) / (h - horizon));
        fill_rect(at_origin, 0, y, w - 1, y, c, 255);
    }
    // A low sun behind the tower.
    std::vector<agg::point_d> sun;
    for (int k = 0; k < 48; ++k) {
        const double a = k * 3.14159265358979 / 24;
        sun.push_back({X(240) + X(70) * std::cos(a), Y(300) + Y(70) * std::sin(a)});
    }
    fill_polygon(at_origin, sun.data(), static_cast<int>(sun.size()), agg::rgba8(250, 200, 120), 200);
    fill_rect(at_origin, 0, horizon, w - 1, h - 1, agg::rgba8(50, 68, 40), 255);

    // The board: rows closer together towards the horizon, columns running to
    // a vanishing point above it.
    const agg::rgba8 grid(96, 124, 80);
    for (int i = 1; i < 12; ++i) {
        const double t = std::pow(i / 12.0, 1.6);
        const double y = Y(300) + (h - Y(300)) * t;
        draw_line(at_origin, 0, y, w, y, grid, 1.0);
    }
    for (int i = -8; i <= 8; ++i) {
        draw_line(at_origin, X(240) + i * X(8), Y(300), X(240) + i * X(70), h, grid, 1.0);
    }
    // The creatures' road winding towards the tower.
    polygon({{X(0), Y(430)},
             {X(120), Y(400)},
             {X(190), Y(350)},
             {X(214), Y(318)},
             {X(232), Y(318)},
             {X(220), Y(356)},
             {X(150), Y(418)},
             {X(30), Y(470)},
             {X(0), Y(474)}},
            agg::rgba8(150, 124, 84), 230);

    // The tower: a tapering body with its shaded side, a crown of merlons, a
    // window slit and a pennant.
    const agg::rgba8 stone(168, 156, 136), shade(112, 104, 94), dark(40, 34, 32);
    polygon({{X(200), Y(330)}, {X(280), Y(330)}, {X(268), Y(170)}, {X(212), Y(170)}}, stone);
    polygon({{X(248), Y(330)}, {X(280), Y(330)}, {X(268), Y(170)}, {X(246), Y(170)}}, shade);
    fill_rounded_rect(at_origin, static_cast<int>(X(196)), static_cast<int>(Y(146)), static_cast<int>(X(284)),
                      static_cast<int>(Y(176)), stone, 255, 3.0);
    for (int i = 0; i < 5; ++i) {
        const double x = X(196) + i * X(19.5);
        fill_rect(at_origin, static_cast<int>(x), static_cast<int>(Y(128)), static_cast<int>(x + X(10)),
                  static_cast<int>(Y(146)), stone, 255);
    }
    frame_rect(at_origin, static_cast<int>(X(196)), static_cast<int>(Y(146)), static_cast<int>(X(284)),
               static_cast<int>(Y(176)), dark, 120);
    fill_rounded_rect(at_origin, static_cast<int>(X(232)), static_cast<int>(Y(205)), static_cast<int>(X(242)),
                      static_cast<int>(Y(245)), dark, 255, 4.0);
    draw_line(at_origin, X(240), Y(128), X(240), Y(78), dark, 3.0 * sx);
    polygon({{X(241), Y(78)}, {X(282), Y(90)}, {X(241), Y(102)}}, agg::rgba8(190, 40, 36));
    // The tower's shadow on the field.
    polygon({{X(200), Y(330)}, {X(280), Y(330)}, {X(380), Y(372)}, {X(300), Y(376)}}, dark, 90);
    // No name here: the intro brings it in its band, and the picture lies
    // under every screen (the board shows it through its wash, the forms'
    // bands and the menu's name box start near the top), where bright letters
    // would read through or collide.
}

// One word of the title for the intro: gold block letters with a dark
// shadow on a transparent ground, at their natural proportions and centred,
// so the intro can stretch the picture into its band without distorting them.
void draw_word(const char* word, int w, int h)
{
    notus::impl::details::screen_device()->clear(agg::rgba8(0, 0, 0, 0));
    const int letters = static_cast<int>(std::strlen(word));
    const double scale = std::min(h * 0.8 / 60.0, w / (letters * 52.0 - 12.0));
    const double stroke_width = 10 * scale;
    const double text_width = (letters * 52 - 12) * scale;
    const double left = (w - text_width) / 2, top = (h - 60 * scale) / 2;
    const double shadow = std::max(1.0, 3 * scale);
    title(word, left + shadow, top + shadow, scale, stroke_width, agg::rgba8(16, 12, 20));
    title(word, left, top, scale, stroke_width, agg::rgba8(236, 188, 72));
}

constexpr char usage[] = "usage: varnholt_logo <out.bmp> [width height]\n"
                         "       varnholt_logo --word TEXT <out.bmp> width height\n";

int side(const char* name, const std::string& text)
{
    return tools::command_line_number(name, text, 16, 4096);
}

} // namespace

static int tool_main(const tools::arguments& args)
{
    const auto& operands = args.operands;
    if (!args.options.empty()) {
        if (operands.size() != 3)
            throw tools::bad_command_line();
        const int width = side("the width", operands[1]);
        const int height = side("the height", operands[2]);
        notus::impl::details::replace_screen_device(width, height);
        draw_word(args.options.back().second.c_str(), width, height);
        tools::write_output(operands[0], encode_bitmap(*notus::impl::details::screen_device()));
        return 0;
    }
    if (operands.size() != 1 && operands.size() != 3)
        throw tools::bad_command_line();
    const int width = operands.size() == 3 ? side("the width", operands[1]) : 480;
    const int height = operands.size() == 3 ? side("the height", operands[2]) : 480;
    notus::impl::details::replace_screen_device(width, height);
    draw_logo(width, height);
    tools::write_output(operands[0], encode_bitmap(*notus::impl::details::screen_device()));
    return 0;
}

int main(int argc, char** argv)
{
    return tools::run_svg_tool("varnholt_logo", usage, "--word=", argc, argv, tool_main);
}
