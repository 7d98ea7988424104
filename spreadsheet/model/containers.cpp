// Drawing containers, their list and their undo commands.
#include "spreadsheet/model/containers.h"

#include <algorithm>
#include <climits>

#include "core/stream.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/container_calculator.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/native_stream.h"
#include "spreadsheet/values/spreadsheet_resources.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

using Change = SpreadSheetContainerChange;

// Folds the listed flags into one bit mask, so a setter can report several kinds of change in a
// single Changed call.
constexpr SpreadSheetContainerChanges Bits(std::initializer_list<Change> changes) {
  SpreadSheetContainerChanges set = 0;
  for (Change c : changes) set |= static_cast<uint8_t>(c);
  return set;
}

// Gives null for a null sheet as well as for a sheet of another kind, so callers need one test for
// both.
SpreadSheetTableView* AsWorksheet(SpreadSheetCustomView* sheet) {
  return dynamic_cast<SpreadSheetTableView*>(sheet);
}

// The history when it takes commands for the container's workbook.
SpreadSheetHistory* RecordingHistory(SpreadSheetCustomView* sheet) {
  // The destroying checks come first, so that the history is not asked for while the sheet or its
  // workbook is being torn down.
  if (!sheet || sheet->IsDestroying() || sheet->SpreadSheet()->IsDestroying()) return nullptr;
  SpreadSheetHistory& history = sheet->SpreadSheet()->History();
  return history.CanAddCommand() ? &history : nullptr;
}

// One "Change Container" step around a command.
void RecordInOwnAction(SpreadSheetHistory& history,
                       std::unique_ptr<SpreadSheetHistoryCustomCommand> command) {
  // AddCommand must stand between BeginAction and EndAction; the action made here is what holds
  // the command.
  history.BeginAction(&SpreadSheetHistoryChangeContainerAction::Create);
  history.AddCommand(std::move(command));
  history.EndAction();
}

// The vector is created on first use and not freed, so registration works during static
// initialisation and lookups stay valid until the process ends.
std::vector<std::pair<String, SpreadSheetContainerClass>>& ContainerClasses() {
  static auto* classes = new std::vector<std::pair<String, SpreadSheetContainerClass>>;
  return *classes;
}

// Has the signature of a container factory. ContainerClass returns its address, which lets the
// undo commands build a plain container again.
SpreadSheetContainer* MakePlainContainer(SpreadSheetCustomView* sheet) {
  return new SpreadSheetContainer(sheet);
}

}  // namespace

// ---- Cell positions -----------------------------------------------------------------------

int64_t SpreadSheetCellHelper::EncodeRef(int32_t row, int32_t column) {
  // The row fills the upper 32 bits and the column the lower 32, so keys sort by row and then by
  // column. Row 2, column 3 gives 2 * 4294967296 + 3 = 8589934595. The casts through uint32_t stop
  // a negative column from spreading its sign into the row by accident; the last term does it on
  // purpose, so column -1 gives -1 for whatever row.
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(row)) << 32) |
                              static_cast<uint32_t>(column)) |
         (column < 0 ? static_cast<int64_t>(0xFFFFFFFF00000000ull) : 0);
}

// A null cell gives -1, which sorts before the key of a real cell, since rows and columns start at
// 0.
int64_t SpreadSheetCellHelper::EncodeRef(const SpreadSheetCell* cell) {
  return cell ? EncodeRef(cell->RowIndex(), cell->ColumnIndex()) : -1;
}

// The inverse of EncodeRef for valid positions. The key -1 decodes to row -1 and column -1.
void SpreadSheetCellHelper::DecodeRef(int64_t key, int32_t& row, int32_t& column) {
  column = static_cast<int32_t>(static_cast<uint32_t>(key & 0xFFFFFFFF));
  row = static_cast<int32_t>(key >> 32);
}

// Builds caption, dot, column name and row number for messages. Rows are counted from 0
// internally, so row 4 is shown as 5.
String SpreadSheetCellHelper::EncodeRefAsString(const SpreadSheetCell* cell) {
  if (!cell) return String();
  return cell->View()->GetCaption() + u"." +
         SpreadSheetColumnReferences::NameByIndex(cell->ColumnIndex(), false) +
         core::IntToStr(cell->RowIndex() + 1);
}

// Not a plain lookup: on a valid position the cell is created when missing. Null means that the
// sheet is not a table view or that the position is invalid.
SpreadSheetCell* SpreadSheetCellHelper::GetCell(int32_t row, int32_t column,
                                                SpreadSheetCustomView* sheet) {
  SpreadSheetTableView* table = AsWorksheet(sheet);
  if (!table || !IsValidCell(row, column)) return nullptr;
  return table->CreateCell(row, column);
}

// Writes the column before the row, both relative to the anchor; ReadRef depends on that order. A
// null cell is stored as the pair -1, -1.
void SpreadSheetCellHelper::WriteRef(Writer& writer, const SpreadSheetCell* cell,
                                     int32_t anchorColumn, int32_t anchorRow) {
  if (!cell) {
    writer.WriteInteger(-1);
    writer.WriteInteger(-1);
    return;
  }
  writer.WriteInteger(cell->ColumnIndex() - anchorColumn);
  writer.WriteInteger(cell->RowIndex() - anchorRow);
}

