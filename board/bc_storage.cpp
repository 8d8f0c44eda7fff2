#include "board/bc_storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "board/vcl_main.h"

const char* const bc_card_folders[BC_CARD_FOLDER_COUNT] = {
    "KEORBA",          "KEORBA/SYSTEM",   "KEORBA/SYSTEM/CALDATA", "KEORBA/SYSTEM/TEMP",
    "KEORBA/BMPFILES", "KEORBA/OWFFILES", "KEORBA/FWUPDATE",
};

namespace {

namespace fs = std::filesystem;

// Before the window exists (tools, tests) the base is the working directory,
// as the window would have recorded it; never the file system's root.
std::string base() { return bc_base_path.empty() ? std::string(".") : bc_base_path; }

// "a/b", "a/b/", "a/b/." and "a/b/c/.." name the same folder; lexically_normal
// leaves the last three with a trailing slash, which no folder's own name has.
fs::path normal_folder(const fs::path& p) {
    fs::path n = p.lexically_normal();
    if (n.has_relative_path() && !n.has_filename()) n = n.parent_path();
    return n;
}

// The card-relative form of a normalised path, or empty when it lies
// outside the base.
fs::path inside(const fs::path& path, const fs::path& base_path) {
    const fs::path rel = path.lexically_relative(base_path);
    if (rel.empty() || *rel.begin() == "..") return {};
    return rel;
}

// The card-relative folder holding host_path ("." for the base itself).
fs::path folder_of(const std::string& host_path) {
    fs::path folder = fs::path(host_path).lexically_normal().parent_path();
    if (folder.empty()) folder = ".";
    return inside(folder, normal_folder(base()));
}

// A read-only fopen mode: no 'w', 'a' or '+'.
bool writes(const char* mode) { return std::strpbrk(mode, "wa+") != nullptr; }

bool refuse() {
    errno = EROFS;
    return true;
}

bool fail(int error) {
    errno = error;
    return false;
}

// A descriptor that closes itself.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd& operator=(Fd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Where a change to the card lands: the open folder that holds the entry,
// and the entry's name in it; top when that folder is the base.
struct Place {
    Fd folder;
    std::string name;
    bool top = false;
};

// Opens the folder that holds host_path, walking down from the base one
// folder at a time and refusing a link at every step below the card's own
// folder: a link on the card in place of one of its folders must not carry a
// change into a folder outside the card. The base and its folder KEORBA are
// the user's choice, not the card's contents (a card kept elsewhere may be
// linked in as KEORBA), so links are followed up to there. Every change then
// names only the entry itself inside that folder, so a link in the entry's
// place is changed, never its target.
bool locate(const std::string& host_path, Place& place) {
    const std::string prefix = base() + "/";
    if (host_path.compare(0, prefix.size(), prefix) != 0) return fail(EXDEV);
    std::vector<std::string> names;
    std::size_t start = prefix.size();
    while (start <= host_path.size()) {
        std::size_t end = host_path.find('/', start);
        if (end == std::string::npos) end = host_path.size();
        const std::string name = host_path.substr(start, end - start);
        if (name == "..") return fail(EACCES);
        if (!name.empty() && name != ".") names.push_back(name);
        start = end + 1;
    }
    if (names.empty()) return fail(EINVAL);
    Fd folder(::open(base().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) return false;
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        const int follow = i == 0 ? 0 : O_NOFOLLOW;
        Fd next(::openat(folder.get(), names[i].c_str(), O_RDONLY | O_DIRECTORY | follow | O_CLOEXEC));
        if (next.get() < 0) return false;
        folder = std::move(next);
    }
    place.folder = std::move(folder);
    place.name = names.back();
    place.top = names.size() == 1;
    return true;
}

// A stream over an open descriptor of a plain file, which blocks again as
// files do; null when the descriptor is no plain file (EPERM) or
// shared_ok is false and another name shares the file.
std::FILE* stream_of_plain_file(Fd& fd, const char* mode, bool shared_ok) {
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) return nullptr;
    if (!S_ISREG(st.st_mode) || (!shared_ok && st.st_nlink != 1)) {
        errno = EPERM;
        return nullptr;
    }
    const int file_flags = ::fcntl(fd.get(), F_GETFL);
    if (file_flags < 0 || ::fcntl(fd.get(), F_SETFL, file_flags & ~O_NONBLOCK) != 0) return nullptr;
    std::FILE* f = ::fdopen(fd.get(), mode);
    if (f != nullptr) fd.release();
    return f;
}

