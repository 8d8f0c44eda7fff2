// The taps that many end-to-end scripts share, each with the wait the screen
// it opens needs before the next tap: one place for the buttons' positions,
// so that a screen that moves a button is mended once. A script that needs
// another wait after one of them takes its tap alone (tap_only).
#pragma once

#include <string>

namespace orbatest::taps {

// Boot takes the start timer's 300 ms and a few polls; the menu is up by 600.
inline const std::string BOOT = "wait 600\n";
inline const std::string CLOSE = "close\n";
inline const std::string POWER = "tap 139 28\n";

// Main menu.
inline const std::string OPEN_LIBRARY = "tap 160 170\nwait 300\n";
inline const std::string OPEN_SCOPE = "tap 400 170\nwait 300\n";
inline const std::string OPEN_VOLTMETER = "tap 638 170\nwait 300\n";
inline const std::string OPEN_SETUP = "tap 160 365\nwait 300\n";
inline const std::string OPEN_PICTURE = "tap 400 380\nwait 300\n";
inline const std::string OPEN_MANUAL = "tap 666 380\nwait 800\n";

// The back button at the right of a full-screen menu's or list's header:
// the setup menu and its screens, the test library's lists, the voltmeter.
inline const std::string BACK = "tap 770 28\nwait 300\n";

// The voltmeter's range arrows, their centres.
inline const std::string VOLTMETER_A_DOWN = "tap 66 435\nwait 100\n";
inline const std::string VOLTMETER_A_UP = "tap 336 435\nwait 100\n";
inline const std::string VOLTMETER_B_DOWN = "tap 463 435\nwait 100\n";
inline const std::string VOLTMETER_B_UP = "tap 732 435\nwait 100\n";

// Test library.
inline const std::string LIBRARY_SENSORS = "tap 157 170\nwait 300\n";

// Setup menu.
inline const std::string KEEP_SETUP = "tap 300 264\nwait 300\n";  // its fourth row

// The help viewer: the first topic of the manual's contents, back and exit.
inline const std::string HELP_TOPIC = "tap 300 220\nwait 800\n";
inline const std::string HELP_BACK = "tap 775 77\nwait 800\n";
inline const std::string HELP_EXIT = "tap 775 25\nwait 800\n";

// Scope screen, its file pop-up and the file list.
inline const std::string RUN_STOP = "tap 737 451\nwait 300\n";
inline const std::string SCOPE_EXIT = "tap 737 23\nwait 300\n";
inline const std::string FILE_BUTTON = "tap 737 399\nwait 200\n";
inline const std::string PANEL_SAVE = "tap 427 245\nwait 200\n";
inline const std::string SAVE_OK = "tap 394 261\nwait 200\n";
inline const std::string PANEL_OPEN = "tap 223 245\nwait 300\n";
inline const std::string FIRST_FILE = "tap 325 130\nwait 500\n";
inline const std::string LIST_CLOSE = "tap 480 80\nwait 300\n";
// The stored-waveform viewer's delete and exit (its bar lies below its
// title bar).
inline const std::string VIEWER_DELETE = "tap 27 15\nwait 300\n";
// Yes in the box that asks before the removal.
inline const std::string DELETE_YES = "tap 258 316\nwait 400\n";
inline const std::string VIEWER_EXIT = "tap 737 52\nwait 300\n";

// The scope screen's side menu bar, the middle of each button.
inline const std::string SCOPE_HOME = "tap 737 70\nwait 300\n";
inline const std::string TIME_BASE = "tap 737 258\nwait 300\n";
inline const std::string TRIGGER = "tap 737 305\nwait 300\n";
inline const std::string DISPLAY = "tap 737 352\nwait 300\n";

// The time-base pop-up: its modes, the range's arrows and its close button.
inline const std::string ROLL = "tap 100 207\nwait 300\n";
inline const std::string RECORDER = "tap 100 263\nwait 300\n";
inline const std::string RANGE_UP = "tap 523 234\nwait 200\n";
inline const std::string RANGE_DOWN = "tap 430 234\nwait 200\n";
inline const std::string CLOSE_TIME_BASE = "tap 558 70\nwait 300\n";

// The trigger pop-up's close button.
inline const std::string CLOSE_TRIGGER = "tap 605 105\nwait 300\n";

// The display pop-up: the cursors' switch and its close button.
inline const std::string CURSORS = "tap 315 211\nwait 300\n";
inline const std::string CLOSE_DISPLAY = "tap 595 124\nwait 300\n";

// Row R of a full-screen list or menu, the list's next page, and a
// screenshot into NAME.png.
inline std::string row(int r) { return "tap 300 " + std::to_string(87 + 59 * r) + "\nwait 300\n"; }
inline const std::string PAGE_DOWN = "tap 755 441\nwait 300\n";
inline std::string shot(const std::string& name) { return "shot " + name + ".png\n"; }

// The OK button of a message box.
inline const std::string BOX_OK = "tap 400 300\nwait 300\n";

// The tap of one of the above without its wait.
inline std::string tap_only(const std::string& entry) { return entry.substr(0, entry.find('\n') + 1); }

}  // namespace orbatest::taps
