/*
 * Tests the board's touch input: the 64-event queue that the window's mouse handlers fill, how
 * coordinates are cut to 16 bits, the gesture recogniser in its tap and tap-drag modes, and
 * rect_contains. Most tests post events with bc_touch_press, move and release, pull them back with
 * drain, and hand them to a GestureState through Pointer, which keeps the state after every event.
 * Each test calls touch_init first because the queue is shared global state. The window test uses
 * the headless fixture and sets bc_touch_enabled, which decides whether mouse input is queued at
 * all.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "board/bc_touch.h"
#include "board/touch_gesture.h"
#include "board/vcl_main.h"
#include "tests/support/headless_fixture.h"

namespace {

// Empties the queue without yielding and returns the events in the order they were posted; an
// empty queue gives an empty vector.
std::vector<TouchEvent> drain() {
    std::vector<TouchEvent> out;
    TouchEvent e;
    while (touch_poll_no_yield(&e)) out.push_back(e);
    return out;
}

// Feeds what the window posts for the mouse through the queue into one
// recogniser and records its state after every event, as a screen loop
// looks at it after every feed.
struct Pointer {
    GestureState g{};
    // One snapshot per event fed, so a test can look at the state between the events of a single
    // click.
    std::vector<GestureState> after;

    // Resets the shared queue as well as the recogniser; mode is set before touch_gesture_init,
    // which keeps it.
    explicit Pointer(u8 mode) {
        touch_init();
        g.mode = mode;
        touch_gesture_init(&g);
    }
    // Posts a press followed by two moves, +2 in x and then +2 in y, which are the same three
    // events the window posts for a mouse down, so down(100, 200) leaves the pointer at (102,
    // 202).
    void down(int x, int y) {
        bc_touch_press(x, y);
        bc_touch_move(x + 2, y);
        bc_touch_move(x + 2, y + 2);
        feed();
    }
    void move(int x, int y) {
        bc_touch_move(x, y);
        feed();
    }
    void up(int x, int y) {
        bc_touch_release(x, y);
        feed();
    }
    void feed() {
        for (const TouchEvent& e : drain()) {
            touch_gesture_feed(&g, &e);
            after.push_back(g);
        }
    }
};

}  // namespace

TEST(TouchQueue, HoldsSixtyFourEventsInOrderAcrossTheWrap) {
    // Start the queue at several byte offsets so the 64 events straddle the
    // end of the storage in different places.
    for (u32 shift : {0u, 5u, 360u, 779u}) {
        SCOPED_TRACE(shift);
        touch_init();
        // Each put and get pair moves both the read and the write position on by one and leaves
        // nothing queued.
        for (u32 i = 0; i < shift; ++i) {
            ring_put(&touch_queue, 0);
            (void)ring_get(&touch_queue);
        }
        // Posts 65 moves into a queue that holds 64; the 65th (x 64) is the one dropped, so
        // earlier events are never overwritten.
        for (int i = 0; i < 65; ++i) bc_touch_move(static_cast<f32>(i), static_cast<f32>(1000 + i));
        const auto got = drain();
        ASSERT_EQ(got.size(), 64u);
        for (int i = 0; i < 64; ++i) {
            EXPECT_EQ(got[i].kind, 1);
            EXPECT_EQ(got[i].action, TOUCH_MOVE);
            EXPECT_EQ(got[i].x, i);
            EXPECT_EQ(got[i].y, 1000 + i);
        }
    }
}

TEST(TouchQueue, CoordinatesAreTruncatedAndKeptToSixteenBits) {
    touch_init();
    bc_touch_press(-5.7f, 70000.9f);
    bc_touch_release(799.99f, 0.5f);
    const auto got = drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].action, TOUCH_PRESS);
    // -5.7 truncates toward zero to -5, which as a u16 is 65536 - 5 = 65531; 70000.9 becomes
    // 70000, which wraps to 4464.
    EXPECT_EQ(got[0].x, 65531);
    EXPECT_EQ(got[0].y, 70000 - 65536);
    EXPECT_EQ(got[1].action, TOUCH_RELEASE);
    // 799.99 and 0.5 are truncated too, not rounded.
    EXPECT_EQ(got[1].x, 799);
    EXPECT_EQ(got[1].y, 0);
}

TEST(TapMode, ClickTapsOnReleaseNearThePress) {
    struct Case {
        int move_x, move_y;  // a held move before the release; 0 for none
        int up_x, up_y;
        bool tap;
    } cases[] = {
        {0, 0, 105, 204, true},
        {0, 0, 91, 191, true},    // 9 pixels off on both axes
        {0, 0, 110, 200, false},  // 10 pixels off
        {0, 0, 100, 210, false},
        {112, 200, 100, 200, false},  // held and moved away: no tap, even back home
    };
    // Distances are measured from the press at (100, 200), not from (102, 202) where down leaves
    // the pointer: (110, 200) is only 8 from the last move and still gives no tap, so an offset of
    // 10 on either axis is too far.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.up_x << "," << c.up_y);
        Pointer p(GESTURE_MODE_TAP);
        p.down(100, 200);
        EXPECT_EQ(p.g.tap.tap_flag, 0) << "not before the release";
        if (c.move_x) p.move(c.move_x, c.move_y);
        p.up(c.up_x, c.up_y);
        EXPECT_EQ(p.g.tap.tap_flag, c.tap ? 1 : 0);
        if (c.tap) {
            // The tap position recorded is the release point.
            EXPECT_EQ(+p.g.tap.last.x, c.up_x);
            EXPECT_EQ(+p.g.tap.last.y, c.up_y);
        }
    }
}

TEST(TapDragMode, ClickTapsOnThePressAndTheReleaseChangesNothing) {
    Pointer p(GESTURE_MODE_TAP_DRAG);
    p.down(100, 200);
    // Three snapshots: press, move to (102, 200), move to (102, 202); the tap shows only after the
    // second move, at that move's position.
    ASSERT_EQ(p.after.size(), 3u);
    EXPECT_EQ(p.after[1].tap.tap_flag, 0);
    const GestureState& tapped = p.after[2];
    EXPECT_EQ(tapped.tap.tap_flag, 1);
    EXPECT_EQ(+tapped.tap.last.x, 102);
    EXPECT_EQ(+tapped.tap.last.y, 202);
    // Releasing at the tap point neither clears the tap nor starts a drag.
    p.up(102, 202);
    EXPECT_EQ(p.g.tap.tap_flag, 1);
    EXPECT_EQ(p.g.drag_flag, 0);
}

TEST(TapDragMode, LongMovesDragAtOnce) {
    struct Case {
        int press_x, press_y;
        std::vector<std::pair<int, int>> moves;
        u8 direction;
        s16 dx, dy;
    } cases[] = {
        {100, 200, {{201, 200}}, GESTURE_DIR_RIGHT, 101, 0},
        {300, 200, {{199, 210}}, GESTURE_DIR_LEFT, 101, 10},
        {100, 200, {{100, 99}}, GESTURE_DIR_UP, 0, 101},
        {100, 200, {{150, 200}, {200, 200}, {250, 200}}, GESTURE_DIR_RIGHT, 150, 0},
        {100, 100, {{180, 150}, {180, 250}}, GESTURE_DIR_DOWN, 80, 150},
    };
    // A drag fires once either distance from the press is over drag_distance (100): the fourth
    // case drags only at 250, since 200 is exactly 100 from the press. abs_dx and abs_dy are also
    // taken from the press, and drag_event holds the move that fired.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.press_x << "," << c.press_y << " moves "
                                        << c.moves.size());
        Pointer p(GESTURE_MODE_TAP_DRAG);
        p.down(c.press_x, c.press_y);
        for (size_t i = 0; i < c.moves.size(); ++i) {
            p.move(c.moves[i].first, c.moves[i].second);
            EXPECT_EQ(p.g.drag_flag, i + 1 == c.moves.size() ? 1 : 0) << "after move " << i;
        }
        EXPECT_EQ(p.g.direction, c.direction);
        EXPECT_EQ(+p.g.abs_dx, c.dx);
        EXPECT_EQ(+p.g.abs_dy, c.dy);
        EXPECT_EQ(+p.g.drag_event.x, c.moves.back().first);
        EXPECT_EQ(+p.g.drag_event.y, c.moves.back().second);
        // Where the release lands doesn't matter here; it resets the press state either way.
        p.up(0, 0);
        EXPECT_EQ(p.g.drag_flag, 0) << "a release clears the drag";
        EXPECT_EQ(p.g.down, 0);
        EXPECT_EQ(p.g.anchor.kind, 0);
    }
}

TEST(TapDragMode, ThirteenthSmallMoveDragsByItsLean) {
    struct Case {
        int last_x, last_y;  // the 13th move; the press is at (100, 200)
        u8 direction;
    } cases[] = {
        {103, 197, GESTURE_DIR_UP},  // a tie is vertical: up unless it moved down
        {103, 203, GESTURE_DIR_DOWN},
        {100, 200, GESTURE_DIR_UP},  // no movement at all
        {105, 201, GESTURE_DIR_RIGHT},
        {96, 199, GESTURE_DIR_LEFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.last_x << "," << c.last_y);
        Pointer p(GESTURE_MODE_TAP_DRAG);
        p.down(100, 200);  // its two moves are the first two small moves
        // The two moves from down count as small moves 1 and 2, so this loop brings the count to
        // move_limit, 12.
        for (int i = 3; i <= 12; ++i) p.move(101, 201);
        EXPECT_EQ(p.g.drag_flag, 0) << "twelve small moves are no drag";
        // The 13th move drags even with no movement and resets move_count. The direction follows
        // the larger of |dx| and |dy| from the press; a tie is vertical and is down only if y
        // grew, so (103, 197) and (100, 200) both give up.
        p.move(c.last_x, c.last_y);
        EXPECT_EQ(p.g.drag_flag, 1);
        EXPECT_EQ(p.g.direction, c.direction);
        EXPECT_EQ(+p.g.move_count, 0);
    }
}

// touch_gesture_init resets the tap fields and the limits but keeps mode, drag_flag and
// move_count; mode 7 matches neither tap mode, so a press leaves every byte of the state as it
// was.
TEST(Gesture, InitLeavesModeAndDragPartAndOtherModesDoNothing) {
    GestureState g{};
    g.mode = 7;
    g.drag_flag = 1;
    g.move_count = 5;
    g.tap.tracking = 1;
    g.tap.tap_flag = 1;
    g.tap.count = 2;
    touch_gesture_init(&g);
    EXPECT_EQ(g.mode, 7);
    EXPECT_EQ(g.drag_flag, 1);
    EXPECT_EQ(+g.move_count, 5);
    EXPECT_EQ(g.tap.tracking + g.tap.tap_flag + g.tap.count, 0);
    EXPECT_EQ(+g.tap.limit_a, 2);
    EXPECT_EQ(+g.tap.limit_b, 1);
    EXPECT_EQ(+g.limit_c, 2);
    EXPECT_EQ(+g.drag_distance, 100);
    EXPECT_EQ(+g.move_limit, 12);
    const GestureState before = g;
    const TouchEvent press{1, TOUCH_PRESS, 10, 10, {}};
    touch_gesture_feed(&g, &press);
    EXPECT_EQ(std::memcmp(&before, &g, sizeof g), 0);
}

TEST(RectContains, InclusiveSignedRectangleUnsignedPoint) {
    struct Case {
        Rect r;
        u16 x, y;
        u8 in;
    } cases[] = {
        {{10, 20, 30, 40}, 10, 20, 1}, {{10, 20, 30, 40}, 30, 40, 1},
        {{10, 20, 30, 40}, 9, 30, 0},  {{10, 20, 30, 40}, 31, 30, 0},
        {{10, 20, 30, 40}, 20, 19, 0}, {{10, 20, 30, 40}, 20, 41, 0},
        {{-5, 0, 5, 5}, 0, 0, 1},      {{-10, -10, 10, 10}, 65531, 0, 0},
        {{0, 0, 799, 479}, 65531, 65531, 0},
    };
    // Edges are inclusive. The point is compared as unsigned, so 65531, which is -5 cut to 16
    // bits, lies outside both the rectangle around zero and the screen-sized one.
    for (const Case& c : cases)
        EXPECT_EQ(rect_contains(&c.r, c.x, c.y), c.in)
            << c.r.left << "," << c.r.top << "," << c.r.right << "," << c.r.bottom << " at "
            << c.x << "," << c.y;
}

class WindowTouch : public orbatest::HeadlessTest {};

TEST_F(WindowTouch, MousePressBecomesPressAndTwoMovesOnceTouchIsEnabled) {
    touch_init();
    // With the flag at 0 the window drops mouse input, so nothing reaches the queue until it is
    // set.
    ASSERT_EQ(bc_touch_enabled, 0);
    Form2->FormMouseDown(50, 60);
    Form2->FormMouseMove(55, 60);
    EXPECT_TRUE(drain().empty()) << "input before the boot has finished is dropped";

    bc_touch_enabled = 1;
    Form2->FormMouseDown(100, 200);
    const auto got = drain();
    ASSERT_EQ(got.size(), 3u);
    const struct { u8 action; u16 x, y; } want[] = {
        {TOUCH_PRESS, 100, 200}, {TOUCH_MOVE, 102, 200}, {TOUCH_MOVE, 102, 202}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(got[i].kind, 1);
        EXPECT_EQ(got[i].action, want[i].action) << i;
        EXPECT_EQ(got[i].x, want[i].x) << i;
        EXPECT_EQ(got[i].y, want[i].y) << i;
    }
    // Cleared again so the global is back to the 0 that this test asserted on entry.
    bc_touch_enabled = 0;
}