SpreadSheetCell* SpreadSheetCellHelper::ReadRef(Reader& reader, SpreadSheetCustomView* sheet,
                                                int32_t anchorColumn, int32_t anchorRow) {
  const int32_t column = reader.ReadInteger();
  const int32_t row = reader.ReadInteger();
  // Tested on the stored values, before the anchor is added, because the null marker is written
  // without an anchor.
  if (column < 0 || row < 0) return nullptr;
  // Added in 64 bits, so that a large stored value plus the anchor cannot overflow before the
  // range check. A position past the last row or column is an error, unlike a negative stored
  // value, which reads as no cell.
  const int64_t c = int64_t{column} + anchorColumn;
  const int64_t r = int64_t{row} + anchorRow;
  if (c > kMaxColumnIndex || r > kMaxRowIndex || c < 0 || r < 0)
    throw SpreadSheetFormatError(u"Document is corrupted");
  return GetCell(static_cast<int32_t>(r), static_cast<int32_t>(c), sheet);
}

// ---- Anchor points ------------------------------------------------------------------------

SpreadSheetContainerAnchorPoint::~SpreadSheetContainerAnchorPoint() {
  // Gives back this point's use of the cell. When the container itself is being destroyed, its
  // destructor has already cleared the cell and the parent, so nothing is counted twice.
  if (cell_ && owner_->Parent()) owner_->Parent()->Containers().AnchorCellUsed(cell_, -1);
}

void SpreadSheetContainerAnchorPoint::Assign(const SpreadSheetContainerAnchorPoint& source) {
  // A cell of another sheet is dropped to null here, because SetCell would throw for it. The
  // offset and the fixed flag are copied either way.
  SetCell(source.cell_ && source.cell_->View() == owner_->Parent() ? source.cell_ : nullptr);
  fixedToCell_ = source.fixedToCell_;
  SetOffset(source.offset_);
}

// Keeps the list's use counts in step with the anchors: the old cell loses one use and the new one
// gains one. Both counts go to the list of the current parent, so a container must clear its
// anchors before its parent changes. The sheet check comes before the first change, so a refused
// cell leaves the point as it was.
void SpreadSheetContainerAnchorPoint::SetCell(SpreadSheetCell* cell) {
  if (cell == cell_) return;
  if (cell && cell->View() != owner_->Parent())
    throw SpreadSheetError(
        core::Format(SpreadSheetText(u"sqeSpreadSheetContainerAnchorCellInvalid"),
                     {SpreadSheetCellHelper::EncodeRefAsString(cell)}));
  SpreadSheetContainers* list = owner_->Parent() ? &owner_->Parent()->Containers() : nullptr;
  if (list && cell_) list->AnchorCellUsed(cell_, -1);
  cell_ = cell;
  if (list && cell_) list->AnchorCellUsed(cell_, 1);
  Changed();
}

void SpreadSheetContainerAnchorPoint::SetOffset(const core::Point& v) {
  if (v == offset_) return;
  offset_ = v;
  Changed();
}

// Both anchor setters report through here. The owner merges the two flags with others while an
// update is open.
void SpreadSheetContainerAnchorPoint::Changed() {
  owner_->Changed(Bits({Change::ccAnchors, Change::ccPosition}));
}

// Reads in the order SaveToStream writes: cell, fixed flag, x, y. The cell passes through SetCell,
// so the use counts follow a load too.
void SpreadSheetContainerAnchorPoint::LoadFromStream(Reader& reader) {
  SetCell(SpreadSheetCellHelper::ReadRef(reader, owner_->Parent(), 0, 0));
  fixedToCell_ = reader.ReadBoolean();
  const int32_t x = reader.ReadInteger();
  const int32_t y = reader.ReadInteger();
  SetOffset(core::Point{x, y});
}

void SpreadSheetContainerAnchorPoint::SaveToStream(Writer& writer) const {
  SpreadSheetCellHelper::WriteRef(writer, cell_, 0, 0);
  writer.WriteBoolean(fixedToCell_);
  writer.WriteInteger(offset_.X);
  writer.WriteInteger(offset_.Y);
}

// ---- Transform ----------------------------------------------------------------------------

void SpreadSheetContainerTransform::Assign(const SpreadSheetContainerTransform& source) {
  SetFlipHorizontally(source.flipHorizontally_);
  SetFlipVertically(source.flipVertically_);
  // The angle is stored directly instead of through SetRotationAngle, which could recompute the
  // anchors. A copy takes its anchors from the source, and they already fit the source's angle.
  owner_->BeginUpdate();
  if (rotationAngle_ != source.rotationAngle_) {
    rotationAngle_ = source.rotationAngle_;
    owner_->Changed(Bits({Change::ccTransform}));
  }
  owner_->EndUpdate();
}

void SpreadSheetContainerTransform::SetFlipHorizontally(bool v) {
  if (v == flipHorizontally_) return;
  flipHorizontally_ = v;
  owner_->Changed(Bits({Change::ccTransform}));
}

void SpreadSheetContainerTransform::SetFlipVertically(bool v) {
  if (v == flipVertically_) return;
  flipVertically_ = v;
  owner_->Changed(Bits({Change::ccTransform}));
}

void SpreadSheetContainerTransform::SetRotationAngle(double v) {
  if (v == rotationAngle_) return;
  // During an update, or without a sheet, the angle is stored alone and the anchors stay as they
  // are. Loading relies on this: the anchors just read from the stream already belong to the angle
  // that follows them.
  if (owner_->IsUpdating() || !owner_->Parent()) {
    rotationAngle_ = v;
    owner_->Changed(Bits({Change::ccTransform}));
    return;
  }
  owner_->BeginUpdate();
  // The bounds must be taken under the old angle and anchored again under the new one. The
  // calculator swaps the box by 90 degrees past 45 degrees of turn, so the same anchors could
  // stand for another box after the change. The surrounding update joins both steps into one
  // notification.
  const core::Rect bounds = owner_->Calculator().CalculateBounds();
  rotationAngle_ = v;
  owner_->Changed(Bits({Change::ccTransform}));
  owner_->Calculator().UpdateAnchors(bounds);
  owner_->EndUpdate();
}

