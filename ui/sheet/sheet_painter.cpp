/*
 * Paints the calculation sheet onto a paged device. Page 1 holds the inputs, method, results,
 * governing bolts and bolt plan, and each later page holds one slice of the bolt table.
 * SheetPainter fixes the frame, the millimetre-to-device scale and the table pagination when it is
 * built. Paint then paints each page as frame plus content and asks the progress callback whether
 * to go on. All positions are kept in millimetres and scaled by Device. Paragraph returns the
 * height it used, so page 1 stacks its blocks by advancing y.
 */
#include "sheet/sheet_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "arvelle/version.h"
#include "core/errors.h"
#include "core/number_text.h"
#include "plan_geometry.h"
#include "sheet/sheet_layout.h"

namespace arvelle::sheet {
namespace {

// A face every Linux desktop of ours has (fonts-dejavu-core), whose licence lets a PDF
// carry it embedded.
const QString kFontFamily = QStringLiteral("DejaVu Sans");
constexpr double kTextPoints = 8.5;
constexpr double kHeadingPoints = 10.5;
constexpr double kTablePoints = 8;

// Grid column indices follow this order: PaintPlan reads X from column 2 and Y from column 3, and
// the sums line fills columns 4 and 5.
constexpr std::array<const char*, 7> kColumnHeaders = {
    "Bolts", "Angle [deg]", "X [mm]", "Y [mm]", "X² [mm²]", "Y² [mm²]", "P [kN]"};
constexpr int kPCol = 6;

const QColor kTension(0xC6, 0x28, 0x28);
const QColor kCompression(0x15, 0x65, 0xC0);
const QColor kRule(0x80, 0x80, 0x80);
const QColor kHeaderFill(0xE8, 0xE8, 0xE8);

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Converts cell text through CellTextToNumber.
double ReadNumber(const std::string& text) { return CellTextToNumber(text).ToDouble(); }

class SheetPainter {
 public:
  // Initialisation follows declaration order, which this chain needs: frame_ is built from
  // paperMm_, tablePages_ from frame_, and pageCount_ from tablePages_. unit_ is the logical DPI
  // over 25.4, so 1200 dpi gives about 47.24 device units per millimetre. The paper size is taken
  // from the layout's full rect, so its margins play no part.
  SheetPainter(QPagedPaintDevice& device, const CalculationSheet& sheet)
      : device_(device),
        sheet_(sheet),
        paperMm_(device.pageLayout().fullRect(QPageLayout::Millimeter).size()),
        frame_(FrameOfPage(paperMm_)),
        unit_(device.logicalDpiY() / 25.4),
        tablePages_(PaginateTable(sheet.boltCount, TableRowsPerPage(frame_))),
        pageCount_(1 + static_cast<int>(tablePages_.size())) {}

  // Returns false when the callback cancels. The painter is still ended and the pages already made
  // stay on the device. The callback gets the page just finished and the total.
  bool Paint(const SheetProgress& progress) {
    if (!painter_.begin(&device_)) throw Exception("The calculation sheet cannot be painted");
    painter_.setRenderHint(QPainter::Antialiasing);
    bool done = true;
    for (int page = 1; page <= pageCount_; ++page) {
      // The device opens on its first page, so a new page is asked for only from page 2 on.
      if (page > 1 && !device_.newPage())
        throw Exception("The calculation sheet cannot be painted");
      PaintFrame(page);
      if (page == 1) {
        PaintFirstPage();
      } else {
        // Page 2 shows tablePages_[0], page 3 shows tablePages_[1], and so on.
        PaintTablePage(tablePages_[static_cast<std::size_t>(page - 2)]);
      }
      if (progress && !progress(page, pageCount_)) {
        done = false;
        break;
      }
    }
    painter_.end();
    return done;
  }

 private:
  // Scales only, with no offset, so millimetre (0, 0) maps to device (0, 0).
  QRectF Device(const QRectF& mm) const {
    return QRectF(mm.x() * unit_, mm.y() * unit_, mm.width() * unit_, mm.height() * unit_);
  }
  QPointF Device(const QPointF& mm) const { return mm * unit_; }

  QFont Font(double points, bool bold = false) const {
    QFont font(kFontFamily);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
  }

