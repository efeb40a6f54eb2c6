#pragma once
// What the calculation sheet says, worked out from a finished calculation without drawing
// anything: the inputs as the calculation read them, the summary values, the governing
// bolts and the formula with their numbers put in. Every number of the results table is
// the cell's own text, so the sheet shows exactly what the window's table shows.
#include <QDateTime>
#include <optional>
#include <string>
#include <vector>

#include "core/calculation.h"
#include "core/string_grid.h"

namespace arvelle::sheet {

// The one line the user gets instead of a sheet when there is no finished calculation.
inline constexpr const char* kNothingToPrint =
    "Nothing to print: run \"Calculations\" without an error first.";

// A bolt that governs, with how many bolts share its force.
struct GoverningBolt {
  int row = 0;      // its row in the results table: bolt k stands in row k + 1
  int sharing = 0;  // the bolts whose P equals this one's, itself included
};

struct GoverningBolts {
  GoverningBolt largest;   // the largest P (the most tension, or the least compression)
  GoverningBolt smallest;  // the smallest P (the most compression)
};

// The bolts with the largest and the smallest P among the table's bolt rows (rows from 1
// whose bolt number and P are both written), P compared as numbers read from the cell
// texts. Between equal values the lowest bolt number wins. nullopt when no row has a P.
std::optional<GoverningBolts> FindGoverningBolts(const StringGrid& table);

// One input as the sheet lists it.
struct InputLine {
  std::string symbol;   // "D", "α", ...
  std::string value;    // the value the calculation read, as a number text
  std::string unit;     // "mm", "kN", ... ("–" for none)
  std::string meaning;  // what it is and which way its sign goes
};

// One summary value ("ΣX²", "step between bolts", ...).
struct ResultLine {
  std::string name;
  std::string value;
  std::string unit;
};

// A governing bolt written out for the sheet.
struct GoverningText {
  std::string title;        // "Largest P: bolt 0 (2 bolts share this value)"
  std::string position;     // "angle 0 deg, x = 0 mm, y = 1500 mm"
  std::string substituted;  // "P = -340/4 − 130·0·1000/4500000 − ... = -128.33 kN"
};

// Everything the sheet shows. The table and the sum row are the calculation's own grids,
// which must outlive the sheet.
struct CalculationSheet {
  QDateTime calculatedAt;
  std::vector<InputLine> inputs;
  std::vector<ResultLine> results;
  std::vector<GoverningText> governing;  // empty when the calculation laid out no bolt
  const StringGrid* table = nullptr;
  const StringGrid* sumRow = nullptr;
  int boltCount = 0;         // the bolt rows of the table, from row 1
  double pitchRadiusMm = 0;  // |D| / 2, for the plan's circle
};

// The sheet of `model`'s last calculation, which must have finished without an error (the
// caller knows; the model does not record it). Reads the inputs and the cells with the
// decimal separator in force, as the calculation did.
CalculationSheet SheetOfCalculation(const PitchCircleModel& model, const QDateTime& calculatedAt);

// The number of bolt rows the calculation wrote: rows from 1 whose bolt number is written.
int BoltRowCount(const StringGrid& table);

}  // namespace arvelle::sheet
