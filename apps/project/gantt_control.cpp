// The Project window's Gantt control: the sheets' columns with the model command each
// edited cell runs, the rows and bars handed to the Gantt view, the timeline, the keys,
// and one refresh of the view after the outermost update.
#include "apps/project/gantt_control.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "apps/project/gantt_dialogs.h"
#include "core/exception.h"
#include "platform/text/date_format.h"
#include "platform/text/date_time_text.h"
#include "platform/text/locale_format.h"
#include "platform/ui/services/message_dialog.h"
#include "project/commands/extended_attribute_commands.h"
#include "project/commands/recurrence_commands.h"
#include "project/commands/resource_commands.h"
#include "project/commands/task_predecessor_commands.h"
#include "project/commands/task_structure_commands.h"
#include "project/model/calendars.h"
#include "project/model/data_model.h"
#include "project/model/extended_attributes.h"
#include "project/model/history.h"
#include "project/model/resources.h"
#include "project/model/tasks.h"

namespace qv::apps::project {

namespace ui = platform::ui;
using core::String;
using prj::GanttControlModelElementListItem;
using prj::GanttControlResource;
using prj::GanttControlTask;
using prj::GanttTaskAssignedValue;

// A column of a sheet: the text of its cells and the command that stores an edit.
class GanttSheetColumn : public prj::GanttControlSheetColumn {
 public:
  using TextFn = std::function<String(GanttControlModelElementListItem*)>;
  using MakeFn = std::function<std::unique_ptr<prj::GanttControlCommand>(
      prj::GanttControlBase*, GanttControlModelElementListItem*, const String&)>;
  // An empty `make` is how a column says it is read-only: CanEdit and CreateChangeCommand both
  // test it. The column has no index or options yet; GanttSheetView::AddColumn sets those when the
  // sheet takes it over.
  GanttSheetColumn(String caption, int32_t width, TextFn text, MakeFn make)
      : text_(std::move(text)), make_(std::move(make)) {
    SetCaption(std::move(caption));
    SetWidth(width);
  }
  bool CanEdit() const override { return bool(make_); }
  // A null result means there is nothing to run. That happens for a column without a maker, and
  // also when the maker itself refuses the text, as the date columns do after showing their
  // warning.
  std::unique_ptr<prj::GanttControlCommand> CreateChangeCommand(
      prj::GanttControlBase* control, GanttControlModelElementListItem* item,
      const core::Variant& value) const override {
    return make_ ? make_(control, item, prj::VariantToString(value)) : nullptr;
  }
  String Text(GanttControlModelElementListItem* item) const { return text_(item); }
  // Read by GanttSheetView::ViewColumns when the columns are handed to the widget, so a later
  // change shows after the next ColumnsChanged or view switch.
  bool RightAligned = false;
  String FieldName;  // the custom field a column shows; empty for the built-in ones

 private:
  TextFn text_;
  MakeFn make_;
};

namespace gantt_control_detail {

// The rows of a sheet: a task or resource list, without its first item when that is the
// project's own (the root task, the default resource, UID 0).
class ListProvider : public prj::GanttControlSheetCustomDataProvider {
 public:
  // Neither pointer is owned. `tasks` must agree with the real type of `list`, because every cast
  // in this class is chosen by that flag and is unchecked.
  ListProvider(GanttSheetView* sheet, prj::GanttControlModelElementList* list, bool tasks)
      : sheet_(sheet), list_(list), tasks_(tasks) {}
  // How far provider indexes lie behind list indexes. It is worked out on each call because the
  // list can be emptied and refilled. With UIDs 0, 1, 2 in the list, Offset is 1, Count gives 2
  // and provider index 0 is list index 1; with UIDs 1, 2 it is 0 and the indexes agree.
  int32_t Offset() const {
    if (list_->Count() == 0) return 0;
    auto* first = static_cast<prj::GanttControlModelUIDElement*>(list_->GetItem(0));
    return first->UID() == 0 ? 1 : 0;
  }
  int32_t Count() const override { return list_->Count() - Offset(); }
  GanttControlModelElementListItem* GetItem(int32_t index) const override {
    return list_->GetItem(index + Offset());
  }
  // The project's own first item gives 0 - 1 = -1, the same answer as an item that is not in the
  // list, so callers treat any negative result as "has no row".
  int32_t IndexOf(const GanttControlModelElementListItem* item) const override {
    const int32_t i = list_->IndexOf(item);
    return i < 0 ? -1 : i - Offset();
  }
  // The new item is fetched back as the last one of the list, by list index, so no offset is
  // applied here.
  GanttControlModelElementListItem* AppendBlank() override {
    if (tasks_)
      static_cast<prj::GanttControlTasks*>(list_)->AppendBlank();
    else
      static_cast<prj::GanttControlResources*>(list_)->AppendBlank();
    return list_->GetItem(list_->Count() - 1);
  }
  // `index` counts rows of the sheet; adding the offset keeps a row inserted at 0 behind the
  // project's own item. The new item is marked blank so that the sheet shows it empty.
  void InsertBlank(int32_t index) override {
    if (tasks_) {
      prj::GanttControlTask* task =
          static_cast<prj::GanttControlTasks*>(list_)->Insert(index + Offset());
      task->SetBlank(true);
    } else {
      prj::GanttControlResource* r =
          static_cast<prj::GanttControlResources*>(list_)->Insert(index + Offset());
      r->SetBlank(true);
    }
  }
  void Move(GanttControlModelElementListItem* item, int32_t newIndex) override;
  bool IsBlank(const GanttControlModelElementListItem* item) const override {
    return tasks_ ? static_cast<const GanttControlTask*>(item)->Blank()
                  : static_cast<const GanttControlResource*>(item)->Blank();
  }
  bool IsExpanded(const GanttControlModelElementListItem* item) const override;
  void Expand(GanttControlModelElementListItem* item) override { SetExpanded(item, true); }
  void Collapse(GanttControlModelElementListItem* item) override { SetExpanded(item, false); }
  // Extract and Insert both take sheet indexes, so an item taken out at one index can be put back
  // with the same number. Ownership passes to the caller and back again.
  std::unique_ptr<GanttControlModelElementListItem> Extract(int32_t index) override {
    return list_->Extract(GetItem(index));
  }
  void Insert(int32_t index, std::unique_ptr<GanttControlModelElementListItem> item) override {
    list_->Insert(index + Offset(), std::move(item));
  }

 private:
  void SetExpanded(GanttControlModelElementListItem* item, bool expanded);

