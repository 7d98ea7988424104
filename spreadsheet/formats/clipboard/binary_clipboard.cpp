// The native clipboard content: copying an area into streams, the tagged block layout and
// pasting with options.
#include "spreadsheet/formats/clipboard/binary_clipboard.h"

#include <algorithm>
#include <unordered_map>

#include "spreadsheet/formats/clipboard/xmlss_clipboard.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/container_calculator.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/formula_text_records.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/values/native_stream.h"
#include "spreadsheet/values/spreadsheet_resources.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

using PasteOption = SpreadSheetClipboardPasteOption;
using ClearOption = SpreadSheetTableViewClearCellsOption;

// Packs the four characters into one number, the first in the lowest byte: "INFO" becomes
// 0x4F464E49. The array reference of size five takes just four-character literals, so a tag of
// another length does not compile.
constexpr uint32_t BlockId(const char (&name)[5]) {
  return uint32_t(uint8_t(name[0])) | uint32_t(uint8_t(name[1])) << 8 |
         uint32_t(uint8_t(name[2])) << 16 | uint32_t(uint8_t(name[3])) << 24;
}

// The writer and the loader share these tags. A block whose tag the loader does not know is
// skipped in silence, except that a missing CELS block makes the whole load fail.
constexpr uint32_t kInfoBlock = BlockId("INFO");
constexpr uint32_t kCellsBlock = BlockId("CELS");
constexpr uint32_t kMergedCellsBlock = BlockId("MCEL");
constexpr uint32_t kColumnWidthsBlock = BlockId("COLW");
constexpr uint32_t kArrayFormulasBlock = BlockId("ARRF");
constexpr uint32_t kContainersBlock = BlockId("CONS");
constexpr uint32_t kCommentsBlock = BlockId("COMM");
constexpr uint32_t kHyperlinksBlock = BlockId("HLNK");

// A column wider than this is no width the sheet ever shows.
constexpr int32_t kMaxColumnWidthPixels = 0xFFFF;

bool Has(SpreadSheetClipboardPasteOptions options, PasteOption option) {
  return HasPasteOption(options, option);
}

// The byte count goes first, and an empty stream still writes a count of zero, so the fields
// behind it stay where ReadNested and its callers look for them.
void WriteNested(Writer& writer, const core::MemoryStream& stream) {
  const std::vector<uint8_t>& bytes = stream.Data();
  writer.WriteInteger(static_cast<int32_t>(bytes.size()));
  writer.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// Replaces the target stream as a whole, so whatever it held before the load is gone.
void ReadNested(Reader& reader, core::MemoryStream& stream) {
  const int32_t size = reader.ReadCount(1);
  stream = core::MemoryStream(reader.ReadBytes(size));
}

// A block: its identifier, byte count and bytes, written after the bytes are known.
void WriteBlock(core::Stream& out, uint32_t id, const core::MemoryStream& body) {
  Writer writer(out, kBinaryClipboardVersion);
  writer.WriteCardinal(id);
  writer.WriteCardinal(static_cast<uint32_t>(body.Data().size()));
  writer.WriteBytes(body.Data().data(), static_cast<int64_t>(body.Data().size()));
}

// Edges are inclusive. The first two tests reject a reversed area, which the outer comparisons
// alone could let through: {0, 0, -1, 4} fails because Left is greater than Right.
bool AreaInside(const Area& a, const Area& outer) {
  return a.Left <= a.Right && a.Top <= a.Bottom && a.Left >= outer.Left && a.Top >= outer.Top &&
         a.Right <= outer.Right && a.Bottom <= outer.Bottom;
}

}  // namespace

// ---- Native content -------------------------------------------------------------------------

SpreadSheetTableViewClearCellsOptions SpreadSheetNativeClipboardFormatData::GetClearCellsOptions(
    SpreadSheetClipboardPasteOptions options) const {
  // Hyperlinks are cleared only when contents and styles are both pasted; a paste of values alone
  // leaves them. Number formatting or column widths alone give 0, and Paste then skips the
  // clearing call.
  SpreadSheetTableViewClearCellsOptions clear = 0;
  const auto add = [&](ClearOption o) { clear |= static_cast<uint8_t>(o); };
  if (Has(options, PasteOption::cpoComments)) add(ClearOption::ccoComments);
  if (Has(options, PasteOption::cpoStyles)) add(ClearOption::ccoStyles);
  if (Has(options, PasteOption::cpoValues) || Has(options, PasteOption::cpoFormulas)) {
    add(ClearOption::ccoValues);
    if (Has(options, PasteOption::cpoStyles)) add(ClearOption::ccoHyperlinks);
  }
  return clear;
}

void SpreadSheetNativeClipboardFormatData::Copy(const Area& area, SpreadSheetContainer* container,
                                                SpreadSheetTableView& sheet,
                                                SpreadSheetClipboardCopyMode mode) {
  mode_ = mode;
  viewID_ = sheet.GUID();
  if (container) {
    // A lone object has no source area. The invalid original area makes Paste skip the checking,
    // unmerging and clearing of cells, while the one-cell data area lets a comment land on the
    // target cell itself.
    dataArea_ = Area{0, 0, 0, 0};
    originalArea_ = kInvalidArea;
    CopyContainer(*container);
    return;
  }
  originalArea_ = NormalizeArea(area);
  const Area used = sheet.Dimensions();
  // The original area keeps the full selection and the data area only its used part. A selection
  // {1, 2, 5, 100} on a sheet used up to column 3 and row 9 gives {1, 2, 3, 9}.
  dataArea_ = originalArea_;
  dataArea_.Right = std::min(dataArea_.Right, used.Right);
  dataArea_.Bottom = std::min(dataArea_.Bottom, used.Bottom);
  // CopyCells needs sheet coordinates, so the data area is moved to (0, 0) only afterwards: {1, 2,
  // 3, 9} becomes {0, 0, 2, 7}. A selection starting at 5 with a used end of 2 becomes -3, and a
  // negative end means that there is no data.
  CopyCells(sheet);
  dataArea_ = Area{0, 0, dataArea_.Right - dataArea_.Left, dataArea_.Bottom - dataArea_.Top};
}

