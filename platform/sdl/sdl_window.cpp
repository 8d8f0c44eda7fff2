// The real window: SDL2 with an 800 x 480 client area. The canvas is shown
// while the firmware sleeps in its yield (or the program idles), so drawing
// never waits for the display: at most at the display's refresh rate, only
// the rows that changed, uploaded as they are (the canvas has the texture's
// pixel format), and all of it again whenever the window is re-exposed.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/desktop_open.h"
#ifdef ORBA_X11_WATCH
#include "platform/sdl/x11_watch.h"
#endif

namespace plat {
namespace {

using Clock = std::chrono::steady_clock;

// The texture's format is the canvas's: 0x00BBGGRR, red in the low byte.
constexpr Uint32 TEXTURE_FORMAT = SDL_PIXELFORMAT_XBGR8888;

class SdlBackend : public Backend {
public:
    ~SdlBackend() override {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) {
            if (x11_) forget_x11_window();
            SDL_DestroyWindow(window_);
        }
        if (cursor_) SDL_FreeCursor(cursor_);
        SDL_Quit();
    }

    bool init(std::string& error) {
        // The program takes SIGINT, SIGTERM and SIGHUP itself (take_signals).
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
            error = std::string("cannot start the display: ") + SDL_GetError();
            return false;
        }
#ifdef ORBA_X11_WATCH
        // SDL leaves a broken X connection, and X errors, to Xlib's
        // defaults, which end the process from inside the firmware's poll
        // without storing anything (and then hang in the exit handlers).
        const char* driver = SDL_GetCurrentVideoDriver();
        x11_ = driver && std::string(driver) == "x11";
        if (x11_) watch_x11_display();
#endif
        start_ = Clock::now();
        return true;
    }

    bool open(Form& form, std::string& error) override {
        window_ = SDL_CreateWindow(form.caption().c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, SCREEN_W, SCREEN_H, SDL_WINDOW_SHOWN);
        if (!window_) {
            error = std::string("cannot open the window: ") + SDL_GetError();
            return false;
        }
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            error = std::string("cannot draw in the window: ") + SDL_GetError();
            return false;
        }
        texture_ = SDL_CreateTexture(renderer_, TEXTURE_FORMAT, SDL_TEXTUREACCESS_STREAMING, SCREEN_W,
                                     SCREEN_H);
        if (!texture_) {
            error = std::string("cannot create the screen texture: ") + SDL_GetError();
            return false;
        }
        cursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
        if (cursor_) SDL_SetCursor(cursor_);
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(window_);
        if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
            frame_ = std::chrono::microseconds(1000000 / mode.refresh_rate);
        expose_ = true;
#ifdef ORBA_X11_WATCH
        if (x11_) watch_x11_window(window_);
#endif
        return true;
    }

    std::uint64_t now_ms() override {
        return static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count());
    }

    void sleep_ms(std::uint32_t ms, Canvas* canvas) override {
        // The sleep lasts its full time whatever presenting took: the
        // acquisition-delay timer counts on it.
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
        if (canvas) present(*canvas, false);
        wait_until(end);
    }

    void pump(Form& form) override {
        // The firmware polls in a tight loop, many times a millisecond; asking
        // the display server more often than that only costs time.
        const Clock::time_point now = Clock::now();
        if (now - last_pump_ >= std::chrono::milliseconds(1)) {
            last_pump_ = now;
            opener_.collect();
            SDL_PumpEvents();
        }
        SDL_Event e;
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(form, e);
    }

    void present(Canvas& canvas, bool force) override {
        if (!texture_) return;
        const Clock::time_point now = Clock::now();
        if (!force && !expose_ && now - last_present_ < frame_) return;
        int top = 0, bottom = -1;
        bool changed = canvas.take_dirty(top, bottom);
        if (!changed && !expose_ && !force) return;
        if (expose_) {
            top = 0;
            bottom = SCREEN_H - 1;
            changed = true;
        }
        if (changed) {
            const SDL_Rect rows{0, top, SCREEN_W, bottom - top + 1};
            SDL_UpdateTexture(texture_, &rows, canvas.pixels() + top * SCREEN_W, SCREEN_W * 4);
        }
        expose_ = false;
        last_present_ = now;
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    void idle_until(std::uint64_t deadline, Canvas& canvas) override {
        present(canvas, false);
        const std::uint64_t now = now_ms();
        std::uint64_t wait = deadline > now ? deadline - now : 0;
        const auto frame_ms = static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(frame_).count());
        wait = std::min<std::uint64_t>(wait, frame_ms ? frame_ms : 1);
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, static_cast<int>(wait)) && main_form())
            handle(*main_form(), e);
    }

    LocalTime local_time() override { return real_local_time(); }

    // The firmware has no message for a page the desktop cannot show, so
    // the opener says it on stderr.
    void shell_open(const std::string& url) override { opener_.open(url); }

private:
    // The kernel wakes a sleeper late, in a virtual machine by 0.1 to 0.3 ms,
    // and every late wake lengthens the frame the acquisition-delay timer
    // paces. Sleep to just short of the end and yield the rest away.
    static void wait_until(Clock::time_point end) {
        constexpr auto WAKE_MARGIN = std::chrono::microseconds(200);
        std::this_thread::sleep_until(end - WAKE_MARGIN);
        while (Clock::now() < end) std::this_thread::yield();
    }

    void handle(Form& form, const SDL_Event& e) {
        switch (e.type) {
            case SDL_MOUSEBUTTONDOWN: form.on_mouse_down(e.button.x, e.button.y); break;
            case SDL_MOUSEBUTTONUP: form.on_mouse_up(e.button.x, e.button.y); break;
            case SDL_MOUSEMOTION: form.on_mouse_move(e.motion.x, e.motion.y); break;
            case SDL_QUIT: form.on_close_request(); break;
#ifdef ORBA_X11_WATCH
            case SDL_SYSWMEVENT: x11_window_event(e.syswm.msg); break;
#endif
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                    form.on_close_request();
                else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                         e.window.event == SDL_WINDOWEVENT_SHOWN ||
                         e.window.event == SDL_WINDOWEVENT_RESTORED)
                    expose_ = true;
                break;
            default: break;
        }
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Cursor* cursor_ = nullptr;
    DesktopOpener opener_;
    Clock::time_point start_{};
    Clock::time_point last_present_{};
    Clock::time_point last_pump_{};
    Clock::duration frame_ = std::chrono::microseconds(1000000 / 60);   // the display's refresh period
    bool expose_ = true;   // the whole window needs showing
    bool x11_ = false;     // the window is on an X server
};

}  // namespace

std::unique_ptr<Backend> make_sdl_backend(const Options&, std::string& error) {
    auto b = std::make_unique<SdlBackend>();
    if (!b->init(error)) return nullptr;
    return b;
}

}  // namespace plat
