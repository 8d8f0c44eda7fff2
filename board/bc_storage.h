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

// Every change to the card (a file opened for writing, appending or update, a
// file removed or renamed, a folder made) goes through these, so that a card
// that refuses changes refuses them all alike: the call fails with EROFS as
// on a card whose lock switch is set, and nothing on the card changes. Reads
// are never refused. The card starts write-protected when the environment
// holds ORBA_CARD_WRITE_PROTECT=1 (the tests' locked card: permission bits
// do not stop a process that runs as root).
std::FILE* bc_card_fopen(const std::string& host_path, const char* mode);
int bc_card_remove(const std::string& host_path);
int bc_card_rename(const std::string& from, const std::string& to);
bool bc_card_mkdir(const std::string& host_path);
bool bc_card_write_protected();
void bc_card_set_write_protected(bool locked);
