// The program's outermost handler.
#pragma once

#include <cstdio>
#include <exception>

// Runs body and returns its status. An exception that escapes it, of any
// kind, ends the run with status 1 and the line "PROGRAM: WHAT" on stderr,
// rather than ending the program unexplained.
template <typename Body>
int run_guarded(const char* program, Body body) {
    try {
        return body();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
    } catch (...) {
        std::fprintf(stderr, "%s: %s\n", program, "stopped by an exception of unknown kind");
    }
    return 1;
}
