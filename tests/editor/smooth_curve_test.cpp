// Smooth curve paths: the Bézier control points, the clamped end neighbours and the closed form.
#include <gtest/gtest.h>

#include <array>

#include "editor/vector/smooth_curve.h"

namespace {

using platform::Path;
using platform::Point;
using Verb = platform::Path::Verb;

// Feeds short point lists to the path builder and checks the segments that come back, both their
// kinds and their coordinates. A symmetric peak of three points serves the open and the closed
// form, so the control points can be worked out by hand. Coordinates are compared within 1e-4,
// since the sixths are computed in floating point.
void expectPoint(Point actual, Point expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

constexpr std::array<Point, 3> kPeak{{{0, 0}, {12, 12}, {24, 0}}};

TEST(SmoothCurvePath, ControlPointsFollowTheNeighboursAndHoldAtTheEnds) {
    // The baseline of 99 must leave no trace in an open path, which is one move and a cubic for
    // each pair of neighbouring points.
    const Path path = editor::vector::smoothCurvePath(kPeak, false, 99.0f);
    const auto segments = path.segments();
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0].verb, Verb::moveTo);
    expectPoint(segments[0].to, {0, 0}, "start");

    // First segment: the point before P0 is P0 itself.
    EXPECT_EQ(segments[1].verb, Verb::cubicTo);
    expectPoint(segments[1].control1, {2, 2}, "P0 + (P1 - P0)/6");
    // P0 and P2 are equally high, so P1's controls, (8, 12) here and (16, 12) in the next segment,
    // lie level with it and the curve passes through without a corner.
    expectPoint(segments[1].control2, {8, 12}, "P1 - (P2 - P0)/6");
    expectPoint(segments[1].to, {12, 12}, "P1");

    // Last segment: the point after P2 is P2 itself.
    expectPoint(segments[2].control1, {16, 12}, "P1 + (P2 - P0)/6");
    expectPoint(segments[2].control2, {22, 2}, "P2 - (P2 - P1)/6");
    expectPoint(segments[2].to, {24, 0}, "P2");
}

TEST(SmoothCurvePath, AClosedPathRunsDownToTheBaselineAtBothEnds) {
    const Path path = editor::vector::smoothCurvePath(kPeak, true, 40.0f);
    const auto segments = path.segments();
    ASSERT_EQ(segments.size(), 6u);
    EXPECT_EQ(segments[0].verb, Verb::moveTo);
    expectPoint(segments[0].to, {0, 40}, "starts on the baseline");
    EXPECT_EQ(segments[1].verb, Verb::lineTo);
    expectPoint(segments[1].to, {0, 0}, "up to the first point");
    EXPECT_EQ(segments[2].verb, Verb::cubicTo);
    EXPECT_EQ(segments[3].verb, Verb::cubicTo);
    EXPECT_EQ(segments[4].verb, Verb::lineTo);
    expectPoint(segments[4].to, {24, 40}, "down below the last point");
    EXPECT_EQ(segments[5].verb, Verb::close);
}

TEST(SmoothCurvePath, EmptyAndSinglePointInputs) {
    // No points give an empty path even when closed, not a stub on the baseline.
    EXPECT_TRUE(editor::vector::smoothCurvePath({}, true, 0.0f).empty());
    const std::array<Point, 1> one{{{5, 6}}};
    const Path open = editor::vector::smoothCurvePath(one, false, 0.0f);
    ASSERT_EQ(open.segments().size(), 1u);
    expectPoint(open.segments()[0].to, {5, 6}, "a lone point");
}

}  // namespace