  GanttSheetView* sheet_;
  prj::GanttControlModelElementList* list_;
  bool tasks_;
};

// A day an exception of the calendar (or of a calendar it is based on) takes out of work: a
// holiday, a daily exception not worked over a period that covers the day.
bool IsHoliday(const prj::GanttControlCalendar& calendar, double day) {
  int depth = 0;  // a chain of bases is short; a loop in one ends here
  for (const prj::GanttControlCalendar* c = &calendar; c && depth < 16;
       c = c->BaseCalendar(), ++depth) {
    const prj::GanttControlCalendarExceptions& exceptions = *c->Exceptions();
    for (int32_t i = 0; i < exceptions.Count(); ++i) {
      const prj::GanttControlCalendarException* e = exceptions.GetItem(i);
      const prj::GanttControlTimePeriod* period = e->TimePeriod();
      // Left out are exceptions without a period, those that are worked, and those whose type or
      // repeat period is above 1.
      if (!period || e->Workday() || e->Type() > 1 || e->Period() > 1) continue;
      // The day is the half-open span from `day` to `day + 1`. A period from 100.0 to 101.0 covers
      // day 100 (100 < 101 and 101 > 100) but not day 101, since 101 > 101 is false.
      if (period->FromDate() < day + 1 && period->ToDate() > day) return true;
    }
  }
  return false;
}

// Unchecked: the caller must know that the item comes from the task list. A null item stays null,
// which FocusedTask relies on for a row without data.
GanttControlTask* AsTask(GanttControlModelElementListItem* item) {
  return static_cast<GanttControlTask*>(item);
}
GanttControlResource* AsResource(GanttControlModelElementListItem* item) {
  return static_cast<GanttControlResource*>(item);
}

// `bit` must name the same value that is passed in `value`. An unassigned date gives an empty cell
// instead of a formatted default number.
String DateText(const GanttControlTask* task, GanttTaskAssignedValue bit, double value) {
  return task->IsValueAssigned(bit) ? platform::text::DateToStrLocale(value) : String();
}

String DurationText(const GanttControlTask* task) {
  try {
    const core::Variant v = task->DurationAsDisplayValue();
    return v.IsNull() ? String() : prj::VariantToString(v);
  } catch (const std::exception&) {
    return String();  // a value that cannot be shown stays empty
  }
}

// A value that can be shown as a duration is shown that way; otherwise its plain value is used. No
// value list, no value for the field and a failed conversion all give an empty text, so painting a
// cell does not throw for them.
String ExtendedValueText(prj::GanttControlExtendedAttributeValues* values, const String& field) {
  if (!values) return String();
  prj::GanttControlExtendedAttributeValue* v = values->GetItem(core::Variant(field));
  if (!v) return String();
  try {
    const core::Variant shown = v->DurationAsDisplayValue();
    if (!shown.IsNull()) return prj::VariantToString(shown);
    return prj::VariantToString(v->Value());
  } catch (const std::exception&) {
    return String();
  }
}

// A typed date in the user's short patterns; an empty text clears the date.
bool ParseDateCell(const String& text, core::Variant& value) {
  if (core::Trim(text).empty()) {
    value = core::Variant::Null();
    return true;
  }
  double date = 0;
  // On failure `value` is left untouched, so the caller has to look at the result before using it.
  if (!platform::text::TryReadDateTime(text, platform::text::UserDateFormatSettings(),
                                       platform::text::UserDecimalSeparator(), date))
    return false;
  value = core::Variant::FromDate(date);
  return true;
}

// Makes the maker for commands constructed from control, task and typed text. The text goes
// through unparsed, so reading it is the command's work, and a bad entry shows up as whatever the
// command throws when it runs.
template <class Command>
GanttSheetColumn::MakeFn TaskCommand() {
  return [](prj::GanttControlBase* c, GanttControlModelElementListItem* item,
            const String& text) -> std::unique_ptr<prj::GanttControlCommand> {
    return std::make_unique<Command>(c, AsTask(item), core::Variant(text));
  };
}

// Unlike TaskCommand, the text is parsed here, so the command receives a date, or Null for a
// cleared cell. An unreadable date is reported at once and gives no command, leaving the task as
// it was.
template <class Command>
GanttSheetColumn::MakeFn TaskDateCommand() {
  return [](prj::GanttControlBase* c, GanttControlModelElementListItem* item,
            const String& text) -> std::unique_ptr<prj::GanttControlCommand> {
    core::Variant value;
    if (!ParseDateCell(text, value)) {
      c->ShowMessageBox(prj::GanttControlMessageKind::Warning,
                        u"\"" + text + u"\" is not a valid date.");
      return nullptr;
    }
    return std::make_unique<Command>(c, AsTask(item), value);
  };
}

template <class Command>
GanttSheetColumn::MakeFn ResourceCommand() {
  return [](prj::GanttControlBase* c, GanttControlModelElementListItem* item,
            const String& text) -> std::unique_ptr<prj::GanttControlCommand> {
    return std::make_unique<Command>(c, AsResource(item), core::Variant(text));
  };
}

// Leaving out `make` gives a read-only column, as for the ID.
std::unique_ptr<GanttSheetColumn> MakeColumn(String caption, int32_t width,
                                             GanttSheetColumn::TextFn text,
                                             GanttSheetColumn::MakeFn make = nullptr) {
  return std::make_unique<GanttSheetColumn>(std::move(caption), width, std::move(text),
                                            std::move(make));
}

// The chart's columns: ID, mode, name, duration, start, finish, predecessors, resources.
void AddTaskColumns(GanttSheetView& sheet, const ui::GanttView& view) {
  // This text is not wrapped in unlessBlank, so a blank row still shows its number.
  auto id = MakeColumn(u"ID", 40, [](GanttControlModelElementListItem* item) {
    return core::U16(std::to_string(AsTask(item)->ID()));
  });
  id->RightAligned = true;
  sheet.AddColumn(std::move(id));
  // Takes a plain function pointer, so only lambdas without captures fit. The text function is not
  // called for a blank task, so the functions below need no blank test of their own.
  const auto unlessBlank = [](String (*text)(GanttControlTask*)) {
    return [text](GanttControlModelElementListItem* item) {
      GanttControlTask* task = AsTask(item);
      return task->Blank() ? String() : text(task);
    };
  };
  // The mode column is as wide as its longer text, in the sheet's font.
  const int32_t modeWidth =
      std::max({110, view.TextWidth(u"Manually Scheduled"), view.TextWidth(u"Auto Scheduled")}) +
      2 * sheet.TextPadding() + 4;
  sheet.AddColumn(MakeColumn(u"Task Mode", modeWidth, unlessBlank([](GanttControlTask* t) {
                               return String(t->RealManual() ? u"Manually Scheduled"
                                                             : u"Auto Scheduled");
                             }),
                             TaskCommand<prj::GanttControlChangeTaskManualCommand>()));
  // TreeViewColumn and MeasureColumnContentWidth find the outline column by exactly this caption
  // together with an empty FieldName. A change of the text here has to be made there too.
  sheet.AddColumn(MakeColumn(u"Task Name", 220,
                             unlessBlank([](GanttControlTask* t) { return t->Name(); }),
                             TaskCommand<prj::GanttControlChangeTaskNameCommand>()));
  sheet.AddColumn(
      MakeColumn(u"Duration", 80, unlessBlank([](GanttControlTask* t) { return DurationText(t); }),
                 [](prj::GanttControlBase* c, GanttControlModelElementListItem* item,
                    const String& text) -> std::unique_ptr<prj::GanttControlCommand> {
                   return std::make_unique<prj::GanttControlChangeTaskDurationValueCommand>(
                       c, AsTask(item), core::Variant(text));
                 }));
  sheet.AddColumn(MakeColumn(u"Start", 90, unlessBlank([](GanttControlTask* t) {
                               return DateText(t, GanttTaskAssignedValue::Start, t->Start());
                             }),
                             TaskDateCommand<prj::GanttControlChangeTaskStartCommand>()));
  sheet.AddColumn(MakeColumn(u"Finish", 90, unlessBlank([](GanttControlTask* t) {
                               return DateText(t, GanttTaskAssignedValue::Finish, t->Finish());
                             }),
                             TaskDateCommand<prj::GanttControlChangeTaskFinishCommand>()));
  sheet.AddColumn(MakeColumn(u"Predecessors", 100, unlessBlank([](GanttControlTask* t) {
                               // Reading the list makes it, so only an existing one is read.
                               return t->IsValueAssigned(GanttTaskAssignedValue::PredecessorLinks)
                                          ? t->PredecessorLinks()->ToString()
                                          : String();
                             }),
                             [](prj::GanttControlBase* c, GanttControlModelElementListItem* item,
                                const String& text) -> std::unique_ptr<prj::GanttControlCommand> {
                               // A link that cannot be made (circular, twice, to its own
                               // summary) is refused with its message, as in Task Information,
                               // instead of being left out in silence.
                               auto command =
                                   std::make_unique<prj::GanttControlChangeTaskPredecessorsCommand>(
                                       c, AsTask(item), core::Variant(text));
                               command->SetRaiseValidateException(true);
                               return command;
                             }));
  sheet.AddColumn(MakeColumn(u"Resource Names", 140,
                             unlessBlank([](GanttControlTask* t) { return t->ResourceName(); }),
                             TaskCommand<prj::GanttControlChangeTaskResourcesCommand>()));
}

void AddResourceColumns(GanttSheetView& sheet, prj::GanttControlDataModel& model) {
  // Holds a std::function, not a pointer as in AddTaskColumns, because the Base Calendar text
  // captures the model. That capture is by reference, so the model must outlive the sheet's
  // columns.
  const auto unlessBlank = [](std::function<String(GanttControlResource*)> text) {
    return [text](GanttControlModelElementListItem* item) {
      GanttControlResource* r = AsResource(item);
      return r->Blank() ? String() : text(r);
    };
  };
  sheet.AddColumn(MakeColumn(u"Resource Name", 180,
                             unlessBlank([](GanttControlResource* r) { return r->Name(); }),
                             ResourceCommand<prj::GanttControlChangeResourceNameCommand>()));
  sheet.AddColumn(MakeColumn(u"Type", 80, unlessBlank([](GanttControlResource* r) {
                               switch (r->Type()) {
                                 case prj::GanttControlResourceType::Material:
                                   return String(u"Material");
                                 case prj::GanttControlResourceType::Cost:
                                   return String(u"Cost");
                                 // Any type other than Material and Cost reads as Work.
                                 default:
                                   return String(u"Work");
                               }
                             }),
                             ResourceCommand<prj::GanttControlChangeResourceTypeCommand>()));
  sheet.AddColumn(MakeColumn(u"Group", 110,
                             unlessBlank([](GanttControlResource* r) { return r->Group(); }),
                             ResourceCommand<prj::GanttControlChangeResourceGroupCommand>()));
  sheet.AddColumn(
      MakeColumn(u"Base Calendar", 120, unlessBlank([&model](GanttControlResource* r) {
                   if (!r->IsValueAssigned(prj::GanttResourceAssignedValue::CalendarUID))
                     return String();
                   auto* c = static_cast<prj::GanttControlCalendar*>(
                       model.Calendars()->GetItemByUID(r->CalendarUID()));
                   // A resource's own calendar is not its base: the base is the calendar
                   // that one derives from ("Standard").
                   if (c && !c->IsBaseCalendar())
                     if (prj::GanttControlCalendar* base = c->BaseCalendar()) c = base;
                   // A UID that finds no calendar gives an empty cell.
                   return c ? c->Name() : String();
                 }),
                 ResourceCommand<prj::GanttControlChangeResourceCalendarUIDCommand>()));
}

}  // namespace gantt_control_detail

// ---------------------------------------------------------------------------------------
// The sheets

GanttSheetView::GanttSheetView(GanttControl* control, prj::GanttControlViewType type,
                               uint8_t elemType)
    : prj::GanttControlView(control), owner_(control), type_(type), elemType_(elemType) {
  using gantt_control_detail::ListProvider;
  prj::GanttControlDataModel& model = control->DataModel();
  // The element type decides the list, the provider's flag and the set of columns together; they
  // have to match, since the columns' text functions cast the provider's items without a check.
  // The task columns measure text, so the control's widget must already exist here.
  if (elemType == prj::kExtendedAttributeTaskElemType) {
    provider_ = std::make_unique<ListProvider>(this, model.Tasks(), true);
    gantt_control_detail::AddTaskColumns(*this, control->Widget());
  } else {
    provider_ = std::make_unique<ListProvider>(this, model.Resources(), false);
    gantt_control_detail::AddResourceColumns(*this, model);
  }
}

GanttSheetView::~GanttSheetView() = default;

prj::GanttControlBase* GanttSheetView::Control() const {
  return owner_;
}

// Two kinds of row number meet in this class. The widget counts the rows it shows, while callers
// of the sheet use item indexes of the provider, which include rows hidden under a collapsed
// summary. ItemIndexOfRow and RowOfItemIndex convert between them. An inactive sheet answers from
// its saved position, because the widget then shows another view.
int32_t GanttSheetView::FocusedRowIndex() const {
  const int32_t row = Active() ? owner_->view_.FocusedRow() : savedRow_;
  return ItemIndexOfRow(row);
}

// A position among the visible columns, not an index into columns_; ColumnOfViewPosition makes the
// index.
int32_t GanttSheetView::FocusedColumnIndex() const {
  return Active() ? owner_->view_.FocusedColumn() : savedColumn_;
}

// Mind the order: this method takes column then row, the widget takes row then column. `row` is an
// item index and is converted before it is either shown or saved.
void GanttSheetView::SetFocusedCell(int32_t column, int32_t row) {
  const int32_t viewRow = RowOfItemIndex(row);
  if (Active())
    owner_->view_.SetFocusedCell(viewRow, column);
  else
    savedRow_ = viewRow, savedColumn_ = column;
}

int32_t GanttSheetView::FirstVisibleRowIndex() const {
  return ItemIndexOfRow(Active() ? owner_->view_.TopRow() : savedTop_);
}

int32_t GanttSheetView::FirstVisibleColumnIndex() const {
  return Active() ? owner_->view_.LeftColumn() : savedLeft_;
}

void GanttSheetView::SetFirstVisibleColumnIndex(int32_t value) {
  if (Active())
    owner_->view_.SetLeftColumn(value);
  else
    savedLeft_ = value;
}

// The width is kept even while the sheet is active, unlike the scroll position, because
// ShowActiveView sets it from this field each time the sheet comes up.
void GanttSheetView::SetRowHeaderWidth(int32_t value) {
  rowHeaderWidth_ = value;
  if (Active()) owner_->view_.SetRowHeaderWidth(value);
}

// The saved value is a view row, not an item index, which is what ShowActiveView hands straight to
// the widget.
void GanttSheetView::SetFirstVisibleRowIndex(int32_t value) {
  if (Active())
    owner_->view_.SetTopRow(RowOfItemIndex(value));
  else
    savedTop_ = RowOfItemIndex(value);
}

prj::GanttControlSheetColumn* GanttSheetView::FocusedColumn() const {
  const int32_t c = ColumnOfViewPosition(FocusedColumnIndex());
  return c >= 0 ? columns_[size_t(c)].get() : nullptr;
}

// Counts `position` down over the visible columns and skips hidden ones. With columns visible,
// hidden, visible, position 1 drops to 0 at index 0, index 1 does not count, and index 2 is
// returned. A position past the last visible column gives -1.
int32_t GanttSheetView::ColumnOfViewPosition(int32_t position) const {
  if (position < 0) return -1;
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i]->Visible() && position-- == 0) return int32_t(i);
  return -1;
}

