// The sheet base, sheet options and the clipboard area.
#include "spreadsheet/model/sheet.h"

#include "core/exception.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

// ---- Options --------------------------------------------------------------------------

void SpreadSheetCustomViewOptions::Changed(SpreadSheetChanges changes) {
  // An empty set returns before sscModified is added, so it neither marks the sheet as modified
  // nor sets pending_.
  if (changes.Empty()) return;
  changes_.Include(changes);
  changes_.Include(SpreadSheetChange::sscModified);
  // Under a lock the set stays in changes_ and pending_ tells EndUpdate that something waits.
  // Several calls inside one lock thus reach the sheet as one merged set.
  if (lockCount_ > 0) {
    pending_ = true;
    return;
  }
  DeferredChanged();
}

void SpreadSheetCustomViewOptions::EndUpdate() {
  if (--lockCount_ == 0 && pending_) DeferredChanged();
}

void SpreadSheetCustomViewOptions::DeferredChanged() {
  pending_ = false;
  // Copied and cleared before the owner is called: a Changed raised from inside AddChanges then
  // starts a new set, which a later clear would have wiped out.
  const SpreadSheetChanges taken = changes_;
  changes_.Clear();
  if (owner_) owner_->AddChanges(taken);
}

// ---- Sheet ----------------------------------------------------------------------------

SpreadSheetCustomView::SpreadSheetCustomView(CustomSpreadSheet* owner)
    : SpreadSheetPersistentObject(owner),
      containers_(std::make_unique<SpreadSheetContainers>(this)),
      options_(std::make_unique<SpreadSheetCustomViewOptions>(this)),
      referenceLinkHost_(std::make_shared<SpreadSheetObjectLink>(this)) {
  // Registered last, when the containers, options and link host exist. The derived part of the
  // sheet is not built yet, so a virtual call made during registration runs the version of this
  // base.
  owner->RegisterSheet(this);
  registered_ = true;
}

SpreadSheetCustomView::~SpreadSheetCustomView() {
  Unregister();
  // The reset below drops only this sheet's reference; those who took the link through
  // GetObjectLink may keep it alive, so it has to be released explicitly.
  referenceLinkHost_->ReleaseObject();
  referenceLinkHost_.reset();
  containers_->Clear();
}

SpreadSheetCustomView* SpreadSheetChartSheet::Create(CustomSpreadSheet* owner) {
  return new SpreadSheetChartSheet(owner);
}

void SpreadSheetCustomView::Unregister() {
  // Set even when the sheet has left the workbook already. From here on CheckChanges and
  // SelectionChanged pass nothing on. registered_ is cleared before the workbook is called, so the
  // second call, from the base destructor, ends early.
  isDestroying_ = true;
  if (!registered_) return;
  registered_ = false;
  SpreadSheet()->UnregisterSheet(this);
}

void SpreadSheetCustomView::SetOptions(std::unique_ptr<SpreadSheetCustomViewOptions> options) {
  options_ = std::move(options);
}

void SpreadSheetCustomView::Assign(const SpreadSheetCustomView& source) {
  SetCaption(source.caption_);
  SetVisible(source.visible_);
}

void SpreadSheetCustomView::EndUpdate() {
  if (lockCount_ > 0) --lockCount_;
  if (lockCount_ == 0) CheckChanges();
}

void SpreadSheetCustomView::LayoutChanged() {
  changes_.Include(SpreadSheetChange::sscLayout);
  CheckChanges();
}

void SpreadSheetCustomView::ChangeScale(int32_t multiplier, int32_t divisor) {
  options_->ChangeScale(multiplier, divisor);
}

void SpreadSheetCustomView::AddChanges(SpreadSheetChanges changes) {
  // The controller is told when a change arrives, even if a lock holds the change back for now.
  // Inside a noted data change it knows the changed cells already, and asking for a full
  // calculation would undo that saving.
  SpreadSheetCustomFormulaController* controller = SpreadSheet()->FormulaControllerIfAny();
  if (controller && !controller->InNotedDataChange()) {
    if (changes.Has(SpreadSheetChange::sscData)) controller->NoteFullCalculation();
    // Styles changed beyond single cells: no kept sum knows which.
    if (changes.Has(SpreadSheetChange::sscStyle)) controller->DropRangeSums();
  }
  changes_.Include(changes);
  CheckChanges();
}

void SpreadSheetCustomView::CheckChanges() {
  CustomSpreadSheet* book = SpreadSheet();
  // What is held back stays in changes_ and goes out with the next call that finds none of these
  // conditions.
  if (changes_.Empty() || lockCount_ > 0 || isDestroying_ || book->IsLocked() ||
      book->IsLoading() || book->IsDestroying() || book->FormulaController().CalculationInProcess())
    return;
  ProcessChanges();
}

