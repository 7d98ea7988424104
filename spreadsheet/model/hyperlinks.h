// A worksheet's hyperlinks: each covers an area of cells and holds a value of one of three
// kinds (a file or web address, a place in the workbook, an e-mail address) with a
// display text and a screen tip; their look on the cells, their native records, their
// undo command, and following a link.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "spreadsheet/model/history.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

class CustomSpreadSheet;
class Reader;
class SpreadSheetDefinedName;
class SpreadSheetHyperlink;
class SpreadSheetContainer;
class SpreadSheetHyperlinks;
class SpreadSheetTableView;
class Writer;

enum class SpreadSheetHyperlinkValueType : uint8_t { hvtFileOrWebPage, hvtReference, hvtEMail };

// Assigned values (a set): display text 1, screen tip 2, value 4, executed 8.
enum class SpreadSheetHyperlinkAssignedValue : uint8_t {
  havDisplayText = 1,
  havScreenTip = 2,
  havValue = 4,
  havExecuted = 8,
};
using SpreadSheetHyperlinkAssignedValues = uint8_t;
inline constexpr bool HasValue(SpreadSheetHyperlinkAssignedValues set,
                               SpreadSheetHyperlinkAssignedValue v) {
  return (set & static_cast<uint8_t>(v)) != 0;
}

// A link that cannot be opened.
class SpreadSheetHyperlinkExecuteError : public SpreadSheetError {
 public:
  using SpreadSheetError::SpreadSheetError;
};

// The value of a file or web link; the base of the other kinds.
class SpreadSheetHyperlinkData {
 public:
  virtual ~SpreadSheetHyperlinkData() = default;
  virtual SpreadSheetHyperlinkValueType Kind() const {
    return SpreadSheetHyperlinkValueType::hvtFileOrWebPage;
  }
  virtual std::unique_ptr<SpreadSheetHyperlinkData> Clone() const;
  // The assigned values and the three texts (and what the kinds add).
  virtual void Assign(const SpreadSheetHyperlinkData* source);
  virtual void CheckDisplayTextAssigned(SpreadSheetTableView* /*view*/) {}
  virtual String GetDisplayText(SpreadSheetTableView* view);
  virtual String GetValue(SpreadSheetTableView* view);
  virtual void LoadFromStream(CustomSpreadSheet& book, Reader& reader);
  virtual void SaveToStream(CustomSpreadSheet& book, Writer& writer);
  virtual void SetValue(SpreadSheetTableView* view, StringView text);
  virtual void Validate(CustomSpreadSheet& /*book*/) {}

  SpreadSheetHyperlinkAssignedValues AssignedValues = 0;
  String DisplayText;
  String ScreenTip;
  String Value;
};

// A place in the workbook: an area of a sheet, or a defined name.
class SpreadSheetHyperlinkDocumentReference final : public SpreadSheetHyperlinkData {
 public:
  SpreadSheetHyperlinkValueType Kind() const override {
    return SpreadSheetHyperlinkValueType::hvtReference;
  }
  std::unique_ptr<SpreadSheetHyperlinkData> Clone() const override;
  void Assign(const SpreadSheetHyperlinkData* source) override;
  void CheckDisplayTextAssigned(SpreadSheetTableView* view) override;
  String GetDisplayText(SpreadSheetTableView* view) override;
  String GetValue(SpreadSheetTableView* view) override;
  void LoadFromStream(CustomSpreadSheet& book, Reader& reader) override;
  void SaveToStream(CustomSpreadSheet& book, Writer& writer) override;
  void SetValue(SpreadSheetTableView* view, StringView text) override;
  // Forgets a sheet or a name the workbook no longer has.
  void Validate(CustomSpreadSheet& book) override;
  bool IsValid() const;
  // Shows the target: its sheet becomes active, the area selected.
  void Execute(SpreadSheetTableView* view);

  Area TargetArea{-1, -1, -1, -1};
  SpreadSheetDefinedName* Name = nullptr;
  SpreadSheetTableView* Sheet = nullptr;

 private:
  // The area's text, with the sheet's caption when it is not the view's.
  String ReferenceText(SpreadSheetTableView* view, bool r1c1) const;
};