// ---- Container ----------------------------------------------------------------------------

SpreadSheetContainer::SpreadSheetContainer(SpreadSheetCustomView* sheet)
    : anchorPoint1_(std::make_unique<SpreadSheetContainerAnchorPoint>(this)),
      anchorPoint2_(std::make_unique<SpreadSheetContainerAnchorPoint>(this)),
      calculator_(std::make_unique<SpreadSheetContainerCalculator>(this)),
      transform_(std::make_unique<SpreadSheetContainerTransform>(this)) {
  // Without a sheet the container stays outside the lists until SetParent is called. With one, it
  // adds itself at the end of the list, which is why Add does not insert it.
  if (!sheet) return;
  parent_ = sheet;
  sheet->Containers().Insert(this, sheet->Containers().Count());
}

// The flag lets the deletion be recorded once, even if this is called before the base destructor
// runs. The command takes the index and parent from the container, so it must still be in its
// list. While the list is being cleared, the flag is set but no command is added.
void SpreadSheetContainer::RecordDeletion() {
  if (deletionRecorded_ || !parent_) return;
  deletionRecorded_ = true;
  if (!parent_->Containers().clearing_)
    if (SpreadSheetHistory* history = RecordingHistory(parent_))
      RecordInOwnAction(*history, std::make_unique<SpreadSheetHistoryDeleteContainerCommand>(this));
}

SpreadSheetContainer::~SpreadSheetContainer() {
  if (parent_) {
    // The order matters: the deletion is recorded while anchors and index are intact, then the
    // anchors release their cells while the parent is known, and then the list forgets the
    // container.
    RecordDeletion();
    SpreadSheetContainers& list = parent_->Containers();
    anchorPoint1_->SetCell(nullptr);
    anchorPoint2_->SetCell(nullptr);
    list.Remove(this);
  }
  // From here on DoChanged returns at once and the anchor points' destructors skip the use counts.
  parent_ = nullptr;
  if (hyperlink_) {
    SpreadSheetHyperlink* link = hyperlink_;
    // Cleared before the link is told, so that a call coming back to this container no longer
    // finds the link being deleted.
    hyperlink_ = nullptr;
    link->SetContainerOwner(nullptr);
    delete link;
  }
}

SpreadSheetContainerClass SpreadSheetContainer::ContainerClass() const {
  return &MakePlainContainer;
}

CustomSpreadSheet* SpreadSheetContainer::SpreadSheet() const {
  return parent_ ? parent_->SpreadSheet() : nullptr;
}

std::unique_ptr<SpreadSheetContainerCalculator> SpreadSheetContainer::CreateCalculator() {
  return std::make_unique<SpreadSheetContainerCalculator>(this);
}

// Takes ownership; the previous calculator is destroyed, so references obtained from Calculator()
// before this call become invalid.
void SpreadSheetContainer::SetCalculator(std::unique_ptr<SpreadSheetContainerCalculator> c) {
  calculator_ = std::move(c);
}

// The whole copy forms one undo step and one notification. The catch block closes the step again
// on failure, as an unmatched BeginChanging would hold back later notifications.
void SpreadSheetContainer::Assign(const SpreadSheetContainer& source) {
  BeginChanging();
  try {
    DoAssign(source);
  } catch (...) {
    EndChanging();
    throw;
  }
  EndChanging();
}

// Copies neither the parent nor the hyperlink. The transform comes after the anchors and, when
// called from Assign, inside an open update, so the copied anchors are not recomputed.
void SpreadSheetContainer::DoAssign(const SpreadSheetContainer& source) {
  anchorPoint1_->Assign(*source.anchorPoint1_);
  anchorPoint2_->Assign(*source.anchorPoint2_);
  SetAnchorType(source.anchorType_);
  description_ = source.description_;
  SetName(source.name_);
  restrictions_ = source.restrictions_;
  title_ = source.title_;
  transform_->Assign(*source.transform_);
  SetVisible(source.visible_);
}

void SpreadSheetContainer::EndUpdate() {
  // Changed(0) adds nothing new; it delivers what was gathered while the count was above zero. A
  // surplus call at zero is ignored.
  if (updateCount_ > 0 && --updateCount_ == 0) Changed(0);
}

// Calls may nest, and the outermost one opens the undo action. The command saves the container
// when it is constructed, so this must be called before the first change. changingRecorded_
// remembers whether an action was opened, so that EndChanging closes one only then.
void SpreadSheetContainer::BeginChanging() {
  if (changingCount_++ == 0 && parent_)
    if (SpreadSheetHistory* history = RecordingHistory(parent_)) {
      history->BeginAction(&SpreadSheetHistoryChangeContainerAction::Create);
      history->AddCommand(std::make_unique<SpreadSheetHistoryChangeContainerCommand>(this, true));
      changingRecorded_ = true;
    }
  BeginUpdate();
}

void SpreadSheetContainer::EndChanging() {
  // The update ends first, so that the gathered notification goes out while the undo action is
  // still open.
  EndUpdate();
  if (changingCount_ > 0 && --changingCount_ == 0 && changingRecorded_) {
    changingRecorded_ = false;
    if (parent_) parent_->SpreadSheet()->History().EndAction();
  }
}

