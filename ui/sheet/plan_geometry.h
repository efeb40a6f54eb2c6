#pragma once
// Where the bolt plan puts the pitch circle, the bolts and their labels inside a given
// rectangle of the page, without drawing anything: the painter draws what this says, so
// tests check the plan on its geometry.
//
// One scale on both axes, so the circle is round. X points right and Y up, as in the
// window's chart; the page's y grows downwards, so a bolt at (x, y) mm stands at
// centre + (x, −y)·scale. Labels are the bolts' numbers in the results table (not the
// chart's order numbers), each just outside its bolt along the ray from the centre.
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <vector>

namespace arvelle::sheet {

struct PlanBolt {
  int number = 0;  // the bolt's number in the table
  double xMm = 0;
  double yMm = 0;
};

struct PlanLabel {
  int number = 0;
  QPointF centre;  // the centre of the label's text box
};

struct PlanGeometry {
  QPointF centre;              // the circle's centre on the page
  double radius = 0;           // the pitch circle's radius on the page
  double scale = 0;            // page units per mm, the same on both axes
  std::vector<QPointF> bolts;  // each bolt on the page, in table order
  int labelEvery = 1;          // only every labelEvery-th bolt (0, k, 2k, ...) is labelled
  std::vector<PlanLabel> labels;
};

// The plan of `bolts` on a pitch circle of `pitchRadiusMm` inside `area`, leaving room for
// labels of at most `labelBox` around the circle. `labelEvery` is the least of 1, 2, 5,
// 10, 20, 50, ... at which no two labels of neighbouring labelled bolts overlap.
PlanGeometry LayOutPlan(const std::vector<PlanBolt>& bolts, double pitchRadiusMm,
                        const QRectF& area, const QSizeF& labelBox);

}  // namespace arvelle::sheet
