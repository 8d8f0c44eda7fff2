#include "tests/support/headless_fixture.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "tests/support/run_program.h"

namespace orbatest {

namespace {

// The firmware runs inside the test here, so a hang cannot be killed from
// outside: an alarm ends the test program with a message instead of leaving
// it to the test's timeout. Fixtures may set a shorter alarm of their own.
char g_hang_message[256];

void on_hang(int) {
    const ssize_t n = ::write(2, g_hang_message, std::strlen(g_hang_message));
    (void)n;
    _exit(1);
}

void arm_watchdog() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const unsigned seconds = static_cast<unsigned>(run_limit_seconds());
    std::snprintf(g_hang_message, sizeof g_hang_message,
                  "\n%s.%s: the headless firmware was still running after its time limit and was ended\n",
                  info ? info->test_suite_name() : "?", info ? info->name() : "?");
    std::signal(SIGALRM, on_hang);
    alarm(seconds > 0 ? seconds : 1);
}

}  // namespace

std::unique_ptr<TForm2> attach_headless_window(const std::string& dir, const std::string& script) {
    plat::Options opt;
    opt.headless = true;
    if (!script.empty()) {
        write_file(dir + "/s.txt", script);
        opt.script = dir + "/s.txt";
    }
    opt.fixed_clock = true;
    opt.clock_start = plat::LocalTime{2025, 4, 3, 9, 5, 0, 0};
    std::string error;
    if (!plat::application_initialise(opt, error)) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    auto form = std::make_unique<TForm2>();
    Form2 = form.get();
    plat::application_attach(*form);
    form->Timer1.set_enabled(false);
    arm_watchdog();
    return form;
}

void detach_headless_window(std::unique_ptr<TForm2>& form) {
    alarm(0);
    Form2 = nullptr;
    form.reset();
    plat::application_shutdown();
}

void HeadlessTest::SetUp() {
    form_ = attach_headless_window(std::string(), "");
    ASSERT_TRUE(form_);
}

void HeadlessTest::TearDown() { detach_headless_window(form_); }

void HeadlessTest::run_for(unsigned ms) {
    for (unsigned t = 0; t < ms; ++t) {
        plat::sleep_ms(1);
        plat::process_messages();
    }
}

unsigned HeadlessTest::host_pixel(int x, int y) const { return form_->canvas().get(x, y); }

}  // namespace orbatest
