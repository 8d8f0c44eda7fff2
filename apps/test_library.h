// The test library: a grid of six component groups, and under each group a
// tree of lists whose entries start a test (a scope preset and the scope
// screen) or show a guide picture. The catalogue is fixed data; every list
// runs on the shared list widget.
#pragma once

#include "board/types.h"
#include "gui/button_grid.h"
#include "gui/controls.h"
#include "gui/gfx.h"
#include "gui/text_label.h"
#include "gui/widgets.h"

// The scope screen's exit result.
constexpr u8 SCOPE_RESULT_EXIT = 1;

struct SubMenuScreen {
    DrawContext ctx;
    Rect screen;
    Rect header;
    const TextLabel* title;
    BackIconButton back;
    BatteryIcon battery;
    ClockWidget clock;
    ButtonGrid grid;
};

// The lists of the catalogue.
enum TestListKey : u8 {
    TLIST_SENSORS, TLIST_ABS, TLIST_CKP, TLIST_CMP, TLIST_ECT, TLIST_HS, TLIST_KS, TLIST_MAF,
    TLIST_MAF_SUB, TLIST_MAP, TLIST_O2, TLIST_TPS, TLIST_VSS,
    TLIST_IGNITION, TLIST_PRIMARY, TLIST_SECONDARY, TLIST_SECONDARY_SUB,
    TLIST_DIESEL, TLIST_CRI, TLIST_CRIE, TLIST_CRIP, TLIST_FQCV, TLIST_FPCV, TLIST_BPS, TLIST_CRPS,
    TLIST_VP44,
    TLIST_INJECTOR, TLIST_LPG, TLIST_MINJ, TLIST_PTPZ, TLIST_SATR, TLIST_PH,
    TLIST_ELSYSTEM, TLIST_COMMUNIC,
    TLIST_COUNT
};

enum TestAction : u8 {
    TACT_NOTHING,
    TACT_LIST,     // opens the list `target`
    TACT_PRESET,   // loads preset `target` and runs the scope screen
    TACT_PICTURE,  // shows the guide picture `picture`
};

struct TestEntry {
    u8 id;         // what the list dialog returns for it, 1 to 12
    u16 text;
    u8 enabled;
    u8 offered;    // 0: handled when chosen, but not shown
    TestAction action;
    u8 target;     // list key or preset number
    const char* picture;  // below the help folder
};

// Where a list's first shown entry comes from and where it goes afterwards.
enum TestTopRule : u8 {
    TTOP_SLOT,                // from its slot, back into it
    TTOP_SENSORS_SUB_FROM,    // from the SENSORS slot; the SENSORS slot := 1 after
    TTOP_SENSORS_SUB_KEEP,    // as the previous list left it; the SENSORS slot := 1 after
    TTOP_FIRST,               // the first entry
};

struct TestList {
    u16 title_text;
    u16 title_width, title_height;
    u32 background;
    u16 entry_width;  // label boxes entry_width x 38
    TestTopRule top_rule;
    u8 slot;          // for TTOP_SLOT
    const TestEntry* entries;
    u8 count;
};

// The seven top-entry slots.
enum : u8 {
    TSLOT_SENSORS, TSLOT_DIESEL_CRI, TSLOT_IGNITION_SECONDARY, TSLOT_CRIE, TSLOT_CRIP, TSLOT_PRIMARY,
    TSLOT_SECONDARY_SUB, TSLOT_COUNT
};
extern u8 tlib_top_slots[TSLOT_COUNT];

extern const TestList TEST_LISTS[TLIST_COUNT];

// The group screen; RESULT_BACK when the user leaves it, RESULT_HOME when a
// test's home action asked for the main menu.
u8 submenu_run();
void submenu_init(SubMenuScreen* s);
void submenu_draw(SubMenuScreen* s);

u8 tlib_sensors_run();
u8 tlib_ignition_run();
u8 tlib_diesel_run();
u8 tlib_injector_run();
u8 tlib_elsystem_run();
u8 tlib_communic_run();

// Runs a list until it is left: RESULT_BACK or RESULT_HOME.
u8 tlib_list_run(u8 key);
// A SENSORS sub-list (ABS to VSS and MAF_SUB).
u8 tlib_sublist_run(u8 key);
// Builds, draws and runs a list once: the list dialog's result.
u8 tlib_list_show(u8 key);
// The SENSORS entries and settings written into the shared list.
void tlib_sensors_fill(const Rect* header);
// Loads preset n and runs the scope screen: its result.
u8 tlib_run_preset(u32 n);
