/*
 * Tests how PointSeries orders its points: each added point goes into Points() sorted by ascending
 * x, points of equal x stay in the order they were added, and each change is reported to the
 * handler. The NaN cases show that insertion walks back from the end past points whose x compares
 * greater, so a NaN stops that walk and stays where it landed.
 */
#include "core/point_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace arvelle {
namespace {

struct XY {
  double x;
  double y;
  // The defaulted comparison uses double ==, so 0 and -0.0 match; the negative-zero case therefore
  // checks only that the point added second stays second.
  bool operator==(const XY&) const = default;
};

std::vector<XY> Order(const std::vector<XY>& added) {
  PointSeries series;
  for (const XY& p : added) series.AddXY(p.x, p.y);
  std::vector<XY> ordered;
  for (const SeriesPoint& p : series.Points()) ordered.push_back({p.x, p.y});
  return ordered;
}

struct OrderCase {
  const char* name;
  std::vector<XY> added;  // in bolt order
  std::vector<XY> marks;  // mark 0, 1, 2, ...
};

class PointSeriesOrderTest : public testing::TestWithParam<OrderCase> {};

TEST_P(PointSeriesOrderTest, NumbersPointsFromLeftToRightThenInBoltOrder) {
  // In default_four the x values -1500, 0, 0, 1500 give the marks (-1500,0), then the two zeros in
  // bolt order, (0,1500) and (0,-1500), then (1500,0).
  EXPECT_EQ(Order(GetParam().added), GetParam().marks);
}

INSTANTIATE_TEST_SUITE_P(
    Bolts, PointSeriesOrderTest,
    testing::Values(
        OrderCase{"default_four",
                  {{0, 1500}, {1500, 0}, {0, -1500}, {-1500, 0}},
                  {{-1500, 0}, {0, 1500}, {0, -1500}, {1500, 0}}},
        OrderCase{"six_bolts",
                  {{0, 1500},
                   {1299.04, 750},
                   {1299.04, -750},
                   {0, -1500},
                   {-1299.04, -750},
                   {-1299.04, 750}},
                  {{-1299.04, -750},
                   {-1299.04, 750},
                   {0, 1500},
                   {0, -1500},
                   {1299.04, 750},
                   {1299.04, -750}}},
        OrderCase{"two_bolts", {{0, 1500}, {0, -1500}}, {{0, 1500}, {0, -1500}}},
        OrderCase{"one_bolt", {{0, 1500}}, {{0, 1500}}},
        OrderCase{
            "start_angle_45",
            {{1060.66, 1060.66}, {1060.66, -1060.66}, {-1060.66, -1060.66}, {-1060.66, 1060.66}},
            {{-1060.66, -1060.66}, {-1060.66, 1060.66}, {1060.66, 1060.66}, {1060.66, -1060.66}}},
        OrderCase{"negative_zero_equals_zero",
                  {{0, 1}, {-0.0, 2}, {-1, 3}},
                  {{-1, 3}, {0, 1}, {-0.0, 2}}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(PointSeries, ClearRemovesEveryPointAndReportsEachChange) {
  PointSeries series;
  int changes = 0;
  series.SetChangeHandler([&] { ++changes; });
  series.AddXY(1, 2);
  series.AddXY(0, 3);
  EXPECT_EQ(series.Count(), 2);
  series.Clear();
  EXPECT_EQ(series.Count(), 0);
  EXPECT_TRUE(series.Points().empty());
  // Two additions and one Clear: Clear reports its removal as a single change, not one per point.
  EXPECT_EQ(changes, 3);
}

TEST(PointSeries, KeepsLabelAndColourWithTheirPoint) {
  PointSeries series;
  series.AddXY(5, 0, "b", 7);
  // The point at x 1 moves in front and carries its label with it, while the colour it was not
  // given is kSeriesDefaultColor.
  series.AddXY(1, 0, "a");
  ASSERT_EQ(series.Points().size(), 2u);
  EXPECT_EQ(series.Points()[0].label, "a");
  EXPECT_EQ(series.Points()[0].color, kSeriesDefaultColor);
  EXPECT_EQ(series.Points()[1].color, 7u);
}

TEST(PointSeries, NaNStaysWhereTheSearchFromTheEndLeavesIt) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  PointSeries series;
  series.AddXY(1, 0);
  series.AddXY(nan, 1);  // nothing compares greater: appended
  series.AddXY(0, 2);    // the NaN does not compare greater either: after it
  series.AddXY(3, 3);    // greater than the last point: appended
  const auto& points = series.Points();
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[0].x, 1);
  EXPECT_TRUE(std::isnan(points[1].x));
  EXPECT_EQ(points[2].x, 0);
  EXPECT_EQ(points[3].x, 3);
}

TEST(PointSeries, EqualXKeepBoltOrderAmongManyPoints) {
  // 36 bolts 10 degrees apart: bolts k and 18 - k, and 18 + k and 36 - k, share their X.
  // Past 16 points an unstable sort no longer keeps such pairs in the order they came.
  PointSeries series;
  for (int bolt = 0; bolt < 36; ++bolt) {
    // Rounding to hundredths makes mirrored bolts give exactly equal x, so ties really occur; for
    // example, bolt 27 alone reaches -1500, and then bolts 26 and 28 tie.
    const double x = std::round(1500 * std::sin(bolt * std::numbers::pi / 18) * 100) / 100;
    series.AddXY(x, bolt);
  }
  std::vector<int> boltOfMark;
  for (const SeriesPoint& p : series.Points()) boltOfMark.push_back(static_cast<int>(p.y));
  EXPECT_EQ(boltOfMark, (std::vector<int>{27, 26, 28, 25, 29, 24, 30, 23, 31, 22, 32, 21,
                                          33, 20, 34, 19, 35, 0,  18, 1,  17, 2,  16, 3,
                                          15, 4,  14, 5,  13, 6,  12, 7,  11, 8,  10, 9}));
}

TEST(PointSeries, EqualXGoAfterEachOtherBehindANaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  PointSeries series;
  series.AddXY(nan, 0);
  series.AddXY(1, 1);
  series.AddXY(1, 2);
  // Walking back, 1 > 0 holds twice, then the NaN does not compare greater, so the new point stops
  // right after it.
  series.AddXY(0, 3);  // before both, after the NaN
  const auto& points = series.Points();
  ASSERT_EQ(points.size(), 4u);
  EXPECT_TRUE(std::isnan(points[0].x));
  EXPECT_EQ(points[1].y, 3);
  EXPECT_EQ(points[2].y, 1);
  EXPECT_EQ(points[3].y, 2);
}

TEST(PointSeries, AddingAfterReadingKeepsTheOrder) {
  PointSeries series;
  series.AddXY(2, 0);
  ASSERT_EQ(series.Points().size(), 1u);
  // Reading Points() between additions must not freeze the order: the later, smaller x still goes
  // first.
  series.AddXY(1, 0);
  ASSERT_EQ(series.Points().size(), 2u);
  EXPECT_EQ(series.Points()[0].x, 1);
}

}  // namespace
}  // namespace arvelle
