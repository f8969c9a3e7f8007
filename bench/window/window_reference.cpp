// A trivial SDL program that opens the game's 480 x 480 window, shows frames
// through the window's own surface without GL (as the game does), one every
// 40 ms, and ends after the given number of frames, printing its peak
// resident memory: the floor of what a game in this window can take.
//
//   window_reference [FRAMES]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 100;
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "window_reference: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Varnholt reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 480,
                                          480, SDL_WINDOW_SHOWN);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) {
        std::fprintf(stderr, "window_reference: %s\n", SDL_GetError());
        return 1;
    }
    for (int i = 0; i < frames; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e) == 1)
            if (e.type == SDL_QUIT)
                i = frames;
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 40, 80, static_cast<Uint8>(i)));
        SDL_UpdateWindowSurface(window);
        SDL_Delay(40);
    }
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            std::printf("%s\n", line.c_str());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
