// The cube file writer.
#include "olap/file/cube_file_writer.h"

#include "core/stream.h"
#include "olap/cube/fields.h"
#include "olap/cube/filter_manager.h"
#include "olap/cube/slices_manager.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/stream_routines.h"
#include "platform/storage/xml_items.h"
#include "platform/storage/zlib_streams.h"

namespace qv::olap {

namespace {
int ZlibLevel(CompressionLevel level) {
  switch (level) {
    case CompressionLevel::clFastest:
      return 1;
    case CompressionLevel::clDefault:
      return -1;  // the library default
    case CompressionLevel::clMax:
      return 9;
    case CompressionLevel::clNone:
      break;
  }
  // Reached for clNone, a level with which SaveCubeStream does not call this function.
  return 0;
}

// CubeLock and the save filter for the duration of a write.
struct SaveMarks {
  Cube& C;
  SaveMarks(Cube& cube, Component* filter) : C(cube) {
    C.SetCubeLock(true);
    C.SetSaveFilter(filter);
  }
  ~SaveMarks() {
    C.SetSaveFilter(nullptr);
    C.SetCubeLock(false);
  }
};

void WriteDocumentBlock(core::Stream& stream, platform::storage::XMLDocument& document,
                        bool indent) {
  document.SetAutoIndent(indent);
  // The document is built in memory first, because its length is written before its bytes.
  core::MemoryStream block;
  document.SaveToStream(block);
  WriteMemoryBlock(stream, block);
}
}  // namespace

void WriteCubeBody(Cube& cube, core::Stream& stream, Component* filter) {
  const SaveMarks marks(cube, filter);
  // The version binds the layout below: ReadCubeBody takes 01.04 to have a framework byte, null
  // indexes and a groups flag. A change of layout needs a new version here and a matching check
  // there. The 12 bytes leave out the terminating zero.
  static const char kSignature[] = "MDCUB2 01.04";
  stream.WriteBuffer(kSignature, 12);
  const uint8_t framework = static_cast<uint8_t>(Framework::olf_VCL);
  stream.WriteBuffer(&framework, 1);
  WriteUTF8Text(stream, cube.Caption());
  WriteUTF8Text(stream, cube.Description());
  {
    platform::storage::XMLDocument fields;
    SaveFieldsToXML(cube.GetFields(), fields.Root());
    WriteDocumentBlock(stream, fields, true);
  }
  MasterFields& fields = cube.GetFields();
  for (int32_t i = 0; i < fields.Count(); ++i) fields.GetItem(i)->SaveValues(stream);
  // The cast gives null when there is no filter or it is not a filter manager.
  cube.SourceHolder().WriteRows(stream, dynamic_cast<const FilterManager*>(filter));
  {
    // The groups of fields whose value blocks do not carry them.
    platform::storage::XMLDocument groups;
    cube.SaveGroupsToXMLItem(groups.Root(), true);
    // The flag is written even when it is 0, since the reader expects the byte in this version.
    const uint8_t flag = groups.Root().Count() > 0 ? 1 : 0;
    stream.WriteBuffer(&flag, 1);
    if (flag) WriteDocumentBlock(stream, groups, false);
  }
  cube.SlicesManager().SaveSlices(stream, cube.SaveExtras());
}

void SaveCubeStream(Cube& cube, core::Stream& stream, CompressionLevel level, Component* filter) {
  // The header stays outside the zlib stream, so a reader can tell a cube file before inflating
  // anything.
  stream.WriteBuffer("MDC2", 4);
  if (level == CompressionLevel::clNone) {
    WriteCubeBody(cube, stream, filter);
    return;
  }
  platform::storage::ZDeflateWriteStream deflated(stream, ZlibLevel(level));
  WriteCubeBody(cube, deflated, filter);
  // Ends the zlib stream; without its end LoadCubeStream refuses the file although all sections
  // are there.
  deflated.Finish();
}

}  // namespace qv::olap
