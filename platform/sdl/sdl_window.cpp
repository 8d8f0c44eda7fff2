// The real window: SDL2 with an 800 x 480 client area. The canvas is
// presented from the message pump when it changed, at most about 60 times a
// second, and again whenever the window is re-exposed.
#include <SDL.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <vector>

#include "platform/backend.h"

extern char** environ;

namespace plat {
namespace {

constexpr std::uint64_t PRESENT_EVERY_MS = 16;

class SdlBackend : public Backend {
public:
    ~SdlBackend() override {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (cursor_) SDL_FreeCursor(cursor_);
        SDL_Quit();
    }

    bool init(std::string& error) {
        // The board records SIGINT and SIGTERM as close requests itself.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
            error = std::string("cannot start the display: ") + SDL_GetError();
            return false;
        }
        start_ = SDL_GetTicks64();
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
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, SCREEN_W, SCREEN_H);
        if (!texture_) {
            error = std::string("cannot create the screen texture: ") + SDL_GetError();
            return false;
        }
        cursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
        if (cursor_) SDL_SetCursor(cursor_);
        pixels_.resize(SCREEN_W * SCREEN_H);
        force_present_ = true;
        return true;
    }

    std::uint64_t now_ms() override { return SDL_GetTicks64() - start_; }
    void sleep_ms(std::uint32_t ms) override { SDL_Delay(ms); }

    void pump(Form& form) override {
        reap_children();
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(form, e);
    }

    void present(Canvas& canvas) override {
        if (!texture_) return;
        const std::uint64_t now = now_ms();
        if (!force_present_ && (now - last_present_ < PRESENT_EVERY_MS)) return;
        const bool dirty = canvas.take_dirty();
        if (!dirty && !force_present_) return;
        force_present_ = false;
        last_present_ = now;
        const HostColour* src = canvas.pixels();
        for (size_t i = 0; i < pixels_.size(); ++i) {
            const std::uint32_t c = src[i];
            pixels_[i] = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
        }
        SDL_UpdateTexture(texture_, nullptr, pixels_.data(), SCREEN_W * 4);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    void idle_until(std::uint64_t deadline) override {
        const std::uint64_t now = now_ms();
        std::uint64_t wait = deadline > now ? deadline - now : 0;
        wait = std::min<std::uint64_t>(wait, PRESENT_EVERY_MS);
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, static_cast<int>(wait)) && main_form())
            handle(*main_form(), e);
    }

    LocalTime local_time() override { return real_local_time(); }

    void shell_open(const std::string& url) override {
        // No shell: the address is one argument and cannot become a command.
        pid_t pid = 0;
        const char* argv[] = {"xdg-open", url.c_str(), nullptr};
        if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv),
                         environ) == 0)
            children_.push_back(pid);
    }

private:
    void handle(Form& form, const SDL_Event& e) {
        switch (e.type) {
            case SDL_MOUSEBUTTONDOWN: form.on_mouse_down(e.button.x, e.button.y); break;
            case SDL_MOUSEBUTTONUP: form.on_mouse_up(e.button.x, e.button.y); break;
            case SDL_MOUSEMOTION: form.on_mouse_move(e.motion.x, e.motion.y); break;
            case SDL_QUIT: form.on_close_request(); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                    form.on_close_request();
                else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                         e.window.event == SDL_WINDOWEVENT_SHOWN ||
                         e.window.event == SDL_WINDOWEVENT_RESTORED)
                    force_present_ = true;
                break;
            default: break;
        }
    }

    void reap_children() {
        children_.erase(std::remove_if(children_.begin(), children_.end(),
                                       [](pid_t p) {
                                           int st;
                                           return waitpid(p, &st, WNOHANG) != 0;
                                       }),
                        children_.end());
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Cursor* cursor_ = nullptr;
    std::vector<std::uint32_t> pixels_;
    std::vector<pid_t> children_;
    std::uint64_t start_ = 0;
    std::uint64_t last_present_ = 0;
    bool force_present_ = true;
};

}  // namespace

std::unique_ptr<Backend> make_sdl_backend(const Options&, std::string& error) {
    auto b = std::make_unique<SdlBackend>();
    if (!b->init(error)) return nullptr;
    return b;
}

}  // namespace plat
