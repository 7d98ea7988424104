// The clipboard frame of a worksheet: format defaults, the order of the formats, tiling a
// pasted block over the selection and clearing a cut's source.
#include "spreadsheet/model/clipboard_helper.h"

#include <algorithm>

#include "core/stream.h"
#include "platform/ui/services/clipboard.h"
#include "spreadsheet/formulas/formula_parser.h"
#include "spreadsheet/formulas/reference_tokens.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/cells_modification.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/spreadsheet_resources.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

// ---- A cut pasted on another sheet moves what refers to it ---------------------------------

// The block a cut moves: its cells on the source sheet and their new place.
struct CutMove {
  SpreadSheetTableView* From = nullptr;
  Area Block = kInvalidArea;
  SpreadSheetTableView* To = nullptr;
  // Shift in columns (Dx) and rows (Dy) from a cell's old place to its new one: a block at C3
  // pasted at E10 has Dx 2 and Dy 7.
  int32_t Dx = 0;
  int32_t Dy = 0;
};

// Walks the siblings through Next and goes down into each token's children, so references nested
// in function arguments or brackets are found too. A null token ends the walk, which makes a
// formula without tokens yield nothing.
void CollectReferenceTokens(SpreadSheetFormulaToken* token,
                            std::vector<SpreadSheetFormulaReferenceToken*>& out) {
  for (; token; token = token->Next()) {
    if (auto* reference = dynamic_cast<SpreadSheetFormulaReferenceToken*>(token))
      out.push_back(reference);
    CollectReferenceTokens(token->FirstChild(), out);
  }
}