prj::GanttControlSheetColumn* GanttSheetView::Column(int32_t index) const {
  return index >= 0 && size_t(index) < columns_.size() ? columns_[size_t(index)].get() : nullptr;
}

// `toIndex` is the place the column has when the move is done. Moving A from 0 to 2 in A B C D
// first leaves B C D, then gives B C A D. The clamp to count - 1 equals the length after the
// erase, so the largest target appends.
void GanttSheetView::MoveColumn(int32_t fromIndex, int32_t toIndex) {
  const int32_t count = int32_t(columns_.size());
  if (fromIndex < 0 || fromIndex >= count) return;
  toIndex = std::clamp(toIndex, 0, count - 1);
  auto column = std::move(columns_[size_t(fromIndex)]);
  columns_.erase(columns_.begin() + fromIndex);
  columns_.insert(columns_.begin() + toIndex, std::move(column));
  // All indexes are renumbered, since a move shifts the columns in between as well.
  // ShowColumnCaptionEditor and the column drag command depend on Index() being the place in
  // columns_.
  for (size_t i = 0; i < columns_.size(); ++i) columns_[i]->SetIndex(int32_t(i));
  ColumnsChanged();
}

// An inactive sheet has nothing to do, as ShowActiveView hands over the columns when it is shown.
// The tree column is sent again because moving or hiding a column before it changes its position.
void GanttSheetView::ColumnsChanged() {
  if (!Active()) return;
  owner_->view_.SetAutoRowHeight(Options().CellAutoHeight);
  owner_->view_.SetColumns(ViewColumns());
  owner_->view_.SetTreeColumn(owner_->TreeViewColumn());
  owner_->view_.Invalidate();
}

// Null on the resource sheet, whose items are not tasks and must not reach the cast.
GanttControlTask* GanttSheetView::FocusedTask() const {
  if (elemType_ != prj::kExtendedAttributeTaskElemType) return nullptr;
  return gantt_control_detail::AsTask(FocusedDataItem());
}

// The visible dates are read from and written to the widget even when this sheet is inactive;
// unlike the rows and columns they have no saved copy per sheet.
double GanttSheetView::FirstVisibleDateTime() const {
  return owner_->view_.FirstVisibleDate();
}

void GanttSheetView::SetFirstVisibleDateTime(double value) {
  owner_->view_.SetFirstVisibleDate(value);
}

double GanttSheetView::LastVisibleDateTime() const {
  return owner_->view_.LastVisibleDate();
}

// A negative number turns the baseline bars off, because FillRow looks one up only from 0 upwards.
// ModelChanged is used rather than Refresh so that a call inside an update joins its single
// refresh.
void GanttSheetView::SetBaselineNumber(int32_t value) {
  if (baselineNumber_ == value) return;
  baselineNumber_ = value;
  owner_->ModelChanged();
}

