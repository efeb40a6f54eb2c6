/*
 * Tests PitchCircleModel's bolt-circle calculation through its text interface: FormCreate writes
 * the header, a test sets the texts in model.inputs, and BitBtn2Click runs the calculation. The
 * results are then read back as texts from the bolt table AdvStringGrid1, the sum row
 * AdvStringGrid2, the fields Edit1 and Edit2, and the points of Series1. The helpers turn these
 * into vectors, so that a whole table is compared in one expectation. Parameterized cases check
 * that a run stopped by bad input or a floating-point fault leaves exactly what it had written,
 * with test::FailureMessage giving the message. Further tests cover angle layout, rounding order,
 * bolt counts around the table's own row count, and the decimal comma.
 */
#include "core/calculation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "failure_message.h"
#include "separator_guard.h"

namespace arvelle {
namespace {

using Rows = std::vector<std::vector<std::string>>;
// Row 0 of the bolt table after FormCreate; the tests below read its columns by index: 0 bolt
// number, 1 angle, 2 X, 3 Y, 4 X^2, 5 Y^2, 6 force.
const std::vector<std::string> kHeader = {"Bolts", "Angle", "X Axis", "Y Axis",
                                          "X^2",   "Y^2",   "P [kN]"};

// The rows of the results table from row 0 to the last row holding any text.
Rows TableRows(const StringGrid& table) {
  // last starts at 0, so row 0 is returned even from an empty table. Empty rows that lie before
  // the last row holding text are kept, so a gap in the table still shows up in a comparison. Note
  // that GetCellEx takes the column first.
  int last = 0;
  for (int r = 0; r < table.RowCount(); ++r) {
    for (int c = 0; c < table.ColCount(); ++c) {
      if (!table.GetCellEx(c, r).empty()) last = r;
    }
  }
  Rows rows;
  for (int r = 0; r <= last; ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < table.ColCount(); ++c) row.push_back(table.GetCellEx(c, r));
    rows.push_back(row);
  }
  return rows;
}

// In the expectations below, only columns 4 and 5 of this row ever hold text: the sums of X^2 and
// Y^2.
std::vector<std::string> SumRow(const PitchCircleModel& model) {
  std::vector<std::string> row;
  for (int c = 0; c < 7; ++c) row.push_back(model.AdvStringGrid2.GetCellEx(c, 0));
  return row;
}

// The pairs come in Series1's own order, which is not the table's: in the default run the first
// point is bolt 3's (-1500, 0).
std::vector<std::pair<double, double>> ChartPoints(const PitchCircleModel& model) {
  std::vector<std::pair<double, double>> points;
  for (const SeriesPoint& p : model.Series1.Points()) points.emplace_back(p.x, p.y);
  return points;
}

// The text of a coordinate mirrored through the centre ("0" stays "0").
std::string RoundTripNegated(const std::string& text) {
  // Any other text gains or loses a leading '-', e.g. "1172.77" gives "-1172.77" and "-333.85"
  // gives "333.85".
  if (text == "0") return text;
  return text[0] == '-' ? text.substr(1) : "-" + text;
}

// Every test on this fixture starts after FormCreate, so the header row exists before the first
// BitBtn2Click.
class CalculationTest : public testing::Test {
 protected:
  CalculationTest() { model.FormCreate(); }
  PitchCircleModel model;
};

TEST_F(CalculationTest, FormCreateWritesTheHeaderRowOnly) {
  EXPECT_EQ(TableRows(model.AdvStringGrid1), Rows{kHeader});
  EXPECT_EQ(SumRow(model), std::vector<std::string>(7));
  EXPECT_EQ(model.Series1.Count(), 0);
}

// Four bolts from 0 degrees on a radius of 1500. The sums are 2 x 1500^2 = 4500000 each. The four
// forces add up to 2 x -128.33 + 2 x -41.67 = -340, the value the 120-bolt test balances around.
// Edit2 equals 1500 x the step in radians, here 1500 x pi/2 = 2356.19.
TEST_F(CalculationTest, DefaultInputs) {
  model.BitBtn2Click();
  EXPECT_EQ(TableRows(model.AdvStringGrid1),
            (Rows{kHeader,
                  {"0", "0", "0", "1500", "0", "2250000", "-128.33"},
                  {"1", "90", "1500", "0", "2250000", "0", "-128.33"},
                  {"2", "180", "0", "-1500", "0", "2250000", "-41.67"},
                  {"3", "270", "-1500", "0", "2250000", "0", "-41.67"}}));
  EXPECT_EQ(SumRow(model), (std::vector<std::string>{"", "", "", "", "4500000", "4500000", ""}));
  EXPECT_EQ(model.Edit1, "90");
  EXPECT_EQ(model.Edit2, "2356.19");
  EXPECT_EQ(ChartPoints(model),
            (std::vector<std::pair<double, double>>{{-1500, 0}, {0, 1500}, {0, -1500}, {1500, 0}}));
  // EXPECT_EQ on the pairs takes -0 as equal to 0, so the sign is checked on its own.
  EXPECT_TRUE(std::signbit(model.Series1.Points()[0].y)) << "bolt 3's Y rounds to -0";
}

// The step is 360/7 = 51.428..., written as 51.43. With fewer than 100 bolts the rounded step is
// added bolt by bolt, so bolt 6 lies at 6 x 51.43 = 308.58, not at 6 x 360/7 = 308.57.
TEST_F(CalculationTest, SevenBoltsBuildTheAnglesFromTheRoundedStep) {
  model.inputs.n_Edit = "7";
  model.BitBtn2Click();
  EXPECT_EQ(TableRows(model.AdvStringGrid1),
            (Rows{kHeader,
                  {"0", "0", "0", "1500", "0", "2250000", "-73.33"},
                  {"1", "51.43", "1172.77", "935.21", "1375389.47", "874617.74", "-83.37"},
                  {"2", "102.86", "1462.38", "-333.85", "2138555.26", "111455.82", "-67.2"},
                  {"3", "154.29", "650.72", "-1351.5", "423436.52", "1826552.25", "-37"},
                  {"4", "205.72", "-650.96", "-1351.39", "423748.92", "1826254.93", "-15.52"},
                  {"5", "257.15", "-1462.43", "-333.6", "2138701.5", "111288.96", "-18.92"},
                  {"6", "308.58", "-1172.61", "935.41", "1375014.21", "874991.87", "-44.66"}}));
  EXPECT_EQ(SumRow(model)[4], "7874845.88");
  EXPECT_EQ(SumRow(model)[5], "7875161.57");
  EXPECT_EQ(model.Edit1, "51.43");
  EXPECT_EQ(model.Edit2, "1346.4");
}

// A run that stops must leave exactly what it had written.
struct StopCase {
  const char* name;
  // Applied to the inputs after the default run, just before the run under test.
  std::function<void(InputTexts&)> inputs;
  Rows table;
  std::vector<std::string> sums;  // after a successful default run first
  std::string edit1, edit2;
  // The number of Series1 points after the run; it shows how many bolts were plotted before the
  // stop.
  std::size_t chartPoints;
  std::string message;  // "" when the run completes
};

class CalculationStopTest : public testing::TestWithParam<StopCase> {};

// A default run goes first, so each case shows which of the sums, Edit1, Edit2 and chart points a
// later run replaces. For example, no_bolts keeps kDefaultSums and "90", while negative_bolts
// writes zero sums and "-90".
TEST_P(CalculationStopTest, LeavesTheStateOfTheStep) {
  const StopCase& c = GetParam();
  PitchCircleModel model;
  model.FormCreate();
  model.BitBtn2Click();  // an earlier run whose sums and summaries may stay
  c.inputs(model.inputs);
  // The expected text is "" for a run that ends without an exception.
  EXPECT_EQ(test::FailureMessage([&] { model.BitBtn2Click(); }), c.message);
  EXPECT_EQ(TableRows(model.AdvStringGrid1), c.table);
  EXPECT_EQ(SumRow(model), c.sums);
  EXPECT_EQ(model.Edit1, c.edit1);
  EXPECT_EQ(model.Edit2, c.edit2);
  EXPECT_EQ(model.Series1.Points().size(), c.chartPoints);
}

// The sum row of the default run, which a run that stops early leaves in place.
const std::vector<std::string> kDefaultSums = {"", "", "", "", "4500000", "4500000", ""};
// The sum row that a run writes when no bolt adds to the squares, e.g. a count of -4 or 0.5.
const std::vector<std::string> kZeroSums = {"", "", "", "", "0", "0", ""};

// one_bolt writes bolt 0 and sums of 0 and 2250000, then stops with an invalid operation before
// any force is written. negative_bolts and half_a_bolt finish without an error and write no rows;
// their steps are 360/-4 = -90 and 360/0.5 = 720. huge_diameter writes bolt 0's Y of 5E154 and its
// X^2 of 0, then storing (5E154)^2 overflows a double. 1e400 and 65537 fail before any row is
// written.
INSTANTIATE_TEST_SUITE_P(
    Inputs, CalculationStopTest,
    testing::Values(
        StopCase{"one_bolt",
                 [](InputTexts& in) { in.n_Edit = "1"; },
                 Rows{kHeader, {"0", "0", "0", "1500", "0", "2250000", ""}},
                 {"", "", "", "", "0", "2250000", ""},
                 "90",
                 "2356.19",
                 1,
                 "Invalid floating point operation"},
        StopCase{"no_bolts", [](InputTexts& in) { in.n_Edit = "0"; }, Rows{kHeader}, kDefaultSums,
                 "90", "2356.19", 0, "Floating point division by zero"},
        StopCase{"negative_bolts", [](InputTexts& in) { in.n_Edit = "-4"; }, Rows{kHeader},
                 kZeroSums, "-90", "-2356.19", 0, ""},
        StopCase{"half_a_bolt", [](InputTexts& in) { in.n_Edit = "0.5"; }, Rows{kHeader}, kZeroSums,
                 "720", "18849.56", 0, ""},
        StopCase{"start_angle_abc", [](InputTexts& in) { in.alpha_Edit = "abc"; }, Rows{kHeader},
                 kDefaultSums, "90", "2356.19", 0, "'abc' is not a valid floating point value"},
        StopCase{"first_bad_field_in_reading_order",
                 [](InputTexts& in) {
                   // Mx_Edit is read before alpha_Edit, so Mx's 'x' is the fault reported even
                   // though the angle is bad too.
                   in.alpha_Edit = "abc";
                   in.Mx_Edit = "x";
                 },
                 Rows{kHeader}, kDefaultSums, "90", "2356.19", 0,
                 "'x' is not a valid floating point value"},
        StopCase{"huge_diameter", [](InputTexts& in) { in.D_Edit = "1e155"; },
                 Rows{kHeader, {"0", "0", "0", "5E154", "0", "", ""}}, kDefaultSums, "90",
                 "2356.19", 0, "Floating point overflow"},
        StopCase{"diameter_beyond_double", [](InputTexts& in) { in.D_Edit = "1e400"; },
                 Rows{kHeader}, kDefaultSums, "90", "2356.19", 0, "Floating point overflow"},
        StopCase{"two_bolts_at_90_and_270",
                 [](InputTexts& in) {
                   // Both bolts have Y = 0, so the sum of Y^2 is 0. The run writes both rows, both
                   // chart points and the sums, then stops with an invalid operation before any
                   // force.
                   in.n_Edit = "2";
                   in.alpha_Edit = "90";
                 },
                 Rows{kHeader,
                      {"0", "90", "1500", "0", "2250000", "0", ""},
                      {"1", "270", "-1500", "0", "2250000", "0", ""}},
                 {"", "", "", "", "4500000", "0", ""},
                 "90",
                 "2356.19",
                 2,
                 "Invalid floating point operation"},
        StopCase{
            "zero_diameter",
            [](InputTexts& in) {
              // Every coordinate and both sums are 0. Both bolt rows are written before the run
              // stops with an invalid operation.
              in.D_Edit = "0";
              in.n_Edit = "2";
            },
            Rows{kHeader, {"0", "0", "0", "0", "0", "0", ""}, {"1", "180", "0", "0", "0", "0", ""}},
            kZeroSums, "90", "2356.19", 2, "Invalid floating point operation"},
        StopCase{"squares_rounding_to_zero_under_a_nonzero_coordinate",
                 [](InputTexts& in) {
                   // The coordinates are +-0.01, and their squares (0.0001) are written as "0" at
                   // two decimals. With sums of 0 and coordinates that are not zero, the force
                   // step raises division by zero instead. Bolt 3 also lies at 360, not at 0.
                   in.D_Edit = "0.02";
                   in.alpha_Edit = "90";
                 },
                 Rows{kHeader,
                      {"0", "90", "0.01", "0", "0", "0", ""},
                      {"1", "180", "0", "-0.01", "0", "0", ""},
                      {"2", "270", "-0.01", "0", "0", "0", ""},
                      {"3", "360", "0", "0.01", "0", "0", ""}},
                 kZeroSums, "90", "2356.19", 4, "Floating point division by zero"},
        StopCase{"too_many_bolts", [](InputTexts& in) { in.n_Edit = "65537"; }, Rows{kHeader},
                 kDefaultSums, "90", "2356.19", 0, "The number of bolts must not exceed 65536"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The bound on the number of bolts is checked once every field has been read.
INSTANTIATE_TEST_SUITE_P(BoltLimit, CalculationStopTest,
                         testing::Values(StopCase{"too_many_bolts_and_a_bad_start_angle",
                                                  [](InputTexts& in) {
                                                    // If the bolt limit were checked first, the message
                                                    // would be the limit's; this case fixes the order.
                                                    in.n_Edit = "65537";
                                                    in.alpha_Edit = "abc";
                                                  },
                                                  Rows{kHeader}, kDefaultSums, "90", "2356.19", 0,
                                                  "'abc' is not a valid floating point value"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The step is 360/4.5 = 80, but only four whole bolts are laid out.
TEST_F(CalculationTest, FractionalBoltCountLaysOutWholeBolts) {
  model.inputs.n_Edit = "4.5";
  model.BitBtn2Click();
  const Rows rows = TableRows(model.AdvStringGrid1);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[1][1], "0");
  EXPECT_EQ(rows[2][1], "80");
  EXPECT_EQ(rows[3][1], "160");
  EXPECT_EQ(rows[4][1], "240");
  EXPECT_EQ(model.Edit1, "80");
}

// Each step of 90 is added to the previous angle, and nothing reduces the sum modulo 360.
TEST_F(CalculationTest, AnglesAreNotBroughtBackBelowAFullTurn) {
  model.inputs.alpha_Edit = "300";
  model.BitBtn2Click();
  const Rows rows = TableRows(model.AdvStringGrid1);
  EXPECT_EQ((std::vector<std::string>{rows[1][1], rows[2][1], rows[3][1], rows[4][1]}),
            (std::vector<std::string>{"300", "390", "480", "570"}));
}

// With D = -3000, every X and Y changes sign, while the squares, the sums and Edit1 stay the same;
// Edit2 becomes -1346.4.
TEST_F(CalculationTest, NegativeDiameterMirrorsThroughTheCentre) {
  PitchCircleModel positive;
  positive.inputs.n_Edit = "7";
  positive.BitBtn2Click();
  model.inputs.n_Edit = "7";
  model.inputs.D_Edit = "-3000";
  model.BitBtn2Click();
  for (int r = 1; r <= 7; ++r) {
    for (int c : {2, 3}) {
      EXPECT_EQ(model.AdvStringGrid1.GetCellEx(c, r),
                RoundTripNegated(positive.AdvStringGrid1.GetCellEx(c, r)))
          << c << "," << r;
    }
    EXPECT_EQ(model.AdvStringGrid1.GetCellEx(4, r), positive.AdvStringGrid1.GetCellEx(4, r));
    EXPECT_EQ(model.AdvStringGrid1.GetCellEx(5, r), positive.AdvStringGrid1.GetCellEx(5, r));
  }
  EXPECT_EQ(SumRow(model), SumRow(positive));
  EXPECT_EQ(model.Edit2, "-1346.4");
}

// The start angle text is written as typed, with more than the two decimals of the computed
// angles: 12.345678 + 90 = 102.345678.
TEST_F(CalculationTest, StartAngleKeepsAllItsDigits) {
  model.inputs.alpha_Edit = "12.345678";
  model.BitBtn2Click();
  EXPECT_EQ(model.AdvStringGrid1.GetCellEx(1, 1), "12.345678");
  EXPECT_EQ(model.AdvStringGrid1.GetCellEx(1, 2), "102.345678");
}

TEST_F(CalculationTest, EachAngleIsThePreviousTextReadBackPlusTheStep) {
  // Fifteen digits of start angle: from 132.3456789012345 on the sum needs a 16th digit, so
  // the text read back differs from alpha + (i - 1) s ("132.345678901234" for bolt 2).
  model.inputs.alpha_Edit = "12.3456789012345";
  model.inputs.n_Edit = "6";
  model.BitBtn2Click();
  std::vector<std::string> angles;
  for (int r = 1; r <= 6; ++r) angles.push_back(model.AdvStringGrid1.GetCellEx(1, r));
  // Each angle is 60 more than the previous angle's 15-digit text. Bolt 2's rounding up to ...235
  // therefore carries into bolts 3 to 5.
  EXPECT_EQ(angles,
            (std::vector<std::string>{"12.3456789012345", "72.3456789012345", "132.345678901235",
                                      "192.345678901235", "252.345678901235", "312.345678901235"}));
}

TEST_F(CalculationTest, MomentTermsAreDividedByTheSumBeforeTheUnitFactor) {
  // Bolt 12 lies at (274.71, -274.71): its two moment terms cancel exactly, leaving the tie
  // -10.625 give or take the rounding of (Mx x) / sum X^2 x 1000, which decides -10.62;
  // (Mx x) x 1000 / sum X^2 would give -10.63.
  model.inputs.D_Edit = "777";
  // The step is 360/32 = 11.25, as Edit1 shows. Bolt 12 (row 13) lies at 135 degrees on a radius
  // of 388.5, giving 388.5 x cos 45 = 274.71.
  model.inputs.n_Edit = "32";
  model.BitBtn2Click();
  EXPECT_EQ(model.AdvStringGrid1.GetCellEx(2, 13), "274.71");
  EXPECT_EQ(model.AdvStringGrid1.GetCellEx(3, 13), "-274.71");
  EXPECT_EQ(SumRow(model)[4], "2414944.42");
  EXPECT_EQ(SumRow(model)[5], "2414944.42");
  std::vector<std::string> forces;
  for (int r = 1; r <= 32; ++r) forces.push_back(model.AdvStringGrid1.GetCellEx(6, r));
  EXPECT_EQ(forces,
            (std::vector<std::string>{
                "-31.54", "-35.22", "-37.95", "-39.63", "-40.2",  "-39.63", "-37.95", "-35.22",
                "-31.54", "-27.06", "-21.94", "-16.4",  "-10.62", "-4.85",  "0.69",   "5.81",
                "10.29",  "13.97",  "16.7",   "18.38",  "18.95",  "18.38",  "16.7",   "13.97",
                "10.29",  "5.81",   "0.69",   "-4.85",  "-10.62", "-16.4",  "-21.94", "-27.06"}));
  EXPECT_EQ(model.Edit1, "11.25");
  EXPECT_EQ(model.Edit2, "76.28");
}

// The second run starts from a full table, and it must give the same rows and chart points as the
// first.
TEST_F(CalculationTest, RunningTwiceGivesTheSameResult) {
  model.inputs.n_Edit = "6";
  model.BitBtn2Click();
  const Rows first = TableRows(model.AdvStringGrid1);
  const auto firstPoints = ChartPoints(model);
  model.BitBtn2Click();
  EXPECT_EQ(TableRows(model.AdvStringGrid1), first);
  EXPECT_EQ(ChartPoints(model), firstPoints);
}

TEST_F(CalculationTest, MoreThan99BoltsGetRowsThatAreSummed) {
  model.inputs.n_Edit = "120";
  model.BitBtn2Click();
  const StringGrid& table = model.AdvStringGrid1;
  // The table grows to the header plus 120 bolt rows.
  ASSERT_EQ(table.RowCount(), 121);
  EXPECT_EQ(table.GetCellEx(0, 120), "119");
  EXPECT_EQ(model.Series1.Count(), 120);
  // Every bolt is in the sums: with 120 evenly spaced bolts, sum X^2 is close to
  // n r^2 / 2 = 135000000; a sum over 99 rows only would be far below.
  const double sumX2 = std::stod(model.AdvStringGrid2.GetCellEx(4, 0));
  EXPECT_NEAR(sumX2, 135000000.0, 1000.0);
  // Rows 1 and 61 hold bolts 0 and 60, half a turn apart. In the check that follows, their moment
  // terms cancel and 2 N/n remains, where N = -340.
  for (int r = 1; r <= 120; ++r) EXPECT_FALSE(table.GetCellEx(6, r).empty()) << r;
  // The forces of opposite bolts balance around N / n.
  EXPECT_NEAR(std::stod(table.GetCellEx(6, 1)) + std::stod(table.GetCellEx(6, 61)),
              2 * -340.0 / 120, 0.011);
}

// The table's own rows hold the header and 99 bolts: 100 bolts is the first count that
// needs one more row. Each count below fills exactly its rows, and the sums take every bolt.
class BoltRowsAtTheTablesEdgeTest : public testing::TestWithParam<int> {};

// Runs 99, 100 and 101 bolts, so that the table's growth starts exactly where the bolts outgrow
// kTableRows.
TEST_P(BoltRowsAtTheTablesEdgeTest, EveryBoltHasItsRowAndIsSummed) {
  const int n = GetParam();
  PitchCircleModel model;
  model.FormCreate();
  model.inputs.n_Edit = std::to_string(n);
  ASSERT_EQ(test::FailureMessage([&] { model.BitBtn2Click(); }), "");
  const StringGrid& table = model.AdvStringGrid1;
  // The table never has fewer than kTableRows rows. 99 bolts keep 100 rows, and 101 bolts need
  // 102.
  EXPECT_EQ(table.RowCount(), std::max(n + 1, kTableRows));
  // No row after bolt n - 1 holds text.
  ASSERT_EQ(TableRows(table).size(), static_cast<std::size_t>(n) + 1);
  double sumX2 = 0.0, sumY2 = 0.0;
  for (int r = 1; r <= n; ++r) {
    ASSERT_EQ(table.GetCellEx(0, r), std::to_string(r - 1));
    for (int c = 1; c < table.ColCount(); ++c) ASSERT_FALSE(table.GetCellEx(c, r).empty()) << r;
    sumX2 += std::stod(table.GetCellEx(4, r));
    sumY2 += std::stod(table.GetCellEx(5, r));
  }
  // The sums must equal the sums of the written squares to within 0.01, so no bolt is left out.
  EXPECT_NEAR(std::stod(model.AdvStringGrid2.GetCellEx(4, 0)), sumX2, 0.01);
  EXPECT_NEAR(std::stod(model.AdvStringGrid2.GetCellEx(5, 0)), sumY2, 0.01);
  EXPECT_EQ(model.Series1.Count(), n);
}

INSTANTIATE_TEST_SUITE_P(Counts, BoltRowsAtTheTablesEdgeTest, testing::Values(99, 100, 101));

// After 300 bolts and 301 rows, a run with 4 bolts brings the table back to kTableRows instead of
// keeping the extra rows.
TEST_F(CalculationTest, ClearingAfterManyBoltsShrinksTheTable) {
  model.inputs.n_Edit = "300";
  model.BitBtn2Click();
  EXPECT_EQ(model.AdvStringGrid1.RowCount(), 301);
  model.inputs.n_Edit = "4";
  model.BitBtn2Click();
  EXPECT_EQ(model.AdvStringGrid1.RowCount(), kTableRows);
}

// 65536 bolts give 65537 rows. The step 360/65536 = 0.0055 is written as 0.01.
TEST_F(CalculationTest, TheLargestNumberOfBoltsFitsOneWorksheet) {
  model.inputs.n_Edit = "65536";
  model.BitBtn2Click();
  EXPECT_EQ(model.AdvStringGrid1.RowCount(), 65537);
  EXPECT_EQ(model.AdvStringGrid1.GetCellEx(0, 65536), "65535");
  EXPECT_EQ(model.Edit1, "0.01");
}

// From 100 bolts on each bolt is placed on its own, alpha + 360 k / n rounded to hundredths,
// instead of adding up the rounded step: with 4999 bolts that left a gap of 10 degrees at
// the top, with 65536 the bolts ran round the circle 1.82 times.
struct ClosedRingCase {
  const char* bolts;
  const char* alpha;
  // The numeric form of alpha, used for each bolt's expected place alpha + 360k/n.
  double alphaValue;
  const char* lastAngle;  // the text of bolt n - 1's angle
  const char* step;       // "Degree between bolts", 360 / n rounded as before
};

TEST(ClosedRing, EveryBoltSitsWithinHalfAHundredthOfItsPlace) {
  const ClosedRingCase cases[] = {
      {"100", "0", 0.0, "356.4", "3.6"},           {"101", "0", 0.0, "356.44", "3.56"},
      {"101", "17.25", 17.25, "373.69", "3.56"},   {"4999", "0", 0.0, "359.93", "0.07"},
      {"4999", "-33.3", -33.3, "326.63", "0.07"},  {"65536", "0", 0.0, "359.99", "0.01"},
      {"65536", "200.5", 200.5, "560.49", "0.01"},
  };
  const double radius = 1500.0;
  for (const ClosedRingCase& c : cases) {
    SCOPED_TRACE(std::string(c.bolts) + " bolts from " + c.alpha);
    PitchCircleModel model;
    model.FormCreate();
    model.inputs.n_Edit = c.bolts;
    model.inputs.alpha_Edit = c.alpha;
    model.BitBtn2Click();
    const StringGrid& table = model.AdvStringGrid1;
    const int n = std::stoi(c.bolts);
    ASSERT_EQ(table.RowCount(), n + 1);
    double worstAngle = 0.0;
    double sumX = 0.0;
    double sumY = 0.0;
    for (int k = 0; k < n; ++k) {
      const double angle = std::stod(table.GetCellEx(1, k + 1));
      worstAngle = std::max(worstAngle, std::abs(angle - (c.alphaValue + 360.0 * k / n)));
      sumX += std::stod(table.GetCellEx(2, k + 1));
      sumY += std::stod(table.GetCellEx(3, k + 1));
    }
    // 0.005 is half a hundredth, and 1e-9 allows for the binary rounding of the decimal texts.
    EXPECT_LE(worstAngle, 0.005 + 1e-9);
    EXPECT_EQ(table.GetCellEx(1, n), c.lastAngle);
    EXPECT_EQ(model.Edit1, c.step);
    // Bolt n - 1 lies one step before bolt 0, which closes the ring.
    const double gap = c.alphaValue + 360.0 - std::stod(table.GetCellEx(1, n));
    // For example, 0 + 360 - 356.44 = 3.56, the step shown in Edit1.
    EXPECT_NEAR(gap, std::stod(model.Edit1), 0.01 + 1e-9);
    // The bolts balance round the centre, and the two sums of squares agree, within what
    // rounding each coordinate to hundredths allows (0.005, and 2 r 0.005 + 0.01 for a
    // square): the small errors of the angles have no sign of their own and cancel out.
    EXPECT_LE(std::abs(sumX), n * 0.005);
    EXPECT_LE(std::abs(sumY), n * 0.005);
    const double sumX2 = std::stod(model.AdvStringGrid2.GetCellEx(4, 0));
    const double sumY2 = std::stod(model.AdvStringGrid2.GetCellEx(5, 0));
    EXPECT_NEAR(sumX2, n * radius * radius / 2, n * (2 * radius * 0.005 + 0.01));
    EXPECT_LE(std::abs(sumX2 - sumY2), n * (2 * radius * 0.005 + 0.01));
  }
}

// Under the comma separator, angles, coordinates, forces, sums and Edit2 are all written with a
// comma. An input typed with a point is then refused with EConvertError.
TEST_F(CalculationTest, DecimalCommaThroughout) {
  test::SeparatorGuard comma(u',', u'.');
  model.inputs.n_Edit = "7";
  model.BitBtn2Click();
  EXPECT_EQ(model.AdvStringGrid1.GetCellEx(1, 2), "51,43");
  EXPECT_EQ(model.AdvStringGrid1.GetCellEx(2, 2), "1172,77");
  EXPECT_EQ(model.AdvStringGrid1.GetCellEx(6, 7), "-44,66");
  EXPECT_EQ(model.AdvStringGrid2.GetCellEx(4, 0), "7874845,88");
  EXPECT_EQ(model.Edit2, "1346,4");
  model.inputs.D_Edit = "3000.5";
  EXPECT_THROW(model.BitBtn2Click(), EConvertError);
}

}  // namespace
}  // namespace arvelle