// A plain file that the user made read-only: a plain open for writing would
// be refused, so nothing may take its place either. The mode bits are read
// rather than the access asked, since the program may run as root, whom
// permissions do not stop.
bool read_only_file(int folder, const std::string& name) {
    struct stat st;
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
           ::faccessat(folder, name.c_str(), W_OK, AT_EACCESS) != 0;
}

// Opens a file of the card for writing without following a link.
//
// "w" modes make a new file: whatever stands under the name is removed first
// (a link goes, its target stays; a folder stays and the open fails) and the
// file is created exclusively, so nothing but a fresh file of the card is
// ever truncated or written. "a" and "r+" modes keep the file's contents,
// so they take only a plain file of the card's own: a link, a hard link
// shared with a file elsewhere, a pipe or a device is refused. In every mode
// a read-only file stays as it is, and the open fails (EACCES). O_NONBLOCK
// keeps a pipe in the file's place from stopping the program in the open,
// O_NOCTTY a terminal from becoming the program's own.
std::FILE* open_for_writing(const std::string& host_path, const char* mode) {
    Place place;
    if (!locate(host_path, place)) return nullptr;
    const bool update = std::strchr(mode, '+') != nullptr;
    int flags = (update ? O_RDWR : O_WRONLY) | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (read_only_file(place.folder.get(), place.name)) {
        errno = EACCES;
        return nullptr;
    }
    if (mode[0] == 'w') {
        if (::unlinkat(place.folder.get(), place.name.c_str(), 0) != 0 && errno != ENOENT) return nullptr;
        flags |= O_CREAT | O_EXCL;
    } else if (mode[0] == 'a') {
        flags |= O_CREAT | O_APPEND;
    }
    Fd fd(::openat(place.folder.get(), place.name.c_str(), flags, 0666));
    if (fd.get() < 0) return nullptr;
    return stream_of_plain_file(fd, mode, false);
}

// Opens a file of the card for reading. Links are followed (the help folders
// are links into the installation), but what the name finally leads to must
// be a plain file: a pipe, a device, a socket or a folder is refused (EPERM)
// without waiting, as the open of a pipe with no writer would for ever.
std::FILE* open_for_reading(const std::string& host_path, const char* mode) {
    Fd fd(::open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) return nullptr;
    return stream_of_plain_file(fd, mode, true);
}

}  // namespace

std::string bc_card_path(const char* relative) { return base() + "/" + relative; }

bool bc_map_path(const char* fw_path, std::string& out) {
    out.clear();
    if (fw_path == nullptr) return false;
    if (std::strlen(fw_path) > BC_FW_PATH_MAX) return false;
    const char* rest = std::strncmp(fw_path, "0:/", 3) == 0 ? fw_path + 3 : fw_path;
    if (rest[0] == '/') return false;
    if (std::strstr(rest, "..") != nullptr) return false;
    if (std::strchr(rest, '\\') != nullptr) return false;
    out = bc_card_path(rest);
    return true;
}

std::string bc_card_protected_folder(const std::string& entry) {
    if (entry.empty()) return {};
    const fs::path path = normal_folder(entry);
    if (path.is_relative()) return inside(path, ".").string();
    std::error_code ec;
    const fs::path absolute_base = normal_folder(fs::absolute(base(), ec));
    fs::path rel = ec ? fs::path() : inside(path, absolute_base);
    if (rel.empty()) {
        // The same folder by another way: the base as the working directory
        // names it, the entry through links such as a linked home folder.
        const fs::path real_base = fs::canonical(base(), ec);
        if (!ec) {
            const fs::path real = normal_folder(fs::weakly_canonical(path, ec));
            if (!ec) rel = inside(real, real_base);
        }
    }
    return rel.string();
}

bool bc_card_write_protected(const std::string& host_path) {
    const char* list = std::getenv("ORBA_WRITE_PROTECT");
    if (list == nullptr || *list == '\0') return false;
    const fs::path folder = folder_of(host_path);
    const char* p = list;
    for (;;) {
        const char* end = std::strchr(p, ':');
        const std::string entry = end ? std::string(p, end) : std::string(p);
        const std::string name = bc_card_protected_folder(entry);
        if (!name.empty() && fs::path(name) == folder) return true;
        if (end == nullptr) return false;
        p = end + 1;
    }
}