void GanttSheetView::ShowTaskInformation() {
  owner_->ShowTaskInformationDialog(FocusedTask());
}

// Null asks the dialog for a new task instead of an existing one.
void GanttSheetView::ShowNewRecurringTask() {
  owner_->ShowRecurringTaskDialog(nullptr);
}

void GanttSheetView::RefreshRows() {
  if (Active()) owner_->Refresh();
}

bool GanttSheetView::CanToggleExpand(const prj::GanttControlModelElementListItem* item) const {
  return item && elemType_ == prj::kExtendedAttributeTaskElemType &&
         static_cast<const GanttControlTask*>(item)->Summary();
}

bool GanttSheetView::ReadOnly() const {
  return owner_->ReadOnly();
}

// Hidden columns are searched too, and of several columns with the same caption the first wins.
int32_t GanttSheetView::ColumnIndexOf(core::StringView caption) const {
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i]->Caption() == caption) return int32_t(i);
  return -1;
}

// The index is set before the push, so it equals the place the column gets. The column keeps a
// pointer to this sheet's options. The widget is not told here; a caller that adds columns to a
// shown sheet calls ColumnsChanged afterwards.
void GanttSheetView::AddColumn(std::unique_ptr<GanttSheetColumn> column) {
  column->SetIndex(int32_t(columns_.size()));
  column->SetOptions(&Options());
  columns_.push_back(std::move(column));
}

// Adds a column for each custom field of this sheet's element type that has none yet. Columns are
// matched by FieldName, so calling it again adds nothing twice, and built-in columns cannot match
// because definitions without a field name are skipped. Columns already present are neither
// removed nor renamed.
void GanttSheetView::RetrieveMissingExtendedAttributeColumns() {
  prj::GanttControlExtendedAttributes* defs = owner_->DataModel().ExtendedAttributes();
  const bool tasks = elemType_ == prj::kExtendedAttributeTaskElemType;
  bool added = false;
  for (int32_t i = 0; i < defs->Count(); ++i) {
    prj::GanttControlExtendedAttribute* def = defs->GetItem(i);
    if (def->ElemType() != elemType_ || def->FieldName().empty()) continue;
    // A copy, which the lambdas below capture by value, so the column does not depend on the
    // definition staying alive.
    const String field = def->FieldName();
    if (std::any_of(columns_.begin(), columns_.end(),
                    [&](const auto& c) { return c->FieldName == field; }))
      continue;
    String caption = def->Alias().empty() ? field : def->Alias();
    GanttSheetColumn::TextFn text;
    GanttSheetColumn::MakeFn make;
    if (tasks) {
      text = [field](GanttControlModelElementListItem* item) {
        GanttControlTask* t = gantt_control_detail::AsTask(item);
        if (t->Blank() || !t->IsValueAssigned(GanttTaskAssignedValue::ExtendedAttributes))
          return String();
        return gantt_control_detail::ExtendedValueText(t->ExtendedAttributes(), field);
      };
      make = [field](prj::GanttControlBase* c, GanttControlModelElementListItem* item,
                     const String& value) -> std::unique_ptr<prj::GanttControlCommand> {
        return std::make_unique<prj::GanttControlChangeTaskExtendedAttributeValueCommand>(
            c, gantt_control_detail::AsTask(item), field, core::Variant(value));
      };
    } else {
      text = [field](GanttControlModelElementListItem* item) {
        GanttControlResource* r = gantt_control_detail::AsResource(item);
        return r->Blank() ? String()
                          : gantt_control_detail::ExtendedValueText(r->ExtendedAttributes(), field);
      };
      make = [field](prj::GanttControlBase* c, GanttControlModelElementListItem* item,
                     const String& value) -> std::unique_ptr<prj::GanttControlCommand> {
        return std::make_unique<prj::GanttControlChangeResourceExtendedAttributeValueCommand>(
            c, gantt_control_detail::AsResource(item), field, core::Variant(value));
      };
    }
    auto column = std::make_unique<GanttSheetColumn>(std::move(caption), 100, std::move(text),
                                                     std::move(make));
    column->FieldName = field;
    AddColumn(std::move(column));
    added = true;
  }
  // The widget gets the new columns once, after the loop, not once for each field.
  if (added) ColumnsChanged();
}

// Hidden columns are left out, so the place of an entry in the result is the column position the
// widget reports back. ColumnOfViewPosition and FillRow must apply the same Visible test in the
// same order, or cells would appear under the wrong heading.
std::vector<ui::GanttViewColumn> GanttSheetView::ViewColumns() const {
  std::vector<ui::GanttViewColumn> out;
  for (const auto& c : columns_) {
    if (!c->Visible()) continue;
    ui::GanttViewColumn v;
    v.Caption = c->Caption();
    v.Width = c->Width();
    v.ReadOnly = !c->CanEdit();
    v.RightAligned = c->RightAligned;
    v.WordWrap = c->WordWrap();
    out.push_back(std::move(v));
  }
  return out;
}

// Fills rows_ with the item index of every row to show, in ascending order, which RowOfItemIndex
// needs for its binary search. Take outline levels 1, 2, 3, 2, 1 with the first item collapsed: it
// is kept and sets hiddenBelow to 1, the next three are deeper and skipped, and the last ends the
// hiding. The result is 0, 4.
void GanttSheetView::RebuildRows() {
  rows_.clear();
  const int32_t count = provider_->Count();
  rebuiltCount_ = count;
  rows_.reserve(size_t(count));
  const bool tasks = elemType_ == prj::kExtendedAttributeTaskElemType;
  int32_t hiddenBelow = -1;  // rows deeper than this outline level are hidden
  for (int32_t i = 0; i < count; ++i) {
    // The resource sheet has no outline, and with nothing collapsed no row is hidden, so rows and
    // items agree one to one.
    if (!tasks || collapsed_.empty()) {
      rows_.push_back(i);
      continue;
    }
    GanttControlTask* t = gantt_control_detail::AsTask(provider_->GetItem(i));
    const int32_t level = t->OutlineLevel();
    if (hiddenBelow >= 0 && level > hiddenBelow) continue;
    hiddenBelow = -1;
    rows_.push_back(i);
    // The Summary test matters: a task that was collapsed and then lost its subtasks still has its
    // UID in collapsed_, but must not hide the tasks after it.
    if (t->Summary() && std::binary_search(collapsed_.begin(), collapsed_.end(), t->UID()))
      hiddenBelow = level;
  }
}

// With rows_ holding 0, 4 and five items at the rebuild, row 1 is item 4, and the empty rows 2 and
// 3 are items 5 and 6, just past the end. A negative row, meaning none, passes through unchanged.
int32_t GanttSheetView::ItemIndexOfRow(int32_t row) const {
  if (row < 0) return row;
  if (row < int32_t(rows_.size())) return rows_[size_t(row)];
  // Counted from the list as the rows were built, so that rows appended during an edit
  // do not move the row being edited.
  return rebuiltCount_ + (row - int32_t(rows_.size()));
}

// The reverse of ItemIndexOfRow. With rows_ holding 0, 4 and five items, index 4 gives row 1 and
// index 6 gives 2 + (6 - 5) = row 3. Hidden index 2 gives row 1, the row of item 4. If the hidden
// items are the last ones, the result is the first empty row.
int32_t GanttSheetView::RowOfItemIndex(int32_t index) const {
  const auto it = std::lower_bound(rows_.begin(), rows_.end(), index);
  if (it != rows_.end() && *it == index) return int32_t(it - rows_.begin());
  if (index >= rebuiltCount_) return int32_t(rows_.size()) + (index - rebuiltCount_);
  return int32_t(it - rows_.begin());  // a hidden row: the next visible one
}

// Only collapsed items are recorded, so a new item counts as expanded. The record goes by UID, not
// by index, and so stays right when rows are moved or inserted.
bool GanttSheetView::IsItemExpanded(const GanttControlModelElementListItem* item) const {
  const int32_t uid = static_cast<const prj::GanttControlModelUIDElement*>(item)->UID();
  return !std::binary_search(collapsed_.begin(), collapsed_.end(), uid);
}

