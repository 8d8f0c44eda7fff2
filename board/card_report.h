// The one reading of what a store or a removal left on the card, for every
// place that says it: the file error box on the screen and the switch-off
// line on stderr, so that the two never tell the user different things.
#pragma once

#include <string>

#include "board/types.h"

// What the card holds after a store or a removal that gave this result.
enum class CardHolds {
    // The change, and the card reported nothing against it (0).
    change,
    // What it held before: the change was refused (ERR_FILE_WRITE and every
    // other error code).
    what_it_held,
    // The change, but the card reported an error as it took it
    // (ERR_FILE_WRITE_IN_PLACE).
    change_with_error,
};
CardHolds card_holds(u16 result);

// The code the file error box shows for a result: the card's error reads
// the same whatever became of the change, so ERR_FILE_WRITE_IN_PLACE shows
// as ERR_FILE_WRITE. 0 stays 0 (no box).
u16 file_error_box_code(u16 result);

// The sentence that says what became of a store of WHAT ("the scope
// setup"), with the box's words and code: "the scope setup could not be
// stored (File access error, code 5)" or "the scope setup is stored, but
// the card reported an error (File access error, code 5)"; empty for a
// clean store.
std::string store_report(const char* what, u16 result);
