// The worksheet's user operations over the clipboard, cell-data streams, merging,
// comments, hyperlinks, protection, sorting and hiding: each checks its permission, opens
// its undo step and leaves the work to the helper or list that owns it.
#include <algorithm>

#include "core/stream.h"
#include "platform/ui/services/message_dialog.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/clipboard_helper.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/table_view_sorting.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/values/native_stream.h"
#include "spreadsheet/values/spreadsheet_resources.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

// The signatures of the two cell-data stream layouts.
constexpr uint32_t kCellDataStreamSignature = 0x53534346;       // "FCSS"
constexpr uint32_t kOlderCellDataStreamSignature = 0x53500001;  // the older layout

[[noreturn]] void RaiseMultipleSelectionError() {
  throw SpreadSheetError(SpreadSheetText(u"sqeSpreadSheetMultipleSelection"));
}

[[noreturn]] void RaisePasteSizeError() {
  throw SpreadSheetError(SpreadSheetText(u"sqeSpreadSheetPasteAreaSize"));
}

// Runs the body inside one history step and the sheet's update.
template <typename Body>
void InSheetAction(SpreadSheetTableView& sheet, SpreadSheetHistoryActionClass kind, Body&& body) {
  // The history step opens first and closes last, so whatever EndUpdate still does falls inside
  // the step. Both are closed on a throw too. Actions nest: MergeSelected calls SplitSelected,
  // which opens its own within the outer one.
  SpreadSheetHistory& history = sheet.SpreadSheet()->History();
  history.BeginAction(kind);
  sheet.BeginUpdate();
  try {
    body();
  } catch (...) {
    sheet.EndUpdate();
    history.EndAction();
    throw;
  }
  sheet.EndUpdate();
  history.EndAction();
}

bool InplaceEditorOpen(const SpreadSheetTableView& sheet) {
  // A sheet without a controller has no editor to be open, so copying, cutting and pasting are not
  // held back by this test.
  ISpreadSheetViewController* controller = sheet.Controller();
  return controller && controller->InplaceEditor();
}

// The workbook's own clipboard write is not a foreign change: the marked copy area stays.
class OwnClipboardWrite {
 public:
  // Listening is started before the lock, so the workbook hears of later writes by others while
  // its own passes unnoticed. The destructor lifts the lock on a throw as well, and copying is
  // barred because a second copy would unlock twice.
  explicit OwnClipboardWrite(CustomSpreadSheet& book) : book_(book) {
    book_.ListenToClipboard();
    book_.LockClipboardListener();
  }
  ~OwnClipboardWrite() { book_.UnlockClipboardListener(); }
  OwnClipboardWrite(const OwnClipboardWrite&) = delete;
  OwnClipboardWrite& operator=(const OwnClipboardWrite&) = delete;

 private:
  CustomSpreadSheet& book_;
};

}  // namespace

// ---- Clipboard ------------------------------------------------------------------------------

bool SpreadSheetTableView::CanCopyToClipboard() const {
  return !InplaceEditorOpen(*this);
}

void SpreadSheetTableView::CheckSingleArea() const {
  // A focused container is what gets copied or cut, so the number of selected cell areas does not
  // matter then. Without one exactly one area is required; an empty selection also raises the
  // multiple-selection error.
  if (Containers().Items(Selection().FocusedContainer())) return;
  if (Selection().Count() != 1) RaiseMultipleSelectionError();
}

void SpreadSheetTableView::CheckCanCut() {
  CheckSingleArea();
  // The clear mode is used because cutting empties its source. A single cell out of a larger array
  // is therefore refused, though replacing it would be allowed.
  CheckCanModifyDataInArea(SpreadSheetCellsModificationMode::cmmClear, Selection().GetArea());
}

bool SpreadSheetTableView::CanCutToClipboard() {
  if (InplaceEditorOpen(*this)) return false;
  // Only SpreadSheetError counts as a refusal; an exception of another type passes on to the
  // caller.
  try {
    CheckCanCut();
  } catch (const SpreadSheetError&) {
    return false;
  }
  return true;
}