// The text of a formula after the move: references to cells inside the block point at
// their new place, and a formula of the block itself (moving with it) keeps pointing at the
// cells it read. The formula is a cell's, or a defined name's (no cell: its references name
// their sheets). Empty when nothing changes.
String MovedFormulaText(SpreadSheetFormula* current, SpreadSheetCell* cell, const CutMove& move) {
  // An array formula is left as it is: the empty result tells the caller there is nothing to
  // write.
  if (!current || current->IsArrayFormula()) return String();
  SpreadSheetTableView* own = cell ? cell->View() : nullptr;
  // True for a formula whose own cell lies in the block. A defined name has no cell, so it does
  // not move, though its references may.
  const bool moves = cell && own == move.From &&
                     AreaContainsCell(move.Block, cell->RowIndex(), cell->ColumnIndex());
  const String text = current->AsText();
  // The text is parsed into a scratch formula and the live one is left untouched. The token
  // positions used below therefore belong to exactly this text.
  SpreadSheetFormulaParser parser(move.From->SpreadSheet());
  auto formula = std::make_unique<SpreadSheetFormula>(nullptr);
  // The scratch formula borrows the cell and its anchor so that relative references resolve as
  // they do in the live formula. It is detached again further down, before the function returns.
  if (cell) {
    formula->SetAnchor(cell->RowIndex(), cell->ColumnIndex());
    formula->AttachForParsing(cell);
  }
  const bool parsed = parser.ParseFormula(text, formula.get()) &&
                      parser.ErrorCode() == SpreadSheetFormulaParserErrorCode::pecNone;
  std::vector<SpreadSheetFormulaReferenceToken*> references;
  if (parsed) CollectReferenceTokens(formula->Tokens(), references);
  // The anchor the formula will have after the move. The scratch formula keeps the old one, so
  // both are at hand: a formula in row 1 moved by Dy 7 is read against row 1 and written against
  // row 8.
  const int32_t anchorRow = formula->AnchorRow() + (moves ? move.Dy : 0);
  const int32_t anchorColumn = formula->AnchorColumn() + (moves ? move.Dx : 0);
  // The sheet the formula will stand on afterwards, which decides below whether a reference still
  // needs a sheet prefix.
  LinkedObject* newOwn = moves ? move.To : own;
  struct Replacement {
    int32_t Start, Finish;
    String Text;
  };
  std::vector<Replacement> replacements;
  for (SpreadSheetFormulaReferenceToken* r : references) {
    SpreadSheet3DReferenceCustomLink* link = r->GetLink();
    // A reference into another workbook cannot point at the block, so its text stays.
    if (dynamic_cast<SpreadSheet3DReferenceCustomExternalLink*>(link)) continue;
    auto* area = dynamic_cast<SpreadSheetFormulaAreaReferenceToken*>(r);
    auto* area3D = dynamic_cast<SpreadSheetFormula3DAreaReferenceToken*>(r);
    if (area3D && area3D->Link2()) continue;  // a run of sheets stays
    // A reference without a link means the formula's own sheet. For a defined name that is null,
    // and the reference is skipped below.
    LinkedObject* sheet = link ? link->ActualData() : own;
    Area referenced;
    LinkedObject* ignored;
    if (!sheet || !r->GetArea(ignored, referenced)) continue;
    // Order is column, row, second column, second row. A single cell fills both corners with the
    // same values, so the loop below can treat cells and areas alike.
    SpreadSheetReference parts[4] = {r->Column(), r->Row(), area ? area->Column2() : r->Column(),
                                     area ? area->Row2() : r->Row()};
    // References with an all-items part (whole rows or columns) or an error part keep their text,
    // as they have no plain corner to shift.
    bool whole = false;
    for (const SpreadSheetReference& part : parts)
      whole |= part.GetIsAllItems() || part.GetIsError();
    if (whole) continue;
    // The whole area has to lie in the block. With the block B2:C3, a reference to B2:B3 follows
    // the move, while B2:B9 keeps its cells.
    const bool inside =
        sheet == move.From && AreaContainsArea(move.Block, NormalizeArea(referenced));
    // A formula that stays put and reads something outside the block needs no edit. One that moves
    // is rewritten even then, since its anchor and perhaps its sheet change under it.
    if (!inside && !moves) continue;
    const int32_t dx = inside ? move.Dx : 0, dy = inside ? move.Dy : 0;
    const int32_t rowOrigin = formula->AnchorRow(), columnOrigin = formula->AnchorColumn();
    // Each part is resolved against the old anchor, shifted, and stored against the new one. For a
    // moving formula in row 1 that reads row 0 outside the block, dy is 0 and row 0 is stored
    // against anchor row 8, so it still reads row 0.
    for (int i = 0; i < 4; i += 2) {
      parts[i].SetActualValue(anchorColumn, parts[i].ActualValue(columnOrigin) + dx);
      parts[i + 1].SetActualValue(anchorRow, parts[i + 1].ActualValue(rowOrigin) + dy);
    }
    LinkedObject* target = inside ? move.To : sheet;
    // A link other than an auto link keeps its sheet prefix even when the target turns out to be
    // the sheet the formula ends up on.
    const bool written = link && !dynamic_cast<SpreadSheet3DReferenceAutoLink*>(link);
    const String prefix = target != newOwn || written
                              ? SpreadSheetReferenceAsString::BuildViewReference(target)
                              : String();
    String reference;
    if (area)
      SpreadSheetReferenceAsString::BuildArea(reference, prefix, String(), false, anchorColumn,
                                              anchorRow, parts[0], parts[1], parts[2], parts[3]);
    else
      SpreadSheetReferenceAsString::Build(reference, prefix, false, anchorColumn, anchorRow,
                                          parts[0], parts[1]);
    // Source ranges count from 1 and end on the token's last character.
    replacements.push_back({r->SourceStart() - 1, r->SourceFinish(), std::move(reference)});
  }
  if (cell) formula->AttachForParsing(nullptr);
  if (replacements.empty()) return String();
  // Replacing from the end of the text towards its start keeps the positions of the references
  // still to be replaced valid, even when a new text is longer or shorter than the old one.
  std::sort(replacements.begin(), replacements.end(),
            [](const Replacement& a, const Replacement& b) { return a.Start > b.Start; });
  String result = text;
  // Each range must end at or before the start of the one replaced just before it. In "=A1+B2" the
  // ranges are 4 to 6 for B2 and 1 to 3 for A1, so the limit goes from 6 to 4. A range that is
  // empty, overlaps or runs past the limit drops the whole rewrite rather than leaving half of it.
  int32_t limit = static_cast<int32_t>(result.size());
  for (const Replacement& r : replacements) {
    if (r.Start < 0 || r.Finish > limit || r.Start >= r.Finish) return String();
    result.replace(static_cast<size_t>(r.Start), static_cast<size_t>(r.Finish - r.Start), r.Text);
    limit = r.Start;
  }
  return result == text ? String() : result;
}