  QPen Pen(const QColor& colour, double widthMm) const {
    QPen pen(colour);
    // Pen widths are given in millimetres and scaled like positions.
    pen.setWidthF(widthMm * unit_);
    return pen;
  }

  void Rule(double yMm) {
    painter_.setPen(Pen(kRule, 0.2));
    painter_.drawLine(Device(QPointF(frame_.body.left(), yMm)),
                      Device(QPointF(frame_.body.right(), yMm)));
  }

  // Writes `text` in the box from (x, y) of `widthMm`, wrapped at word boundaries, and
  // gives the height it took in millimetres.
  double Paragraph(double xMm, double yMm, double widthMm, const QString& text, const QFont& font,
                   int flags = Qt::AlignLeft) {
    painter_.setFont(font);
    painter_.setPen(Qt::black);
    // The box runs down to the body's bottom, so the text wraps only at widthMm. The bounding rect
    // it actually used gives the height: 42 device units at 10 units/mm returns 4.2 mm.
    const QRectF box = Device(QRectF(xMm, yMm, widthMm, frame_.body.bottom() - yMm));
    QRectF used;
    painter_.drawText(box, flags | Qt::AlignTop | Qt::TextWordWrap, text, &used);
    return used.height() / unit_;
  }

  double Heading(double yMm, const QString& text) {
    // The heading is drawn 2.5 mm below y, and the 3.5 mm added covers that gap plus 1 mm under
    // the text. A 4.2 mm heading advances y by 7.7 mm.
    return Paragraph(frame_.body.left(), yMm + 2.5, frame_.body.width(), text,
                     Font(kHeadingPoints, true)) +
           3.5;
  }

  void PaintFrame(int page) {
    const QFont font = Font(kTextPoints);
    painter_.setFont(font);
    painter_.setPen(Qt::black);
    const QString left = QString::fromUtf8(kVersionText) + QStringLiteral("   ·   ") +
                         QStringLiteral("Bolt forces on a pitch circle");
    const QString right = QStringLiteral("Calculated ") +
                          sheet_.calculatedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    painter_.drawText(Device(frame_.header), Qt::AlignLeft | Qt::AlignVCenter, left);
    painter_.drawText(Device(frame_.header), Qt::AlignRight | Qt::AlignVCenter, right);
    // The rules sit 1 mm inside the header's bottom and 1 mm inside the footer's top.
    Rule(frame_.header.bottom() - 1);
    Rule(frame_.footer.top() + 1);
    painter_.drawText(Device(frame_.footer), Qt::AlignHCenter | Qt::AlignVCenter,
                      QStringLiteral("Page %1 of %2").arg(page).arg(pageCount_));
  }

  void PaintFirstPage() {
    const double left = frame_.body.left();
    const double width = frame_.body.width();
    const QFont text = Font(kTextPoints);
    const QFont bold = Font(kTextPoints, true);
    double y = frame_.body.top();

    y += Heading(y, QStringLiteral("Inputs"));
    // Inputs go in four columns at 0, 12, 42 and 56 mm. The row advance comes from the meaning
    // column alone, at least 4.2 mm, plus 0.6 mm spacing.
    for (const InputLine& input : sheet_.inputs) {
      Paragraph(left, y, 12, Q(input.symbol), bold);
      Paragraph(left + 12, y, 28, Q(input.value), text, Qt::AlignRight);
      Paragraph(left + 42, y, 12, Q(input.unit), text);
      y += std::max(4.2, Paragraph(left + 56, y, width - 56, Q(input.meaning), text)) + 0.6;
    }

    y += Heading(y, QStringLiteral("Method"));
    const QString method[] = {
        QStringLiteral("P = N/n − Mx·x·1000/ΣX² − My·y·1000/ΣY²   with x, y in mm, N in kN, Mx "
                       "and My in kNm (the factor 1000 turns kNm into kN·mm)."),
        QStringLiteral("Bolt k sits at the angle t = α + k·s, with the step s = 360/n; from 100 "
                       "bolts on at t = α + 360·k/n, so that the ring closes. x = D/2·sin t and "
                       "y = D/2·cos t. ΣX² and ΣY² add the squares over all bolts."),
        QStringLiteral("s, 360·k/n, x, y, x², y² and P are rounded to hundredths, a half to the "
                       "even neighbour; the sums are not rounded."),
        QStringLiteral("Assumptions: a rigid plate that stays plane; equal elastic bolts, evenly "
                       "spaced on one circle; compression carried by the bolts; no prying, "
                       "plate bending, preload or shear."),
    };
    for (const QString& line : method) y += Paragraph(left, y, width, line, text) + 0.8;

    y += Heading(y, QStringLiteral("Results"));
    // The name takes 90 mm, the value is right-aligned in the next 35 mm, and the unit starts 2 mm
    // after it. The unit's height sets the advance.
    for (const ResultLine& result : sheet_.results) {
      Paragraph(left, y, 90, Q(result.name), text);
      Paragraph(left + 90, y, 35, Q(result.value), text, Qt::AlignRight);
      y += Paragraph(left + 127, y, 20, Q(result.unit), text) + 0.6;
    }

    y += Heading(y, QStringLiteral("Governing bolts"));
    if (sheet_.governing.empty()) {
      y += Paragraph(left, y, width, QStringLiteral("The calculation laid out no bolt."), text);
    }
    for (const GoverningText& bolt : sheet_.governing) {
      y += Paragraph(left, y, width, Q(bolt.title), bold) + 0.4;
      y += Paragraph(left + 5, y, width - 5, Q(bolt.position), text) + 0.4;
      y += Paragraph(left + 5, y, width - 5, Q(bolt.substituted), text) + 1.2;
    }

    y += Heading(y, QStringLiteral("Bolt plan"));
    // The plan gets whatever body height is left under its heading.
    PaintPlan(QRectF(left, y, width, frame_.body.bottom() - y));
  }

