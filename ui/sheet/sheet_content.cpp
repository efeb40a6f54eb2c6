/*
 * Turns a finished calculation into the sheet's text. The inputs are re-read and rewritten as
 * number texts. The summary values come from the sum row and the window's fields, plus a chord
 * computed here. The largest-P and smallest-P bolts are given with the formula written out. The
 * content points at the model's grids instead of copying them.
 */
#include "sheet/sheet_content.h"

#include <cmath>
#include <numbers>

#include "core/extended.h"
#include "core/number_text.h"

namespace arvelle::sheet {
namespace {

// Column indices of the results table and of the sum row.
constexpr int kAngleCol = 1, kXCol = 2, kYCol = 3, kPCol = 6;
constexpr int kSumX2Col = 4, kSumY2Col = 5;

// An unreadable text makes CellTextToNumber throw, and nothing here catches it.
double Read(const std::string& text) { return CellTextToNumber(text).ToDouble(); }

// The value an input field held, as the calculation read it, in the table's number text.
std::string AsRead(const std::string& fieldText) { return NumberToCellText(Read(fieldText)); }

// A factor of a product written out: a negative one in brackets, so that "·-5" never
// stands in the formula.
std::string Factor(const std::string& text) {
  // E.g. -5 becomes (-5), while 5 and an empty text stay as they are.
  return !text.empty() && text.front() == '-' ? "(" + text + ")" : text;
}

GoverningText WriteOut(const PitchCircleModel& model, const std::string& heading,
                       const GoverningBolt& bolt) {
  const StringGrid& table = model.AdvStringGrid1;
  const InputTexts& in = model.inputs;
  const std::string& x = table.GetCellEx(kXCol, bolt.row);
  const std::string& y = table.GetCellEx(kYCol, bolt.row);
  GoverningText text;
  text.title = heading + ": bolt " + table.GetCellEx(0, bolt.row);
  if (bolt.sharing > 1) {
    text.title += " (" + std::to_string(bolt.sharing) +
                  " bolts share this value; the lowest bolt number is shown)";
  }
  text.position = "angle " + table.GetCellEx(kAngleCol, bolt.row) + " deg,  x = " + x +
                  " mm,  y = " + y + " mm";
  // Follows P = N/n − Mx·x·1000/ΣX² − My·y·1000/ΣY², the 1000 turning kNm into kN·mm against
  // millimetre coordinates; the result shown is the table's own P cell, not recomputed here.
  text.substituted = "P = " + AsRead(in.Nforce_Edit) + "/" + AsRead(in.n_Edit) + " − " +
                     Factor(AsRead(in.Mx_Edit)) + "·" + Factor(x) + "·1000/" +
                     model.AdvStringGrid2.GetCellEx(kSumX2Col, 0) + " − " +
                     Factor(AsRead(in.My_Edit)) + "·" + Factor(y) + "·1000/" +
                     model.AdvStringGrid2.GetCellEx(kSumY2Col, 0) + " = " +
                     table.GetCellEx(kPCol, bolt.row) + " kN";
  return text;
}

}  // namespace

int BoltRowCount(const StringGrid& table) {
  int rows = 0;
  while (rows + 1 < table.RowCount() && !table.GetCellEx(0, rows + 1).empty()) ++rows;
  return rows;
}

std::optional<GoverningBolts> FindGoverningBolts(const StringGrid& table) {
  std::optional<GoverningBolts> found;
  double largest = 0, smallest = 0;
  const int bolts = BoltRowCount(table);
  for (int row = 1; row <= bolts; ++row) {
    const std::string& text = table.GetCellEx(kPCol, row);
    // A bolt row without a P is skipped, so found stays empty when no row has one.
    if (text.empty()) continue;
    const double p = Read(text);
    if (!found) {
      found = GoverningBolts{{row, 1}, {row, 1}};
      largest = smallest = p;
      continue;
    }
    // Strictly greater (smaller) moves on: the first bolt in table order keeps a tie.
    if (p > largest) {
      found->largest = {row, 1};
      largest = p;
    } else if (p == largest) {
      // E.g. P of 5, 7, 7 in rows 1 to 3: row 2 becomes largest, and row 3 raises its sharing to
      // 2.
      ++found->largest.sharing;
    }
    if (p < smallest) {
      found->smallest = {row, 1};
      smallest = p;
    } else if (p == smallest) {
      ++found->smallest.sharing;
    }
  }
  return found;
}

CalculationSheet SheetOfCalculation(const PitchCircleModel& model, const QDateTime& calculatedAt) {
  const InputTexts& in = model.inputs;
  CalculationSheet sheet;
  sheet.calculatedAt = calculatedAt;
  sheet.table = &model.AdvStringGrid1;
  sheet.sumRow = &model.AdvStringGrid2;
  sheet.boltCount = BoltRowCount(model.AdvStringGrid1);
  const double D = Read(in.D_Edit);
  const double n = Read(in.n_Edit);
  // The absolute value, so a negative D still gives the plan a positive radius.
  sheet.pitchRadiusMm = std::abs(D) / 2;

  sheet.inputs = {
      {"D", AsRead(in.D_Edit), "mm", "pitch diameter: the circle through the bolt centres"},
      {"α", AsRead(in.alpha_Edit), "deg",
       "start angle: where bolt 0 sits, from the +Y axis towards +X (clockwise in the plan)"},
      {"n", AsRead(in.n_Edit), "–", "number of bolts"},
      {"N", AsRead(in.Nforce_Edit), "kN",
       "axial force on the bolt group: negative for compression, positive for tension"},
      {"Mx", AsRead(in.Mx_Edit), "kNm", "bending moment taken by the bolts' x coordinates"},
      {"My", AsRead(in.My_Edit), "kNm", "bending moment taken by the bolts' y coordinates"},
  };

  // The chord between neighbours is the sheet's own figure; the window shows the arc.
  const double chord = RoundToHundredths(Extended(D * std::sin(std::numbers::pi / n)));
  // E.g. D = 3000 mm and n = 4 give the chord 3000·sin 45° = 2121.32 mm; the step and the arc are
  // copied from the window's fields.
  sheet.results = {
      {"ΣX²", model.AdvStringGrid2.GetCellEx(kSumX2Col, 0), "mm²"},
      {"ΣY²", model.AdvStringGrid2.GetCellEx(kSumY2Col, 0), "mm²"},
      {"Step between bolts s = 360/n", model.Edit1, "deg"},
      {"Arc between neighbouring bolts π·D/n", model.Edit2, "mm"},
      {"Chord between neighbouring bolts D·sin(180°/n)", NumberToCellText(chord), "mm"},
  };

  // Otherwise governing stays empty; with one bolt, or with all P equal, both lines name the same
  // bolt.
  if (const std::optional<GoverningBolts> governing = FindGoverningBolts(model.AdvStringGrid1)) {
    sheet.governing = {WriteOut(model, "Largest P", governing->largest),
                       WriteOut(model, "Smallest P", governing->smallest)};
  }
  return sheet;
}

}  // namespace arvelle::sheet
