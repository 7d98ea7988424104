// Chart templates: the input is loaded as a template (XML or the older binary layout);
// whatever was read saves again and reads back the same. Nothing may crash or hang.
#include <cstdlib>
#include <span>

#include "core/exception.h"
#include "core/stream.h"
#include "olap/slice/chart_template.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > qv::fuzz::kMaxInputSize) return 0;
  qv::olap::ChartTemplate chart;
  qv::core::ReadOnlyMemoryStream in(std::span<const uint8_t>(data, size));
  try {
    chart.LoadFromStream(in);
  } catch (const qv::core::Exception&) {
  }
  qv::core::MemoryStream saved;
  chart.SaveToStream(saved);
  saved.Seek(0, qv::core::SeekOrigin::Begin);
  qv::olap::ChartTemplate again;
  if (!again.LoadFromStream(saved)) std::abort();
  if (!(again.Param == chart.Param) || again.StackType != chart.StackType ||
      again.View3D != chart.View3D || again.SeriesClass() != chart.SeriesClass())
    std::abort();
  return 0;
}