// Gathers flags until no update is open, then passes them on together. For example, SetOffset and
// SetVisible(false) inside one update lead to a single DoChanged with the anchor, position and
// visibility flags.
void SpreadSheetContainer::Changed(SpreadSheetContainerChanges changes) {
  changes_ |= changes;
  if (updateCount_ > 0 || changes_ == 0) return;
  const SpreadSheetContainerChanges all = changes_;
  // Reset before DoChanged, so that changes raised from inside it start a new set instead of being
  // wiped afterwards.
  changes_ = 0;
  DoChanged(all);
}

// Translates container flags into workbook changes. Anchors, position, transform and visibility
// ask for a new layout, content reports changed data, and the workbook is marked modified in each
// case. Without a parent there is nobody to tell, and the flags are dropped.
void SpreadSheetContainer::DoChanged(SpreadSheetContainerChanges changes) {
  if (!parent_) return;
  CustomSpreadSheet* book = parent_->SpreadSheet();
  if (book->IsDestroying()) return;
  book->BeginUpdate();
  SpreadSheetChanges sheetChanges{SpreadSheetChange::sscModified};
  if (HasChange(changes, Change::ccAnchors) || HasChange(changes, Change::ccPosition) ||
      HasChange(changes, Change::ccTransform) || HasChange(changes, Change::ccVisibility))
    sheetChanges.Include(SpreadSheetChange::sscLayout);
  if (HasChange(changes, Change::ccContent)) sheetChanges.Include(SpreadSheetChange::sscData);
  book->AddChanges(sheetChanges);
  book->EndUpdate();
}

void SpreadSheetContainer::SetAnchorType(SpreadSheetContainerAnchorType v) {
  if (v == anchorType_) return;
  anchorType_ = v;
  Changed(Bits({Change::ccAnchors, Change::ccPosition}));
}

void SpreadSheetContainer::SetName(StringView v) {
  if (v == name_) return;
  name_ = String(v);
  Changed(Bits({Change::ccContent}));
}

void SpreadSheetContainer::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  // A hidden container must not keep the focus. Focus is held as a list index, hence the
  // comparison with Index().
  if (!v && parent_)
    if (SpreadSheetTableView* table = AsWorksheet(parent_))
      if (table->Selection().FocusedContainer() == Index())
        table->Selection().SetFocusedContainer(-1);
  Changed(Bits({Change::ccVisibility}));
}

// The container owns its link: the old one is detached and then deleted, and null just removes it.
// The field is switched first, so hyperlink_ does not point to the old link while that is being
// deleted.
void SpreadSheetContainer::SetHyperlink(SpreadSheetHyperlink* link) {
  if (link == hyperlink_) return;
  SpreadSheetHyperlink* old = hyperlink_;
  hyperlink_ = link;
  if (link) link->SetContainerOwner(this);
  if (old) {
    old->SetContainerOwner(nullptr);
    delete old;
  }
  Changed(Bits({Change::ccContent}));
}

// A linear search through the list, so avoid calling it repeatedly in a loop. Gives -1 without a
// parent.
int32_t SpreadSheetContainer::Index() const {
  return parent_ ? parent_->Containers().IndexOf(this) : -1;
}

void SpreadSheetContainer::SetIndex(int32_t value) {
  if (!parent_) return;
  SpreadSheetContainers& list = parent_->Containers();
  // Out-of-range values are pulled to the nearest end: with 5 containers, INT32_MAX becomes 4,
  // which is what BringToFront uses. The command stores the clamped value.
  value = std::clamp(value, 0, std::max(list.Count() - 1, 0));
  const int32_t current = Index();
  if (value == current) return;
  // Recorded before the move, because the command reads the old index from the container.
  if (SpreadSheetHistory* history = RecordingHistory(parent_))
    RecordInOwnAction(*history,
                      std::make_unique<SpreadSheetHistoryChangeContainerIndexCommand>(this, value));
  list.Move(current, value);
  Changed(Bits({Change::ccPosition}));
}

void SpreadSheetContainer::BringToFront() {
  SetIndex(INT32_MAX);
}

void SpreadSheetContainer::SetParent(SpreadSheetCustomView* sheet) {
  // Null is ignored, so this cannot detach a container from its sheet.
  if (sheet == parent_ || !sheet) return;
  BeginUpdate();
  try {
    DoSetParent(sheet);
  } catch (...) {
    EndUpdate();
    throw;
  }
  // Reported before EndUpdate, so that the position flag joins those raised by the anchors in one
  // notification.
  Changed(Bits({Change::ccPosition}));
  EndUpdate();
}

void SpreadSheetContainer::DoSetParent(SpreadSheetCustomView* sheet) {
  core::Rect bounds{};
  if (parent_) {
    if (SpreadSheetTableView* table = AsWorksheet(parent_))
      if (table->Selection().FocusedContainer() == Index())
        table->Selection().SetFocusedContainer(-1);
    // The bounds need the old sheet's cells, so they are read before the anchors are cleared. The
    // anchors are cleared while parent_ is still the old sheet, so that its use counts drop and no
    // cell of a foreign sheet remains.
    bounds = calculator_->CalculateBounds();
    anchorPoint1_->SetCell(nullptr);
    anchorPoint2_->SetCell(nullptr);
    parent_->Containers().Remove(this);
  }
  parent_ = sheet;
  sheet->Containers().Insert(this, sheet->Containers().Count());
  // Puts the container at the same pixel bounds on the new sheet. One that had no parent starts
  // from an empty rectangle.
  calculator_->UpdateAnchors(bounds);
}

