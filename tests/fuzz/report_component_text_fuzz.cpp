// The attribute texts of single report objects, as the designer's clipboard carries them
// (a class name followed by its attributes, one object a line) and as the inspector
// applies a value: each line read into a page of a report, each object written back and
// read again.
#include <string>

#include "core/exception.h"
#include "core/strings.h"
#include "reports/engine/db_components.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/dataset.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/template/xml_serializer.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/silent_dialogs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qv::fuzz::CloseEveryDialog();
  qv::report::RegisterReportSQLiteComponents();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace report = qv::report;
  if (size > 64 * 1024) return 0;
  const qv::core::String text =
      qv::core::U16(std::string_view(reinterpret_cast<const char*>(data), size));
  report::Report owner;
  auto* page = new report::ReportPage(&owner);
  page->SetName(u"Page1");
  auto* band = new report::MasterData(page);
  band->SetName(u"MD");
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == qv::core::String::npos) end = text.size();
    const qv::core::String line = text.substr(start, end - start);
    start = end + 1;
    try {
      report::XMLSerializer reader;
      reader.SetOwner(&owner);
      report::Component* c = reader.ReadComponentStr(page, line);
      if (!c) {
        // Not an object: the attributes applied to the band, as the inspector does.
        reader.XMLToObj(line, *band);
        continue;
      }
      report::XMLSerializer writer;
      writer.SetOwner(&owner);
      const qv::core::String again = writer.WriteComponentStr(*c);
      delete c;
      report::XMLSerializer second;
      second.SetOwner(&owner);
      delete second.ReadComponentStr(page, again);
    } catch (const qv::core::Exception&) {
      // A refused text: what the reader promises.
    }
  }
  return 0;
}
