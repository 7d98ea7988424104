// Report templates (".zrt": the report's object tree with attribute texts, nested
// properties, variables, custom data and binary property data) through the template
// loader, with the database components known. What loads must save and load again; its
// charts are drawn from the value lists they carry.
#include "core/exception.h"
#include "core/stream.h"
#include "platform/graphics/canvas_image.h"
#include "reports/engine/db_components.h"
#include "reports/model/template/report.h"
#include "reports/objects/cellular_text.h"
#include "reports/objects/chart_view.h"
#include "reports/objects/cross_view.h"
#include "reports/objects/gauge_view.h"
#include "reports/objects/gradient_view.h"
#include "reports/objects/ole_view.h"
#include "reports/objects/table_object.h"
#include "reports/objects/zipcode_view.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/silent_dialogs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qv::fuzz::CloseEveryDialog();
  // Templates may hold the SQLite database components and the small objects.
  qv::report::RegisterReportSQLiteComponents();
  qv::report::RegisterGradientObject();
  qv::report::RegisterZipCodeObject();
  qv::report::RegisterCrossObjects();
  qv::report::RegisterTableObjects();
  qv::report::RegisterChartObject();
  qv::report::RegisterGaugeObjects();
  qv::report::RegisterOleObject();
  qv::report::RegisterCellularText();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace report = qv::report;
  if (size > qv::fuzz::kMaxInputSize) return 0;
  report::Report loaded;
  try {
    qv::core::MemoryStream stream(data, size);
    loaded.LoadFromStream(stream);
  } catch (const qv::core::Exception&) {
    return 0;  // a refused template: what the loader promises
  }
  // The charts' series filled from their lists and drawn, at a quarter of their size.
  qv::platform::graphics::ImageCanvas canvas(160, 120);
  for (auto* c : loaded.AllObjects())
    if (auto* chart = dynamic_cast<report::ChartView*>(c)) {
      try {
        chart->Draw(canvas, 0.25, 0.25, 0, 0);
      } catch (const qv::core::Exception&) {
        // a value a filler cannot convert: reported to the caller of the draw
      }
    }
  qv::core::MemoryStream saved;
  loaded.SaveToStream(saved);
  saved.SetPosition(0);
  report::Report again;
  again.LoadFromStream(saved);
  return 0;
}
