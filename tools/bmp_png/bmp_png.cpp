// Converts between PNG and the game's 32-bit BMP variant (premultiplied BGRA,
// top row first). PNG pixels are straight, so colours are multiplied by alpha
// on the way in and divided on the way out; fully opaque pictures convert
// without loss both ways.
//   varnholt_bmp_png picture.png picture.bmp
//   varnholt_bmp_png picture.bmp picture.png
#include "graphics/bitmap.hpp"
#include "tools/png_io/png_io.hpp"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include "tools/tool_main/tool_main.hpp"

namespace {

bool has_extension(const std::filesystem::path& p, const char* ext)
{
    std::string e = p.extension().string();
    for (char& c : e)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return e == ext;
}

constexpr char usage[] = "usage: varnholt_bmp_png <in.png> <out.bmp> | <in.bmp> <out.png>\n";

} // namespace

static int tool_main(const tools::arguments& args)
{
    if (args.operands.size() != 2)
        throw tools::bad_command_line();
    const std::filesystem::path in = args.operands[0];
    const std::filesystem::path out = args.operands[1];
    if (has_extension(in, ".png") && has_extension(out, ".bmp")) {
        std::string error;
        auto picture = png_io::read_png(in, error);
        if (!picture) {
            // A file the loader refused reads as every tool says it: "x.png cannot be read: why".
            const char* between = error.rfind("cannot be read", 0) == 0 ? " " : ": ";
            throw std::runtime_error(in.string() + between + error);
        }
        tools::write_output(out, encode_bitmap(*picture));
        return 0;
    }
    if (has_extension(in, ".bmp") && has_extension(out, ".png")) {
        const std::string bytes = tools::read_input(in, 256u << 20);
        auto picture = decode_bitmap(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        if (!picture)
            throw std::runtime_error(in.string() + ": not a 32-bit BMP of this game");
        std::string error;
        if (!png_io::write_png(out, *picture, error))
            throw std::runtime_error(error);
        return 0;
    }
    throw tools::bad_command_line("convert .png to .bmp or .bmp to .png");
}

int main(int argc, char** argv)
{
    return tools::run_tool("varnholt_bmp_png", usage, "", argc, argv, tool_main);
}
