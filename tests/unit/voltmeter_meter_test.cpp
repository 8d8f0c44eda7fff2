// The voltmeter's meters in process: the range rows, the reading of a
// buffer of sample codes, the readout text, the redraw threshold, and a
// needle that leaves the face exactly as it found it. A gallery of needle
// positions is written to build/gallery/ for review.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "apps/voltmeter.h"
#include "board/bc_touch.h"
#include "board/device_info.h"
#include "board/vcl_main.h"
#include "gui/dialogs.h"
#include "gui/header_bar.h"
#include "gui/strtab.h"
#include "platform/platform.h"
#include "platform/png.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/taps.h"
#include "tests/support/run_program.h"

namespace {

// Top edge handed to vmeter_init for both meters, so the two channels' meters share one row.
constexpr s16 HEADER_BOTTOM = 56;

// Each test starts from the UI string table with language 1033 selected and preset 0 loaded. The
// meter tests then compare screen copies taken before and after vmeter_update.
class Voltmeter : public orbatest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        strtab_init(ui_text_table());
        strtab_select_language(1033);
        mode_load_preset(0);
    }
    // Meter A at a range, drawn as the screen draws it.
    VoltMeter meter(u8 range, u8 channel = 1) {
        // vmeter_init only places the meter: channel 1 spans x 5..398 and channel 2 spans x
        // 402..794. Setting range and then calling vmeter_set_range derives full scale, labels,
        // redraw step and panel format from the range code.
        VoltMeter m;
        if (channel == 1)
            vmeter_init(&m, 1, 5, 398, HEADER_BOTTOM);
        else
            vmeter_init(&m, 2, 402, 794, HEADER_BOTTOM);
        m.range = range;
        vmeter_set_range(&m);
        return m;
    }
    // A copy of the whole 800x480 canvas, so a later state can be compared pixel by pixel.
    std::vector<unsigned> screen() const {
        const auto* p = form_->canvas().pixels();
        return std::vector<unsigned>(p, p + 800 * 480);
    }
    // Pixels that differ from `before`, with the first one's position.
    int differences(const std::vector<unsigned>& before, std::string* first = nullptr) const {
        const auto now = screen();
        int n = 0;
        for (size_t i = 0; i < now.size(); ++i) {
            if (now[i] == before[i]) continue;
            if (n++ == 0 && first) *first = std::to_string(i % 800) + "," + std::to_string(i / 800);
        }
        return n;
    }
    // vmeter_update decides from value, overload and the last drawn state whether the needle is
    // redrawn at all.
    void move_to(VoltMeter* m, f32 value, u8 overload = 0) {
        m->value = value;
        m->overload = overload;
        vmeter_update(m);
    }
    // ORBA_BINARY_DIR/gallery is created if missing; a failed PNG write stops the test.
    void shot(const std::string& name) {
        const std::string dir = std::string(ORBA_BINARY_DIR) + "/gallery";
        std::filesystem::create_directories(dir);
        const plat::RgbImage img = plat::image_from_host(form_->canvas().pixels(), 800, 480);
        ASSERT_TRUE(plat::png_write(dir + "/" + name, img));
    }
};

}  // namespace