void SpreadSheetNativeClipboardFormatData::Paste(SpreadSheetTableView& view,
                                                 const core::Point& destination,
                                                 SpreadSheetClipboardPasteOptions options) {
  SpreadSheetTableViewSelection& selection = view.Selection();
  // With the entire row selected the paste starts at column 0, with the entire column selected at
  // row 0. The column test uses the left edge just worked out, so this order matters.
  const int32_t left =
      selection.IsEntireRowSelected(destination.Y) ? 0 : std::max(0, destination.X);
  const int32_t top = selection.IsEntireColumnSelected(left) ? 0 : std::max(0, destination.Y);
  // Only the data area must fit on the sheet, not the original selection. A whole copied column
  // with ten used rows can therefore go in at row 5, and the rest of the selection is clipped
  // further down. The sums are 64-bit so that the limit test sees the true value.
  const int64_t right = int64_t{left} + dataArea_.Right - dataArea_.Left;
  const int64_t bottom = int64_t{top} + dataArea_.Bottom - dataArea_.Top;
  if (right > kMaxColumnIndex || bottom > kMaxRowIndex)
    throw SpreadSheetError(SpreadSheetText(u"sqeSpreadSheetPasteAreaSize"));
  const Area target{left, top, static_cast<int32_t>(right), static_cast<int32_t>(bottom)};
  // PasteCells reads cell records only under cpoValues and consults cpoFormulas just to choose how
  // they are resolved, so formulas without values would paste nothing.
  if (Has(options, PasteOption::cpoFormulas))
    options |= static_cast<uint8_t>(PasteOption::cpoValues);
  if (Has(options, PasteOption::cpoStyles))
    options |= static_cast<uint8_t>(PasteOption::cpoNumberFormatting);
  // Every path out of the block below, normal or by exception, must call EndUpdate once to match
  // this.
  view.BeginUpdate();
  try {
    if (originalArea_ != kInvalidArea) {
      // The area to clear has the size of the original selection, not of the data. Target cells
      // that match empty source cells beyond the used range are emptied too.
      const Area moved{left, top, left + originalArea_.Right - originalArea_.Left,
                       top + originalArea_.Bottom - originalArea_.Top};
      const Area clipped{moved.Left, moved.Top, std::min(moved.Right, kMaxColumnIndex),
                         std::min(moved.Bottom, kMaxRowIndex)};
      view.CheckCanModifyDataInArea(SpreadSheetCellsModificationMode::cmmReplace, clipped);
      // This must come before merges and contents of the target are removed: it reads the styles
      // and tries out the records, so damaged data throws while the old cells are still there.
      PrepareData(view, options);
      view.MergedCells().DeleteItemsInArea(clipped, true);
      // When blanks are skipped nothing is cleared, because target cells opposite a blank source
      // cell have to keep their contents.
      if (!Has(options, PasteOption::cpoSkipBlanks))
        if (const SpreadSheetTableViewClearCellsOptions clear = GetClearCellsOptions(options))
          view.ClearCellsCore(clipped, clear);
    }
    // For an empty data area the target is reversed, its right edge left of its left edge.
    // PasteData tests for that before it uses the target for cells.
    PasteData(view, target, options);
  } catch (...) {
    view.EndUpdate();
    throw;
  }
  view.EndUpdate();
}

// ---- Binary content -------------------------------------------------------------------------

SpreadSheetBinaryClipboardFormatData::SpreadSheetBinaryClipboardFormatData() = default;
SpreadSheetBinaryClipboardFormatData::~SpreadSheetBinaryClipboardFormatData() {
  ReleaseStyles();
}

void SpreadSheetBinaryClipboardFormatData::ReleaseStyles() {
  // Balances the AddRef that PrepareData made for each entry. Emptying the list keeps a second
  // call, such as the one from the destructor, from releasing a handle twice.
  for (SpreadSheetCellStyleHandle* s : pasteStyles_) s->Release();
  pasteStyles_.clear();
  // The handles belong to the workbook of one paste, so the next paste has to build its own list.
  prepared_ = false;
}

void SpreadSheetBinaryClipboardFormatData::PrepareData(SpreadSheetTableView& sheet,
                                                       SpreadSheetClipboardPasteOptions options) {
  ReleaseStyles();
  prepared_ = true;
  // The same three options decide whether PasteData calls PasteCells. Without them no cell looks
  // up a style, and the list may stay empty.
  if (!Has(options, PasteOption::cpoValues) && !Has(options, PasteOption::cpoNumberFormatting) &&
      !Has(options, PasteOption::cpoStyles))
    return;
  styles_.Seek(0, core::SeekOrigin::Begin);
  Reader r(styles_, version_);
  try {
    while (r.BytesLeft() > 0) {
      // Style records carry no number of their own; their order is their index. The third record
      // read here is the style that cell heads call 2, so no record may be dropped or reordered.
      SpreadSheetCellStyleHandle* style =
          sheet.SpreadSheet()->CellStyles().CreateStyleFromStream(r);
      // Holds the style until ReleaseStyles, even while no pasted cell uses it yet.
      style->AddRef();
      pasteStyles_.push_back(style);
    }
  } catch (const SpreadSheetFormatError&) {
    Invalid();
  }
  // The load could not check the upper bound of the style indexes. Now the number of styles is
  // known, and PasteCells indexes the list without a test of its own, relying on this call.
  CheckCells(static_cast<int32_t>(pasteStyles_.size()));
  CheckRecords(static_cast<int32_t>(pasteStyles_.size()), options);
}

