// Cube streams: the input is loaded as a cube stream into a cube whose filter manager has
// a test slice; a cube that loads must save and load back. Then the input is appended to
// a small active cube. Nothing may crash, hang or allocate from a stored count.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "olap/cube/cube.h"
#include "olap/cube/cube_errors.h"
#include "olap/cube/fields.h"
#include "olap/cube/filter_manager.h"
#include "olap/cube/slices_manager.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/stream_routines.h"
#include "olap/cube/unique_values.h"
#include "olap/file/cube_file_reader.h"
#include "platform/storage/xml_items.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
namespace olap = qv::olap;
namespace core = qv::core;

// Reads a number, as the slices the tests save write.
class CubeFileFuzzSlice : public olap::AbstractSlice {
 public:
  explicit CubeFileFuzzSlice(olap::Cube* cube) : cube_(cube) {}
  void InternalSetSelected(int32_t, int32_t, int32_t, int32_t, int32_t) override {}
  void SaveToStream(core::Stream& stream, olap::ItemsForStoreWithSlice) override {
    olap::WriteInteger(stream, 5);
  }
  void LoadFromStream(core::Stream& stream) override { olap::ReadInteger(stream); }
  bool CubeIsEqual(const olap::Component* cube) const override { return cube == cube_; }
  void UpdateDisplayLabel(olap::CommonField*, const olap::String&) override {}
  void ResetDisplayLabelOfFields() override {}
  void ClearFilterManager() override {}

 private:
  olap::Cube* cube_;
};

// A cube, its filter manager and slices (added when the slices manager asks, up to 16).
struct SlicedCube {
  SlicedCube() {
    manager.SetCube(&cube);
    Add();
    cube.SlicesManager().OnNeedSlice = [this](olap::SlicesManager& s, int32_t count) {
      while (s.Count() < count && slices.size() < 16) Add();
    };
  }
  ~SlicedCube() {
    for (auto& s : slices) manager.ListnersManager().RemoveListner(s.get());
  }
  void Add() {
    slices.push_back(std::make_unique<CubeFileFuzzSlice>(&cube));
    manager.ListnersManager().AddListner(slices.back().get());
  }
  olap::Cube cube;
  olap::FilterManager manager;
  std::vector<std::unique_ptr<CubeFileFuzzSlice>> slices;
};

void* Copy(const void* data, size_t size) {
  return std::memcpy(std::malloc(size), data, size);
}

// The target of appends: the fields of the tests' saved cubes with two records.
void FillAppendTarget(olap::Cube& cube) {
  qv::platform::storage::XMLDocument doc;
  doc.SetAsText(
      u"<?xml version=\"1.0\"?><CubeFields version=\"2\"><Fields>"
      u"<Field CubeFieldName=\"City\" CubeFieldDisplayLabel=\"Town\" DataType=\"oldt_WideString\">"
      u"<Fields><Field CubeFieldName=\"Country\" DataType=\"oldt_WideString\" Saved=\"-1\" "
      u"AttributeType=\"olsft_Custom\"/></Fields></Field>"
      u"<Field CubeFieldName=\"Qty\" DataType=\"oldt_Integer\"/>"
      u"<Field CubeFieldName=\"Day\" DataType=\"oldt_DateTime\"><Fields>"
      u"<Field CubeFieldName=\"#Year_Day\" DataType=\"oldt_Word\" Saved=\"-1\" "
      u"DateType=\"odt_Year\"/>"
      u"<Field CubeFieldName=\"#Month_Day\" DataType=\"oldt_Word\" Saved=\"0\" "
      u"DateType=\"odt_Month\"/></Fields></Field></Fields></CubeFields>");
  olap::LoadFieldsFromXML(cube.GetFields(), doc.Root());
  cube.NewSourceHolder();
  auto values = [&cube](int32_t f) {
    return static_cast<olap::CommonUVField*>(cube.GetFields().GetItem(f))->UniqueValues();
  };
  for (int32_t f = 0; f < 3; ++f) values(f)->SetLoading(true);
  for (int32_t r = 0; r < 2; ++r) {
    olap::CommonUV** row = cube.SourceHolder().AddRecord();
    values(0)->AddNewValue(Copy(u"Rome", 10), row[0]);
    values(1)->AddNewValue(Copy(&r, 4), row[1]);
    const double day = 45000 + r;
    values(2)->AddNewValue(Copy(&day, 8), row[2]);
  }
  for (int32_t f = 0; f < 3; ++f) {
    values(f)->Sort(true);
    values(f)->SetIndex();
    values(f)->SetLoading(false);
  }
  values(0)->AddSplitValues({0}, {}, {});
  values(2)->AddSplitValues(
      {}, olap::DateTypes{olap::DateType::odt_Year, olap::DateType::odt_Month}, {});
  cube.SetCubeState(olap::CubeState::olst_Active);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > qv::fuzz::kMaxInputSize) return 0;
  olap::EnsureCubeFileRegistered();
  {
    SlicedCube loaded;
    core::MemoryStream in(data, size);
    bool active = false;
    try {
      active = loaded.cube.LoadFromStream(in);
    } catch (const core::Exception&) {
    }
    if (active) {
      // What loaded saves, and that loads back with as many records.
      core::MemoryStream saved;
      loaded.cube.SaveToStream(saved, olap::CompressionLevel::clNone);
      saved.SetPosition(0);
      olap::Cube again;
      if (!again.LoadFromStream(saved)) std::abort();
      if (again.SourceHolder().RecordsCount() != loaded.cube.SourceHolder().RecordsCount())
        std::abort();
    }
  }
  {
    SlicedCube target;
    FillAppendTarget(target.cube);
    core::MemoryStream in(data, size);
    try {
      target.cube.AppendFromStream(in);
    } catch (const core::Exception&) {
    }
  }
  return 0;
}
