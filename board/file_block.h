// One entry of the block directory that waveform files and picture files
// both carry in their headers.
#pragma once

#include <cstddef>

#include "board/types.h"

// The checksum of every file format: the unsigned bytes summed in 32 bits.
inline u32 file_byte_sum(const void* p, std::size_t n) {
    const u8* b = static_cast<const u8*>(p);
    u32 s = 0;
    for (std::size_t i = 0; i < n; ++i) s += b[i];
    return s;
}

#pragma pack(push, 1)
struct FileBlockEntry {
    u32 type;    // the file format's block type, 0 for an unused entry
    u32 offset;  // from the start of the file
    u32 size;    // bytes
};
#pragma pack(pop)
static_assert(sizeof(FileBlockEntry) == 12);
