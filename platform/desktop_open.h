// Opens a web address with the desktop's opener program (xdg-open), as the
// window's "shell open" does. The address is one argument of the opener,
// never read by a shell, and the program does not wait for the opener.
// What the desktop could not do is said: an opener that cannot be started
// (none installed) at once, one that ends in failure (no browser, no
// desktop session) once it has ended.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

namespace plat {

class DesktopOpener {
public:
    explicit DesktopOpener(std::string program = "xdg-open", std::FILE* report = stderr);
    ~DesktopOpener();
    DesktopOpener(const DesktopOpener&) = delete;
    DesktopOpener& operator=(const DesktopOpener&) = delete;

    // Starts the opener for url; false, with a line on the report stream,
    // when it cannot be started.
    bool open(const std::string& url);
    // Collects the openers that have ended, without waiting; each that
    // failed is said on the report stream.
    void collect();
    // Waits until every opener started has ended, then collects them.
    void wait();

private:
    struct Running {
        pid_t pid;
        std::string url;
    };
    void ended(const Running& r, int status);

    std::string program_;
    std::FILE* report_;
    std::vector<Running> running_;
};

}  // namespace plat