  void PaintPlan(const QRectF& areaMm) {
    const StringGrid& table = *sheet_.table;
    std::vector<PlanBolt> bolts;
    std::vector<bool> tension;
    bolts.reserve(static_cast<std::size_t>(sheet_.boltCount));
    tension.reserve(static_cast<std::size_t>(sheet_.boltCount));
    // Bolt numbers are 0-based (row 1 is bolt 0). Tension needs a non-empty P above zero, so an
    // empty P is drawn as compression or zero.
    for (int row = 1; row <= sheet_.boltCount; ++row) {
      bolts.push_back(
          {row - 1, ReadNumber(table.GetCellEx(2, row)), ReadNumber(table.GetCellEx(3, row))});
      const std::string& p = table.GetCellEx(kPCol, row);
      tension.push_back(!p.empty() && ReadNumber(p) > 0);
    }

    const QFont labelFont = Font(7);
    // The metrics are taken on the device, so advances are in device units and divide by unit_
    // into millimetres.
    const QFontMetricsF metrics(labelFont, &device_);
    const QString widest = QString::number(std::max(0, sheet_.boltCount - 1));
    // The widest label is the highest bolt number, boltCount − 1, plus 0.6 mm padding. An advance
    // of 30 units at 10 units/mm gives a 3.6 mm wide box.
    const QSizeF labelBox((metrics.horizontalAdvance(widest) + 0.6 * unit_) / unit_,
                          metrics.height() / unit_);

    // The legend and the note on labels take the plan's first lines.
    const QFont text = Font(kTextPoints);
    painter_.setFont(text);
    const double legendY = areaMm.top();
    const double mark = 1.2;
    // Each mark is centred one radius in, so its left edge meets the column's left edge.
    PaintMark(QPointF(areaMm.left() + mark, legendY + 2), mark, true);
    Paragraph(areaMm.left() + 4, legendY, 60, QStringLiteral("tension (P > 0)"), text);
    PaintMark(QPointF(areaMm.left() + 45 + mark, legendY + 2), mark, false);
    Paragraph(areaMm.left() + 49, legendY, 80, QStringLiteral("compression or zero (P ≤ 0)"), text);
    // The plot starts 6 mm lower, under the legend line; its height is clamped at zero when little
    // body is left.
    const QRectF plotMm(areaMm.left(), areaMm.top() + 6, areaMm.width(),
                        std::max(0.0, areaMm.height() - 6));

    const PlanGeometry plan = LayOutPlan(bolts, sheet_.pitchRadiusMm, plotMm, labelBox);
    // Example: with labelEvery 5 the note reads "Only bolts 0, 5, 10, … are labelled."
    if (plan.labelEvery > 1) {
      Paragraph(areaMm.left() + 100, legendY, areaMm.width() - 100,
                QStringLiteral("Only bolts 0, %1, %2, … are labelled.")
                    .arg(plan.labelEvery)
                    .arg(2 * plan.labelEvery),
                text, Qt::AlignRight);
    }

    // Axes through the centre out to the plot's edges, with their directions.
    const QPointF c = plan.centre;
    // Half the smaller plot side, so both axes stay inside the plot.
    const double reach = std::min(plotMm.width(), plotMm.height()) / 2;
    QPen axis = Pen(kRule, 0.15);
    axis.setStyle(Qt::DashLine);
    painter_.setPen(axis);
    painter_.drawLine(Device(c - QPointF(reach, 0)), Device(c + QPointF(reach, 0)));
    painter_.drawLine(Device(c + QPointF(0, reach)), Device(c - QPointF(0, reach)));
    PaintArrowHead(c + QPointF(reach, 0), QPointF(1, 0));
    // Page y grows downward, so +Y points up the page with direction (0, −1).
    PaintArrowHead(c - QPointF(0, reach), QPointF(0, -1));
    painter_.setFont(Font(kTextPoints, true));
    painter_.setPen(Qt::black);
    painter_.drawText(Device(QRectF(c.x() + reach + 1, c.y() - 2, 10, 4)),
                      Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("+X"));
    painter_.drawText(Device(QRectF(c.x() + 1.5, c.y() - reach, 10, 4)),
                      Qt::AlignLeft | Qt::AlignTop, QStringLiteral("+Y"));

    painter_.setPen(Pen(kRule, 0.25));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawEllipse(Device(c), plan.radius * unit_, plan.radius * unit_);

    // Marks no larger than a third of the space between neighbours, so that they stay apart.
    const double spacing =
        bolts.empty() ? 0 : 2 * std::numbers::pi * plan.radius / static_cast<double>(bolts.size());
    const double markRadius = std::clamp(spacing / 3, 0.15, 1.2);
    // tension[i] is paired with plan.bolts[i], so this relies on LayOutPlan returning the bolts in
    // their input order.
    for (std::size_t i = 0; i < plan.bolts.size(); ++i)
      PaintMark(plan.bolts[i], markRadius, tension[i]);

    painter_.setFont(labelFont);
    painter_.setPen(Qt::black);
    for (const PlanLabel& label : plan.labels) {
      // The box is centred on the label's centre and has the size measured for the widest number.
      const QRectF box(label.centre.x() - labelBox.width() / 2,
                       label.centre.y() - labelBox.height() / 2, labelBox.width(),
                       labelBox.height());
      // On white, so that an axis running under a label does not strike it through.
      painter_.fillRect(Device(box), Qt::white);
      painter_.drawText(Device(box), Qt::AlignCenter, QString::number(label.number));
    }
  }

