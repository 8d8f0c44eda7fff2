// Where the help system's "page not available" box and the file error box
// put their buttons.
#pragma once

#include "board/types.h"
#include "gui/dialogs.h"
#include "gui/font.h"
#include "gui/text_label.h"

namespace orbatest {

struct ScreenPoint {
    u16 x, y;
};

// The centre of a message box's first button.
inline ScreenPoint first_button_centre(const MessageBoxRequest& req) {
    MessageBoxLayout lay;
    dlg_message_box_layout(&req, &lay);
    return {static_cast<u16>((lay.inner[0].left + lay.inner[0].right) / 2),
            static_cast<u16>((lay.inner[0].top + lay.inner[0].bottom) / 2)};
}

// The centre of the box's one button; the box's size follows from its line's
// label box alone, so no text table is needed.
inline ScreenPoint missing_help_page_ok() {
    const TextLabel line = {159, 400, 24, TEXT_FONT_M, LABEL_CENTRE, LABEL_MIDDLE};
    MessageBoxRequest req{};
    req.style = MSGBOX_ONE_BUTTON | MSGBOX_ICON_BLUE;
    req.lines[0] = &line;
    req.line_count = 1;
    return first_button_centre(req);
}

// The centre of the file error box's button, for a code (the box of a page
// that is there but cannot be shown).
inline ScreenPoint file_error_box_ok(u16 code) {
    ErrorBoxText box;
    dlg_error_request(code, &box);
    return first_button_centre(box.req);
}

}  // namespace orbatest
