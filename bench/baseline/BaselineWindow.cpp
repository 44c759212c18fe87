// The baseline that the game binary is measured against: the least an SDL2 program can do to be
// a window like the game's. It opens the same 540 x 960 resizable, high-DPI window, picks the
// renderer the same way (a GPU's accelerated renderer when a DRM render node with a hardware GL
// is there, else SDL's software renderer straight into the window's framebuffer), paces frames
// at the same 60-a-second cap by sleeping, and exits after the time it is given.
//
//   velkaro_baseline [--seconds S] [--still]
//     --seconds S  run for S seconds of wall time, then exit (default 3)
//     --still      present the first frame only (a screen where nothing moves); otherwise every
//                  frame is drawn anew and presented, as a screen with something turning is
//   VELKARO_FRAME_LOG=path  one line per presented frame, "<monotonic seconds> <draw ms>",
//                  the same log the game writes; the first line is written at once.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

namespace {

constexpr int WindowWidth = 540;
constexpr int WindowHeight = 960;
constexpr double FramePeriod = 1.0 / 60.0;

double MonotonicSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

bool HasRenderNode()
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

bool IsSoftwareGl()
{
    using GetString = const unsigned char* (*)(unsigned int);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* s = get ? get(0x1F01) : nullptr;  // GL_RENDERER
    const std::string name = s ? reinterpret_cast<const char*>(s) : "";
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "lavapipe"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

SDL_Renderer* CreateRenderer(SDL_Window* window, bool gpu)
{
    if (gpu) {
        SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        SDL_RendererInfo info{};
        if (r && SDL_GetRendererInfo(r, &info) == 0 && info.name && std::strncmp(info.name, "opengl", 6) == 0 &&
            IsSoftwareGl()) {
            SDL_DestroyRenderer(r);
            r = nullptr;
        }
        if (r) return r;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
}

// A frame that differs from the last: the background and a square that moves round a circle.
void DrawFrame(SDL_Renderer* renderer, int frame)
{
    SDL_SetRenderDrawColor(renderer, 0xF4, 0xF1, 0xEA, 0xFF);
    SDL_RenderClear(renderer);
    const int x = 270 + (frame % 120) - 60;
    SDL_Rect square{x - 40, 440, 80, 80};
    SDL_SetRenderDrawColor(renderer, 0xE0, 0x8A, 0x2C, 0xFF);
    SDL_RenderFillRect(renderer, &square);
}

}  // namespace

int main(int argc, char** argv)
{
    // ---- set-up ----------------------------------------------------------------------------
    double seconds = 3.0;
    bool still = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--still") == 0)
            still = true;
        else {
            std::fprintf(stderr, "usage: %s [--seconds S] [--still]\n", argv[0]);
            return 2;
        }
    }
    std::FILE* frameLog = nullptr;
    if (const char* path = std::getenv("VELKARO_FRAME_LOG"); path && *path) frameLog = std::fopen(path, "w");

    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "velkaro_baseline: %s\n", SDL_GetError());
        return 1;
    }
    const bool gpu = HasRenderNode();
    if (!gpu) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Window* window = SDL_CreateWindow("Velkaro baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          WindowWidth, WindowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? CreateRenderer(window, gpu) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "velkaro_baseline: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }

    // ---- loop ------------------------------------------------------------------------------
    const double start = MonotonicSeconds();
    double next = start;
    bool repaint = true;
    for (int frame = 0; MonotonicSeconds() - start < seconds; ++frame) {
        SDL_Event event;
        bool quit = false;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) quit = true;
            if (event.type == SDL_WINDOWEVENT &&
                (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
                repaint = true;
        }
        if (quit) break;

        if (repaint || !still) {
            const double began = MonotonicSeconds();
            DrawFrame(renderer, frame);
            SDL_RenderPresent(renderer);
            const double presented = MonotonicSeconds();
            if (frameLog) {
                std::fprintf(frameLog, "%.6f %.3f\n", presented, (presented - began) * 1000.0);
                if (frame == 0) std::fflush(frameLog);  // the first frame's time is read at once
            }
            repaint = false;
        }

        next += FramePeriod;
        const double now = MonotonicSeconds();
        if (next < now - FramePeriod) next = now;
        if (next > now) std::this_thread::sleep_for(std::chrono::duration<double>(next - now));
    }

    // ---- shut-down -------------------------------------------------------------------------
    if (frameLog) std::fclose(frameLog);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
