// Stand-in until the text table is linked in; deleted when it is.
#include "acquisition/mode.h"

u16 strtab_text_count() { return 400; }
