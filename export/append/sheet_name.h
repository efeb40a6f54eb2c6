#pragma once
// The name of a sheet added to a workbook.
#include <string>
#include <string_view>
#include <vector>

namespace arvelle::xls::append {

// "Sheet" when no sheet bears that name, else "Sheet" and the smallest number from 1 up that
// gives a name no sheet bears. Names are compared exactly; a candidate that equals an
// existing name in all but letter case is passed over too, since spreadsheet programs hold
// such names to be the same.
std::u16string NameOfAddedSheet(const std::vector<std::u16string>& existingNames);

// True when two sheet names are the same for a spreadsheet program: equal but for the
// letter case of ASCII letters.
bool SameSheetName(std::u16string_view a, std::u16string_view b);

}  // namespace arvelle::xls::append