// Inserting at the lower bound keeps collapsed_ sorted and free of duplicates, which the binary
// searches here, in RebuildRows and in FillRow depend on.
void GanttSheetView::SetItemExpanded(const GanttControlModelElementListItem* item, bool expanded) {
  const int32_t uid = static_cast<const prj::GanttControlModelUIDElement*>(item)->UID();
  const auto it = std::lower_bound(collapsed_.begin(), collapsed_.end(), uid);
  const bool present = it != collapsed_.end() && *it == uid;
  if (expanded && present) collapsed_.erase(it);
  if (!expanded && !present) collapsed_.insert(it, uid);
  owner_->ModelChanged();
}

namespace gantt_control_detail {

// The move commands count in list indexes, hence the offset. A task is moved with its present
// outline level, so this path changes its place but not its depth.
void ListProvider::Move(GanttControlModelElementListItem* item, int32_t newIndex) {
  prj::GanttControlBase* control = sheet_->Control();
  if (tasks_) {
    auto* task = static_cast<GanttControlTask*>(item);
    prj::GanttControlMoveTaskCommand(control, task, newIndex + Offset(), task->OutlineLevel())
        .Execute();
  } else {
    prj::GanttControlMoveResourceCommand(control, static_cast<GanttControlResource*>(item),
                                         newIndex + Offset())
        .Execute();
  }
}

bool ListProvider::IsExpanded(const GanttControlModelElementListItem* item) const {
  return sheet_->IsItemExpanded(item);
}

void ListProvider::SetExpanded(GanttControlModelElementListItem* item, bool expanded) {
  sheet_->SetItemExpanded(item, expanded);
}

// The chart's and the resource sheet's delete-focused-item commands.
class DeleteFocusedItemCommand : public prj::GanttControlSheetDeleteFocusedItemCommand {
 public:
  DeleteFocusedItemCommand(GanttSheetView* sheet, bool tasks)
      : prj::GanttControlSheetDeleteFocusedItemCommand(sheet), tasks_(tasks) {}

 protected:
  // `tasks_` has to fit the sheet the command was made for, because it picks the cast of the
  // focused item. The inner command runs directly, so what it throws reaches whoever executed this
  // one.
  void DoExecute() override {
    if (tasks_)
      prj::GanttControlDeleteTaskCommand(Control(), AsTask(data_)).Execute();
    else
      prj::GanttControlDeleteResourceCommand(Control(), AsResource(data_)).Execute();
  }

 private:
  bool tasks_;
};

}  // namespace gantt_control_detail

// ---------------------------------------------------------------------------------------
// The timeline

void GanttTimelineView::SetShowOnlyExplicitlyAddedTasks(bool value) {
  // The strip is rebuilt even while the timeline is hidden, so its task list follows the setting
  // right away; the widget is refreshed only when it shows the timeline.
  onlyExplicit_ = value;
  Rebuild();
  if (Active()) static_cast<GanttControl*>(Control())->Refresh();
}

// Each call closes one level of a nested update. The refresh waits for the outermost level and is
// left out when nothing was marked as changed. The mark is cleared before the refresh, so a change
// made during it is not lost.
void GanttTimelineView::EndTimelineUpdate() {
  if (--updateCount_ > 0 || !changed_) return;
  changed_ = false;
  if (Active()) static_cast<GanttControl*>(Control())->Refresh();
}

void GanttTimelineView::ShowTaskInformation(prj::GanttControlTask* task) {
  static_cast<GanttControl*>(Control())->ShowTaskInformationDialog(task);
}

// `item` is a place in tasks_, the order in which Refresh hands the items to the widget. An index
// past the end just clears the selection.
void GanttTimelineView::SelectItem(size_t item) {
  selected_.clear();
  if (item < tasks_.size()) selected_.push_back(tasks_[item]);
  if (Active()) static_cast<GanttControl*>(Control())->Refresh();
}

// Collects the strip's tasks in list order. A task needs both dates to be placed at all. It is
// then taken if it was added explicitly, or, unless only explicit ones are wanted, if it lies on
// outline level 1. The pointers are not owned, so the list has to be built again after tasks are
// freed.
void GanttTimelineView::Rebuild() {
  tasks_.clear();
  prj::GanttControlTasks* list = Control()->DataModel().Tasks();
  for (int32_t i = 0; i < list->Count(); ++i) {
    GanttControlTask* t = list->GetItem(i);
    if (t->UID() == 0 || t->Blank()) continue;
    if (!t->IsValueAssigned(GanttTaskAssignedValue::Start) ||
        !t->IsValueAssigned(GanttTaskAssignedValue::Finish))
      continue;
    const bool added =
        t->IsValueAssigned(GanttTaskAssignedValue::DisplayOnTimeline) && t->DisplayOnTimeline();
    if (added || (!onlyExplicit_ && t->OutlineLevel() == 1)) tasks_.push_back(t);
  }
  // A selected task that left the strip is no longer selected.
  std::erase_if(selected_, [this](GanttControlTask* t) {
    return std::find(tasks_.begin(), tasks_.end(), t) == tasks_.end();
  });
}

// ---------------------------------------------------------------------------------------
// The control

GanttControl::GanttControl() {
  // The result matters only for a confirmation, where Yes gives true and any other way of closing
  // the box gives false. Warnings and information have a single button and report true.
  SetMessageBoxHandler([](prj::GanttControlMessageKind kind, const String& text) {
    switch (kind) {
      case prj::GanttControlMessageKind::Confirmation:
        return ui::MessageDlg(text, ui::MsgDlgType::Confirmation,
                              {ui::MsgDlgBtn::Yes, ui::MsgDlgBtn::No}) == ui::ModalResult::Yes;
      case prj::GanttControlMessageKind::Warning:
        ui::MessageDlg(text, ui::MsgDlgType::Warning, {ui::MsgDlgBtn::OK});
        return true;
      case prj::GanttControlMessageKind::Information:
        ui::MessageDlg(text, ui::MsgDlgType::Information, {ui::MsgDlgBtn::OK});
        return true;
    }
    return true;
  });
  // The views come before the handlers and callbacks below, which use them without testing for
  // null.
  chart_ = std::make_unique<GanttSheetView>(this, prj::GanttControlViewType::Chart,
                                            prj::kExtendedAttributeTaskElemType);
  resourceSheet_ = std::make_unique<GanttSheetView>(this, prj::GanttControlViewType::ResourceSheet,
                                                    prj::kExtendedAttributeResourceElemType);
  timeline_ = std::make_unique<GanttTimelineView>(this);

  // The history's items hold tasks that a reset or a load frees, so both clear it. The
  // model is owned here and dies with the control, so the listeners are never removed.
  prj::GanttControlDataModel& model = DataModel();
  model.AfterResetHandlers().Add([this](prj::GanttControlPersistent*) {
    History().Clear();
    // The collapsed state is kept by UID. Without this, a task of the next project that happens to
    // have the same UID would appear collapsed.
    for (GanttSheetView* s : {chart_.get(), resourceSheet_.get()}) s->collapsed_.clear();
    ModelChanged();
  });
  model.LoadedHandlers().Add([this](prj::GanttControlDataModel*) {
    History().Clear();
    for (GanttSheetView* s : {chart_.get(), resourceSheet_.get()}) s->collapsed_.clear();
    ModelChanged();
    // Loading also scrolls to the start of the new project; a reset leaves the chart's dates where
    // they are.
    ScrollToProjectStart();
  });
  model.TaskChangedHandlers().Add(
      [this](prj::GanttControlDataModel*, GanttControlTask*) { ModelChanged(); });
  model.ResourceChangedHandlers().Add(
      [this](prj::GanttControlDataModel*, GanttControlResource*) { ModelChanged(); });
  model.AssignmentChangedHandlers().Add(
      [this](prj::GanttControlDataModel*, prj::GanttControlAssignment*) { ModelChanged(); });
  model.PropertiesChangedHandlers().Add([this](prj::GanttControlDataModel*) { ModelChanged(); });

  // The widget asks for its rows through this callback, and Refresh only tells it how many there
  // are. FillRow therefore reads the model as it is at the moment of the call.
  view_.RowData = [this](int32_t row, ui::GanttViewRow& out) { FillRow(row, out); };
  // The row is ignored, so the empty rows below the data can be typed into as well. `column` is a
  // position among the visible columns and must be converted before the sheet's column is asked.
  view_.CanEditCell = [this](int32_t, int column) {
    GanttSheetView* sheet = ActiveSheet();
    const int32_t c = sheet ? sheet->ColumnOfViewPosition(column) : -1;
    return IsEditable() && c >= 0 && sheet->SheetColumn(size_t(c)).CanEdit();
  };
  view_.OnCellEdit = [this](int32_t row, int column, const String& text) {
    EditCell(row, column, text);
  };
  view_.OnKey = [this](ui::GanttViewKey key) { HandleKey(key); };
  view_.OnToggleExpand = [this](int32_t row) {
    GanttSheetView* sheet = ActiveSheet();
    if (!sheet) return;
    // The command toggles the focused item, so the row whose glyph was clicked has to get the
    // focus first.
    view_.SetFocusedCell(row, view_.FocusedColumn());
    prj::GanttControlSheetToggleItemExpandStateCommand command(sheet);
    RunCommand(command);
  };
  view_.OnTimelineClick = [this](size_t item) { timeline_->SelectItem(item); };
  view_.OnBarDrag = [this](int32_t row, bool finish, double days) { DragBar(row, finish, days); };
  ConnectSheetDrags();
  // A day is shaded when the week pattern has no work on it or when a calendar exception takes it
  // out. Without an active calendar no day is shaded.
  view_.IsNonWorkingDay = [this](double day) {
    const prj::GanttControlCalendar* calendar = DataModel().ActiveCalendar();
    return calendar &&
           (!calendar->IsWorkday(day) || gantt_control_detail::IsHoliday(*calendar, day));
  };
  view_.SetTreeColumn(TreeViewColumn());
  Refresh();
  ScrollToProjectStart();
}

