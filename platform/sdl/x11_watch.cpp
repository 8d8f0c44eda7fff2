// Kept apart from the window's file: Xlib's header defines macros (None,
// Bool, Status ...) that nothing else should see.
#include "platform/sdl/x11_watch.h"

#include <X11/Xlib.h>

#include <string>

#include "platform/backend.h"

namespace plat {
namespace {

// Xlib calls this on the thread that found the break, which is the
// firmware's: the window is only ever used from it. Xlib does not allow the
// handler to return, and display_lost does not.
int on_x_connection_broken(Display* display) {
    const char* name = display ? XDisplayString(display) : nullptr;
    display_lost(std::string("X connection to ") + (name ? name : "the display") + " broken");
}

}  // namespace

void watch_x11_display() { XSetIOErrorHandler(on_x_connection_broken); }

}  // namespace plat
