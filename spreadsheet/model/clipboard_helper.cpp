// The clipboard frame of a worksheet: format defaults, the order of the formats, tiling a
// pasted block over the selection and clearing a cut's source.
#include "spreadsheet/model/clipboard_helper.h"

#include <algorithm>

#include "core/stream.h"
#include "platform/ui/services/clipboard.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/spreadsheet_resources.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

// ---- The format defaults --------------------------------------------------------------------

SpreadSheetClipboardDataPtr SpreadSheetCustomClipboardFormat::LoadFromStream(core::Stream&) const {
  return nullptr;
}

void SpreadSheetCustomClipboardFormat::SaveToStream(core::Stream&,
                                                    ISpreadSheetClipboardData&) const {
  throw SpreadSheetError(SpreadSheetText(u"sqeSpreadSheetUnsupportedOperation"));
}

SpreadSheetClipboardDataPtr SpreadSheetCustomClipboardFormat::Build(
    const Area&, SpreadSheetContainer*, SpreadSheetTableView&, SpreadSheetClipboardCopyMode) const {
  return nullptr;
}

bool SpreadSheetCustomClipboardFormat::CanLoadFromClipboard() const {
  const String id = GetFormatID();
  return !id.empty() && platform::ui::ClipboardHasFormat(id);
}

SpreadSheetClipboardDataPtr SpreadSheetCustomClipboardFormat::LoadFromClipboard() const {
  std::vector<uint8_t> bytes;
  if (!CanLoadFromClipboard() || !platform::ui::GetClipboardData(GetFormatID(), bytes))
    return nullptr;
  core::MemoryStream stream(std::move(bytes));
  return LoadFromStream(stream);
}

void SpreadSheetCustomClipboardFormat::SaveToClipboard(
    ISpreadSheetClipboardData& data, platform::ui::ClipboardContent& content) const {
  core::MemoryStream stream;
  SaveToStream(stream, data);
  if (stream.Size() == 0) return;
  content.SetData(GetFormatID(), stream.Data());
}

// ---- The helper ------------------------------------------------------------------------------

namespace {

std::vector<const SpreadSheetCustomClipboardFormat*>& RegisteredClipboardFormats() {
  static std::vector<const SpreadSheetCustomClipboardFormat*> formats;
  return formats;
}

SpreadSheetContainer* FocusedSheetContainer(SpreadSheetTableView& view) {
  return view.Containers().Items(view.Selection().FocusedContainer());
}

// The parts of `source` outside `hole`, as up to four rectangles.
std::vector<Area> AreaOutside(const Area& source, const Area& hole) {
  Area overlap;
  if (!IntersectAreas(source, hole, overlap)) return {source};
  std::vector<Area> parts;
  if (overlap.Top > source.Top)
    parts.push_back({source.Left, source.Top, source.Right, overlap.Top - 1});
  if (overlap.Bottom < source.Bottom)
    parts.push_back({source.Left, overlap.Bottom + 1, source.Right, source.Bottom});
  if (overlap.Left > source.Left)
    parts.push_back({source.Left, overlap.Top, overlap.Left - 1, overlap.Bottom});
  if (overlap.Right < source.Right)
    parts.push_back({overlap.Right + 1, overlap.Top, source.Right, overlap.Bottom});
  return parts;
}

}  // namespace

std::function<SpreadSheetClipboardDataPtr(core::Stream&)>
    SpreadSheetTableViewClipboardHelper::OlderCellDataReader;

void SpreadSheetTableViewClipboardHelper::RegisterFormats(
    std::vector<const SpreadSheetCustomClipboardFormat*> formats) {
  RegisteredClipboardFormats() = std::move(formats);
}

void SpreadSheetTableViewClipboardHelper::EnumFormats(const FormatProc& proc) {
  for (const SpreadSheetCustomClipboardFormat* format : RegisteredClipboardFormats()) proc(*format);
}

