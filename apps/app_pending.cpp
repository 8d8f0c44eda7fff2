// The test library, the scope screen, the voltmeter and the setup menu are
// not in this firmware yet: the main menu's entries for them come straight
// back, as their back action would, and the menu draws itself again.
#include "apps/apps.h"

u8 vmeter_run() { return RESULT_BACK; }
