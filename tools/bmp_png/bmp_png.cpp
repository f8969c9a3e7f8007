// Converts between PNG and the game's 32-bit BMP variant (premultiplied BGRA,
// top row first). PNG pixels are straight, so colours are multiplied by alpha
// on the way in and divided on the way out; fully opaque pictures convert
// without loss both ways.
//   varnholt_bmp_png picture.png picture.bmp
//   varnholt_bmp_png picture.bmp picture.png
#include "graphics/bitmap.hpp"
#include "platform/folders.hpp"
#include "platform/safe_file.hpp"
#include "tools/png_io/png_io.hpp"

#include <cstdio>
#include <filesystem>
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

} // namespace

static int tool_main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <in.png> <out.bmp> | <in.bmp> <out.png>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path in = argv[1];
    const std::filesystem::path out = argv[2];
    if (has_extension(in, ".png") && has_extension(out, ".bmp")) {
        std::string error;
        auto picture = png_io::read_png(in, error);
        if (!picture) {
            // A file the loader refused reads as every tool says it: "x.png cannot be read: why".
            const char* between = error.rfind("cannot be read", 0) == 0 ? " " : ": ";
            std::fprintf(stderr, "%s%s%s\n", argv[1], between, error.c_str());
            return 1;
        }
        if (!save_bitmap_file(platform::from_path(out), *picture)) {
            std::fprintf(stderr, "%s: cannot write\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (has_extension(in, ".bmp") && has_extension(out, ".png")) {
        auto picture = load_bitmap_file(platform::from_path(in));
        if (!picture) {
            std::string bytes;
            if (!platform::load_file(in, bytes))
                std::fprintf(stderr, "%s cannot be read: %s\n", argv[1], platform::why_not_loaded(in).c_str());
            else
                std::fprintf(stderr, "%s: not a 32-bit BMP of this game\n", argv[1]);
            return 1;
        }
        std::string error;
        if (!png_io::write_png(out, *picture, error)) {
            std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "convert .png to .bmp or .bmp to .png\n");
    return 2;
}

int main(int argc, char** argv)
{
    return tools::run_tool("varnholt_bmp_png", [&] { return tool_main(argc, argv); });
}
