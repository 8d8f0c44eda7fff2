// A ring of bytes over caller-supplied storage. Empty when write = read;
// one byte always stays free to tell full from empty.
#pragma once

#include "board/types.h"

struct ByteRing {
    u32 size;
    u32 write;
    u32 read;
    u8* storage;
};

void ring_init(ByteRing* r, u8* storage, u32 size);
void ring_advance(u32* index, u32 n, u32 size);
u8 ring_empty(const ByteRing* r);
u8 ring_full(const ByteRing* r);
void ring_put(ByteRing* r, u8 b);
u8 ring_get(ByteRing* r);
void ring_write(ByteRing* r, const u8* bytes, u32 n);
void ring_read(ByteRing* r, u8* bytes, u32 n);
void ring_clear(ByteRing* r);
u32 ring_used(const ByteRing* r);
u32 ring_free(const ByteRing* r);
u32 ring_contig_read(const ByteRing* r);
u32 ring_contig_write(const ByteRing* r);
u32 ring_size(const ByteRing* r);
void ring_skip(ByteRing* r, u32 n);
void ring_commit(ByteRing* r, u32 n);
