#include "plan_geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace arvelle::sheet {
namespace {

// 1, 2, 5, 10, 20, 50, ...: label numbers that a reader counts on easily.
int NextLabelStep(int step) {
  int decade = 1;
  while (step >= 10 * decade) decade *= 10;
  const int leading = step / decade;
  return (leading == 1 ? 2 : leading == 2 ? 5 : 10) * decade;
}

QRectF BoxAround(const QPointF& centre, const QSizeF& box) {
  return QRectF(centre.x() - box.width() / 2, centre.y() - box.height() / 2, box.width(),
                box.height());
}

}  // namespace

PlanGeometry LayOutPlan(const std::vector<PlanBolt>& bolts, double pitchRadiusMm,
                        const QRectF& area, const QSizeF& labelBox) {
  PlanGeometry plan;
  plan.centre = area.center();
  // A label's centre stands a gap plus half the box's diagonal beyond its bolt, so that no
  // corner reaches the bolt; the box reaches out half a diagonal further. Keep that much on
  // every side.
  const double gap = labelBox.height() / 2;
  const double halfDiagonal = std::hypot(labelBox.width(), labelBox.height()) / 2;
  const double labelDistance = gap + halfDiagonal;
  const double room = labelDistance + halfDiagonal;
  plan.radius = std::max(0.0, std::min(area.width(), area.height()) / 2 - room);
  // The outermost bolt sets the scale, should rounding put one beyond the pitch circle.
  double reach = pitchRadiusMm;
  for (const PlanBolt& bolt : bolts) reach = std::max(reach, std::hypot(bolt.xMm, bolt.yMm));
  plan.scale = reach > 0 ? plan.radius / reach : 0;

  std::vector<QPointF> labelCentres;
  plan.bolts.reserve(bolts.size());
  labelCentres.reserve(bolts.size());
  for (const PlanBolt& bolt : bolts) {
    const QPointF at(plan.centre.x() + bolt.xMm * plan.scale,
                     plan.centre.y() - bolt.yMm * plan.scale);
    plan.bolts.push_back(at);
    const QPointF ray = at - plan.centre;
    const double length = std::hypot(ray.x(), ray.y());
    // A bolt at the centre has no outward direction: its label goes above it.
    const QPointF outward = length > 0 ? ray / length : QPointF(0, -1);
    labelCentres.push_back(at + outward * labelDistance);
  }

  // Labels stand on one ring, so two of them can only meet where they are neighbours in
  // angle. Table order is not enough: with a rounded step the bolts may go round more than
  // once (65536 bolts at 0.01 degrees reach 655.35 degrees).
  const auto overlapping = [&](int step) {
    std::vector<std::pair<double, std::size_t>> byAngle;
    for (std::size_t i = 0; i < labelCentres.size(); i += static_cast<std::size_t>(step)) {
      const QPointF ray = labelCentres[i] - plan.centre;
      byAngle.emplace_back(std::atan2(ray.y(), ray.x()), i);
    }
    std::sort(byAngle.begin(), byAngle.end());
    if (byAngle.size() < 2) return false;
    for (std::size_t k = 0; k < byAngle.size(); ++k) {
      const std::size_t next = (k + 1) % byAngle.size();
      if (BoxAround(labelCentres[byAngle[k].second], labelBox)
              .intersects(BoxAround(labelCentres[byAngle[next].second], labelBox)))
        return true;
    }
    return false;
  };
  while (plan.labelEvery < static_cast<int>(labelCentres.size()) && overlapping(plan.labelEvery))
    plan.labelEvery = NextLabelStep(plan.labelEvery);

  for (std::size_t i = 0; i < bolts.size(); i += plan.labelEvery)
    plan.labels.push_back({bolts[i].number, labelCentres[i]});
  return plan;
}

}  // namespace arvelle::sheet
