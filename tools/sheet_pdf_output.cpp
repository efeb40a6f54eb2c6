#include "sheet_pdf_output.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QLocale>

#include "sheet/sheet_content.h"
#include "sheet/sheet_layout.h"
#include "sheet/sheet_pdf.h"

namespace arvelle::calc {
namespace {

QtMessageHandler qtDefaultHandler = nullptr;

// Qt's own notes go to standard error as usual, except the one that a session without a
// runtime folder (cron, a build server) gets from every GUI application: arvelle-calc
// keeps nothing there, so the note would only look like a failure of the PDF.
void QuietAboutRuntimeFolder(QtMsgType type, const QMessageLogContext& context,
                             const QString& message) {
  if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  qtDefaultHandler(type, context, message);
}

}  // namespace

bool CanWriteSheetPdf() { return true; }

void WriteSheetPdf(const PitchCircleModel& model,
                   std::chrono::system_clock::time_point calculatedAt, const std::string& path) {
  // Painting text needs the fonts, which come with a GUI application. arvelle-calc shows no
  // window, so it never needs a display: the offscreen platform serves, unless the user
  // named another.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qtDefaultHandler = qInstallMessageHandler(QuietAboutRuntimeFolder);
  int argc = 1;
  char name[] = "arvelle-calc";
  char* argv[] = {name, nullptr};
  const QGuiApplication application(argc, argv);
  const auto sinceEpoch =
      std::chrono::duration_cast<std::chrono::milliseconds>(calculatedAt.time_since_epoch());
  sheet::SaveSheetPdf(
      sheet::SheetOfCalculation(model, QDateTime::fromMSecsSinceEpoch(sinceEpoch.count())),
      sheet::DefaultPaperForLocale(QLocale::system()), path);
}

}  // namespace arvelle::calc
