// The worksheet cell.
#include "spreadsheet/model/cell.h"

#include <cmath>
#include <cstring>

#include "core/exception.h"
#include "platform/text/locale_format.h"
#include "spreadsheet/formulas/formula_parser.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/formula_text_records.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/history_commands.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_service.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/values/format_settings.h"
#include "spreadsheet/values/native_stream.h"
#include "spreadsheet/values/spreadsheet_resources.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

using CellType = SpreadSheetCellDataType;

// Holds one worksheet cell: a typed value in a small slot, a shared style handle or an own style,
// and flags kept in spare bytes of the list item. Value setters return early on an equal value,
// then go through StoreValue, which records undo while the old value is still there, releases it
// and sets the new kind. A change notice follows, dropping the kept display text and telling the
// formula controller and the sheet. Typed text is sorted into error, number, formula or text
// before it reaches those setters, and display text is formatted on demand and kept by the view.
constexpr double kCellNullDate = -700000;
// The lowest date SetAsDateTime takes. The null date lies below it, so the null date cannot be
// mistaken for a date that may be stored.
constexpr double kCellMinDate = -657434;
// The last moment of the last day that counts as a date. Getters test against it too, so a
// date-formatted number beyond it is read as a plain number.
constexpr double kCellMaxDate = 2958465.99999999;

bool IsLineBreakText(StringView text) {
  return text.find_first_of(u"\r\n") != StringView::npos;
}

// Breaks are removed, not replaced by spaces: "a", a line feed and "b" become "ab".
String WithoutLineBreaks(StringView text) {
  String result;
  result.reserve(text.size());
  for (char16_t c : text)
    if (c != u'\r' && c != u'\n') result += c;
  return result;
}

// The date-time text of a serial: the date, and the time when there is one.
String CellDateTimeText(double dateTime, bool timeOnly) {
  const platform::text::FormatSettings settings = platform::text::UserFormatSettings();
  if (timeOnly) return platform::text::FormatDateTimePattern(dateTime, settings.ShortTimeFormat);
  const double day = std::floor(dateTime);
  String text = platform::text::FormatDateTimePattern(dateTime, settings.ShortDateFormat);
  // A fraction of up to 1e-9 day, about 86 microseconds, counts as float noise and shows no time.
  // So 45000 gives the date alone and 45000.5 gives the date and the time.
  if (dateTime - day > 1e-9)
    text += u' ' + platform::text::FormatDateTimePattern(dateTime, settings.ShortTimeFormat);
  return text;
}

// The start value of 1 makes a variant that does not convert count as not zero.
bool VariantIsZeroNumber(const core::Variant& v) {
  double d = 1;
  return v.TryAsDouble(d) && d == 0;
}

int64_t RoundToEvenInt64(double v) {
  return static_cast<int64_t>(std::nearbyint(v));
}

}  // namespace

// The value's kind, its two extra raw bytes and the flags live in itemBytes_. A new member that
// makes the cell grow stops the build here.
static_assert(sizeof(SpreadSheetCell) == 64, "a cell's small fields fill the list item's padding");

// Starts blank with the book's default style. The reference taken here is the one the destructor,
// Style() or a later handle swap gives back.
SpreadSheetCell::SpreadSheetCell(SpreadSheetTableRowCells* owner, int32_t column)
    : DynamicListItem(owner, column) {
  itemBytes_[kFlagsByte] = static_cast<uint8_t>(DefaultBoolean::bDefault);
  style_.Handle = owner->Row()->View()->SpreadSheet()->CellStyles().DefaultStyle();
  style_.Handle->AddRef();
}

// Takes a reference of its own on the given style, which must not be null. No notice is sent from
// here; NoteStyleGiven sends one when the style differs from the standard.
SpreadSheetCell::SpreadSheetCell(SpreadSheetTableRowCells* owner, int32_t column,
                                 SpreadSheetCellStyleHandle* style)
    : DynamicListItem(owner, column) {
  itemBytes_[kFlagsByte] = static_cast<uint8_t>(DefaultBoolean::bDefault);
  style_.Handle = style;
  style_.Handle->AddRef();
}

// The undo commands are made first, while value and style are still in place: the value change,
// then the deletion. A view that is itself being destroyed gets neither commands nor a removal
// notice, but value, style and display text are still released.
SpreadSheetCell::~SpreadSheetCell() {
  SpreadSheetTableView* view = View();
  if (!view->IsDestroying()) {
    SpreadSheetHistory& history = view->SpreadSheet()->History();
    if (history.CanAddCommand()) {
      if (DataType() != CellType::cdtBlank) RecordValueChange();
      history.AddCommand(std::make_unique<SpreadSheetHistoryDeleteCellCommand>(this));
    }
    view->CellRemoving(this);
  }
  ReleaseValue();
  // OwnsStyle tells which member of style_ is in use, so it must be asked before either is
  // released.
  if (OwnsStyle())
    DropOwnStyle();
  else if (style_.Handle)
    style_.Handle->Release();
  DropDisplayValue();
}

// ---- Position -----------------------------------------------------------------------------

int32_t SpreadSheetCell::RowIndex() const {
  return Row()->Index();
}

CustomSpreadSheet* SpreadSheetCell::SpreadSheet() const {
  return View()->SpreadSheet();
}

void SpreadSheetCell::SetColumnIndex(int32_t column) {
  MoveTo(RowIndex(), column);
}

void SpreadSheetCell::SetRowIndex(int32_t row) {
  MoveTo(row, ColumnIndex());
}

// Moves the cell to another place in its sheet, with the position clamped to the sheet's limits.
// Without createItems a missing target row means that nothing happens. An occupied target raises
// an error before anything has been changed.
void SpreadSheetCell::MoveTo(int32_t row, int32_t column, bool createItems) {
  row = std::clamp(row, 0, kMaxRowIndex);
  column = std::clamp(column, 0, kMaxColumnIndex);
  SpreadSheetTableView* view = View();
  SpreadSheetTableRow* target = createItems ? view->Rows().CreateRow(row) : view->Rows().Items(row);
  if (!target) return;
  if (createItems) view->Columns().CreateColumn(column);
  if (target == Row() && column == ColumnIndex()) return;
  if (target->GetCell(column))
    throw SpreadSheetError(core::Format(SpreadSheetText(u"sqeSpreadSheetCellAlreadyExists"),
                                        {core::IntToStr(column)}));
  // The index is changed while the cell is in neither row's list, so no list sees the index of one
  // of its items change. The target row's cell list is created if needed, and only then becomes
  // the owner.
  OwnerList()->RemoveItem(this);
  SetIndex(column);
  target->CellsNeeded().InsertItem(this);
  SetOwnerList(target->Cells());
  // Runs after the new row and column are in place, since the formula's anchor follows the cell's
  // position.
  if (IsFormula()) value_.Formula->UpdateAnchorAndBounds();
  view->DimensionChanged();
  view->CellAdded(row, column);
  Changed({SpreadSheetChange::sscData, SpreadSheetChange::sscLayout,
           SpreadSheetChange::sscDimension, SpreadSheetChange::sscModified});
}

// ---- Getters ------------------------------------------------------------------------------

