/*
 * Builds the .xls file of a workbook as a compound document, either as separate pieces or joined
 * into one buffer. The document holds the Workbook stream and two property-set streams, and the
 * property-set streams do not depend on the workbook.
 */
#include "workbook_file.h"

#include "workbook_file_for_tests.h"

#include <utility>
#include <vector>

#include "property_sets.h"
#include "workbook_stream.h"

namespace arvelle::xls::workbook {

using bytes::Bytes;

cfb::CompoundFileImage XlsImageOfWorkbook(const Workbook& workbook) {
  std::vector<cfb::CompoundStream> streams;
  streams.push_back({kWorkbookStreamName, WriteWorkbookStream(workbook)});
  streams.push_back({kSummaryInformationName, SummaryInformationStream()});
  streams.push_back({kDocumentSummaryInformationName, DocumentSummaryInformationStream()});
  return cfb::CompoundFileImage(cfb::DocumentOfStreams(std::move(streams)));
}

Bytes XlsFileOfWorkbook(const Workbook& workbook) { return XlsImageOfWorkbook(workbook).Joined(); }

}  // namespace arvelle::xls::workbook
