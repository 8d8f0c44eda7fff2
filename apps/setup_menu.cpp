// The setup menu and its language list, both on the shared list widget.
#include "apps/setup_menu.h"

#include <iterator>

#include "acquisition/mode.h"
#include "apps/apps.h"
#include "apps/power_settings.h"
#include "apps/setup_common.h"
#include "board/bc_settings.h"
#include "editions/edition.h"
#include "gui/dialogs.h"
#include "gui/font.h"
#include "gui/header_bar.h"
#include "gui/lang.h"
#include "gui/list_widget.h"

u8 setup_menu_top = 1;

namespace {

constexpr u16 ROW_HEIGHT = 55;

struct MenuEntry {
    u8 id;
    u8 enabled;
};

// In display order; the keep-setup entry's text follows the switch.
constexpr MenuEntry MENU_ENTRIES[] = {
    {SETUP_LANGUAGE, 1},        {SETUP_DATETIME, 1},    {SETUP_POWER, 1}, {SETUP_KEEP_SETUP, 1},
    {SETUP_FIRMWARE_UPDATE, 0}, {SETUP_DEVICE_DATA, 0}, {SETUP_INFO, 1},
};
constexpr u32 MENU_COUNT = std::size(MENU_ENTRIES);

u32 menu_text(u8 id) {
    switch (id) {
        case SETUP_LANGUAGE: return 38;
        case SETUP_DATETIME: return 40;
        case SETUP_POWER: return 239;
        case SETUP_KEEP_SETUP: return cfg_settings.keep_setup ? 285 : 286;
        case SETUP_FIRMWARE_UPDATE: return 41;
        case SETUP_DEVICE_DATA: return 253;
        default: return 39;
    }
}

// The menu's entries and their labels live as long as the program: the
// shared list only points at them.
ListItem menu_items[MENU_COUNT + 1];
TextLabel menu_labels[MENU_COUNT];

struct LanguageEntry {
    u8 id;
    u32 text;
    u16 lcid;
};

constexpr LanguageEntry LANGUAGES_BASIC[] = {
    {3, 44, 1031}, {16, 287, 1043}, {5, 42, 1033}, {8, 45, 1036},
    {9, 281, 1038}, {13, 284, 1051}, {1, 43, 1026}, {12, 48, 1049},
};
constexpr LanguageEntry LANGUAGES_JAPAN[] = {{5, 42, 1033}, {15, 288, 1041}};
constexpr LanguageEntry LANGUAGES_VIETNAM[] = {{5, 42, 1033}, {14, 287, 1066}};
constexpr u8 ENGLISH_ENTRY = 5;
constexpr u32 LANGUAGES_MAX = std::size(LANGUAGES_BASIC);

struct LanguageList {
    const LanguageEntry* entries;
    u32 count;
};

LanguageList edition_languages() {
    switch (g_edition ? g_edition->letter : 'B') {
        case 'J': return {LANGUAGES_JAPAN, std::size(LANGUAGES_JAPAN)};
        case 'V': return {LANGUAGES_VIETNAM, std::size(LANGUAGES_VIETNAM)};
        default: return {LANGUAGES_BASIC, std::size(LANGUAGES_BASIC)};
    }
}

ListItem language_items[LANGUAGES_MAX + 1];
// The Japan and Vietnam editions reopen their list where it was.
u8 language_top = 5;

// The part of the shared list every full-screen menu here sets the same way:
// below the header bar, no title of its own, the status in the header.
void fill_shared_list(ListItem* items, u8 icon_column, u8 clock_tappable) {
    ListWidget& l = list_shared;
    Rect bar;
    hdr_get_bar_rect(&bar);
    l.has_title = 0;
    l.title_label = nullptr;
    l.icon_column = icon_column;
    l.status_in_header = 1;
    l.outer = Rect{2, bar.bottom, 798, 479};
    l.row_height = ROW_HEIGHT;
    l.items = items;
    l.selected_item_id = 0;
    l.battery.visible = 1;
    l.clock.visible = 1;
    l.clock.tappable = clock_tappable;
}

void draw_header(u32 title_id, u16 title_width, u16 title_height) {
    hdr_set_logo_and_back(0, 1);
    hdr_set_title(text_label_find(title_id, title_width, title_height));
    hdr_draw();
}

// The switch is stored before the stored setup goes: a card that refuses the
// new settings keeps the switch on, and with it the setup it still relies on.
// A card that took the switch off but reported an error holds it off: the
// setup goes all the same.
void toggle_keep_setup() {
    const SettingsRecord before = cfg_settings;
    cfg_settings.keep_setup = before.keep_setup ? 0 : 1;
    dlg_save_settings(before);
    if (before.keep_setup == 1 && cfg_settings.keep_setup == 0) {
        const u16 r = hal_mode_file_delete();
        if (r != 0) dlg_error_code(r);
    }
}

}  // namespace