// An e-mail address with an optional subject.
class SpreadSheetHyperlinkEMailReference final : public SpreadSheetHyperlinkData {
 public:
  SpreadSheetHyperlinkValueType Kind() const override {
    return SpreadSheetHyperlinkValueType::hvtEMail;
  }
  std::unique_ptr<SpreadSheetHyperlinkData> Clone() const override;
  void Assign(const SpreadSheetHyperlinkData* source) override;
  String GetValue(SpreadSheetTableView* view) override;
  void LoadFromStream(CustomSpreadSheet& book, Reader& reader) override;
  void SaveToStream(CustomSpreadSheet& book, Writer& writer) override;
  void SetValue(SpreadSheetTableView* view, StringView text) override;

  String Subject;
};

// The state of one hyperlink for undo: its area and data and its place in the list. A
// command for a new or a deleted hyperlink takes it out or puts it back in turn; one for
// a change swaps the state with the hyperlink's. The cells' look is left to the cell
// commands of the same action.
class SpreadSheetHistoryChangeHyperlinkCommand final : public SpreadSheetHistoryCustomCommand {
 public:
  enum class Change : uint8_t { Created, Changed, Deleted };
  SpreadSheetHistoryChangeHyperlinkCommand(SpreadSheetHyperlink* link, Change change);
  SpreadSheetHistoryActionClass ActionClass() const override;
  void Undo() override { Toggle(); }
  void Redo() override { Toggle(); }

 private:
  void Toggle();
  Area area_;
  std::unique_ptr<SpreadSheetHyperlinkData> data_;
  int32_t itemIndex_;
  Change change_;
  bool inList_;  // the hyperlink is in the list now
  SpreadSheetTableView* sheet_;
};

// One hyperlink of a sheet's list, which owns it; freeing it takes it out (recorded for
// undo when the history takes commands).
class SpreadSheetHyperlink {
 public:
  explicit SpreadSheetHyperlink(SpreadSheetHyperlinks* owner);
  virtual ~SpreadSheetHyperlink();
  SpreadSheetHyperlink(const SpreadSheetHyperlink&) = delete;
  SpreadSheetHyperlink& operator=(const SpreadSheetHyperlink&) = delete;

  // The stored area clamped to the sheet (an area is kept as read or set).
  Area GetArea() const;
  // Recorded for undo first, then stored (with the look moved to the new cells).
  void SetArea(const Area& area);
  const Area& StoredArea() const { return area_; }
  SpreadSheetHyperlinkAssignedValues AssignedValues() const { return data_->AssignedValues; }
  void SetAssignedValues(SpreadSheetHyperlinkAssignedValues value);
  String DisplayText() const;
  void SetDisplayText(StringView value);
  String ScreenTip() const;
  void SetScreenTip(StringView value);
  String Value() const;
  // The kind follows from the text: "mailto:" anywhere, a leading "=", else a file or web
  // address.
  void SetValue(StringView value);
  SpreadSheetHyperlinkValueType ValueType() const { return data_->Kind(); }
  int32_t Index() const;
  void SetIndex(int32_t index);
  SpreadSheetHyperlink* Next() const { return next_; }
  SpreadSheetHyperlink* Prev() const { return prev_; }
  SpreadSheetHyperlinks* Owner() const { return owner_; }
  SpreadSheetHyperlinkData& Data() const { return *data_; }
  SpreadSheetTableView* View() const;

  bool Contains(int32_t row, int32_t column) const;
  bool IsAreaCorrect() const;
  // Area, kind and value of another hyperlink.
  void Assign(const SpreadSheetHyperlink& source);
  // Follows the link: the workbook's handler first, then a place in the workbook is shown,
  // a web or mail address handed to the desktop, a local document opened after a question;
  // a declined question does nothing; anything else, or a target that fails to open, raises
  // the execute error.
  void Execute();
  void ApplyStyle();
  void ResetStyle();
  void LoadFromStream(Reader& reader);
  void SaveToStream(Writer& writer);
  // The drawing object whose link this is (it frees the link); told when the link goes.
  SpreadSheetContainer* ContainerOwner() const { return containerOwner_; }
  void SetContainerOwner(SpreadSheetContainer* container) { containerOwner_ = container; }