double SpreadSheetCell::GetAsFloat() const {
  // Blank, text and error cells read as 0. A text cell holding "12" therefore gives 0, while a
  // formula whose result is the text "12" gives 12 through the parse below.
  switch (DataType()) {
    case CellType::cdtBoolean:
      return value_.Boolean ? 1 : 0;
    case CellType::cdtCurrency:
      // Currency is held as an integer scaled by 10000, so 15000 reads as 1.5.
      return static_cast<double>(value_.Currency) / 10000.0;
    case CellType::cdtFloat:
    case CellType::cdtDateTime:
      return value_.Float;
    case CellType::cdtInteger:
      return value_.Integer;
    case CellType::cdtFormula: {
      double d = 0;
      core::Variant v = value_.Formula->ActualValue();
      // Booleans are taken before the numeric test so that true reads as 1, the same as in a
      // boolean cell.
      if (v.Type() == core::VariantType::Boolean) return v.AsBoolean() ? 1 : 0;
      if (v.IsNumeric() && v.TryAsDouble(d)) return d;
      if (v.Type() == core::VariantType::String &&
          core::TryStrToFloat(v.AsString(), d, platform::text::UserDecimalSeparator()))
        return d;
      return 0;
    }
    default:
      return 0;
  }
}

// Text and blank cells are false. The other kinds go by their number, so an error, which reads as
// 0, is false as well.
bool SpreadSheetCell::GetAsBoolean() const {
  switch (DataType()) {
    case CellType::cdtBoolean:
      return value_.Boolean;
    case CellType::cdtString:
    case CellType::cdtBlank:
      return false;
    default:
      return GetAsFloat() != 0;
  }
}

