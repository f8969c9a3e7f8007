// What the controls cost in a frame: painting a form of every control on the
// 480 x 480 back buffer with everything dirty, laying out a long help page,
// and the menu's name box with a name of 40 and of 250,000 different
// characters. frame_ratio is the share of the 40 ms frame.
#include "graphics/devices.hpp"
#include "graphics/image_cache.hpp"
#include "gui/controls/help_page.hpp"
#include "gui/controls/list_logic.hpp"
#include "gui/controls/paints.hpp"
#include "gui/controls/scroll_bar_core.hpp"
#include "gui/controls/scrolled_text.hpp"
#include "platform/gui_font.hpp"
#include "tests/support/long_name.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace notus::ownerdraw;
using notus::gdi::paint_origin;

namespace {

constexpr double frame_seconds = 0.040;

// The time of one iteration as a share of the 40 ms frame.
void report(benchmark::State& state)
{
    state.counters["frame_ratio"] = benchmark::Counter(static_cast<double>(state.iterations()) * frame_seconds,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::u16string paragraph_text(int i)
{
    return u"Paragraph " + std::u16string(1, u'0' + i % 10) +
           u": towers stand on free cells and creatures walk the shortest free path around them to the exit.";
}

void BM_PaintFormOfEveryControl(benchmark::State& state)
{
    using namespace notus::impl::details;
    replace_screen_device(480, 480);

    textbox_model text;
    text.set_text(paragraph_text(1) + u" " + paragraph_text(2) + u" " + paragraph_text(3));
    scrollbar_model text_bar;
    int rows = 0;
    update_textbox(text, text_bar, 200, 100, 16, rows, html::gui_font_measure());

    scrollbar_model bar_model;
    bar_model.set_range(30, 6, 4);
    scroll_bar_core bar(scroll_axis::vertical, bar_model);
    bar.resize(20, 100);

    scrollbar_model slider_model;
    slider_model.set_range(64, 4, 30);
    scroll_bar_core slider(scroll_axis::horizontal, slider_model);
    slider.resize(200, 20);

    std::vector<radiobutton_model> list_rows(4);
    for (int i = 0; i < 4; ++i) {
        list_rows[static_cast<std::size_t>(i)].text = u"Player " + std::u16string(1, u'1' + i);
        list_rows[static_cast<std::size_t>(i)].index = i;
    }
    list_rows[1].selected = true;

    html::control_model page;
    std::string xml = "<page>";
    for (int i = 0; i < 12; ++i)
        xml += "<p>Creatures walk the shortest free path; towers shoot them as they pass.</p>";
    xml += "</page>";
    page.parse(xml, {});
    scrollbar_model page_bar;
    update_help_page(page, page_bar, 200, 200, 16, rows);

    for (auto _ : state) {
        screen_device()->clear(agg::rgba8(225, 225, 225, 255));
        looks::push_button({20, 20}, 120, 30, u"", false, true);
        looks::push_button({150, 20}, 120, 30, u"", true, false);
        looks::glyph_button_face({280, 20}, 32, 32, false, false);
        looks::label({20, 60}, 200, 24, u"A plain label");
        looks::label_right({240, 60}, 200, 24, u"1,234,567");
        looks::boxed_text({20, 90}, 200, 24, u"Boxed text");
        looks::checkbox({240, 90}, 200, 24, u"", true, false);
        looks::textbox({20, 120}, 200, 100, text, false);
        looks::scroll_bar({220, 120}, bar);
        looks::slider({240, 230}, slider, true);
        looks::label_box({20, 230}, 180, 20, u"Normal", false);
        looks::dropdown_button({198, 230}, 22, 20, false);
        looks::list_panel({20, 250}, 180, 100, true);
        for (int i = 0; i < 4; ++i)
            looks::list_row({20, 250}, {1, 25 * i, 181, 25 * i + 25}, list_rows[static_cast<std::size_t>(i)]);
        looks::help_page({260, 260}, 200, 200, page, false);
        benchmark::DoNotOptimize(screen_device()->pixels());
    }
    report(state);
    screen_device().reset();
    current_target().reset();
}
BENCHMARK(BM_PaintFormOfEveryControl)->Unit(benchmark::kMicrosecond);

void BM_LayOutHelpPageOf200Paragraphs(benchmark::State& state)
{
    std::string xml = "<page>";
    for (int i = 0; i < 200; ++i) {
        xml += "<p>Paragraph of the help: towers stand on free cells, creatures walk the shortest free path "
               "around them, and every creature that reaches the exit costs a life.</p>";
        if (i % 20 == 0)
            xml += "<br/>";
    }
    xml += "</page>";
    for (auto _ : state) {
        html::control_model page;
        page.parse(xml, {});
        scrollbar_model bar;
        int rows = 0;
        update_help_page(page, bar, 400, 300, 16, rows);
        benchmark::DoNotOptimize(bar.maximum);
    }
    report(state);
}
BENCHMARK(BM_LayOutHelpPageOf200Paragraphs)->Unit(benchmark::kMillisecond);

// The menu's name box (220 x 30) with a name of range(0) different
// characters, as a hand-edited users list may hold, most of them in no face
// the game has. Only what can show is measured, so the long name costs what
// the short one does. Cold: the font's glyph cache emptied before each paint,
// so every glyph the box needs is looked up anew (for a character the GUI
// font lacks, in the system's faces, the costly part); warm: the cache kept,
// as at every paint after the first. Per paint: characters_read, the
// characters whose glyph was read, and glyph_lookups.
void BM_NameBoxOfDifferentCharacters(benchmark::State& state, bool cold)
{
    using namespace notus::impl::details;
    namespace gf = platform::gui_font;
    replace_screen_device(480, 480);
    const std::u16string name = test_support::different_characters(static_cast<std::size_t>(state.range(0)));
    looks::boxed_text({130, 44}, 220, 30, name);
    const gf::work_counts before = gf::work_done();
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            gf::set_font_file({});
            gf::line_height(); // the face itself is loaded outside the paint
            state.ResumeTiming();
        }
        looks::boxed_text({130, 44}, 220, 30, name);
        benchmark::DoNotOptimize(screen_device()->pixels());
    }
    const gf::work_counts after = gf::work_done();
    const double paints = static_cast<double>(state.iterations());
    state.counters["characters_read"] = static_cast<double>(after.characters - before.characters) / paints;
    state.counters["glyph_lookups"] = static_cast<double>(after.lookups - before.lookups) / paints;
    report(state);
    screen_device().reset();
    current_target().reset();
}
BENCHMARK_CAPTURE(BM_NameBoxOfDifferentCharacters, cold, true)->Arg(40)->Arg(250000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NameBoxOfDifferentCharacters, warm, false)->Arg(40)->Arg(250000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
