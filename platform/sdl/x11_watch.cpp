// Kept apart from the window's file: Xlib's header defines macros (None,
// Bool, Status ...) that nothing else should see.
#include "platform/sdl/x11_watch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <string>

#include "platform/backend.h"

namespace plat {
namespace {

// The program's X window, 0 until it exists.
Window g_window = 0;
// X errors said on stderr so far; past a few, the rest go unsaid.
int g_errors_said = 0;
constexpr int ERRORS_SAID_AT_MOST = 5;

[[noreturn]] void window_gone() {
    char why[96];
    std::snprintf(why, sizeof why, "X window 0x%lx destroyed by another program", static_cast<unsigned long>(g_window));
    display_lost(why);
}

// Xlib calls this on the thread that found the break, which is the
// firmware's: the window is only ever used from it. Xlib does not allow the
// handler to return, and display_lost does not.
int on_x_connection_broken(Display* display) {
    const char* name = display ? XDisplayString(display) : nullptr;
    display_lost(std::string("X connection to ") + (name ? name : "the display") + " broken");
}

// Xlib calls this for an error reply (it may have been caused by a request
// made a while before), on the firmware's thread. It must make no request
// of its own; display_lost makes none.
int on_x_error(Display* display, XErrorEvent* error) {
    if (g_window != 0 && error->resourceid == g_window &&
        (error->error_code == BadWindow || error->error_code == BadDrawable))
        window_gone();
    if (g_errors_said < ERRORS_SAID_AT_MOST) {
        ++g_errors_said;
        char text[120] = "";
        XGetErrorText(display, error->error_code, text, sizeof text);
        std::fprintf(stderr, "X error (%s; request %u.%u, resource 0x%lx); going on%s\n", text,
                     static_cast<unsigned>(error->request_code), static_cast<unsigned>(error->minor_code),
                     static_cast<unsigned long>(error->resourceid),
                     g_errors_said == ERRORS_SAID_AT_MOST ? "; further X errors are not said" : "");
        std::fflush(stderr);
    }
    return 0;
}

}  // namespace

void watch_x11_display() {
    XSetIOErrorHandler(on_x_connection_broken);
    XSetErrorHandler(on_x_error);
}

void watch_x11_window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    g_window = info.info.x11.window;
    // SDL sets handlers of its own around some calls and puts back the one
    // it found; one of those may have been in place when this was first set.
    XSetErrorHandler(on_x_error);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void forget_x11_window() { g_window = 0; }

void x11_window_event(const SDL_SysWMmsg* msg) {
    if (g_window == 0 || msg == nullptr || msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& e = msg->msg.x11.event;
    if (e.type == DestroyNotify && e.xdestroywindow.window == g_window) window_gone();
}

}  // namespace plat