// These three callbacks capture this, so they are dropped before the members they read are
// destroyed.
GanttControl::~GanttControl() {
  view_.RowData = nullptr;
  view_.IsNonWorkingDay = nullptr;
  view_.OnBarDrag = nullptr;
}

prj::GanttControlView* GanttControl::View(prj::GanttControlViewType type) const {
  switch (type) {
    case prj::GanttControlViewType::Chart:
      return chart_.get();
    case prj::GanttControlViewType::ResourceSheet:
      return resourceSheet_.get();
    case prj::GanttControlViewType::Timeline:
      return timeline_.get();
    default:
      return nullptr;
  }
}

// The outline column's position among the visible columns, or -1 when the chart is not shown or
// the column is hidden. With all columns visible it is 2, after ID and Task Mode; with Task Mode
// hidden it is 1. The FieldName test keeps a custom field with the alias "Task Name" from being
// taken for it.
int GanttControl::TreeViewColumn() const {
  if (ActiveSheet() != chart_.get()) return -1;
  int position = 0;
  for (int32_t i = 0; i < chart_->ColumnCount(); ++i) {
    const GanttSheetColumn& c = chart_->SheetColumn(size_t(i));
    if (!c.Visible()) continue;
    if (c.FieldName.empty() && c.Caption() == u"Task Name") return position;
    ++position;
  }
  return -1;
}

// Null when neither sheet is shown, as with the timeline, so callers have to test the result.
GanttSheetView* GanttControl::ActiveSheet() const {
  if (activeView_ == chart_.get()) return chart_.get();
  if (activeView_ == resourceSheet_.get()) return resourceSheet_.get();
  return nullptr;
}

// The order matters. The editor is closed and the position saved while the old sheet is still the
// active one; after activeView_ changes, ActiveSheet would return the new sheet and the old
// position would be stored in the wrong place. An unknown type or the view already shown changes
// nothing.
void GanttControl::MakeViewActive(prj::GanttControlViewType type) {
  prj::GanttControlView* next = View(type);
  if (!next || next == activeView_) return;
  view_.HideEditor();
  if (GanttSheetView* sheet = ActiveSheet()) {
    sheet->savedRow_ = view_.FocusedRow();
    sheet->savedColumn_ = view_.FocusedColumn();
    sheet->savedTop_ = view_.TopRow();
    sheet->savedLeft_ = view_.LeftColumn();
  }
  activeView_ = next;
  ShowActiveView();
}

// The mode and columns are set first, then Refresh gives the widget this sheet's row count, and
// only then are focus and scroll restored. Restored earlier, they would be applied against the row
// count of the view shown before.
void GanttControl::ShowActiveView() {
  GanttSheetView* sheet = ActiveSheet();
  if (sheet) {
    view_.SetMode(sheet == chart_.get() ? ui::GanttViewMode::Chart : ui::GanttViewMode::Sheet);
    view_.SetTreeColumn(TreeViewColumn());
    view_.SetRowHeaderWidth(sheet->RowHeaderWidth());
    view_.SetAutoRowHeight(sheet->Options().CellAutoHeight);
    view_.SetColumns(sheet->ViewColumns());
  } else {
    view_.SetMode(ui::GanttViewMode::Timeline);
  }
  Refresh();
  if (sheet) {
    view_.SetFocusedCell(sheet->savedRow_, sheet->savedColumn_);
    view_.SetTopRow(sheet->savedTop_);
    view_.SetLeftColumn(sheet->savedLeft_);
  }
}

void GanttControl::HideEditing() {
  view_.HideEditor();
}

// The control and the widget each hold a read-only flag; setting both here keeps them in step.
void GanttControl::ApplyReadOnly(bool readOnly) {
  SetReadOnly(readOnly);
  view_.SetReadOnly(readOnly);
}

// Inside an update the change is only noted in dirty_, so a command touching a hundred tasks costs
// one refresh, made by ProcessViewChanges. Outside one the view is refreshed at once.
void GanttControl::ModelChanged() {
  if (IsUpdating()) {
    dirty_ = true;
    return;
  }
  Refresh();
}

void GanttControl::ProcessViewChanges() {
  if (!dirty_) return;
  Refresh();
}

void GanttControl::Refresh() {
  // Cleared before the work, so a change noted while the refresh runs is still there for the next
  // one.
  dirty_ = false;
  ++refreshCount_;
  prj::GanttControlDataModel& model = DataModel();
  GanttSheetView* sheet = ActiveSheet();
  if (sheet) {
    // The rows must be rebuilt before they are counted. With 12 visible items the widget gets 72
    // rows, and FillRow leaves the last 60 empty.
    sheet->RebuildRows();
    // A page of empty rows below the data to type into.
    view_.SetRowCount(sheet->VisibleItemCount() + 60);
  }
  if (activeView_ == chart_.get() || !sheet) {
    const double start = model.RealProjectStart(), finish = model.RealProjectFinish();
    // Without usable project dates the widget keeps the range it had. Otherwise a project from
    // 100.4 to 130 gives 86 to 190: the start rounded down less 14 days, and the finish plus 60.
    // Taking the later of the two dates keeps the range from turning round when the finish lies
    // before the start.
    if (std::isfinite(start) && std::isfinite(finish) && start > -600000 && finish > -600000)
      view_.SetDateRange(std::floor(start) - 14, std::max(finish, start) + 60);
  }
  if (activeView_ == timeline_.get()) {
    // Rebuilt on every refresh, since the model may have freed tasks that the old list points to.
    // The items below keep the order of tasks_, so the index from a click leads SelectItem to the
    // same task.
    timeline_->Rebuild();
    std::vector<ui::GanttTimelineItem> items;
    for (GanttControlTask* t : timeline_->tasks_) {
      ui::GanttTimelineItem item;
      item.Start = t->Start();
      item.Finish = t->Finish();
      item.Caption = t->Name();
      item.Milestone = t->Milestone();
      item.Selected = std::find(timeline_->selected_.begin(), timeline_->selected_.end(), t) !=
                      timeline_->selected_.end();
      items.push_back(std::move(item));
    }
    view_.SetTimeline(model.RealProjectStart(), model.RealProjectFinish(), std::move(items));
  }
  view_.Invalidate();
  // Called last, so a listener finds the rows, dates and timeline already up to date.
  if (OnChanged) OnChanged();
}

// Leaves two days of room before the start: 100.4 scrolls to 98. Without a usable start date the
// view stays where it is.
void GanttControl::ScrollToProjectStart() {
  const double start = DataModel().RealProjectStart();
  if (std::isfinite(start) && start > -600000) view_.SetFirstVisibleDate(std::floor(start) - 2);
}

