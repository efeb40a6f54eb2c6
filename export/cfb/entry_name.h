#pragma once
// The names of directory entries: UTF-16 in the file, UTF-8 in CompoundEntry, and the order
// in which a storage's sibling tree keeps them.
#include <string>
#include <string_view>

namespace arvelle::xls::cfb {

// `utf8` as a name that an entry can hold. Throws arvelle::Exception when it is empty, longer
// than 31 UTF-16 code units, holds / \ : or !, or is not UTF-8.
std::u16string EntryNameFromUtf8(std::string_view utf8);

// A name read from a directory as UTF-8. Throws arvelle::Exception for a lone surrogate.
std::string Utf8FromEntryName(std::u16string_view name);

// The directory's order: the shorter name first; names of one length by their code units
// after upper-casing.
bool EntryNameLess(std::u16string_view a, std::u16string_view b);

}  // namespace arvelle::xls::cfb
