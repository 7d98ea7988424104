// A sheet's drawing objects and comments: the container base (anchor points tied to cells
// or absolute, transform, name, restrictions, an optional hyperlink, an undoable change
// bracket and the native record), the z-ordered list with its index of comments by cell
// and its bounds store around resizing, the cell position helper, and the undo commands of
// containers.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/geometry.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/workbook_infrastructure.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

class Reader;
class SpreadSheetCell;
class SpreadSheetCommentContainer;
class SpreadSheetContainer;
class SpreadSheetContainerCalculator;
class SpreadSheetContainers;
class SpreadSheetCustomView;
class SpreadSheetHyperlink;
class SpreadSheetTableView;
class Writer;

enum class SpreadSheetContainerAnchorType : uint8_t { catAbsolute, catOneCell, catTwoCell };
inline constexpr uint8_t kContainerAnchorTypeCount = 3;

enum class SpreadSheetContainerChange : uint8_t {
  ccContent = 1,
  ccAnchors = 2,
  ccPosition = 4,
  ccTransform = 8,
  ccVisibility = 16,
};
using SpreadSheetContainerChanges = uint8_t;
inline constexpr bool HasChange(SpreadSheetContainerChanges set, SpreadSheetContainerChange c) {
  return (set & static_cast<uint8_t>(c)) != 0;
}

enum class SpreadSheetContainerRestriction : uint8_t {
  crNoCrop,
  crNoMove,
  crNoResize,
  crNoRotation,
  crNoChangeAspectUsingCornerHandles,
};
inline constexpr int kContainerRestrictionCount = 5;
using SpreadSheetContainerRestrictions = uint8_t;  // bit n = restriction n
inline constexpr bool HasRestriction(SpreadSheetContainerRestrictions set,
                                     SpreadSheetContainerRestriction r) {
  return (set & (1u << static_cast<uint8_t>(r))) != 0;
}

// Makes a container of one kind on a sheet (it joins the sheet's list); the class reference
// of a container kind.
using SpreadSheetContainerClass = SpreadSheetContainer* (*)(SpreadSheetCustomView* sheet);

// Cell positions as 64-bit keys (row high, column low) and cell references in records.
class SpreadSheetCellHelper {
 public:
  static int64_t EncodeRef(int32_t row, int32_t column);
  // -1 (all bits set) for none.
  static int64_t EncodeRef(const SpreadSheetCell* cell);
  static void DecodeRef(int64_t key, int32_t& row, int32_t& column);
  // Sheet caption, ".", column letters, row number.
  static String EncodeRefAsString(const SpreadSheetCell* cell);
  // None for negative coordinates, a position outside the sheet or a sheet that is no
  // worksheet; else the cell there, created when missing.
  static SpreadSheetCell* GetCell(int32_t row, int32_t column, SpreadSheetCustomView* sheet);
  // Column and row relative to the anchor, or -1, -1 for none.
  static void WriteRef(Writer& writer, const SpreadSheetCell* cell, int32_t anchorColumn,
                       int32_t anchorRow);
  // Column, then row; a negative value gives none. A position outside the sheet raises the
  // format error (the sum is taken in 64 bits).
  static SpreadSheetCell* ReadRef(Reader& reader, SpreadSheetCustomView* sheet,
                                  int32_t anchorColumn, int32_t anchorRow);
};

// A corner of a container: a cell with an offset, or an absolute point.
class SpreadSheetContainerAnchorPoint final {
 public:
  explicit SpreadSheetContainerAnchorPoint(SpreadSheetContainer* owner) : owner_(owner) {}
  ~SpreadSheetContainerAnchorPoint();
  SpreadSheetContainerAnchorPoint(const SpreadSheetContainerAnchorPoint&) = delete;
  SpreadSheetContainerAnchorPoint& operator=(const SpreadSheetContainerAnchorPoint&) = delete;

  void Assign(const SpreadSheetContainerAnchorPoint& source);
  SpreadSheetCell* Cell() const { return cell_; }
  // A cell of another sheet raises "The "%s" cell cannot be used as an anchor".
  void SetCell(SpreadSheetCell* cell);
  bool FixedToCell() const { return fixedToCell_; }
  void SetFixedToCell(bool v) { fixedToCell_ = v; }
  const core::Point& Offset() const { return offset_; }
  void SetOffset(const core::Point& v);
  void LoadFromStream(Reader& reader);
  void SaveToStream(Writer& writer) const;

