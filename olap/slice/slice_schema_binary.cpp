// The binary slice schema (versions 1 to 12, read only): regions, measures with their
// ranges and legacy formulas, filtered values and options.
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/stream.h"
#include "core/strings.h"
#include "olap/cube/cube.h"
#include "olap/cube/field_filters.h"
#include "olap/cube/filter_manager.h"
#include "olap/cube/formats.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/highlights.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "olap/slice/slice_field.h"

namespace qv::olap {

using C = ChangeInSlice;

namespace {

// Windows-1252 characters of the bytes 0x80 to 0x9F; the other bytes are their own code.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Little-endian reads that deliver nothing past the end: the value keeps its default.
class SchemaReader {
 public:
  // Takes the bytes between the stream's position and its end as the budget for all later reads. A
  // position at or past the end gives 0, so AtEnd holds at once.
  explicit SchemaReader(core::Stream& stream) : stream_(stream) {
    const int64_t size = stream.Size();
    const int64_t at = stream.Position();
    left_ = size > at ? size - at : 0;
  }
  bool AtEnd() const { return left_ <= 0; }
  // Either fills the whole buffer or uses up the budget. When too few bytes are left, the rest is
  // skipped and the result is false; a short read from the stream also sets the budget to 0. After
  // one failure each later non-empty read therefore fails too, and the values that follow take
  // their defaults instead of misaligned bytes.
  bool Bytes(void* out, int64_t count) {
    if (count > left_) {
      Skip(left_);
      return false;
    }
    const int64_t got = stream_.Read(out, count);
    left_ = got == count ? left_ - got : 0;
    return got == count;
  }
  // The count is cut to what is left, so the position does not go past the measured end, and a
  // zero or negative count does nothing.
  void Skip(int64_t count) {
    if (count > left_) count = left_;
    if (count <= 0) return;
    stream_.Seek(count, core::SeekOrigin::Current);
    left_ -= count;
  }
  int32_t Int32(int32_t fallback = 0) {
    uint8_t b[4];
    if (!Bytes(b, 4)) return fallback;
    // The bytes 2C 01 00 00 give 300 on any host. Each byte is widened to unsigned first, because
    // shifting a high byte of 0x80 or more by 24 as a signed int would reach the sign bit.
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                static_cast<uint32_t>(b[2]) << 16 |
                                static_cast<uint32_t>(b[3]) << 24);
  }
  uint8_t Byte(uint8_t fallback = 0) {
    uint8_t b = 0;
    return Bytes(&b, 1) ? b : fallback;
  }
  double Double(double fallback) {
    uint8_t b[8];
    if (!Bytes(b, 8)) return fallback;
    uint64_t bits = 0;
    // Starts with the last byte, the highest one in little-endian order, so the bit pattern is
    // right whatever the host's byte order. The memcpy then reinterprets it without breaking the
    // aliasing rules.
    for (int i = 7; i >= 0; --i) bits = bits << 8 | b[i];
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
  }
  // A 16-bit byte count, then text in the ANSI code page; a count past the end gives
  // the bytes that are left.
  String Text() {
    uint8_t head[2];
    if (!Bytes(head, 2)) return {};
    int64_t count = head[0] | head[1] << 8;
    // Cut before the buffer is sized, so a damaged count allocates no more than the bytes that
    // remain.
    if (count > left_) count = left_;
    std::string bytes(static_cast<size_t>(count), '\0');
    if (count > 0 && !Bytes(bytes.data(), count)) return {};
    String text;
    text.reserve(bytes.size());
    for (const char ch : bytes) {
      // The cast to unsigned matters: plain char may be signed, and a byte such as 0x80 would then
      // be negative. As unsigned it picks entry 0 of the table, the euro sign 0x20AC, so the bytes
      // 41 80 give "A€".
      const auto c = static_cast<uint8_t>(ch);
      text.push_back(c >= 0x80 && c <= 0x9F ? kCp1252High[c - 0x80] : char16_t(c));
    }
    return text;
  }