// The formula texts a cut pasted on another sheet changes, keyed by where each formula
// will be: (sheet, row, column).
struct MovedFormula {
  SpreadSheetTableView* Sheet;
  int32_t Row, Column;
  String Text;
  bool Moves;  // one of the block's own, at its new place
};

// A defined name whose reference lies wholly in the block, with its new reference.
struct MovedName {
  // Belongs to the workbook's names; this is a plain pointer to it, used once the paste is done.
  SpreadSheetDefinedName* Name;
  String Text;
};

// Only gathers texts and changes no formula. It has to run before the paste, while the block's
// formulas still stand in their source cells; Paste writes the results at its end.
std::vector<MovedFormula> CollectMovedFormulas(const CutMove& move, std::vector<MovedName>& names) {
  std::vector<MovedFormula> out;
  SpreadSheetFormulaController& controller = move.From->SpreadSheet()->FormulaController();
  for (int32_t i = 0; i < controller.Count(); ++i) {
    // Defined names keep their formulas in the same controller list as cells. Their new texts go
    // to `names`, because they are set on the name and not on a cell.
    if (auto* nameFormula = dynamic_cast<SpreadSheetDefinedNameFormula*>(controller.GetItem(i))) {
      String text = MovedFormulaText(nameFormula, nullptr, move);
      if (!text.empty()) names.push_back({nameFormula->Owner(), std::move(text)});
      continue;
    }
    SpreadSheetFormula* formula = controller.GetItemAsCellFormula(i);
    SpreadSheetCell* cell = formula ? formula->Cell() : nullptr;
    if (!cell) continue;
    const bool moves = cell->View() == move.From &&
                       AreaContainsCell(move.Block, cell->RowIndex(), cell->ColumnIndex());
    if (!moves) {
      // Only a formula that reads the block changes.
      bool reads = false;
      // A coarse filter that spares most formulas the reparse: touching the block is enough here,
      // and MovedFormulaText then demands that a reference lie wholly inside. A null sheet stands
      // for the cell's own sheet.
      formula->EnumReferences(
          [&](const Area& area, LinkedObject* sheet, SpreadSheetFormulaToken*) {
            if ((sheet ? sheet : cell->View()) == move.From && AreasIntersect(area, move.Block))
              reads = true;
          },
          false);
      if (!reads) continue;
    }
    String text = MovedFormulaText(formula, cell, move);
    if (text.empty()) continue;
    // Recorded at the destination, because the cell to be written is the pasted one: row 4 with Dy
    // 7 is stored as row 11.
    if (moves)
      out.push_back({move.To, cell->RowIndex() + move.Dy, cell->ColumnIndex() + move.Dx,
                     std::move(text), true});
    else
      out.push_back({cell->View(), cell->RowIndex(), cell->ColumnIndex(), std::move(text), false});
  }
  return out;
}

}  // namespace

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

// A format that keeps the default empty ID is never reported as present, so the default
// LoadFromClipboard gives no content for it.
bool SpreadSheetCustomClipboardFormat::CanLoadFromClipboard() const {
  const String id = GetFormatID();
  return !id.empty() && platform::ui::ClipboardHasFormat(id);
}

