#include "tests/support/headless_fixture.h"

#include "platform/platform.h"

namespace orbatest {

void HeadlessTest::SetUp() {
    plat::Options opt;
    opt.headless = true;
    opt.fixed_clock = true;
    opt.clock_start = plat::LocalTime{2025, 4, 3, 9, 5, 0, 0};
    std::string error;
    ASSERT_TRUE(plat::application_initialise(opt, error)) << error;
    form_ = std::make_unique<TForm2>();
    Form2 = form_.get();
    plat::application_attach(*form_);
    // The start timer would enter the firmware; in-process tests call it
    // themselves.
    form_->Timer1.set_enabled(false);
}

void HeadlessTest::TearDown() {
    Form2 = nullptr;
    form_.reset();
    plat::application_shutdown();
}

void HeadlessTest::run_for(unsigned ms) {
    for (unsigned t = 0; t < ms; ++t) {
        plat::sleep_ms(1);
        plat::process_messages();
    }
}

unsigned HeadlessTest::host_pixel(int x, int y) const { return form_->canvas().get(x, y); }

}  // namespace orbatest
