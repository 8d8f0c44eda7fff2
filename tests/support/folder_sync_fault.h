// The environment for a program run in which syncing a folder of the card
// fails (EIO) while files sync as usual: a card that has taken a rename and
// then reports an error. A small library loaded into the program
// (support/folder_sync_fault.c) stands in for the system's fsync.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

namespace orbatest {

inline std::vector<std::string> folder_sync_fails_env() {
    // The sanitizers' runtime wants to be loaded first; the library comes
    // before it and holds nothing the sanitizers watch.
    const char* asan = std::getenv("ASAN_OPTIONS");
    return {std::string("LD_PRELOAD=") + ORBA_FOLDER_SYNC_FAULT_LIB, "ORBA_TEST_FOLDER_SYNC_FAILS=1",
            std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : std::string()) +
                "verify_asan_link_order=0"};
}

}  // namespace orbatest