SpreadSheetClipboardDataPtr SpreadSheetCustomClipboardFormat::LoadFromClipboard() const {
  std::vector<uint8_t> bytes;
  // The fetch can fail even after the presence test has passed, and both cases end in no content.
  if (!CanLoadFromClipboard() || !platform::ui::GetClipboardData(GetFormatID(), bytes))
    return nullptr;
  core::MemoryStream stream(std::move(bytes));
  return LoadFromStream(stream);
}

void SpreadSheetCustomClipboardFormat::SaveToClipboard(
    ISpreadSheetClipboardData& data, platform::ui::ClipboardContent& content) const {
  core::MemoryStream stream;
  // The default SaveToStream throws, so a format whose Build returns content must override either
  // SaveToStream or this method, or every copy that reaches it fails.
  SaveToStream(stream, data);
  if (stream.Size() == 0) return;
  content.SetData(GetFormatID(), stream.Data());
}

// ---- The helper ------------------------------------------------------------------------------

namespace {

// A static inside the function is built on first use, so formats can register during static
// initialization in whatever order that runs. The list holds plain pointers and frees nothing: the
// format instances must outlive their use here.
std::vector<const SpreadSheetCustomClipboardFormat*>& RegisteredClipboardFormats() {
  static std::vector<const SpreadSheetCustomClipboardFormat*> formats;
  return formats;
}

// Callers take a null result to mean that cells, not a container, are being copied.
SpreadSheetContainer* FocusedSheetContainer(SpreadSheetTableView& view) {
  return view.Containers().Items(view.Selection().FocusedContainer());
}

// The parts of `source` outside `hole`, as up to four rectangles.
std::vector<Area> AreaOutside(const Area& source, const Area& hole) {
  Area overlap;
  // Without an overlap the source comes back whole; a hole that covers the source gives an empty
  // list.
  if (!IntersectAreas(source, hole, overlap)) return {source};
  std::vector<Area> parts;
  // The strips above and below take the full width, those at the sides just the overlap's rows, so
  // no cell lands in two parts. For source A1:D4 and hole C3:F6 the overlap is C3:D4 and the parts
  // are A1:D2 and A3:B4.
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

// Empty until it is assigned; calling it before that throws std::bad_function_call.
std::function<SpreadSheetClipboardDataPtr(core::Stream&)>
    SpreadSheetTableViewClipboardHelper::OlderCellDataReader;

// Replaces the whole list instead of adding to it. The order matters: the first entry becomes the
// native format, and paste tries the formats in this sequence.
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
    // Tested before the clipboard is asked, so a format that takes no paste options costs no
    // lookup in a paste special.
    if (isPasteSpecial && !format.IsPasteOptionsSupported()) return;
    if (format.CanLoadFromClipboard()) proc(format);
  });
}

// Presence is enough here and no bytes are read, so GetData may still return nothing if the
// formats present fail to load.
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
        // The enumeration cannot be stopped, so this test keeps later formats from replacing the
        // first content. A format that is present but loads as null passes the turn to the next
        // one.
        if (!data) data = format.LoadFromClipboard();
      },
      IsPasteSpecial(options));
  return data;
}

void SpreadSheetTableViewClipboardHelper::GetDataInfoFromClipboard(
    String& viewID, SpreadSheetClipboardCopyMode& mode, Area& area) {
  // The outputs are reset first, so values left over from the caller cannot be taken for clipboard
  // data when there is none.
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
  // The formats add to one content object, which is handed over in a single call after the loop;
  // setting the clipboard per format would let a later one replace an earlier one.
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
    // The copy must come before the delete, since the formats build from the container. The mode
    // is ccmCopy because the source is gone at once, which leaves nothing for a later paste to
    // clear.
    CopyDataToClipboard(view, SpreadSheetClipboardCopyMode::ccmCopy);
    delete container;
    return;
  }
  // The cells stay in place for now; Paste moves or clears them when it sees the ccmCut mode.
  CopyDataToClipboard(view, SpreadSheetClipboardCopyMode::ccmCut);
}

