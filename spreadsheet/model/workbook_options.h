// The workbook's own option objects: the control's colour slots, the behaviour switches,
// the document properties and the workbook-wide view options. Each reports its changes
// to the workbook as a change set.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/strings.h"
#include "spreadsheet/model/workbook_infrastructure.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

using core::String;
using core::StringView;

// The resolved look of one slot.
struct SpreadSheetViewParams {
  Color BackgroundColor = clDefault;
  Color TextColor = clDefault;
  bool operator==(const SpreadSheetViewParams&) const = default;
};

// The five colour slots of the control; an unassigned slot gives its fixed default.
class SpreadSheetStyles final : public SpreadSheetPersistentObject {
 public:
  enum Slot { Background, Content, Header, PageControl, Selection };
  static constexpr int kSlotCount = 5;
  using SpreadSheetPersistentObject::SpreadSheetPersistentObject;

  // Background, Content and Header only.
  void Assign(const SpreadSheetStyles& source);
  const std::optional<SpreadSheetViewParams>& Style(Slot slot) const { return slots_[slot]; }
  void SetStyle(Slot slot, std::optional<SpreadSheetViewParams> value);
  // The assigned values over the slot's defaults.
  SpreadSheetViewParams GetViewParams(Slot slot) const;
  static SpreadSheetViewParams DefaultViewParams(Slot slot);

 private:
  void Changed();
  std::array<std::optional<SpreadSheetViewParams>, kSlotCount> slots_;
};

enum class SpreadSheetEnterKeyNavigation : uint8_t { eknDefault, eknSkipLockedCells };

class SpreadSheetOptionsBehavior final : public SpreadSheetPersistentObject {
 public:
  using SpreadSheetPersistentObject::SpreadSheetPersistentObject;
  void Assign(const SpreadSheetOptionsBehavior& source);

  bool AutomaticCalculation = true;
  bool Deleting = true;
  bool DragFilling = true;
  bool DragMoving = true;
  bool Editing = true;
  SpreadSheetEnterKeyNavigation EnterKeyNavigation = SpreadSheetEnterKeyNavigation::eknDefault;
  bool FormulaAutoComplete = true;
  bool FormulaAutoCompleteShowHint = true;
  bool Formatting = true;
  bool Inserting = true;
  bool IterativeCalculation = false;

  bool History() const { return history_; }
  // A different value clears the workbook's history.
  void SetHistory(bool v);
  int32_t HistoryMaxActionCount() const;
  void SetHistoryMaxActionCount(int32_t v);
  int32_t IterativeCalculationMaxCount() const { return iterativeCalculationMaxCount_; }
  // At least 1.
  void SetIterativeCalculationMaxCount(int32_t v) { iterativeCalculationMaxCount_ = v < 1 ? 1 : v; }
  // The workbook protection's flag; setting it also sets AllowChangeStructure to its negation.
  bool Protected() const;
  void SetProtected(bool v);

 private:
  bool history_ = false;
  int32_t iterativeCalculationMaxCount_ = 1;
};

// Document properties. Date-times are UTC days since 1899-12-30, 0 for not set.
class SpreadSheetOptionsMetadata final {
 public:
  enum TextSlot { CreatedBy, Description, Keywords, LastModifiedBy, Subject, Title };
  enum DateSlot { Created, LastModified, LastPrinted };
  explicit SpreadSheetOptionsMetadata(CustomSpreadSheet* spreadSheet);

  void Assign(const SpreadSheetOptionsMetadata& source);
  bool HasData() const;
  // Reset, then Created and CreatedBy now, telling nobody.
  void Initialize();
  void Reset();
  void UpdateLastModificationData();
  void UpdateLastPrinted();

  const String& Text(TextSlot slot) const { return strings_[slot]; }
  // Only a different text (exact comparison) is stored and reported.
  void SetText(TextSlot slot, StringView value);
  double Date(DateSlot slot) const { return dateTimes_[slot]; }
  // Only a value beyond the relative tolerance 1e-12 is stored and reported.
  void SetDate(DateSlot slot, double value);

