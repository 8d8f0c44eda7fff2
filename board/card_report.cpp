#include "board/card_report.h"

#include <cstdio>

CardHolds card_holds(u16 result) {
    if (result == 0) return CardHolds::change;
    if (result == ERR_FILE_WRITE_IN_PLACE) return CardHolds::change_with_error;
    return CardHolds::what_it_held;
}

u16 file_error_box_code(u16 result) {
    switch (card_holds(result)) {
        case CardHolds::change: return 0;
        case CardHolds::change_with_error: return ERR_FILE_WRITE;
        case CardHolds::what_it_held: return result;
    }
    return result;
}

namespace {

// The box's first line for a code's group, in the words of its English
// texts (150 to 152): stderr is read by whoever runs the program, not in the
// instrument's language.
const char* group_words(u16 code) {
    switch (code >> 8) {
        case 0x04: return "Storage card error";
        case 0x05: return "File access error";
        case 0x07: return "The file is damaged";
        default: return "Error";
    }
}

}  // namespace

std::string store_report(const char* what, u16 result) {
    const char* outcome = nullptr;
    switch (card_holds(result)) {
        case CardHolds::change: return {};
        case CardHolds::what_it_held: outcome = "could not be stored"; break;
        case CardHolds::change_with_error: outcome = "is stored, but the card reported an error"; break;
    }
    const u16 code = file_error_box_code(result);
    char line[160];
    std::snprintf(line, sizeof line, "%s %s (%s, code %u)", what, outcome, group_words(code),
                  static_cast<unsigned>(code & 0xFF));
    return line;
}