std::vector<core::Point> SpreadSheetTableViewClipboardHelper::TargetPoints(
    const Area& original, const std::vector<Area>& areas, bool isCut) {
  std::vector<core::Point> points;
  if (areas.empty()) return points;
  // Content that did not come from cells has no size to tile with, so it goes once to the corner
  // of the last area.
  if (original == kInvalidArea) {
    points.push_back({areas.back().Left, areas.back().Top});
    return points;
  }
  // 64-bit sizes keep the product w * h and the stepping sums below from overflowing on very large
  // areas.
  const int64_t w = AreaColumnCount(original), h = AreaRowCount(original);
  for (const Area& s : areas) {
    int64_t x = s.Left, y = s.Top;
    // Tiles run left to right, then down. A block 2 wide and 1 high over columns 0 to 3 and rows 0
    // to 1 gives (0,0), (2,0), (0,1) and (2,1).
    while (x >= s.Left && x <= s.Right && y >= s.Top && y <= s.Bottom) {
      points.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y)});
      // A cut is not tiled: each area gets one point.
      if (isCut) break;
      // The tile at this point sticks out of the area. With a single area the block is then pasted
      // just once: 2 columns over columns 0 to 4 overhang at x = 4, and the list shrinks to its
      // first point. With several areas the tiling of this one ends and the points found so far
      // stay. A 1 by 1 block cannot get here.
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

