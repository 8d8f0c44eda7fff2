/*
 * Starts the headless platform with a fixed virtual clock and, optionally, a mouse script, then
 * creates TForm2, publishes it through the global Form2 and attaches it without a message loop;
 * detach undoes these steps in reverse order. HeadlessTest wraps the pair in SetUp and TearDown,
 * and run_for drives the virtual clock one millisecond at a time, handling messages after each
 * step.
 */
#include "tests/support/headless_fixture.h"

#include "platform/platform.h"
#include "tests/support/run_program.h"

namespace orbatest {

std::unique_ptr<TForm2> attach_headless_window(const std::string& dir, const std::string& script) {
    plat::Options opt;
    opt.headless = true;
    // An empty script writes no file and leaves the platform without a script, so DIR is then not
    // used.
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
    // A firmware routine that hangs here spins the virtual clock: the
    // test's CPU limit (test_limits.h) ends it, naming the test.
    return form;
}

void detach_headless_window(std::unique_ptr<TForm2>& form) {
    // The global is cleared before the form it points to is destroyed, and the platform is shut
    // down only after the window is gone.
    Form2 = nullptr;
    form.reset();
    plat::application_shutdown();
}

void HeadlessTest::SetUp() {
    // The script is empty, so no scratch folder is needed.
    form_ = attach_headless_window(std::string(), "");
    ASSERT_TRUE(form_);
}

void HeadlessTest::TearDown() { detach_headless_window(form_); }

void HeadlessTest::run_for(unsigned ms) {
    // Stepping 1 ms at a time lets timers that fall due within MS fire in order, each followed by
    // the messages it caused.
    for (unsigned t = 0; t < ms; ++t) {
        plat::sleep_ms(1);
        plat::process_messages();
    }
}

unsigned HeadlessTest::host_pixel(int x, int y) const { return form_->canvas().get(x, y); }

}  // namespace orbatest
