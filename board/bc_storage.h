// The storage card: a folder tree KEORBA under the base path bc_base_path
// (the working directory the window was created in), and the one rule by
// which firmware paths ("0:/KEORBA/...") become desktop paths.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "board/types.h"

// The card's folders, parents first, in the order they are created.
constexpr std::size_t BC_CARD_FOLDER_COUNT = 7;
extern const char* const bc_card_folders[BC_CARD_FOLDER_COUNT];

// Firmware paths are at most this long (the host routines keep them in
// 80-byte buffers).
constexpr std::size_t BC_FW_PATH_MAX = 79;

// Maps a firmware path onto the base path: a leading "0:/" (the card) is
// dropped and the rest is appended to the base path after one '/'. A path
// without "0:/" is taken as relative to the card and appended whole.
//
// Refused (false, out left empty): a null path, more than BC_FW_PATH_MAX
// characters, "..", a '\' or a leading '/' after the card prefix: such a path
// would reach outside the card. Callers treat a refused path as a missing
// file (ERR_FILE_NOT_FOUND).
bool bc_map_path(const char* fw_path, std::string& out);

// The desktop path of a file or folder the host routines name themselves,
// relative to the card ("KEORBA/KEORBA.SET").
std::string bc_card_path(const char* relative);

// Creates each folder of the card that is missing, parents first. The
// argument names the card ("0:") and is not used. Always 0: a folder that
// cannot be made shows later as a file routine's own failure.
u16 bc_card_create_folders(const char* card);

// Every change the firmware makes to the card goes through these four, so a
// card that refuses changes refuses them to every writer alike. They behave
// as std::fopen, std::remove, std::rename and a folder creation do (null or
// non-zero on failure, errno set), and fail with EROFS for a path directly
// inside a write-protected folder: nothing there can be created, written,
// removed or renamed, whatever the desktop's permissions (also for root).
//
// The write-protected folders are named, relative to the base path, in the
// environment variable ORBA_WRITE_PROTECT, separated by ':'
// ("KEORBA:KEORBA/SYSTEM"); the tests set it to stand in for a locked or
// worn-out card. Read on every call.
std::FILE* bc_card_fopen(const std::string& host_path, const char* mode);
int bc_card_remove(const std::string& host_path);
int bc_card_rename(const std::string& from, const std::string& to);
// True when the folder exists afterwards.
bool bc_card_make_folder(const std::string& host_path);
// True when the card refuses changes to this path (the folder holding it is
// write-protected).
bool bc_card_write_protected(const std::string& host_path);
