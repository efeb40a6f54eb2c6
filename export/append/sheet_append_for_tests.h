#pragma once
// The new file of an append in one buffer, for tests and fuzz targets: "Save" writes the
// pieces of AppendTableToWorkbookImage (sheet_append.h).
#include <cstdint>
#include <span>

#include "sheet_append.h"

namespace arvelle::xls::append {

// AppendTableToWorkbookImage's file in one buffer, `existingFile` left as it is.
bytes::Bytes AppendTableToWorkbook(std::span<const std::uint8_t> existingFile,
                                   const AppendRequest& request);

// The same, `existingFile` released as AppendTableToWorkbookImage releases it.
bytes::Bytes AppendTableToWorkbook(bytes::Bytes&& existingFile, const AppendRequest& request);

}  // namespace arvelle::xls::append
