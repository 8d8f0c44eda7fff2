// The program entry, built once per edition (ORBA_EDITION_VAR names the
// edition's description).
#include <cstdio>
#include <exception>

#include "board/bc_stats.h"
#include "board/vcl_main.h"
#include "editions/edition.h"

#ifndef ORBA_EDITION_VAR
#define ORBA_EDITION_VAR EDITION_BASIC
#endif

int main(int argc, char** argv) {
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
    int status = 0;
    try {
        TForm2 form;
        Form2 = &form;
        status = plat::application_run(form);
        Form2 = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", g_edition->program, e.what());
        status = 1;
    }
    plat::application_shutdown();
    bc_stats_print();
    return status;
}