// Called while the cell still exists. A container anchored to it becomes absolute, so it keeps its
// place without cells. Containers that do not use the cell are left alone.
void SpreadSheetContainer::CellRemoving(SpreadSheetCell* cell) {
  if (cell != anchorPoint1_->Cell() && cell != anchorPoint2_->Cell()) return;
  BeginUpdate();
  if (anchorType_ != SpreadSheetContainerAnchorType::catAbsolute) {
    // Read before the type and cells change, as both anchors are needed to work out the present
    // position.
    const core::Rect bounds = calculator_->CalculateBounds();
    SetAnchorType(SpreadSheetContainerAnchorType::catAbsolute);
    anchorPoint1_->SetCell(nullptr);
    anchorPoint2_->SetCell(nullptr);
    calculator_->UpdateAnchors(bounds);
  }
  // For an absolute container this is the step that releases the cell; for the others it makes
  // sure that no cell is held after the anchors were recomputed.
  anchorPoint1_->SetCell(nullptr);
  anchorPoint2_->SetCell(nullptr);
  EndUpdate();
}

bool SpreadSheetContainer::IsCellUsed(const SpreadSheetCell* cell) const {
  return cell && (cell == anchorPoint1_->Cell() || cell == anchorPoint2_->Cell());
}

bool SpreadSheetContainer::CanMove() const {
  return parent_ && parent_->CanEditContainers() &&
         !HasRestriction(restrictions_, SpreadSheetContainerRestriction::crNoMove);
}

bool SpreadSheetContainer::CanResize() const {
  return parent_ && parent_->CanEditContainers() &&
         !HasRestriction(restrictions_, SpreadSheetContainerRestriction::crNoResize);
}

bool SpreadSheetContainer::CanRotate() const {
  return IsRotationSupported() && parent_ && parent_->CanEditContainers() &&
         !HasRestriction(restrictions_, SpreadSheetContainerRestriction::crNoRotation);
}

// Must read the fields in the order SaveToStream writes them. The load is wrapped in
// BeginChanging, so it raises one notification and can be undone when the history takes commands.
// An exception closes the step and is passed on; fields read up to then keep their new values.
void SpreadSheetContainer::LoadFromStream(Reader& reader) {
  BeginChanging();
  try {
    const uint16_t anchorType = reader.ReadWord();
    // Checked before the cast, so that a damaged record cannot produce an anchor type outside the
    // enumeration.
    if (anchorType >= kContainerAnchorTypeCount)
      throw SpreadSheetFormatError(u"The record holds a value out of range");
    SetAnchorType(static_cast<SpreadSheetContainerAnchorType>(anchorType));
    recordVersion_ = reader.ReadWord();
    anchorPoint1_->LoadFromStream(reader);
    anchorPoint2_->LoadFromStream(reader);
    description_ = reader.ReadWideString();
    SetName(reader.ReadWideString());
    title_ = reader.ReadWideString();
    SetVisible(reader.ReadBoolean());
    transform_->SetFlipHorizontally(reader.ReadBoolean());
    transform_->SetFlipVertically(reader.ReadBoolean());
    const long double angle = reader.ReadExtended();
    const double rotation = static_cast<double>(angle);
    transform_->SetRotationAngle(rotation == rotation ? rotation : 0);  // NaN reads as 0
    // One boolean per restriction, lowest bit first: true, false, true in the first three places
    // gives 1 + 4 = 5.
    SpreadSheetContainerRestrictions restrictions = 0;
    for (int i = 0; i < kContainerRestrictionCount; ++i)
      if (reader.ReadBoolean()) restrictions |= static_cast<uint8_t>(1u << i);
    restrictions_ = restrictions;
    // The present link is deleted first, so a record without a link leaves the container without
    // one.
    SetHyperlink(nullptr);
    if (reader.Version() > 6 && reader.ReadBoolean()) {
      SpreadSheetTableView* table = AsWorksheet(parent_);
      if (!table) throw SpreadSheetFormatError(u"Document is corrupted");
      // The area is empty (right and bottom lie before left and top) because this link belongs to
      // a container and not to cells. It is attached before it is loaded, so the container already
      // owns it if loading throws.
      SpreadSheetHyperlink* link = table->Hyperlinks().Add(Area{0, 0, -1, -1});
      SetHyperlink(link);
      link->LoadFromStream(reader);
    }
  } catch (...) {
    EndChanging();
    throw;
  }
  EndChanging();
}

// Also serves the undo commands, which keep this output as their snapshot. A change of order or
// size here must be matched in LoadFromStream.
void SpreadSheetContainer::SaveToStream(Writer& writer) {
  writer.WriteWord(static_cast<uint16_t>(anchorType_));
  // The record version, which LoadFromStream keeps in recordVersion_.
  writer.WriteWord(1);
  anchorPoint1_->SaveToStream(writer);
  anchorPoint2_->SaveToStream(writer);
  writer.WriteWideString(description_);
  writer.WriteWideString(name_);
  writer.WriteWideString(title_);
  writer.WriteBoolean(visible_);
  writer.WriteBoolean(transform_->FlipHorizontally());
  writer.WriteBoolean(transform_->FlipVertically());
  writer.WriteExtended(transform_->RotationAngle());
  for (int i = 0; i < kContainerRestrictionCount; ++i)
    writer.WriteBoolean((restrictions_ & (1u << i)) != 0);
  writer.WriteBoolean(hyperlink_ != nullptr);
  if (hyperlink_) hyperlink_->SaveToStream(writer);
}

// ---- The list -----------------------------------------------------------------------------