// Loads each comment and the container into the scratch sheet and deletes them again, so that a
// bad record is found before the real sheet is changed. The read order must match PasteComments
// and PasteContainer.
void SpreadSheetBinaryClipboardFormatData::CheckObjectRecords(
    SpreadSheetTableView& scratch, SpreadSheetClipboardPasteOptions options) {
  if (Has(options, PasteOption::cpoComments) && comments_.Size() > 0) {
    comments_.Seek(0, core::SeekOrigin::Begin);
    Reader r(comments_, version_);
    SpreadSheetCell* cell = scratch.CreateCell(0, 0);
    while (r.BytesLeft() > 0) {
      // These two numbers are the cell offsets. They are only stepped over here, since
      // PasteComments checks them against the data area.
      r.ReadInteger();
      r.ReadInteger();
      auto* comment = static_cast<SpreadSheetCommentContainer*>(
          scratch.Containers().Add(&SpreadSheetCommentContainer::CreateInstance));
      // Every trial comment is tied to the same scratch cell; each one is deleted before the next
      // is made.
      comment->LoadCellTarget = cell;
      try {
        comment->LoadFromStream(r);
      } catch (...) {
        delete comment;
        throw;
      }
      delete comment;
    }
    comments_.Seek(0, core::SeekOrigin::Begin);
  }
  if (containers_.Size() > 0) {
    containers_.Seek(0, core::SeekOrigin::Begin);
    Reader r(containers_, version_);
    const std::vector<uint8_t> name = r.ReadBytes(r.ReadCount(1));
    // An unknown class is passed over and is not an error, as in PasteContainer.
    if (const SpreadSheetContainerClass containerClass =
            FindContainerClass(core::U16(std::string(name.begin(), name.end())))) {
      SpreadSheetContainer* container = scratch.Containers().Add(containerClass);
      try {
        container->LoadFromStream(r);
        // The bounds follow the object's record. They are read just to find out whether they are
        // there.
        r.ReadRect();
      } catch (...) {
        delete container;
        throw;
      }
      delete container;
    }
    containers_.Seek(0, core::SeekOrigin::Begin);
  }
}

// Trial run over a throwaway workbook: each cell record is loaded into one scratch cell, then the
// comments and the container. Whatever fails here would otherwise fail in the middle of the paste,
// with part of the target already overwritten.
void SpreadSheetBinaryClipboardFormatData::CheckRecords(int32_t,
                                                        SpreadSheetClipboardPasteOptions options) {
  CustomSpreadSheet book;
  SpreadSheetTableView& scratch = *book.ActiveSheetAsTable();
  book.BeginUpdate();  // nothing of the scratch workbook is reported or recalculated
  try {
    if (Has(options, PasteOption::cpoValues) && cells_.Size() > 0) {
      SpreadSheetFormulaAsTextInfoList formulas(&book);
      SpreadSheetCell* cell = scratch.CreateCell(0, 0);
      cells_.Seek(0, core::SeekOrigin::Begin);
      Reader r(cells_, version_);
      while (r.BytesLeft() > 0) {
        // Row, column and style index were already checked by CheckCells, which PrepareData calls
        // first.
        r.ReadInteger();
        r.ReadInteger();
        r.ReadInteger();
        const uint32_t size = r.ReadCardinal();
        const int64_t start = cells_.Position();
        cell->LoadFromStream(r, &formulas);
        // A record may use fewer bytes than its count says, and the seek below moves on to its
        // stated end. One that reads beyond its count has eaten into the next head and is refused.
        if (cells_.Position() > start + size) Invalid();
        cells_.Seek(start + size, core::SeekOrigin::Begin);
        // The collected formula texts are never resolved here, only dropped, so the list does not
        // grow with the number of cells.
        formulas.Clear();
      }
      cells_.Seek(0, core::SeekOrigin::Begin);
    }
    CheckObjectRecords(scratch, options);
  } catch (const SpreadSheetError&) {
    book.EndUpdate();
    Invalid();
  }
  book.EndUpdate();
}

// Always throws, so code after a call may rely on the tested condition. The loading and checking
// steps turn lower-level format errors into this one message.
void SpreadSheetBinaryClipboardFormatData::Invalid() {
  throw SpreadSheetFormatError(SpreadSheetText(u"sqeSpreadSheetClipboardDataInvalid"));
}

