// The calculation sheet in the window: Ctrl+P and the grids' context menus, the print
// preview, the PDF's own save dialog, the one-line answer when there is nothing to print
// and the export's message when the PDF cannot be written.
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <utility>

#include "fresh_home.h"
#include "main/main_window.h"
#include "modal_driver.h"
#include "sheet/sheet_content.h"
#include "sheet/sheet_pdf.h"
#include "sheet_commands.h"

using arvelle::SheetCommands;
using arvelle::TForm1;
using arvelle::test::AnswerNextBox;
using arvelle::test::DriveNextDialog;
using arvelle::test::FilesUnder;
using arvelle::test::SeenBox;

namespace {

void Calculate(TForm1& form) {
  QTest::mouseClick(form.findChild<QWidget*>("BitBtn2"), Qt::LeftButton);
}

void SetField(TForm1& form, const char* name, const QString& text) {
  form.findChild<QLineEdit*>(name)->setText(text);
}

// Chooses `name` in `folder` in the PDF's save dialog, as a user does, when it comes up.
void ChooseInNextDialog(const QString& folder, const QString& name) {
  DriveNextDialog<QFileDialog>([folder, name](QFileDialog* dialog) {
    dialog->setDirectory(folder);
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit != nullptr);
    edit->setText(name);
    QTest::keyClick(edit, Qt::Key_Return);
  });
}

QByteArray Start(const QString& path, int size) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.read(size);
}

}  // namespace

class SheetCommandsTest : public QObject {
  Q_OBJECT

 public:
  explicit SheetCommandsTest(QString home) : home_(std::move(home)) {}

 private slots:
  void bothGridsOfferTheSheetAndCtrlPPrints() {
    TForm1 form;
    for (const char* grid : {"AdvStringGrid1", "AdvStringGrid2"}) {
      auto* widget = form.findChild<QWidget*>(grid);
      QCOMPARE(widget->contextMenuPolicy(), Qt::ActionsContextMenu);
      QStringList texts;
      for (QAction* action : widget->actions())
        if (!action->isSeparator()) texts << action->text();
      const QStringList sheet = {"Print calculation sheet…", "Save calculation sheet as PDF…"};
      QVERIFY2(texts.mid(texts.size() - 2) == sheet, qPrintable(texts.join(", ")));
    }
    QCOMPARE(form.Sheet().PrintAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
  }

  void pdfDialogIsItsOwn() {
    TForm1 form;
    QFileDialog* dialog = form.Sheet().PdfDialog();
    QVERIFY(dialog != form.SaveDialog1());
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog->nameFilters(), QStringList{"PDF file (*.pdf)"});
    QCOMPARE(dialog->defaultSuffix(), QString("pdf"));
  }