SpreadSheetContainers::SpreadSheetContainers(SpreadSheetCustomView* view)
    : SpreadSheetViewPersistentObject(view) {}

SpreadSheetContainers::~SpreadSheetContainers() {
  Clear();
}

// The factory's constructor already puts the container into the list, so none is inserted here.
// The command is made afterwards because it stores the container's index. The list owns the
// result.
SpreadSheetContainer* SpreadSheetContainers::Add(SpreadSheetContainerClass containerClass) {
  SpreadSheetContainer* container = containerClass(View());
  if (SpreadSheetHistory* history = RecordingHistory(View()))
    RecordInOwnAction(*history,
                      std::make_unique<SpreadSheetHistoryCreateContainerCommand>(container));
  return container;
}

SpreadSheetCommentContainer* SpreadSheetContainers::AddCommentContainer(SpreadSheetCell* cell) {
  auto* comment =
      static_cast<SpreadSheetCommentContainer*>(Add(&SpreadSheetCommentContainer::CreateInstance));
  try {
    // The inner try closes the change before the outer one deletes the comment, since EndChanging
    // still works on the object. The absolute type is set before the anchors are computed, as they
    // depend on it.
    comment->BeginChanging();
    try {
      comment->SetCell(cell);
      comment->SetAnchorType(SpreadSheetContainerAnchorType::catAbsolute);
      comment->Calculator().UpdateAnchors(SpreadSheetCommentContainer::GetDefaultPosition(cell));
    } catch (...) {
      comment->EndChanging();
      throw;
    }
    comment->EndChanging();
  } catch (...) {
    delete comment;
    throw;
  }
  return comment;
}

// Deletes the containers from the back. Each destructor calls Remove, which shortens items_ and so
// ends the loop. clearing_ keeps these deletions out of the undo history.
void SpreadSheetContainers::Clear() {
  clearing_ = true;
  while (!items_.empty()) delete items_.back();
  comments_.clear();
  usedCells_.clear();
  boundsStorage_.clear();
  clearing_ = false;
}

int32_t SpreadSheetContainers::IndexOf(const SpreadSheetContainer* container) const {
  auto it = std::find(items_.begin(), items_.end(), container);
  return it == items_.end() ? -1 : static_cast<int32_t>(it - items_.begin());
}

// Stores the pointer without telling the container, so its parent must be set by the caller.
void SpreadSheetContainers::Insert(SpreadSheetContainer* container, int32_t index) {
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, container);
}

// Forgets the container without deleting it. Its stored bounds go too, or a later container at the
// same address could pick them up. The comment index is searched by value, as the key may no
// longer match the comment's cell.
void SpreadSheetContainers::Remove(SpreadSheetContainer* container) {
  auto it = std::find(items_.begin(), items_.end(), container);
  if (it != items_.end()) items_.erase(it);
  boundsStorage_.erase(container);
  for (auto c = comments_.begin(); c != comments_.end(); ++c)
    if (c->second == container) {
      comments_.erase(c);
      break;
    }
}

// The second index is the position after the move. With A B C D, Move(0, 2) removes A and inserts
// it at 2, giving B C A D. Invalid indexes are ignored.
void SpreadSheetContainers::Move(int32_t from, int32_t to) {
  if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
  SpreadSheetContainer* c = items_[static_cast<size_t>(from)];
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, c);
}

// An empty name matches nothing, though containers may have one. With duplicate names the first in
// list order is found.
bool SpreadSheetContainers::FindByName(StringView name, SpreadSheetContainer*& container) const {
  container = nullptr;
  if (name.empty()) return false;
  for (SpreadSheetContainer* c : items_)
    if (c->Name() == name) {
      container = c;
      return true;
    }
  return false;
}

SpreadSheetContainer* SpreadSheetContainers::GetFirstVisibleContainer() const {
  for (SpreadSheetContainer* c : items_)
    if (c->Visible()) return c;
  return nullptr;
}

SpreadSheetContainer* SpreadSheetContainers::GetLastVisibleContainer() const {
  for (auto it = items_.rbegin(); it != items_.rend(); ++it)
    if ((*it)->Visible()) return *it;
  return nullptr;
}

SpreadSheetContainer* SpreadSheetContainers::GetNextVisibleContainer(
    const SpreadSheetContainer* current) const {
  // An unknown or null container has index -1, so the search starts at 0 and gives the first
  // visible one.
  for (int32_t i = IndexOf(current) + 1; i < Count(); ++i)
    if (Items(i)->Visible()) return Items(i);
  return nullptr;
}

SpreadSheetContainer* SpreadSheetContainers::GetPrevVisibleContainer(
    const SpreadSheetContainer* current) const {
  int32_t start = IndexOf(current);
  // An unknown or null container counts as standing past the end, so the search gives the last
  // visible one.
  if (start < 0) start = Count();
  for (int32_t i = start - 1; i >= 0; --i)
    if (Items(i)->Visible()) return Items(i);
  return nullptr;
}

bool SpreadSheetContainers::IsCellUsed(const SpreadSheetCell* cell) const {
  return cell && usedCells_.count(cell) != 0;
}

// Counts anchor points per cell: a container with both anchors in one cell adds 2. The entry is
// removed when the count reaches zero, since IsCellUsed only asks whether it exists.
void SpreadSheetContainers::AnchorCellUsed(const SpreadSheetCell* cell, int delta) {
  if (!cell) return;
  int32_t& count = usedCells_[cell];
  count += delta;
  if (count <= 0) usedCells_.erase(cell);
}

