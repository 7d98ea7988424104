// The cube file reader and the cube's file hook.
#include "olap/file/cube_file_reader.h"

#include <cstring>
#include <memory>
#include <vector>

#include "core/file_utils.h"
#include "core/stream.h"
#include "olap/cube/cube.h"
#include "olap/cube/cube_errors.h"
#include "olap/cube/date_paths.h"
#include "olap/cube/fields.h"
#include "olap/cube/formats.h"
#include "olap/cube/slices_manager.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/split_manager.h"
#include "olap/cube/stream_routines.h"
#include "olap/cube/type_processors.h"
#include "olap/cube/unique_values.h"
#include "olap/file/cube_file_writer.h"
#include "platform/data/dataset.h"
#include "platform/storage/xml_items.h"
#include "platform/storage/zlib_streams.h"

namespace qv::olap {

using core::String;

namespace {

// The variant type a dataset field type's values had in an old file, by the field type's
// ordinal (ftUnknown .. ftFMTBcd). 0 reads the value in the data type's own form; the
// codes of time stamps and FMT BCD numbers were registered at run time and read as Null.
constexpr uint16_t kFieldTypeVarTypes[38] = {
    0, 256, 2, 3, 3,   11, 5,  6, 6, 7, 7, 7, 0, 0,  3,  0, 256, 0,      0,
    0, 0,   0, 0, 256, 8,  20, 0, 0, 0, 0, 0, 0, 12, 13, 9, 256, 0xFFFF, 0xFFFF};

[[noreturn]] void UnknownFormat() {
  RaiseCubeError(0, {CubeText(u"SUnknownCubeFormat")});
}

// Two characters of a version as a number; 0 when they are not digits.
int32_t VersionNumber(const char* text, size_t length) {
  int32_t value = 0;
  for (size_t i = 0; i < length; ++i) {
    // One character that is not a digit makes the whole number 0, so "1x" gives 0. "04" goes 0,
    // then 0 * 10 + 4 = 4.
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// A block of the body holding an XML document.
void ReadDocumentBlock(core::Stream& body, platform::storage::XMLDocument& document) {
  core::MemoryStream block;
  ReadMemoryBlock(body, block);
  document.LoadFromStream(block);
}

// Every unique-value list of the fields, masters before their sub-fields.
void ForEachValues(Fields& fields, const std::function<void(BaseUniqueValues&)>& visit) {
  for (int32_t i = 0; i < fields.Count(); ++i) {
    CommonField* f = fields.GetItem(i);
    // A field without a value list is not visited, but its sub-fields are still walked.
    // ReadAppendBody ends its appends in the reverse of this order.
    if (auto* uv = dynamic_cast<CommonUVField*>(f))
      if (uv->UniqueValues()) visit(*uv->UniqueValues());
    if (f->GetFields()) ForEachValues(*f->GetFields(), visit);
  }
}

// The master unique-value fields the file does not hold, of one pass.
std::vector<CommonUVField*> NotSavedMasters(Cube& cube, bool calculateAfterAll) {
  std::vector<CommonUVField*> out;
  MasterFields& fields = cube.GetFields();
  for (int32_t i = 0; i < fields.Count(); ++i) {
    auto* f = dynamic_cast<CommonUVField*>(fields.GetItem(i));
    // Sub-fields are not gathered here: ComputeNotSaved has the split managers compute them from
    // their masters.
    if (f && !f->Saved() && f->UniqueValues() && f->CalculateAfterAll() == calculateAfterAll)
      out.push_back(f);
  }
  return out;
}

// The values of the fields the file does not hold, for records `from` onwards: the
// calculated master fields by their loaders (other fields store their null value), then
// the sub-fields that are not saved, then the fields calculated after all.
void ComputeNotSaved(Cube& cube, int32_t from, bool appending) {
  MasterFields& fields = cube.GetFields();
  if (!fields.ExistsNotSaved(false)) return;
  // The semaphore stays raised for the whole computation, and the destructor lowers it even when a
  // loader throws.
  cube.IncChangeSemaphore();
  struct Lower {
    Cube& C;
    ~Lower() { C.DecChangeSemaphore(); }
  } lower{cube};
  // One pass fills the fields of one kind for the records from `from` on. It runs first for the
  // ordinary fields and again after the sub-fields are computed, so that the fields calculated
  // after all find the other values of their record in place.
  auto pass = [&](bool afterAll) {
    const std::vector<CommonUVField*> list = NotSavedMasters(cube, afterAll);
    if (list.empty()) return;
    for (CommonUVField* f : list) {
      if (appending)
        f->UniqueValues()->BeginAppend();
      else
        f->UniqueValues()->SetLoading(true);
    }
    SourceRecord record(&cube);
    SourceHolder& holder = cube.SourceHolder();
    for (int32_t r = from; r < holder.RecordsCount(); ++r) {
      record.SetRecNo(r);
      CommonUV** row = holder.RecordRow(r);
      for (CommonUVField* f : list) {
        // Both branches are handed the record's cell at the field's index, so a field that cannot
        // be calculated still gets a value, its null one.
        if (f->GetDataLoaderType() == DataLoaderType::dlt_Calculation && f->DataLoader())
          f->DataLoader()->LoadValue(row[f->Index()], &record);
        else
          f->UniqueValues()->AddNewValue(nullptr, row[f->Index()]);
      }
    }
    for (CommonUVField* f : list) {
      BaseUniqueValues& values = *f->UniqueValues();
      if (appending) {
        values.EndAppend();
      } else {
        // SetIndex numbers the values by their place in the list, so it has to follow the sort.
        // Loading mode ends when both are done.
        values.Sort(true);
        values.SetIndex();
        values.SetLoading(false);
      }
      values.Recapacity();
    }
  };
  pass(false);
  for (int32_t i = 0; i < fields.Count(); ++i) {
    auto* f = dynamic_cast<CommonUVField*>(fields.GetItem(i));
    if (!f || !f->UniqueValues()) continue;
    // On a load the saved sub-fields came with their values from the file, so just the others are
    // calculated. An append brings new master values, so the splits are calculated again.
    if (appending)
      f->UniqueValues()->RecalculateSplits();
    else
      f->UniqueValues()->SplitManager().CalculateNotSavedSplits();
  }
  pass(true);
}

// The rest of the body, kept for the slices manager under its size cap; a current tail is
// checked to hold its count of blocks.
std::unique_ptr<core::MemoryStream> ReadSlicesTail(core::Stream& body, bool current) {
  auto tail = std::make_unique<core::MemoryStream>();
  std::vector<uint8_t> chunk(8192);
  for (;;) {
    const int64_t n = body.Read(chunk.data(), static_cast<int64_t>(chunk.size()));
    if (n > 0) {
      // The cap is checked before the bytes are stored, so the tail never grows past 256 MiB,
      // however much a small compressed body inflates to.
      if (tail->Size() + n > kMaxSlicesTail) RaiseCubeStreamError(u"SCubeOutputLimit");
      tail->WriteBuffer(chunk.data(), n);
    }
    if (n < static_cast<int64_t>(chunk.size())) break;
  }
  tail->SetPosition(0);
  if (current) {
    // A current tail is a count and then that many blocks, each after its size; a cube without
    // slices gives the four bytes of a 0 count. The walk skips from block to block without
    // decoding them, so wrong counts are found now and not when the slices are restored.
    const int32_t count = ReadInteger(*tail);
    if (count < 0) RaiseCubeStreamError(u"SCubeStreamCount");
    for (int32_t i = 0; i < count; ++i) {
      const int32_t size = ReadInteger(*tail);
      // The size is compared with what is left, so the Seek cannot pass the end: with 10 bytes
      // left, a size of 10 is accepted and 11 is refused.
      if (size < 0 || size > tail->Size() - tail->Position())
        RaiseCubeStreamError(u"SCubeStreamCount");
      tail->Seek(size, core::SeekOrigin::Current);
    }
    tail->SetPosition(0);
  }
  return tail;
}

// After reading: loaders dropped, the rows trimmed, the cube active.
void FinishRead(Cube& cube) {
  cube.SourceHolder().Recapacity();
  cube.DeleteLoaders();
  // Set last, because LoadCubeStream and AppendCubeStream take a cube still in its loading or
  // appending state for one whose body was not read through, and make it not active.
  cube.SetCubeState(CubeState::olst_Active);
}

void ReadVersion(core::Stream& body, int32_t& major, int32_t& minor) {
  char version[5];
  ReadExact(body, version, 5);
  // "01.04" gives 1 and 4; the character between the two numbers is skipped.
  major = VersionNumber(version, 2);
  minor = VersionNumber(version + 3, 2);
}

// ---- the old format

struct OldFieldRecord {
  String Name;
  String Caption;
  platform::data::FieldType FieldType = platform::data::FieldType::ftUnknown;
  DateType Date = DateType::odt_None;
  TimeType Time = TimeType::ott_None;
  // Set for versions from 3.1 on, whose records hold a format string.
  bool UseFormatStr = false;
  // Cleared for versions from 3.2 on, whose records also hold the format kind and the decimal
  // separator.
  bool UseDefaultFormat = true;
  String FormatStr;
  FormatKind Kind = FormatKind::fkText;
  String DecSeparator;
};

// M and m are the digits of the version. Each part is read just for the versions that have it,
// since one wrong condition shifts all that follows. A 3.6 record is name, caption, precision,
// field type, date type, time type, data size, dataset index, format string, format kind and
// separator.
OldFieldRecord ReadOldFieldRecord(core::Stream& body, int32_t M, int32_t m) {
  OldFieldRecord r;
  String ignored;
  ReadAnsiText(body, r.Name);
  ReadAnsiText(body, r.Caption);
  if (M > 1 || m >= 5)
    ReadInteger(body);  // the precision in its low 16 bits
  else
    ReadAnsiText(body, ignored);
  const uint8_t fieldType = ReadByte(body);
  // Checked before the cast because ReadOldBody uses the type as an index into kFieldTypeVarTypes,
  // whose 38 entries end at ftFMTBcd.
  if (fieldType > static_cast<uint8_t>(platform::data::FieldType::ftFMTBcd))
    RaiseCubeStreamError(u"SCubeStreamCount");
  r.FieldType = static_cast<platform::data::FieldType>(fieldType);
  if (M == 1 && m <= 5) ReadByte(body);
  const uint8_t date = ReadByte(body);
  if (date > static_cast<uint8_t>(DateType::odt_HalfYear))
    RaiseCubeStreamError(u"SCubeStreamCount");
  r.Date = static_cast<DateType>(date);
  if (M > 3 || (M == 3 && m > 2)) {
    const uint8_t time = ReadByte(body);
    if (time > static_cast<uint8_t>(TimeType::ott_Millisecond))
      RaiseCubeStreamError(u"SCubeStreamCount");
    r.Time = static_cast<TimeType>(time);
  }
  if ((M == 1 && m > 1) || (M == 2 && m < 1)) ReadAnsiText(body, ignored);
  if (M > 2 || (M == 2 && m > 1)) ReadInteger(body);  // the data size
  if (M > 3 || (M == 3 && m > 3)) ReadInteger(body);  // the index in the dataset
  if (M > 3 || (M == 3 && m > 0)) {
    ReadAnsiText(body, r.FormatStr);
    r.UseFormatStr = true;
  }
  if (M > 3 || (M == 3 && m > 1)) {
    const uint8_t kind = ReadByte(body);
    if (kind > static_cast<uint8_t>(FormatKind::fkCustom))
      RaiseCubeStreamError(u"SCubeStreamCount");
    r.Kind = static_cast<FormatKind>(kind);
    ReadAnsiText(body, r.DecSeparator);
    r.UseDefaultFormat = false;
  }
  return r;
}

// A derived field of an old file ("#Month_Day") becomes the path of its master ("Day").
bool ConvertOldDerivedField(Cube& cube, int32_t index, const OldFieldRecord& record) {
  MasterFields& fields = cube.GetFields();
  CommonField* old = fields.GetItem(index);
  const String& name = old->CubeFieldName();
  // In "#Month_Day" the first underscore is at 6, so the master looked up is "Day". Later
  // underscores belong to the master's name: "#Year_Ship_Day" looks for "Ship_Day".
  const size_t underscore = name.find(u'_');
  if (name.empty() || name[0] != u'#' || underscore == String::npos) return false;
  const int32_t masterIndex = fields.FieldIndex(StringView(name).substr(underscore + 1));
  if (masterIndex < 0 || masterIndex == index) return false;
  auto* master = dynamic_cast<CommonUVField*>(fields.GetItem(masterIndex));
  if (!master || !master->UniqueValues()) return false;
  SplitManager& split = master->UniqueValues()->SplitManager();
  CommonField* path = nullptr;
  try {
    if (record.Date != DateType::odt_None) {
      split.SetUseDateSplit(true);
      split.DatePathsManager().AddPath(record.Date);
      path = split.DatePathsManager().GetDatePathField(record.Date);
    } else if (record.Time != TimeType::ott_None) {
      split.SetUseTimeSplit(true);
      split.TimePathsManager().AddPath(record.Time);
      path = split.TimePathsManager().GetTimePathField(record.Time);
    }
  } catch (const Error&) {
    return false;  // a master whose type holds no dates or times
  }
  // A record with neither a date nor a time type has no path and stays an ordinary master field.
  if (!path) return false;
  // The path takes over the old name and label, so the field is still found as "#Month_Day". This
  // comes before the deletion, after which `old` must not be used.
  path->SetCubeFieldName(name);
  path->SetCubeFieldDisplayLabel(old->CubeFieldDisplayLabel());
  // The record column goes together with the field, since a cell is found by its field's index;
  // removing just one would shift the later columns against their fields.
  cube.SourceHolder().DeleteField(index);
  fields.Delete(index);
  return true;
}

void ReadOldBody(Cube& cube, core::Stream& body) {
  char digits[3];
  ReadExact(body, digits, 3);
  const int32_t M = digits[0] >= '0' && digits[0] <= '9' ? digits[0] - '0' : 0;
  const int32_t m = digits[2] >= '0' && digits[2] <= '9' ? digits[2] - '0' : 0;
  FormatVersion version;
  version.Release = 1;
  version.Major = static_cast<uint8_t>(M);
  version.Minor = static_cast<uint8_t>(m);
  version.Framework = Framework::olf_VCL;
  cube.SetFormatVersion(version);
  // Returning before FinishRead leaves the cube in its loading state, which LoadCubeStream turns
  // into not active without an error. The positive number below ends the load in the same way.
  if (M == 0) return;
  String caption, description;
  // The caption is present from 1.4 on, the description from 2.4, and the two single bytes from
  // 3.5 and 3.6.
  if (M > 1 || m > 3) ReadAnsiText(body, caption);
  if (M > 2 || (M == 2 && m > 2)) {
    if (M > 2 || m > 3) ReadAnsiText(body, description);
    if (M > 3 || (M == 3 && m > 4)) ReadByte(body);
    if (M > 3 || (M == 3 && m > 5)) ReadByte(body);
    if (ReadInteger(body) > 0) return;  // not loaded
  }
  cube.SetCaption(caption);
  cube.SetDescription(description);
  const int32_t count = ReadInteger(body);
  // A field record takes at least six bytes (its two texts and its type bytes).
  const int64_t size = body.Size();
  // A negative Size() means the length is not known, and the list then just grows record by
  // record. Otherwise a count of 1000 needs at least 6000 bytes after it.
  if (count < 0 || (size >= 0 && static_cast<int64_t>(count) * 6 > size - body.Position()))
    RaiseCubeStreamError(u"SCubeStreamCount");
  std::vector<OldFieldRecord> records;
  for (int32_t i = 0; i < count; ++i) records.push_back(ReadOldFieldRecord(body, M, m));
  cube.IncChangeSemaphore();
  struct Lower {
    Cube& C;
    ~Lower() { C.DecChangeSemaphore(); }
  } lower{cube};
  // The fields are added in the order of the records, so field i belongs to records[i]; the
  // conversion loop below depends on that.
  for (const OldFieldRecord& r : records) {
    FieldProperties p;
    p.CubeFieldName = r.Name;
    p.CubeFieldDisplayLabel = r.Caption;
    p.DataType = FieldTypeDataTypes(r.FieldType);
    p.CaseSensitive = false;
    p.NullStr = CubeText(u"sNULL");
    p.Saved = true;
    UVField* field = cube.GetFields().AddUVField(p);
    const uint16_t varType = kFieldTypeVarTypes[static_cast<size_t>(r.FieldType)];
    field->SetOldFileNote(varType, r.Date, r.Time);
    // Set before LoadFromOldStream runs below, as it tells in which form the old file holds the
    // values.
    if (field->UniqueValues()) field->UniqueValues()->SetOldVarType(varType);
    if (Format* current = field->DisplayFormat();
        current && (r.UseFormatStr || !r.UseDefaultFormat)) {
      Format format;
      format.Assign(*current);
      TypeFormat& type = format.GetTypeFormat();
      // From 3.2 on the kind, the string and the separator come from the file. A 3.1 record has
      // just the string, so the field keeps its present kind and separator.
      if (!r.UseDefaultFormat)
        type.SetQuietly(r.Kind, r.FormatStr, r.DecSeparator);
      else
        type.SetQuietly(type.Kind(), r.FormatStr, type.DecSeparator());
      field->SetDisplayFormat(format);
    }
  }
  MasterFields& fields = cube.GetFields();
  for (int32_t i = 0; i < fields.Count(); ++i)
    if (auto* f = dynamic_cast<CommonUVField*>(fields.GetItem(i)))
      if (f->UniqueValues()) f->UniqueValues()->LoadFromOldStream(body, M, m);
  cube.NewSourceHolder();
  cube.SourceHolder().ReadRows(body);
  bool converted = false;
  // Going from the last field down keeps the lower indexes in step with `records` when a field is
  // deleted: with "Day" at 0 and "#Month_Day" at 1, deleting 1 leaves 0 where it was.
  for (int32_t i = fields.Count() - 1; i >= 0; --i)
    if (ConvertOldDerivedField(cube, i, records[static_cast<size_t>(i)])) converted = true;
  // The values of a deleted column are not carried over; the new paths get theirs from the
  // masters.
  if (converted) {
    for (int32_t i = 0; i < fields.Count(); ++i)
      if (auto* f = dynamic_cast<CommonUVField*>(fields.GetItem(i)))
        if (f->UniqueValues()) f->UniqueValues()->RecalculateSplits();
  }
  if (M == 1 && m > 2) {
    const int32_t measure = ReadInteger(body);
    const int32_t col = ReadInteger(body);
    const int32_t row = ReadInteger(body);
    cube.SlicesManager().SetOldSelection(measure, col, row);
  }
  cube.SlicesManager().SetCubeStream(ReadSlicesTail(body, false), false, M, m);
  FinishRead(cube);
}

// Where the body starts: uncompressed (its signature follows) or a zlib stream.
bool PlainBody(core::Stream& stream, bool& empty) {
  char sig[7];
  // The bytes looked at are put back, so the stream must allow seeking backwards. A body shorter
  // than seven bytes does not count as plain and goes to the inflater.
  const int64_t n = stream.Read(sig, 7);
  empty = n <= 0;
  if (n > 0) stream.Seek(-n, core::SeekOrigin::Current);
  return n == 7 && (std::memcmp(sig, "MDCUB2 ", 7) == 0 || std::memcmp(sig, "MDCube ", 7) == 0);
}

bool CubeHeader(core::Stream& stream) {
  char head[4];
  if (stream.Read(head, 4) < 4) return false;
  // Both headers are accepted for both formats, because the body's signature decides which reader
  // runs. The four bytes are consumed, so the stream then stands at the body.
  return std::memcmp(head, "MDC2", 4) == 0 || std::memcmp(head, "MDC1", 4) == 0;
}

// Reads the body, plain or inflated as it is read; zlib failures become the engine's. A
// body read to its end (`wholeBody`) must also end its zlib stream, checksum included.
void ReadBody(core::Stream& stream, bool wholeBody,
              const std::function<void(core::Stream&)>& read) {
  bool empty = false;
  const bool plain = PlainBody(stream, empty);
  // With nothing after the header `read` is not called, so a stream of just four bytes gives a not
  // active cube and no error.
  if (empty) return;
  if (plain) {
    read(stream);
    return;
  }
  try {
    platform::storage::ZInflateReadStream inflated(stream);
    read(inflated);
    // `read` may have all it wants before the zlib stream reaches its checksum, so the end is
    // checked apart. Appending passes false, as it stops after the records and leaves the groups
    // and slices unread.
    if (wholeBody && !inflated.Ended()) RaiseCubeStreamError(u"SCubeStreamEnd");
  } catch (const platform::storage::ZlibStreamError& e) {
    RaiseCubeError(0, {e.Message()});
  }
}
}  // namespace

// ---- the current format

void ReadCubeBody(Cube& cube, core::Stream& body) {
  char sig[7];
  ReadExact(body, sig, 7);
  if (std::memcmp(sig, "MDCube ", 7) == 0) {
    ReadOldBody(cube, body);
    return;
  }
  if (std::memcmp(sig, "MDCUB2 ", 7) != 0) UnknownFormat();
  int32_t major = 0, minor = 0;
  ReadVersion(body, major, minor);
  // Versions up to 01.04 are read; 01.05 and 02.00 are refused before the caption or the fields
  // are touched.
  if (major > 1 || (major == 1 && minor > 4)) UnknownFormat();
  FormatVersion version;
  version.Release = 2;
  version.Major = static_cast<uint8_t>(major);
  version.Minor = static_cast<uint8_t>(minor);
  version.Framework = Framework::olf_VCL;
  // By now major is at most 1, so the minor number decides: 01.04 has the framework byte, while
  // 01.03 goes straight on to the caption.
  if (major > 2 || minor > 3) {
    const uint8_t framework = ReadByte(body);
    if (framework > static_cast<uint8_t>(Framework::olf_Net)) UnknownFormat();
    version.Framework = static_cast<Framework>(framework);
  }
  cube.SetFormatVersion(version);
  String caption, description;
  ReadUTF8Text(body, caption);
  ReadUTF8Text(body, description);
  cube.SetCaption(caption);
  cube.SetDescription(description);
  {
    platform::storage::XMLDocument fields;
    ReadDocumentBlock(body, fields);
    cube.IncChangeSemaphore();
    struct Lower {
      Cube& C;
      ~Lower() { C.DecChangeSemaphore(); }
    } lower{cube};
    LoadFieldsFromXML(cube.GetFields(), fields.Root());
    const bool withNullIndex = major > 1 || minor >= 3;
    MasterFields& master = cube.GetFields();
    // The value blocks stand in the order of the master fields, as WriteCubeBody writes them, so
    // the fields document must be loaded first. Blocks hold a null index from 01.03 on.
    for (int32_t i = 0; i < master.Count(); ++i) master.GetItem(i)->LoadValues(body, withNullIndex);
  }
  cube.NewSourceHolder();
  cube.SourceHolder().ReadRows(body);
  // Done before the groups are read, because the groups block also serves fields that are not
  // saved, and their values have to exist by then.
  ComputeNotSaved(cube, 0, false);
  // The flag byte is present from 01.02 on; 0 means that no groups block follows.
  if (minor > 1 || major > 1) {
    if (ReadByte(body) != 0) {
      platform::storage::XMLDocument groups;
      ReadDocumentBlock(body, groups);
      cube.LoadGroupsFromXMLItem(groups.Root(), false);
    }
  }
  cube.SlicesManager().SetCubeStream(ReadSlicesTail(body, true), true, major, minor);
  FinishRead(cube);
}

void LoadCubeStream(Cube& cube, core::Stream& stream) {
  if (!CubeHeader(stream)) return;
  cube.TimeStat().Clear();
  const uint32_t start = TickCount();
  cube.SetCubeState(CubeState::olst_LoadingData);
  cube.ResetData();
  // A load that did not finish (or whose zlib stream failed its last check) leaves the cube
  // not active with empty fields.
  auto finish = [&cube, start](bool failed) {
    // The state alone does not tell: FinishRead may have made the cube active before ReadBody
    // finds that the zlib stream has not ended, so an error undoes the load in any state.
    if (failed || cube.GetCubeState() == CubeState::olst_LoadingData) {
      cube.ResetData();
      cube.SetCubeState(CubeState::olst_NotActive);
      cube.SlicesManager().SetCubeStream(nullptr, true);
    }
    cube.TimeStat().FullTime = TickCount() - start;
  };
  try {
    ReadBody(stream, true, [&cube](core::Stream& body) { ReadCubeBody(cube, body); });
  } catch (...) {
    finish(true);
    throw;
  }
  finish(false);
}

// ---- appending

void ReadAppendBody(Cube& cube, core::Stream& body) {
  char sig[7];
  ReadExact(body, sig, 7);
  // A stream of the old format is not appended. This return, like the one for fields that do not
  // match, leaves the appending state, and AppendCubeStream then makes the cube not active.
  if (std::memcmp(sig, "MDCUB2 ", 7) != 0) return;
  int32_t major = 0, minor = 0;
  ReadVersion(body, major, minor);
  FormatVersion version;
  version.Major = static_cast<uint8_t>(major);
  version.Minor = static_cast<uint8_t>(minor);
  if (major > 2 || minor > 3) version.Framework = static_cast<Framework>(ReadByte(body) & 1);
  cube.SetFormatVersion(version);
  String ignored;
  // The two texts are read to get past them; the cube keeps its own caption and description.
  ReadUTF8Text(body, ignored);
  ReadUTF8Text(body, ignored);
  platform::storage::XMLDocument fields;
  ReadDocumentBlock(body, fields);
  if (!CheckXMLItem(cube.GetFields(), fields.Root())) return;
  // The count before the append is the number of the first new record. With 4 records present and
  // 2 appended, ComputeNotSaved handles records 4 and 5.
  const int32_t from = cube.SourceHolder().RecordsCount();
  MasterFields& master = cube.GetFields();
  {
    cube.IncChangeSemaphore();
    struct Lower {
      Cube& C;
      ~Lower() { C.DecChangeSemaphore(); }
    } lower{cube};
    // New values go to the end of their lists through the hash; each list is sorted into
    // place once at the end.
    std::vector<BaseUniqueValues*> lists;
    ForEachValues(master, [&lists](BaseUniqueValues& v) {
      v.BeginAppend();
      lists.push_back(&v);
    });
    // Ends the appends also when a read throws halfway, sub-field lists before their masters.
    // `end` is declared after `lower` and so destroyed first, which keeps the semaphore raised
    // while the lists are sorted.
    struct EndAppends {
      std::vector<BaseUniqueValues*>& Lists;
      ~EndAppends() {
        for (auto it = Lists.rbegin(); it != Lists.rend(); ++it) (*it)->EndAppend();
      }
    } end{lists};
    const bool withNullIndex = major > 1 || minor >= 3;
    for (int32_t i = 0; i < master.Count(); ++i)
      master.GetItem(i)->AppendValues(body, withNullIndex);
    cube.SourceHolder().AppendRows(body);
  }
  for (int32_t i = 0; i < master.Count(); ++i) {
    auto* f = dynamic_cast<CommonUVField*>(master.GetItem(i));
    if (!f || !f->UniqueValues() || f->CalculateAfterAll()) continue;
    BaseUniqueValues& values = *f->UniqueValues();
    values.RecalculateSplits();
    // The values are renumbered just when the sort reports true.
    if (values.Sort(false)) values.SetIndex();
    values.Recapacity();
  }
  ComputeNotSaved(cube, from, true);
  FinishRead(cube);
}

void AppendCubeStream(Cube& cube, core::Stream& stream) {
  if (!CubeHeader(stream)) return;
  cube.TimeStat().Clear();
  const uint32_t start = TickCount();
  cube.SetCubeState(CubeState::olst_AppendingData);
  auto finish = [&cube, start] {
    if (cube.GetCubeState() == CubeState::olst_AppendingData)
      cube.SetCubeState(CubeState::olst_NotActive);
    cube.DeleteLoaders();
    cube.TimeStat().FullTime += TickCount() - start;
  };
  try {
    ReadBody(stream, false, [&cube](core::Stream& body) { ReadAppendBody(cube, body); });
  } catch (...) {
    finish();
    throw;
  }
  finish();
  // Sent after `finish`, so listeners meet an active cube with its final time. An append that gave
  // up without an error sends nothing.
  if (cube.Active())
    cube.NotifyChange(std::make_unique<CubeChangeAlert>(
        CubeChangeType::ccht_ChangesInData, ChangesInCube{ChangeInCube::chc_AppendedData}));
}

// ---- names

bool IsRelativeFolder(core::StringView folder) {
  return !folder.empty() && folder.front() != u'/';
}

String ResolveCubeFileName(const String& name) {
  // A name without a folder comes back unchanged, like one with an absolute folder: "x.mdc" stays
  // "x.mdc".
  if (!IsRelativeFolder(core::ExtractFileDir(name))) return name;
  const String program = core::ExtractFileDir(ApplicationExeName());
  if (!program.empty()) {
    const String candidate = core::IncludeTrailingPathDelimiter(program) + name;
    if (core::FileExists(candidate)) return candidate;
  }
  // There is no check here, so the result may name a file that does not exist.
  return core::IncludeTrailingPathDelimiter(core::CurrentDirectory()) + name;
}

// ---- the hook

namespace {
class CubeFileFormatImpl final : public ICubeFileFormat {
 public:
  void LoadFromStream(Cube& cube, core::Stream& stream) const override {
    LoadCubeStream(cube, stream);
  }
  void AppendFromStream(Cube& cube, core::Stream& stream) const override {
    AppendCubeStream(cube, stream);
  }
  void SaveToStream(Cube& cube, core::Stream& stream, CompressionLevel level,
                    Component* filter) const override {
    SaveCubeStream(cube, stream, level, filter);
  }
  String ResolveFileName(const String& name) const override { return ResolveCubeFileName(name); }
};
}  // namespace

void EnsureCubeFileRegistered() {
  // The static object lives until the program ends, so the registered pointer stays valid. A later
  // call registers it again only if another format has taken its place.
  static const CubeFileFormatImpl format;
  if (CubeFileFormat() != &format) RegisterCubeFileFormat(&format);
}

}  // namespace qv::olap
