// What every fuzz target shares: a storage card in a private temporary
// folder, the headless display and the firmware booted as far as the loaders
// need, and the screens a loaded file ends up on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Once per process: the card, the headless window, the text table, touch,
// settings and preset 0. Later calls do nothing.
void init();

// Replaces a card file (path relative to the card, "KEORBA/...") with data.
void put(const std::string& card_path, const std::uint8_t* data, std::size_t size);
// Removes every entry of a card folder and makes sure it exists.
void empty_folder(const std::string& card_path);

// Lays out and draws the scope screen for the current setup, builds traces
// from the sample buffers as they are, pans the picture both ways and taps
// the time axis, as a user would right after opening it; then opens the
// trigger pop-up over it and aborts when its level read-out runs out of it.
void draw_scope(bool with_data, float left_edge_time);

// The list widget the stored-waveform screen shows over its list file, for
// count files: drawn, every row and both arrows tapped, scrolled both ways.
void exercise_menu(std::uint32_t count);

}  // namespace fuzz