const SpreadSheetCustomClipboardFormat* SpreadSheetTableViewClipboardHelper::NativeFormat() {
  const auto& formats = RegisteredClipboardFormats();
  return formats.empty() ? nullptr : formats.front();
}

void SpreadSheetTableViewClipboardHelper::EnumFormatsForPaste(const FormatProc& proc,
                                                              bool isPasteSpecial) {
  EnumFormats([&](const SpreadSheetCustomClipboardFormat& format) {
    if (isPasteSpecial && !format.IsPasteOptionsSupported()) return;
    if (format.CanLoadFromClipboard()) proc(format);
  });
}

bool SpreadSheetTableViewClipboardHelper::CanPaste(SpreadSheetClipboardPasteOptions options) {
  bool any = false;
  EnumFormatsForPaste([&](const SpreadSheetCustomClipboardFormat&) { any = true; },
                      IsPasteSpecial(options));
  return any;
}

SpreadSheetClipboardDataPtr SpreadSheetTableViewClipboardHelper::GetData(
    SpreadSheetClipboardPasteOptions options) {
  SpreadSheetClipboardDataPtr data;
  EnumFormatsForPaste(
      [&](const SpreadSheetCustomClipboardFormat& format) {
        if (!data) data = format.LoadFromClipboard();
      },
      IsPasteSpecial(options));
  return data;
}

void SpreadSheetTableViewClipboardHelper::GetDataInfoFromClipboard(
    String& viewID, SpreadSheetClipboardCopyMode& mode, Area& area) {
  viewID.clear();
  mode = SpreadSheetClipboardCopyMode::ccmNone;
  area = kInvalidArea;
  if (SpreadSheetClipboardDataPtr data = GetData()) {
    viewID = data->GetViewID();
    mode = data->GetMode();
    area = data->GetOriginalArea();
  }
}

void SpreadSheetTableViewClipboardHelper::CopyDataToClipboard(SpreadSheetTableView& view,
                                                              SpreadSheetClipboardCopyMode mode) {
  const Area area = view.Selection().GetArea();
  SpreadSheetContainer* container = FocusedSheetContainer(view);
  platform::ui::ClipboardContent content;
  EnumFormats([&](const SpreadSheetCustomClipboardFormat& format) {
    if (SpreadSheetClipboardDataPtr data = format.Build(area, container, view, mode))
      format.SaveToClipboard(*data, content);
  });
  platform::ui::SetClipboardContent(content);
}

void SpreadSheetTableViewClipboardHelper::Copy(SpreadSheetTableView& view) {
  CopyDataToClipboard(view, SpreadSheetClipboardCopyMode::ccmCopy);
}

void SpreadSheetTableViewClipboardHelper::Cut(SpreadSheetTableView& view) {
  if (SpreadSheetContainer* container = FocusedSheetContainer(view)) {
    CopyDataToClipboard(view, SpreadSheetClipboardCopyMode::ccmCopy);
    delete container;
    return;
  }
  CopyDataToClipboard(view, SpreadSheetClipboardCopyMode::ccmCut);
}

std::vector<core::Point> SpreadSheetTableViewClipboardHelper::TargetPoints(
    const Area& original, const std::vector<Area>& areas, bool isCut) {
  std::vector<core::Point> points;
  if (areas.empty()) return points;
  if (original == kInvalidArea) {
    points.push_back({areas.back().Left, areas.back().Top});
    return points;
  }
  const int64_t w = AreaColumnCount(original), h = AreaRowCount(original);
  for (const Area& s : areas) {
    int64_t x = s.Left, y = s.Top;
    while (x >= s.Left && x <= s.Right && y >= s.Top && y <= s.Bottom) {
      points.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y)});
      if (isCut) break;
      if (x + w - 1 > s.Right || y + h - 1 > s.Bottom) {
        if (w * h > 1 && areas.size() > 1) break;
        points.resize(1);
        return points;
      }
      x += w;
      if (x > s.Right) {
        x = s.Left;
        y += h;
      }
    }
  }
  return points;
}

