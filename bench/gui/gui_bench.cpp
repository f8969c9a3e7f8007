// The framework's costs per frame: a frame with 200 views of which 10 are
// dirty (the repaint pass, the copy to the window and the tick to all 200),
// as a share of the 40 ms frame; and the CPU an idle form uses.
#include "graphics/primitives.hpp"
#include "bench/bench_support.hpp"
#include "gui/app.hpp"
#include "gui/device.hpp"
#include "gui/display_scope.hpp"
#include "gui/view.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct model {
    int ticks = 0;
};

// A paint like a small control's: a filled box with an outline.
struct box_paint {
    template <class V>
    void on_event(V&, notus::impl::ev_paint& p)
    {
        notus::gdi::device d(p.target, p.origin_x, p.origin_y);
        fill_rect(d, 0, 0, p.client.right - 1, p.client.bottom - 1, agg::rgba8(200, 215, 190), 255);
        frame_rect(d, 0, 0, p.client.right - 1, p.client.bottom - 1, agg::rgba8(59, 69, 32), 255);
    }
    template <class V>
    void on_event(V& v, notus::impl::ev_tick&)
    {
        ++v.model().ticks;
    }
};

using box_view = notus::view<notus::displays::virtual_window, std::tuple<box_paint>, model>;

struct form {
    platform::window_handle main;
    std::vector<std::shared_ptr<box_view>> views;

    form()
    {
        if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY"))
            setenv("SDL_VIDEODRIVER", "dummy", 1);
        main = platform::create_main_window(u"gui bench", 480, 480, bench::window_proc);
        notus::impl::details::application().set_main_window(main);
        platform::resize_client(main, 480, 480);
        // 200 views of 22 x 22 on a 20 x 10 grid.
        for (int i = 0; i < 200; ++i) {
            auto v = std::make_shared<box_view>();
            v->window_object().move_to(10 + (i % 20) * 23, 10 + (i / 20) * 46);
            v->window_object().resize(22, 22);
            views.push_back(v);
        }
        auto& scope = *notus::impl::details::display_scope::current();
        scope.repaint_dirty_displays(nullptr);
    }
    ~form()
    {
        views.clear();
        platform::destroy_window(main);
    }
};

void BM_FrameWith200ViewsTenDirty(benchmark::State& state)
{
    form f;
    auto& scope = *notus::impl::details::display_scope::current();
    int k = 0;
    for (auto _ : state) {
        // Ten views spread over the form, as a game screen's changes are.
        for (int i = 0; i < 10; ++i)
            f.views[(k + i * 19) % 200]->window_object().dirty = 1;
        ++k;
        const platform::rect u = scope.repaint_dirty_displays(nullptr);
        notus::impl::details::present_repainted(f.main, u);
        scope.broadcast_tick();
    }
    state.counters["frame_ratio"] = benchmark::Counter(static_cast<double>(state.iterations()) * 0.040,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWith200ViewsTenDirty)->Unit(benchmark::kMicrosecond);

// One second of the main loop on a form where nothing changes: the CPU
// time it takes, as a share of the wall time.
void BM_IdleFormCpuShare(benchmark::State& state)
{
    form f;
    double share = 0;
    for (auto _ : state)
        share = bench::idle_cpu_share(std::chrono::seconds(1));
    state.counters["cpu_share"] = share;
}
BENCHMARK(BM_IdleFormCpuShare)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