// rows is indexed by range code, so it needs one row for each code up to VMETER_RANGE_MAX. Every
// range swings 30 degrees at full scale and redraws in steps of full_scale / 64; for 5 V the step
// is 0.078125 V.
TEST_F(Voltmeter, RangeRowsGiveLabelsStepsAndPanelText) {
    struct Row {
        f32 full_scale;
        const char* labels[5];
        const char* panel;
    } rows[] = {
        {0.2f, {"0.00", "0.20", "0.10", "-0.20", "-0.10"}, "0.2V"},
        {0.5f, {"0.0", "0.50", "0.25", "-0.50", "-0.25"}, "0.5V"},
        {1.0f, {"0.0", "1.0", "0.5", "-1.0", "-0.5"}, " 1V"},
        {2.0f, {"0.0", "2.0", "1.0", "-2.0", "-1.0"}, " 2V"},
        {5.0f, {"0.0", "5.0", "2.5", "-5.0", "-2.5"}, " 5V"},
        {10.0f, {"0", "10", "5", "-10", "-5"}, "10V"},
        {20.0f, {"0", "20", "10", "-20", "-10"}, "20V"},
    };
    for (u8 r = 0; r <= VMETER_RANGE_MAX; ++r) {
        SCOPED_TRACE(int(r));
        const VoltMeter m = meter(r);
        EXPECT_EQ(m.full_scale, rows[r].full_scale);
        EXPECT_FLOAT_EQ(m.full_scale * m.degrees_per_volt, 30.0f);
        EXPECT_EQ(m.redraw_step, rows[r].full_scale / 64.0f);
        for (int i = 0; i < 5; ++i) EXPECT_STREQ(m.scale_labels[i], rows[r].labels[i]);
        char panel[16];
        // panel_format pads narrow values so the text keeps its width, e.g. " 1V" beside "10V".
        std::snprintf(panel, sizeof panel, m.panel_format, double(m.full_scale));
        EXPECT_STREQ(panel, rows[r].panel);
        EXPECT_EQ(m.value, 0.0f);
        EXPECT_EQ(m.overload, 0);
    }
    // A code without a row keeps the previous row.
    VoltMeter m = meter(3);
    // Code 9 has no row, so range 3's 2 V scale and labels stay in place.
    m.range = 9;
    vmeter_set_range(&m);
    EXPECT_EQ(m.full_scale, 2.0f);
    EXPECT_STREQ(m.scale_labels[1], "2.0");
}