 private:
  void Changed();
  SpreadSheetContainer* owner_;
  SpreadSheetCell* cell_ = nullptr;
  bool fixedToCell_ = true;
  core::Point offset_{0, 0};
};

class SpreadSheetContainerTransform final {
 public:
  explicit SpreadSheetContainerTransform(SpreadSheetContainer* owner) : owner_(owner) {}
  void Assign(const SpreadSheetContainerTransform& source);
  bool FlipHorizontally() const { return flipHorizontally_; }
  void SetFlipHorizontally(bool v);
  bool FlipVertically() const { return flipVertically_; }
  void SetFlipVertically(bool v);
  double RotationAngle() const { return rotationAngle_; }
  // Outside an update the object keeps its place on the sheet.
  void SetRotationAngle(double v);

 private:
  SpreadSheetContainer* owner_;
  bool flipHorizontally_ = false;
  bool flipVertically_ = false;
  double rotationAngle_ = 0;
};

// A drawing object or comment of a sheet. The sheet's list owns it; freeing it takes it out
// (recorded for undo when the history takes commands).
class SpreadSheetContainer {
 public:
  explicit SpreadSheetContainer(SpreadSheetCustomView* sheet);
  virtual ~SpreadSheetContainer();
  SpreadSheetContainer(const SpreadSheetContainer&) = delete;
  SpreadSheetContainer& operator=(const SpreadSheetContainer&) = delete;

  // The stored name of the kind and the factory of the kind.
  virtual String ClassName() const { return u"TqeSpreadSheetContainer"; }
  virtual SpreadSheetContainerClass ContainerClass() const;
  virtual void CellRemoving(SpreadSheetCell* cell);
  virtual bool IsCellUsed(const SpreadSheetCell* cell) const;
  virtual bool CanFocusViaKeyboard() const { return visible_; }
  virtual bool CanClone() const { return true; }
  virtual bool IsRotationSupported() const { return true; }
  bool CanMove() const;
  bool CanResize() const;
  bool CanRotate() const;
  bool KeepAspectUsingCornerHandles() const {
    return HasRestriction(restrictions_,
                          SpreadSheetContainerRestriction::crNoChangeAspectUsingCornerHandles);
  }
  // The base record, then what the kind adds; the whole state for undo.
  virtual void LoadFromStream(Reader& reader);
  virtual void SaveToStream(Writer& writer);

  // Inside the change bracket; not the hyperlink.
  void Assign(const SpreadSheetContainer& source);
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  bool IsUpdating() const { return updateCount_ > 0; }
  // An update that is one "Change Container" step of the history.
  void BeginChanging();
  void EndChanging();
  virtual void Changed(SpreadSheetContainerChanges changes);

  SpreadSheetContainerAnchorPoint& AnchorPoint1() const { return *anchorPoint1_; }
  SpreadSheetContainerAnchorPoint& AnchorPoint2() const { return *anchorPoint2_; }
  SpreadSheetContainerAnchorType AnchorType() const { return anchorType_; }
  void SetAnchorType(SpreadSheetContainerAnchorType v);
  SpreadSheetContainerCalculator& Calculator() const { return *calculator_; }
  SpreadSheetContainerTransform& Transform() const { return *transform_; }
  const String& Description() const { return description_; }
  void SetDescription(StringView v) { description_ = String(v); }
  const String& Name() const { return name_; }
  void SetName(StringView v);
  const String& Title() const { return title_; }
  void SetTitle(StringView v) { title_ = String(v); }
  SpreadSheetContainerRestrictions Restrictions() const { return restrictions_; }
  void SetRestrictions(SpreadSheetContainerRestrictions v) { restrictions_ = v; }
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  SpreadSheetHyperlink* Hyperlink() const { return hyperlink_; }
  // Takes the hyperlink (freeing the old one).
  void SetHyperlink(SpreadSheetHyperlink* link);
  // The link went with its list: the container forgets it.
  void HyperlinkFreed(SpreadSheetHyperlink* link) {
    if (hyperlink_ == link) hyperlink_ = nullptr;
  }
  // The place in the sheet's list (0 at the back), -1 without a sheet; setting is undoable.
  int32_t Index() const;
  void SetIndex(int32_t value);
  void BringToFront();
  void SendToBack() { SetIndex(0); }
  SpreadSheetCustomView* Parent() const { return parent_; }
  // Moves the container to another sheet, keeping its place in pixels.
  void SetParent(SpreadSheetCustomView* sheet);
  CustomSpreadSheet* SpreadSheet() const;

