// Things that are no plain file, put where the card keeps a file: a named
// pipe, a link to one outside the card, a link to a terminal, a folder. A
// program that opened one of them for reading the plain way would wait in
// the open (a pipe without writer) or in the first read (a terminal nobody
// types into) for ever.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace orbatest {

// A pseudo-terminal whose other side the test holds open and never writes
// to, so that a read of it waits.
class Terminal {
public:
    Terminal() : master_(::posix_openpt(O_RDWR | O_NOCTTY)) {
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0)
            if (const char* name = ::ptsname(master_)) name_ = name;
    }
    ~Terminal() {
        if (master_ >= 0) ::close(master_);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    // Empty when the system gives no pseudo-terminal.
    const std::string& name() const { return name_; }

private:
    int master_;
    std::string name_;
};

enum class Stands {
    PIPE,              // a named pipe
    LINK_TO_PIPE,      // a link to a named pipe outside the card
    LINK_TO_TERMINAL,  // a link to a terminal outside the card
    FOLDER,            // a folder of that name
};

inline const char* stands_name(Stands s) {
    switch (s) {
        case Stands::PIPE: return "Pipe";
        case Stands::LINK_TO_PIPE: return "LinkToPipe";
        case Stands::LINK_TO_TERMINAL: return "LinkToTerminal";
        case Stands::FOLDER: return "Folder";
    }
    return "";
}

// Puts it at place, replacing what was there; a pipe a link leads to is made
// in the folder outside. Returns what a link leads to (empty for none).
// terminal must live as long as the link is used.
inline std::filesystem::path put_special(const std::filesystem::path& place, Stands s,
                                         const std::filesystem::path& outside, const Terminal& terminal) {
    namespace fs = std::filesystem;
    fs::remove_all(place);
    switch (s) {
        case Stands::PIPE: EXPECT_EQ(::mkfifo(place.c_str(), 0644), 0) << place; return {};
        case Stands::LINK_TO_PIPE: {
            fs::create_directories(outside);
            const fs::path target = outside / (place.filename().string() + ".pipe");
            fs::remove(target);
            EXPECT_EQ(::mkfifo(target.c_str(), 0644), 0) << target;
            fs::create_symlink(target, place);
            return target;
        }
        case Stands::LINK_TO_TERMINAL:
            EXPECT_FALSE(terminal.name().empty()) << "no pseudo-terminal";
            fs::create_symlink(terminal.name(), place);
            return terminal.name();
        case Stands::FOLDER: fs::create_directories(place); return {};
    }
    return {};
}

}  // namespace orbatest
