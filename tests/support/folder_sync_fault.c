/* Loaded into a program a test runs (LD_PRELOAD): while the environment
 * variable ORBA_TEST_FOLDER_SYNC_FAILS is set, syncing a folder fails with
 * EIO, as on a card that fails after it has taken a rename. Files sync as
 * usual. Only the standard C library and the system calls are used. */
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

int fsync(int fd) {
    struct stat st;
    if (getenv("ORBA_TEST_FOLDER_SYNC_FAILS") != NULL && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EIO;
        return -1;
    }
    return (int)syscall(SYS_fsync, fd);
}