void SpreadSheetBinaryClipboardFormatData::CopyCells(SpreadSheetTableView& sheet) {
  const Area area = dataArea_;
  // A selection wholly beyond the used range leaves all streams and lists empty.
  if (area.Right < area.Left || area.Bottom < area.Top) return;
  {
    Writer widths(columnWidths_, version_);
    // One width per column, without a column number, so the position in the stream is the offset.
    // Columns without an item must write the default size, or later widths would shift. Columns 2
    // to 4 give three integers, 12 bytes.
    for (int32_t c = area.Left; c <= area.Right; ++c) {
      SpreadSheetTableItem* column = sheet.Columns().Items(c);
      widths.WriteInteger(column ? column->Size() : sheet.Columns().DefaultSize());
    }
  }
  // Only merges that lie wholly inside are taken; one cut by the edge is left out. They are kept
  // in sheet coordinates until the end of the method.
  for (SpreadSheetMergedCell* m = sheet.MergedCells().First(); m; m = m->Next())
    if (AreaContainsArea(area, m->GetArea())) mergedCells_.push_back(m->GetArea());
  CustomSpreadSheet& book = *sheet.SpreadSheet();
  book.FormulaController().EnumArrayFormulas(&sheet, [&](SpreadSheetCustomFormula* formula) {
    Area part;
    if (!IntersectAreas(formula->ArrayFormulaArea(), area, part)) return true;
    SpreadSheetBinaryClipboardFormatArrayFormulaInfo info;
    // The offsets describe the copied part, the anchor the top left of the whole array on the
    // source sheet. With a copy from row 4 and an array over rows 3 to 6, RowOffset is 0 while
    // Anchor.Y stays 3.
    info.RowOffset = part.Top - area.Top;
    info.ColumnOffset = part.Left - area.Left;
    info.Anchor = {formula->ArrayFormulaArea().Left, formula->ArrayFormulaArea().Top};
    info.Formula = formula->AsText();
    info.Size = AreaSize(part);
    arrayFormulas_.push_back(std::move(info));
    return true;
  });
  std::unordered_map<const SpreadSheetCellStyleHandle*, int32_t> styleIndexes;
  Writer styles(styles_, version_);
  Writer cells(cells_, version_);
  core::MemoryStream record;
  sheet.ForEachCell(area, [&](SpreadSheetCell* cell) {
    SpreadSheetCellStyleHandle* style = cell->StyleHandle();
    // The size is taken before the insertion, so the first style gets 0, the next new one 1.
    // Saving a style only when it is added keeps the order in the style stream equal to these
    // indexes.
    auto [it, added] = styleIndexes.emplace(style, static_cast<int32_t>(styleIndexes.size()));
    if (added) style->SaveToStream(styles);
    // The byte count stands before the record, so each record is built in this reused buffer
    // first. Without clearing it, a cell would carry the bytes of those before it.
    record.Clear();
    Writer recordWriter(record, version_);
    cell->SaveToStream(recordWriter);
    // The head is row offset, column offset, style index and byte count. CheckCells, CheckRecords
    // and PasteCells all step through this same order and must change with it.
    cells.WriteInteger(cell->RowIndex() - area.Top);
    cells.WriteInteger(cell->ColumnIndex() - area.Left);
    cells.WriteInteger(it->second);
    cells.WriteCardinal(static_cast<uint32_t>(record.Data().size()));
    cells.WriteBytes(record.Data().data(), static_cast<int64_t>(record.Data().size()));
  });
  Writer comments(comments_, version_);
  sheet.Containers().EnumCommentContainers(area, [&](SpreadSheetCommentContainer* comment) {
    // Comment references are read back column first, unlike the heads of cells and links, which
    // start with the row.
    SpreadSheetCellHelper::WriteRef(comments, comment->Cell(), area.Left, area.Top);
    comment->SaveToStream(comments);
    return true;
  });
  Writer links(hyperlinks_, version_);
  for (SpreadSheetHyperlink* link = sheet.Hyperlinks().First(); link; link = link->Next()) {
    Area part;
    if (!IntersectAreas(link->GetArea(), area, part)) continue;
    links.WriteInteger(part.Top - area.Top);
    links.WriteInteger(part.Left - area.Left);
    link->SaveToStream(links);
  }
  // Done last, when nothing needs the sheet coordinates any more. With a copy from column 2 and
  // row 4, the merge {3, 5, 4, 6} becomes {1, 1, 2, 2}.
  for (Area& m : mergedCells_)
    m = Area{m.Left - area.Left, m.Top - area.Top, m.Right - area.Left, m.Bottom - area.Top};
}

void SpreadSheetBinaryClipboardFormatData::CopyContainer(SpreadSheetContainer& container) {
  if (auto* comment = dynamic_cast<SpreadSheetCommentContainer*>(&container)) {
    // A comment not attached to a cell copies nothing.
    if (!comment->Cell()) return;
    Writer comments(comments_, version_);
    // The comment's own cell serves as the origin, so its offset is zero and it pastes onto the
    // target cell through the same path as comments of an area.
    SpreadSheetCellHelper::WriteRef(comments, comment->Cell(), comment->Cell()->ColumnIndex(),
                                    comment->Cell()->RowIndex());
    comment->SaveToStream(comments);
    return;
  }
  // The class name, with its length in front, comes before the record because the paste must
  // create the right object before it can load it.
  Writer w(containers_, version_);
  const std::string name = core::U8(container.ClassName());
  w.WriteInteger(static_cast<int32_t>(name.size()));
  w.WriteBytes(name.data(), static_cast<int64_t>(name.size()));
  container.SaveToStream(w);
  // The bounds are stored for their size only; PasteContainer chooses a new position.
  w.WriteRect(container.Calculator().CalculateBounds());
}

