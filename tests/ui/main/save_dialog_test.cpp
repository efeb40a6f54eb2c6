// "Save": the save dialog's settings, the workbook written at the chosen path, the last
// path offered again, Cancel doing nothing, and no file written anywhere under the
// user's home folder (Qt's file dialog would keep its history there).
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <utility>

#include "fresh_home.h"
#include "main/main_window.h"
#include "modal_driver.h"

using arvelle::TForm1;
using arvelle::test::DriveNextDialog;
using arvelle::test::FilesUnder;

class SaveDialogTest : public QObject {
  Q_OBJECT

 public:
  explicit SaveDialogTest(QString home) : home_(std::move(home)) {}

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
    QCOMPARE(FilesUnder(home_), QStringList());
  }

  void cancelledDialogChangesNothing_data() {
    QTest::addColumn<bool>("savedBefore");
    QTest::addColumn<QString>("typed");     // the name typed before Cancel, if any
    QTest::addColumn<bool>("otherFolder");  // whether the dialog went to another folder
    QTest::newRow("nothing saved, a name typed") << false << "abandoned" << false;
    QTest::newRow("nothing saved, another folder") << false << "" << true;
    QTest::newRow("nothing saved, both") << false << "abandoned" << true;
    QTest::newRow("saved, another name typed") << true << "abandoned" << false;
    QTest::newRow("saved, another folder and name") << true << "abandoned" << true;
  }

  // The next "Save" offers what it would have offered without the cancelled dialog: the
  // folder it started in and no name, or the last save's file.
  void cancelledDialogChangesNothing() {
    QFETCH(bool, savedBefore);
    QFETCH(QString, typed);
    QFETCH(bool, otherFolder);
    QTemporaryDir target;
    QTemporaryDir elsewhere;
    QVERIFY(target.isValid() && elsewhere.isValid());
    TForm1 form;
    form.show();
    auto* save = form.findChild<QWidget*>("Save_BitBtn");
    if (savedBefore) {
      DriveNextDialog<QFileDialog>([&target](QFileDialog* dialog) {
        dialog->setDirectory(target.path());
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setText(QStringLiteral("kept.xls"));
        QTest::keyClick(name, Qt::Key_Return);
      });
      QTest::mouseClick(save, Qt::LeftButton);
      QVERIFY(QFile::exists(target.filePath("kept.xls")));
    }

    QString folderBefore;
    QString nameBefore;
    DriveNextDialog<QFileDialog>([&](QFileDialog* dialog) {
      folderBefore = dialog->directory().absolutePath();
      nameBefore = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
      if (otherFolder) dialog->setDirectory(elsewhere.path());
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (!typed.isEmpty()) name->setText(typed);
      QTest::keyClick(name, Qt::Key_Escape);
    });
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(!folderBefore.isEmpty());

    QString folderOffered;
    QString nameOffered;
    QStringList offered;
    DriveNextDialog<QFileDialog>([&](QFileDialog* dialog) {
      folderOffered = dialog->directory().absolutePath();
      nameOffered = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
      offered = dialog->selectedFiles();
      dialog->reject();
    });
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(folderOffered, folderBefore);
    QCOMPARE(nameOffered, nameBefore);
    if (savedBefore) {
      QCOMPARE(offered, QStringList{target.filePath("kept.xls")});
      QCOMPARE(nameOffered, QString("kept.xls"));
    } else {
      QCOMPARE(nameOffered, QString());
    }
    QCOMPARE(FilesUnder(elsewhere.path()), QStringList());
  }

 private:
  const QString home_;
};

int main(int argc, char** argv) {
  return arvelle::test::ExecInFreshHome<SaveDialogTest>(argc, argv);
}

#include "save_dialog_test.moc"
