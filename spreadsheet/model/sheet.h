// The base of every sheet: caption, visibility, place in the workbook, options, drawing
// objects, an update lock and the sheet's own pending changes; the base of per-sheet
// options; the workbook's list of sheets and its record of the copied area.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "spreadsheet/model/workbook_infrastructure.h"
#include "spreadsheet/values/cell_references.h"
#include "spreadsheet/values/object_link.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

class SpreadSheetCellStyles;
class SpreadSheetContainers;
class SpreadSheetCustomView;
class ISpreadSheetViewController;

// The base of a sheet's option objects: changes gather while the options are locked and
// then reach the sheet's pending changes.
class SpreadSheetCustomViewOptions {
 public:
  explicit SpreadSheetCustomViewOptions(SpreadSheetCustomView* owner) : owner_(owner) {}
  virtual ~SpreadSheetCustomViewOptions() = default;
  SpreadSheetCustomViewOptions(const SpreadSheetCustomViewOptions&) = delete;
  SpreadSheetCustomViewOptions& operator=(const SpreadSheetCustomViewOptions&) = delete;

  virtual void ChangeScale(int32_t /*multiplier*/, int32_t /*divisor*/) {}
  // Adds the set and sscModified and passes them on (once the options are unlocked).
  void Changed(SpreadSheetChanges changes);
  void Changed() { Changed({SpreadSheetChange::sscLayout}); }
  void BeginUpdate() { ++lockCount_; }
  void EndUpdate();
  SpreadSheetCustomView* Owner() const { return owner_; }

 private:
  void DeferredChanged();
  SpreadSheetCustomView* owner_;
  SpreadSheetChanges changes_;
  int32_t lockCount_ = 0;
  bool pending_ = false;
};

// A sheet. The workbook owns it: a new sheet registers itself, and deleting it takes it
// out of the workbook.
class SpreadSheetCustomView : public SpreadSheetPersistentObject,
                              public LinkedObject,
                              public ISpreadSheetViewCaption {
 public:
  explicit SpreadSheetCustomView(CustomSpreadSheet* owner);
  ~SpreadSheetCustomView() override;

  // The sheet's kind as stored in files.
  virtual String ClassName() const { return u"TqeSpreadSheetCustomView"; }
  // Caption (through the caption rules) and visibility.
  void Assign(const SpreadSheetCustomView& source);
  void BeginUpdate() { ++lockCount_; }
  void EndUpdate();

  virtual void AfterLoad() {}
  void LayoutChanged();
  virtual void ChangeScale(int32_t multiplier, int32_t divisor);
  virtual void ClearModified() { changes_.Exclude(SpreadSheetChange::sscModified); }
  virtual void DataChanged() {}
  virtual bool IsRightToLeft() const { return false; }
  virtual void UpdateRowHeights() {}
  // After loading: fits the rows whose height the file did not give.
  virtual void FitUnsizedRowHeights() {}
  virtual void SelectionChanged();
  virtual void Pack() {}
  virtual bool CanEditContainers() const { return true; }
  virtual int32_t GetZoomFactor() const { return 100; }
  void Invalidate();
  void InvalidateRect(const core::Rect& r);

  void AddChanges(SpreadSheetChanges changes);
  // AddChanges for changes the formula controller has been told of (inside its noted data
  // change), or in a book without a controller: nothing to note, only to hold or hand on.
  void AddNotedChanges(SpreadSheetChanges changes) {
    changes_.Include(changes);
    if (lockCount_ == 0 && !isDestroying_) CheckChanges();
  }
  // Hands the pending changes on when nothing holds them back.
  void CheckChanges();
  SpreadSheetChanges Changes() const { return changes_; }

  // Normalised (forbidden characters to spaces, 31 characters, outer apostrophes
  // dropped); a change of letter case alone is ignored; the name of another sheet is a
  // silent abort (core::AbortException) that keeps the old caption.
  const String& GetCaption() const { return caption_; }
  void SetCaption(StringView value);
  String Caption() const override { return caption_; }
  DefaultBoolean EscapeSetting() const override {
    return isCaptionMustBeEscaped_ ? DefaultBoolean::bTrue : DefaultBoolean::bFalse;
  }
  bool IsCaptionMustBeEscaped() const { return isCaptionMustBeEscaped_; }
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  bool Active() const;
  // Any value makes this sheet the active one.
  void SetActive(bool value);
  int32_t Index() const;
  void SetIndex(int32_t value);
  // The workbook's client area when visible, else the invalid rectangle.
  core::Rect Bounds() const;
  SpreadSheetCellStyles& CellStyles() const;
  SpreadSheetContainers& Containers() const { return *containers_; }
  SpreadSheetCustomViewOptions& Options() const { return *options_; }
  bool IsDestroying() const { return isDestroying_; }
  bool IsLocked() const { return lockCount_ > 0; }
  std::shared_ptr<ISpreadSheetObjectLink> GetObjectLink() override { return referenceLinkHost_; }
  // Repaint requests that reached the sheet (there is no control to repaint).
  int32_t InvalidateCount() const { return invalidateCount_; }
  // The view that shows the sheet, when one does (it outlives its binding).
  ISpreadSheetViewController* Controller() const { return controller_; }
  void SetController(ISpreadSheetViewController* controller) { controller_ = controller; }

 protected:
  virtual void ProcessChanges();
  void ExcludeChange(SpreadSheetChange change) { changes_.Exclude(change); }
  virtual void ValidateCaption();
  // The sheet's options; a sheet kind installs its own in its constructor.
  void SetOptions(std::unique_ptr<SpreadSheetCustomViewOptions> options);
  // Takes the sheet out of the workbook (once; a sheet kind calls it first thing in its
  // destructor, the base destructor otherwise).
  void Unregister();
  int32_t mergeCellStylesLockCount_ = 0;

 private:
  String caption_;
  SpreadSheetChanges changes_;
  std::unique_ptr<SpreadSheetContainers> containers_;
  bool isCaptionMustBeEscaped_ = false;
  bool isDestroying_ = false;
  bool registered_ = false;
  int32_t lockCount_ = 0;
  std::unique_ptr<SpreadSheetCustomViewOptions> options_;
  std::shared_ptr<ISpreadSheetObjectLink> referenceLinkHost_;
  bool visible_ = true;
  int32_t invalidateCount_ = 0;
  ISpreadSheetViewController* controller_ = nullptr;
};

