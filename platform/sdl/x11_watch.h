// Notices when the X server under the window goes away, or the window with
// it.
#pragma once

struct SDL_Window;
struct SDL_SysWMmsg;

namespace plat {

// From now on a broken connection to the X server switches the program off
// (display_lost) instead of Xlib's default, which prints a line and calls
// exit() from inside whatever display call found the break: the exit
// handlers then tear the window down and wait for ever on the dead
// connection, and nothing the firmware still holds is stored. No X error
// ends the program through Xlib's default either (which calls exit() just
// the same): one that says the program's window no longer exists switches
// off as a lost display does, any other is said on stderr and the program
// goes on.
void watch_x11_display();

// Once the window exists: its X window, destroyed by another program (a
// window manager's "destroy", xdotool windowclose), switches the program off
// as a lost display does. The window's X events come as SDL_SYSWMEVENTs,
// which x11_window_event reads.
void watch_x11_window(SDL_Window* window);
void x11_window_event(const SDL_SysWMmsg* msg);
// Before the program destroys its own window: what the server says of that
// window from then on is the program's own doing, not another's.
void forget_x11_window();

}  // namespace plat