// Works in a fixed order: targets are computed from the old selection, a cut within one sheet is
// handed to the move helper and ends there, and otherwise formula texts are gathered, blocks
// pasted, the selection restored, a cut's source cleared and the gathered texts written.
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
    // Each area grows to at least the block's size and stops at the sheet's last column and row.
    // With a block 3 wide and 2 high, a selected B2 becomes B2:D3.
    Area a = NormalizeArea(selection.Items(i));
    a.Right = std::min(kMaxColumnIndex, std::max(a.Right, a.Left + w - 1));
    a.Bottom = std::min(kMaxRowIndex, std::max(a.Bottom, a.Top + h - 1));
    stored.push_back(a);
  }
  // Read before the selection is cleared, as both are needed to put the focus back after a tiled
  // paste.
  const int32_t focusedRow = selection.FocusedRow(), focusedColumn = selection.FocusedColumn();
  const bool isCut = data.GetMode() == SpreadSheetClipboardCopyMode::ccmCut;
  const std::vector<core::Point> points = TargetPoints(original, stored, isCut);

  // A cut pasted once is a move: what refers to the cells follows them. On the same sheet
  // the cells themselves move, as a drag moves them.
  SpreadSheetTableView* sourceSheet = nullptr;
  if (isCut && fromCells) {
    CustomSpreadSheet* book = view.SpreadSheet();
    // The source is looked up by GUID among this workbook's sheets. If it is not found, the
    // pointer stays null, and the paste neither moves references nor clears a source.
    for (int32_t i = 0; i < book->SheetCount() && !sourceSheet; ++i) {
      auto* sheet = dynamic_cast<SpreadSheetTableView*>(book->Sheets(i));
      if (sheet && sheet->GUID() == data.GetViewID()) sourceSheet = sheet;
    }
  }
  // Several targets or a paste special rule out a move: references could not follow to more than
  // one place, and options may leave part of the content behind.
  const bool move = sourceSheet && points.size() == 1 && !IsPasteSpecial(options);
  if (move && sourceSheet == &view) {
    const core::Point p = points.front();
    {
      SpreadSheetTableViewMoveCellsModificationHelper helper(&view);
      helper.Process(original, p);
    }
    selection.Clear();
    // The selection ends up on the block at its new place. Returning below skips the clearing of
    // the source, which would be wrong for cells that were moved rather than copied.
    selection.Add(Area{p.X, p.Y, p.X + w - 1, p.Y + h - 1});
    view.SpreadSheet()->ClipboardArea().Reset();
    platform::ui::ClearClipboard();
    return;
  }
  std::vector<MovedFormula> moved;
  std::vector<MovedName> movedNames;
  if (move && !points.empty())
    moved =
        CollectMovedFormulas(CutMove{sourceSheet, original, &view, points.front().X - original.Left,
                                     points.front().Y - original.Top},
                             movedNames);

  bool failed = false;
  Area lastPasted = kInvalidArea;
  selection.Clear();
  for (const core::Point& p : points) {
    const Area block{p.X, p.Y, std::min(kMaxColumnIndex, p.X + w - 1),
                     std::min(kMaxRowIndex, p.Y + h - 1)};
    selection.Add(block);
    // The area is read back from the selection, so the array check and the paste agree with
    // whatever the selection made of the block.
    const Area selected = selection.Count() > 0 ? selection.Items(selection.Count() - 1) : block;
    if (!view.CanModifyDataInArrayFormulaArea(selected,
                                              SpreadSheetCellsModificationMode::cmmReplace)) {
      // The error is held back until the selection has been restored; only then is it thrown.
      failed = true;
      break;
    }
    data.Paste(view, {selected.Left, selected.Top}, options);
    lastPasted = {selected.Left, selected.Top, selected.Left + w - 1, selected.Top + h - 1};
  }
  // After several pastes the selection holds one area per tile, so the original areas, as grown
  // above, are put back. The last one carries the saved focus and the others pass -1.
  if (points.size() > 1) {
    for (size_t i = 0; i < stored.size(); ++i) {
      const bool last = i + 1 == stored.size();
      selection.Add(stored[i], i == 0 ? Shift::None : Shift::Ctrl, last ? focusedRow : -1,
                    last ? focusedColumn : -1);
    }
  }
  // Thrown ahead of the clearing below, so a refused cut keeps its source cells and stays on the
  // clipboard.
  if (failed)
    throw SpreadSheetCannotChangePartOfArrayError(
        SpreadSheetText(u"sqeSpreadSheetCannotChangePartOfArray"));
  // Copies end here with the clipboard untouched, so they can be pasted again.
  if (!isCut || !fromCells) return;
  constexpr SpreadSheetTableViewClearCellsOptions kCutClear =
      static_cast<uint8_t>(SpreadSheetTableViewClearCellsOption::ccoValues) |
      static_cast<uint8_t>(SpreadSheetTableViewClearCellsOption::ccoHyperlinks) |
      static_cast<uint8_t>(SpreadSheetTableViewClearCellsOption::ccoComments) |
      static_cast<uint8_t>(SpreadSheetTableViewClearCellsOption::ccoStyles);
  CustomSpreadSheet* book = view.SpreadSheet();
  if (SpreadSheetTableView* sheet = sourceSheet) {
    // Source cells under the last pasted block now hold the new content and must not be cleared.
    // A1:B2 pasted at B2 of the same sheet clears A1:B1 and A2 and spares B2.
    if (sheet == &view && lastPasted != kInvalidArea) {
      for (const Area& part : AreaOutside(original, lastPasted)) sheet->ClearCells(part, kCutClear);
    } else {
      sheet->ClearCells(original, kCutClear);
    }
  }
  // The moved block's formulas and those reading it take their new texts, as formulas even
  // in cells formatted as text. (A formula that the paste overwrote is gone.)
  for (const MovedFormula& f : moved) {
    // The block's own formulas lie inside the pasted area as well, so Moves is tested first;
    // without it they would be skipped and lose their new texts.
    if (!f.Moves && f.Sheet == &view && AreaContainsCell(lastPasted, f.Row, f.Column)) continue;
    if (SpreadSheetCell* cell = f.Sheet->GetCell(f.Row, f.Column)) cell->SetFormulaText(f.Text);
  }
  for (const MovedName& n : movedNames) n.Name->SetReference(n.Text);
  // A cut pastes once.
  book->ClipboardArea().Reset();
  platform::ui::ClearClipboard();
}

}  // namespace qv::sheet
