// The yardstick for the program's CPU use in a real window: an SDL2 window
// that does nothing but convert, upload and present a full 800 x 480 frame
// 60 times a second. Runs for the given seconds (default 20), then prints
// the renderer it used.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Opens an 800 x 480 window with a streaming ARGB8888 texture, exiting with 1 if SDL, the window,
// the renderer or the texture fails. Each frame, it drains pending events and inverts the RGB of
// one pixel (index frames mod 384000), so every upload carries new content. It then rebuilds the
// whole output buffer, swapping red and blue and forcing alpha opaque, and uploads and presents
// it. Pacing waits until start + frames x 1000 / 60 ms in integer milliseconds, so frame 1 is due
// at 16 ms and frame 3 at 50 ms. An argument of 0 or a non-number runs no frames.
int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "cannot start the display: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* w = SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 480,
                                     SDL_WINDOW_SHOWN);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, 0) : nullptr;
    SDL_Texture* t = r ? SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 800, 480)
                       : nullptr;
    if (!t) {
        std::fprintf(stderr, "cannot open the window: %s\n", SDL_GetError());
        return 1;
    }
    std::vector<std::uint32_t> frame(800 * 480, 0xF1F0EF), out(frame.size());
    const std::uint64_t start = SDL_GetTicks64();
    std::uint64_t frames = 0;
    while (SDL_GetTicks64() - start < static_cast<std::uint64_t>(seconds) * 1000) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        frame[frames % frame.size()] ^= 0xFFFFFF;
        for (size_t i = 0; i < frame.size(); ++i) {
            const std::uint32_t c = frame[i];
            out[i] = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
        }
        SDL_UpdateTexture(t, nullptr, out.data(), 800 * 4);
        SDL_RenderClear(r);
        SDL_RenderCopy(r, t, nullptr, nullptr);
        SDL_RenderPresent(r);
        ++frames;
        const std::uint64_t next = start + frames * 1000 / 60;
        const std::uint64_t now = SDL_GetTicks64();
        if (next > now) SDL_Delay(static_cast<Uint32>(next - now));
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    std::printf("empty window: %llu frames in %d s, renderer %s, texture formats:", static_cast<unsigned long long>(frames),
                seconds, info.name);
    for (Uint32 i = 0; i < info.num_texture_formats; ++i) std::printf(" %s", SDL_GetPixelFormatName(info.texture_formats[i]));
    std::printf("\n");
    SDL_Quit();
    return 0;
}