void bc_card_report_write_protect(std::FILE* out) {
    const char* list = std::getenv("ORBA_WRITE_PROTECT");
    if (list == nullptr) return;
    const char* p = list;
    for (;;) {
        const char* end = std::strchr(p, ':');
        const std::string entry = end ? std::string(p, end) : std::string(p);
        if (!entry.empty()) {
            const std::string name = bc_card_protected_folder(entry);
            std::error_code ec;
            if (name.empty() || !fs::is_directory(fs::symlink_status(bc_card_path(name.c_str()), ec)))
                std::fprintf(out, "ORBA_WRITE_PROTECT: \"%s\" names no folder of the card in %s; it protects nothing\n",
                             entry.c_str(), base().c_str());
        }
        if (end == nullptr) return;
        p = end + 1;
    }
}

std::FILE* bc_card_fopen(const std::string& host_path, const char* mode) {
    if (!writes(mode)) return open_for_reading(host_path, mode);
    if (bc_card_write_protected(host_path) && refuse()) return nullptr;
    return open_for_writing(host_path, mode);
}

int bc_card_remove(const std::string& host_path) {
    if (bc_card_write_protected(host_path) && refuse()) return -1;
    Place place;
    if (!locate(host_path, place)) return -1;
    // A file made read-only stays, as on a locked card.
    if (read_only_file(place.folder.get(), place.name)) {
        errno = EACCES;
        return -1;
    }
    // As std::remove: a file or a link goes, and so does an empty folder.
    if (::unlinkat(place.folder.get(), place.name.c_str(), 0) == 0) return 0;
    if (errno != EISDIR) return -1;
    return ::unlinkat(place.folder.get(), place.name.c_str(), AT_REMOVEDIR);
}

