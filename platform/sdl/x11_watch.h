// Notices when the X server under the window goes away.
#pragma once

namespace plat {

// From now on a broken connection to the X server switches the program off
// (display_lost) instead of Xlib's default, which prints a line and calls
// exit() from inside whatever display call found the break: the exit
// handlers then tear the window down and wait for ever on the dead
// connection, and nothing the firmware still holds is stored.
void watch_x11_display();

}  // namespace plat