bool SpreadSheetTableView::CanPasteFromClipboard(SpreadSheetClipboardPasteOptions options) {
  return !InplaceEditorOpen(*this) && SpreadSheet()->OptionsBehavior().Editing &&
         SpreadSheetTableViewClipboardHelper::CanPaste(options);
}

void SpreadSheetTableView::CopyToClipboard() {
  if (!CanCopyToClipboard()) return;
  BeginUpdate();
  try {
    // Inside the try, so that the update is closed when several areas are selected. An open editor
    // makes the copy end silently, but a multiple selection is reported by an exception.
    CheckSingleArea();
    OwnClipboardWrite own(*SpreadSheet());
    SpreadSheetTableViewClipboardHelper::Copy(*this);
    // The copied area is marked only after Copy has succeeded, and only for cells; a focused
    // container has no cell area to mark.
    if (!Containers().Items(Selection().FocusedContainer()))
      SpreadSheet()->ClipboardArea().Initialize(this, Selection().GetArea());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void SpreadSheetTableView::CutToClipboard() {
  CheckCanCut();
  // Asked before the cut, since Cut may take the focused container away and the same question
  // would then wrongly answer that cells were cut.
  const bool cells = !Containers().Items(Selection().FocusedContainer());
  InSheetAction(*this, &SpreadSheetHistoryCutToClipboardAction::Create, [&] {
    OwnClipboardWrite own(*SpreadSheet());
    SpreadSheetTableViewClipboardHelper::Cut(*this);
    if (cells) SpreadSheet()->ClipboardArea().Initialize(this, Selection().GetArea());
  });
}

void SpreadSheetTableView::PasteFromClipboard() {
  if (!CanPasteFromClipboard()) return;
  SpreadSheetClipboardDataPtr data = SpreadSheetTableViewClipboardHelper::GetData();
  if (!data) return;
  const Area s = data->GetOriginalArea();
  SpreadSheetClipboardPasteOptions options = kDefaultClipboardPasteOptions;
  // A source that spans all rows is made of whole columns, so their widths are pasted along with
  // the default options. The overload that is given its options leaves them as they are.
  if (s != kInvalidArea && s.Top == 0 && s.Bottom >= kMaxRowIndex)
    options |= static_cast<uint8_t>(SpreadSheetClipboardPasteOption::cpoColumnWidths);
  DoPaste(options, data.get());
}

void SpreadSheetTableView::PasteFromClipboard(SpreadSheetClipboardPasteOptions options) {
  if (!CanPasteFromClipboard(options)) return;
  SpreadSheetClipboardDataPtr data = SpreadSheetTableViewClipboardHelper::GetData(options);
  if (data) DoPaste(options, data.get());
}

void SpreadSheetTableView::DoPaste(SpreadSheetClipboardPasteOptions options,
                                   ISpreadSheetClipboardData* data) {
  if (!data) return;
  // Data without an original area counts as one row by one column. The sizes are 64-bit, so adding
  // them to a position near the sheet's edge cannot overflow.
  const Area s = data->GetOriginalArea();
  const int64_t r = s == kInvalidArea ? 1 : AreaRowCount(s);
  const int64_t c = s == kInvalidArea ? 1 : AreaColumnCount(s);
  // Cut data can be moved to one place only, so it needs a single area. Copied data may go to
  // several, but at least one has to be selected.
  if (data->GetMode() == SpreadSheetClipboardCopyMode::ccmCut)
    CheckSingleArea();
  else if (Selection().Count() == 0)
    RaiseMultipleSelectionError();
  const auto fits = [&](const Area& a) {
    return a.Left + c - 1 <= kMaxColumnIndex && a.Top + r - 1 <= kMaxRowIndex;
  };
  const int32_t count = Selection().Count();
  for (int32_t i = 0; i < count; ++i) {
    const Area a = NormalizeArea(Selection().Items(i));
    // The block is the source's size laid at the area's top left and clipped to the sheet, so the
    // permission check gets valid indexes. Clipping does not make an oversized paste acceptable:
    // the next loop refuses it through fits. All areas are checked before anything is pasted, and
    // protection errors come before size errors.
    const Area block{a.Left, a.Top,
                     static_cast<int32_t>(std::min<int64_t>(a.Left + c - 1, kMaxColumnIndex)),
                     static_cast<int32_t>(std::min<int64_t>(a.Top + r - 1, kMaxRowIndex))};
    CheckCanModifyDataInArea(SpreadSheetCellsModificationMode::cmmReplace, block);
  }
  for (int32_t i = 0; i < count; ++i) {
    const Area a = NormalizeArea(Selection().Items(i));
    if (!fits(a)) RaisePasteSizeError();
    // A single area needs only enough room on the sheet; its own size need not match the source.
    if (count == 1) continue;
    const int64_t rows = AreaRowCount(a), columns = AreaColumnCount(a);
    // Each of several areas must be one cell or hold the source a whole number of times, a width
    // or height of 1 standing for the source's own. For a source of 2 rows by 3 columns, areas of
    // 1 by 1, 4 by 1, 1 by 6 and 4 by 6 pass, and 3 by 3 fails because 3 % 2 is 1.
    const bool ok = (rows == 1 && columns == 1) || (columns == 1 && rows % r == 0) ||
                    (rows == 1 && columns % c == 0) || (columns % c == 0 && rows % r == 0);
    if (!ok) RaisePasteSizeError();
  }
  CustomSpreadSheet* book = SpreadSheet();
  InSheetAction(*this, &SpreadSheetHistoryPasteFromClipboardAction::Create, [&] {
    // The earlier value is put back instead of false, so a paste running inside another read does
    // not end the outer one's state. This happens before InSheetAction closes the update.
    const bool wasReading = book->HasState(SpreadSheetState::sssReadingFromClipboard);
    book->SetState(SpreadSheetState::sssReadingFromClipboard, true);
    try {
      SpreadSheetTableViewClipboardHelper::Paste(*this, *data, options);
    } catch (...) {
      book->SetState(SpreadSheetState::sssReadingFromClipboard, wasReading);
      throw;
    }
    book->SetState(SpreadSheetState::sssReadingFromClipboard, wasReading);
  });
}

// ---- Cell-data streams ----------------------------------------------------------------------

void SpreadSheetTableView::CopyCellDataToStream(const Area& area, core::Stream& stream) {
  const SpreadSheetCustomClipboardFormat* binary =
      SpreadSheetTableViewClipboardHelper::NativeFormat();
  // Thrown before the first write, so a missing format leaves the stream untouched.
  if (!binary) throw SpreadSheetError(SpreadSheetText(u"sqeSpreadSheetUnsupportedOperation"));
  const uint32_t signature = kCellDataStreamSignature;
  // The shifts put the lowest byte first on any machine: 0x46, 0x43, 0x53, 0x53. The reader
  // assembles them in the same order, so both sides have to change together.
  const uint8_t bytes[4] = {static_cast<uint8_t>(signature), static_cast<uint8_t>(signature >> 8),
                            static_cast<uint8_t>(signature >> 16),
                            static_cast<uint8_t>(signature >> 24)};
  stream.WriteBuffer(bytes, 4);
  SpreadSheetClipboardDataPtr data =
      binary->Build(NormalizeArea(area), nullptr, *this, SpreadSheetClipboardCopyMode::ccmCopy);
  if (data) binary->SaveToStream(stream, *data);
}

void SpreadSheetTableView::CopyCellDataToStream(StringView area, core::Stream& stream) {
  CopyCellDataToStream(AreaFromReference(area), stream);
}

void SpreadSheetTableView::PasteCellDataFromStream(const core::Point& destination,
                                                   core::Stream& stream,
                                                   SpreadSheetClipboardPasteOptions options) {
  uint8_t bytes[4] = {};
  // Fewer than four bytes or a foreign signature end the call without a change to the sheet, but
  // the bytes read stay consumed; a caller that wants to try another layout has to rewind the
  // stream itself.
  if (stream.Read(bytes, 4) != 4) return;
  const uint32_t signature = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 |
                             uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
  SpreadSheetClipboardDataPtr data;
  if (signature == kCellDataStreamSignature) {
    if (const SpreadSheetCustomClipboardFormat* binary =
            SpreadSheetTableViewClipboardHelper::NativeFormat())
      data = binary->LoadFromStream(stream);
  } else if (signature == kOlderCellDataStreamSignature) {
    if (SpreadSheetTableViewClipboardHelper::OlderCellDataReader)
      data = SpreadSheetTableViewClipboardHelper::OlderCellDataReader(stream);
  } else {
    return;
  }
  if (!data) return;
  // The selection is kept as bytes because the paste moves it to the destination. Taking the
  // snapshot after the data has loaded means that the early returns have nothing to restore.
  const std::vector<uint8_t> selection = [&] {
    core::MemoryStream saved;
    Writer writer(saved);
    Selection().SaveToStream(writer);
    return saved.Data();
  }();
  CustomSpreadSheet* book = SpreadSheet();
  const bool wasReading = book->HasState(SpreadSheetState::sssReadingFromClipboard);
  ISpreadSheetViewController* controller = Controller();
  const core::Point firstVisible =
      controller ? core::Point{controller->FirstVisibleColumn(), controller->FirstVisibleRow()}
                 : core::Point{0, 0};
  // Runs after success and failure alike, so the paste leaves neither the selection nor the view
  // moved. Scrolling comes last, once the old selection is back. In these points X is the column
  // and Y the row, while SelectCell and MakeVisible take the row first.
  const auto restore = [&] {
    book->SetState(SpreadSheetState::sssReadingFromClipboard, wasReading);
    Selection().LoadFromBytes(selection);
    if (controller) controller->MakeVisible(firstVisible.Y, firstVisible.X);
  };
  Selection().SelectCell(destination.Y, destination.X);
  book->SetState(SpreadSheetState::sssReadingFromClipboard, true);
  try {
    data->Paste(*this, destination, options);
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

// ---- Merging --------------------------------------------------------------------------------

bool SpreadSheetTableView::CanMergeSelected() const {
  return SpreadSheet()->OptionsBehavior().Editing && !Options().Protected();
}

void SpreadSheetTableView::MergeSelected() {
  if (!CanMergeSelected()) return;
  InSheetAction(*this, &SpreadSheetHistoryMergeCellsAction::Create, [&] {
    // Existing merges in the selection are undone first, so that the new one does not meet them.
    // The split runs as a nested action, and undo sees it as part of the merge.
    SplitSelected();
    for (const Area& selected : Selection().ToRectList()) {
      const Area area = NormalizeArea(selected);
      if (IsSingleCellArea(area)) continue;
      // The top left cell keeps its value; the rest of the top row and then all lower rows lose
      // theirs. For columns 1 to 3 on rows 1 to 2 the parts are columns 2 to 3 of row 1 and
      // columns 1 to 3 of row 2. A single column or row makes one part invalid, and it is skipped.
      // Styles are not cleared.
      const Area parts[] = {{area.Left + 1, area.Top, area.Right, area.Top},
                            {area.Left, area.Top + 1, area.Right, area.Bottom}};
      for (const Area& part : parts)
        if (IsValidArea(part))
          ClearCellsCore(part,
                         static_cast<uint8_t>(SpreadSheetTableViewClearCellsOption::ccoValues));
      MergedCells().Add(area);
    }
  });
}

bool SpreadSheetTableView::MergeSelectedDiscardsValues() const {
  SpreadSheetTableRows& rows = Rows();
  for (const Area& selected : Selection().ToRectList()) {
    const Area area = NormalizeArea(selected);
    bool found = false;
    // Tells beforehand whether MergeSelected would lose something: a value anywhere but in the top
    // left cell counts, even if the top left is empty. The walk cannot be stopped from the
    // callback, so found merely skips the remaining tests.
    rows.ForEachCell(area, [&](SpreadSheetCell* cell) {
      if (!found && !cell->IsEmptyValue() &&
          (cell->RowIndex() != area.Top || cell->ColumnIndex() != area.Left))
        found = true;
    });
    if (found) return true;
  }
  return false;
}

bool SpreadSheetTableView::IsSelectionMerged() const {
  SpreadSheetMergedCellList& merges = MergedCells();
  const std::vector<Area> areas = Selection().ToRectList();
  // Without this the loop would have nothing to refuse and an empty selection would count as
  // merged.
  if (areas.empty()) return false;
  for (const Area& selected : areas) {
    const Area area = NormalizeArea(selected);
    SpreadSheetMergedCell* merge = merges.FindCell(area.Top, area.Left);
    // The merge must match the selected area exactly; an area inside a merge, or one that holds a
    // merge and more cells, does not count.
    if (!merge || merge->GetArea() != area) return false;
  }
  return true;
}

void SpreadSheetTableView::SplitSelected() {
  if (!CanSplitSelected()) return;
  InSheetAction(*this, &SpreadSheetHistoryMergeCellsAction::Create, [&] {
    for (const Area& area : Selection().ToRectList())
      MergedCells().DeleteItemsInArea(NormalizeArea(area), false);
  });
}

// ---- Comments and hyperlinks ----------------------------------------------------------------

bool SpreadSheetTableView::CanEditComment() const {
  if (!CanEditContainers()) return false;
  // A focused comment can be edited without a focused cell. With another kind of container, or
  // none, the focused cell decides, and both of its indexes must be valid.
  if (dynamic_cast<SpreadSheetCommentContainer*>(
          Containers().Items(Selection().FocusedContainer())))
    return true;
  return Selection().FocusedRow() >= 0 && Selection().FocusedColumn() >= 0;
}

void SpreadSheetTableView::EditComment() {
  if (!CanEditComment()) return;
  ISpreadSheetViewController* controller = Controller();
  // Gives false when there is no controller, just as when the controller itself answers false. For
  // an existing comment the result is ignored, so it stays in either case.
  const auto customize = [&](SpreadSheetContainer* c) {
    return controller && controller->CustomizeContainer(c);
  };
  InSheetAction(*this, &SpreadSheetHistoryEditCommentAction::Create, [&] {
    if (auto* focused = dynamic_cast<SpreadSheetCommentContainer*>(
            Containers().Items(Selection().FocusedContainer()))) {
      customize(focused);
      return;
    }
    const core::Point p = Selection().FocusedCellPosition();
    SpreadSheetCell* cell = CreateCell(p.Y, p.X);
    if (SpreadSheetCommentContainer* comment = Containers().FindCommentContainer(cell)) {
      customize(comment);
      return;
    }
    // The comment is created before the dialog because the controller customizes a container that
    // exists. A false answer deletes it again, so a cancelled dialog leaves no blank comment
    // behind. A new comment starts hidden.
    SpreadSheetCommentContainer* comment = Containers().AddCommentContainer(cell);
    comment->SetVisible(false);
    if (!customize(comment)) delete comment;
  });
}

bool SpreadSheetTableView::CanDeleteComments(const Area& area) {
  if (!CanEditContainers()) return false;
  bool found = false;
  // One comment is enough for the answer, so the callback returns false to end the enumeration.
  Containers().EnumCommentContainers(NormalizeArea(area), [&](SpreadSheetCommentContainer*) {
    found = true;
    return false;
  });
  return found;
}

bool SpreadSheetTableView::CanDeleteComments() {
  if (!CanEditContainers()) return false;
  if (dynamic_cast<SpreadSheetCommentContainer*>(
          Containers().Items(Selection().FocusedContainer())))
    return true;
  return CanDeleteComments(Selection().GetArea());
}

void SpreadSheetTableView::DeleteComments() {
  if (!CanEditContainers()) return;
  // A focused comment goes alone, and the comments in the selected cells stay. Only without one is
  // the selection's area used, through the overload that opens its own history step.
  if (auto* comment = dynamic_cast<SpreadSheetCommentContainer*>(
          Containers().Items(Selection().FocusedContainer()))) {
    delete comment;
    return;
  }
  DeleteComments(Selection().GetArea());
}

SpreadSheetHyperlink* SpreadSheetTableView::FocusedHyperlink() const {
  const core::Point p = Selection().FocusedCellPosition();
  return Hyperlinks().FindItem(p.Y, p.X);
}

bool SpreadSheetTableView::CanDeleteHyperlink() const {
  return OptionsProtection().ActualPermission(SpreadSheetSheetPermission::AllowEditHyperlinks) &&
         FocusedHyperlink() != nullptr;
}

void SpreadSheetTableView::DeleteHyperlink() {
  if (CanDeleteHyperlink()) delete FocusedHyperlink();
}

bool SpreadSheetTableView::CanEditHyperlinks() const {
  if (!OptionsProtection().ActualPermission(SpreadSheetSheetPermission::AllowEditHyperlinks))
    return false;
  // With a container in focus the link belongs to it, so the right to edit containers is needed
  // too. Without one this test does not apply.
  if (!CanEditContainers() && Containers().Items(Selection().FocusedContainer())) return false;
  // Protection asks for more than the permission: the focused cell must exist and be unlocked. A
  // place where no cell is stored is refused.
  if (Options().Protected()) {
    SpreadSheetCell* cell = Selection().FocusedCell();
    if (!cell || cell->Style().Locked()) return false;
  }
  return true;
}

void SpreadSheetTableView::EditHyperlink() {
  if (!CanEditHyperlinks()) return;
  if (ISpreadSheetViewController* controller = Controller())
    controller->EditHyperlink(FocusedHyperlink());
}

// ---- The in-place editor --------------------------------------------------------------------

void SpreadSheetTableView::ShowEdit() {
  if (ISpreadSheetViewController* controller = Controller()) controller->ShowEdit();
}

void SpreadSheetTableView::ShowEditByKey(char16_t key) {
  if (ISpreadSheetViewController* controller = Controller()) controller->ShowEditByKey(key);
}

void SpreadSheetTableView::ShowEditByMouse(int32_t x, int32_t y, uint8_t shift) {
  ISpreadSheetViewController* controller = Controller();
  if (!controller) return;
  // Turns zoomed coordinates back into those at 100 percent: at a factor of 150, x = 300 becomes
  // 300 * 100 / 150 = 200. The floor of 1 prevents a division by zero, and the 64-bit product
  // keeps a large coordinate from overflowing before it is divided.
  const int32_t zoom = std::max(1, Options().ZoomFactor());
  controller->ShowEditByMouse(static_cast<int32_t>(int64_t{x} * 100 / zoom),
                              static_cast<int32_t>(int64_t{y} * 100 / zoom), shift);
}

void SpreadSheetTableView::HideEdit(bool accept) {
  if (ISpreadSheetViewController* controller = Controller()) controller->HideEdit(accept);
}

// ---- Protection -----------------------------------------------------------------------------

void SpreadSheetTableView::Protect() {
  if (Options().Protected()) return;
  using P = SpreadSheetSheetPermission;
  // The dialog's choices: what users of the protected sheet may still do.
  static constexpr std::pair<P, const char16_t*> kChoices[] = {
      {P::AllowSelectLockedCells, u"Select locked cells"},
      {P::AllowSelectUnlockedCells, u"Select unlocked cells"},
      {P::AllowFormatCells, u"Format cells"},
      {P::AllowResizeColumns, u"Format columns"},
      {P::AllowResizeRows, u"Format rows"},
      {P::AllowInsertColumns, u"Insert columns"},
      {P::AllowInsertRows, u"Insert rows"},
      {P::AllowEditHyperlinks, u"Insert hyperlinks"},
      {P::AllowDeleteColumns, u"Delete columns"},
      {P::AllowDeleteRows, u"Delete rows"},
      {P::AllowSort, u"Sort"},
      {P::AllowEditContainers, u"Edit objects"}};
  SpreadSheetSheetProtectionOptions& protection = OptionsProtection();
  platform::ui::ProtectionDialogRequest request;
  request.title = u"Protect Sheet";
  // The dialog knows the choices only by position. Captions, marks and the returned answers all
  // follow the order of kChoices, so entries can be moved there without other edits, but checked
  // needs an entry for each of them.
  for (const auto& [permission, caption] : kChoices) {
    request.choices.emplace_back(caption);
    request.checked.push_back(protection.Permission(permission));
  }
  std::vector<bool> checked;
  String password;
  // Nothing has been changed up to here, so a cancelled dialog leaves permissions, password and
  // protection as they were.
  if (!platform::ui::ProtectionQuery(request, checked, password)) return;
  for (size_t i = 0; i < std::size(kChoices); ++i)
    protection.SetPermission(kChoices[i].first, checked[i]);
  // An empty password stores no new protection information; on a sheet that has none, Unprotect
  // then asks for no password.
  if (!password.empty())
    OptionsProtection().SetProtectionInfo(
        std::make_shared<SpreadSheetStrongProtectionInfo>(password));
  // Comes last, so the sheet becomes protected only once the chosen permissions and the password
  // are in place.
  Options().SetProtected(true);
}

void SpreadSheetTableView::Unprotect() {
  // A password is asked for only if protection information is stored. Cancelling returns and a
  // wrong password throws, both before the information is dropped, so the sheet stays protected
  // with its password unchanged.
  if (const SpreadSheetProtectionInfoPtr info = OptionsProtection().ProtectionInfo()) {
    String password;
    if (!platform::ui::PasswordQuery(u"Unprotect Sheet", u"Password:", password)) return;
    if (!info->CheckPassword(password))
      throw SpreadSheetInvalidPasswordError(u"The password you supplied is not correct.");
    OptionsProtection().SetProtectionInfo(nullptr);
  }
  Options().SetProtected(false);
}

// ---- Sorting and hiding ---------------------------------------------------------------------

void SpreadSheetTableView::SortByColumnValues(const Area& area,
                                              const std::vector<SortOrder>& orders,
                                              const std::vector<int32_t>& columns) {
  // Without the permission the call ends silently and no helper is made; the string overloads pass
  // through this same test.
  if (!CanSort()) return;
  SpreadSheetTableViewSortingHelper(this).SortByColumnValues(area, orders, columns);
}

void SpreadSheetTableView::SortByColumnValues(StringView area, const std::vector<SortOrder>& orders,
                                              const std::vector<int32_t>& columns) {
  SortByColumnValues(AreaFromReference(area), orders, columns);
}

void SpreadSheetTableView::SortByRowValues(const Area& area, const std::vector<SortOrder>& orders,
                                           const std::vector<int32_t>& rows) {
  if (!CanSort()) return;
  SpreadSheetTableViewSortingHelper(this).SortByRowValues(area, orders, rows);
}

void SpreadSheetTableView::SortByRowValues(StringView area, const std::vector<SortOrder>& orders,
                                           const std::vector<int32_t>& rows) {
  SortByRowValues(AreaFromReference(area), orders, rows);
}

void SpreadSheetTableView::ChangeSelectedItemsVisibility(bool columns, bool visible) {
  InSheetAction(*this, &SpreadSheetHistoryChangeRowColumnItemAction::Create, [&] {
    // The cast gives both branches one common base type, without which the conditional would not
    // compile for two different list classes. From here on columns and rows share the same code.
    SpreadSheetTableItems& items =
        columns ? static_cast<SpreadSheetTableItems&>(Columns()) : Rows();
    const int32_t last = columns ? kMaxColumnIndex : kMaxRowIndex;
    for (const Area& selected : Selection().ToRectList()) {
      const Area a = NormalizeArea(selected);
      // Clamping keeps the loop within the sheet even if a selected area reaches past its last
      // index.
      const int32_t first = std::clamp(columns ? a.Left : a.Top, 0, last);
      const int32_t finish = std::clamp(columns ? a.Right : a.Bottom, 0, last);
      if (!visible) {
        // Hiding addresses each index through ItemAt, which has to yield an item for every one of
        // them. With whole rows selected, hiding columns therefore runs from 0 to kMaxColumnIndex.
        for (int32_t i = first; i <= finish; ++i) items.ItemAt(i)->SetVisible(false);
        continue;
      }
      items.ForEach(
          [](DynamicListItem* item) { static_cast<SpreadSheetTableItem*>(item)->SetVisible(true); },
          first, finish);
    }
    // Packing follows showing only, and after all areas are done, still within the same action.
    if (visible) Pack();
  });
}

}  // namespace qv::sheet