  void BeginUpdate() { ++lockCount_; }
  void EndUpdate();
  // Ends the update and drops its changes.
  void CancelUpdate();

  // The current UTC date-time with the milliseconds cut.
  static double Now();
  // The logon user's name (getpwuid, else $USER).
  static String CurrentUserName();

 private:
  void Changed();
  std::array<String, 6> strings_;
  std::array<double, 3> dateTimes_{};
  CustomSpreadSheet* spreadSheet_;
  int32_t lockCount_ = 0;
  bool hasChanges_ = false;
};

class SpreadSheetOptionsView final : public SpreadSheetPersistentObject {
 public:
  using SpreadSheetPersistentObject::SpreadSheetPersistentObject;
  // All sixteen as plain fields, then one change.
  void Assign(const SpreadSheetOptionsView& source);
  // The separator width times M / D, rounded, clamped.
  void ChangeScale(int32_t multiplier, int32_t divisor);

#define QV_SHEET_VIEW_OPTION(Type, Name, Default) \
  Type Name() const {                             \
    return Name##_;                               \
  }                                               \
  void Set##Name(Type v) {                        \
    if (v == Name##_) return;                     \
    Name##_ = v;                                  \
    Changed();                                    \
  }
  QV_SHEET_VIEW_OPTION(bool, Antialiasing, true)
  QV_SHEET_VIEW_OPTION(bool, CellAutoHeight, true)
  QV_SHEET_VIEW_OPTION(Color, CommentMarkColor, clDefault)
  QV_SHEET_VIEW_OPTION(SpreadSheetDateTimeSystem, DateTimeSystem,
                       SpreadSheetDateTimeSystem::dts1900)
  QV_SHEET_VIEW_OPTION(Color, FrozenPaneSeparatorColor, clDefault)
  QV_SHEET_VIEW_OPTION(Color, GridLineColor, clDefault)
  QV_SHEET_VIEW_OPTION(bool, GridLines, true)
  QV_SHEET_VIEW_OPTION(bool, Headers, true)
  QV_SHEET_VIEW_OPTION(bool, HorizontalScrollBar, true)
  QV_SHEET_VIEW_OPTION(Color, PrintAreaColor, clDefault)
  QV_SHEET_VIEW_OPTION(bool, PrintAreas, false)
  QV_SHEET_VIEW_OPTION(bool, R1C1Reference, false)
  QV_SHEET_VIEW_OPTION(bool, ShowFormulas, false)
  QV_SHEET_VIEW_OPTION(bool, VerticalScrollBar, true)
  QV_SHEET_VIEW_OPTION(bool, ZeroValues, true)
#undef QV_SHEET_VIEW_OPTION

  int32_t FrozenPaneSeparatorWidth() const {
    return frozenPaneSeparatorWidth_;
  }
  // Clamped to 0..10.
  void SetFrozenPaneSeparatorWidth(int32_t v);
  SpreadSheetDateTimeSystem ActualDateTimeSystem() const {
    return DateTimeSystem_ == SpreadSheetDateTimeSystem::dtsDefault
               ? SpreadSheetDateTimeSystem::dts1900
               : DateTimeSystem_;
  }

 private:
  void Changed();
  bool Antialiasing_ = true;
  bool CellAutoHeight_ = true;
  Color CommentMarkColor_ = clDefault;
  SpreadSheetDateTimeSystem DateTimeSystem_ = SpreadSheetDateTimeSystem::dts1900;
  Color FrozenPaneSeparatorColor_ = clDefault;
  int32_t frozenPaneSeparatorWidth_ = 1;
  Color GridLineColor_ = clDefault;
  bool GridLines_ = true;
  bool Headers_ = true;
  bool HorizontalScrollBar_ = true;
  Color PrintAreaColor_ = clDefault;
  bool PrintAreas_ = false;
  bool R1C1Reference_ = false;
  bool ShowFormulas_ = false;
  bool VerticalScrollBar_ = true;
  bool ZeroValues_ = true;
};

}  // namespace qv::sheet
