/*
 * Keeps a circular byte queue: bytes go in at write and come out at read, and each index wraps
 * through ring_advance. ring_commit and ring_skip move the indexes after bytes were copied into or
 * out of the storage directly.
 */
#include "board/byte_ring.h"

void ring_init(ByteRing* r, u8* storage, u32 size) {
    r->size = size;
    r->storage = storage;
    r->write = 0;
    r->read = 0;
}

// Subtracts size as many times as needed, so a step of several sizes still lands in 0..size-1.
void ring_advance(u32* index, u32 n, u32 size) {
    *index += n;
    while (*index >= size) *index -= size;
}

u8 ring_empty(const ByteRing* r) { return r->write == r->read ? 1 : 0; }

u8 ring_full(const ByteRing* r) { return (r->write + 1) % r->size == r->read ? 1 : 0; }

void ring_put(ByteRing* r, u8 b) {
    r->storage[r->write] = b;
    ring_advance(&r->write, 1, r->size);
}

u8 ring_get(ByteRing* r) {
    const u8 b = r->storage[r->read];
    ring_advance(&r->read, 1, r->size);
    return b;
}

void ring_write(ByteRing* r, const u8* bytes, u32 n) {
    for (u32 i = 0; i < n; ++i) ring_put(r, bytes[i]);
}

void ring_read(ByteRing* r, u8* bytes, u32 n) {
    for (u32 i = 0; i < n; ++i) bytes[i] = ring_get(r);
}

void ring_clear(ByteRing* r) { r->read = r->write; }

// With size 8, write 2 and read 6, the data wraps: 2 + 8 - 6 = 4 bytes are used.
u32 ring_used(const ByteRing* r) {
    return r->write >= r->read ? r->write - r->read : r->write + r->size - r->read;
}

u32 ring_free(const ByteRing* r) { return r->size - ring_used(r) - 1; }

u32 ring_contig_read(const ByteRing* r) {
    return r->write < r->read ? r->size - r->read : r->write - r->read;
}

u32 ring_contig_write(const ByteRing* r) {
    if (r->write < r->read) return r->read - r->write - 1;
    // When read is 0 the last slot stays empty, because filling it would wrap write onto read and
    // the ring would read as empty.
    return r->size - r->write - (r->read == 0 ? 1 : 0);
}

u32 ring_size(const ByteRing* r) { return r->size; }

void ring_skip(ByteRing* r, u32 n) {
    const u32 used = ring_used(r);
    ring_advance(&r->read, n < used ? n : used, r->size);
}

void ring_commit(ByteRing* r, u32 n) {
    const u32 free_before = ring_free(r);
    r->write += n;
    if (r->write >= r->size) r->write -= r->size;
    // For example, with size 8, write 6 and read 2 (3 free), committing 5 puts write at 3 and read
    // at 4, which leaves 7 bytes: a full ring.
    if (n > free_before) {
        // The oldest bytes were overwritten: the reader starts just after
        // the newest byte.
        r->read = r->write + 1;
        if (r->read >= r->size) r->read -= r->size;
    }
}
