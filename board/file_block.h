// One entry of the block directory that waveform files and picture files
// both carry in their headers.
#pragma once

#include "board/types.h"

#pragma pack(push, 1)
struct FileBlockEntry {
    u32 type;    // the file format's block type, 0 for an unused entry
    u32 offset;  // from the start of the file
    u32 size;    // bytes
};
#pragma pack(pop)
static_assert(sizeof(FileBlockEntry) == 12);