 protected:
  virtual void BeginChange() {}
  virtual void Changed();

 private:
  friend class SpreadSheetHyperlinks;
  friend class SpreadSheetHistoryChangeHyperlinkCommand;
  void SetKind(SpreadSheetHyperlinkValueType kind);
  // Area and data swapped with the command's (undo and redo).
  void Exchange(Area& area, std::unique_ptr<SpreadSheetHyperlinkData>& data);
  bool HistoryInProcess() const;
  void SetAreaCore(const Area& area);

  std::unique_ptr<SpreadSheetHyperlinkData> data_;
  Area area_{0, 0, -1, -1};
  SpreadSheetHyperlinks* owner_;
  SpreadSheetHyperlink* next_ = nullptr;
  SpreadSheetHyperlink* prev_ = nullptr;
  int64_t order_ = 0;  // grows along the list
  bool indexed_ = false;
  Area indexedArea_{0, 0, -1, -1};
  SpreadSheetContainer* containerOwner_ = nullptr;
};

// The hyperlinks of a sheet in order, found by cell through an index of row blocks.
class SpreadSheetHyperlinks final {
 public:
  explicit SpreadSheetHyperlinks(SpreadSheetTableView* view);
  ~SpreadSheetHyperlinks();
  SpreadSheetHyperlinks(const SpreadSheetHyperlinks&) = delete;
  SpreadSheetHyperlinks& operator=(const SpreadSheetHyperlinks&) = delete;

  SpreadSheetHyperlink* Add(const Area& area);
  // An A1 area text; "The "%s" cells reference is invalid" otherwise.
  SpreadSheetHyperlink* Add(StringView area);
  SpreadSheetHyperlink* Add(int32_t row, int32_t column);
  void Delete(SpreadSheetHyperlink* link) { delete link; }
  // The hyperlink holding the cell (the latest in the list where several do), or none.
  SpreadSheetHyperlink* FindItem(int32_t row, int32_t column);
  // A one-cell A1 reference; "The "%s" cell reference is invalid" otherwise.
  SpreadSheetHyperlink* FindItem(StringView cell);
  SpreadSheetHyperlink* GetItem(int32_t index) const;
  int32_t Count() const { return count_; }
  SpreadSheetHyperlink* First() const { return first_; }
  SpreadSheetHyperlink* Last() const { return last_; }
  void Clear();
  // Frees every hyperlink whose top-left cell lies in the area.
  void DeleteInArea(const Area& area);
  void Changed();
  // The dialog's edit: the target (a new hyperlink when none) takes the source's content.
  SpreadSheetHyperlink* ApplyHyperlink(const SpreadSheetHyperlink& source,
                                       SpreadSheetHyperlink* target);
  void LoadFromStream(Reader& reader);
  void SaveToStream(Writer& writer);
  SpreadSheetTableView* View() const { return view_; }

 private:
  friend class SpreadSheetHyperlink;
  friend class SpreadSheetHistoryChangeHyperlinkCommand;
  static constexpr int kLevels = 21;  // row blocks of 1, 2, 4 ... 2^20 rows
  SpreadSheetHyperlink* Append();
  void Link(SpreadSheetHyperlink* link, SpreadSheetHyperlink* before);
  void Unlink(SpreadSheetHyperlink* link);
  void Renumber();
  void IndexAdd(SpreadSheetHyperlink* link);
  void IndexRemove(SpreadSheetHyperlink* link);
  template <typename Proc>
  void ForEachBlock(const Area& area, Proc&& proc);
  void RecordChange(SpreadSheetHyperlink* link,
                    SpreadSheetHistoryChangeHyperlinkCommand::Change change);
  // Out of the list without a record and without touching the cells.
  void Discard(SpreadSheetHyperlink* link);

  SpreadSheetTableView* view_;
  SpreadSheetHyperlink* first_ = nullptr;
  SpreadSheetHyperlink* last_ = nullptr;
  int32_t count_ = 0;
  int64_t nextOrder_ = 1;
  std::array<std::map<int32_t, std::vector<SpreadSheetHyperlink*>>, kLevels> levels_;
};

}  // namespace qv::sheet