  // Tension a filled red disc, compression a blue ring.
  void PaintMark(const QPointF& centreMm, double radiusMm, bool isTension) {
    if (isTension) {
      painter_.setPen(Qt::NoPen);
      painter_.setBrush(kTension);
    } else {
      // The ring's width is capped at half its radius, so a 0.15 mm mark gets a 0.075 mm line and
      // stays a ring.
      painter_.setPen(Pen(kCompression, std::min(0.3, radiusMm / 2)));
      painter_.setBrush(Qt::NoBrush);
    }
    painter_.drawEllipse(Device(centreMm), radiusMm * unit_, radiusMm * unit_);
    // The brush is reset so that later shapes are not filled red.
    painter_.setBrush(Qt::NoBrush);
  }

  void PaintArrowHead(const QPointF& tipMm, const QPointF& direction) {
    // `across` is the direction turned a quarter turn. The head is 2 mm long and 1.6 mm wide,
    // which assumes a unit direction.
    const QPointF across(-direction.y(), direction.x());
    QPainterPath head;
    head.moveTo(Device(tipMm));
    head.lineTo(Device(tipMm - direction * 2 + across * 0.8));
    head.lineTo(Device(tipMm - direction * 2 - across * 0.8));
    head.closeSubpath();
    painter_.fillPath(head, kRule);
  }

