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

// Creates each folder of the card that is missing, parents first, and says
// on stderr which write-protect entries name no folder of the card (see
// bc_card_report_write_protect). The argument names the card ("0:") and is
// not used. Always 0: a folder that cannot be made shows later as a file
// routine's own failure.
u16 bc_card_create_folders(const char* card);

// Every change the firmware makes to the card goes through these, so a card
// that refuses changes refuses them to every writer alike, and what lies on
// the card never decides what outside it is changed. They behave as
// std::fopen, std::remove, std::rename and a folder creation do (null or
// non-zero on failure, errno set), with these differences:
//
// - No change follows a link on the card. Each path is walked from the base
//   one folder at a time, and a link in place of a folder inside KEORBA
//   refuses the change (ELOOP or ENOTDIR); KEORBA itself may be a link (the
//   user's choice of where the card lies). A path outside the base is
//   refused (EXDEV).
// - fopen for writing: a "w" mode replaces whatever stands under the name (a
//   link is removed, not its target) by a new file; "a" and "r+" take only a
//   plain file that no other name shares (else EPERM or ELOOP). A file whose
//   mode bits allow no writing is refused in every mode (EACCES), also to
//   root.
// - fopen for reading follows links as std::fopen does, but takes only a
//   plain file in the end: a pipe, device, socket or folder under the name
//   is refused at once (EPERM), never waited for. Every read of the card
//   goes through it, so such an entry reads as a file that is not there.
// - rename moves only a file, never a link, replaces a link standing under
//   the new name and refuses to replace a read-only file (EACCES); remove
//   removes a link itself and refuses to remove a read-only file (EACCES),
//   also to root.
// - make_folder counts a link in the folder's place as no folder (KEORBA
//   excepted) and makes nothing through it.
//
// They fail with EROFS for a path directly inside a write-protected folder:
// nothing there can be created, written, removed or renamed, whatever the
// desktop's permissions (also for root).
//
// The write-protected folders are named in the environment variable
// ORBA_WRITE_PROTECT, separated by ':' ("KEORBA:KEORBA/SYSTEM"), relative to
// the base path or as absolute paths of the card's folders; trailing slashes,
// "." and ".." are read as in any path ("KEORBA/SYSTEM/." and
// "KEORBA/SYSTEM/TEMP/.." both name KEORBA/SYSTEM). The tests set it to
// stand in for a locked or worn-out card. Read on every call.
std::FILE* bc_card_fopen(const std::string& host_path, const char* mode);
int bc_card_remove(const std::string& host_path);
// True when the folder exists afterwards.
bool bc_card_make_folder(const std::string& host_path);

// Opens a new file for writing under a temporary name of the program's own
// beside a file it is about to replace: usual ("KEORBA.SET.tmp") unless a
// leftover there cannot be replaced (a read-only file, a folder), else the
// first of a few numbered names ("KEORBA.SET-1.tmp") that can be. A leftover
// under one of these names is replaced, never followed. The name used is put
// in temp. Null with errno set when none can be opened; a write-protected
// folder refuses them all alike (EROFS).
std::FILE* bc_card_open_temp(const std::string& usual, std::string& temp);

// True when every name bc_card_open_temp would try beside usual is taken by
// something a new file cannot replace (a read-only file, a folder), so that
// no store through usual can succeed whatever it holds. A write-protected
// folder is no reason: it refuses every file alike.
bool bc_card_temp_blocked(const std::string& usual);

// True when the card lets the file be replaced by a rename: its folder is
// not write-protected and the file, if there, is not read-only.
bool bc_card_replaceable(const std::string& host_path);

// What became of a change to the card. Every caller says which of the three
// it met: the last is neither of the others, and must not pass for either.
enum class CardChange {
    // The card holds the change and reported nothing against it.
    done,
    // Nothing changed: the card holds what it held before (the old file,
    // or none), errno set.
    refused,
    // The card holds the change, and the next start finds it, but the card
    // reported an error as it took it (its folder did not reach the disk, or
    // the changed entry could not be looked at afterwards), errno set. It
    // may not stay so through a power loss.
    done_with_error,
};

// Moves a file within the card (both names inside KEORBA), as a commit
// renames its temporary into place.
[[nodiscard]] CardChange bc_card_rename(const std::string& from, const std::string& to);

// Puts a file written in full under the name temp in the place of
// host_path: flushes it to the disk, closes it, renames it over the old
// file and syncs the folder, so that a failed write or a power loss leaves
// the old file or the new one whole. written says whether every write into
// f succeeded. refused: the new file did not take the old one's place; f
// is closed and temp removed; a new file that is gone again right after the
// rename counts here too. done_with_error: the rename put the new file in
// place, but its folder failed to reach the disk (EIO) or the entry could
// not be looked at after the rename; only a file system that cannot sync a
// folder at all (EINVAL) is no error.
[[nodiscard]] CardChange bc_card_commit(std::FILE* f, bool written, const std::string& temp, const std::string& host_path);

// Removes a file as bc_card_remove does, then syncs the folder that held
// it, as a commit does, so that the file does not come back after a power
// loss. refused: the file is still there; done_with_error: it is gone, but
// the folder failed to reach the disk.
[[nodiscard]] CardChange bc_card_remove_synced(const std::string& host_path);

// A change's result as the firmware's callers take it: 0, ERR_FILE_WRITE
// (nothing changed) or ERR_FILE_WRITE_IN_PLACE (changed, with the card's
// error).
u16 bc_card_change_result(CardChange change);

// True when the card refuses changes to this path (the folder holding it is
// write-protected).
bool bc_card_write_protected(const std::string& host_path);

// The folder a write-protect entry names, relative to the base path
// ("KEORBA/SYSTEM", "." for the base itself), or empty when the entry names
// no place under the base.
std::string bc_card_protected_folder(const std::string& entry);

// Writes one line to out for every entry of ORBA_WRITE_PROTECT that names
// no folder present on the card, since it protects nothing.
void bc_card_report_write_protect(std::FILE* out);
