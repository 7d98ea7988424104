// Control colour slots, behaviour switches, document properties and view options.
#include "spreadsheet/model/workbook_options.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/protection.h"
#include "spreadsheet/model/workbook.h"

namespace qv::sheet {

// ---- Control styles -------------------------------------------------------------------

SpreadSheetViewParams SpreadSheetStyles::DefaultViewParams(Slot slot) {
  // Fixed colours of our own in place of a look-and-feel painter (0x00BBGGRR).
  switch (slot) {
    case Background:
      return {0xF0F0F0, 0x000000};
    case Content:
      return {0xFFFFFF, 0x000000};
    case Header:
      return {0xEAE6E2, 0x333333};
    case PageControl:
      return {0xF3F3F3, 0x202020};
    // In 0x00BBGGRR order 0xD77800 is blue D7, green 78, red 00, that is RGB 0, 120, 215.
    case Selection:
      return {0xD77800, 0x000000};
  }
  // Reached only by a value outside the enumeration; both colours are then clDefault.
  return {};
}

// The slots are written directly, so three slots give one report; it is sent even when nothing
// differs. PageControl and Selection keep their own values.
void SpreadSheetStyles::Assign(const SpreadSheetStyles& source) {
  slots_[Background] = source.slots_[Background];
  slots_[Content] = source.slots_[Content];
  slots_[Header] = source.slots_[Header];
  Changed();
}

// nullopt unassigns the slot. An empty slot and one that holds two clDefault colours compare as
// different, so going from one to the other is reported although GetViewParams gives the same look
// for both.
void SpreadSheetStyles::SetStyle(Slot slot, std::optional<SpreadSheetViewParams> value) {
  if (slots_[slot] == value) return;
  slots_[slot] = value;
  Changed();
}

// Works colour by colour: a Header style with TextColor 0x0000FF and BackgroundColor clDefault
// gives {0xEAE6E2, 0x0000FF}.
SpreadSheetViewParams SpreadSheetStyles::GetViewParams(Slot slot) const {
  SpreadSheetViewParams params = DefaultViewParams(slot);
  if (const auto& assigned = slots_[slot]) {
    if (assigned->BackgroundColor != clDefault) params.BackgroundColor = assigned->BackgroundColor;
    if (assigned->TextColor != clDefault) params.TextColor = assigned->TextColor;
  }
  return params;
}

void SpreadSheetStyles::Changed() {
  if (CustomSpreadSheet* book = SpreadSheet())
    book->AddChanges({SpreadSheetChange::sscLayout, SpreadSheetChange::sscModified});
}

// ---- Behaviour ------------------------------------------------------------------------

void SpreadSheetOptionsBehavior::Assign(const SpreadSheetOptionsBehavior& source) {
  AutomaticCalculation = source.AutomaticCalculation;
  Deleting = source.Deleting;
  DragFilling = source.DragFilling;
  DragMoving = source.DragMoving;
  Editing = source.Editing;
  FormulaAutoComplete = source.FormulaAutoComplete;
  EnterKeyNavigation = source.EnterKeyNavigation;
  Formatting = source.Formatting;
  FormulaAutoCompleteShowHint = source.FormulaAutoCompleteShowHint;
  // Goes through the setter, so a differing flag also clears the history of the target's workbook.
  SetHistory(source.History());
  // The limit is kept in the history of a workbook, not in this object: it is read from the
  // source's workbook and written to the target's, so both need one.
  SetHistoryMaxActionCount(source.HistoryMaxActionCount());
  Inserting = source.Inserting;
  IterativeCalculation = source.IterativeCalculation;
  SetIterativeCalculationMaxCount(source.IterativeCalculationMaxCount());
}

void SpreadSheetOptionsBehavior::SetHistory(bool v) {
  if (v == history_) return;
  history_ = v;
  SpreadSheet()->History().Clear();
}

int32_t SpreadSheetOptionsBehavior::HistoryMaxActionCount() const {
  return SpreadSheet()->History().MaxActionCount();
}

void SpreadSheetOptionsBehavior::SetHistoryMaxActionCount(int32_t v) {
  SpreadSheet()->History().SetMaxActionCount(v);
}

bool SpreadSheetOptionsBehavior::Protected() const {
  return SpreadSheet()->OptionsProtection().Protected();
}

// Protecting (true) first sets AllowChangeStructure to false and then raises the flag, so the
// structure setting is already in place when protection switches on.
void SpreadSheetOptionsBehavior::SetProtected(bool v) {
  SpreadSheetWorkbookProtectionOptions& protection = SpreadSheet()->OptionsProtection();
  protection.SetAllowChangeStructure(!v);
  protection.SetProtected(v);
}

// ---- Metadata -------------------------------------------------------------------------

SpreadSheetOptionsMetadata::SpreadSheetOptionsMetadata(CustomSpreadSheet* spreadSheet)
    : spreadSheet_(spreadSheet) {
  // Initialize cancels its own update, so construction makes no call into the workbook.
  Initialize();
}

double SpreadSheetOptionsMetadata::Now() {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  // Days since 1899-12-30; the Unix epoch is day 25569.
  return 25569.0 + static_cast<double>(seconds) / 86400.0;
}

String SpreadSheetOptionsMetadata::CurrentUserName() {
  // An entry with an empty name counts as none. The name is converted at once because getpwuid
  // returns static storage that a later call may overwrite. Without $USER too, the result is
  // empty.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name && *pw->pw_name)
    return core::U16(pw->pw_name);
  const char* user = std::getenv("USER");
  return user ? core::U16(user) : String();
}

// Each differing slot reports by itself, up to nine times; put the call between BeginUpdate and
// EndUpdate to get one report.
void SpreadSheetOptionsMetadata::Assign(const SpreadSheetOptionsMetadata& source) {
  for (int i = 0; i < 6; ++i)
    SetText(static_cast<TextSlot>(i), source.strings_[static_cast<size_t>(i)]);
  for (int i = 0; i < 3; ++i)
    SetDate(static_cast<DateSlot>(i), source.dateTimes_[static_cast<size_t>(i)]);
}

// Already true after Initialize, since Created then holds the current time.
bool SpreadSheetOptionsMetadata::HasData() const {
  return std::any_of(dateTimes_.begin(), dateTimes_.end(), [](double d) { return d > 0; }) ||
         std::any_of(strings_.begin(), strings_.end(), [](const String& s) { return !s.empty(); });
}

void SpreadSheetOptionsMetadata::Initialize() {
  BeginUpdate();
  Reset();
  SetDate(Created, Now());
  SetText(CreatedBy, CurrentUserName());
  CancelUpdate();
}

// Reports even when all slots were empty before.
void SpreadSheetOptionsMetadata::Reset() {
  for (String& s : strings_) s.clear();
  dateTimes_.fill(0);
  Changed();
}

// The update is cancelled, not ended, because a report would add sscModified and the stamp itself
// would count as a modification.
void SpreadSheetOptionsMetadata::UpdateLastModificationData() {
  BeginUpdate();
  SetDate(LastModified, Now());
  SetText(LastModifiedBy, CurrentUserName());
  CancelUpdate();
}

void SpreadSheetOptionsMetadata::UpdateLastPrinted() {
  BeginUpdate();
  SetDate(LastPrinted, Now());
  CancelUpdate();
}

void SpreadSheetOptionsMetadata::SetText(TextSlot slot, StringView value) {
  if (strings_[slot] == value) return;
  strings_[slot] = String(value);
  Changed();
}

void SpreadSheetOptionsMetadata::SetDate(DateSlot slot, double value) {
  const double old = dateTimes_[slot];
  // The tolerance follows the smaller value, with a floor of 1e-12. Around day 45000 it is 4.5e-8
  // days, about 4 ms, so a step of one second is stored. When either value is 0 the floor applies,
  // so setting or clearing a date gets through.
  const double tolerance = std::max(std::min(std::fabs(old), std::fabs(value)) * 1e-12, 1e-12);
  if (std::fabs(old - value) <= tolerance) return;
  dateTimes_[slot] = value;
  Changed();
}

void SpreadSheetOptionsMetadata::EndUpdate() {
  // Only the outermost end reports, and by then the count is 0, so Changed reaches the workbook. A
  // call with no open update does nothing.
  if (lockCount_ > 0 && --lockCount_ == 0 && hasChanges_) {
    hasChanges_ = false;
    Changed();
  }
}

void SpreadSheetOptionsMetadata::CancelUpdate() {
  // Inside an outer update only the count goes down: hasChanges_ stays set and the outer EndUpdate
  // still reports.
  if (lockCount_ > 0 && --lockCount_ == 0) hasChanges_ = false;
}

void SpreadSheetOptionsMetadata::Changed() {
  if (lockCount_ > 0) {
    hasChanges_ = true;
    return;
  }
  if (spreadSheet_)
    spreadSheet_->AddChanges({SpreadSheetChange::sscModified, SpreadSheetChange::sscMetadata});
}

// ---- View options ---------------------------------------------------------------------

void SpreadSheetOptionsView::Assign(const SpreadSheetOptionsView& s) {
  // A new option has to be added to this list as well, or the target keeps its own value for it.
  Antialiasing_ = s.Antialiasing_;
  CellAutoHeight_ = s.CellAutoHeight_;
  CommentMarkColor_ = s.CommentMarkColor_;
  DateTimeSystem_ = s.DateTimeSystem_;
  FrozenPaneSeparatorColor_ = s.FrozenPaneSeparatorColor_;
  frozenPaneSeparatorWidth_ = s.frozenPaneSeparatorWidth_;
  GridLineColor_ = s.GridLineColor_;
  GridLines_ = s.GridLines_;
  Headers_ = s.Headers_;
  HorizontalScrollBar_ = s.HorizontalScrollBar_;
  PrintAreaColor_ = s.PrintAreaColor_;
  PrintAreas_ = s.PrintAreas_;
  R1C1Reference_ = s.R1C1Reference_;
  ShowFormulas_ = s.ShowFormulas_;
  VerticalScrollBar_ = s.VerticalScrollBar_;
  ZeroValues_ = s.ZeroValues_;
  Changed();
}

void SpreadSheetOptionsView::SetFrozenPaneSeparatorWidth(int32_t v) {
  // Clamped before the comparison, so setting 15 when the width is 10 changes nothing.
  v = std::clamp(v, 0, 10);
  if (v == frozenPaneSeparatorWidth_) return;
  frozenPaneSeparatorWidth_ = v;
  Changed();
}

void SpreadSheetOptionsView::ChangeScale(int32_t multiplier, int32_t divisor) {
  if (divisor == 0) return;
  // The product is taken in 64 bits because width times multiplier can exceed 32. Halves round
  // away from zero: width 1 at 3/2 is 1.5 and becomes 2. Width 1 at 1/4 becomes 0, and no later
  // scaling brings it back.
  const double scaled =
      static_cast<double>(static_cast<int64_t>(frozenPaneSeparatorWidth_) * multiplier) /
      static_cast<double>(divisor);
  SetFrozenPaneSeparatorWidth(static_cast<int32_t>(std::llround(scaled)));
}

void SpreadSheetOptionsView::Changed() {
  CustomSpreadSheet* book = SpreadSheet();
  if (!book) return;
  // The format settings are refreshed first, so whatever AddChanges sets off runs after that. Both
  // steps run for any option, colours included.
  book->FormatSettings().UpdateSettings();
  book->AddChanges(
      {SpreadSheetChange::sscData, SpreadSheetChange::sscLayout, SpreadSheetChange::sscModified});
}

}  // namespace qv::sheet
