// The program entry, built once per edition (ORBA_EDITION_VAR names the
// edition's description).
#include <cstdio>

#include "board/bc_stats.h"
#include "board/run_guard.h"
#include "board/vcl_main.h"
#include "editions/edition.h"

#ifndef ORBA_EDITION_VAR
#define ORBA_EDITION_VAR EDITION_BASIC
#endif

int main(int argc, char** argv) {
    // Before anything else: a signal that comes while the program starts
    // is taken as one that comes later, only with nothing to store yet.
    plat::take_signals();
    g_edition = &ORBA_EDITION_VAR;
    plat::Options opt;
    std::string error;
    bool help = false;
    if (!plat::parse_options(argc, argv, opt, error, help)) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), plat::usage(g_edition->program).c_str());
        return 2;
    }
    if (help) {
        std::fputs(plat::usage(g_edition->program).c_str(), stdout);
        return 0;
    }
    if (!plat::application_initialise(opt, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    const int status = run_guarded(g_edition->program, [] {
        TForm2 form;
        Form2 = &form;
        const int s = plat::application_run(form);
        Form2 = nullptr;
        return s;
    });
    plat::application_shutdown();
    bc_stats_print();
    // What was to be stored is stored: the program now ends by the signal
    // that switched it off, so that whoever started it sees it died of that
    // signal (a shell stops its loop for SIGINT), with the status a shell
    // reports for that, 128 + N.
    if (const int signal = plat::ending_signal()) plat::end_by_signal_itself(signal);
    return status;
}
