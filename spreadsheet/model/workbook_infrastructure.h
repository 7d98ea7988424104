// What the workbook and its parts share: change sets, objects that know their workbook,
// owned lists of named workbook objects that report their changes, the observers the
// workbook notifies (last to first, so one may leave during a call), and the delay that
// folds a series of changes into one late call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/services/timer.h"

namespace qv::sheet {

class SpreadSheetCustomView;
class SpreadSheetTableView;
class CustomSpreadSheet;

// The kinds of change that cells, sheets and the workbook collect while updates are open.
enum class SpreadSheetChange : uint16_t {
  sscData = 1,
  sscLayout = 2,
  sscZoom = 4,
  sscStyle = 8,
  sscDimension = 16,
  sscOptionsPrint = 32,
  sscModified = 64,
  sscBiDiMode = 128,
  sscMetadata = 256,
};

// A set of changes.
class SpreadSheetChanges {
 public:
  constexpr SpreadSheetChanges() = default;
  constexpr SpreadSheetChanges(std::initializer_list<SpreadSheetChange> changes) {
    for (SpreadSheetChange c : changes) bits_ |= static_cast<uint16_t>(c);
  }
  constexpr bool Has(SpreadSheetChange c) const { return (bits_ & static_cast<uint16_t>(c)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr void Include(SpreadSheetChange c) { bits_ |= static_cast<uint16_t>(c); }
  constexpr void Exclude(SpreadSheetChange c) {
    bits_ &= static_cast<uint16_t>(~static_cast<uint16_t>(c));
  }
  constexpr void Include(SpreadSheetChanges set) { bits_ |= set.bits_; }
  constexpr void Clear() { bits_ = 0; }
  constexpr SpreadSheetChanges Intersect(SpreadSheetChanges set) const {
    SpreadSheetChanges r;
    r.bits_ = static_cast<uint16_t>(bits_ & set.bits_);
    return r;
  }
  constexpr SpreadSheetChanges Without(SpreadSheetChanges set) const {
    SpreadSheetChanges r;
    r.bits_ = static_cast<uint16_t>(bits_ & ~set.bits_);
    return r;
  }
  constexpr uint16_t Bits() const { return bits_; }
  constexpr bool operator==(const SpreadSheetChanges&) const = default;

 private:
  uint16_t bits_ = 0;
};

// An object that knows its workbook (options, filers, object lists and other parts).
class SpreadSheetPersistentObject {
 public:
  explicit SpreadSheetPersistentObject(CustomSpreadSheet* spreadSheet)
      : spreadSheet_(spreadSheet) {}
  virtual ~SpreadSheetPersistentObject() = default;
  SpreadSheetPersistentObject(const SpreadSheetPersistentObject&) = delete;
  SpreadSheetPersistentObject& operator=(const SpreadSheetPersistentObject&) = delete;
  CustomSpreadSheet* SpreadSheet() const { return spreadSheet_; }

 private:
  CustomSpreadSheet* spreadSheet_;
};

// An object that knows its sheet.
class SpreadSheetViewPersistentObject {
 public:
  explicit SpreadSheetViewPersistentObject(SpreadSheetCustomView* view) : view_(view) {}
  virtual ~SpreadSheetViewPersistentObject() = default;
  SpreadSheetCustomView* View() const { return view_; }
  CustomSpreadSheet* SpreadSheet() const;

 private:
  SpreadSheetCustomView* view_;
};

class SpreadSheetObjectList;

// An item of an object list: it appends itself to its owner and leaves it when freed.
class SpreadSheetObjectListItem {
 public:
  explicit SpreadSheetObjectListItem(SpreadSheetObjectList* owner);
  virtual ~SpreadSheetObjectListItem();
  SpreadSheetObjectListItem(const SpreadSheetObjectListItem&) = delete;
  SpreadSheetObjectListItem& operator=(const SpreadSheetObjectListItem&) = delete;
  virtual void Changed();
  SpreadSheetObjectList* Owner() const { return owner_; }
  int32_t Index() const;

 private:
  friend class SpreadSheetObjectList;
  SpreadSheetObjectList* owner_;
};

// An owned list of workbook objects (defined names, external links) that reports changes.
class SpreadSheetObjectList : public SpreadSheetPersistentObject {
 public:
  explicit SpreadSheetObjectList(CustomSpreadSheet* spreadSheet);
  ~SpreadSheetObjectList() override;

  // Frees every item, last first, inside one workbook update.
  void Clear();
  void Delete(int32_t index);
  // Moves the item at `from` to `to` (both clamped into the list).
  void Move(int32_t from, int32_t to);
  // Takes the item out; a change when it was there.
  virtual void Remove(SpreadSheetObjectListItem* item);
  virtual void Changed();
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // Null outside 0..Count-1.
  SpreadSheetObjectListItem* GetItem(int32_t index) const;
  int32_t IndexOf(const SpreadSheetObjectListItem* item) const;

 protected:
  virtual void ClearCore();

 private:
  friend class SpreadSheetObjectListItem;
  std::vector<SpreadSheetObjectListItem*> items_;  // owned
};

// ---- Observers ------------------------------------------------------------------------

class ISpreadSheetObserver {
 public:
  virtual ~ISpreadSheetObserver() = default;
};

class ISpreadSheetListener : public virtual ISpreadSheetObserver {
 public:
  virtual void DataChanged(CustomSpreadSheet* sender) = 0;
};

class ISpreadSheetListener2 : public virtual ISpreadSheetObserver {
 public:
  virtual void ActiveSheetChanged(CustomSpreadSheet* sender) = 0;
  virtual void DefinedNamesChanged(CustomSpreadSheet* sender) = 0;
};

class ISpreadSheetKeyboardListener : public virtual ISpreadSheetObserver {
 public:
  virtual void KeyDown(CustomSpreadSheet* sender, uint16_t& key, uint32_t shift) = 0;
};

class ISpreadSheetEditControllerListener : public virtual ISpreadSheetObserver {
 public:
  virtual void Edited(SpreadSheetTableView* sender) = 0;
  virtual void Editing(SpreadSheetTableView* sender) = 0;
  virtual void EditingValueChanged(SpreadSheetTableView* sender) = 0;
};

class ISpreadSheetOptionsPrintListener : public ISpreadSheetListener {
 public:
  virtual void OptionsPrintChanged(SpreadSheetCustomView* sender) = 0;
};

class ISpreadSheetSelectionListener : public ISpreadSheetListener {
 public:
  virtual void SelectionChanged(SpreadSheetCustomView* sender) = 0;
};

class ISpreadSheetTableViewSelectionModeListener : public ISpreadSheetSelectionListener {
 public:
  virtual void SelectionModeChanged(SpreadSheetTableView* sender, int32_t mode) = 0;
};

// The workbook's observers (not owned; each removes itself before it goes).
class SpreadSheetListeners {
 public:
  void Add(ISpreadSheetObserver* listener);
  void Remove(ISpreadSheetObserver* listener);
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }

  void NotifyDataChanged(CustomSpreadSheet* spreadSheet);
  void NotifyActiveSheetChanged(CustomSpreadSheet* spreadSheet);
  void NotifyDefinedNamesChanged(CustomSpreadSheet* spreadSheet);
  void NotifyKeyDown(CustomSpreadSheet* spreadSheet, uint16_t& key, uint32_t shift);
  void NotifyEdited(SpreadSheetTableView* sheet);
  void NotifyEditing(SpreadSheetTableView* sheet);
  void NotifyEditingValueChanged(SpreadSheetTableView* sheet);
  void NotifyOptionsPrintChanged(SpreadSheetCustomView* sheet);
  void NotifySelectionChanged(SpreadSheetCustomView* sheet);
  void NotifySelectionModeChanged(SpreadSheetTableView* sheet, int32_t mode);

 private:
  // Calls `call` on every entry of the interface, from the last to the first.
  template <typename Interface, typename Call>
  void Walk(Call&& call);
  std::vector<ISpreadSheetObserver*> items_;
};

// Calls its handler once, between WaitInterval and twice that after the last of a series
// of changes (a user-interface timer checks the time since the last change).
class SpreadSheetChangeAggregator {
 public:
  SpreadSheetChangeAggregator(std::function<void()> handler, uint32_t waitInterval);
  ~SpreadSheetChangeAggregator();
  SpreadSheetChangeAggregator(const SpreadSheetChangeAggregator&) = delete;
  SpreadSheetChangeAggregator& operator=(const SpreadSheetChangeAggregator&) = delete;

  void Changed();
  // A pending call now.
  void ForceProcess();
  // Drops a pending call.
  void Flush();
  bool Pending() const { return timer_ != nullptr; }
  uint32_t WaitInterval() const { return waitInterval_; }

  // The timer's tick (public so that tests can drive it with their own clock).
  void TimerTick();
  // Milliseconds of a monotonic clock; replaceable for tests.
  std::function<uint32_t()> TickCount;

 private:
  void Retire();
  std::function<void()> handler_;
  uint32_t lastChangeTimestamp_ = 0;
  std::unique_ptr<platform::ui::Timer> timer_;
  std::unique_ptr<platform::ui::Timer> retired_;
  uint32_t waitInterval_;
};

}  // namespace qv::sheet