TEST_F(Voltmeter, ReadingOfACodeBuffer) {
    // Volts of a code on range 6, the 20 V row, channel 1; expected values come from the same
    // conversion the meter uses.
    auto fs20 = [](int code) { return acq_code_to_volts(u8(code), 6, 1); };
    struct Case {
        const char* what;
        u8 range;
        std::vector<std::pair<int, int>> runs;  // {count, code}
        f32 value;
        u8 overload;
    } cases[] = {
        {"0 V", 6, {{1000, 128}}, 0.0f, 0},
        {"bottom code", 6, {{1000, 1}}, -20.0f, 1},
        {"below the codes", 6, {{1000, 0}}, -20.0f, 1},
        {"top code", 6, {{1000, 254}}, 20.0f, 1},
        {"above the codes", 6, {{1000, 255}}, 20.0f, 1},
        {"lowest in range", 6, {{1000, 2}}, fs20(2), 0},
        {"highest in range", 6, {{1000, 253}}, fs20(253), 0},
        {"noise of one code", 6, {{500, 127}, {500, 129}}, 0.0f, 0},
        {"spikes are left out", 6, {{990, 191}, {10, 254}}, fs20(191), 0},
        {"small range", 0, {{1000, 191}}, acq_code_to_volts(191, 0, 1), 0},
        // No code lies near the mean: the plain average.
        {"square wave", 6, {{500, 28}, {500, 228}}, (fs20(28) + fs20(228)) / 2, 0},
        {"overloaded square wave", 6, {{500, 1}, {500, 2}}, -20.0f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<u8> codes;
        // The runs are expanded into one buffer; each case's counts must add up to exactly
        // VMETER_SAMPLES, here 1000.
        for (auto [n, code] : c.runs) codes.insert(codes.end(), size_t(n), u8(code));
        ASSERT_EQ(codes.size(), VMETER_SAMPLES);
        VoltMeter m = meter(c.range);
        // Codes 0, 1, 254 and 255 pin the reading at ±20 V with overload, while 2 and 253 still
        // read in range. Ten spikes among 1000 codes are ignored, but a half-overloaded square
        // wave still reports overload.
        vmeter_read_codes(&m, codes.data());
        // float32 sums over 1000 codes: a few ulps of error per code.
        EXPECT_NEAR(m.value, c.value, 2e-4f);
        EXPECT_EQ(m.overload, c.overload);
    }
}

TEST_F(Voltmeter, MeasureReadsZeroVoltsOnBothChannels) {
    // 2000 bytes are filled so the untouched code at index 1000 can show where vmeter_measure
    // stopped writing.
    std::memset(acq_buffer_a, 200, 2000);
    std::memset(acq_buffer_b, 3, 2000);
    VoltMeter a = meter(0);
    VoltMeter b = meter(0, 2);
    // Overload starts set so the test proves vmeter_measure clears it.
    a.overload = b.overload = 1;
    // In this in-process run the first 1000 codes of each buffer end up at 128, the code that
    // reads 0 V.
    vmeter_measure(&a, &b);
    EXPECT_EQ(a.value, 0.0f);
    EXPECT_EQ(b.value, 0.0f);
    EXPECT_EQ(a.overload + b.overload, 0);
    EXPECT_EQ(acq_buffer_a[999], 128);
    EXPECT_EQ(acq_buffer_a[1000], 200) << "only the first 1000 codes are set";
    EXPECT_EQ(acq_buffer_b[999], 128);
}

TEST_F(Voltmeter, ReadoutText) {
    struct Case {
        u8 range;
        f32 value;
        u8 overload;
        const char* text;
    } cases[] = {
        {0, 0.0f, 0, "0.000"},    {0, 0.0992f, 0, "0.099"}, {1, -0.25f, 0, "-0.250"},
        {3, 1.9999f, 0, "2.000"}, {4, 2.5f, 0, "2.50"},     {5, 9.921f, 0, "9.92"},
        {6, 0.0f, 0, "0.0"},      {6, -19.85f, 0, "-19.9"}, {6, -20.0f, 1, "OR"},
        {2, 1.0f, 1, "OR"},
    };
    for (const auto& c : cases) {
        VoltMeter m = meter(c.range);
        m.value = c.value;
        m.overload = c.overload;
        char text[24];
        vmeter_format_readout(&m, text, sizeof text);
        EXPECT_STREQ(text, c.text) << int(c.range) << " " << c.value;
    }
}

TEST_F(Voltmeter, ChangesBelowTheRedrawStepLeaveTheMeterAlone) {
    // The step is 5/64 = 0.078125 V. A move to 0.07 or back to -0.07 stays within one step of the
    // last drawn 0 and leaves every pixel alone. A move to 0.08 passes the step and is drawn.
    VoltMeter m = meter(4);  // 5 V, step 5/64
    const auto upright = screen();
    move_to(&m, 0.07f);
    EXPECT_EQ(differences(upright), 0);
    EXPECT_EQ(m.last_value, 0.0f);
    move_to(&m, -0.07f);
    EXPECT_EQ(differences(upright), 0);
    move_to(&m, 0.08f);
    EXPECT_GT(differences(upright), 0);
    EXPECT_EQ(m.last_value, 0.08f);

    // The overload state alone redraws; the value is held at full scale.
    VoltMeter n = meter(2);
    const auto before = screen();
    // On the 1 V range a 7 V overload is clamped: value becomes 1.0, and the change of overload
    // alone forces the redraw.
    move_to(&n, 7.0f, 1);
    EXPECT_GT(differences(before), 0);
    EXPECT_EQ(n.value, 1.0f);
    EXPECT_EQ(n.last_overload, 1);
}

TEST_F(Voltmeter, NeedleLeavesNoPixelBehind) {
    for (u8 channel : {1, 2}) {
        for (u8 range : {0, 3, 6}) {
            SCOPED_TRACE("channel " + std::to_string(channel) + " range " + std::to_string(range));
            VoltMeter m = meter(range, channel);
            const auto upright = screen();
            const f32 fs = m.full_scale;
            // A sweep over the whole scale and back, then the ends and an
            // overload, always returning upright.
            for (int i = -64; i <= 64; i += 3) move_to(&m, fs * f32(i) / 64);
            for (int i = 64; i >= -64; i -= 5) move_to(&m, fs * f32(i) / 64);
            move_to(&m, fs, 1);
            move_to(&m, -fs, 1);
            move_to(&m, -fs);
            // Checked first, so that the final zero-difference check cannot pass merely because
            // nothing was ever drawn.
            EXPECT_GT(differences(upright), 0);
            move_to(&m, 0.0f);
            std::string where;
            EXPECT_EQ(differences(upright, &where), 0) << "first at " << where;
        }
    }
}

TEST_F(Voltmeter, Gallery) {
    // A uniform backdrop so the saved images show only the meters.
    form_->canvas().clear(0xF1F0EF);
    VoltMeter a = meter(6, 1);
    VoltMeter b = meter(2, 2);
    shot("voltmeter_upright.png");
    move_to(&a, 12.3f);
    move_to(&b, -0.42f);
    shot("voltmeter_mid.png");
    move_to(&a, 20.0f, 1);
    move_to(&b, -1.0f);
    shot("voltmeter_ends.png");
}

// ---------------------------------------------------------------- the screen's loop

namespace {

// The screen run in process on a scripted mouse, so that what it leaves
// behind in the front end and the setup can be looked at.
class VoltmeterRun : public ::testing::Test {
protected:
    void start(const std::string& script) {
        // If the headless window cannot be attached, the assertion returns with form_ still null,
        // and TearDown then skips all cleanup.
        dir_ = orbatest::scratch_dir();
        form_ = orbatest::attach_headless_window(dir_, script);
        ASSERT_TRUE(form_);
        strtab_init(ui_text_table());
        strtab_select_language(1033);
        hdr_defaults();
        mode_load_preset(0);
        devinfo_init();
        touch_init();
        bc_touch_enabled = 1;
    }
    void TearDown() override {
        // The touch flag and device info are reset and the global Form2 is cleared before form_ is
        // destroyed, then the platform is shut down.
        if (!form_) return;
        bc_touch_enabled = 0;
        devinfo_init();
        Form2 = nullptr;
        form_.reset();
        plat::application_shutdown();
    }
    unsigned rgb_at(int x, int y) const {
        const unsigned c = form_->canvas().get(x, y);
        // Bytes 0 and 2 of the canvas value are swapped to give 0xRRGGBB; a canvas value of
        // 0xFF0000 reads 0x0000FF.
        return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
    std::string dir_;
    std::unique_ptr<TForm2> form_;
};

using namespace orbatest::taps;

}  // namespace

TEST_F(VoltmeterRun, RangeArrowsSetTheFrontEndAndUnipolarFlagsAreCleared) {
    // After 200 ms the script taps A down twice, B down twice and B up once, then BACK. That
    // leaves the front end at ranges 4 and 5.
    start("wait 200\n" + VOLTMETER_A_DOWN + VOLTMETER_A_DOWN + VOLTMETER_B_DOWN + VOLTMETER_B_DOWN + VOLTMETER_B_UP +
          tap_only(BACK));
    // The unipolar flags are set first, so the test proves that vmeter_run clears them.
    mode_current.channel[0].unipolar = 1;
    mode_current.channel[1].unipolar = 1;
    vmeter_run();
    u8 range_a = 0, range_b = 0;
    afe_get_ranges(&range_a, &range_b);
    EXPECT_EQ(range_a, 4);
    EXPECT_EQ(range_b, 5);
    EXPECT_EQ(mode_current.channel[0].unipolar, 0);
    EXPECT_EQ(mode_current.channel[1].unipolar, 0);
    EXPECT_EQ(acq_buffer_a[0], 128);
}

TEST_F(VoltmeterRun, WithoutTheIdentificationRecordOnlyTheErrorBoxShows) {
    // The box's one button, as the calibration box lays it out.
    TextLabel line{233, 600, 24, TEXT_FONT_M, LABEL_CENTRE, LABEL_MIDDLE};
    MessageBoxRequest req{};
    req.style = MSGBOX_ONE_BUTTON | MSGBOX_ICON_RED;
    req.lines[0] = &line;
    req.line_count = 1;
    MessageBoxLayout lay;
    dlg_message_box_layout(&req, &lay);
    const int bx = (lay.inner[0].left + lay.inner[0].right) / 2;
    const int by = (lay.inner[0].top + lay.inner[0].bottom) / 2;
    start("wait 200\ntap " + std::to_string(bx) + " " + std::to_string(by) + "\n");
    // With the identification record marked invalid, vmeter_run shows only the error box. Filling
    // the canvas with 0x123456 lets an untouched meter pixel prove that the voltmeter was never
    // drawn.
    device_info_valid = 0;
    form_->canvas().clear(0x123456);
    vmeter_run();
    // At least 200 ms must pass, because the box only closes on the tap that the script sends
    // after its wait.
    EXPECT_GE(plat::ticks_ms(), 200u) << "the box did not wait for its button";
    EXPECT_EQ(rgb_at(lay.strip.right - 5, lay.strip.top + 5), 0x0000FFu) << "no error box";
    EXPECT_EQ(form_->canvas().get(20, 70), 0x123456u) << "the voltmeter was drawn";
}