// Each early return leaves the rest of `out` at its defaults: rows below the data have no cells,
// resource rows have only cells, and tasks without both dates have cells and outline but no bar or
// links.
void GanttControl::FillRow(int32_t row, ui::GanttViewRow& out) {
  GanttSheetView* sheet = ActiveSheet();
  if (!sheet || row >= sheet->VisibleItemCount()) return;
  GanttControlModelElementListItem* item = sheet->provider_->GetItem(sheet->ItemIndexOfRow(row));
  out.Cells.reserve(size_t(sheet->ColumnCount()));
  for (size_t c = 0; c < size_t(sheet->ColumnCount()); ++c)
    if (sheet->SheetColumn(c).Visible()) out.Cells.push_back(sheet->SheetColumn(c).Text(item));
  if (sheet != chart_.get()) return;
  GanttControlTask* t = gantt_control_detail::AsTask(item);
  if (t->Blank()) return;
  // Outline level 1 becomes view level 0 and level 3 becomes 2; the lower limit catches a level of
  // 0.
  out.Level = std::max(0, t->OutlineLevel() - 1);
  out.HasChildren = t->Summary();
  out.Expanded = !std::binary_search(sheet->collapsed_.begin(), sheet->collapsed_.end(), t->UID());
  if (!t->IsValueAssigned(GanttTaskAssignedValue::Start) ||
      !t->IsValueAssigned(GanttTaskAssignedValue::Finish))
    return;
  out.Start = t->Start();
  out.Finish = t->Finish();
  // Summary is tested first, so a summary task that is also a milestone gets a summary bar.
  out.Bar = t->Summary()     ? ui::GanttBarKind::Summary
            : t->Milestone() ? ui::GanttBarKind::Milestone
                             : ui::GanttBarKind::Task;
  out.Progress = t->GetRealPercentComplete();
  out.Manual = t->RealManual();
  if (sheet->baselineNumber_ >= 0 && t->IsValueAssigned(GanttTaskAssignedValue::Baselines))
    if (const prj::GanttControlTaskBaseline* b = t->Baselines()->Find(sheet->baselineNumber_);
        b && b->IsValueAssigned(prj::GanttTaskBaselineAssignedValue::Start) &&
        b->IsValueAssigned(prj::GanttTaskBaselineAssignedValue::Finish)) {
      out.HasBaseline = true;
      out.BaselineStart = b->Start();
      out.BaselineFinish = b->Finish();
    }
  // Tested before reading, because asking a task for its links would create the list, and painting
  // must not change the model.
  if (!t->IsValueAssigned(GanttTaskAssignedValue::PredecessorLinks)) return;
  prj::GanttControlTaskPredecessorLinks* links = t->PredecessorLinks();
  prj::GanttControlTasks* tasks = DataModel().Tasks();
  for (int32_t i = 0; i < links->Count(); ++i) {
    const prj::GanttControlTaskPredecessorLink* link = links->GetItem(i);
    GanttControlTask* from = tasks->GetItemByUID(link->PredecessorUID());
    // A link is drawn only if its predecessor exists and has both dates, since the line starts
    // from that bar.
    if (!from || from->Blank() || !from->IsValueAssigned(GanttTaskAssignedValue::Start) ||
        !from->IsValueAssigned(GanttTaskAssignedValue::Finish))
      continue;
    const int32_t fromIndex = sheet->provider_->IndexOf(from);
    if (fromIndex < 0) continue;
    ui::GanttViewLink v;
    // A predecessor hidden under a collapsed summary has no row of its own, so RowOfItemIndex
    // gives the next visible row.
    v.FromRow = sheet->RowOfItemIndex(fromIndex);
    v.FromStart = from->Start();
    v.FromFinish = from->Finish();
    // The link type is carried over by number, so both enumerations must keep the same values in
    // the same order.
    v.Kind = static_cast<ui::GanttLinkKind>(link->Type());
    out.Predecessors.push_back(v);
  }
}

namespace gantt_control_detail {

// Copies the values a dialog gave a scratch task into `task`, or, with no task, into the
// task of the chart's focused row (a blank row inserted there first when `insert`, blank
// rows appended up to it when it lies below the last), all as one history step.
// `after` runs on the task after the whole-task command, in the same step (false with a
// message undoes the step).
template <class Fill>
void AcceptTaskDialog(GanttControl& control, GanttControlTask* task, bool insert, Fill&& fill,
                      const std::function<bool(GanttControlTask&, String&)>& after = nullptr) {
  // The dialog's values go into a task of a separate model, so refused input has touched nothing
  // in the project. This model owns `values` and must live until the change command below has run.
  auto scratch = prj::CreateObject<prj::GanttControlDataModel>();
  GanttControlTask* values = scratch->Tasks()->Append();
  String error;
  // Refused before the update begins, so there is no step to cancel.
  if (!fill(*values, error)) {
    control.ShowMessageBox(prj::GanttControlMessageKind::Warning, error);
    return;
  }
  control.BeginUpdate();
  try {
    GanttSheetView& chart = control.ViewChart();
    if (!task) {
      // The insert command works at the focused row, so the task is read from the focus again
      // afterwards. It can still be null, which is why both steps below test it.
      if (insert || !chart.FocusedTask())
        prj::GanttControlSheetInsertNewItemCommand(&chart).Execute();
      task = chart.FocusedTask();
    }
    if (task) prj::GanttControlChangeTaskCommand(&control, task, values).Execute();
    // Thrown so that a refusal takes the same way out as a failing command: cancel, close the
    // update, show the message.
    if (task && after && !after(*task, error)) throw core::Exception(error);
  } catch (const std::exception& e) {
    // The step is cancelled while the update is still open, so the refresh on closing it shows the
    // restored model. The message box waits until the update is closed, because it stays up until
    // the user answers.
    control.History().CancelTransaction();
    control.EndUpdate();
    const auto* own = dynamic_cast<const core::Exception*>(&e);
    control.ShowMessageBox(prj::GanttControlMessageKind::Warning,
                           own ? own->Message() : core::U16(e.what()));
    return;
  }
  control.EndUpdate();
}

}  // namespace gantt_control_detail

void GanttControl::ShowTaskInformationDialog(GanttControlTask* task) {
  // Only the summary of a recurring task opens the recurring dialog; its single occurrences get
  // the normal one.
  if (task && task->Recurring() && task->Summary()) {
    ShowRecurringTaskDialog(task);
    return;
  }
  // A read-only project can still show an existing task, but a blank or empty row would only lead
  // to a new one.
  if (!IsEditable() && (!task || task->Blank())) return;
  // A handler that returns true has dealt with the request, and the built-in form is not shown.
  if (OnShowTaskInformationDialog && OnShowTaskInformationDialog(task)) return;
  FormTaskInformation form(DataModel(), task);
  if (ShowGanttDialog(form) != ui::ModalResult::OK) return;
  // The form fills the scratch task first. What it can store only on the real task follows in
  // ApplyRest, inside the same history step.
  gantt_control_detail::AcceptTaskDialog(
      *this, task, false,
      [&](GanttControlTask& values, String& error) { return form.Apply(values, error); },
      [&](GanttControlTask& edited, String& error) {
        return form.ApplyRest(*this, edited, error);
      });
}

// Moves one end of a bar by `days`, which may be negative. It uses AcceptTaskDialog without a
// dialog, so a drag is one history step and a refusal shows the same message as an edit. Blank and
// summary tasks are left alone.
void GanttControl::DragBar(int32_t row, bool finish, double days) {
  if (!IsEditable() || ActiveSheet() != chart_.get() || row < 0 ||
      row >= chart_->VisibleItemCount())
    return;
  GanttControlTask* task =
      gantt_control_detail::AsTask(chart_->provider_->GetItem(chart_->ItemIndexOfRow(row)));
  if (!task || task->Blank() || task->Summary()) return;
  const double start = task->Start(), end = task->Finish();
  gantt_control_detail::AcceptTaskDialog(*this, task, false,
                                         [&](GanttControlTask& values, String&) {
                                           // The finish stops at the start: with start 10, finish
                                           // 12 and a drag of -5, the larger of 10 and 7 gives 10.
                                           // Only the dragged date is set on the scratch task.
                                           if (finish)
                                             values.SetFinish(std::max(start, end + days));
                                           else
                                             values.SetStart(start + days);
                                           return true;
                                         });
}

void GanttControl::ShowRecurringTaskDialog(GanttControlTask* task) {
  if (OnShowRecurringTaskInformationDialog && OnShowRecurringTaskInformationDialog(task)) return;
  FormRecurringTask form(DataModel(), task);
  if (ShowGanttDialog(form) != ui::ModalResult::OK) return;
  // `insert` is true, so without a task a row is inserted even if the focused one is in use. With
  // an existing task AcceptTaskDialog does not look at the flag.
  gantt_control_detail::AcceptTaskDialog(
      *this, task, true,
      [&](GanttControlTask& values, String& error) { return form.Apply(values, error); });
}

