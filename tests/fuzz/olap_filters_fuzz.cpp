// Filters documents and slice states: the input is loaded through LoadFromStream into a
// filter manager over a small cube (a text field with an attribute, a number, a double and
// a date-time with a month path), the state is recomputed and saved again; then the same
// bytes, from the first byte's choice of form (current, or old of a major version), are
// handed to the slices manager, which restores them into test slices. Nothing may crash,
// hang or allocate from a stored count.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "core/strings.h"
#include "olap/cube/component.h"
#include "olap/cube/cube.h"
#include "olap/cube/cube_errors.h"
#include "olap/cube/fields.h"
#include "olap/cube/filter_manager.h"
#include "olap/cube/slices_manager.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/split_manager.h"
#include "olap/cube/stream_routines.h"
#include "olap/cube/unique_values.h"
#include "platform/storage/xml_items.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
namespace olap = qv::olap;
namespace core = qv::core;

const char* const kFuzzCubeFields =
    "<?xml version=\"1.0\"?><CubeFields version=\"2\"><Fields>"
    "<Field CubeFieldName=\"City\" DataType=\"oldt_WideString\"><Fields>"
    "<Field CubeFieldName=\"Country\" DataType=\"oldt_WideString\" AttributeType=\"olsft_Custom\"/>"
    "</Fields></Field>"
    "<Field CubeFieldName=\"Qty\" DataType=\"oldt_Integer\"/>"
    "<Field CubeFieldName=\"Price\" DataType=\"oldt_Double\"/>"
    "<Field CubeFieldName=\"Day\" DataType=\"oldt_DateTime\"/>"
    "</Fields></CubeFields>";

// Reads what it wrote: a number and a byte.
class FuzzSlice : public olap::AbstractSlice {
 public:
  explicit FuzzSlice(olap::Cube* cube) : cube_(cube) {}
  void InternalSetSelected(int32_t, int32_t, int32_t, int32_t, int32_t) override {}
  void SaveToStream(core::Stream& stream, olap::ItemsForStoreWithSlice) override {
    olap::WriteInteger(stream, 1);
    const uint8_t b = 0;
    stream.WriteBuffer(&b, 1);
  }
  void LoadFromStream(core::Stream& stream) override {
    olap::ReadInteger(stream);
    olap::ReadByte(stream);
  }
  bool CubeIsEqual(const olap::Component* cube) const override { return cube == cube_; }
  void UpdateDisplayLabel(olap::CommonField*, const olap::String&) override {}
  void ResetDisplayLabelOfFields() override {}
  void ClearFilterManager() override {}

 private:
  olap::Cube* cube_;
};

void* Buffer(const void* data, size_t size) {
  return std::memcpy(std::malloc(size), data, size);
}

void BuildCube(olap::Cube& cube) {
  qv::platform::storage::XMLDocument doc;
  doc.SetAsText(core::U16(kFuzzCubeFields));
  olap::LoadFieldsFromXML(cube.GetFields(), doc.Root());
  cube.NewSourceHolder();
  auto values = [&cube](int32_t f) {
    return static_cast<olap::CommonUVField*>(cube.GetFields().GetItem(f))->UniqueValues();
  };
  for (int32_t f = 0; f < 4; ++f) values(f)->SetLoading(true);
  const char16_t* cities[] = {u"Rome", u"Paris", nullptr, u"Oslo"};
  for (int32_t r = 0; r < 8; ++r) {
    olap::CommonUV** row = cube.SourceHolder().AddRecord();
    const char16_t* city = cities[r % 4];
    values(0)->AddNewValue(
        city ? Buffer(city, (std::char_traits<char16_t>::length(city) + 1) * 2) : nullptr, row[0]);
    const int32_t qty = r * 3 % 5;
    values(1)->AddNewValue(Buffer(&qty, 4), row[1]);
    const double price = r / 3.0;
    values(2)->AddNewValue(Buffer(&price, 8), row[2]);
    const double day = 45000.25 + r * 40;
    values(3)->AddNewValue(r == 5 ? nullptr : Buffer(&day, 8), row[3]);
  }
  for (int32_t f = 0; f < 4; ++f) {
    values(f)->Sort(true);
    values(f)->SetIndex();
    values(f)->SetLoading(false);
  }
  cube.OnGetCustomAttributeValue = [](qv::platform::components::Component&, const olap::String&,
                                      const olap::String&, const core::Variant& v,
                                      core::Variant& out) {
    out = core::Variant(v.AsString() == u"Rome" ? u"Italy" : u"Other");
    return true;
  };
  values(0)->AddSplitValues({0}, {}, {});
  values(3)->SplitManager().SetUseDateSplit(true);
  cube.SetCubeState(olap::CubeState::olst_Active);
  cube.AddDatePath(cube.GetFields().GetItem(3), olap::DateType::odt_Month);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > qv::fuzz::kMaxInputSize) return 0;
  // One cube for every input: loading filters and restoring slices leave it as it is.
  static olap::Cube cube;
  static const bool built = [] {
    BuildCube(cube);
    return true;
  }();
  (void)built;
  olap::FilterManager manager;
  manager.SetCube(&cube);
  manager.CreateEventFilter(u"Event", u"");
  {
    core::ReadOnlyMemoryStream in(std::span<const uint8_t>(data, size));
    try {
      manager.LoadFromStream(in);
    } catch (const core::Exception&) {
    }
  }
  // Whatever was read, the state is consistent and saves again.
  manager.CalcFilter();
  if (manager.GoodRecCount() + manager.FilterRecCount() != cube.SourceHolder().RecordsCount())
    std::abort();
  for (int32_t g = 0; g < manager.GoodRecCount(); ++g)
    if (manager.GetGoodIndex(manager.GetAbsIndex(g)) != g) std::abort();
  core::MemoryStream saved;
  manager.SaveToStream(saved);

  // The same bytes as slice states.
  std::vector<std::unique_ptr<FuzzSlice>> slices;
  slices.push_back(std::make_unique<FuzzSlice>(&cube));
  manager.ListnersManager().AddListner(slices.back().get());
  olap::SlicesManager& sm = cube.SlicesManager();
  sm.OnNeedSlice = [&](olap::SlicesManager& s, int32_t count) {
    while (s.Count() < count && slices.size() < 64) {
      slices.push_back(std::make_unique<FuzzSlice>(&cube));
      manager.ListnersManager().AddListner(slices.back().get());
    }
  };
  const uint8_t form = size > 0 ? data[0] : 0;
  auto stream = std::make_unique<core::MemoryStream>();
  if (size > 1) stream->WriteBuffer(data + 1, static_cast<int64_t>(size - 1));
  stream->SetPosition(0);
  sm.SetCubeStream(std::move(stream), (form & 1) == 0, form >> 1 & 3, 0);
  try {
    sm.RestoreSlices();
  } catch (const core::Exception&) {
  }
  for (auto& s : slices) manager.ListnersManager().RemoveListner(s.get());
  sm.OnNeedSlice = nullptr;
  return 0;
}