void SpreadSheetTableViewClipboardHelper::Paste(SpreadSheetTableView& view,
                                                ISpreadSheetClipboardData& data,
                                                SpreadSheetClipboardPasteOptions options) {
  using Shift = SpreadSheetShiftState;
  const Area original = data.GetOriginalArea();
  const bool fromCells = original != kInvalidArea;
  const int32_t w = fromCells ? AreaColumnCount(original) : 1;
  const int32_t h = fromCells ? AreaRowCount(original) : 1;
  SpreadSheetTableViewSelection& selection = view.Selection();
  std::vector<Area> stored;
  for (int32_t i = 0; i < selection.Count(); ++i) {
    Area a = NormalizeArea(selection.Items(i));
    a.Right = std::min(kMaxColumnIndex, std::max(a.Right, a.Left + w - 1));
    a.Bottom = std::min(kMaxRowIndex, std::max(a.Bottom, a.Top + h - 1));
    stored.push_back(a);
  }
  const int32_t focusedRow = selection.FocusedRow(), focusedColumn = selection.FocusedColumn();
  const bool isCut = data.GetMode() == SpreadSheetClipboardCopyMode::ccmCut;
  const std::vector<core::Point> points = TargetPoints(original, stored, isCut);

  bool failed = false;
  Area lastPasted = kInvalidArea;
  selection.Clear();
  for (const core::Point& p : points) {
    const Area block{p.X, p.Y, std::min(kMaxColumnIndex, p.X + w - 1),
                     std::min(kMaxRowIndex, p.Y + h - 1)};
    selection.Add(block);
    const Area selected = selection.Count() > 0 ? selection.Items(selection.Count() - 1) : block;
    if (!view.CanModifyDataInArrayFormulaArea(selected,
                                              SpreadSheetCellsModificationMode::cmmReplace)) {
      failed = true;
      break;
    }
    data.Paste(view, {selected.Left, selected.Top}, options);
    lastPasted = {selected.Left, selected.Top, selected.Left + w - 1, selected.Top + h - 1};
  }
  if (points.size() > 1) {
    for (size_t i = 0; i < stored.size(); ++i) {
      const bool last = i + 1 == stored.size();
      selection.Add(stored[i], i == 0 ? Shift::None : Shift::Ctrl, last ? focusedRow : -1,
                    last ? focusedColumn : -1);
    }
  }
  if (failed)
    throw SpreadSheetCannotChangePartOfArrayError(
        SpreadSheetText(u"sqeSpreadSheetCannotChangePartOfArray"));
  if (!isCut || !fromCells) return;
  constexpr SpreadSheetTableViewClearCellsOptions kCutClear =
      static_cast<uint8_t>(SpreadSheetTableViewClearCellsOption::ccoValues) |
      static_cast<uint8_t>(SpreadSheetTableViewClearCellsOption::ccoHyperlinks) |
      static_cast<uint8_t>(SpreadSheetTableViewClearCellsOption::ccoComments) |
      static_cast<uint8_t>(SpreadSheetTableViewClearCellsOption::ccoStyles);
  CustomSpreadSheet* book = view.SpreadSheet();
  const String source = data.GetViewID();
  for (int32_t i = 0; i < book->SheetCount(); ++i) {
    auto* sheet = dynamic_cast<SpreadSheetTableView*>(book->Sheets(i));
    if (!sheet || sheet->GUID() != source) continue;
    if (sheet == &view && lastPasted != kInvalidArea) {
      for (const Area& part : AreaOutside(original, lastPasted)) sheet->ClearCells(part, kCutClear);
    } else {
      sheet->ClearCells(original, kCutClear);
    }
    break;
  }
  // A cut pastes once.
  book->ClipboardArea().Reset();
  platform::ui::ClearClipboard();
}

}  // namespace qv::sheet
