// The taps that many end-to-end scripts share, each with the wait the screen
// it opens needs before the next tap: one place for the buttons' positions,
// so that a screen that moves a button is mended once.
#pragma once

#include <string>

namespace orbatest::taps {

inline const std::string BOOT = "wait 600\n";
inline const std::string CLOSE = "close\n";
inline const std::string POWER = "tap 139 28\n";

// Main menu.
inline const std::string OPEN_LIBRARY = "tap 160 170\nwait 300\n";
inline const std::string OPEN_SCOPE = "tap 400 170\nwait 300\n";
inline const std::string OPEN_SETUP = "tap 160 365\nwait 300\n";

// Setup menu.
inline const std::string SETUP_BACK = "tap 770 28\nwait 300\n";
inline const std::string KEEP_SETUP = "tap 300 264\nwait 300\n";  // its fourth row

// Scope screen, its file pop-up and the file list.
inline const std::string RUN_STOP = "tap 737 451\nwait 300\n";
inline const std::string SCOPE_EXIT = "tap 737 23\nwait 300\n";
inline const std::string FILE_BUTTON = "tap 737 399\nwait 200\n";
inline const std::string PANEL_SAVE = "tap 427 245\nwait 200\n";
inline const std::string SAVE_OK = "tap 394 261\nwait 200\n";
inline const std::string FIRST_FILE = "tap 325 130\nwait 500\n";

// The scope screen's side menu bar and its power / back button.
inline const std::string POWER_BACK = "tap 770 27\nwait 300\n";
inline const std::string TRIGGER = "tap 737 305\nwait 300\n";
inline const std::string DISPLAY = "tap 737 358\nwait 300\n";

// Row R of a full-screen list or menu, and a screenshot into NAME.png.
inline std::string row(int r) { return "tap 300 " + std::to_string(87 + 59 * r) + "\nwait 300\n"; }
inline std::string shot(const std::string& name) { return "shot " + name + ".png\n"; }

// The OK button of a message box.
inline const std::string BOX_OK = "tap 400 300\nwait 300\n";

}  // namespace orbatest::taps