void SpreadSheetBinaryClipboardFormatData::PasteContainer(SpreadSheetTableView& sheet) {
  // A clipboard without an object, or a sheet that does not allow editing objects, is not an
  // error: the rest of the paste goes on.
  if (containers_.Size() == 0 || !sheet.CanEditContainers()) return;
  Reader r(containers_, version_);
  SpreadSheetContainer* container = nullptr;
  try {
    const std::vector<uint8_t> name = r.ReadBytes(r.ReadCount(1));
    const SpreadSheetContainerClass containerClass =
        FindContainerClass(core::U16(std::string(name.begin(), name.end())));
    if (!containerClass) return;  // a class this program does not know pastes nothing
    // The paste point: beside the focused object, else the focused cell's corner.
    SpreadSheetTableViewSelection& selection = sheet.Selection();
    core::Point at{0, 0};
    if (SpreadSheetContainer* focused = sheet.Containers().Items(selection.FocusedContainer())) {
      const core::Rect b = focused->Calculator().CalculateBounds();
      // The shift of 10 keeps the copy from hiding the focused object. As the pasted object takes
      // the focus below, repeated pastes step on: from 100 to 110, then 120.
      at = {b.Left + 10, b.Top + 10};
    } else if (selection.FocusedRow() >= 0 && selection.FocusedColumn() >= 0) {
      const core::Rect cell =
          sheet.GetAbsoluteCellBounds(selection.FocusedRow(), selection.FocusedColumn());
      at = {cell.Left, cell.Top};
    }
    container = sheet.Containers().Add(containerClass);
    container->LoadFromStream(r);
    const core::Rect bounds = r.ReadRect();
    // Reversed or huge bounds are brought into 1 to 1048576. Left 50 and Right 40 give -10, which
    // becomes 1. The difference is taken in 64 bits, as two extreme 32-bit edges would overflow.
    const int64_t width = std::clamp<int64_t>(int64_t{bounds.Right} - bounds.Left, 1, 1 << 20);
    const int64_t height = std::clamp<int64_t>(int64_t{bounds.Bottom} - bounds.Top, 1, 1 << 20);
    container->Calculator().UpdateAnchors(
        {at.X, at.Y, static_cast<int32_t>(at.X + width), static_cast<int32_t>(at.Y + height)});
    selection.SetFocusedContainer(container->Index());
  } catch (const SpreadSheetError&) {
    // Removes the half-loaded object. If the failure came before it was created the pointer is
    // null, and the delete does nothing.
    delete container;
    Invalid();
  }
}

void SpreadSheetBinaryClipboardFormatData::SaveToStream(core::Stream& stream) {
  core::MemoryStream body;
  // Fills one block in memory and then writes it out, because its byte count stands in front. The
  // body is shared by all blocks and must be cleared each time.
  const auto block = [&](uint32_t id, auto&& fill) {
    body.Clear();
    Writer writer(body, version_);
    fill(writer);
    WriteBlock(stream, id, body);
  };
  // Must stay the first block: the loader takes the version from it and reads the blocks that
  // follow with that version.
  block(kInfoBlock, [&](Writer& w) {
    w.WriteInteger(version_);
    w.WriteByte(static_cast<uint8_t>(mode_));
    w.WriteWideString(viewID_);
  });
  block(kCellsBlock, [&](Writer& w) {
    w.WriteRect(originalArea_);
    w.WriteRect(dataArea_);
    WriteNested(w, styles_);
    WriteNested(w, cells_);
  });
  block(kMergedCellsBlock, [&](Writer& w) {
    w.WriteInteger(static_cast<int32_t>(mergedCells_.size()));
    for (const Area& m : mergedCells_) w.WriteRect(m);
  });
  block(kColumnWidthsBlock, [&](Writer& w) { WriteNested(w, columnWidths_); });
  block(kArrayFormulasBlock, [&](Writer& w) {
    // With no arrays a single zero is written, without an entry count; the loader stops reading
    // the block on that zero.
    if (arrayFormulas_.empty()) {
      w.WriteInteger(0);
      return;
    }
    core::MemoryStream entries;
    Writer e(entries, version_);
    e.WriteInteger(static_cast<int32_t>(arrayFormulas_.size()));
    for (const auto& info : arrayFormulas_) {
      e.WriteInteger(info.RowOffset);
      e.WriteInteger(info.ColumnOffset);
      e.WriteInteger(info.Anchor.X);
      e.WriteInteger(info.Anchor.Y);
      e.WriteWideString(info.Formula);
      e.WriteInteger(info.Size.Width);
      e.WriteInteger(info.Size.Height);
    }
    // The total counts the entries and the count before them.
    w.WriteInteger(static_cast<int32_t>(entries.Data().size()));
    w.WriteBytes(entries.Data().data(), static_cast<int64_t>(entries.Data().size()));
  });
  block(kContainersBlock, [&](Writer& w) { WriteNested(w, containers_); });
  block(kCommentsBlock, [&](Writer& w) { WriteNested(w, comments_); });
  block(kHyperlinksBlock, [&](Writer& w) { WriteNested(w, hyperlinks_); });
}