void SpreadSheetContainers::EnumCommentContainers(
    const std::function<bool(SpreadSheetCommentContainer*)>& proc) {
  // Works on a copy, so proc may change the comment index or delete the comment it is given. The
  // copy holds plain pointers, so later comments must stay alive. Returning false stops the walk.
  std::vector<SpreadSheetCommentContainer*> list;
  list.reserve(comments_.size());
  for (auto& [key, comment] : comments_) list.push_back(comment);
  for (SpreadSheetCommentContainer* c : list)
    if (!proc(c)) return;
}

void SpreadSheetContainers::EnumCommentContainers(
    const Area& area, const std::function<bool(SpreadSheetCommentContainer*)>& proc) {
  std::vector<SpreadSheetCommentContainer*> list;
  const Area a = NormalizeArea(area);
  // Keys order by row first: walk the rows of the area, and within each the columns.
  for (auto it = comments_.lower_bound(SpreadSheetCellHelper::EncodeRef(a.Top, 0));
       it != comments_.end(); ++it) {
    // For rows 2 to 4 and columns 1 to 3, the walk starts at the key of row 2, column 0, skips
    // comments in other columns and stops at the first one in row 5 or below.
    int32_t row, column;
    SpreadSheetCellHelper::DecodeRef(it->first, row, column);
    if (row > a.Bottom) break;
    if (column >= a.Left && column <= a.Right) list.push_back(it->second);
  }
  for (SpreadSheetCommentContainer* c : list)
    if (!proc(c)) return;
}

SpreadSheetCommentContainer* SpreadSheetContainers::FindCommentContainer(int32_t row,
                                                                         int32_t column) {
  SpreadSheetTableView* table = AsWorksheet(View());
  // A position inside a merged area leads to the comment of its top left cell: with rows 1 to 2
  // and columns 1 to 2 merged, asking for row 2, column 2 looks up row 1, column 1. While the
  // history is in process the exact position is used.
  if (table && !SpreadSheet()->History().InProcess()) {
    Area merged;
    if (table->MergedCells().Contains(row, column, &merged)) {
      row = merged.Top;
      column = merged.Left;
    }
  }
  auto it = comments_.find(SpreadSheetCellHelper::EncodeRef(row, column));
  return it == comments_.end() ? nullptr : it->second;
}

SpreadSheetCommentContainer* SpreadSheetContainers::FindCommentContainer(
    const SpreadSheetCell* cell) {
  return cell ? FindCommentContainer(cell->RowIndex(), cell->ColumnIndex()) : nullptr;
}

bool SpreadSheetContainers::FindNextCommentContainer(const SpreadSheetCell* cell,
                                                     SpreadSheetCommentContainer*& found,
                                                     bool forward) {
  found = nullptr;
  // Keys are kept current by the comments, so the map's order is the position order.
  const int64_t key = cell ? SpreadSheetCellHelper::EncodeRef(cell) : -1;
  // The given cell's own comment is skipped in both directions. With comments at row 0, column 1
  // and row 2, column 0, going forward from the first finds the second, and going back finds none.
  // A null cell has key -1, so forward gives the first comment and backward none.
  if (forward) {
    auto it = comments_.upper_bound(key);
    if (it != comments_.end()) found = it->second;
  } else {
    auto it = comments_.lower_bound(key);
    if (it != comments_.begin()) found = std::prev(it)->second;
  }
  return found != nullptr;
}

// Moves the comment to the key of its present cell, keeping one entry per comment. The old key is
// erased only if it still leads to this comment, as another may have taken the place.
void SpreadSheetContainers::CommentCellChanged(SpreadSheetCommentContainer* comment,
                                               const SpreadSheetCell* oldCell) {
  if (oldCell) {
    auto it = comments_.find(SpreadSheetCellHelper::EncodeRef(oldCell));
    if (it != comments_.end() && it->second == comment) comments_.erase(it);
  }
  // Catches an entry left under a key that matches neither the old cell nor the new one.
  for (auto it = comments_.begin(); it != comments_.end(); ++it)
    if (it->second == comment) {
      comments_.erase(it);
      break;
    }
  if (comment->Cell()) comments_[SpreadSheetCellHelper::EncodeRef(comment->Cell())] = comment;
}

void SpreadSheetContainers::CellRemoving(SpreadSheetCell* cell) {
  if (items_.empty()) return;
  // Most removals stop here: the cell must be an anchor or hold a comment before the containers
  // are visited.
  if (!IsCellUsed(cell) && comments_.count(SpreadSheetCellHelper::EncodeRef(cell)) == 0) return;
  // Runs backwards and checks the index again, because a container may delete itself in
  // CellRemoving and shorten the list.
  for (size_t i = items_.size(); i-- > 0;)
    if (i < items_.size()) items_[i]->CellRemoving(cell);
}

// Call before rows or columns change size, and RestoreEachBounds afterwards; the bounds kept here
// are what the containers are fitted to again.
void SpreadSheetContainers::StoreEachBounds() {
  for (SpreadSheetContainer* c : items_) boundsStorage_[c] = c->Calculator().CalculateBounds();
}

void SpreadSheetContainers::RestoreEachBounds() {
  // Taken out of the member first, so that a Remove during the loop cannot alter the map being
  // searched. Containers added since StoreEachBounds have no entry and are passed over.
  auto stored = std::move(boundsStorage_);
  boundsStorage_.clear();
  for (SpreadSheetContainer* c : items_) {
    auto it = stored.find(c);
    if (it != stored.end()) c->Calculator().UpdateAnchorsAfterResize(it->second, false);
  }
}

