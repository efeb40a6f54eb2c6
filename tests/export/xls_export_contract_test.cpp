// export/xls_export.h lists every failure of "Save" with its exact text: each one raised
// here through XLSExport and its text compared, so that the header cannot drift from the
// code. A failure on an existing file also leaves that file as it was.
#include "export/xls_export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "core/errors.h"
#include "compound_document.h"
#include "core/string_grid.h"
#include "compound_document_for_tests.h"
#include "temp_folder.h"

namespace arvelle {
namespace {

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty string.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Fills columns 1 to 6 of rows 1 to 4 and leaves row 0 and column 0 empty, so row 2, column 3
// holds "23".
StringGrid DefaultTable() {
  StringGrid grid(7, 5);
  for (int r = 1; r < 5; ++r)
    for (int c = 1; c < 7; ++c) grid.SetCellEx(c, r, std::to_string(r * 10 + c));
  return grid;
}

// The message that XLSExport throws, or "" when it succeeds.
std::string Failure(const StringGrid& grid, const std::string& fileName,
                    const std::string& sheetName = "", int sheetPos = -1) {
  // Only Exception is caught. Any other exception escapes and fails the calling test rather than
  // being turned into a message.
  try {
    XLSExport(grid, MainWindowGridLook(), fileName, sheetName, sheetPos, 1, InsertInSheet::Clear);
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

TEST(XlsExportContract, TheLimitsAreAWorksheetsOwn) {
  EXPECT_EQ(kWorksheetMaxRows, 65536);
  EXPECT_EQ(kWorksheetMaxColumns, 256);
  EXPECT_EQ(kSheetNameMaxLength, 31);
}

TEST(XlsExportContract, EachListedFailureHasItsExactText) {
  const test::TempFolder folder;
  const std::string book = folder.File("book.xls");
  // The failures that name the workbook quote this absolute, normalised path. The "no Workbook
  // stream" case instead quotes the path exactly as it was passed.
  const std::string full = std::filesystem::absolute(book).lexically_normal().string();
  // This first save must succeed, because the later cases rely on book already existing as a valid
  // workbook.
  ASSERT_EQ(Failure(DefaultTable(), book), "");  // a workbook with the sheet "Sheet1"

  // A plain text file, used to check the failure for a file that is not a compound document.
  const std::string notCompound = folder.File("plain.xls");
  std::ofstream(notCompound) << "not a workbook";
  const std::string noWorkbook = folder.File("no_workbook.xls");
  {
    // A well-formed compound document whose only stream is named "Book" rather than "Workbook".
    const xls::bytes::Bytes document =
        xls::cfb::BuildCompoundDocument({{"Book", xls::bytes::Bytes(4096, 0)}});
    std::ofstream(noWorkbook, std::ios::binary)
        .write(reinterpret_cast<const char*>(document.data()),
               static_cast<std::streamsize>(document.size()));
  }

  struct Case {
    const char* what;
    std::function<std::string()> raise;
    std::string text;
    std::string untouched;  // an existing file that must stay as it was
  };
  // 32 characters, one more than the limit.
  const std::string thirtyTwo(kSheetNameMaxLength + 1, 'n');
  // Each limit is exceeded by two grid rows or columns, while the message counts one fewer. A grid
  // of 65538 rows is reported as 65537 rows, and 258 columns as 257, just as the 7 by 5
  // DefaultTable holds only 4 by 6 values.
  const Case cases[] = {
      {"rows", [&] { return Failure(StringGrid(7, kWorksheetMaxRows + 2), book); },
       "The table has 65537 rows, but a worksheet holds at most 65536", book},
      {"columns", [&] { return Failure(StringGrid(kWorksheetMaxColumns + 2, 2), book); },
       "The table has 257 columns, but a worksheet holds at most 256", book},
      {"sheet name length", [&] { return Failure(DefaultTable(), book, thirtyTwo); },
       "The sheet name \"" + thirtyTwo + "\" is longer than 31 characters", book},
      {"sheet name not UTF-8", [&] { return Failure(DefaultTable(), book, "\xC0\x80"); },
       "The text is not valid UTF-8", book},
      {"create",
       [&] { return Failure(DefaultTable(), folder.File("missing/new.xls")); },
       "Cannot create file \"" + (folder.Path() / "missing/new.xls").string() + "\". " +
           std::strerror(ENOENT),
       ""},
      {"no compound document", [&] { return Failure(DefaultTable(), notCompound); },
       "The file \"\" is invalid", notCompound},
      {"no Workbook stream", [&] { return Failure(DefaultTable(), noWorkbook); },
       "The file \"" + noWorkbook + "\" is invalid", noWorkbook},
      {"sheet position among the sheets", [&] { return Failure(DefaultTable(), book, "", 1); },
       "The workbook \"" + full + "\" cannot take a sheet between its sheets; only after the last one",
       book},
      {"duplicate sheet name", [&] { return Failure(DefaultTable(), book, "sHEET1"); },
       "The workbook \"" + full + "\" already has a sheet named \"sHEET1\"", book},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The bytes are captured before the call so that a failed save can be shown to leave the file
    // unchanged. The "create" case has no file, so it skips this check.
    const std::string before = c.untouched.empty() ? "" : Contents(c.untouched);
    EXPECT_EQ(c.raise(), c.text);
    if (!c.untouched.empty()) {
      EXPECT_EQ(Contents(c.untouched), before);
    }
  }

  // Read-only: refused by its permissions, so also for a user who could write anyway.
  const std::string before = Contents(book);
  ASSERT_EQ(::chmod(book.c_str(), 0444), 0);
  EXPECT_EQ(Failure(DefaultTable(), book),
            "Can't write to file \"" + full + "\". Check it is not in use by another user");
  // The refused save must leave the read-only workbook byte for byte as it was.
  EXPECT_EQ(Contents(book), before);
}

}  // namespace
}  // namespace arvelle