 private:
  core::Stream& stream_;
  int64_t left_ = 0;
};

// The member an ordinal names; the first member for one out of range.
template <typename E>
E OrdinalOrFirst(std::span<const char16_t* const> names, uint8_t ordinal) {
  // The ordinal is unsigned, so the upper bound is the one check needed. With three names, ordinal
  // 2 is taken as it is and ordinal 7 becomes member 0.
  return ordinal < names.size() ? static_cast<E>(ordinal) : static_cast<E>(0);
}

}  // namespace

// The binary counterpart of LoadFromXML, with the same batch and the same closing on failure. The
// Loading flag is not set here, since LoadSchema already holds it around the call.
void Slice::LoadBinarySchema(core::Stream& sliceStream, int32_t version) {
  sortSelectionLoaded_ = false;
  StartChange();
  const ChangesInSlice loaded{C::chs_FiltersChanged, C::chs_CapXAxis, C::chs_CapYAxis, C::chs_Load};
  try {
    ReadBinaryItems(sliceStream, version);
  } catch (...) {
    StopChange(loaded);
    throw;
  }
  StopChange(loaded);
}

// The format has no tags or lengths to resynchronise on, so the order of the reads is the format
// itself. Each value must be read even if it is going to be dropped, and a value that a version
// lacks must not be read at all; one byte too many or too few would shift everything behind it.
void Slice::ReadBinaryItems(core::Stream& sliceStream, int32_t version) {
  const int32_t v = version;
  Clear();
  // The filter section below just switches values off, so filters left from before would otherwise
  // mix with the loaded ones.
  if (filterManager_) filterManager_->ResetAllFilters();
  SchemaReader in(sliceStream);
  // Eight bytes behind the version number are passed over unread.
  in.Skip(8);
  if (v > 6) {
    selectedMeasure_ = in.Int32();
    selectedCol_ = in.Int32();
    selectedRow_ = in.Int32();
    selectedColAdditionalTotal_ = -1;
    selectedRowAdditionalTotal_ = -1;
  }
  // Every loop below also ends at the end of the stream, so a stored count the bytes
  // left cannot hold costs nothing.
  const int32_t pageCount = in.Int32();
  for (int32_t i = 0; i < pageCount && !in.AtEnd(); ++i) {
    const String name = in.Text();
    const String caption = in.Text();
    // Tested after both texts are consumed, so a skipped entry still leaves the reader at the
    // start of the next one.
    if (name.empty() || !cube_) continue;
    if (name == u"#MEASURES") {
      // Inserted at the current count, that is, behind the fields already added, which keeps the
      // stored order.
      page_->InsertMeasuresField(page_->Fields().Count());
      continue;
    }
    SliceField* field = GetSliceFieldByName(name);
    if (!field || !page_->AddFieldToRegion(field, -1, name, caption, true)) continue;
    const int32_t at = page_->Fields().IndexOfSliceField(field);
    if (at < 0) continue;
    CommonFieldOfRegion* added = page_->Fields().GetItem(at);
    // Page entries carry a name and a caption and nothing else, so alignment, collapsed state and
    // text format get fixed values.
    added->SetAlignment(Alignment::taLeftJustify);
    field->SetCollapsed(false);
    if (Format* format = added->DisplayFormat())
      format->GetTypeFormat().SetKind(FormatKind::fkText);
  }
  for (AxisContainer* axis : {xAxis_.get(), yAxis_.get()}) {
    const int32_t count = in.Int32();
    for (int32_t i = 0; i < count && !in.AtEnd(); ++i) {
      const String name = in.Text();
      const String caption = in.Text();
      const bool total = in.Byte() != 0;
      const int32_t sort = in.Int32();
      const bool expanded = in.Byte() != 0;
      // The byte exists from version 7 on. The read sits inside the conditional, so older schemas
      // consume nothing here.
      const Alignment alignment = v >= 7 ? OrdinalOrFirst<Alignment>(AlignmentNames(), in.Byte())
                                         : Alignment::taLeftJustify;
      // Checked after the entry's last read for the same reason as in the page loop: without a
      // cube the fields cannot be added, but their bytes must still be passed.
      if (!cube_) continue;
      if (name == u"#MEASURES") {
        axis->InsertMeasuresField(axis->Fields().Count());
        continue;
      }
      SliceField* field = GetSliceFieldByName(name);
      if (!field || !axis->AddFieldToRegion(field, -1, name, caption, true)) continue;
      const int32_t at = axis->Fields().IndexOfSliceField(field);
      AxisField* added = at >= 0 ? axis->Fields().GetItem(at) : nullptr;
      if (!added) continue;
      added->SetTotalPosition(total ? TotalPosition::oltp_After : TotalPosition::oltp_Hide);
      added->SetSortDirection(sort == 1 ? SortDirection::olsd_Asc : SortDirection::olsd_Desc);
      added->SetAlignment(alignment);
      field->SetCollapsed(!expanded);
      if (Format* format = added->DisplayFormat())
        format->GetTypeFormat().SetKind(FormatKind::fkText);
    }
  }
  const int32_t measureCount = in.Int32();
  for (int32_t i = 0; i < measureCount && !in.AtEnd(); ++i) {
    // The version test comes first, so the short circuit keeps older schemas from losing the first
    // byte of the name.
    const bool formula = v >= 9 && in.Byte() != 0;
    const String name = in.Text();
    const String caption = in.Text();
    // Versions 3 and 4 have one more text here; it is read to move past it and then dropped.
    if (v == 3 || v == 4) (void)in.Text();
    // Stored from version 5 on. Older schemas, and a stream that ends here, use 2 decimals.
    const int32_t precision = v > 4 ? in.Int32(2) : 2;
    const uint8_t aggregate = in.Byte();
    const DisplayAs displayAs = OrdinalOrFirst<DisplayAs>(DisplayAsNames(), in.Byte());
    const bool visible = in.Byte() != 0;
    std::vector<LoadedRange> ranges;
    if (v > 3) {
      const int32_t rangeCount = in.Int32();
      for (int32_t r = 0; r < rangeCount && !in.AtEnd(); ++r) {
        LoadedRange range;
        range.Low = in.Double(0);
        range.High = in.Double(0);
        // Limits near the largest double stand for an open end. A range stored as -1.7e308 to 100
        // becomes everything up to 100.
        if (range.Low <= -1.7e308) range.Low = -INFINITY;
        if (range.High >= 1.7e308) range.High = INFINITY;
        range.TextColor = in.Int32();
        // The fill colour is stored from version 10 on; older ranges get the same value that a
        // stream ending here would give.
        range.FillColor = v > 9 ? in.Int32(0x1FFFFFFF) : 0x1FFFFFFF;
        ranges.push_back(range);
      }
    }
    const Alignment alignment =
        v >= 7 ? OrdinalOrFirst<Alignment>(AlignmentNames(), in.Byte()) : Alignment::taRightJustify;
    String code;
    int32_t order = 0;
    if (formula) {
      code = in.Text();
      order = in.Int32();
    }
    String filter;
    // The filter text is present from version 12 on, and just for measures with a formula or a
    // field name. A plain count measure has none, so reading one for it would swallow the start of
    // the next measure.
    if (v >= 12 && (formula || !name.empty())) filter = in.Text();

    const AgrFunc func = OrdinalOrFirst<AgrFunc>(AgrFuncNames(), aggregate);
    int32_t at = -1;
    // Three kinds of measure are told apart: a formula needs no cube, an empty name means a count
    // without a source field, whose stored aggregate is not used, and otherwise the named field is
    // looked up. If none applies, the index stays -1 and the entry is skipped with its bytes
    // already consumed.
    if (formula) {
      at = measures_->AddMeasure(nullptr, caption, caption, AgrFunc::af_Formula);
    } else if (name.empty()) {
      if (cube_) at = measures_->AddMeasure(nullptr, caption, caption, AgrFunc::af_Count);
    } else if (cube_) {
      if (SliceField* field = GetSliceFieldByName(name))
        at = measures_->AddMeasure(field, caption, caption, func);
    }
    MeasureField* measure =
        at >= 0 && at < measures_->Count() ? measures_->GetMeasure(at) : nullptr;
    if (!measure) continue;
    const String index = core::IntToStr(at);
    if (formula) {
      measure->SetScriptFunction(u"func_" + index);
      measure->SetScriptOrder(order);
      // As in the older XML form, a formula measure stored with another aggregate uses the formula
      // for its cells and that aggregate for its totals.
      if (func != AgrFunc::af_Formula) {
        measure->SetUseDifferentAggForTotals(true);
        measure->SetAgrFuncForTotals(func);
      }
      InsertLegacyScript(u"func_" + index, code);
    }
    if (!filter.empty()) {
      measure->SetFilterScriptFunction(u"func_f" + index);
      InsertLegacyScript(u"func_f" + index, filter);
    }
    // Without a cube, a formula measure keeps the name and scripts it was given above, and its
    // display settings are left alone.
    if (!cube_) continue;
    measure->SetCaption(caption);
    measure->SetDisplayAs(displayAs);
    measure->SetVisible(visible);
    measure->SetAlignment(alignment);
    CustomHighlights& highlights = measure->Highlights();
    // The ranges are added as one update, so the highlights are not refreshed for each range.
    highlights.BeginUpdate();
    for (const LoadedRange& range : ranges)
      if (CustomHighlight* h = highlights.AddByName(u"TolRangeHighlight")) h->LoadRange(range);
    highlights.EndUpdate();
    if (Format* format = measure->DisplayFormat()) {
      format->GetTypeFormat().SetKind(FormatKind::fkNumeric);
      // A precision of 2 gives the format "%2.2f".
      format->GetTypeFormat().SetFormatStr(u"%2." + core::IntToStr(precision) + u"f");
    }
  }
  const int32_t filtered = in.Int32();
  // Version 6 and versions from 8 on list filtered values by index; versions up to 5 and version 7
  // list them as text. The choice decides how many bytes an entry takes, so it must match the
  // version exactly.
  const bool byIndex = v == 6 || v > 7;
  CubeFieldFilters* fieldFilters = filterManager_ && filterManager_->FilterCount() > 0
                                       ? &filterManager_->UVFilter()->GetCubeFieldFilters()
                                       : nullptr;
  for (int32_t i = 0; i < filtered && !in.AtEnd(); ++i) {
    const int32_t values = in.Int32();
    // Entries have no field name: the i-th entry belongs to the i-th field filter. If there are
    // more entries than filters, the pointer is null and the loop below just moves past the
    // values.
    CubeFieldFilter* filter =
        fieldFilters && i < fieldFilters->Count() ? fieldFilters->GetItem(i) : nullptr;
    // The same condition guards the closing call after the loop, which keeps the two paired.
    if (filter && values > 0) filter->BeginUpdateFilter();
    for (int32_t k = 0; k < values && !in.AtEnd(); ++k) {
      if (byIndex) {
        // The fallback of -1 fails the range check, so a stream that ends in the middle of an
        // index does not switch off value 0.
        const int32_t id = in.Int32(-1);
        if (filter && id >= 0 && id < filter->UVCount()) filter->SetFilter(id, false);
      } else {
        const String text = in.Text();
        if (filter) filter->SetFilterByValue(core::Variant(text), false);
      }
    }
    if (filter && values > 0) filter->EndUpdateFilter();
  }
  // If the stream has already ended, both reads give 0 and neither rows nor columns of zeros are
  // hidden.
  SetHideColZeros(in.Byte() != 0);
  SetHideRowZeros(in.Byte() != 0);
  // Version 1 has no sort types, so the axes keep the ones they have.
  if (v > 1) {
    xAxis_->SetDefaultTypeSort(OrdinalOrFirst<TypeSortAxis>(TypeSortAxisNames(), in.Byte()));
    yAxis_->SetDefaultTypeSort(OrdinalOrFirst<TypeSortAxis>(TypeSortAxisNames(), in.Byte()));
  }
  // The binary format read here stores none of these settings, so both axes get the standard type,
  // a grand total at the end and no additional grand totals.
  for (AxisContainer* axis : {xAxis_.get(), yAxis_.get()}) {
    axis->SetAxisType(AxisType::at_Standard);
    axis->SetGrandTotalPosition(TotalPosition::oltp_After);
    axis->SetAdditionalGrandTotalFunctions({});
  }
}

}  // namespace qv::olap
