#include "platform/desktop_open.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/backend.h"

extern char** environ;

namespace plat {

DesktopOpener::DesktopOpener(std::string program, std::FILE* report)
    : program_(std::move(program)), report_(report) {}

// Openers still running are left to finish; the system takes them over.
DesktopOpener::~DesktopOpener() { collect(); }

bool DesktopOpener::open(const std::string& url) {
    pid_t pid = 0;
    const char* argv[] = {program_.c_str(), url.c_str(), nullptr};
    // The opener, and the browser it starts, get the signals as the desktop
    // gave them to this program: an ignored SIGXFSZ or a handler of this
    // program's (gone with the exec, but not its blocking) is this
    // program's own business, and would change how a browser ends.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults, mask;
    child_signals(defaults, mask);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &mask);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    const int error =
        posix_spawnp(&pid, program_.c_str(), nullptr, &attr, const_cast<char* const*>(argv), environ);
    posix_spawnattr_destroy(&attr);
    if (error != 0) {
        std::fprintf(report_, "the desktop cannot open %s: %s cannot be started (%s)\n", url.c_str(),
                     program_.c_str(), std::strerror(error));
        std::fflush(report_);
        return false;
    }
    running_.push_back({pid, url});
    return true;
}

void DesktopOpener::ended(const Running& r, int status) {
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    // Some C libraries report an opener they cannot run this way too, as
    // the child's status 127, rather than as the spawn's own error.
    if (WIFEXITED(status))
        std::fprintf(report_, "the desktop could not open %s: %s ended with status %d\n", r.url.c_str(),
                     program_.c_str(), WEXITSTATUS(status));
    else
        std::fprintf(report_, "the desktop could not open %s: %s ended by signal %d\n", r.url.c_str(),
                     program_.c_str(), WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    std::fflush(report_);
}

void DesktopOpener::collect() {
    running_.erase(std::remove_if(running_.begin(), running_.end(),
                                  [this](const Running& r) {
                                      int status = 0;
                                      const pid_t got = waitpid(r.pid, &status, WNOHANG);
                                      if (got == 0) return false;
                                      if (got == r.pid) ended(r, status);
                                      return true;
                                  }),
                   running_.end());
}

void DesktopOpener::wait() {
    for (const Running& r : running_) {
        int status = 0;
        pid_t got;
        do {
            got = waitpid(r.pid, &status, 0);
        } while (got < 0 && errno == EINTR);
        if (got == r.pid) ended(r, status);
    }
    running_.clear();
}

}  // namespace plat