void GanttControl::ConnectSheetDrags() {
  // Positions among the visible columns become the sheet's column indexes.
  const auto columnAt = [this](int position) -> prj::GanttControlSheetColumn* {
    GanttSheetView* sheet = ActiveSheet();
    const int32_t index = sheet ? sheet->ColumnOfViewPosition(position) : -1;
    return index >= 0 ? sheet->Column(index) : nullptr;
  };
  // The callbacks hold columnAt by value, because the local one is gone once this method returns.
  view_.CanResizeColumn = [columnAt](int position) {
    prj::GanttControlSheetColumn* column = columnAt(position);
    return column && column->AllowSize();
  };
  view_.OnColumnResize = [this, columnAt](int position, int width) {
    if (prj::GanttControlSheetColumn* column = columnAt(position)) {
      prj::GanttControlSheetResizeColumnCommand command(ActiveSheet(), column, width);
      RunLayoutCommand(command);
    }
  };
  view_.OnColumnMove = [this, columnAt](int from, int to) {
    prj::GanttControlSheetColumn* moved = columnAt(from);
    prj::GanttControlSheetColumn* target = columnAt(to);
    // A drop beside the columns finds no target and is ignored. Otherwise Index() is used, which
    // counts hidden columns too, as MoveColumn expects.
    if (!moved || !target) return;
    prj::GanttControlSheetMoveColumnCommand command(ActiveSheet(), moved->Index(), target->Index(),
                                                    -1);
    RunLayoutCommand(command);
  };
  view_.OnRowHeaderResize = [this](int width) {
    if (GanttSheetView* sheet = ActiveSheet()) {
      prj::GanttControlSheetChangeRowHeaderWidthCommand command(sheet, width);
      RunLayoutCommand(command);
    }
  };
  view_.OnRowMove = [this](int32_t from, int32_t to) {
    GanttSheetView* sheet = ActiveSheet();
    if (!sheet) return;
    // The command moves the focused item, so the dragged row must have the focus before it runs.
    if (view_.FocusedRow() != from) view_.SetFocusedCell(from, view_.FocusedColumn());
    // The widget's target row becomes an item index, so rows hidden under collapsed summaries are
    // counted in.
    const int32_t index = sheet->ItemIndexOfRow(to);
    prj::GanttControlSheetMoveFocusedItemCommand command(sheet, index, index);
    RunCommand(command);
  };
  view_.OnHeaderEdit = [this, columnAt](int position, const String& text) {
    if (prj::GanttControlSheetColumn* column = columnAt(position)) {
      prj::GanttControlSheetRenameColumnCommand command(ActiveSheet(), column, text);
      RunLayoutCommand(command);
    }
  };
}

void GanttControl::RunLayoutCommand(prj::GanttControlCommand& command) {
  RunCommand(command);
  // The model did not change, so no refresh tells the window that the history did.
  if (OnChanged) OnChanged();
}

// Exceptions end here as a warning, so a refused command does not throw into the widget code that
// called back.
void GanttControl::RunCommand(prj::GanttControlCommand& command) {
  try {
    command.Execute();
  } catch (const std::exception& e) {
    const auto* own = dynamic_cast<const core::Exception*>(&e);
    ShowMessageBox(prj::GanttControlMessageKind::Warning,
                   own ? own->Message() : core::U16(e.what()));
  }
}

void GanttControl::EditCell(int32_t row, int32_t column, const String& text) {
  GanttSheetView* sheet = ActiveSheet();
  if (!sheet || !IsEditable()) return;
  // The command changes the focused cell, so the focus must be on the cell whose text arrives,
  // even if it has moved on since the editor opened.
  if (view_.FocusedRow() != row || view_.FocusedColumn() != column)
    view_.SetFocusedCell(row, column);
  prj::GanttControlSheetChangeCellValueCommand command(sheet, core::Variant(text));
  RunCommand(command);
}

// Undo and redo come before the sheet test and so work on the timeline too. Insert needs a sheet
// but no item, so it also works on an empty row; the remaining keys act on the focused item and do
// nothing without one.
void GanttControl::HandleKey(ui::GanttViewKey key) {
  GanttSheetView* sheet = ActiveSheet();
  switch (key) {
    case ui::GanttViewKey::Undo:
    case ui::GanttViewKey::Redo:
      // Closes the cell editor first, since undo may change or remove the row being edited.
      HideEditing();
      if (key == ui::GanttViewKey::Undo && History().CanUndo()) History().Undo();
      if (key == ui::GanttViewKey::Redo && History().CanRedo()) History().Redo();
      // The refresh inside ran before the history moved its position.
      if (OnChanged) OnChanged();
      return;
    default:
      break;
  }
  if (!sheet) return;
  if (key == ui::GanttViewKey::Insert) {
    prj::GanttControlSheetInsertNewItemCommand command(sheet);
    RunCommand(command);
    return;
  }
  GanttControlModelElementListItem* item = sheet->FocusedDataItem();
  if (!item) return;
  const bool chart = sheet == chart_.get();
  switch (key) {
    case ui::GanttViewKey::Delete: {
      gantt_control_detail::DeleteFocusedItemCommand command(sheet, chart);
      RunCommand(command);
      return;
    }
    // Outline levels belong to tasks, so on the resource sheet indent and outdent do nothing.
    case ui::GanttViewKey::Indent:
      if (chart) {
        prj::GanttControlIncreaseTaskOutlineLevelCommand command(
            this, gantt_control_detail::AsTask(item));
        RunCommand(command);
      }
      return;
    case ui::GanttViewKey::Outdent:
      if (chart) {
        prj::GanttControlDecreaseTaskOutlineLevelCommand command(
            this, gantt_control_detail::AsTask(item));
        RunCommand(command);
      }
      return;
    default:
      return;
  }
}

// The reverse of ColumnOfViewPosition: the visible columns before this one give its position in
// the widget. The column must belong to this sheet and its Index() must be current.
void GanttSheetView::ShowColumnCaptionEditor(prj::GanttControlSheetColumn* column) {
  if (!Active() || !column->Visible()) return;
  int position = 0;
  for (int32_t i = 0; i < column->Index(); ++i)
    if (columns_[size_t(i)]->Visible()) ++position;
  owner_->view_.ShowHeaderEditor(position, column->Caption());
}

void GanttSheetView::ShowColumnDetailsDialog() {
  FormColumnDetails form(*this);
  if (ShowGanttDialog(form) == ui::ModalResult::OK) form.Apply();
}

// For callers that handle errors themselves: unlike the Delete key, this does not go through
// RunCommand, so an exception reaches the caller.
void GanttSheetView::DeleteFocusedTask() {
  gantt_control_detail::DeleteFocusedItemCommand(this, true).Execute();
}

// Goes over all items of the provider, including those under collapsed summaries, so the width
// still fits after they are expanded. The cast holds because AddColumn takes only GanttSheetColumn
// objects.
int32_t GanttSheetView::MeasureColumnContentWidth(prj::GanttControlSheetColumn* column) const {
  const ui::GanttView& view = owner_->view_;
  const int32_t pad = 2 * TextPadding();
  int32_t widest = view.TextWidth(column->Caption()) + pad;
  auto* own = static_cast<GanttSheetColumn*>(column);
  const bool tree = own->FieldName.empty() && own->Caption() == u"Task Name" &&
                    elemType_ == prj::kExtendedAttributeTaskElemType;
  for (int32_t i = 0; i < provider_->Count(); ++i) {
    GanttControlModelElementListItem* item = provider_->GetItem(i);
    int32_t width = view.TextWidth(own->Text(item)) + pad;
    if (tree) {
      // The outline's indent and the expand glyph's room.
      const GanttControlTask* t = gantt_control_detail::AsTask(item);
      // Each level takes 14 pixels, plus 14 for the glyph: a task at outline level 3 adds (2 + 1)
      // * 14 = 42, one at level 1 adds 14.
      width += (std::max(0, t->OutlineLevel() - 1) + 1) * 14;
    }
    widest = std::max(widest, width);
  }
  return widest;
}

}  // namespace qv::apps::project