  // One line of the table: `texts` right-aligned in the seven columns.
  void TableLine(double yMm, const std::array<const std::string*, 7>& texts) {
    // tableMetrics_ must be set by the caller. PaintTablePage sets it before each call and clears
    // it afterwards.
    const double width = frame_.body.width() / 7;
    const QFontMetricsF& metrics = *tableMetrics_;
    const double baseline =
        (yMm + kTableRowMm / 2) * unit_ + (metrics.ascent() - metrics.descent()) / 2;
    for (int col = 0; col < 7; ++col) {
      if (!texts[col] || texts[col]->empty()) continue;
      const QString text = Q(*texts[col]);
      const QRectF cell =
          Device(QRectF(frame_.body.left() + col * width, yMm, width - 1.5, kTableRowMm));
      // A long exponent text is narrowed to its cell rather than cut or run into the next.
      if (text.size() > 12 && metrics.horizontalAdvance(text) > cell.width()) {
        painter_.save();
        // Scales x so the text fits and pins the right edge at the cell's right. With text 150
        // units wide in a 100-unit cell, the squeeze is 2/3, and the rect from −150 to 0 maps back
        // onto the cell.
        const double squeeze = cell.width() / metrics.horizontalAdvance(text);
        painter_.translate(cell.right(), 0);
        painter_.scale(squeeze, 1);
        painter_.drawText(
            QRectF(-cell.width() / squeeze, cell.top(), cell.width() / squeeze, cell.height()),
            Qt::AlignRight | Qt::AlignVCenter, text);
        painter_.restore();
      } else {
        // The baseline form: far cheaper than laying the text out in a box, which counts
        // with 65536 rows.
        painter_.drawText(QPointF(cell.right() - metrics.horizontalAdvance(text), baseline), text);
      }
    }
  }

  void PaintTablePage(const TablePage& page) {
    const QFont headerFont = Font(kTablePoints, true);
    const QFont cellFont = Font(kTablePoints);
    double y = frame_.body.top();
    // The header row uses one row height, which TableRowsPerPage already subtracted.
    painter_.fillRect(Device(QRectF(frame_.body.left(), y, frame_.body.width(), kTableRowMm)),
                      kHeaderFill);
    painter_.setFont(headerFont);
    painter_.setPen(Qt::black);
    const double width = frame_.body.width() / 7;
    for (int col = 0; col < 7; ++col) {
      painter_.drawText(
          Device(QRectF(frame_.body.left() + col * width, y, width - 1.5, kTableRowMm)),
          Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf8(kColumnHeaders[col]));
    }
    y += kTableRowMm;

    painter_.setFont(cellFont);
    const QFontMetricsF metrics(cellFont, &device_);
    // The pointer refers to a local and is cleared before return, so TableLine must run only
    // inside this function.
    tableMetrics_ = &metrics;
    const StringGrid& table = *sheet_.table;
    for (int row = page.firstRow; row < page.firstRow + page.rows; ++row) {
      std::array<const std::string*, 7> texts{};
      for (int col = 0; col < 7; ++col) texts[col] = &table.GetCellEx(col, row);
      TableLine(y, texts);
      y += kTableRowMm;
    }
    if (page.withSums) {
      Rule(y);
      const std::string label = "Sums";
      std::array<const std::string*, 7> texts{};
      texts[0] = &label;
      // The sums come from row 0 of sumRow, and only the X² and Y² sums are shown.
      texts[4] = &sheet_.sumRow->GetCellEx(4, 0);
      texts[5] = &sheet_.sumRow->GetCellEx(5, 0);
      painter_.setFont(headerFont);
      const QFontMetricsF boldMetrics(headerFont, &device_);
      // The sums line is bold, so its metrics must be bold too, or the right alignment would use
      // regular widths.
      tableMetrics_ = &boldMetrics;
      TableLine(y, texts);
    }
    tableMetrics_ = nullptr;
  }

  QPagedPaintDevice& device_;
  const CalculationSheet& sheet_;
  QSizeF paperMm_;
  PageFrame frame_;
  double unit_;  // device units per millimetre
  std::vector<TablePage> tablePages_;
  int pageCount_;
  QPainter painter_;
  const QFontMetricsF* tableMetrics_ = nullptr;
};

}  // namespace

// Returns false if the progress callback cancelled; throws Exception if the device cannot be
// painted.
bool PaintSheet(QPagedPaintDevice& device, const CalculationSheet& sheet,
                const SheetProgress& progress) {
  return SheetPainter(device, sheet).Paint(progress);
}

}  // namespace arvelle::sheet