namespace {

// bc_card_rename, leaving target on the folder the file was moved into.
CardChange rename_on_card(const std::string& from, const std::string& to, Place& target) {
    if ((bc_card_write_protected(from) || bc_card_write_protected(to)) && refuse()) return CardChange::refused;
    Place source;
    if (!locate(from, source) || !locate(to, target)) return CardChange::refused;
    // Only the program's own files are renamed into place; a link standing
    // under the new name is replaced by the file, never followed.
    struct stat checked;
    if (::fstatat(source.folder.get(), source.name.c_str(), &checked, AT_SYMLINK_NOFOLLOW) != 0)
        return CardChange::refused;
    if (S_ISLNK(checked.st_mode)) {
        errno = ELOOP;
        return CardChange::refused;
    }
    if (read_only_file(target.folder.get(), target.name)) {
        errno = EACCES;
        return CardChange::refused;
    }
    if (::renameat(source.folder.get(), source.name.c_str(), target.folder.get(), target.name.c_str()) != 0)
        return CardChange::refused;
    // No call renames only what was checked, so the entry that arrived is
    // checked again. A rename moves an entry as it is and never through a
    // link, so nothing outside the card was touched either way; but should a
    // link have been put under the source name in between, it is taken
    // away again (the link, not its target) rather than left standing as
    // the card's file, and the rename fails.
    // When the entry cannot be looked at any more (EIO), the rename itself
    // has still put the file in place, but the card failed right after it:
    // its error is reported beside the file. Unless the entry is gone again
    // (ENOENT), when the card holds no new file at all.
    struct stat moved;
    if (::fstatat(target.folder.get(), target.name.c_str(), &moved, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? CardChange::refused : CardChange::done_with_error;
    if (moved.st_dev != checked.st_dev || moved.st_ino != checked.st_ino) {
        if (S_ISLNK(moved.st_mode)) ::unlinkat(target.folder.get(), target.name.c_str(), 0);
        errno = ELOOP;
        return CardChange::refused;
    }
    return CardChange::done;
}

// A change is on the disk only once its folder is: without the sync a power
// loss right after a file was reported stored (or removed) could bring
// back the old one. Some file systems cannot sync a folder (EINVAL); the
// change stands all the same. Any other error (EIO) is the card's: the
// change is what the card holds now, but may not stay so, so the error is
// reported beside it, never as if nothing had changed.
CardChange sync_folder(const Fd& folder) {
    if (::fsync(folder.get()) == 0 || errno == EINVAL) return CardChange::done;
    return CardChange::done_with_error;
}

}  // namespace

CardChange bc_card_rename(const std::string& from, const std::string& to) {
    Place target;
    return rename_on_card(from, to, target);
}

CardChange bc_card_commit(std::FILE* f, bool written, const std::string& temp, const std::string& host_path) {
    // On the disk before it takes the place of the old file, so that a power
    // loss leaves the old file or the new one whole.
    bool ok = std::fflush(f) == 0 && written;
    ok = ok && ::fsync(::fileno(f)) == 0;
    ok = std::fclose(f) == 0 && ok;
    if (ok) {
        Place target;
        switch (rename_on_card(temp, host_path, target)) {
            case CardChange::done: return sync_folder(target.folder);
            case CardChange::done_with_error: {
                // The look at the entry failed already; the folder is synced
                // all the same, and the first error is the one reported.
                const int error = errno;
                (void)::fsync(target.folder.get());
                errno = error;
                return CardChange::done_with_error;
            }
            case CardChange::refused: break;
        }
    }
    const int error = errno;
    bc_card_remove(temp);
    errno = error;
    return CardChange::refused;
}

CardChange bc_card_remove_synced(const std::string& host_path) {
    if (bc_card_remove(host_path) != 0) return CardChange::refused;
    // The removal went through; the folder that held the file is opened
    // again only to sync it.
    Place place;
    if (!locate(host_path, place)) return CardChange::done_with_error;
    return sync_folder(place.folder);
}

u16 bc_card_change_result(CardChange change) {
    switch (change) {
        case CardChange::done: return 0;
        case CardChange::refused: return ERR_FILE_WRITE;
        case CardChange::done_with_error: return ERR_FILE_WRITE_IN_PLACE;
    }
    return ERR_FILE_WRITE;
}

namespace {

// The numbered temporary names tried after the usual one: enough for the
// leftovers of a few interrupted stores on a card that was locked at the
// time, few enough that a folder of them never grows.
constexpr int TEMP_ALTERNATIVES = 8;

// usual with "-n" before its last extension: "A.OWF.TMP" -> "A.OWF-2.TMP".
std::string numbered_temp(const std::string& usual, int n) {
    const std::size_t slash = usual.rfind('/');
    const std::size_t dot = usual.rfind('.');
    const std::size_t at = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)
                               ? dot
                               : usual.size();
    return usual.substr(0, at) + "-" + std::to_string(n) + usual.substr(at);
}

}  // namespace

std::FILE* bc_card_open_temp(const std::string& usual, std::string& temp) {
    temp = usual;
    std::FILE* f = bc_card_fopen(temp, "wb");
    // A locked folder or a missing one refuses every name alike.
    if (f != nullptr || errno == EROFS || errno == ENOENT) return f;
    const int first_error = errno;
    for (int n = 1; n <= TEMP_ALTERNATIVES; ++n) {
        temp = numbered_temp(usual, n);
        f = bc_card_fopen(temp, "wb");
        if (f != nullptr) return f;
    }
    temp = usual;
    errno = first_error;
    return nullptr;
}

bool bc_card_temp_blocked(const std::string& usual) {
    if (bc_card_write_protected(usual)) return false;
    Place place;
    if (!locate(usual, place)) return false;
    for (int n = 0; n <= TEMP_ALTERNATIVES; ++n) {
        const std::string name = n == 0 ? place.name : numbered_temp(place.name, n);
        struct stat st;
        if (::fstatat(place.folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
        // What an open for writing removes first (a file, a link, a pipe)
        // leaves the name free.
        if (!S_ISDIR(st.st_mode) && !read_only_file(place.folder.get(), name)) return false;
    }
    return true;
}

bool bc_card_replaceable(const std::string& host_path) {
    if (bc_card_write_protected(host_path)) return false;
    Place place;
    if (!locate(host_path, place)) return false;
    return !read_only_file(place.folder.get(), place.name);
}

bool bc_card_make_folder(const std::string& host_path) {
    Place place;
    if (!locate(host_path, place)) return false;
    struct stat st;
    // A link in the folder's place is no folder of the card, except for the
    // card's own folder in the base.
    const int follow = place.top ? 0 : AT_SYMLINK_NOFOLLOW;
    if (::fstatat(place.folder.get(), place.name.c_str(), &st, follow) == 0) return S_ISDIR(st.st_mode) || fail(ENOTDIR);
    if (errno != ENOENT) return false;
    if (bc_card_write_protected(host_path) && refuse()) return false;
    if (::mkdirat(place.folder.get(), place.name.c_str(), 0777) == 0) return true;
    return errno == EEXIST && ::fstatat(place.folder.get(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(st.st_mode);
}

u16 bc_card_create_folders(const char* card) {
    (void)card;
    for (const char* folder : bc_card_folders) bc_card_make_folder(bc_card_path(folder));
    bc_card_report_write_protect(stderr);
    return 0;
}
