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

} // namespace

static int tool_main(const tools::arguments& args)
{
    if (!args.operands.empty())
        throw tools::bad_command_line();
    gallery::register_all_pages();
    notus::set_item_config_source(&gallery::items());
    std::string page_name = "framework";
    std::string shot;
    std::uint64_t frames = 0;
    gallery::input_script& script = gallery::script();
    for (const auto& [arg, value] : args.options) {
        if (arg == "--list") {
            for (const auto& p : gallery::pages())
                std::printf("%-16s %s\n", p.name.c_str(), p.description.c_str());
            return 0;
        } else if (arg == "--page") {
            page_name = value;
        } else if (arg == "--clicks") {
            if (!script.add_clicks(value))
                return std::fprintf(stderr, "gui_gallery: %s\n", script.error().c_str()), 2;
        } else if (arg == "--moves") {
            if (!script.add_moves(value))
                return std::fprintf(stderr, "gui_gallery: %s\n", script.error().c_str()), 2;
        } else if (arg == "--keys") {
            if (!script.add_keys(value))
                return std::fprintf(stderr, "gui_gallery: %s\n", script.error().c_str()), 2;
        } else if (arg == "--shot") {
            shot = value;
        } else if (arg == "--frames") {
            // An hour of frames is more than any shot waits.
            frames = tools::command_line_number<std::uint64_t>("--frames", value, 0, 90000);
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
    return tools::run_tool("gui_gallery", usage_text,
                           "--list --page= --clicks= --moves= --keys= --shot= --frames=", argc, argv, tool_main);
}
