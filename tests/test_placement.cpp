// Where a window goes on a screen.
#include "widgets/Placement.h"

#include <gtest/gtest.h>

using namespace scrubbix;

namespace {

// The main window's client area (750 x 550) with the usual frame: 766 x 588 in all.
TEST(Placement, TheFrameIsCentredOnTheScreensFreeAreaAndAlwaysLiesOnTheScreen) {
    const QSize client(750, 550);
    // clientAt is the corner of the client area, not of the frame. With a panel along the bottom,
    // 1024 - 766 leaves 258, and half of that plus the 8-pixel left border gives 137; 738 - 588
    // leaves 150, and half of that plus the 30 pixels above the client area gives 105. A direction
    // in which the frame does not fit starts at the area's edge instead: a 700-wide area gives x =
    // 8, while the height is still centred at (1024 - 588) / 2 + 30 = 248.
    const struct {
        const char* what;
        QRect available, geometry;
        QMargins frame;
        QPoint clientAt;
    } cases[] = {
        {"a panel along the bottom", {0, 0, 1024, 738}, {0, 0, 1024, 768}, UsualFrame, {137, 105}},
        {"no frame known", {0, 0, 1024, 768}, {0, 0, 1024, 768}, {}, {137, 109}},
        {"no free area (a screen without an active mode): the whole screen",
         {},
         {0, 0, 1280, 1024},
         UsualFrame,
         {265, 248}},
        {"a free area of negative size: the whole screen",
         {0, 0, -375, -275},
         {0, 0, 1280, 1024},
         UsualFrame,
         {265, 248}},
        {"neither has a size: the frame at the top-left corner", {}, {}, UsualFrame, {8, 30}},
        {"neither has a size, no frame known", {0, 0, 0, 0}, {0, 0, 0, 0}, {}, {0, 0}},
        {"a second screen to the right", {1920, 0, 1280, 994}, {1920, 0, 1280, 1024}, UsualFrame, {2185, 233}},
        {"a screen to the left of the first", {-1280, 0, 1280, 1024}, {-1280, 0, 1280, 1024}, UsualFrame, {-1014, 248}},
        {"a screen smaller than the window: its title bar stays on it",
         {0, 0, 640, 480},
         {0, 0, 640, 480},
         UsualFrame,
         {8, 30}},
        {"a small second screen", {1920, 100, 640, 480}, {1920, 100, 640, 480}, UsualFrame, {1928, 130}},
        {"narrower only: centred upright", {0, 0, 700, 1024}, {0, 0, 700, 1024}, UsualFrame, {8, 248}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect placed = PlacedClientGeometry(client, c.frame, c.available, c.geometry);
        EXPECT_EQ(placed.topLeft(), c.clientAt) << placed.x() << "," << placed.y();
        // The window is moved but not shrunk, even where the screen is smaller than the client
        // area.
        EXPECT_EQ(placed.size(), client);
    }
}

} // namespace
