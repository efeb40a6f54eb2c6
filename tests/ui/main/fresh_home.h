#pragma once
// The main of a window test whose dialogs must leave nothing in the user's folders: the
// test object runs with HOME pointing to a new, empty folder, under which lies every
// per-user folder Qt could write into (the XDG variables that could point elsewhere are
// cleared), and checks afterwards with FilesUnder that the folder is still empty.
#include <QDir>
#include <QDirIterator>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "app/application.h"
#include "main/fonts.h"

namespace arvelle::test {

// Every file and folder below `folder`, hidden ones included.
inline QStringList FilesUnder(const QString& folder) {
  QStringList found;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) found << it.next();
  return found;
}

// Runs a `TestObject`, constructed with the path of its fresh home, in the program's own
// Application with its fonts installed; returns what QTest::qExec returns, or 1 when no
// temporary folder could be made.
template <typename TestObject>
int ExecInFreshHome(int argc, char** argv) {
  QTemporaryDir home;
  if (!home.isValid()) return 1;
  qputenv("HOME", home.path().toLocal8Bit());
  for (const char* name :
       {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
    qunsetenv(name);
  }
  Application application(argc, argv);
  InstallFonts();
  TestObject test(home.path());
  return QTest::qExec(&test, argc, argv);
}

}  // namespace arvelle::test