void SpreadSheetCustomView::ProcessChanges() {
  CustomSpreadSheet* book = SpreadSheet();
  const SpreadSheetChanges forwarded{SpreadSheetChange::sscData, SpreadSheetChange::sscStyle,
                                     SpreadSheetChange::sscModified,
                                     SpreadSheetChange::sscBiDiMode};
  // From {sscData, sscLayout, sscModified} the workbook gets sscData and sscModified, while
  // sscLayout stays for the steps below. The forwarded part leaves changes_ before the call, so a
  // nested pass does not send it twice.
  const SpreadSheetChanges toBook = changes_.Intersect(forwarded);
  changes_ = changes_.Without(forwarded);
  if (!toBook.Empty()) {
    // What the sheet hands on was noted (or not) when it reached the sheet.
    SpreadSheetCustomFormulaController* controller = book->FormulaControllerIfAny();
    if (controller) controller->BeginNotedDataChange();
    try {
      book->AddChanges(toBook);
    } catch (...) {
      // The section must be closed on this path too, or later data changes would pass as noted and
      // AddChanges would not tell the controller of them.
      if (controller) controller->EndNotedDataChange();
      throw;
    }
    if (controller) controller->EndNotedDataChange();
  }
  if (book->IsProcessingChanges()) return;
  if (changes_.Has(SpreadSheetChange::sscOptionsPrint)) {
    // A change of print options also counts as a layout change, so the next block runs as well.
    // Both flags are cleared before their call, which keeps a nested pass from repeating it.
    changes_.Exclude(SpreadSheetChange::sscOptionsPrint);
    changes_.Include(SpreadSheetChange::sscLayout);
    book->Listeners().NotifyOptionsPrintChanged(this);
  }
  if (changes_.Has(SpreadSheetChange::sscLayout)) {
    changes_.Exclude(SpreadSheetChange::sscLayout);
    book->SheetLayoutChanged(this);
  }
}

void SpreadSheetCustomView::SelectionChanged() {
  CustomSpreadSheet* book = SpreadSheet();
  // Unlike a change, a selection notice that is held back is not kept for later.
  if (lockCount_ > 0 || isDestroying_ || book->IsLocked() || book->IsLoading() ||
      book->IsDestroying())
    return;
  book->SheetSelectionChanged(this);
}

void SpreadSheetCustomView::Invalidate() {
  InvalidateRect(Bounds());
}

void SpreadSheetCustomView::InvalidateRect(const core::Rect&) {
  if (!visible_) return;
  ++invalidateCount_;
}

namespace {

String NormalizeSheetCaption(StringView value) {
  String s(value);
  for (char16_t& c : s)
    if (c == 0 || c == 3 || c == u'*' || c == u'/' || c == u':' || c == u'?' || c == u'[' ||
        c == u'\\' || c == u']')
      c = u' ';
  // Cut before the apostrophes are trimmed, so one that the cut leaves at the end goes too.
  // "'a/b'" becomes "a b".
  if (s.size() > static_cast<size_t>(CustomSpreadSheet::kMaxCaptionLength))
    s.resize(CustomSpreadSheet::kMaxCaptionLength);
  size_t first = 0, last = s.size();
  while (first < last && s[first] == u'\'') ++first;
  while (last > first && s[last - 1] == u'\'') --last;
  return s.substr(first, last - first);
}

}  // namespace

void SpreadSheetCustomView::SetCaption(StringView value) {
  const String caption = NormalizeSheetCaption(value);
  if (caption.size() == caption_.size() && CompareNames(caption, caption_) == 0) return;
  String old = std::move(caption_);
  // Stored before the check because ValidateCaption reads caption_; the old text comes back when
  // the name is refused.
  caption_ = caption;
  try {
    ValidateCaption();
    SpreadSheet()->AddChanges({SpreadSheetChange::sscLayout, SpreadSheetChange::sscModified});
  } catch (const core::AbortException&) {
    caption_ = std::move(old);
    throw;
  }
}

void SpreadSheetCustomView::ValidateCaption() {
  CustomSpreadSheet* book = SpreadSheet();
  // A clash throws before the escape flag is worked out, so after a refusal the flag still fits
  // the old caption.
  for (int32_t i = 0; i < book->SheetCount(); ++i) {
    const SpreadSheetCustomView* other = book->Sheets(i);
    if (other != this && other->caption_.size() == caption_.size() &&
        CompareNames(other->caption_, caption_) == 0)
      throw core::AbortException(u"Operation aborted");
  }
  const SpreadSheetFormatSettings& settings = book->FormulaController().FormatSettings();
  String breakChars = settings.BreakChars;
  breakChars.push_back(settings.DecimalSeparator());
  isCaptionMustBeEscaped_ =
      SpreadSheetReferenceAsString::CheckIfViewNameMustBeEscaped(caption_, breakChars);
}

void SpreadSheetCustomView::SetVisible(bool value) {
  if (value == visible_) return;
  visible_ = value;
  SpreadSheet()->SheetVisibilityChanged(this);
}

bool SpreadSheetCustomView::Active() const {
  return SpreadSheet()->ActiveSheet() == this;
}

void SpreadSheetCustomView::SetActive(bool) {
  SpreadSheet()->SetActiveSheet(this);
}

int32_t SpreadSheetCustomView::Index() const {
  CustomSpreadSheet* book = SpreadSheet();
  for (int32_t i = 0; i < book->SheetCount(); ++i)
    if (book->Sheets(i) == this) return i;
  return -1;
}

void SpreadSheetCustomView::SetIndex(int32_t value) {
  SpreadSheet()->SetSheetIndex(this, value);
}

core::Rect SpreadSheetCustomView::Bounds() const {
  return visible_ ? SpreadSheet()->ClientBounds() : core::Rect{-1, -1, -1, -1};
}

SpreadSheetCellStyles& SpreadSheetCustomView::CellStyles() const {
  return SpreadSheet()->CellStyles();
}

// ---- Clipboard area -------------------------------------------------------------------

void SpreadSheetClipboardArea::Initialize(SpreadSheetCustomView* view, const core::Rect& area) {
  view_ = view;
  area_ = area;
  if (view_) view_->LayoutChanged();
}

void SpreadSheetClipboardArea::Reset() {
  // The area is made invalid before the layout notice, so a layout pass that runs at once finds no
  // copied area.
  area_ = kInvalidArea;
  if (view_) view_->LayoutChanged();
  view_ = nullptr;
}

}  // namespace qv::sheet