void SpreadSheetBinaryClipboardFormatData::LoadFromStream(core::Stream& stream) {
  try {
    Reader in(stream, version_);
    bool hasCells = false;
    while (in.BytesLeft() > 0) {
      const uint32_t id = in.ReadCardinal();
      const uint32_t size = in.ReadCardinal();
      // Checked before the bytes are fetched, so a false count is refused and not used as a size
      // to read.
      if (size > in.BytesLeft()) Invalid();
      // Each block is read from its own copy, so a faulty count inside it cannot run into the next
      // block, and unread bytes at its end do no harm to the position.
      core::MemoryStream body(in.ReadBytes(size));
      Reader r(body, version_);
      switch (id) {
        case kInfoBlock: {
          version_ = r.ReadInteger();
          // Data of a newer version than this program knows is refused here, before later blocks
          // are read by rules that may not fit them.
          if (version_ < 8 || version_ > kNativeStreamVersion) Invalid();
          mode_ = r.ReadEnum<SpreadSheetClipboardCopyMode>(3);
          viewID_ = r.ReadWideString();
          break;
        }
        case kCellsBlock: {
          originalArea_ = r.ReadRect();
          dataArea_ = r.ReadRect();
          ReadNested(r, styles_);
          ReadNested(r, cells_);
          hasCells = true;
          break;
        }
        case kMergedCellsBlock: {
          const int32_t count = r.ReadCount(16);
          mergedCells_.clear();
          mergedCells_.reserve(static_cast<size_t>(count));
          for (int32_t i = 0; i < count; ++i) mergedCells_.push_back(r.ReadRect());
          break;
        }
        case kColumnWidthsBlock:
          ReadNested(r, columnWidths_);
          break;
        case kArrayFormulasBlock: {
          const int32_t total = r.ReadInteger();
          arrayFormulas_.clear();
          if (total == 0) break;
          // The total includes the four-byte entry count, so a non-empty list can never be smaller
          // than 4.
          if (total < 4 || total > r.BytesLeft()) Invalid();
          const int32_t count = r.ReadCount(28);
          for (int32_t i = 0; i < count; ++i) {
            SpreadSheetBinaryClipboardFormatArrayFormulaInfo info;
            info.RowOffset = r.ReadInteger();
            info.ColumnOffset = r.ReadInteger();
            info.Anchor.X = r.ReadInteger();
            info.Anchor.Y = r.ReadInteger();
            info.Formula = r.ReadWideString();
            info.Size.Width = r.ReadInteger();
            info.Size.Height = r.ReadInteger();
            arrayFormulas_.push_back(std::move(info));
          }
          break;
        }
        case kContainersBlock:
          ReadNested(r, containers_);
          break;
        case kCommentsBlock:
          ReadNested(r, comments_);
          break;
        case kHyperlinksBlock:
          ReadNested(r, hyperlinks_);
          break;
        default:
          break;  // another block, skipped by its count
      }
    }
    // The cell block is required even for a lone object, whose cell streams are simply empty. The
    // other blocks may be missing.
    if (!hasCells) Invalid();
  } catch (const SpreadSheetFormatError&) {
    Invalid();
  }
  // The areas: an original area inside the sheet (or none), a data area from (0, 0) that
  // may be empty when the copy lay beyond the used range.
  const Area sheetArea{0, 0, kMaxColumnIndex, kMaxRowIndex};
  if (originalArea_ != kInvalidArea && !AreaInside(originalArea_, sheetArea)) Invalid();
  // Negative ends are allowed for an empty copy. The lowest comes from a used end of -1 and a
  // selection starting in the last column: -1 - kMaxColumnIndex.
  if (dataArea_.Left != 0 || dataArea_.Top != 0 || dataArea_.Right > kMaxColumnIndex ||
      dataArea_.Bottom > kMaxRowIndex || dataArea_.Right < -kMaxColumnIndex - 1 ||
      dataArea_.Bottom < -kMaxRowIndex - 1)
    Invalid();
  // The data area is a clipped part of the original one, so its extent may be smaller but never
  // larger. Paste clears by the original size and counts on this.
  if (originalArea_ != kInvalidArea &&
      (dataArea_.Right > originalArea_.Right - originalArea_.Left ||
       dataArea_.Bottom > originalArea_.Bottom - originalArea_.Top))
    Invalid();
  const bool hasData = dataArea_.Right >= 0 && dataArea_.Bottom >= 0;
  // Without data no merge or array can be valid, so a single one is enough to refuse the content.
  for (const Area& m : mergedCells_)
    if (!hasData || !AreaInside(m, dataArea_)) Invalid();
  for (const auto& info : arrayFormulas_) {
    // Turns offset and size into inclusive edges: column offset 2 with width 3 ends at 2 + 3 - 1 =
    // 4.
    const Area part{info.ColumnOffset, info.RowOffset,
                    static_cast<int32_t>(int64_t{info.ColumnOffset} + info.Size.Width - 1),
                    static_cast<int32_t>(int64_t{info.RowOffset} + info.Size.Height - 1)};
    if (!hasData || info.Size.Width < 1 || info.Size.Height < 1 || !AreaInside(part, dataArea_) ||
        !IsValidCell(info.Anchor.Y, info.Anchor.X))
      Invalid();
  }
  // Each width takes four bytes; a remainder means that the stream is cut off.
  if (columnWidths_.Size() % 4 != 0) Invalid();
  // The style table is read at paste time; its records count here only by their number,
  // which the cell heads are checked against.
  CheckCells(-1);
}

// Walks the heads and skips the records without decoding them. A negative style count turns off
// the upper test of the style index, since the load does not know the number of styles yet.
void SpreadSheetBinaryClipboardFormatData::CheckCells(int32_t styleCount) {
  cells_.Seek(0, core::SeekOrigin::Begin);
  Reader r(cells_, version_);
  try {
    while (r.BytesLeft() > 0) {
      const int32_t row = r.ReadInteger();
      const int32_t column = r.ReadInteger();
      const int32_t style = r.ReadInteger();
      const uint32_t size = r.ReadCardinal();
      // At least one byte is required because PasteCells looks at the first byte of a record to
      // tell blanks apart.
      if (row < 0 || column < 0 || row > dataArea_.Bottom || column > dataArea_.Right ||
          style < 0 || (styleCount >= 0 && style >= styleCount) || size < 1 || size > r.BytesLeft())
        Invalid();
      r.Skip(size);
    }
  } catch (const SpreadSheetFormatError&) {
    Invalid();
  }
  cells_.Seek(0, core::SeekOrigin::Begin);
}

