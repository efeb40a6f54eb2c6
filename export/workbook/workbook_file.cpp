#include "workbook_file.h"

#include "workbook_file_for_tests.h"

#include <utility>
#include <vector>

#include "property_sets.h"
#include "workbook_stream.h"

namespace arvelle::xls {

CompoundFileImage XlsImageOfWorkbook(const Workbook& workbook) {
  std::vector<CompoundStream> streams;
  streams.push_back({kWorkbookStreamName, WriteWorkbookStream(workbook)});
  streams.push_back({kSummaryInformationName, SummaryInformationStream()});
  streams.push_back({kDocumentSummaryInformationName, DocumentSummaryInformationStream()});
  return CompoundFileImage(DocumentOfStreams(std::move(streams)));
}

Bytes XlsFileOfWorkbook(const Workbook& workbook) { return XlsImageOfWorkbook(workbook).Joined(); }

}  // namespace arvelle::xls
