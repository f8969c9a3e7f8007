// gui_gallery: opens the main window on one page of the gallery and runs it,
// with optional scripted input and a screenshot of the back buffer.
//
//   gui_gallery [--page NAME] [--moves "x,y ..."] [--clicks "x,y ..."]
//               [--keys "Tab Return ..."] [--shot out.png] [--frames N] [--list]
//
// Input options are played in the order given, one action every three
// frames. --frames N ends the run at frame N (with the shot, if asked); a
// shot without --frames is taken once the script has been played and the
// opening band has finished.
#include "tools/gui_gallery/gallery.hpp"
#include "tools/gui_gallery/script.hpp"

#include <cstdio>
#include <string>
#include "tools/tool_main/tool_main.hpp"

namespace {

constexpr char usage_text[] = "usage: gui_gallery [--page NAME] [--moves \"x,y ...\"] [--clicks \"x,y ...\"] "
                              "[--keys \"Tab Return ...\"] [--shot out.png] [--frames N] [--list]\n";

int usage()
{
    std::fputs(usage_text, stderr);
    return 2;
}

} // namespace

static int tool_main(int argc, char** argv)
{
    gallery::register_all_pages();
    notus::set_item_config_source(&gallery::items());
    std::string page_name = "framework";
    std::string shot;
    std::uint64_t frames = 0;
    gallery::input_script& script = gallery::script();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--list") {
            for (const auto& p : gallery::pages())
                std::printf("%-16s %s\n", p.name.c_str(), p.description.c_str());
            return 0;
        } else if (arg == "--page" && has_value) {
            page_name = argv[++i];
        } else if (arg == "--clicks" && has_value) {
            if (!script.add_clicks(argv[++i]))
                return std::fprintf(stderr, "gui_gallery: %s\n", script.error().c_str()), 2;
        } else if (arg == "--moves" && has_value) {
            if (!script.add_moves(argv[++i]))
                return std::fprintf(stderr, "gui_gallery: %s\n", script.error().c_str()), 2;
        } else if (arg == "--keys" && has_value) {
            if (!script.add_keys(argv[++i]))
                return std::fprintf(stderr, "gui_gallery: %s\n", script.error().c_str()), 2;
        } else if (arg == "--shot" && has_value) {
            shot = argv[++i];
        } else if (arg == "--frames" && has_value) {
            // An hour of frames is more than any shot waits.
            frames = tools::command_line_number<std::uint64_t>("--frames", argv[++i], 0, 90000);
        } else {
            return usage();
        }
    }
    const gallery::page* page = gallery::find_page(page_name);
    if (!page) {
        std::fprintf(stderr, "gui_gallery: no page named %s (--list shows them)\n", page_name.c_str());
        return 2;
    }
    if (frames == 0 && !shot.empty())
        frames = script.length() + 15;
    script.set_shot(shot, frames);

    gallery::run_page(*page);
    return script.shot_failed() ? 1 : 0;
}

int main(int argc, char** argv)
{
    return tools::run_tool(
        "gui_gallery", [&] { return tool_main(argc, argv); }, usage_text);
}
