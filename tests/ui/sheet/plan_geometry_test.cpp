// The bolt plan's geometry: where the circle, the bolts and their labels go.
#include "plan_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/calculation.h"
#include "core/number_text.h"

namespace arvelle::sheet {
namespace {

const QRectF kArea(15, 150, 180, 100);
const QSizeF kLabelBox(6, 3);

// The bolts of a calculation, read from its table as the sheet reads them.
std::vector<PlanBolt> BoltsOf(const InputTexts& inputs) {
  PitchCircleModel model;
  model.inputs = inputs;
  model.FormCreate();
  model.BitBtn2Click();
  std::vector<PlanBolt> bolts;
  for (int row = 1;
       row < model.AdvStringGrid1.RowCount() && !model.AdvStringGrid1.GetCellEx(0, row).empty();
       ++row) {
    bolts.push_back({row - 1, CellTextToNumber(model.AdvStringGrid1.GetCellEx(2, row)).ToDouble(),
                     CellTextToNumber(model.AdvStringGrid1.GetCellEx(3, row)).ToDouble()});
  }
  return bolts;
}

// Evenly spaced bolts from the top, clockwise, as many as a plan may have to show.
std::vector<PlanBolt> Ring(int count, double radius) {
  std::vector<PlanBolt> bolts;
  for (int i = 0; i < count; ++i) {
    const double t = 2 * std::numbers::pi * i / count;
    bolts.push_back({i, radius * std::sin(t), radius * std::cos(t)});
  }
  return bolts;
}

QRectF Box(const PlanLabel& label) {
  return QRectF(label.centre.x() - kLabelBox.width() / 2, label.centre.y() - kLabelBox.height() / 2,
                kLabelBox.width(), kLabelBox.height());
}

// The window's chart numbers the default bolts 1, 3, 2, 0 from the top clockwise; the
// plan labels them with their table numbers: 0 at the top, then 1, 2, 3 clockwise.
TEST(PlanGeometry, DefaultBoltsLabelledWithTableNumbers) {
  const PlanGeometry plan = LayOutPlan(BoltsOf(InputTexts{}), 1500, kArea, kLabelBox);
  ASSERT_EQ(plan.labelEvery, 1);
  ASSERT_EQ(plan.labels.size(), 4u);
  const QPointF c = plan.centre;
  const auto at = [&](int number) {
    for (const PlanLabel& label : plan.labels)
      if (label.number == number) return label.centre - c;
    ADD_FAILURE() << "no label " << number;
    return QPointF();
  };
  EXPECT_NEAR(at(0).x(), 0, 1e-9);
  EXPECT_LT(at(0).y(), -plan.radius);  // above the circle: the page's y grows downwards
  EXPECT_GT(at(1).x(), plan.radius);
  EXPECT_NEAR(at(1).y(), 0, 1e-9);
  EXPECT_GT(at(2).y(), plan.radius);
  EXPECT_LT(at(3).x(), -plan.radius);
}

// Round, not an ellipse: the same scale on both axes, and the circle inside the area
// together with its labels.
TEST(PlanGeometry, OneScaleAndEverythingInsideTheArea) {
  const QRectF wide(10, 10, 180, 60), tall(10, 10, 60, 180);
  for (const QRectF& area : {wide, tall, kArea}) {
    const PlanGeometry plan = LayOutPlan(BoltsOf(InputTexts{}), 1500, area, kLabelBox);
    EXPECT_DOUBLE_EQ(plan.centre.x() - plan.bolts[3].x(), plan.bolts[2].y() - plan.centre.y());
    EXPECT_NEAR(plan.bolts[1].x() - plan.centre.x(), 1500 * plan.scale, 1e-9);
    EXPECT_NEAR(plan.radius, 1500 * plan.scale, 1e-9);
    for (const PlanLabel& label : plan.labels) EXPECT_TRUE(area.contains(Box(label)));
  }
}

TEST(PlanGeometry, ANegativeDiameterMirrorsTheBolts) {
  const InputTexts mirrored{.D_Edit = "-3000"};
  const PlanGeometry plan = LayOutPlan(BoltsOf(mirrored), 1500, kArea, kLabelBox);
  EXPECT_GT(plan.bolts[0].y(), plan.centre.y());  // bolt 0 at the bottom
  EXPECT_GT(plan.radius, 0);
}

// At every count up to 65536 labels never overlap; where they would, only every k-th bolt
// is labelled, k one of 1, 2, 5, 10, 20, ...
TEST(PlanGeometry, LabelsNeverOverlap) {
  for (const int count : {3, 12, 40, 99, 360, 1000, 65536}) {
    SCOPED_TRACE(count);
    const PlanGeometry plan = LayOutPlan(Ring(count, 1500), 1500, kArea, kLabelBox);
    int k = plan.labelEvery;
    while (k % 10 == 0) k /= 10;
    EXPECT_TRUE(k == 1 || k == 2 || k == 5) << plan.labelEvery;
    ASSERT_FALSE(plan.labels.empty());
    for (std::size_t i = 0; i < plan.labels.size(); ++i) {
      EXPECT_EQ(plan.labels[i].number, static_cast<int>(i) * plan.labelEvery);
      for (std::size_t j = i + 1; j < plan.labels.size(); ++j)
        ASSERT_FALSE(Box(plan.labels[i]).intersects(Box(plan.labels[j]))) << i << ", " << j;
    }
    if (count <= 12) {
      EXPECT_EQ(plan.labelEvery, 1);
    }
    if (count >= 1000) {
      EXPECT_GT(plan.labelEvery, 1);
    }
  }
}

// With the step rounded to 0.01 degrees, 65536 bolts go round the circle almost twice:
// bolts 0 and 36000 share a place, and so would their labels.
TEST(PlanGeometry, BoltsGoingRoundTwiceDoNotShareALabelPlace) {
  const InputTexts inputs{.n_Edit = "65536"};
  const PlanGeometry plan = LayOutPlan(BoltsOf(inputs), 1500, kArea, kLabelBox);
  for (std::size_t i = 0; i < plan.labels.size(); ++i) {
    for (std::size_t j = i + 1; j < plan.labels.size(); ++j)
      ASSERT_FALSE(Box(plan.labels[i]).intersects(Box(plan.labels[j])))
          << plan.labels[i].number << ", " << plan.labels[j].number;
  }
}

}  // namespace
}  // namespace arvelle::sheet
