// "Save": the save dialog's settings, the workbook written at the chosen path, the last
// path offered again, Cancel doing nothing, and no file written anywhere under the
// user's home folder (Qt's file dialog would keep its history there).
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "application.h"
#include "main/fonts.h"
#include "main/main_window.h"
#include "modal_driver.h"

using arvelle::TForm1;
using arvelle::test::DriveNextDialog;

namespace {

QTemporaryDir* freshHome = nullptr;

QStringList FilesUnder(const QString& folder) {
  QStringList found;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) found << it.next();
  return found;
}

}  // namespace

class SaveDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void dialogSettings() {
    TForm1 form;
    QFileDialog* dialog = form.SaveDialog1();
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog->nameFilters(), QStringList{"Excel file (*.xls)"});
    QCOMPARE(dialog->defaultSuffix(), QString("xls"));
    QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
  }

  void chosenPathGetsTheWorkbookAndIsOfferedAgain() {
    QTemporaryDir target;
    QVERIFY(target.isValid());
    {
      TForm1 form;
      form.show();

      DriveNextDialog<QFileDialog>([&target](QFileDialog* dialog) {
        // As a user does: the folder, a name without its extension, Enter.
        dialog->setDirectory(target.path());
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name != nullptr);
        name->setText(QStringLiteral("bolts"));
        QTest::keyClick(name, Qt::Key_Return);
      });
      QTest::mouseClick(form.findChild<QWidget*>("Save_BitBtn"), Qt::LeftButton);
      QCOMPARE(FilesUnder(target.path()), QStringList{target.filePath("bolts.xls")});
      QFile workbook(target.filePath("bolts.xls"));
      QVERIFY(workbook.open(QIODevice::ReadOnly));
      // The compound document's signature: the export wrote a workbook there.
      const QByteArray saved = workbook.readAll();
      QCOMPARE(saved.left(8), QByteArray::fromHex("D0CF11E0A1B11AE1"));
      workbook.close();

      QStringList offered;
      DriveNextDialog<QFileDialog>([&offered](QFileDialog* dialog) {
        offered = dialog->selectedFiles();
        dialog->reject();
      });
      QTest::mouseClick(form.findChild<QWidget*>("Save_BitBtn"), Qt::LeftButton);
      QCOMPARE(offered, QStringList{target.filePath("bolts.xls")});
      // Cancel writes nothing.
      QCOMPARE(FilesUnder(target.path()), QStringList{target.filePath("bolts.xls")});
      QVERIFY(workbook.open(QIODevice::ReadOnly));
      QCOMPARE(workbook.readAll(), saved);
    }
    // The dialog is gone with the window, which is when Qt would store its history.
    QCOMPARE(FilesUnder(freshHome->path()), QStringList());
  }
};

int main(int argc, char** argv) {
  // Every per-user folder Qt could write into lies under this home.
  QTemporaryDir home;
  if (!home.isValid()) return 1;
  freshHome = &home;
  qputenv("HOME", home.path().toLocal8Bit());
  for (const char* name :
       {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
    qunsetenv(name);
  }
  arvelle::Application application(argc, argv);
  arvelle::InstallFonts();
  SaveDialogTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "save_dialog_test.moc"
