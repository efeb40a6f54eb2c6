#pragma once
// The globals records that adding a sheet reads, rewrites or moves, checked against their
// layout before anything is changed. A workbook whose records are cut short or hold what
// their layout cannot (a shared string table with fewer strings than it counts, an XF or
// FONT shorter than its fields, a SUPBOOK or EXTERNSHEET that ends inside what it counts, a
// sheet name that is no valid UTF-16) cannot be carried over: a sheet added to it would be
// written into a workbook that readers refuse or misread, the new strings behind a table
// that does not hold what it counts.
#include <optional>
#include <string>

#include "workbook_reader.h"

namespace arvelle::xls::append {

// What is wrong with the first such record of `book`'s globals, in words for a developer
// ("the shared string table holds fewer strings than it counts"), or std::nullopt when every
// one is as its layout says. Records continued in CONTINUE records are read across them, a
// string's characters with the option byte that starts each continuation. XF, FONT,
// SUPBOOK and EXTERNSHEET records longer than their layout are accepted, as readers accept
// them; a shared string table must end with its last string, since the added strings follow
// it and would be counted from whatever lay between.
std::optional<std::string> RecordNotAsLaidOut(const read::WorkbookRecords& book);

}  // namespace arvelle::xls::append
