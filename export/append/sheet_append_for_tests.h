#pragma once
// The new file of an append in one buffer, for tests and fuzz targets: "Save" writes the
// pieces of AppendTableToWorkbookImage (sheet_append.h).
#include <cstdint>
#include <span>

#include "sheet_append.h"

namespace arvelle::xls {

// AppendTableToWorkbookImage's file in one buffer, `existingFile` left as it is.
Bytes AppendTableToWorkbook(std::span<const std::uint8_t> existingFile,
                            const AppendRequest& request);

// The same, `existingFile` released as AppendTableToWorkbookImage releases it.
Bytes AppendTableToWorkbook(Bytes&& existingFile, const AppendRequest& request);

}  // namespace arvelle::xls