// A chart sheet: a sheet whose page is one chart, with no cells. Its chart is not read (the
// readers count it as content they drop), so it keeps its name, place and visibility and
// shows empty; a writer without chart sheets writes an empty worksheet in its place.
class SpreadSheetChartSheet final : public SpreadSheetCustomView {
 public:
  static constexpr const char16_t* kClassName = u"TqeSpreadSheetChartSheet";
  using SpreadSheetCustomView::SpreadSheetCustomView;
  String ClassName() const override { return kClassName; }
  // The kind for CustomSpreadSheet::AddSheet.
  static SpreadSheetCustomView* Create(CustomSpreadSheet* owner);
};

// What a paste takes from the clipboard's data; a plain paste takes the first five.
enum class SpreadSheetClipboardPasteOption : uint8_t {
  cpoValues = 1,
  cpoFormulas = 2,
  cpoComments = 4,
  cpoNumberFormatting = 8,
  cpoStyles = 16,
  cpoColumnWidths = 32,
  cpoSkipBlanks = 64,
};
using SpreadSheetClipboardPasteOptions = uint8_t;
inline constexpr SpreadSheetClipboardPasteOptions kDefaultClipboardPasteOptions = 31;
inline constexpr bool HasPasteOption(SpreadSheetClipboardPasteOptions set,
                                     SpreadSheetClipboardPasteOption option) {
  return (set & static_cast<uint8_t>(option)) != 0;
}

// The area last copied or cut, and its sheet.
class SpreadSheetClipboardArea {
 public:
  void Initialize(SpreadSheetCustomView* view, const core::Rect& area);
  void Reset();
  bool IsEmpty() const { return view_ == nullptr; }
  const core::Rect& Area() const { return area_; }
  SpreadSheetCustomView* View() const { return view_; }
  // The sheet goes: forget it without touching it.
  void Forget() {
    view_ = nullptr;
    area_ = kInvalidArea;
  }

 private:
  core::Rect area_ = kInvalidArea;
  SpreadSheetCustomView* view_ = nullptr;
};

}  // namespace qv::sheet