 protected:
  virtual std::unique_ptr<SpreadSheetContainerCalculator> CreateCalculator();
  virtual void DoAssign(const SpreadSheetContainer& source);
  virtual void DoChanged(SpreadSheetContainerChanges changes);
  virtual void DoSetParent(SpreadSheetCustomView* sheet);
  // Kinds that own more (a calculator of their own) call it from their constructors.
  void SetCalculator(std::unique_ptr<SpreadSheetContainerCalculator> calculator);
  // Records the container's removal for undo while it is whole (once); a kind whose
  // destructor drops state calls it first.
  void RecordDeletion();
  // The record version the last read found (1 for a container made here).
  uint16_t RecordVersion() const { return recordVersion_; }

 private:
  friend class SpreadSheetContainers;
  std::unique_ptr<SpreadSheetContainerAnchorPoint> anchorPoint1_;
  std::unique_ptr<SpreadSheetContainerAnchorPoint> anchorPoint2_;
  SpreadSheetContainerAnchorType anchorType_ = SpreadSheetContainerAnchorType::catTwoCell;
  std::unique_ptr<SpreadSheetContainerCalculator> calculator_;
  SpreadSheetContainerChanges changes_ = 0;
  String description_;
  SpreadSheetHyperlink* hyperlink_ = nullptr;  // owned
  String name_;
  SpreadSheetCustomView* parent_ = nullptr;
  SpreadSheetContainerRestrictions restrictions_ = 0;
  String title_;
  std::unique_ptr<SpreadSheetContainerTransform> transform_;
  int32_t updateCount_ = 0;
  int32_t changingCount_ = 0;
  bool changingRecorded_ = false;
  bool deletionRecorded_ = false;
  uint16_t recordVersion_ = 1;
  bool visible_ = true;
};

// A sheet's containers in z-order (index 0 at the back), its comments by cell, and the
// bounds kept while rows or columns are resized.
class SpreadSheetContainers final : public SpreadSheetViewPersistentObject {
 public:
  explicit SpreadSheetContainers(SpreadSheetCustomView* view);
  ~SpreadSheetContainers() override;

  SpreadSheetContainer* Add(SpreadSheetContainerClass containerClass);
  // A comment at its default place beside the cell; a failure frees it and passes on.
  SpreadSheetCommentContainer* AddCommentContainer(SpreadSheetCell* cell);
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  SpreadSheetContainer* Items(int32_t index) const {
    return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)] : nullptr;
  }
  int32_t IndexOf(const SpreadSheetContainer* container) const;
  bool FindByName(StringView name, SpreadSheetContainer*& container) const;
  SpreadSheetContainer* GetFirstVisibleContainer() const;
  SpreadSheetContainer* GetLastVisibleContainer() const;
  SpreadSheetContainer* GetNextVisibleContainer(const SpreadSheetContainer* current) const;
  SpreadSheetContainer* GetPrevVisibleContainer(const SpreadSheetContainer* current) const;
  // Any container anchored to the cell, or a comment of it (answered from a count per cell).
  bool IsCellUsed(const SpreadSheetCell* cell) const;

  // ---- Comments ------------------------------------------------------------------------
  // Until the callback answers false; in key order (row, then column).
  void EnumCommentContainers(const std::function<bool(SpreadSheetCommentContainer*)>& proc);
  void EnumCommentContainers(const Area& area,
                             const std::function<bool(SpreadSheetCommentContainer*)>& proc);
  // The comment of the cell (of the merged area holding it, unless the history replays).
  SpreadSheetCommentContainer* FindCommentContainer(int32_t row, int32_t column);
  SpreadSheetCommentContainer* FindCommentContainer(const SpreadSheetCell* cell);
  // The nearest comment after (before) the cell in row-then-column order; none counts as
  // the position before the first cell.
  bool FindNextCommentContainer(const SpreadSheetCell* cell, SpreadSheetCommentContainer*& found,
                                bool forward);
  int32_t CommentCount() const { return static_cast<int32_t>(comments_.size()); }
  // Kept by the comments themselves.
  void CommentCellChanged(SpreadSheetCommentContainer* comment, const SpreadSheetCell* oldCell);

  // ---- Called by the sheet -----------------------------------------------------------------
  // A cell is about to go: every container, the last first, hears of it.
  void CellRemoving(SpreadSheetCell* cell);
  // Around resizing rows or columns: the first call keeps every container's bounds, the
  // last matching restore re-anchors them to those bounds. Inline for a sheet without
  // containers, whose every row a load sizes.
  void StoreBounds() {
    if (boundsLockCount_++ > 0 || items_.empty()) return;
    StoreEachBounds();
  }
  void RestoreBounds() {
    if (boundsLockCount_ == 0 || --boundsLockCount_ > 0) return;
    if (items_.empty() && boundsStorage_.empty()) return;
    RestoreEachBounds();
  }
  // The cell-use counts, kept by the anchor points.
  void AnchorCellUsed(const SpreadSheetCell* cell, int delta);
  // Moves a container in the z-order without recording (undo's own step).
  void Move(int32_t from, int32_t to);
  // The containers are told that a cell operation changes them, and that it is over.
  void Changing(SpreadSheetContainer* container);
  void ChangingDone(SpreadSheetContainer* container);
  // Cells moved: the comments are keyed by their cells' new positions.
  void UpdateCommentIndex();

 private:
  friend class SpreadSheetContainer;
  void Insert(SpreadSheetContainer* container, int32_t index);
  void Remove(SpreadSheetContainer* container);
  void StoreEachBounds();
  void RestoreEachBounds();

  std::vector<SpreadSheetContainer*> items_;  // owned
  std::map<int64_t, SpreadSheetCommentContainer*> comments_;
  std::unordered_map<const SpreadSheetCell*, int32_t> usedCells_;
  std::unordered_map<SpreadSheetContainer*, core::Rect> boundsStorage_;
  int32_t boundsLockCount_ = 0;
  bool clearing_ = false;
};

