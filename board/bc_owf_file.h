// Waveform files KEORBA/OWFFILES/%08d.OWF: a 432-byte header with a block
// directory and a byte-sum checksum, then the scope setup, the acquisition
// snapshot and one or two sample buffers.
#pragma once

#include <cstddef>

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "board/file_block.h"
#include "board/types.h"

constexpr u32 OWF_HEADER_SIZE = 432;
constexpr u32 OWF_VERSION = 1;
constexpr u32 OWF_DIRECTORY_ENTRIES = 32;
constexpr u32 OWF_CHECKSUM_OFFSET = 428;
constexpr char OWF_SIGNATURE[] = "OWF Pestrova Orba Wave Form File";

constexpr u32 OWF_BLOCK_SETUP = 1;
constexpr u32 OWF_BLOCK_SNAPSHOT = 2;
constexpr u32 OWF_BLOCK_BUFFER_A = 3;
constexpr u32 OWF_BLOCK_BUFFER_B = 4;

constexpr u32 OWF_ONE_CHANNEL_SIZE = OWF_HEADER_SIZE + sizeof(DeviceMode) + sizeof(AcquisitionSnapshot) + ACQ_BUFFER_SIZE;
constexpr u32 OWF_TWO_CHANNEL_SIZE = OWF_ONE_CHANNEL_SIZE + ACQ_BUFFER_SIZE;
static_assert(OWF_ONE_CHANNEL_SIZE == 33371);
static_assert(OWF_TWO_CHANNEL_SIZE == 66139);

// Room the callers give a file name ("%08d.OWF", more digits past 99,999,999).
constexpr std::size_t OWF_NAME_SIZE = 16;

// A waveform file that could not be written completely: the previous file of
// that name, if any, is kept.
constexpr u16 OWF_ERR_WRITE = ERR_FILE_WRITE;

#pragma pack(push, 1)
struct OwfHeader {
    char signature[32];  // no terminator
    u32 version;
    u32 header_size;
    u32 block_count;     // 3 one channel, 4 two channels
    FileBlockEntry directory[OWF_DIRECTORY_ENTRIES];
    u32 checksum;        // byte sum of bytes 0..427
};
#pragma pack(pop)
static_assert(sizeof(FileBlockEntry) == 12);
static_assert(sizeof(OwfHeader) == OWF_HEADER_SIZE);

// Byte sum of the header's first 428 bytes.
u32 owf_header_sum(const OwfHeader* h);
// The header a save writes for a setup with the given channel count.
void owf_build_header(OwfHeader* h, u8 channel_count);
// 1 when a snapshot read from a file describes a record the trace builders
// can index without leaving the sample buffers.
u8 owf_snapshot_is_valid(const AcquisitionSnapshot* s);

// Firmware entries.
u16 hal_owf_next_name(char* out);
u16 hal_owf_save(const char* path, const DeviceMode* mode, const AcquisitionSnapshot* snap, const u8* buffer_a,
                 const u8* buffer_b);
u16 hal_owf_load(const char* path, DeviceMode* mode, AcquisitionSnapshot* snap, u8* buffer_a, u8* buffer_b);
// Removes a waveform file: 0, ERR_FILE_NOT_FOUND, ERR_FILE_WRITE when the
// card refuses (the file stays), or ERR_FILE_WRITE_IN_PLACE when the file is
// gone but the card reported an error.
u16 hal_owf_delete(const char* path);

// Host routines. Save: 0, ERR_FILE_NOT_FOUND for a path outside the card,
// OWF_ERR_WRITE when the file could not be written (any file of that name
// stays as it was), ERR_FILE_WRITE_IN_PLACE when the file is stored but the
// card reported an error as it was put in place. Load: 0,
// ERR_FILE_NOT_FOUND, ERR_HEADER_CHECKSUM (also for a header whose signature
// or version is not this format's) or ERR_BLOCK_MISSING; the destinations
// change only on 0.
u16 bc_owf_save(const char* path, const DeviceMode* mode, const AcquisitionSnapshot* snap, const u8* buffer_a,
                const u8* buffer_b);
u16 bc_owf_load(const char* path, DeviceMode* mode, AcquisitionSnapshot* snap, u8* buffer_a, u8* buffer_b);
u16 bc_owf_delete(const char* path);
// out: room for OWF_NAME_SIZE bytes. 0, or ERR_FILE_WRITE (out empty) when
// no number from 1 to 99,999,999 is free.
u16 bc_owf_next_file_name(char* out);
void bc_owf_base_name(const char* name, char* out, std::size_t out_size);
void bc_owf_extension(const char* name, char* out, std::size_t out_size);
