// The governing bolts and the sheet's texts of a calculation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/calculation.h"
#include "separator_guard.h"
#include "sheet/sheet_content.h"

namespace arvelle::sheet {
namespace {

// A table whose bolt rows hold only their numbers and forces.
StringGrid TableOfForces(const std::vector<std::string>& forces) {
  // The table has a header row plus one row per force, so bolt i sits in row i + 1. Only column 0
  // (the number) and column 6 (P) are filled. An empty force text gives a row without P.
  StringGrid table(kTableCols, static_cast<int>(forces.size()) + 1);
  for (std::size_t i = 0; i < forces.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    table.SetCellEx(0, row, std::to_string(i));
    table.SetCellEx(6, row, forces[i]);
  }
  return table;
}

// FormCreate runs before BitBtn2Click; the returned model's AdvStringGrid1 holds the calculated
// table.
PitchCircleModel Calculated(const InputTexts& inputs) {
  PitchCircleModel model;
  model.inputs = inputs;
  model.FormCreate();
  model.BitBtn2Click();
  return model;
}

// The expected bolts are table numbers, i.e. row − 1. Sharing counts the rows that hold the same
// value.
struct GoverningCase {
  const char* name;
  std::vector<std::string> forces;
  int largestBolt, largestSharing, smallestBolt, smallestSharing;
};

// For "ties at both ends", -41.67 is at bolts 0 and 2, so the largest is bolt 0 shared by 2. For
// "numbers, not texts", 10 beats 9 only as a number, so the largest is bolt 1 and the smallest is
// -10 at bolt 3.
TEST(GoverningBolts, LowestBoltNumberWinsAndSharingIsCounted) {
  const GoverningCase cases[] = {
      {"one bolt", {"12.5"}, 0, 1, 0, 1},
      {"all equal", {"-85", "-85", "-85", "-85"}, 0, 4, 0, 4},
      {"ties at both ends", {"-41.67", "-128.33", "-41.67", "-128.33"}, 0, 2, 1, 2},
      {"tie after the first", {"1", "7", "-3", "7", "-3", "2"}, 1, 2, 2, 2},
      {"numbers, not texts", {"9", "10", "-9", "-10"}, 1, 1, 3, 1},
      {"exponent form", {"1E15", "999999999999999", "-1E-5"}, 0, 1, 2, 1},
      {"a row without P is skipped", {"", "-2", "5"}, 2, 1, 1, 1},
  };
  for (const GoverningCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<GoverningBolts> governing = FindGoverningBolts(TableOfForces(c.forces));
    ASSERT_TRUE(governing);
    EXPECT_EQ(governing->largest.row - 1, c.largestBolt);
    EXPECT_EQ(governing->largest.sharing, c.largestSharing);
    EXPECT_EQ(governing->smallest.row - 1, c.smallestBolt);
    EXPECT_EQ(governing->smallest.sharing, c.smallestSharing);
  }
}

// An empty table and one whose P cells are all empty both give no governing bolts.
TEST(GoverningBolts, NoneWithoutAForce) {
  EXPECT_FALSE(FindGoverningBolts(TableOfForces({})));
  EXPECT_FALSE(FindGoverningBolts(TableOfForces({"", ""})));
}

TEST(GoverningBolts, DecimalCommasAreReadAsNumbers) {
  const test::SeparatorGuard comma(u',', u'.');
  const std::optional<GoverningBolts> governing =
      FindGoverningBolts(TableOfForces({"-41,67", "-128,33", "-41,7"}));
  ASSERT_TRUE(governing);
  // Row 1 is largest because -41.67 > -41.7. Reading the comma as a decimal separator is what
  // makes that comparison hold.
  EXPECT_EQ(governing->largest.row, 1);
  EXPECT_EQ(governing->smallest.row, 2);
}

// Calculations whose layout is unusual: the governing rule works on what the table holds.
TEST(GoverningBolts, OfCalculations) {
  struct Case {
    const char* name;
    InputTexts inputs;
    int largestBolt, largestSharing, smallestBolt, smallestSharing;
  };
  // Four bolts at 80 degree steps, N shared among 4.5.
  const InputTexts fractional{.n_Edit = "4.5"};
  // Every coordinate through the centre: the moment terms change sign.
  const InputTexts mirrored{.D_Edit = "-3000"};
  // With no moments, every bolt gets -340/4 = -85, so bolt 0 governs both ends and all 4 bolts
  // share the value.
  const InputTexts axial{.Mx_Edit = "0", .My_Edit = "0"};
  const Case cases[] = {
      {"default", InputTexts{}, 2, 2, 0, 2},
      {"n = 4.5", fractional, 3, 1, 1, 1},
      {"negative diameter", mirrored, 0, 2, 2, 2},
      {"axial force only", axial, 0, 4, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PitchCircleModel model = Calculated(c.inputs);
    // This reads the window's table just as the calculation filled it.
    const std::optional<GoverningBolts> governing = FindGoverningBolts(model.AdvStringGrid1);
    ASSERT_TRUE(governing);
    EXPECT_EQ(governing->largest.row - 1, c.largestBolt);
    EXPECT_EQ(governing->largest.sharing, c.largestSharing);
    EXPECT_EQ(governing->smallest.row - 1, c.smallestBolt);
    EXPECT_EQ(governing->smallest.sharing, c.smallestSharing);
  }
}

TEST(SheetOfCalculation, DefaultInputsWrittenOut) {
  const PitchCircleModel model = Calculated(InputTexts{});
  const CalculationSheet sheet = SheetOfCalculation(model, QDateTime());
  EXPECT_EQ(sheet.boltCount, 4);
  EXPECT_DOUBLE_EQ(sheet.pitchRadiusMm, 1500);
  ASSERT_EQ(sheet.inputs.size(), 6u);
  const std::vector<std::string> values = {"3000", "0", "4", "-340", "130", "130"};
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(sheet.inputs[i].value, values[i]);

  ASSERT_EQ(sheet.results.size(), 5u);
  // 4500000 equals 2·1500², the divisor in the substituted formulas below.
  EXPECT_EQ(sheet.results[0].value, "4500000");
  EXPECT_EQ(sheet.results[1].value, "4500000");
  EXPECT_EQ(sheet.results[2].value, "90");
  // 2356.19 equals 3000·π/4.
  EXPECT_EQ(sheet.results[3].value, "2356.19");
  EXPECT_EQ(sheet.results[4].value, "2121.32");  // 3000·sin 45°

  ASSERT_EQ(sheet.governing.size(), 2u);
  EXPECT_EQ(sheet.governing[0].title,
            "Largest P: bolt 2 (2 bolts share this value; the lowest bolt number is shown)");
  EXPECT_EQ(sheet.governing[0].position, "angle 180 deg,  x = 0 mm,  y = -1500 mm");
  // -340/4 = -85, and 130·(-1500)·1000/4500000 = -43.33. So P = -85 + 43.33 = -41.67, and for y =
  // +1500 it is -85 − 43.33 = -128.33.
  EXPECT_EQ(sheet.governing[0].substituted,
            "P = -340/4 − 130·0·1000/4500000 − 130·(-1500)·1000/4500000 = -41.67 kN");
  EXPECT_EQ(sheet.governing[1].substituted,
            "P = -340/4 − 130·0·1000/4500000 − 130·1500·1000/4500000 = -128.33 kN");
}

// Under a decimal comma, " 3000,50 " is read as 3000.5 and written back as "3000,5", and "1e1"
// becomes 10. With 7 bolts, 360/7 = 51.428… shows as "51,43".
TEST(SheetOfCalculation, InputsAsTheCalculationReadThem) {
  const test::SeparatorGuard comma(u',', u'.');
  const InputTexts inputs{.D_Edit = " 3000,50 ", .alpha_Edit = "1e1", .n_Edit = "7"};
  const CalculationSheet sheet = SheetOfCalculation(Calculated(inputs), QDateTime());
  EXPECT_EQ(sheet.inputs[0].value, "3000,5");
  EXPECT_EQ(sheet.inputs[1].value, "10");
  EXPECT_EQ(sheet.results[2].value, "51,43");
  EXPECT_EQ(sheet.boltCount, 7);
}

TEST(SheetOfCalculation, NoBoltsNoGoverningBolts) {
  const InputTexts inputs{.n_Edit = "-4"};  // lays out no bolt and stops at nothing
  const CalculationSheet sheet = SheetOfCalculation(Calculated(inputs), QDateTime());
  // A bolt count of -4 lays out no bolts, so the sheet has no governing bolts to write.
  EXPECT_EQ(sheet.boltCount, 0);
  EXPECT_TRUE(sheet.governing.empty());
}

}  // namespace
}  // namespace arvelle::sheet