// ---- Undo commands ------------------------------------------------------------------------

// A container found again by its index in its sheet's list.
class SpreadSheetHistoryCustomContainerCommand : public SpreadSheetHistoryCustomCommand {
 public:
  explicit SpreadSheetHistoryCustomContainerCommand(SpreadSheetContainer* container);
  SpreadSheetHistoryActionClass ActionClass() const override;

 protected:
  SpreadSheetContainer* ContainerAtIndex() const;
  SpreadSheetContainerClass containerClass_;
  int32_t containerIndex_;
  SpreadSheetCustomView* sheet_;
};

// A container made: undo frees it, redo makes one of its kind at its index.
class SpreadSheetHistoryCreateContainerCommand final
    : public SpreadSheetHistoryCustomContainerCommand {
 public:
  using SpreadSheetHistoryCustomContainerCommand::SpreadSheetHistoryCustomContainerCommand;
  void Undo() override;
  void Redo() override;
};

// A container's state (its record) before a change.
class SpreadSheetHistoryChangeContainerCommand : public SpreadSheetHistoryCustomContainerCommand {
 public:
  SpreadSheetHistoryChangeContainerCommand(SpreadSheetContainer* container, bool canSaveContent);
  void Undo() override { Swap(); }
  void Redo() override { Swap(); }

 protected:
  void Swap();
  static std::vector<uint8_t> SaveContainer(SpreadSheetContainer* container);
  static void LoadContainer(SpreadSheetContainer* container, const std::vector<uint8_t>& data);
  bool canSaveContent_;
  std::vector<uint8_t> data_;
};

// A container that goes: undo makes it again with its state, redo frees it.
class SpreadSheetHistoryDeleteContainerCommand final
    : public SpreadSheetHistoryChangeContainerCommand {
 public:
  explicit SpreadSheetHistoryDeleteContainerCommand(SpreadSheetContainer* container)
      : SpreadSheetHistoryChangeContainerCommand(container, true) {}
  void Undo() override;
  void Redo() override;
};

// A container moved in the z-order.
class SpreadSheetHistoryChangeContainerIndexCommand final
    : public SpreadSheetHistoryCustomContainerCommand {
 public:
  SpreadSheetHistoryChangeContainerIndexCommand(SpreadSheetContainer* container, int32_t newIndex);
  void Undo() override { Exchange(); }
  void Redo() override { Exchange(); }

 private:
  void Exchange();
  int32_t oldIndex_;
};

// The kinds by stored class name, for readers. The standard kinds register once, on the
// first look-up.
void RegisterContainerClass(StringView name, SpreadSheetContainerClass containerClass);
SpreadSheetContainerClass FindContainerClass(StringView name);
void RegisterStandardContainerClasses();

}  // namespace qv::sheet