// Builds the keys anew from the comments' cells, needed when cells have changed their row or
// column. Comments without a cell drop out of the index but stay in the list.
void SpreadSheetContainers::UpdateCommentIndex() {
  if (comments_.empty()) return;
  std::map<int64_t, SpreadSheetCommentContainer*> index;
  for (auto& [key, comment] : comments_)
    if (comment->Cell()) index[SpreadSheetCellHelper::EncodeRef(comment->Cell())] = comment;
  comments_ = std::move(index);
}

// Opens an update that ChangingDone must close; until then the container's notifications are held
// back.
void SpreadSheetContainers::Changing(SpreadSheetContainer* container) {
  container->BeginUpdate();
}

void SpreadSheetContainers::ChangingDone(SpreadSheetContainer* container) {
  container->EndUpdate();
}

// ---- Undo commands ------------------------------------------------------------------------

SpreadSheetHistoryCustomContainerCommand::SpreadSheetHistoryCustomContainerCommand(
    SpreadSheetContainer* container)
    : containerClass_(container->ContainerClass()),
      containerIndex_(container->Index()),
      sheet_(container->Parent()) {}

SpreadSheetHistoryActionClass SpreadSheetHistoryCustomContainerCommand::ActionClass() const {
  return &SpreadSheetHistoryChangeContainerAction::Create;
}

// Commands find their container by sheet and index, not by pointer, since undo and redo delete it
// and create another. This holds as long as the steps are undone and redone in order.
SpreadSheetContainer* SpreadSheetHistoryCustomContainerCommand::ContainerAtIndex() const {
  return sheet_ ? sheet_->Containers().Items(containerIndex_) : nullptr;
}

void SpreadSheetHistoryCreateContainerCommand::Undo() {
  delete ContainerAtIndex();
}

void SpreadSheetHistoryCreateContainerCommand::Redo() {
  if (!sheet_) return;
  // Add appends to the end, so the new container is then moved to the index it had when the
  // command was made.
  SpreadSheetContainer* c = sheet_->Containers().Add(containerClass_);
  sheet_->Containers().Move(c->Index(), containerIndex_);
}

SpreadSheetHistoryChangeContainerCommand::SpreadSheetHistoryChangeContainerCommand(
    SpreadSheetContainer* container, bool canSaveContent)
    : SpreadSheetHistoryCustomContainerCommand(container),
      canSaveContent_(canSaveContent),
      data_(SaveContainer(container)) {}

// The snapshot is taken in the command's constructor too, so the command must be created before
// the change it is to undo.
std::vector<uint8_t> SpreadSheetHistoryChangeContainerCommand::SaveContainer(
    SpreadSheetContainer* container) {
  core::MemoryStream stream;
  Writer writer(stream);
  container->SaveToStream(writer);
  return std::move(stream.Data());
}

void SpreadSheetHistoryChangeContainerCommand::LoadContainer(SpreadSheetContainer* container,
                                                             const std::vector<uint8_t>& data) {
  core::MemoryStream stream(data);
  Reader reader(stream);
  container->LoadFromStream(reader);
}

// Exchanges the container's state with the stored one, so the same code serves both directions:
// after a call, data_ holds the state just replaced. The current state must be saved before the
// load overwrites it.
void SpreadSheetHistoryChangeContainerCommand::Swap() {
  SpreadSheetContainer* container = ContainerAtIndex();
  if (!container) return;
  std::vector<uint8_t> current = SaveContainer(container);
  LoadContainer(container, data_);
  data_ = std::move(current);
}

// Builds a new object of the same class, puts it at its old index and fills it from the snapshot.
// Pointers to the deleted container stay invalid.
void SpreadSheetHistoryDeleteContainerCommand::Undo() {
  if (!sheet_) return;
  SpreadSheetContainer* c = sheet_->Containers().Add(containerClass_);
  sheet_->Containers().Move(c->Index(), containerIndex_);
  LoadContainer(c, data_);
}

void SpreadSheetHistoryDeleteContainerCommand::Redo() {
  delete ContainerAtIndex();
}

SpreadSheetHistoryChangeContainerIndexCommand::SpreadSheetHistoryChangeContainerIndexCommand(
    SpreadSheetContainer* container, int32_t newIndex)
    : SpreadSheetHistoryCustomContainerCommand(container), oldIndex_(container->Index()) {
  // Replaces the index taken by the base class: once the move is made, the container is found at
  // the new place.
  containerIndex_ = newIndex;
}

void SpreadSheetHistoryChangeContainerIndexCommand::Exchange() {
  if (!sheet_) return;
  // After a move from 1 to 4, containerIndex_ is 4 and oldIndex_ is 1. The first call moves 4 to 1
  // and swaps the two, so the next call moves 1 to 4 again. Using the list's Move instead of
  // SetIndex avoids recording another command.
  sheet_->Containers().Move(containerIndex_, oldIndex_);
  std::swap(containerIndex_, oldIndex_);
}

// ---- Kinds --------------------------------------------------------------------------------

void RegisterContainerClass(StringView name, SpreadSheetContainerClass containerClass) {
  for (auto& entry : ContainerClasses())
    if (entry.first == name) {
      entry.second = containerClass;
      return;
    }
  ContainerClasses().emplace_back(String(name), containerClass);
}

SpreadSheetContainerClass FindContainerClass(StringView name) {
  // Run on each lookup, so the standard kinds are found without a separate setup call. An unknown
  // name gives null, which the caller must check.
  RegisterStandardContainerClasses();
  for (auto& entry : ContainerClasses())
    if (entry.first == name) return entry.second;
  return nullptr;
}

}  // namespace qv::sheet