void SpreadSheetBinaryClipboardFormatData::PasteComments(SpreadSheetTableView& sheet,
                                                         const Area& target) {
  std::vector<SpreadSheetContainer*> added;
  Reader r(comments_, version_);
  try {
    while (r.BytesLeft() > 0) {
      // The two reads run from left to right, column before row; swapping the names would swap the
      // offsets.
      const int32_t column = r.ReadInteger(), row = r.ReadInteger();
      // An offset of zero passes even when the data area is empty: an end of -3 counts as 0.
      if (row < 0 || column < 0 || row > std::max(0, dataArea_.Bottom) ||
          column > std::max(0, dataArea_.Right))
        Invalid();
      // The old comment of the target cell goes first, so the cell does not end up with two.
      if (SpreadSheetCommentContainer* old =
              sheet.Containers().FindCommentContainer(target.Top + row, target.Left + column))
        delete old;
      auto* comment = static_cast<SpreadSheetCommentContainer*>(
          sheet.Containers().Add(&SpreadSheetCommentContainer::CreateInstance));
      added.push_back(comment);
      // The comment moves with the block.
      SpreadSheetCell* cell = sheet.CreateCell(target.Top + row, target.Left + column);
      // Set before the load so that the comment attaches to the pasted cell, and taken back
      // afterwards because it is meant for the load alone.
      comment->LoadCellTarget = cell;
      comment->LoadFromStream(r);
      comment->LoadCellTarget = nullptr;
      const core::Rect bounds = comment->Calculator().CalculateBounds();
      // The size comes from the loaded record, the position from the new cell, so a resized
      // comment keeps its size beside its new place.
      const core::Rect place = SpreadSheetCommentContainer::GetDefaultPosition(cell);
      comment->Calculator().UpdateAnchors({place.Left, place.Top,
                                           place.Left + (bounds.Right - bounds.Left),
                                           place.Top + (bounds.Bottom - bounds.Top)});
    }
  } catch (const SpreadSheetError&) {
    for (auto it = added.rbegin(); it != added.rend(); ++it) delete *it;
    Invalid();
  }
}

void SpreadSheetBinaryClipboardFormatData::AddArrayFormulas(
    SpreadSheetFormulaAsTextInfoList& formulas, SpreadSheetTableView& sheet, const Area& target) {
  // Each entry becomes an array formula over its copied part at the target: RowOffset 2 with
  // target row 10 starts at row 12. The anchor stays that of the source sheet, while the area is
  // already the new one.
  for (const auto& info : arrayFormulas_) {
    const int32_t row = target.Top + info.RowOffset, column = target.Left + info.ColumnOffset;
    SpreadSheetCell* cell = sheet.CreateCell(row, column);
    formulas.Add(cell, info.Anchor, AreaFromCellAndSize({column, row}, info.Size), false, true,
                 info.Formula);
  }
}

void SpreadSheetBinaryClipboardFormatData::PasteCells(
    SpreadSheetTableView& sheet, const std::vector<SpreadSheetCellStyleHandle*>& styles,
    SpreadSheetClipboardPasteOptions options, const Area& target) {
  CustomSpreadSheet& book = *sheet.SpreadSheet();
  SpreadSheetCellStyles& table = book.CellStyles();
  SpreadSheetFormulaAsTextInfoList formulas(&book);
  const bool values = Has(options, PasteOption::cpoValues);
  const bool allStyles = Has(options, PasteOption::cpoStyles);
  const bool numberFormats = Has(options, PasteOption::cpoNumberFormatting);
  const bool skipBlanks = Has(options, PasteOption::cpoSkipBlanks);
  // On a protected sheet the cells that receive contents are unlocked. This happens after the
  // style is set, because a new style would bring its own locked state.
  const bool unlock = sheet.Options().Protected();
  Reader r(cells_, version_);
  while (r.BytesLeft() > 0) {
    const int32_t row = target.Top + r.ReadInteger();
    const int32_t column = target.Left + r.ReadInteger();
    SpreadSheetCellStyleHandle* style = styles[static_cast<size_t>(r.ReadInteger())];
    const uint32_t size = r.ReadCardinal();
    const int64_t start = cells_.Position();
    // Peeks at the first byte of the record, where 0 marks a blank cell, then steps back so that
    // the load starts at the record's beginning.
    uint8_t kind = 0;
    cells_.ReadBuffer(&kind, 1);
    cells_.Seek(start, core::SeekOrigin::Begin);
    // A skipped blank brings no style either, so the target cell stays wholly as it was.
    if (skipBlanks && kind == 0) {
      r.Skip(size);
      continue;
    }
    SpreadSheetCell* cell = nullptr;
    if (allStyles) {
      cell = sheet.CreateCell(row, column);
      cell->SetStyleHandle(style);
    } else if (numberFormats) {
      cell = sheet.CreateCell(row, column);
      // Handles are shared between cells, so the number format is changed on a clone. Changing the
      // cell's own handle would reformat every other cell that uses it.
      if (cell->StyleHandle()->DataFormat() != style->DataFormat()) {
        SpreadSheetCellStyleHandle* copy = cell->StyleHandle()->Clone();
        copy->SetDataFormat(style->DataFormat());
        cell->SetStyleHandle(table.AddStyle(copy));
      }
    }
    if (values) {
      if (!cell) cell = sheet.CreateCell(row, column);
      cell->LoadFromStream(r, &formulas);
      if (cells_.Position() > start + size) Invalid();
      if (unlock) cell->Style().SetLocked(false);
    }
    // Always moves to the next head, whether the record was read in full, in part or, with styles
    // alone, not at all.
    cells_.Seek(start + size, core::SeekOrigin::Begin);
  }
  // The arrays come back from their own entries, each over its copied part.
  for (int32_t i = 0; i < formulas.Count(); ++i) formulas.Items(i)->IsArray = false;
  // Array entries are added only here, before references are resolved. Without cpoFormulas the
  // texts are settled as values and the array entries are not used.
  if (Has(options, PasteOption::cpoFormulas)) {
    AddArrayFormulas(formulas, sheet, target);
    formulas.ResolveReferences();
  } else {
    formulas.ResolveValues();
  }
  // Waits until all cells of the target have their pasted styles, because borders involve
  // neighbouring cells.
  if (allStyles) MergeInsertedCellBorders(sheet, target);
}