u8 devinfo_menu_stub() { return RESULT_BACK; }

u16 setup_language_of_entry(u8 id) {
    const LanguageList langs = edition_languages();
    for (u32 i = 0; i < langs.count; ++i)
        if (langs.entries[i].id == id) return langs.entries[i].lcid;
    return LCID_ENGLISH;
}

u8 setup_entry_of_language(u16 lcid) {
    const LanguageList langs = edition_languages();
    for (u32 i = 0; i < langs.count; ++i)
        if (langs.entries[i].lcid == lcid) return langs.entries[i].id;
    return ENGLISH_ENTRY;
}

void setup_menu_fill() {
    for (u32 i = 0; i < MENU_COUNT; ++i) {
        const MenuEntry& e = MENU_ENTRIES[i];
        menu_labels[i] = TextLabel{menu_text(e.id), 700, 34, TEXT_FONT_L, LABEL_LEFT, LABEL_MIDDLE};
        menu_items[i] = ListItem{};
        menu_items[i].id = e.id;
        menu_items[i].enabled = e.enabled;
        menu_items[i].label = &menu_labels[i];
    }
    menu_items[MENU_COUNT] = ListItem{};
    fill_shared_list(menu_items, 0, 0);
    list_shared.top_item_id = setup_menu_top;
}

u8 setup_run_menu() {
    u8 result = RESULT_BACK;
    for (;;) {
        const Rect screen{0, 0, 799, 479};
        setup_fill(screen, COLOUR_BLACK);
        setup_outline(screen, COLOUR_HEADER);
        draw_header(16, 440, 44);
        setup_menu_fill();
        const u8 chosen = list_run_modal(&list_shared);
        setup_menu_top = list_shared.top_item_id;
        if (chosen == RESULT_BACK || chosen == RESULT_HOME) {
            result = chosen;
            break;
        }
        u8 screen_result = RESULT_BACK;
        switch (chosen) {
            case SETUP_LANGUAGE: screen_result = setup_language_screen(); break;
            case SETUP_DATETIME: screen_result = setup_datetime_screen(); break;
            case SETUP_POWER: screen_result = pwrset_run(); break;
            case SETUP_INFO: screen_result = setup_info_screen(); break;
            case SETUP_DEVICE_DATA: screen_result = devinfo_menu_stub(); break;
            case SETUP_KEEP_SETUP: toggle_keep_setup(); break;
            default: break;
        }
        if (screen_result == RESULT_HOME) {
            result = RESULT_HOME;
            break;
        }
    }
    list_clear_marker(&list_shared);
    return result;
}

u8 setup_language_screen() {
    const Rect screen{0, 0, 799, 479};
    setup_fill(screen, COLOUR_BACKGROUND);
    setup_outline(screen, COLOUR_HEADER);
    draw_header(38, 440, 52);

    const LanguageList langs = edition_languages();
    for (u32 i = 0; i < langs.count; ++i) {
        language_items[i] = ListItem{};
        language_items[i].id = langs.entries[i].id;
        language_items[i].enabled = 1;
        language_items[i].label = text_label_find(langs.entries[i].text, 700, 38);
    }
    language_items[langs.count] = ListItem{};
    fill_shared_list(language_items, 1, 1);
    const bool basic = langs.entries == LANGUAGES_BASIC;
    list_shared.top_item_id = basic ? 0 : language_top;
    list_shared.selected_item_id = setup_entry_of_language(lang_get());

    const u8 chosen = list_run_modal(&list_shared);
    u8 result = chosen;
    if (chosen != RESULT_BACK && chosen != RESULT_HOME) {
        if (!basic) language_top = list_shared.top_item_id;
        const u16 r = lang_set(setup_language_of_entry(chosen));
        if (r != 0) dlg_error_code(r);
        result = RESULT_BACK;
    }
    list_clear_marker(&list_shared);
    return result;
}
