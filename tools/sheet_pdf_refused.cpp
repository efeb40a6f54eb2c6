/*
 * Linked into builds without Qt: CanWriteSheetPdf returns false so --pdf is refused up front, and
 * WriteSheetPdf only throws.
 */
#include "core/errors.h"
#include "sheet_pdf_output.h"

namespace arvelle::calc {

bool CanWriteSheetPdf() { return false; }

void WriteSheetPdf(const PitchCircleModel& /*model*/,
                   std::chrono::system_clock::time_point /*calculatedAt*/,
                   const std::string& /*path*/) {
  throw Exception("This arvelle-calc was built without Qt and cannot write a PDF");
}

}  // namespace arvelle::calc