void SpreadSheetBinaryClipboardFormatData::PasteData(SpreadSheetTableView& sheet,
                                                     const Area& target,
                                                     SpreadSheetClipboardPasteOptions options) {
  // Paste prepares only when there is an original area, so the data of a lone object is checked
  // here, as is any direct call.
  if (!prepared_) PrepareData(sheet, options);
  // Copying and checking leave the streams at other positions, and the readers below start
  // wherever the stream stands.
  for (core::MemoryStream* s :
       {&cells_, &styles_, &columnWidths_, &comments_, &containers_, &hyperlinks_})
    s->Seek(0, core::SeekOrigin::Begin);
  try {
    const bool hasData = dataArea_.Right >= 0 && dataArea_.Bottom >= 0;
    if (hasData)
      sheet.CheckCanModifyDataInArea(SpreadSheetCellsModificationMode::cmmReplace, target);
    // The links first: a damaged one takes back those added before it, and no cell changed.
    if (Has(options, PasteOption::cpoValues)) {
      std::vector<SpreadSheetHyperlink*> added;
      Reader r(hyperlinks_, version_);
      try {
        while (r.BytesLeft() > 0) {
          const int32_t rowOffset = r.ReadInteger(), columnOffset = r.ReadInteger();
          // The offsets must lie in the data area, so a link record in content without data is
          // refused.
          if (rowOffset < 0 || columnOffset < 0 || rowOffset > dataArea_.Bottom ||
              columnOffset > dataArea_.Right)
            Invalid();
          const int32_t row = target.Top + rowOffset, column = target.Left + columnOffset;
          SpreadSheetHyperlink* link = sheet.Hyperlinks().Add(row, column);
          added.push_back(link);
          link->LoadFromStream(r);
          // The link covers its copied part, moved to the target.
          const Area stored = NormalizeArea(link->StoredArea());
          const int64_t right = int64_t{column} + std::max(0, stored.Right - stored.Left);
          const int64_t bottom = int64_t{row} + std::max(0, stored.Bottom - stored.Top);
          // Cut at the target's edge: a link ten columns wide placed at column 5 would end at 14,
          // but ends at 7 if the target does.
          link->SetArea({column, row, static_cast<int32_t>(std::min<int64_t>(right, target.Right)),
                         static_cast<int32_t>(std::min<int64_t>(bottom, target.Bottom))});
        }
      } catch (const SpreadSheetFormatError&) {
        for (auto it = added.rbegin(); it != added.rend(); ++it) delete *it;
        Invalid();
      }
    }
    if (Has(options, PasteOption::cpoComments)) PasteComments(sheet, target);
    if (hasData && cells_.Size() > 0 &&
        (Has(options, PasteOption::cpoValues) || Has(options, PasteOption::cpoNumberFormatting) ||
         Has(options, PasteOption::cpoStyles)))
      PasteCells(sheet, pasteStyles_, options, target);
    if (Has(options, PasteOption::cpoColumnWidths)) {
      Reader r(columnWidths_, version_);
      // Widths belong to consecutive columns from the target's left edge. The loop ends with the
      // stream or at the last column of the sheet, whichever comes first.
      for (int32_t column = target.Left; r.BytesLeft() >= 4 && column <= kMaxColumnIndex;
           ++column) {
        const int32_t width = r.ReadInteger();
        if (width < 0 || width > kMaxColumnWidthPixels) Invalid();
        SpreadSheetTableItem* item = sheet.Columns().Items(column);
        // Columns that already have the width are left alone, so ItemAt is called only where there
        // is something to set.
        const int32_t current = item ? item->Size() : sheet.Columns().DefaultSize();
        if (current != width) sheet.Columns().ItemAt(column)->SetSize(width);
      }
    }
    PasteContainer(sheet);
    // Merges are added after the cells are filled, and only with styles. The stored areas are
    // offsets, so {1, 1, 2, 2} at target column 5 and row 10 becomes {6, 11, 7, 12}.
    if (Has(options, PasteOption::cpoStyles))
      for (const Area& m : mergedCells_)
        sheet.MergedCells().Add({target.Left + m.Left, target.Top + m.Top, target.Left + m.Right,
                                 target.Top + m.Bottom});
  } catch (...) {
    // The handles are released on failure as well; the error then goes on to Paste, which ends the
    // update.
    ReleaseStyles();
    throw;
  }
  ReleaseStyles();
}

// ---- The format -----------------------------------------------------------------------------

const SpreadSheetBinaryClipboardFormat& SpreadSheetBinaryClipboardFormat::Instance() {
  // Created at the first call and shared by all callers, which get a const reference and do not
  // own it.
  static const SpreadSheetBinaryClipboardFormat format;
  return format;
}

SpreadSheetClipboardDataPtr SpreadSheetBinaryClipboardFormat::LoadFromStream(
    core::Stream& stream) const {
  auto data = std::make_shared<SpreadSheetBinaryClipboardFormatData>();
  // A failed load throws, and the half-filled object is destroyed with the local pointer, so
  // callers never receive partial data.
  data->LoadFromStream(stream);
  return data;
}

void SpreadSheetBinaryClipboardFormat::SaveToStream(core::Stream& stream,
                                                    ISpreadSheetClipboardData& data) const {
  // Only this format's own data can be written; content of another kind is refused and not
  // converted.
  auto* binary = dynamic_cast<SpreadSheetBinaryClipboardFormatData*>(&data);
  if (!binary) throw SpreadSheetError(SpreadSheetText(u"sqeSpreadSheetUnsupportedOperation"));
  binary->SaveToStream(stream);
}

SpreadSheetClipboardDataPtr SpreadSheetBinaryClipboardFormat::Build(
    const Area& area, SpreadSheetContainer* container, SpreadSheetTableView& view,
    SpreadSheetClipboardCopyMode mode) const {
  auto data = std::make_shared<SpreadSheetBinaryClipboardFormatData>();
  // If a container is given, Copy takes it alone and ignores the area.
  data->Copy(area, container, view, mode);
  return data;
}

}  // namespace qv::sheet