  // Before any calculation and after one that stopped there is no sheet: one line says so,
  // and neither the preview nor the save dialog opens.
  void nothingToPrintBeforeAndAfterAFailure() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const auto expectTheLine = [&form](const std::function<void()>& command) {
      // Ctrl+P is a shortcut of the active window; an answered box gives the activation back.
      form.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&form));
      SeenBox seen;
      AnswerNextBox(&seen, QMessageBox::Ok);
      command();
      QVERIFY(seen.seen);
      QCOMPARE(seen.text, QString::fromUtf8(arvelle::sheet::kNothingToPrint));
      QCOMPARE(seen.parent, &form);
    };
    expectTheLine([&] { QTest::keyClick(&form, Qt::Key_P, Qt::ControlModifier); });
    expectTheLine([&] { form.Sheet().SavePdfAction()->trigger(); });

    Calculate(form);  // a sheet now, but the next calculation stops
    SetField(form, "n_Edit", QStringLiteral("0"));
    SeenBox failure;
    AnswerNextBox(&failure, QMessageBox::Ok);
    Calculate(form);
    QCOMPARE(failure.text, QStringLiteral("Floating point division by zero."));
    expectTheLine([&] { QTest::keyClick(&form, Qt::Key_P, Qt::ControlModifier); });
    expectTheLine([&] { form.Sheet().SavePdfAction()->trigger(); });
  }

  void ctrlPOpensThePreviewOfTheSheet() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    SetField(form, "n_Edit", QStringLiteral("99"));
    Calculate(form);
    int pages = -1;
    DriveNextDialog<QPrintPreviewDialog>([&pages](QPrintPreviewDialog* preview) {
      auto* widget = preview->findChild<QPrintPreviewWidget*>();
      if (widget != nullptr) pages = widget->pageCount();
      preview->reject();
    });
    QTest::keyClick(form.findChild<QWidget*>("AdvStringGrid1"), Qt::Key_P, Qt::ControlModifier);
    // Page 1, then the 99 bolts and the sums at 52 lines a page (A4) or 48 (Letter).
    QCOMPARE(pages, 3);
  }

  void savedPdfIsTheSheetAndItsPathIsOfferedAgain() {
    QTemporaryDir target;
    QVERIFY(target.isValid());
    TForm1 form;
    form.show();
    Calculate(form);
    ChooseInNextDialog(target.path(), QStringLiteral("sheet"));
    form.Sheet().SavePdfAction()->trigger();
    const QString pdf = target.filePath(QStringLiteral("sheet.pdf"));
    QCOMPARE(FilesUnder(target.path()), QStringList{pdf});
    QCOMPARE(Start(pdf, 5), QByteArray("%PDF-"));

    QStringList offered;
    DriveNextDialog<QFileDialog>([&offered](QFileDialog* dialog) {
      offered = dialog->selectedFiles();
      dialog->reject();
    });
    form.Sheet().SavePdfAction()->trigger();
    QCOMPARE(offered, QStringList{pdf});
    // The workbook's dialog keeps its own path.
    QVERIFY(!form.SaveDialog1()->selectedFiles().contains(pdf));
  }

  void aPdfThatCannotBeWrittenGetsTheExportsMessage() {
    TForm1 form;
    form.show();
    Calculate(form);
    QTemporaryDir target;
    QVERIFY(target.isValid());
    // A folder that is not there: root, who may write anywhere, cannot create the file either.
    const QString path = target.filePath(QStringLiteral("missing/sheet.pdf"));
    SeenBox error;
    AnswerNextBox(&error, QMessageBox::Ok);  // looks past the file dialog to the box after it
    ChooseInNextDialog(target.path(), QStringLiteral("missing/sheet.pdf"));
    form.Sheet().SavePdfAction()->trigger();
    QVERIFY(error.seen);
    QCOMPARE(error.text,
             QStringLiteral("Cannot create file \"%1\". No such file or directory.").arg(path));
  }

  // A long sheet (65536 bolts, about 1,300 pages) shows its progress after about half a
  // second; Cancel there stops it, and no file is left.
  void aLongSheetCanBeCancelledAndLeavesNoFile() {
    QTemporaryDir target;
    QVERIFY(target.isValid());
    TForm1 form;
    form.show();
    SetField(form, "n_Edit", QStringLiteral("65536"));
    Calculate(form);
    bool cancelled = false;
    ChooseInNextDialog(target.path(), QStringLiteral("long"));
    DriveNextDialog<QProgressDialog>([&cancelled](QProgressDialog* progress) {
      QVERIFY(progress->value() < progress->maximum());
      progress->cancel();
      cancelled = true;
    });
    form.Sheet().SavePdfAction()->trigger();
    QVERIFY(cancelled);
    QCOMPARE(FilesUnder(target.path()), QStringList());
  }

  // A cancelled sheet leaves no file, not even a part of one.
  void aCancelledPdfLeavesNoFile() {
    QTemporaryDir target;
    QVERIFY(target.isValid());
    TForm1 form;
    Calculate(form);
    const arvelle::sheet::CalculationSheet content =
        arvelle::sheet::SheetOfCalculation(form.Model(), QDateTime::currentDateTime());
    int calls = 0;
    const bool written = arvelle::sheet::SaveSheetPdf(
        content, QPageSize(QPageSize::A4), target.filePath("cancelled.pdf").toStdString(),
        [&calls](int done, int) {
          ++calls;
          return done < 1;  // the user cancels after the first page
        });
    QVERIFY(!written);
    QCOMPARE(calls, 1);
    QCOMPARE(FilesUnder(target.path()), QStringList());
  }

  void cleanupTestCase() {
    // Qt's file dialogs would keep their history under the home folder.
    QCOMPARE(FilesUnder(home_), QStringList());
  }

 private:
  const QString home_;
};

int main(int argc, char** argv) {
  return arvelle::test::ExecInFreshHome<SheetCommandsTest>(argc, argv);
}

#include "sheet_commands_test.moc"
