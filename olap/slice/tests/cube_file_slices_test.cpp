// A cube file carries its slices: each slice writes its schema as a block through the
// cube's slices manager and a cube loaded from the file hands every block to a slice the
// host makes; a damaged block leaves a usable slice.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/stream.h"
#include "olap/cube/slices_manager.h"
#include "olap/cube/stream_routines.h"
#include "olap/file/cube_file_reader.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/fields_container.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/tests/slice_test_cube.h"
#include "platform/components/string_list.h"

namespace qv::olap::slice_test {
namespace {

// Slices the slices manager asks for, on the cube.
class SliceHost {
 public:
  explicit SliceHost(Cube& cube) : cube_(cube) {
    cube.SlicesManager().OnNeedSlice = [this](SlicesManager&, int32_t count) {
      while (static_cast<int32_t>(slices.size()) < count) {
        slices.push_back(std::make_unique<Slice>());
        slices.back()->SetCube(&cube_);
      }
    };
  }
  std::vector<std::unique_ptr<Slice>> slices;

 private:
  Cube& cube_;
};

TEST(OlapSliceCubeFile, SlicesTravelWithTheCube) {
  EnsureCubeFileRegistered();
  SalesCube source(FiveSales());
  WatchedSlice w(&source.cube);
  Slice& s = w.slice;
  s.BeginUpdate();
  s.YAxisContainer().AddDimension(w.Field(u"City"), u"", u"");
  s.MeasuresContainer().AddMeasure(w.Field(u"Qty"), u"Sales", u"Units", AgrFunc::af_Sum);
  s.ScriptLines().Insert(0, u"// kept");
  s.EndUpdate();
  WatchedSlice second(&source.cube);
  second.slice.PageContainer().AddFilterField(second.Field(u"Day"), u"", u"");

  core::MemoryStream file;
  source.cube.SaveToStream(file, CompressionLevel::clMax);
  Cube loaded;
  SliceHost host(loaded);
  file.Seek(0, core::SeekOrigin::Begin);
  ASSERT_TRUE(loaded.LoadFromStream(file));
  ASSERT_EQ(host.slices.size(), 2u);
  Slice& back = *host.slices[0];
  ASSERT_EQ(back.MeasuresContainer().Count(), 1);
  EXPECT_EQ(back.MeasuresContainer().GetMeasure(0)->Caption(), u"Units");
  ASSERT_EQ(back.YAxisContainer().Fields().Count(), 1);
  EXPECT_EQ(back.YAxisContainer().Fields().GetItem(0)->Name(), u"City");
  EXPECT_EQ(back.ScriptLines().Get(0), u"// kept");
  double total = 0;
  ASSERT_TRUE(back.GetMeasureValueXY(-1, -1, 0, 0, 0, -1, -1).TryAsDouble(total));
  EXPECT_EQ(total, 15);
  EXPECT_EQ(host.slices[1]->PageContainer().Fields().Count(), 1);
}

TEST(OlapSliceCubeFile, ADamagedBlockLeavesAUsableSlice) {
  SalesCube cube(FiveSales());
  SliceHost host(cube.cube);
  const std::vector<std::vector<uint8_t>> blocks = {
      {'<', '?', 'x', 'm', 'l'},       // XML cut short
      {7, 0, 0xff, 0xff, 0xff, 0x7f},  // binary version 7 with a hostile count
      {0xee, 0xee, 1, 2, 3},           // an unknown binary version
  };
  for (const auto& bytes : blocks) {
    core::MemoryStream stream;
    WriteInteger(stream, 1);
    core::MemoryStream block(bytes);
    WriteMemoryBlock(stream, block);
    stream.Seek(0, core::SeekOrigin::Begin);
    cube.cube.SlicesManager().SetCubeStream(std::make_unique<core::MemoryStream>(stream.Data()),
                                            true);
    try {
      cube.cube.SlicesManager().RestoreSlices();
    } catch (const core::Exception&) {
      // Reported to the host; the slice must stay usable.
    }
    ASSERT_EQ(host.slices.size(), 1u);
    Slice& slice = *host.slices[0];
    EXPECT_EQ(slice.ChangeCount(), 0);
    slice.BeginUpdate();
    slice.Clear();
    slice.YAxisContainer().AddDimension(slice.GetSliceFieldByName(u"City"), u"", u"");
    slice.MeasuresContainer().AddMeasure(slice.GetSliceFieldByName(u"Qty"), u"Q", u"",
                                         AgrFunc::af_Sum);
    slice.EndUpdate();
    double total = 0;
    ASSERT_TRUE(slice.GetMeasureValueXY(-1, -1, 0, 0, 0, -1, -1).TryAsDouble(total));
    EXPECT_EQ(total, 15);
  }
}

}  // namespace
}  // namespace qv::olap::slice_test
