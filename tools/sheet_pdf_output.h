#pragma once
// --pdf: the calculation sheet of arvelle-calc's calculation as a PDF file. Only builds
// with Qt's GUI library can paint it; the others (the Windows and aarch64 cross builds)
// refuse the option.
#include <chrono>
#include <string>

#include "core/calculation.h"

namespace arvelle::calc {

// Whether this build can write the calculation sheet.
bool CanWriteSheetPdf();

// Writes the sheet of `model`'s calculation, made at `calculatedAt` and finished without an
// error, to `path`: a new file or a replacement, moved into place only when complete.
// Throws arvelle::Exception with the file layer's message.
void WriteSheetPdf(const PitchCircleModel& model,
                   std::chrono::system_clock::time_point calculatedAt, const std::string& path);

}  // namespace arvelle::calc