// Truncates toward zero, so 3.9 gives 3 and -3.9 gives -3. Values beyond 32 bits stop at the
// nearest limit, because casting them directly would be undefined.
int32_t SpreadSheetCell::GetAsInteger() const {
  if (DataType() == CellType::cdtInteger) return value_.Integer;
  const double f = std::trunc(GetAsFloat());
  if (f >= 2147483647.0) return INT32_MAX;
  if (f <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(f);
}

int64_t SpreadSheetCell::GetAsCurrency() const {
  if (DataType() == CellType::cdtCurrency) return value_.Currency;
  const double scaled = GetAsFloat() * 10000.0;
  // Written as a negated comparison so that a NaN also ends here, giving INT64_MAX. The bound
  // stays just under the 64-bit limit of about 9.22e18, which keeps the later cast in range.
  if (!(std::fabs(scaled) < 9.2e18)) return scaled < 0 ? INT64_MIN : INT64_MAX;
  return RoundToEvenInt64(scaled);
}

// An error cell gives its code and a formula the code of its result. Other values are truncated to
// an integer and read as a code when that lies between 0 and ecNA; outside that range the answer
// is ecNone.
SpreadSheetFormulaErrorCode SpreadSheetCell::GetAsError() const {
  switch (DataType()) {
    case CellType::cdtError:
      return static_cast<SpreadSheetFormulaErrorCode>(value_.Error);
    case CellType::cdtString:
    case CellType::cdtBlank:
      return SpreadSheetFormulaErrorCode::ecNone;
    case CellType::cdtFormula: {
      const FormulaError e = value_.Formula->ActualErrorCode();
      if (e != FormulaError::ecNone) return e;
      break;
    }
    default:
      break;
  }
  const int32_t i = GetAsInteger();
  return i >= 0 && i <= static_cast<int32_t>(SpreadSheetFormulaErrorCode::ecNA)
             ? static_cast<SpreadSheetFormulaErrorCode>(i)
             : SpreadSheetFormulaErrorCode::ecNone;
}

// The cell keeps ownership of the returned formula, and the pointer ends with the cell's value.
// Null when the cell holds no formula.
SpreadSheetFormula* SpreadSheetCell::GetAsFormula() const {
  return DataType() == CellType::cdtFormula ? value_.Formula : nullptr;
}

SpreadSheetSharedString* SpreadSheetCell::GetAsSharedString() const {
  return DataType() == CellType::cdtString ? value_.String : nullptr;
}

const SpreadSheetFormatHandle* SpreadSheetCell::FormatHandle() const {
  return StyleHandle()->DataFormat();
}

bool SpreadSheetCell::IsDateTimeFormat() const {
  const SpreadSheetFormatHandle* format = FormatHandle();
  return format && format->IsDateTime();
}

// The cell's own setting wins; when it is left at default, the sheet's option for showing formulas
// decides.
bool SpreadSheetCell::ActualShowFormula() const {
  if (ShowFormula() != DefaultBoolean::bDefault) return ShowFormula() == DefaultBoolean::bTrue;
  return ActualShowFormula(View()->Options().Actual(SpreadSheetTableViewOptions::ShowFormulas));
}

String SpreadSheetCell::GetAsString() const {
  switch (DataType()) {
    case CellType::cdtBoolean:
      return value_.Boolean ? u"TRUE" : u"FALSE";
    case CellType::cdtError:
      return ErrorCodeToText(static_cast<SpreadSheetFormulaErrorCode>(value_.Error));
    case CellType::cdtCurrency:
      return platform::text::FloatToStrLocale(static_cast<double>(value_.Currency) / 10000.0);
    case CellType::cdtFloat: {
      const SpreadSheetFormatHandle* format = FormatHandle();
      const SpreadSheetDateTimeSystem system = SpreadSheet()->OptionsView().ActualDateTimeSystem();
      // The time format is asked first and has no range limit. A date format applies only from 0
      // to the last date; a number outside that, such as -5, falls through to plain number text.
      if (format && format->IsTime())
        return CellDateTimeText(CellDateTimeToDateTime(system, value_.Float), true);
      if (format && format->IsDateTime() && value_.Float >= 0 && value_.Float <= kCellMaxDate)
        return CellDateTimeText(CellDateTimeToDateTime(system, value_.Float), false);
      return core::FloatToStr(value_.Float, platform::text::UserDecimalSeparator());
    }
    case CellType::cdtDateTime:
      return CellDateTimeText(
          CellDateTimeToDateTime(SpreadSheet()->OptionsView().ActualDateTimeSystem(), value_.Float),
          false);
    case CellType::cdtInteger:
      return core::IntToStr(value_.Integer);
    case CellType::cdtString:
      return value_.String->Value();
    case CellType::cdtFormula:
      // Formula cells give either their source or their result, by the same switch DisplayValue
      // uses.
      if (ActualShowFormula()) return value_.Formula->AsText();
      return value_.Formula->GetResultValueAsText();
    default:
      return String();
  }
}

core::Variant SpreadSheetCell::GetAsVariant() const {
  switch (DataType()) {
    case CellType::cdtBoolean:
      return core::Variant(value_.Boolean);
    case CellType::cdtError:
      return core::Variant(static_cast<int32_t>(value_.Error));
    case CellType::cdtCurrency:
      return core::Variant::FromCurrency(value_.Currency);
    case CellType::cdtFloat:
      // A fractional number under a date format leaves as a date, rounded to nine decimals of a
      // day. PlainNumber repeats this rule without a variant, so the two must change together.
      if (IsDateTimeFormat() && value_.Float >= 0 && value_.Float <= kCellMaxDate)
        return core::Variant::FromDate(std::round(value_.Float * 1e9) / 1e9);
      return core::Variant(value_.Float);
    case CellType::cdtDateTime:
      return core::Variant::FromDate(value_.Float);
    case CellType::cdtInteger:
      return core::Variant(value_.Integer);
    case CellType::cdtString:
      return core::Variant(value_.String->Value());
    case CellType::cdtFormula:
      return value_.Formula->ActualValue();
    default:
      return core::Variant::Null();
  }
}

// Gives the number of an integer, date or float cell without building a variant. Other kinds,
// currency and formulas among them, answer false with the number set to 0.
bool SpreadSheetCell::PlainNumber(double& number) const {
  switch (DataType()) {
    case CellType::cdtInteger:
      number = value_.Integer;
      return true;
    case CellType::cdtDateTime:
      number = value_.Float;
      return true;
    case CellType::cdtFloat:
      // As GetAsVariant: a date-formatted number is a date rounded to the nanosecond day
      // (which leaves a whole number as it is, so its format is not asked).
      number = value_.Float;
      // The range test comes first, which also keeps the cast to int64_t in range. The format is
      // looked up last, and only for a fraction: 45000 skips it, 45000.123 asks for it.
      if (number >= 0 && number <= kCellMaxDate &&
          number != static_cast<double>(static_cast<int64_t>(number)) && IsDateTimeFormat())
        number = std::round(number * 1e9) / 1e9;
      return true;
    default:
      number = 0;
      return false;
  }
}

// An empty text and an error count as no value. A formula counts as one whatever its result is.
bool SpreadSheetCell::HasValue() const {
  switch (DataType()) {
    case CellType::cdtBlank:
    case CellType::cdtError:
      return false;
    case CellType::cdtString:
      return !value_.String->Value().empty();
    default:
      return true;
  }
}

// ---- Setters ------------------------------------------------------------------------------

inline void SpreadSheetCell::ReleaseValue() {
  const CellType type = DataType();
  // The kind becomes blank and the pointer null before the release or delete, so a FormulaDetached
  // call arriving meanwhile finds a blank cell and does nothing.
  SetDataType(CellType::cdtBlank);
  if (type == CellType::cdtString) {
    SpreadSheetSharedString* s = value_.String;
    value_.String = nullptr;
    s->Release();
  } else if (type == CellType::cdtFormula) {
    SpreadSheetFormula* f = value_.Formula;
    value_.Formula = nullptr;
    delete f;
  }
  // Clears the whole slot and the two raw tail bytes, so nothing of the old value remains for
  // SaveToStream to write. A caller that needs a tail must set it afterwards.
  std::memset(&value_, 0, sizeof value_);
  itemBytes_[kRawTailByte] = itemBytes_[kRawTailByte + 1] = 0;
}

// The command is built from the cell itself, so it has to be made while the old value is still
// held.
void SpreadSheetCell::AddValueChangeCommand(SpreadSheetHistory& history) {
  history.AddCommand(std::make_unique<SpreadSheetHistoryChangeCellCommand>(this));
}

void SpreadSheetCell::AddStyleChangeCommand(SpreadSheetHistory& history) {
  history.AddCommand(std::make_unique<SpreadSheetHistoryChangeCellStyleCommand>(this));
}

// The check inline, the command made apart: every value a load sets passes here.
inline void SpreadSheetCell::RecordValueChange() {
  SpreadSheetHistory& history = View()->SpreadSheet()->History();
  if (history.CanAddCommand()) AddValueChangeCommand(history);
}

inline void SpreadSheetCell::RecordStyleChange() {
  SpreadSheetHistory& history = View()->SpreadSheet()->History();
  if (history.CanAddCommand()) AddStyleChangeCommand(history);
}

// Runs before the own style is edited. A handle that is no longer canonical records nothing more;
// otherwise the style is recorded before it changes.
void SpreadSheetCell::CellStyleChanging() {
  if (SpreadSheetCellStyle* own = OwnStyle(); own && !own->HandleIsCanonical()) return;
  RecordStyleChange();
}

// The order matters: undo needs the old value, the release needs the old kind, and the new kind
// may be set only once the slot holds a matching value. References or ownership in the given slot
// pass to the cell.
inline void SpreadSheetCell::StoreValue(CellType type, const ValueSlot& value) {
  RecordValueChange();
  ReleaseValue();
  value_ = value;
  SetDataType(type);
}

// Each test below mirrors one effect of Changed and answers false when that effect would take
// place. A new effect added to Changed needs its test here, or it is skipped during a locked
// update.
[[gnu::always_inline]] inline bool SpreadSheetCell::ChangeNoticeChangesNothing(
    SpreadSheetChanges changes, bool numberFormatChanged, const SpreadSheetTableRow& row,
    const SpreadSheetTableView& view, const CustomSpreadSheet& book,
    const SpreadSheetCustomFormulaController* controller) const {
  // While the book holds its changes back (a load's, or any update's), a notice of changes the
  // sheet holds already hands nothing on. Step by step, Changed would then: drop no shown
  // value, mark no row, note nothing with the controller (and no formula, whose notice may ask
  // for a whole calculation), and add nothing to the sheet's changes.
  if (!book.IsLocked() || HasDisplayValue()) return false;
  // A formula's data notice may ask for a whole calculation, so it always takes the full way.
  if (changes.Has(SpreadSheetChange::sscData) && IsFormula()) return false;
  const bool valueOrStyle =
      changes.Has(SpreadSheetChange::sscData) || changes.Has(SpreadSheetChange::sscStyle);
  // Changed would mark the row's best fit as dirty here. That is nothing new only when the row has
  // a custom size or is marked already.
  if (valueOrStyle && !row.IsCustomSize() && !row.BestFitIsDirty()) return false;
  if (controller) {
    if (changes.Has(SpreadSheetChange::sscData) && controller->HasArrayFormulas()) return false;
    if (changes.Has(SpreadSheetChange::sscStyle) && controller->KeepsRangeSums()) return false;
    if (changes.Has(SpreadSheetChange::sscData) || numberFormatChanged) {
      if (!controller->NotingChangedCellChangesNothing()) return false;
      // Changed adds the data flag when a number format changes, so the flag is included before
      // the comparison below. The parameter is a copy, and the caller's set stays as it was.
      if (numberFormatChanged) changes.Include(SpreadSheetChange::sscData);
    }
  }
  // True when the sheet already holds every flag of the notice. With data and style held, a notice
  // of style alone adds nothing, but one of style and layout does.
  return view.Changes().Intersect(changes) == changes;
}

// Changed, with the common case of a notice that changes nothing answered where it is made.
[[gnu::always_inline]] inline void SpreadSheetCell::NoteChange(SpreadSheetChanges changes,
                                                               bool numberFormatChanged) {
  SpreadSheetTableRow* row = Row();
  SpreadSheetTableView* view = row->View();
  CustomSpreadSheet* book = view->SpreadSheet();
  if (!ChangeNoticeChangesNothing(changes, numberFormatChanged, *row, *view, *book,
                                  book->FormulaControllerIfAny()))
    Changed(changes, numberFormatChanged);
}

// Sends a change through in a fixed order: the kept display text and row fit first, then the
// formula controller, then the sheet. A changed number format is treated as changed data, because
// formulas may read the cell differently.
void SpreadSheetCell::Changed(SpreadSheetChanges changes, bool numberFormatChanged) {
  // The row and sheet are looked up once: a load sets every cell through here.
  SpreadSheetTableRow* row = Row();
  SpreadSheetTableView* view = row->View();
  CustomSpreadSheet* book = view->SpreadSheet();
  // The book has no formula controller while it is made or destroyed.
  SpreadSheetCustomFormulaController* controller = book->FormulaControllerIfAny();
  if (ChangeNoticeChangesNothing(changes, numberFormatChanged, *row, *view, *book, controller))
    return;
  if (changes.Has(SpreadSheetChange::sscData) || changes.Has(SpreadSheetChange::sscStyle)) {
    // The text is dropped for a style change too, since the format is part of it.
    DropDisplayValue();
    if (!row->IsCustomSize()) row->SetBestFitIsDirty(true);
  }
  if (controller && changes.Has(SpreadSheetChange::sscData) && controller->HasArrayFormulas()) {
    Area area;
    // A cell filled by an array formula does not report its result as new data, which would
    // otherwise count as an edit to follow to the formulas reading it.
    if (controller->FindArrayFormulaCell(view, row->Index(), ColumnIndex(), nullptr, area) == 2)
      changes.Exclude(SpreadSheetChange::sscData);  // a part of an array formula's result
  }
  // With no controller there is nothing to recalculate, and the sheet just takes the flags.
  if (!controller) {
    view->AddNotedChanges(changes);
    return;
  }
  // A style may change the number a range sum takes (a fraction shown as a date).
  if (changes.Has(SpreadSheetChange::sscStyle))
    controller->DropRangeSum(view, row->Index(), ColumnIndex());
  if (changes.Has(SpreadSheetChange::sscData)) {
    // A value is followed to the formulas reading it, as is a formula just added (which
    // the controller calculates); any other change of a formula changes what depends on
    // what, which only a whole calculation follows.
    if (IsFormula() && !controller->IsFreshFormula(value_.Formula))
      controller->NoteFullCalculation();
    else
      controller->NoteChangedCell(view, row->Index(), ColumnIndex());
  } else if (numberFormatChanged) {
    // What the formulas reading the cell take from it follows its number format (a number
    // formatted as a date reads as a date): they are calculated as after a change of value.
    controller->NoteChangedCell(view, row->Index(), ColumnIndex());
    changes.Include(SpreadSheetChange::sscData);
  }
  // The sheet takes the changes between Begin and End, so the controller knows that the data
  // change was already noted cell by cell. End must run on the failing path as well, hence the
  // catch.
  controller->BeginNotedDataChange();
  try {
    view->AddNotedChanges(changes);
  } catch (...) {
    controller->EndNotedDataChange();
    throw;
  }
  controller->EndNotedDataChange();
}

void SpreadSheetCell::SetAsBoolean(bool v) {
  if (DataType() == CellType::cdtBoolean && value_.Boolean == v) return;
  ValueSlot slot{};
  slot.Boolean = v;
  StoreValue(CellType::cdtBoolean, slot);
  NoteChange({SpreadSheetChange::sscData, SpreadSheetChange::sscModified});
}

void SpreadSheetCell::SetAsCurrency(int64_t scaled) {
  if (DataType() == CellType::cdtCurrency && value_.Currency == scaled) return;
  ValueSlot slot{};
  slot.Currency = scaled;
  StoreValue(CellType::cdtCurrency, slot);
  // The format is set after the value, because CheckDataFormat chooses it from the stored kind.
  CheckDataFormat();
  Changed({SpreadSheetChange::sscData, SpreadSheetChange::sscModified});
}

// Takes a date serial, tidies its float noise and stores it. The null date clears the cell, and a
// value outside the limits raises a conversion error.
void SpreadSheetCell::SetAsDateTime(double v) {
  if (v == kCellNullDate) {
    Clear();
    return;
  }
  // The negated test also turns away a NaN, which fails both comparisons.
  if (!(v >= kCellMinDate && v <= kCellMaxDate))
    throw core::ConvertException(
        core::Format(SpreadSheetText(u"sqeSpreadSheetInvalidDateTime"), {core::FloatToStr(v)}));
  // Float noise goes; a value within it of a whole millisecond is that millisecond, so
  // that a typed time keeps its seconds exactly.
  const double milliseconds = std::round(v * 86400000.0) / 86400000.0;
  // The tolerance of 5e-10 day is about 43 microseconds. For 10:30:15 the serial is
  // 0.4376736111...; nine decimals alone would give 0.437673611, which is 10:30:14.99999, so the
  // whole millisecond is kept instead.
  v = std::fabs(v - milliseconds) < 5e-10 ? milliseconds : std::round(v * 1e9) / 1e9;
  // Serials from 1 up to 61 move down by one day, because the worksheet's 1900 calendar counts a
  // 29 February that did not exist. 60 is stored as 59, while 61 and later stay as they are.
  if (v >= 1 && v < 61) v -= 1;
  if (DataType() == CellType::cdtDateTime && value_.Float == v) return;
  ValueSlot slot{};
  slot.Float = v;
  StoreValue(CellType::cdtDateTime, slot);
  CheckDataFormat();
  Changed({SpreadSheetChange::sscData, SpreadSheetChange::sscModified});
}

// Gives a freshly stored value a fitting number format. Currency sets its format each time; a date
// keeps a date format the cell already has.
void SpreadSheetCell::CheckDataFormat() {
  if (DataType() == CellType::cdtCurrency) {
    Style().DataFormat().SetFormatCodeID(7);
    return;
  }
  if (DataType() != CellType::cdtDateTime || IsDateTimeFormat()) return;
  const double v = value_.Float;
  // A serial with a time part, or 0, gets the helper's default format for that value; a whole day
  // gets format 14. So 45000.25 goes to the helper and 45000 does not.
  if (v != std::floor(v) || v == 0)
    Style().DataFormat().SetFormatCode(SpreadSheetDateTimeFormatHelper::GetDefaultFormat(v));
  else
    Style().DataFormat().SetFormatCodeID(14);
}

void SpreadSheetCell::SetAsError(SpreadSheetFormulaErrorCode v) {
  if (DataType() == CellType::cdtError && value_.Error == static_cast<uint8_t>(v)) return;
  ValueSlot slot{};
  slot.Error = static_cast<uint8_t>(v);
  StoreValue(CellType::cdtError, slot);
  Changed({SpreadSheetChange::sscData, SpreadSheetChange::sscModified});
}

void SpreadSheetCell::SetAsFloat(double v) {
  if (DataType() == CellType::cdtFloat && value_.Float == v) return;
  ValueSlot slot{};
  slot.Float = v;
  StoreValue(CellType::cdtFloat, slot);
  NoteChange({SpreadSheetChange::sscData, SpreadSheetChange::sscModified});
}

void SpreadSheetCell::SetAsInteger(int32_t v) {
  if (DataType() == CellType::cdtInteger && value_.Integer == v) return;
  ValueSlot slot{};
  slot.Integer = v;
  StoreValue(CellType::cdtInteger, slot);
  NoteChange({SpreadSheetChange::sscData, SpreadSheetChange::sscModified});
}

// Takes ownership of the formula, and ReleaseValue deletes it later. Null clears the cell, and
// passing the formula already held does nothing, which keeps it from being deleted and then stored
// again.
void SpreadSheetCell::SetAsFormula(SpreadSheetFormula* formula) {
  if (!formula) {
    Clear();
    return;
  }
  if (DataType() == CellType::cdtFormula && value_.Formula == formula) return;
  ValueSlot slot{};
  slot.Formula = formula;
  StoreValue(CellType::cdtFormula, slot);
  // Bound only after it is stored, so the formula finds itself in the cell. A formula that already
  // has a cell is left as it is.
  if (!formula->Cell()) formula->Bind(this);
  Changed({SpreadSheetChange::sscData, SpreadSheetChange::sscModified});
}

// Lets go of the formula without deleting it, for when the formula itself is leaving. The pointer
// check ignores a call from a formula the cell has already replaced.
void SpreadSheetCell::FormulaDetached(SpreadSheetFormula* formula) {
  if (DataType() != CellType::cdtFormula || value_.Formula != formula) return;
  value_.Formula = nullptr;
  SetDataType(CellType::cdtBlank);
  DropDisplayValue();
}

void SpreadSheetCell::SetAsSharedString(SpreadSheetSharedString* v) {
  if (!v) {
    Clear();
    return;
  }
  if (DataType() == CellType::cdtString && value_.String == v) return;
  // The cell's own reference is taken before StoreValue releases the old string. That reference
  // travels in the slot and is given back by ReleaseValue.
  v->AddRef();
  ValueSlot slot{};
  slot.String = v;
  StoreValue(CellType::cdtString, slot);
  NoteChange({SpreadSheetChange::sscData, SpreadSheetChange::sscModified});
}

// Stores the text as it stands, without looking for numbers or formulas; SetText does that.
void SpreadSheetCell::SetAsString(StringView v) {
  SetAsSharedString(SpreadSheet()->StringTable().Add(v));
}

// Chooses the setter by the variant's type. Integers of up to 32 signed bits stay integers, while
// unsigned 32-bit and 64-bit ones become floats, which hold whole numbers exactly only up to 2^53.
void SpreadSheetCell::SetAsVariant(const core::Variant& v) {
  using VT = core::VariantType;
  switch (v.Type()) {
    case VT::Empty:
    case VT::Null:
      Clear();
      return;
    case VT::Int8:
      SetAsInteger(v.AsInt8());
      return;
    case VT::Int16:
      SetAsInteger(v.AsInt16());
      return;
    case VT::Integer:
      SetAsInteger(v.AsInteger());
      return;
    case VT::Byte:
      SetAsInteger(v.AsByte());
      return;
    case VT::Word:
      SetAsInteger(v.AsWord());
      return;
    case VT::Single:
      SetAsFloat(v.AsSingle());
      return;
    case VT::Double:
      SetAsFloat(v.AsDouble());
      return;
    case VT::LongWord:
      SetAsFloat(static_cast<double>(v.AsLongWord()));
      return;
    case VT::Int64:
      SetAsFloat(static_cast<double>(v.AsInt64()));
      return;
    case VT::Currency:
      SetAsCurrency(v.AsCurrency());
      return;
    case VT::Date:
      SetAsDateTime(v.AsDate());
      return;
    case VT::Boolean:
      SetAsBoolean(v.AsBoolean());
      return;
    default:
      // Texts and other types are treated as typed input, so a variant holding "=A1" becomes a
      // formula and one holding "12" a number.
      SetText(core::VariantToText(v), true);
      return;
  }
}

// Empties the value and leaves the style. A cell that was blank already still sends a data notice,
// but is not marked as modified and records no undo.
void SpreadSheetCell::Clear() {
  const bool hadValue = DataType() != CellType::cdtBlank;
  if (hadValue) RecordValueChange();
  ReleaseValue();
  if (hadValue)
    Changed({SpreadSheetChange::sscData, SpreadSheetChange::sscModified});
  else
    Changed({SpreadSheetChange::sscData});
}

void SpreadSheetCell::Assign(const SpreadSheetCell& source) {
  if (&source == this) return;
  switch (source.DataType()) {
    case CellType::cdtString:
      // The text is added to this book's own string table, since the source cell may belong to
      // another workbook with a table of its own.
      SetAsSharedString(SpreadSheet()->StringTable().Add(source.value_.String->Value()));
      break;
    case CellType::cdtFormula: {
      // A formula has one owning cell, so the source keeps its own and this cell takes over the
      // clone.
      std::unique_ptr<SpreadSheetFormula> clone = source.value_.Formula->Clone();
      SetAsFormula(clone.release());
      break;
    }
    default:
      SetAsVariant(source.GetAsVariant());
      break;
  }
  // The style comes last: setting a date or currency value may put a number format on the cell,
  // and the source's style must replace it.
  SetStyleHandle(SpreadSheet()->CellStyles().AddClone(source.StyleHandle()));
}

// Swaps the values without undo records, notices or dropping display text, and moves no
// references, since each pointer simply changes owner. Both formulas are then told their new cell.
void SpreadSheetCell::ExchangeValues(SpreadSheetCell& other) {
  std::swap(value_, other.value_);
  // The kind and the raw tail; each keeps its own flags.
  for (size_t i = kTypeByte; i < kFlagsByte; ++i) std::swap(itemBytes_[i], other.itemBytes_[i]);
  if (IsFormula()) value_.Formula->Rebind(this);
  if (other.IsFormula()) other.value_.Formula->Rebind(&other);
}

// ---- Typing -------------------------------------------------------------------------------

void SpreadSheetCell::SetText(StringView text, bool formulaChecking) {
  SetTextChecked(text, formulaChecking, false);
}

// Unlike SetText, this makes a formula even in a cell formatted as text, where "=A1" would
// otherwise stay text.
void SpreadSheetCell::SetFormulaText(StringView text) {
  SetTextChecked(text, true, true);
}

void SpreadSheetCell::SetTextChecked(StringView text, bool formulaChecking,
                                     bool formulaInTextFormat) {
  SpreadSheetFormulaController& controller = SpreadSheet()->FormulaController();
  // One cell of a larger array formula cannot be changed by itself. The check is skipped while the
  // controller writes the array's own results, and an array formula of a single cell may be
  // replaced.
  if (!controller.UpdatingSlaveCells()) {
    Area area;
    if (controller.FindArrayFormulaCell(View(), RowIndex(), ColumnIndex(), nullptr, area) != 0 &&
        !IsSingleCellArea(area))
      throw SpreadSheetCannotChangePartOfArrayError(
          SpreadSheetText(u"sqeSpreadSheetCannotChangePartOfArray"));
  }
  // Asked before the text is set, because the current formula may be gone afterwards.
  const bool isArray = formulaChecking && IsFormula() && value_.Formula->IsArrayFormula();
  SpreadSheetTableView* view = View();
  // Setting text can send several notices (value, number format, word wrap), and the update holds
  // them together. It has to be ended on failure too, or the sheet would stay locked.
  view->BeginUpdate();
  try {
    SetTextCore(text, formulaChecking, isArray, formulaInTextFormat);
  } catch (...) {
    view->EndUpdate();
    throw;
  }
  view->EndUpdate();
}

void SpreadSheetCell::SetTextCore(StringView text, bool formulaChecking, bool isArray,
                                  bool formulaInTextFormat) {
  CustomSpreadSheet* book = SpreadSheet();
  SpreadSheetFormulaErrorCode code;
  core::Variant value;
  const SpreadSheetFormatHandle* format = FormatHandle();
  // The cases are tried in a fixed order: error text, text format, number or date, formula, plain
  // text. In a text-formatted cell "123" therefore stays text, although an error text still
  // becomes an error.
  if (TryTextToErrorCode(text, code) && code != SpreadSheetFormulaErrorCode::ecNone) {
    SetAsError(code);
  } else if (format && format->IsText() && !text.empty() &&
             !(formulaInTextFormat && IsFormulaText(text))) {
    SetAsString(text);
  } else if (String formatCode;
             TryTextToCellValue(text, value, formatCode, book->GetFormatSettings())) {
    // A number typed in a form of its own ("1,000", "0 1/2", "10:30:15 PM") is shown so
    // unless the cell has a format already. (Setting the value may replace the handle.)
    const bool general =
        !format || format->FormatCodeID() == 0 || format->FormatCode() == u"General";
    SetAsVariant(value);
    // Applied after the value so that the typed form wins over a format the value setter chose.
    // "1,000" in a General cell keeps its separator; a cell with a format of its own keeps that
    // format.
    if (!formatCode.empty() && general) Style().DataFormat().SetFormatCode(formatCode);
  } else if (formulaChecking && IsFormulaText(text)) {
    // Typing the same formula again changes nothing. An undo or redo in process and an array
    // formula still go through the parse.
    if (!book->History().InProcess() && IsFormula() && !isArray &&
        value_.Formula->SourceText() == text)
      return;
    SpreadSheetFormulaParser parser(book);
    auto formula = std::make_unique<SpreadSheetFormula>(nullptr);
    // The anchor is set before parsing, so relative references are resolved from this cell's
    // position.
    formula->SetAnchor(RowIndex(), ColumnIndex());
    formula->AttachForParsing(this);
    const bool parsed = parser.ParseFormula(text, formula.get()) &&
                        parser.ErrorCode() == SpreadSheetFormulaParserErrorCode::pecNone;
    // Detached again before it is handed over, because SetAsFormula binds only a formula that has
    // no cell yet.
    formula->AttachForParsing(nullptr);
    if (parsed) {
      formula->Validate();
      SetAsFormula(formula.release());
    } else {
      // A formula that does not parse is kept as the text typed, and the unfinished object is
      // deleted by its pointer.
      SetAsString(text);
    }
  } else {
    SetAsString(text);
  }
  // Text with a line break turns word wrap on, since DrawnText would otherwise draw it with the
  // breaks removed. Calling Style() here gives the cell an own style.
  if (DataType() == CellType::cdtString && IsLineBreakText(value_.String->Value()) &&
      !Style().WordWrap())
    Style().SetWordWrap(true);
}

// ---- Display ------------------------------------------------------------------------------

void SpreadSheetCell::SetShowFormula(DefaultBoolean v) {
  if (v == ShowFormula()) return;
  // Replaces only the bits of this setting; the same byte also holds the display text flag.
  itemBytes_[kFlagsByte] =
      static_cast<uint8_t>((itemBytes_[kFlagsByte] & ~kShowFormulaMask) | static_cast<uint8_t>(v));
  Changed({SpreadSheetChange::sscData, SpreadSheetChange::sscModified});
}

// Goes by what is shown, so a number that its format shows as text is not numeric here.
bool SpreadSheetCell::IsNumericValue() {
  const CellType t = DisplayValueDataType();
  return t == CellType::cdtCurrency || t == CellType::cdtFloat || t == CellType::cdtDateTime ||
         t == CellType::cdtInteger;
}

bool SpreadSheetCell::IsMultilineStyle(const SpreadSheetCellStyleHandle& style) {
  return HasState(style.States(), SpreadSheetCellState::csWordWrap) ||
         style.AlignVert() == SpreadSheetDataAlignVert::ssavJustify ||
         style.AlignVert() == SpreadSheetDataAlignVert::ssavDistributed;
}

// The style is asked first, since finding out whether the value is numeric may format the display
// text.
bool SpreadSheetCell::IsMultiline() {
  return IsMultilineStyle(*StyleHandle()) && !IsNumericValue();
}

bool SpreadSheetCell::IsMerged() const {
  return View()->MergedCells().Contains(RowIndex(), ColumnIndex());
}

// Returns the view's entry for this cell, refreshed when dirty or from an older display
// generation. A stale entry whose value and format code are unchanged keeps its text, and only the
// font is dropped.
const SpreadSheetCellDisplayValue& SpreadSheetCell::DisplayValue() {
  SpreadSheetTableView* view = View();
  SpreadSheetCellDisplayValue& dv = view->CellDisplayValue(this);
  // Marks that the view keeps an entry for this cell. HasDisplayValue and the change notices go by
  // this flag, so it must be set whenever an entry exists.
  itemBytes_[kFlagsByte] |= kDisplayValueFlag;
  if (!dv.IsDirty && dv.Generation == view->DisplayGeneration()) return dv;
  dv.IsDirty = false;
  dv.Generation = view->DisplayGeneration();
  dv.Font = nullptr;
  if (IsFormula() && ActualShowFormula()) {
    dv.FormattedValue.Reset();
    dv.FormattedValue.Text = value_.Formula->AsText();
    dv.FormattedValue.IsText = DefaultBoolean::bTrue;
    // The entry now holds formula source, not a formatted value. This stops the comparison below
    // from reusing it once results are shown again.
    dv.HasValue = false;
    return dv;
  }
  const core::Variant value = GetAsVariant();
  SpreadSheetFormatHandle* format = StyleHandle()->DataFormat();
  const String& code = format->FormatCode();
  // The types are compared as well as the values, because a date and a plain number can be equal
  // and yet be formatted differently.
  if (dv.HasValue && dv.FormatCode == code && dv.Value.Type() == value.Type() &&
      core::VariantEquals(dv.Value, value))
    return dv;
  dv.FormatCode = code;
  dv.Value = value;
  dv.HasValue = true;
  FormatShownValue(value, format, dv.FormattedValue);
  return dv;
}

// Formats a value into the result without touching the kept entry, so DisplayValue and
// FormatDisplayValue share it. A zero gives an empty result when the sheet hides zeros; a false
// boolean is not treated as zero.
void SpreadSheetCell::FormatShownValue(const core::Variant& value, SpreadSheetFormatHandle* format,
                                       SpreadSheetNumberFormatResult& result) {
  result.Clear();
  const bool zero = value.Type() != core::VariantType::Boolean && IsNumericVariant(value) &&
                    VariantIsZeroNumber(value);
  if (zero && !View()->Options().Actual(SpreadSheetTableViewOptions::ZeroValues)) return;
  CellType type = DataType();
  if (type == CellType::cdtFormula) {
    const FormulaError error = value_.Formula->ActualErrorCode();
    if (error != FormulaError::ecNone) {
      // The formatters take an error as its code, as an error cell holds it.
      format->Format(core::Variant(static_cast<int32_t>(error)), CellType::cdtError, result,
                     SpreadSheet()->GetFormatSettings());
      return;
    }
    // A formula cell is formatted by the kind of its result, since the formatter needs a value
    // kind.
    type = DataTypeOfVariant(value);
  }
  // A number in the General format is written straight, without the format's layers (a save
  // as text asks this of every cell). A zero goes the general way.
  if (!zero && type == CellType::cdtFloat && value.Type() == core::VariantType::Double &&
      format->Formatter().IsPlainGeneral()) {
    AppendFloatGeneralText(result.Text, SpreadSheet()->GetFormatSettings(), value.AsDouble());
    return;
  }
  format->Format(value, type, result, SpreadSheet()->GetFormatSettings());
}

// Appends the number's text and answers true, or leaves the output untouched and answers false so
// that the caller takes the general way. It must give the same text as FormatShownValue's
// shortcut.
bool SpreadSheetCell::AppendShownGeneralNumber(String& out) {
  // FormatShownValue's General shortcut, taken without the value's variant.
  if (HasDisplayValue()) return false;
  double number = 0;
  if (DataType() == CellType::cdtFloat) {
    number = value_.Float;
  } else if (DataType() == CellType::cdtFormula) {
    SpreadSheetFormula* formula = value_.Formula;
    if (ActualShowFormula() || formula->ActualErrorCode() != FormulaError::ecNone) return false;
    const core::Variant value = formula->ActualValue();
    if (value.Type() != core::VariantType::Double) return false;
    number = value.AsDouble();
  } else {
    return false;
  }
  // A zero may be shown empty; a date-formatted number is not in the General format.
  if (number == 0 || !StyleHandle()->DataFormat()->Formatter().IsPlainGeneral()) return false;
  AppendFloatGeneralText(out, SpreadSheet()->GetFormatSettings(), number);
  return true;
}

// Hands out a view into the shared string without copying it. It is valid only while the cell
// keeps that string, and is left unset when the answer is false.
bool SpreadSheetCell::ShownGeneralText(StringView& text) {
  if (HasDisplayValue() || DataType() != CellType::cdtString ||
      !StyleHandle()->DataFormat()->Formatter().IsPlainGeneral())
    return false;
  // The General format shows a text as it is, without the apostrophe that marks it typed.
  text = value_.String->Value();
  // Only the first apostrophe goes: 'abc is shown as abc, and ''abc as 'abc.
  if (!text.empty() && text[0] == u'\'') text.remove_prefix(1);
  return true;
}

// Gives the shown text without creating an entry in the view. The result refers either to an entry
// already kept or to the caller's scratch, so it must not outlive the scratch or the next change
// of the cell.
const SpreadSheetNumberFormatResult& SpreadSheetCell::FormatDisplayValue(
    SpreadSheetNumberFormatResult& scratch, SpreadSheetCellDataType& type) {
  if (HasDisplayValue()) {
    // Asking for the kind runs DisplayValue, which refreshes a stale entry. It must therefore come
    // before the entry is read on the next line.
    type = DisplayValueDataType();
    return View()->CellDisplayValue(this).FormattedValue;
  }
  if (IsFormula() && ActualShowFormula()) {
    scratch.Reset();
    scratch.Text = value_.Formula->AsText();
    scratch.IsText = DefaultBoolean::bTrue;
  } else {
    FormatShownValue(GetAsVariant(), StyleHandle()->DataFormat(), scratch);
  }
  type = scratch.IsText == DefaultBoolean::bTrue ? CellType::cdtString : ShownValueType();
  return scratch;
}

String SpreadSheetCell::DrawnText() {
  return DrawnText(DisplayValue().FormattedValue);
}

String SpreadSheetCell::DrawnText(const SpreadSheetNumberFormatResult& shown) {
  const String& text = shown.Text;
  if (!IsLineBreakText(text)) return text;
  // Where the format leaves open whether the result is text, the cell's kind decides. Text loses
  // its breaks unless the cell is multiline; other results keep them.
  const bool isText =
      shown.IsText == DefaultBoolean::bTrue ||
      (shown.IsText == DefaultBoolean::bDefault && DataType() == CellType::cdtString);
  return isText && !IsMultiline() ? WithoutLineBreaks(text) : text;
}

SpreadSheetCellDataType SpreadSheetCell::ShownValueType() const {
  if (DataType() != CellType::cdtFormula) return DataType();
  return value_.Formula->ActualErrorCode() != FormulaError::ecNone
             ? CellType::cdtError
             : DataTypeOfVariant(value_.Formula->ActualValue());
}

// Text shown by the format overrides the value's own kind, so a number in a text format reports as
// a string.
SpreadSheetCellDataType SpreadSheetCell::DisplayValueDataType() {
  const CellType type = ShownValueType();
  const SpreadSheetCellDisplayValue& dv = DisplayValue();
  if (dv.FormattedValue.IsText == DefaultBoolean::bTrue) return CellType::cdtString;
  return type;
}

// The flag and the view's entry go together; clearing only one would leave an entry nobody drops
// or a flag without an entry.
void SpreadSheetCell::DropKeptDisplayValue() {
  itemBytes_[kFlagsByte] &= static_cast<uint8_t>(~kDisplayValueFlag);
  View()->DropCellDisplayValue(this);
}

// Slims an idle cell by dropping its display text and turning an own style back into a plain
// handle. The look does not change, and Style() makes a new own style when needed.
void SpreadSheetCell::Dormant() {
  DropDisplayValue();
  if (SpreadSheetCellStyle* own = OwnStyle()) {
    SpreadSheetCellStyleHandle* handle = own->Handle();
    // Taken before the own style is destroyed, as that may give back the last other reference to
    // the handle. This reference then becomes the cell's.
    handle->AddRef();
    DropOwnStyle();
    style_.Handle = handle;
  }
}

void SpreadSheetCell::DropOwnStyle() {
  std::unique_ptr<SpreadSheetCellOwnStyle> own(style_.Own);
  // The flag changes with the slot, so nothing reads the dying own style as the cell's current
  // one.
  SetOwnsStyle(false);
  style_.Handle = nullptr;
}

// ---- Style --------------------------------------------------------------------------------

SpreadSheetCellStyle& SpreadSheetCell::Style() {
  if (!OwnsStyle()) {
    auto own = std::make_unique<SpreadSheetCellOwnStyle>(*this, style_.Handle);
    // Released only after the own style was built from it. If building throws, the cell still
    // holds its handle.
    style_.Handle->Release();
    style_.Own = own.release();
    SetOwnsStyle(true);
  }
  return style_.Own->Style();
}

void SpreadSheetCell::SetStyleHandle(SpreadSheetCellStyleHandle* handle) {
  if (!handle) return;
  // A cell with an own style passes the handle on, and that style sends the undo and change calls
  // back to the cell.
  if (SpreadSheetCellStyle* own = OwnStyle()) {
    own->SetHandle(handle);
    return;
  }
  if (handle == style_.Handle) return;
  RecordStyleChange();
  // Read before the swap, because the old handle may be gone after it. The pointer is later only
  // compared, never followed.
  const SpreadSheetFormatHandle* format = style_.Handle ? style_.Handle->DataFormat() : nullptr;
  if (SwapHandle(style_.Handle, handle))
    NoteChange({SpreadSheetChange::sscLayout, SpreadSheetChange::sscStyle},
               format != handle->DataFormat());
}

// Sends the notice for a style the cell was constructed with, and none when it is the standard
// one. It reads style_.Handle directly, so the cell must not have an own style yet.
void SpreadSheetCell::NoteStyleGiven(SpreadSheetCellStyleHandle* standard) {
  if (style_.Handle != standard)
    NoteChange({SpreadSheetChange::sscLayout, SpreadSheetChange::sscStyle},
               standard->DataFormat() != style_.Handle->DataFormat());
}

const SpreadSheetCustomFormatSettings& SpreadSheetCell::GetFormatSettings() {
  return SpreadSheet()->GetFormatSettings();
}

SpreadSheetCellStyles& SpreadSheetCell::GetCellStyles() {
  return SpreadSheet()->CellStyles();
}

// The own style keeps no settings or change handling of its own: this and the methods after it
// pass the calls on to the cell that owns it.
const SpreadSheetCustomFormatSettings& SpreadSheetCellOwnStyle::GetFormatSettings() {
  return cell_.GetFormatSettings();
}

void SpreadSheetCellOwnStyle::CellStyleChanged() {
  cell_.CellStyleChanged();
}

void SpreadSheetCellOwnStyle::CellStyleChanging() {
  cell_.CellStyleChanging();
}

void SpreadSheetCellOwnStyle::ProcessStyleChanges(SpreadSheetCellStyleHandle* prevStyle,
                                                  SpreadSheetCellStyleHandle* newStyle) {
  cell_.ProcessStyleChanges(prevStyle, newStyle);
}

SpreadSheetCellStyles& SpreadSheetCellOwnStyle::GetCellStyles() {
  return cell_.GetCellStyles();
}

void SpreadSheetCell::CellStyleChanged() {
  Changed({SpreadSheetChange::sscLayout, SpreadSheetChange::sscStyle});
}

void SpreadSheetCell::ProcessStyleChanges(SpreadSheetCellStyleHandle* prevStyle,
                                          SpreadSheetCellStyleHandle* newStyle) {
  // The runs of a rich text follow a change of the cell font, on a copy: the interned
  // original may be shared by other cells.
  if (prevStyle && newStyle && prevStyle->Font() != newStyle->Font() &&
      DataType() == CellType::cdtString && value_.String->GetKind() == 1) {
    auto* shared = static_cast<SpreadSheetFormattedSharedString*>(value_.String);
    auto* copy =
        static_cast<SpreadSheetFormattedSharedString*>(shared->CreateObject(shared->Value()));
    SpreadSheetSharedStringTable& table = SpreadSheet()->StringTable();
    copy->SetTable(&table);
    // The runs are copied before their fonts are updated, so the change from the old cell font to
    // the new one touches only the copy.
    copy->Runs().Assign(shared->Runs());
    copy->UpdateRunFonts(prevStyle->Font(), newStyle->Font());
    SetAsSharedString(table.Add(copy));
  }
  // A differing number format is passed on, so that formulas reading the cell are calculated
  // again.
  Changed({SpreadSheetChange::sscStyle, SpreadSheetChange::sscModified},
          prevStyle && newStyle && prevStyle->DataFormat() != newStyle->DataFormat());
}

bool SpreadSheetCell::GetAsRTF(String& text) {
  text.clear();
  return SpreadSheetTextService::Current().GetAsRTF(*this, text);
}

bool SpreadSheetCell::SetAsRTF(StringView text) {
  return SpreadSheetTextService::Current().SetAsRTF(*this, text);
}

// ---- Text ---------------------------------------------------------------------------------

String SpreadSheetCell::GetReference(SpreadSheetCellReferenceOptions options) const {
  return GetReference(options, SpreadSheet()->OptionsView().R1C1Reference());
}

// Builds the reference from the current position, with the sheet's caption at hand for options
// that ask for the sheet name.
String SpreadSheetCell::GetReference(SpreadSheetCellReferenceOptions options, bool r1c1) const {
  String text;
  CellToReferenceText(RowIndex(), ColumnIndex(), r1c1, text, View()->GetCaption(), options);
  return text;
}

// ---- The formula engine's view ------------------------------------------------------------

SpreadSheetFormulaErrorCode SpreadSheetCell::ErrorCode() const {
  return GetAsError();
}

SpreadSheetCustomFormula* SpreadSheetCell::Formula() const {
  return GetAsFormula();
}

// A cell in a text format is not numeric for formulas, even when it holds a number. Booleans are
// not numeric either, and a formula goes by its result.
bool SpreadSheetCell::IsNumeric() const {
  const SpreadSheetFormatHandle* format = FormatHandle();
  if (format && format->IsText()) return false;
  switch (DataType()) {
    case CellType::cdtCurrency:
    case CellType::cdtFloat:
    case CellType::cdtDateTime:
    case CellType::cdtInteger:
      return true;
    case CellType::cdtFormula:
      return value_.Formula->ActualValue().IsNumeric();
    default:
      return false;
  }
}

// ---- Native stream form -------------------------------------------------------------------

void SpreadSheetCell::LoadFromStream(Reader& reader, SpreadSheetFormulaAsTextInfoList* formulas) {
  // The record replaces whatever the cell held, so a blank record leaves the cell empty.
  Clear();
  const uint8_t kind = reader.ReadByte();
  // Checked before the cast, so a kind beyond the last known one raises a format error instead of
  // becoming an invalid enumerator.
  if (kind > static_cast<uint8_t>(CellType::cdtFormula))
    throw SpreadSheetFormatError(SpreadSheetText(u"sqeSpreadSheetInvalidCellRecord"));
  const CellType type = static_cast<CellType>(kind);
  if (type == CellType::cdtString) {
    SetAsSharedString(SpreadSheet()->StringTable().LoadItemFromStream(reader));
  } else if (type == CellType::cdtFormula) {
    // A formula record needs a list to take it; without one the record is refused. No value is
    // stored here for a formula, since the list reads the rest of the record.
    if (!formulas)
      throw SpreadSheetFormatError(SpreadSheetText(u"sqeSpreadSheetInvalidCellRecord"));
    formulas->AddFromStream(this, reader);
  } else if (type != CellType::cdtBlank) {
    // Plain values take ten bytes whatever their kind: eight for the value slot and two for the
    // raw tail.
    std::vector<uint8_t> raw = reader.ReadBytes(10);
    ValueSlot slot{};
    std::memcpy(slot.Raw, raw.data(), 8);
    // Made a proper boolean, since the stored byte may be other than 0 or 1 and such a bool would
    // be undefined to read.
    if (type == CellType::cdtBoolean) slot.Boolean = raw[0] != 0;
    if (type == CellType::cdtError &&
        raw[0] > static_cast<uint8_t>(SpreadSheetFormulaErrorCode::ecNA))
      throw SpreadSheetFormatError(SpreadSheetText(u"sqeSpreadSheetInvalidCellRecord"));
    // Infinities and NaN are refused, so a loaded float or date is finite.
    if ((type == CellType::cdtFloat || type == CellType::cdtDateTime) && !std::isfinite(slot.Float))
      throw SpreadSheetFormatError(SpreadSheetText(u"sqeSpreadSheetInvalidCellRecord"));
    StoreValue(type, slot);
    // Set after StoreValue, which clears the tail while releasing the old value.
    itemBytes_[kRawTailByte] = raw[8];
    itemBytes_[kRawTailByte + 1] = raw[9];
  } else if (reader.Version() <= 8) {
    // Up to version 8 blank records carry the ten value bytes as well. They must be skipped, or
    // the next record would be read from the wrong place.
    reader.Skip(10);
  }
  Changed({SpreadSheetChange::sscData});
}

// Writes the kind and then what LoadFromStream expects for it. A blank cell is its kind byte
// alone, the form read for versions above 8.
void SpreadSheetCell::SaveToStream(Writer& writer) {
  writer.WriteByte(static_cast<uint8_t>(DataType()));
  switch (DataType()) {
    case CellType::cdtBlank:
      return;
    case CellType::cdtString:
      value_.String->SaveToStream(writer);  // its kind first
      return;
    case CellType::cdtFormula:
      SpreadSheetFormulaAsTextInfo::SaveFormulaToStream(value_.Formula, writer);
      return;
    default: {
      uint8_t raw[10] = {};
      std::memcpy(raw, value_.Raw, 8);
      if (DataType() == CellType::cdtBoolean) {
        // A boolean or an error uses one byte of the slot, so the other seven are written as zeros
        // and equal values give equal records.
        std::memset(raw, 0, 8);
        raw[0] = value_.Boolean ? 1 : 0;
      } else if (DataType() == CellType::cdtError) {
        std::memset(raw, 0, 8);
        raw[0] = value_.Error;
      } else if (DataType() == CellType::cdtInteger) {
        // An integer fills the first four bytes, and the rest are cleared for the same reason.
        std::memset(raw + 4, 0, 4);
      }
      // The tail goes back out as it was loaded; for a value set since then it is zero.
      raw[8] = itemBytes_[kRawTailByte];
      raw[9] = itemBytes_[kRawTailByte + 1];
      writer.WriteBytes(raw, 10);
      return;
    }
  }
}

}  // namespace qv::sheet
