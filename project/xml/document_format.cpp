// The project document's element tables. Each table lists the children of one element in
// the writer's order; each row reads its child into the model through the field's setter
// (which sets the field's assigned bit) and writes it under its condition: "when set"
// (the bit), always, or a condition of its own. The reader looks each child's name up in
// its element's table in ASCII lower case, so names below the root match in any case;
// children no row names are ignored with their subtrees.
#include "project/xml/document_format.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/storage/xml_document.h"
#include "platform/storage/xml_writer.h"
#include "project/commands/task_calculators.h"
#include "project/model/assignments.h"
#include "project/model/calendars.h"
#include "project/model/data_model.h"
#include "project/model/duration.h"
#include "project/model/exceptions.h"
#include "project/model/extended_attributes.h"
#include "project/model/outline_codes.h"
#include "project/model/resource_strings.h"
#include "project/model/resources.h"
#include "project/model/tasks.h"
#include "project/model/wbs_masks.h"
#include "project/xml/value_encodings.h"

namespace qv::prj::xml {

namespace {

using platform::storage::XmlElement;
using platform::storage::XmlWriter;

// Reads a project document into the data model and writes the model back, both driven by one set
// of static tables that nest as the elements do. ImportProject and ExportProject start at
// ProjectTable; a row for a child element hands the matching model object to the child's table,
// and so on down. An import context or an export context travels through all the calls and carries
// what one row must tell a later one. On export, values that follow from the schedule come from
// facts built once from the whole task list, and the stored fields are the fallback.
constexpr core::StringView kProjectNamespace = u"http://schemas.microsoft.com/project";

// One context serves a whole import, so what it holds outlives the element that set it. The hook
// that runs before a calendar's or a task's children therefore clears the matching "Read" flag;
// otherwise a calendar without "IsBaseCalendar" would be judged by the flag of the calendar before
// it.
struct ImportContext {
  // The "IsBaseCalendar" of the calendar being read (calendars do not nest).
  bool IsBaseCalendarRead = false;
  // Meaningful while IsBaseCalendarRead is true; otherwise it may still hold the value of an
  // earlier calendar.
  bool IsBaseCalendar = false;
  // The "OutlineLevel" of the task being read: a file may give "IsNull" after it, and a
  // blank row keeps the level as given.
  bool OutlineLevelRead = false;
  // Meaningful while OutlineLevelRead is true, in the same way.
  int32_t OutlineLevel = 0;
};

// What the schedule says of the tasks and their assignments, worked out once a save from
// the tasks as they stand, so that a plan rescheduled since it was read is not written with
// the values read (in a plan saved as read they are the values read).
struct ScheduleFacts {
  // By task index: the outline number ("1.2.3", "0" for the project's own task; empty for a
  // blank row), whether it is a summary, and its work in seconds (-1 where the task's own
  // value stands: no work resource is assigned and it has no subtasks).
  std::vector<core::String> OutlineNumbers;
  // The three vectors have one entry per task, blank rows included, so the same index works in all
  // of them and a bounds check against one covers the others.
  std::vector<bool> Summaries;
  std::vector<int64_t> TaskWork;
  // The work of each assignment to a work resource, in seconds.
  std::unordered_map<const GanttControlAssignment*, int64_t> AssignmentWork;
};

// Lives for one save. The facts it caches hold task indexes and assignment addresses, so the tasks
// and the assignments must not be added, removed or moved between the first use of Facts and the
// end of the export.
struct ExportContext {
  XmlWriter& Writer;
  GanttControlDataModel& DataModel;
  std::unique_ptr<ScheduleFacts> Facts;  // made at the first row that needs it
};

// Ends the import by an exception that nothing in these tables catches. The model is filled in
// place, so the caller gets it back holding what was read up to that point.
[[noreturn]] void RaiseInvalidFormat() {
  RaiseGanttControlException(sqeGanttControlExceptionInvalidFileFormat);
}

// One child element of T. The two functions are plain pointers, so the lambdas given for them can
// capture nothing; whatever they need has to come from the object, the context or the node.
template <class T>
struct Row {
  // As written; read in any letter case.
  std::string_view Name;
  // Null for rows that are only written.
  void (*Read)(T& object, ImportContext& context, const XmlElement& node);
  // Null for rows that are only read.
  void (*Write)(T& object, ExportContext& context);
};

// The rows of one element together with an index of their names. Export walks the rows in order,
// while import walks the document and looks the rows up, so the order of the rows fixes the
// written file but does not limit the order of elements that can be read.
template <class T>
class ElementTable {
 public:
  using BeforeImportFn = void (*)(T&, ImportContext&, const XmlElement&);
  using AfterImportFn = void (*)(T&, ImportContext&);

  // The index stores positions in rows_ and not pointers, so it stays right when the table object
  // is built from a temporary list. The hooks are optional: "before" prepares the object for its
  // children, "after" checks or finishes it once they have been read.
  ElementTable(std::initializer_list<Row<T>> rows, BeforeImportFn before = nullptr,
               AfterImportFn after = nullptr)
      : rows_(rows), before_(before), after_(after) {
    for (size_t i = 0; i < rows_.size(); ++i) {
      // A row that is only written gets no index entry, so its element is passed over on reading
      // like an unknown one.
      if (!rows_[i].Read) continue;
      std::string lower(rows_[i].Name);
      for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      // If two readable rows had the same name in lower case, the first would be the one found on
      // reading, while export would still write both.
      byLowerName_.try_emplace(std::move(lower), i);
    }
  }

  // The hook before the children runs first, since it empties lists that the children then append
  // to. Children are taken in document order, and a row that depends on another element sees just
  // what came before it: a custom field value, for example, needs its "FieldID" before its
  // "Value".
  void Import(T& object, ImportContext& context, const XmlElement& node) const {
    if (before_) before_(object, context, node);
    std::string name;
    for (XmlElement child = node.FirstChild(); child; child = child.NextSibling()) {
      name = child.NameUtf8();
      // Lowers ASCII letters only, in the same way as the constructor does for the index keys; the
      // two loops have to agree or a name would not be found. No locale is involved, so the result
      // is the same on every system.
      for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      const auto found = byLowerName_.find(name);
      // A repeated child calls its row again. For a plain field the later value replaces the
      // earlier one; for rows such as "Baseline" or "TimephasedData", whose target expression
      // appends an item, each occurrence becomes one more item.
      if (found != byLowerName_.end()) rows_[found->second].Read(object, context, child);
    }
    // Runs for an element without children too, so checks placed here also catch what is absent.
    if (after_) after_(object, context);
  }

  // Each row decides by itself whether to write anything, so a field that is not set leaves no
  // element behind. A row without a writer is skipped; such a field would be accepted on reading
  // and dropped on saving.
  void Export(T& object, ExportContext& context) const {
    for (const Row<T>& row : rows_)
      if (row.Write) row.Write(object, context);
  }

 private:
  std::vector<Row<T>> rows_;
  std::unordered_map<std::string, size_t> byLowerName_;
  BeforeImportFn before_;
  AfterImportFn after_;
};

// Value kinds: Read converts an element's text (false: the value is not stored), Write
// adds the element.

struct IntegerKind {
  using Type = int32_t;
  static bool Read(const core::String& text, Type& value) {
    value = ReadInteger(text);
    return true;
  }
  // Takes 64 bits although the field type is 32 bits wide, so a caller can pass a computed number,
  // as the "FYStartDate" row does, without narrowing it first.
  static void Write(XmlWriter& w, std::string_view name, int64_t value) {
    w.WriteElementAscii(name, IntegerText(value));
  }
};

// An ordinal outside the enumeration is not stored, so nothing indexes a table by it.
template <class E, int Count>
struct EnumKind {
  using Type = E;
  // With GanttControlTaskType and a Count of 3, "1" gives FixedDuration, while "3" or "-1" returns
  // false: the row then skips the setter, the field keeps its default and its assigned bit stays
  // clear. Count has to grow with the enumeration, or new members would be refused on reading.
  static bool Read(const core::String& text, Type& value) {
    const int32_t ordinal = ReadInteger(text);
    if (ordinal < 0 || ordinal >= Count) return false;
    value = static_cast<E>(ordinal);
    return true;
  }
  static void Write(XmlWriter& w, std::string_view name, E value) {
    w.WriteElementAscii(name, IntegerText(static_cast<int64_t>(value)));
  }
};

struct BooleanKind {
  using Type = bool;
  // Returns true for any text, so the setter runs and the field counts as assigned even when the
  // text reads as false.
  static bool Read(const core::String& text, Type& value) {
    value = ReadBoolean(text);
    return true;
  }
  static void Write(XmlWriter& w, std::string_view name, bool value) {
    w.WriteElementAscii(name, BooleanText(value));
  }
};

// A date and time of day held as a number of days in the model and as text in the document.
// Reading stores the result of ReadDateTime whatever the text was.
struct DateTimeKind {
  using Type = double;
  static bool Read(const core::String& text, Type& value) {
    value = ReadDateTime(text);
    return true;
  }
  static void Write(XmlWriter& w, std::string_view name, double value) {
    w.WriteElementAscii(name, DateTimeText(value));
  }
};

// A time of day alone, held as a fraction of a day: 0.5 is noon. The row for a finishing time
// handles the end of the day itself, because that value needs a different text from the one this
// kind would give it.
struct TimeKind {
  using Type = double;
  static bool Read(const core::String& text, Type& value) {
    value = ReadTime(text);
    return true;
  }
  static void Write(XmlWriter& w, std::string_view name, double value) {
    w.WriteElementAscii(name, TimeText(value));
  }
};

// Text goes through WriteElement, which takes a core::String, whereas the numeric kinds produce
// plain ASCII and use WriteElementAscii. A field that can hold user text must use this kind or
// DurationKind.
struct TextKind {
  using Type = core::String;
  static bool Read(const core::String& text, Type& value) {
    value = text;
    return true;
  }
  static void Write(XmlWriter& w, std::string_view name, const core::String& value) {
    w.WriteElement(name, value);
  }
};

// A duration stays text in the model. Reading passes it through ReadDuration first; writing is
// inherited from TextKind and puts out the stored text as it is, so a duration set by code appears
// in the file just as it was set.
struct DurationKind : TextKind {
  static bool Read(const core::String& text, Type& value) {
    value = ReadDuration(text);
    return true;
  }
};

// A number read as a decimal and written by AmountText. It differs from DecimalKind in the writer
// alone, so changing a field from one to the other changes the saved text and not what can be
// read.
struct AmountKind {
  using Type = double;
  static bool Read(const core::String& text, Type& value) {
    value = ReadDecimal(text);
    return true;
  }
  static void Write(XmlWriter& w, std::string_view name, double value) {
    w.WriteElementAscii(name, AmountText(value));
  }
};

struct DecimalKind : AmountKind {
  // Hides the writer of AmountKind and keeps its reader. The rows name the kind at compile time,
  // so no virtual call is needed for this to be the one used.
  static void Write(XmlWriter& w, std::string_view name, double value) {
    w.WriteElementAscii(name, DecimalText(value));
  }
};

// A set of weekdays, one bit per day with Sunday lowest. The conversion to and from the document's
// form is left to ReadDaySet and DaySetText.
struct DaySetKind {
  using Type = Days;
  static bool Read(const core::String& text, Type& value) {
    value = ReadDaySet(text);
    return true;
  }
  static void Write(XmlWriter& w, std::string_view name, Days value) {
    w.WriteElementAscii(name, DaySetText(value));
  }
};

using CalendarMonthKind = EnumKind<GanttControlCalendarMonth, 12>;
using WeekDayTypeKind = EnumKind<GanttControlWeekDayType, 8>;
using MonthItemKind = EnumKind<GanttControlExceptionMonthItem, 10>;
using MonthPositionKind = EnumKind<GanttControlExceptionMonthPosition, 5>;
using TaskTypeKind = EnumKind<GanttControlTaskType, 3>;
using ConstraintTypeKind = EnumKind<GanttControlTaskConstraintType, 8>;
using EarnedValueMethodKind = EnumKind<GanttControlTaskEarnedValueMethod, 2>;
using CommitmentTypeKind = EnumKind<GanttControlTaskCommitmentType, 3>;
using LinkTypeKind = EnumKind<GanttControlTaskPredecessorLinkType, 4>;
using RecurrenceTypeKind = EnumKind<GanttControlRecurrenceType, 6>;
using RecurrenceDayTypeKind = EnumKind<GanttControlRecurrenceDayType, 9>;
using RecurrenceFinishTypeKind = EnumKind<GanttControlRecurrenceFinishType, 2>;
using RecurrenceIndexKind = EnumKind<GanttControlRecurrenceIndex, 5>;
using TimephasedUnitKind = EnumKind<TimephasedDataUnit, 6>;
using ResourceTypeKind = EnumKind<GanttControlResourceType, 3>;
using WorkGroupKind = EnumKind<GanttControlResourceWorkGroup, 4>;
using BookingTypeKind = EnumKind<GanttControlBookingType, 2>;
using CostRateTableKind = EnumKind<GanttControlCostRateTable, 5>;
using OutlineCodeMaskTypeKind = EnumKind<GanttControlOutlineCodeMaskType, 4>;
using WBSMaskTypeKind = EnumKind<GanttControlWBSMaskType, 4>;
using CFTypeKind = EnumKind<GanttControlExtendedAttributeCFType, 9>;
using RollupTypeKind = EnumKind<GanttControlExtendedAttributeRollupType, 8>;
using CalculationTypeKind = EnumKind<GanttControlExtendedAttributeCalculationType, 3>;
using SortOrderKind = EnumKind<GanttControlExtendedAttributeValueListSortOrder, 2>;
// The type holds a locale's three currency decimals too.
using CurrencyDigitsKind = EnumKind<GanttControlCurrencyDigits, 4>;
using SymbolPositionKind = EnumKind<GanttControlCurrencySymbolPosition, 4>;
using WeekStartDayKind = EnumKind<Day, 7>;
using NewTaskStartDateKind = EnumKind<GanttControlNewTaskStartDate, 2>;

// A field with an assigned bit, written when the bit is set.
#define QV_XML_FIELD(T, BITS, NAME, FIELD, KIND)                                      \
  Row<T> {                                                                            \
    NAME,                                                                             \
        [](T& o, ImportContext&, const XmlElement& n) {                               \
          KIND::Type v{};                                                             \
          if (KIND::Read(n.Text(), v)) o.Set##FIELD(v);                               \
        },                                                                            \
        [](T& o, ExportContext& c) {                                                  \
          if (o.IsValueAssigned(BITS::FIELD)) KIND::Write(c.Writer, NAME, o.FIELD()); \
        }                                                                             \
  }
// A field written always.
#define QV_XML_ALWAYS(T, NAME, FIELD, KIND)                                    \
  Row<T> {                                                                     \
    NAME,                                                                      \
        [](T& o, ImportContext&, const XmlElement& n) {                        \
          KIND::Type v{};                                                      \
          if (KIND::Read(n.Text(), v)) o.Set##FIELD(v);                        \
        },                                                                     \
        [](T& o, ExportContext& c) { KIND::Write(c.Writer, NAME, o.FIELD()); } \
  }
// A project property, written when its bit is set.
#define QV_XML_PROPERTY(NAME, FIELD, KIND)                                          \
  Row<GanttControlDataModel> {                                                      \
    NAME,                                                                           \
        [](GanttControlDataModel& m, ImportContext&, const XmlElement& n) {         \
          KIND::Type v{};                                                           \
          if (KIND::Read(n.Text(), v)) m.Properties()->Set##FIELD(v);               \
        },                                                                          \
        [](GanttControlDataModel& m, ExportContext& c) {                            \
          if (m.Properties()->IsValueAssigned(GanttPropertiesAssignedValue::FIELD)) \
            KIND::Write(c.Writer, NAME, m.Properties()->FIELD());                   \
        }                                                                           \
  }
// A child element read into `OPEN` (an expression of the object `o`) by TABLE; written by
// WRITE.
#define QV_XML_CHILD(T, NAME, OPEN, TABLE, WRITE)                                             \
  Row<T> {                                                                                    \
    NAME, [](T& o, ImportContext& c, const XmlElement& n) { TABLE().Import(*(OPEN), c, n); }, \
        WRITE                                                                                 \
  }

// One element per item of `list`, each filled by `table`.
template <class List, class Item>
void WriteEach(ExportContext& c, std::string_view name, List& list,
               const ElementTable<Item>& table) {
  // The items are written straight into the element that is open, without a wrapper around the
  // group. An empty list therefore writes nothing, which is why many callers need no test of
  // Count.
  for (int32_t i = 0; i < list.Count(); ++i) {
    c.Writer.StartElement(name);
    table.Export(*list.GetItem(i), c);
    c.Writer.EndElement();
  }
}

// An element holding what `table` writes of `object`.
template <class T>
void WriteElementOf(ExportContext& c, std::string_view name, T& object,
                    const ElementTable<T>& table) {
  // Writes the element even when the table adds nothing to it, so an empty list gives an empty
  // element. Callers that want no element for an empty list test Count first.
  c.Writer.StartElement(name);
  table.Export(object, c);
  c.Writer.EndElement();
}

// "ID" and "Level" are positions in the list read so far. A position one past the last
// row (a file numbering its tasks from 1 without the summary row) leaves the row where
// document order put it; others move it, and one beyond the rows fails with the list's
// index error.
void MoveToReadPosition(GanttControlModelElementListItem& item, int32_t position,
                        bool onePastTheEnd) {
  const GanttControlModelElementList* list = item.Owner();
  // In a file that starts at ID 1, the first task has just been appended at index 0 and Count is
  // 1, so position 1 equals Count and the row stays. The second arrives with ID 2 and Count 2, and
  // so on. In a file that starts at ID 0 the position is the row's own index, and the move below
  // changes nothing.
  if (onePastTheEnd && list && position == list->Count()) return;
  item.SetIndex(position);
}

// A list table: one item element per list item, appended on reading.
#define QV_XML_LIST_TABLE(FUNC, LIST, ITEM, ITEM_NAME, ITEM_TABLE, APPEND, AFTER)                \
  const ElementTable<LIST>& FUNC() {                                                             \
    static const ElementTable<LIST> table(                                                       \
        {Row<LIST>{                                                                              \
            ITEM_NAME,                                                                           \
            [](LIST& list, ImportContext& c, const XmlElement& n) {                              \
              ITEM_TABLE().Import(*static_cast<ITEM*>(APPEND), c, n);                            \
            },                                                                                   \
            [](LIST& list, ExportContext& c) { WriteEach(c, ITEM_NAME, list, ITEM_TABLE()); }}}, \
        nullptr, AFTER);                                                                         \
    return table;                                                                                \
  }

// Time periods and working times

const ElementTable<GanttControlTimePeriod>& TimePeriodTable() {
  using T = GanttControlTimePeriod;
  // Both dates are written whether or not they were given, since a time period keeps no assigned
  // bits. The static is built at the first call and shared by later ones; a function per table
  // also lets tables refer to one another without depending on the order of initialization.
  static const ElementTable<T> table({
      QV_XML_ALWAYS(T, "FromDate", FromDate, DateTimeKind),
      QV_XML_ALWAYS(T, "ToDate", ToDate, DateTimeKind),
  });
  return table;
}

const ElementTable<GanttControlCalendarWeekDayWorkTime>& WorkTimeTable() {
  using T = GanttControlCalendarWeekDayWorkTime;
  // Only the finishing time needs a row of its own: a start at midnight is plainly 0, but a finish
  // at midnight means the end of the same day and would otherwise lie before its start.
  static const ElementTable<T> table({
      QV_XML_ALWAYS(T, "FromTime", FromTime, TimeKind),
      // The end of the day, one millisecond before midnight, is written as a whole day
      // ("00:00:00"), and midnight read as a finishing time is the end of the day.
      Row<T>{"ToTime",
             [](T& o, ImportContext&, const XmlElement& n) {
               const double value = ReadTime(n.Text());
               // A period read as 13:00 to 00:00 becomes 13:00 to 23:59:59.999, so the finish
               // stays greater than the start and within the same day.
               o.SetToTime(value == 0 ? kEndOfDay : value);
             },
             [](T& o, ExportContext& c) {
               // The test allows one millisecond, as the stored fraction may have come from a
               // calculation and need not equal the constant bit for bit. A finish of 0.75 is far
               // from it and is written as 18:00.
               const bool endOfDay = std::fabs(o.ToTime() - kEndOfDay) <= 1.0 / kMillisecondsPerDay;
               TimeKind::Write(c.Writer, "ToTime", endOfDay ? 1.0 : o.ToTime());
             }},
  });
  return table;
}

// Reading appends an item for each "WorkingTime" and fills it; writing puts the items out in list
// order, which WriteWorkTimes has sorted just before.
QV_XML_LIST_TABLE(WorkTimesTable, GanttControlCalendarWeekDayWorkTimes,
                  GanttControlCalendarWeekDayWorkTime, "WorkingTime", WorkTimeTable, list.Append(),
                  nullptr)

// The working times in their sorted order (sorting the list first).
void WriteWorkTimes(ExportContext& c, GanttControlCalendarWeekDayWorkTimes& times) {
  // A day without working times gets no "WorkingTimes" element, which on reading gives an empty
  // list again, because the owner's hook cleared it.
  if (times.Count() == 0) return;
  // Sorts the model's own list and not a copy, so a save can change the order of the items in
  // memory. This is one reason the export functions take objects that are not const.
  times.Sort();
  WriteElementOf(c, "WorkingTimes", times, WorkTimesTable());
}

// Calendars

const ElementTable<GanttControlCalendarWeekDay>& WeekDayTable() {
  using T = GanttControlCalendarWeekDay;
  using B = GanttCalendarWeekDayAssignedValue;
  // A weekday of a calendar or of a work week. The hook at the start gives it a clean state, the
  // rows fill it, and the hook at the end compares two of the results, so neither "DayWorking" nor
  // "WorkingTimes" has to come first in the file.
  static const ElementTable<T> table(
      {
          QV_XML_FIELD(T, B, "DayType", DayType, WeekDayTypeKind),
          QV_XML_FIELD(T, B, "DayWorking", Workday, BooleanKind),
          QV_XML_CHILD(T, "TimePeriod", o.CreateTimePeriod(), TimePeriodTable,
                       [](T& o, ExportContext& c) {
                         // The period is optional and is null until it is created. Reading creates
                         // it when the element appears, so a day that had none is saved without
                         // one.
                         if (o.TimePeriod())
                           WriteElementOf(c, "TimePeriod", *o.TimePeriod(), TimePeriodTable());
                       }),
          QV_XML_CHILD(T, "WorkingTimes", o.WorkTimes(), WorkTimesTable,
                       [](T& o, ExportContext& c) { WriteWorkTimes(c, *o.WorkTimes()); }),
      },
      [](T& o, ImportContext&, const XmlElement&) {
        // Removes the period and the times the new object may start with. Without this, times read
        // from the file would be added to those already there, and the check at the end would
        // count both.
        o.DestroyTimePeriod();
        o.WorkTimes()->Clear();
      },
      // Working times and "DayWorking" agree (a day without "DayWorking" is not worked).
      [](T& o, ImportContext&) {
        // Both mismatches are refused: a day marked as working with no times, and a day with times
        // that is marked as not working. A day with "DayWorking" 0 and no times passes, as does
        // one with 1 and at least one time.
        if ((o.WorkTimes()->Count() > 0) != o.Workday()) RaiseInvalidFormat();
      });
  return table;
}

QV_XML_LIST_TABLE(WeekDaysTable, GanttControlCalendarWeekDays, GanttControlCalendarWeekDay,
                  "WeekDay", WeekDayTable, list.Append(), nullptr)

const ElementTable<GanttControlCalendarException>& ExceptionTable() {
  using T = GanttControlCalendarException;
  using B = GanttCalendarExceptionAssignedValue;
  // An exception is read like a weekday, with its rule of recurrence in between, but without the
  // final check: working times and "DayWorking" may disagree here without ending the import.
  static const ElementTable<T> table(
      {
          QV_XML_FIELD(T, B, "EnteredByOccurrences", EnteredByOccurrences, BooleanKind),
          QV_XML_CHILD(T, "TimePeriod", o.CreateTimePeriod(), TimePeriodTable,
                       [](T& o, ExportContext& c) {
                         if (o.TimePeriod())
                           WriteElementOf(c, "TimePeriod", *o.TimePeriod(), TimePeriodTable());
                       }),
          QV_XML_FIELD(T, B, "Occurrences", Occurrences, IntegerKind),
          QV_XML_FIELD(T, B, "Name", Name, TextKind),
          QV_XML_FIELD(T, B, "Type", Type, IntegerKind),
          QV_XML_FIELD(T, B, "Period", Period, IntegerKind),
          QV_XML_FIELD(T, B, "Month", Month, CalendarMonthKind),
          QV_XML_FIELD(T, B, "MonthDay", MonthDay, IntegerKind),
          QV_XML_FIELD(T, B, "MonthItem", MonthItem, MonthItemKind),
          QV_XML_FIELD(T, B, "MonthPosition", MonthPosition, MonthPositionKind),
          QV_XML_FIELD(T, B, "DaysOfWeek", DaysOfWeek, DaySetKind),
          QV_XML_FIELD(T, B, "DayWorking", Workday, BooleanKind),
          QV_XML_CHILD(T, "WorkingTimes", o.WorkTimes(), WorkTimesTable,
                       [](T& o, ExportContext& c) { WriteWorkTimes(c, *o.WorkTimes()); }),
      },
      [](T& o, ImportContext&, const XmlElement&) {
        // The period and the times are filled by rows that create or append, so both have to start
        // empty.
        o.DestroyTimePeriod();
        o.WorkTimes()->Clear();
      });
  return table;
}

QV_XML_LIST_TABLE(ExceptionsTable, GanttControlCalendarExceptions, GanttControlCalendarException,
                  "Exception", ExceptionTable, list.Append(), nullptr)

const ElementTable<GanttControlCalendarWorkWeek>& WorkWeekTable() {
  using T = GanttControlCalendarWorkWeek;
  using B = GanttCalendarWorkWeekAssignedValue;
  // A work week reuses the weekday table, so its days are held to the same agreement between
  // "DayWorking" and working times as those of the calendar itself.
  static const ElementTable<T> table(
      {
          QV_XML_CHILD(T, "TimePeriod", o.CreateTimePeriod(), TimePeriodTable,
                       [](T& o, ExportContext& c) {
                         if (o.TimePeriod())
                           WriteElementOf(c, "TimePeriod", *o.TimePeriod(), TimePeriodTable());
                       }),
          QV_XML_FIELD(T, B, "Name", Name, TextKind),
          QV_XML_CHILD(T, "WeekDays", o.WeekDays(), WeekDaysTable,
                       [](T& o, ExportContext& c) {
                         // Written even when it holds no days, unlike the list of the same name in
                         // a calendar, which is left out when empty.
                         WriteElementOf(c, "WeekDays", *o.WeekDays(), WeekDaysTable());
                       }),
      },
      [](T& o, ImportContext&, const XmlElement&) {
        // Days are appended while reading, so the list has to be empty first. Setting the period
        // to null means that a work week without a "TimePeriod" element ends up without a period.
        o.WeekDays()->Clear();
        o.SetTimePeriod(nullptr);
      });
  return table;
}

QV_XML_LIST_TABLE(WorkWeeksTable, GanttControlCalendarWorkWeeks, GanttControlCalendarWorkWeek,
                  "WorkWeek", WorkWeekTable, list.Append(), nullptr)

const ElementTable<GanttControlCalendar>& CalendarTable() {
  using T = GanttControlCalendar;
  using B = GanttCalendarAssignedValue;
  // The check on "IsBaseCalendar" has to wait for the hook at the end, because the base calendar
  // UID it is compared with stands after it in the written order.
  static const ElementTable<T> table(
      {
          QV_XML_ALWAYS(T, "UID", UID, IntegerKind),
          QV_XML_ALWAYS(T, "GUID", GUID, TextKind),
          QV_XML_FIELD(T, B, "Name", Name, TextKind),
          // Written from the base calendar UID; read only to check it against that.
          Row<T>{"IsBaseCalendar",
                 [](T&, ImportContext& c, const XmlElement& n) {
                   // Nothing is stored in the calendar: the value waits in the context until all
                   // the children have been read.
                   c.IsBaseCalendarRead = true;
                   c.IsBaseCalendar = ReadBoolean(n.Text());
                 },
                 [](T& o, ExportContext& c) {
                   BooleanKind::Write(c.Writer, "IsBaseCalendar", o.IsBaseCalendar());
                 }},
          QV_XML_FIELD(T, B, "IsBaselineCalendar", BaselineCalendar, BooleanKind),
          QV_XML_ALWAYS(T, "BaseCalendarUID", BaseCalendarUID, IntegerKind),
          QV_XML_CHILD(T, "WeekDays", o.WeekDays(), WeekDaysTable,
                       [](T& o, ExportContext& c) {
                         // An empty list of days, exceptions or work weeks is left out altogether.
                         // Reading such a file gives the same empty lists, as the hook below
                         // clears all three.
                         if (o.WeekDays()->Count() > 0)
                           WriteElementOf(c, "WeekDays", *o.WeekDays(), WeekDaysTable());
                       }),
          QV_XML_CHILD(T, "Exceptions", o.Exceptions(), ExceptionsTable,
                       [](T& o, ExportContext& c) {
                         if (o.Exceptions()->Count() > 0)
                           WriteElementOf(c, "Exceptions", *o.Exceptions(), ExceptionsTable());
                       }),
          QV_XML_CHILD(T, "WorkWeeks", o.WorkWeeks(), WorkWeeksTable,
                       [](T& o, ExportContext& c) {
                         if (o.WorkWeeks()->Count() > 0)
                           WriteElementOf(c, "WorkWeeks", *o.WorkWeeks(), WorkWeeksTable());
                       }),
      },
      [](T& o, ImportContext& c, const XmlElement& n) {
        // The one name compared in its exact spelling below the root.
        if (n.Child(u"UID").IsNull()) RaiseInvalidFormat();
        o.Exceptions()->Clear();
        o.WeekDays()->Clear();
        o.WorkWeeks()->Clear();
        // The context still holds the flag of the calendar read before this one.
        c.IsBaseCalendarRead = false;
      },
      // A base calendar says so; a derived one may leave "IsBaseCalendar" out.
      [](T& o, ImportContext& c) {
        const bool base = o.IsBaseCalendar();
        // With the element present, its value must equal what the base calendar UID implies, so
        // both "1" on a derived calendar and "0" on a base one are refused. With the element
        // absent, a derived calendar passes and a base calendar is refused.
        if (c.IsBaseCalendarRead ? c.IsBaseCalendar != base : base) RaiseInvalidFormat();
      });
  return table;
}

QV_XML_LIST_TABLE(CalendarsTable, GanttControlCalendars, GanttControlCalendar, "Calendar",
                  CalendarTable, list.Append(), nullptr)

// Parts of tasks, resources and assignments

const ElementTable<GanttControlTimephasedDataItem>& TimephasedDataTable() {
  using T = GanttControlTimephasedDataItem;
  using B = GanttTimephasedDataAssignedValue;
  // These items belong to tasks, resources, assignments and some baselines, and one table serves
  // them all, because the item finds the right number for its owner by itself.
  static const ElementTable<T> table({
      QV_XML_FIELD(T, B, "Type", Type, IntegerKind),
      // The owner's UID (a baseline's number), checked on reading, not stored.
      Row<T>{"UID",
             [](T& o, ImportContext&, const XmlElement& n) {
               // The owner is asked at this moment, so its "UID", or a baseline's "Number", must
               // come before its "TimephasedData" in the file. The written order keeps to that. A
               // different number ends the whole import and does not just drop the item.
               if (ReadInteger(n.Text()) != o.OwnerUID()) RaiseInvalidFormat();
             },
             [](T& o, ExportContext& c) { IntegerKind::Write(c.Writer, "UID", o.OwnerUID()); }},
      QV_XML_FIELD(T, B, "Start", Start, DateTimeKind),
      QV_XML_FIELD(T, B, "Finish", Finish, DateTimeKind),
      QV_XML_FIELD(T, B, "Unit", Unit, TimephasedUnitKind),
      QV_XML_FIELD(T, B, "Value", Value, TextKind),
  });
  return table;
}

void WriteTimephasedData(ExportContext& c, GanttControlTimephasedDataItems& items) {
  // The items stand directly in the owner's element, one "TimephasedData" each, which is why the
  // owners' rows read them by appending one item per element.
  WriteEach(c, "TimephasedData", items, TimephasedDataTable());
}

// A custom field value's "Value" is encoded by the value's type, which its field
// definition (or the catalogue) gives: asked when the element is read, so it depends on
// the "FieldID" read before it.
core::Variant ReadCustomValue(const GanttControlExtendedAttributeValue& value,
                              const core::String& text) {
  // The definitions the type comes from are themselves part of the document, under
  // "ExtendedAttributes" of the project. The project table writes them before the tasks, resources
  // and assignments; a value read before its definition would be converted by the type known at
  // that time.
  switch (value.Type()) {
    case GanttControlExtendedAttributeCFType::Cost: {
      // The file holds the amount times 100.
      const double scaled = std::round(ReadDecimal(text) / 100 * 10000);
      // The limit lies below the largest 64-bit integer, as converting a double beyond that range
      // is undefined. A larger amount, and a NaN, for which the comparison is false, become 0.
      return core::Variant::FromCurrency(std::fabs(scaled) < 9.0e18 ? static_cast<int64_t>(scaled)
                                                                    : 0);
    }
    case GanttControlExtendedAttributeCFType::Flag:
      return core::Variant(ReadBoolean(text));
    case GanttControlExtendedAttributeCFType::Number:
      return core::Variant(ReadDecimal(text));
    case GanttControlExtendedAttributeCFType::Date:
    case GanttControlExtendedAttributeCFType::Start:
    case GanttControlExtendedAttributeCFType::Finish:
      return core::Variant::FromDate(ReadDateTime(text));
    // Kinds without a conversion of their own keep the text as it stands, so it is written back
    // unchanged.
    default:
      return core::Variant(text);
  }
}

// The value as a number, whatever kind it holds (text that is no number is 0).
double CustomValueNumber(const core::Variant& v) {
  // The program can set a custom value of a kind other than the one its field declares, so the
  // writer must cope with any combination. This gives it one number to work with: true is 1, a
  // date is its day count, an empty value is 0.
  switch (v.Type()) {
    case core::VariantType::Boolean:
      return v.AsBoolean() ? 1 : 0;
    case core::VariantType::Integer:
      return v.AsInteger();
    case core::VariantType::Int64:
      return static_cast<double>(v.AsInt64());
    case core::VariantType::Double:
      return v.AsDouble();
    case core::VariantType::Currency:
      // Takes the scaled integer back to the amount: 1255000 becomes 125.5.
      return static_cast<double>(v.AsCurrency()) / 10000;
    case core::VariantType::Date:
      return v.AsDate();
    case core::VariantType::String:
      return ReadDecimal(v.AsString());
    default:
      return 0;
  }
}

core::String CustomValueText(const core::Variant& v) {
  // Used for fields written as text. Numbers share one path through a double, so an Int64 beyond
  // 2^53 can lose its last digits.
  switch (v.Type()) {
    case core::VariantType::String:
      return v.AsString();
    case core::VariantType::Boolean:
      return v.AsBoolean() ? u"1" : u"0";
    case core::VariantType::Integer:
    case core::VariantType::Int64:
    case core::VariantType::Double:
    case core::VariantType::Currency:
      return core::FloatToStr(CustomValueNumber(v));
    case core::VariantType::Date: {
      // DateTimeText returns a narrow string of ASCII characters, so copying it character by
      // character widens it correctly.
      const std::string text = DateTimeText(v.AsDate());
      return core::String(text.begin(), text.end());
    }
    default:
      return {};
  }
}

void WriteCustomValue(ExportContext& c, const GanttControlExtendedAttributeValue& value) {
  const core::Variant& v = value.Value();
  // The declared type of the field chooses the encoding, and the kind of the value held only
  // decides how it gets there. ReadCustomValue chooses in the same way, so each case here has to
  // stay the inverse of the case there.
  switch (value.Type()) {
    case GanttControlExtendedAttributeCFType::Cost:
      // The document holds hundredths: a currency value of 1255000 is the amount 125.5 and is
      // written as 12550, which ReadCustomValue turns back into 1255000.
      c.Writer.WriteElementAscii("Value", DecimalText(CustomValueNumber(v) * 100));
      break;
    case GanttControlExtendedAttributeCFType::Flag:
      // Text needs the second test, because a word that ReadBoolean accepts as true may be no
      // number, and CustomValueNumber then gives 0 for it.
      c.Writer.WriteElementAscii("Value", BooleanText(CustomValueNumber(v) != 0 ||
                                                      (v.Type() == core::VariantType::String &&
                                                       ReadBoolean(v.AsString()))));
      break;
    case GanttControlExtendedAttributeCFType::Number:
      c.Writer.WriteElementAscii("Value", DecimalText(CustomValueNumber(v)));
      break;
    case GanttControlExtendedAttributeCFType::Date:
    case GanttControlExtendedAttributeCFType::Start:
    case GanttControlExtendedAttributeCFType::Finish:
      // Text in a date field is written as it is and not converted. Passing it through
      // CustomValueNumber would read it as a decimal and could turn it into a date near
      // 1899-12-30.
      if (v.Type() == core::VariantType::String)
        c.Writer.WriteElement("Value", v.AsString());
      else
        c.Writer.WriteElementAscii("Value", DateTimeText(CustomValueNumber(v)));
      break;
    default:
      // A number or a flag held in a text field is turned into text first; a value of any other
      // kind writes an element with empty text.
      c.Writer.WriteElement("Value", CustomValueText(v));
      break;
  }
}

const ElementTable<GanttControlExtendedAttributeValue>& CustomValueTable() {
  using T = GanttControlExtendedAttributeValue;
  using B = GanttExtendedAttributeValueAssignedValue;
  // "FieldID" has to stay ahead of "Value", as the type that decodes the value is found through
  // it. Moving the rows would produce files whose values are decoded without the right field.
  static const ElementTable<T> table({
      QV_XML_FIELD(T, B, "FieldID", FieldID, IntegerKind),
      Row<T>{"Value",
             [](T& o, ImportContext&, const XmlElement& n) {
               // The value is passed on already converted, so the model holds a currency, a flag,
               // a number or a date for the matching fields, and text for the rest.
               o.SetValue(ReadCustomValue(o, n.Text()));
             },
             [](T& o, ExportContext& c) {
               if (o.IsValueAssigned(B::Value)) WriteCustomValue(c, o);
             }},
      QV_XML_FIELD(T, B, "ValueGUID", ValueGUID, TextKind),
      QV_XML_FIELD(T, B, "DurationFormat", DurationFormat, IntegerKind),
  });
  return table;
}

const ElementTable<GanttControlEnterpriseExtendedAttributeValue>& EnterpriseValueTable() {
  using T = GanttControlEnterpriseExtendedAttributeValue;
  using B = GanttEnterpriseExtendedAttributeAssignedValue;
  // The number is written in every case, the texts when they were set.
  static const ElementTable<T> table({
      QV_XML_ALWAYS(T, "ID", ID, IntegerKind),
      QV_XML_FIELD(T, B, "Value", Value, TextKind),
      QV_XML_FIELD(T, B, "Description", Description, TextKind),
      QV_XML_FIELD(T, B, "Phonetic", Phonetic, TextKind),
  });
  return table;
}

const ElementTable<GanttControlEnterpriseExtendedAttribute>& EnterpriseAttributeTable() {
  using T = GanttControlEnterpriseExtendedAttribute;
  // None of these fields depends on an assigned bit, so each attribute writes the full set of its
  // elements.
  static const ElementTable<T> table({
      QV_XML_ALWAYS(T, "FieldIDInHex", FieldIDInHex, TextKind),
      QV_XML_ALWAYS(T, "FieldID", FieldID, IntegerKind),
      QV_XML_CHILD(T, "Value", o.Value(), EnterpriseValueTable,
                   [](T& o, ExportContext& c) {
                     // Here "Value" is an element with children and not a text: the attribute owns
                     // one value object, which is read in place, so a second "Value" would
                     // overwrite the fields of the first.
                     WriteElementOf(c, "Value", *o.Value(), EnterpriseValueTable());
                   }),
      QV_XML_ALWAYS(T, "FieldValueGUID", FieldValueGUID, TextKind),
  });
  return table;
}

const ElementTable<GanttControlOutlineCodeReference>& OutlineCodeReferenceTable() {
  using T = GanttControlOutlineCodeReference;
  using B = GanttOutlineCodeReferenceAssignedValue;
  // A reference names the outline code by its field and the chosen entry by number or GUID, and it
  // writes whichever of the three was set. Nothing is looked up here, so the definition need not
  // have been read yet.
  static const ElementTable<T> table({
      QV_XML_FIELD(T, B, "FieldID", FieldID, IntegerKind),
      QV_XML_FIELD(T, B, "ValueID", ValueID, IntegerKind),
      QV_XML_FIELD(T, B, "ValueGUID", ValueGUID, TextKind),
  });
  return table;
}

// A baseline's "Number" (the list is sorted once its owner has been read).
template <class T>
Row<T> BaselineNumberRow() {
  // Shared by the task, resource, assignment and project baselines. The number also serves as the
  // "UID" of the baseline's timephased items, so this row stands first in the tables that use it.
  return Row<T>{
      "Number",
      [](T& o, ImportContext&, const XmlElement& n) { o.SetNumber(ReadInteger(n.Text())); },
      [](T& o, ExportContext& c) { IntegerKind::Write(c.Writer, "Number", o.Number()); }};
}

// Tasks

const ElementTable<GanttControlRecurrencePattern>& RecurrencePatternTable() {
  using T = GanttControlRecurrencePattern;
  // The pattern keeps no assigned bits: once a task has one, all its elements are written,
  // including those its type of recurrence does not use.
  static const ElementTable<T> table({
      QV_XML_ALWAYS(T, "Type", Type, RecurrenceTypeKind),
      QV_XML_ALWAYS(T, "DayType", DayType, RecurrenceDayTypeKind),
      QV_XML_ALWAYS(T, "DayOfMonth", DayOfMonth, IntegerKind),
      QV_XML_ALWAYS(T, "Days", Days, DaySetKind),
      QV_XML_ALWAYS(T, "Count", Count, IntegerKind),
      QV_XML_ALWAYS(T, "Interval", Interval, IntegerKind),
      QV_XML_ALWAYS(T, "Start", Start, DateTimeKind),
      QV_XML_ALWAYS(T, "FinishType", FinishType, RecurrenceFinishTypeKind),
      QV_XML_ALWAYS(T, "Finish", Finish, DateTimeKind),
      QV_XML_ALWAYS(T, "CalendarUID", CalendarUID, IntegerKind),
      QV_XML_ALWAYS(T, "Duration", Duration, DurationKind),
      QV_XML_ALWAYS(T, "DurationFormat", DurationFormat, IntegerKind),
      QV_XML_ALWAYS(T, "Index", Index, RecurrenceIndexKind),
      QV_XML_ALWAYS(T, "Month", Month, IntegerKind),
  });
  return table;
}

const ElementTable<GanttControlTaskPredecessorLink>& PredecessorLinkTable() {
  using T = GanttControlTaskPredecessorLink;
  using B = GanttTaskPredecessorLinkAssignedValue;
  // The link belongs to the later task and names its predecessor by UID, so tasks can be read in
  // any order; a predecessor further down the file need not exist yet when its link is read.
  static const ElementTable<T> table({
      QV_XML_FIELD(T, B, "PredecessorUID", PredecessorUID, IntegerKind),
      QV_XML_FIELD(T, B, "Type", Type, LinkTypeKind),
      QV_XML_FIELD(T, B, "CrossProject", CrossProject, BooleanKind),
      QV_XML_FIELD(T, B, "CrossProjectName", CrossProjectName, TextKind),
      QV_XML_FIELD(T, B, "LinkLag", LinkLag, IntegerKind),
      QV_XML_FIELD(T, B, "LagFormat", LagFormat, IntegerKind),
  });
  return table;
}

const ElementTable<GanttControlTaskBaseline>& TaskBaselineTable() {
  using T = GanttControlTaskBaseline;
  using B = GanttTaskBaselineAssignedValue;
  using E = GanttBaselineAssignedValue;
  // The fields come from two sets of bits: those of a task's baseline and those common to all
  // kinds of baseline. A new row has to name the set its field belongs to, since the bit is looked
  // up there.
  static const ElementTable<T> table({
      BaselineNumberRow<T>(),
      QV_XML_FIELD(T, B, "Duration", Duration, DurationKind),
      QV_XML_FIELD(T, B, "DurationFormat", DurationFormat, IntegerKind),
      QV_XML_FIELD(T, B, "EstimatedDuration", Estimated, BooleanKind),
      QV_XML_FIELD(T, B, "FixedCost", FixedCost, DecimalKind),
      QV_XML_FIELD(T, B, "Interim", Interim, BooleanKind),
      QV_XML_FIELD(T, B, "Start", Start, DateTimeKind),
      QV_XML_FIELD(T, B, "Finish", Finish, DateTimeKind),
      QV_XML_FIELD(T, E, "Work", Work, DurationKind),
      QV_XML_FIELD(T, E, "Cost", Cost, DecimalKind),
      QV_XML_FIELD(T, E, "BCWS", BudgetedCostOfWorkScheduled, DecimalKind),
      QV_XML_FIELD(T, E, "BCWP", BudgetedCostOfWorkPerformed, DecimalKind),
      QV_XML_CHILD(
          T, "TimephasedData", o.TimephasedDataItems()->Append(), TimephasedDataTable,
          [](T& o, ExportContext& c) { WriteTimephasedData(c, *o.TimephasedDataItems()); }),
  });
  return table;
}

// After "Duration" the writer derives the actual and the remaining duration from
// PercentComplete where they are not set themselves.
void WriteTaskDuration(GanttControlTask& task, ExportContext& c) {
  using V = GanttTaskAssignedValue;
  // Without a duration there is nothing to derive from. Actual and remaining durations that are
  // set themselves are still written by their own rows further down.
  if (!task.IsValueAssigned(V::Duration)) return;
  c.Writer.WriteElement("Duration", task.Duration());
  // The duration is needed as a number for the two derived elements. For 8 hours at 25 percent
  // complete it is 28800 seconds, which gives an actual duration of 7200 and a remaining one of
  // 21600.
  int64_t seconds = 0;
  try {
    seconds = GanttControlDuration(task.Duration()).TotalSeconds();
  } catch (const GanttControlException&) {
    return;  // a text that is no duration gives nothing to derive, and the save goes on
  }
  // Stays 0 for a task without a percentage, so the whole duration is then written as remaining.
  int64_t actual = 0;
  if (task.IsValueAssigned(V::PercentComplete)) {
    // Halves away from zero; the product is kept within 64 bits.
    const long double share = static_cast<long double>(seconds) * task.PercentComplete() / 100.0L;
    // llroundl has no defined result for a value its type cannot hold, so the share is limited
    // first. An ordinary half is rounded up: 50 percent of 3601 seconds is 1800.5, written as
    // 1801, with 1800 remaining.
    actual = share > 9.0e18L    ? INT64_C(9000000000000000000)
             : share < -9.0e18L ? -INT64_C(9000000000000000000)
                                : static_cast<int64_t>(std::llroundl(share));
  }
  // The test of the bit keeps the element from appearing twice, because the "ActualDuration" row
  // writes it when the bit is set. An actual duration of 0 is left out.
  if (!task.IsValueAssigned(V::ActualDuration) && actual > 0)
    c.Writer.WriteElementAscii("ActualDuration", DurationText(actual));
  // The same division of labour as above: either this line or the "RemainingDuration" row writes
  // the element. The two durations derived here add up to the full one.
  if (!task.IsValueAssigned(V::RemainingDuration))
    c.Writer.WriteElementAscii("RemainingDuration", DurationText(seconds - actual));
}

// The seconds of a duration text; false for a text that is no duration.
bool DurationSeconds(const core::String& text, int64_t& seconds) {
  // Parsing signals a bad text by an exception. Turning that into a result lets one unreadable
  // duration cost a single derived value and not the whole save.
  try {
    seconds = GanttControlDuration(text).TotalSeconds();
    return true;
  } catch (const GanttControlException&) {
    return false;
  }
}

// The project's own task (the first, UID 0) stands at level 0; every other task at 1 or
// deeper, a task without a level of its own at 1.
int32_t OutlineLevelOf(const GanttControlTask& task, int32_t index) {
  // Both conditions are needed: a file may lack the project's own task, and then its first row is
  // an ordinary task at level 1 with another UID.
  if (index == 0 && task.UID() == 0) return 0;
  // The stored level is raised to 1 where it is lower, because the numbering subtracts 1 from it
  // to get an index.
  return task.IsValueAssigned(GanttTaskAssignedValue::OutlineLevel)
             ? std::max(1, task.OutlineLevel())
             : 1;
}

// Works in three passes: outline numbers from the levels, the work of tasks with work resources,
// then summaries from the bottom up. The last pass needs the second one's results. The model is
// read and not changed; the results go to the facts alone.
void BuildScheduleFacts(GanttControlDataModel& model, ScheduleFacts& facts) {
  using V = GanttTaskAssignedValue;
  GanttControlTasks& tasks = *model.Tasks();
  const int32_t count = tasks.Count();
  // Each vector starts with the value that means "nothing known", so the passes can simply skip a
  // row and the writers fall back to the stored fields.
  facts.OutlineNumbers.assign(size_t(count), core::String());
  facts.Summaries.assign(size_t(count), false);
  facts.TaskWork.assign(size_t(count), -1);
  // Outline numbers from the levels: each level counts its rows below the one above.
  std::vector<int32_t> counters;
  for (int32_t i = 0; i < count; ++i) {
    const GanttControlTask* task = tasks.GetItem(i);
    // A blank row takes no number, so the tasks around it are numbered as if it were not there.
    if (task->Blank()) continue;
    const size_t level = size_t(OutlineLevelOf(*task, i));
    // The project's own task neither uses nor resets a counter, so the first task below it is 1
    // and not 0.1.
    if (level == 0) {
      facts.OutlineNumbers[size_t(i)].push_back(u'0');  // the project's own task
      continue;
    }
    // Cutting the vector to the level forgets the counts of deeper rows, and growing it starts
    // them at 0. Levels 1, 2, 2, 1, 2 give 1, 1.1, 1.2, 2 and 2.1: the return to level 1 drops the
    // 2 counted below it, so the last row starts at 1 again.
    counters.resize(level, 0);
    ++counters[level - 1];
    core::String number;
    // Joins the counters from the outermost level down, with a point before each one but the
    // first.
    for (size_t k = 0; k < level; ++k) {
      if (k > 0) number += u'.';
      number += core::U16(std::to_string(counters[k]));
    }
    facts.OutlineNumbers[size_t(i)] = std::move(number);
  }
  // A task's work: its duration times the units of its work resources (a fixed-work task
  // keeps its own), shared among its assignments by their units.
  std::vector<int64_t> own(size_t(count), -1);
  for (int32_t i = 0; i < count; ++i) {
    const GanttControlTask* task = tasks.GetItem(i);
    if (task->Blank()) continue;
    // Collects the assignments that share the task's work, with their units, and the sum of the
    // units, before any work is handed out: a share can be worked out only when the sum is
    // complete.
    std::vector<std::pair<const GanttControlAssignment*, double>> shares;
    double units = 0;
    for (const GanttControlAssignment* a : model.Assignments()->AssignmentsOfTask(task->UID())) {
      // An assignment whose resource is not in the list is left out, and so are those to resources
      // that are not work resources; they take no part in the units and get no entry in the facts,
      // so their own stored work is written.
      const GanttControlResource* r = model.Resources()->GetItemByUID(a->ResourceUID());
      // A resource that says no type is a work resource.
      if (!r || (r->IsValueAssigned(GanttResourceAssignedValue::Type) &&
                 r->Type() != GanttControlResourceType::Work))
        continue;
      // Units that were not given count as one full resource.
      const double u = a->IsValueAssigned(GanttAssignmentAssignedValue::Units) ? a->Units() : 1.0;
      // Written in the negative so that a NaN is left out too. With positive units only, the sum
      // used as a divisor below cannot be 0.
      if (!(u > 0)) continue;
      shares.emplace_back(a, u);
      units += u;
    }
    // The entry in "own" stays -1, and the last pass then falls back to the task's stored work.
    if (shares.empty()) continue;
    int64_t work = 0;
    const bool fixedWork =
        task->IsValueAssigned(V::Type) && task->Type() == GanttControlTaskType::FixedWork;
    // A fixed-work task whose work is not set takes the other branch and is worked out from its
    // duration like the rest. If the stored text is no duration, the task gets no entry and its
    // assignments keep their own values.
    if (fixedWork && task->IsValueAssigned(V::Work)) {
      if (!DurationSeconds(task->Work(), work)) continue;
    } else {
      int64_t seconds = 0;
      if (!task->IsValueAssigned(V::Duration) || !DurationSeconds(task->Duration(), seconds))
        continue;
      // An 8-hour task, 28800 seconds, with one resource at 1.0 and one at 0.5 has 1.5 units and
      // so 43200 seconds, or 12 hours of work.
      work = std::llround(static_cast<double>(seconds) * units);
    }
    // Kept apart from facts.TaskWork, because a row that turns out to have subtasks takes their
    // sum and not the work of its own assignments.
    own[size_t(i)] = work;
    // Each assignment gets its part by units: of 43200 seconds, 28800 go to the one at 1.0 and
    // 14400 to the one at 0.5. The parts are rounded one by one, so their sum may differ from the
    // whole by a second or so.
    for (const auto& [a, u] : shares)
      facts.AssignmentWork[a] = std::llround(static_cast<double>(work) * u / units);
  }
  // Summaries sum their subtasks: from the last row up, each row takes the rows deeper
  // than itself that no row took before it (its direct subtasks).
  struct Open {
    // Level, work and whether the work is known, for a row that has not yet found its summary.
    // Known is separate from Work because a task with 0 seconds counts as known.
    int32_t Level;
    int64_t Work;
    bool Known;
  };
  std::vector<Open> open;
  // Going upwards, a row's subtasks have all been seen before the row itself, so one pass with a
  // stack is enough for any depth. With levels 0, 1, 2, 2, 1 and work of 4, 2 and 3 hours on the
  // last three rows, the first row at level 1 sums to 6 hours and the project's own task to 9.
  for (int32_t i = count - 1; i >= 0; --i) {
    const GanttControlTask* task = tasks.GetItem(i);
    if (task->Blank()) continue;
    const int32_t level = OutlineLevelOf(*task, i);
    int64_t sum = 0;
    bool known = false, children = false;
    // The rows on top of the stack are the nearest ones below. Those that are deeper belong to
    // this row; the first one at the same level or higher ends the search, since it and what lies
    // under it belong to another summary.
    while (!open.empty() && open.back().Level > level) {
      children = true;
      // Subtasks without known work add nothing but still make this row a summary. If none is
      // known, the sum is not used, so a total of 0 is not mistaken for a result.
      if (open.back().Known) {
        sum += open.back().Work;
        known = true;
      }
      // Taken off so that a row counts in one summary only. Its work reaches higher levels through
      // the sum of the row that took it.
      open.pop_back();
    }
    // The engine keeps the flag (a recurring task is a summary before its occurrences
    // are made); a task without one is a summary when tasks below it say so.
    facts.Summaries[size_t(i)] =
        task->IsValueAssigned(V::Summary) ? task->Summary() : children || level == 0;
    // Starts as unknown, which is how it stays when none of the branches below finds any work.
    Open row{level, 0, false};
    if (children) {
      row = {level, sum, known};
      // Without a known subtask the entry stays -1, and the summary is written with the work
      // stored in it.
      if (known) facts.TaskWork[size_t(i)] = sum;
    } else if (own[size_t(i)] >= 0) {
      // A task without subtasks uses the work from the pass before, both for itself and for the
      // sum of its summary.
      row = {level, own[size_t(i)], true};
      facts.TaskWork[size_t(i)] = own[size_t(i)];
    } else if (task->IsValueAssigned(V::Work)) {
      // The entry in the facts stays -1, so the task is written with its own text, but the value
      // still counts in the sum above it. A text that is no duration leaves the row unknown.
      row.Known = DurationSeconds(task->Work(), row.Work);
    }
    // Pushed for every row that is not blank, summaries included, as each of them may be a subtask
    // of a row further up.
    open.push_back(row);
  }
}

// Builds the facts at the first request and returns the same object for the rest of the save, so
// thousands of tasks cost one calculation. A save without tasks or assignments never builds them.
const ScheduleFacts& Facts(ExportContext& c) {
  if (!c.Facts) {
    c.Facts = std::make_unique<ScheduleFacts>();
    BuildScheduleFacts(c.DataModel, *c.Facts);
  }
  return *c.Facts;
}

// A task's row in the facts; -1 for a task of no list.
int32_t FactsRow(const GanttControlTask& task, const ScheduleFacts& facts) {
  // The ID serves as the row index. It is checked against the size recorded when the facts were
  // built, and as the three vectors are equally long, a row returned from here is valid in each.
  const int32_t id = task.ID();
  return id >= 0 && size_t(id) < facts.OutlineNumbers.size() ? id : -1;
}

// A field read as QV_XML_FIELD reads it and written by WRITE.
#define QV_XML_DERIVED(T, NAME, FIELD, KIND, WRITE)     \
  Row<T> {                                              \
    NAME,                                               \
        [](T& o, ImportContext&, const XmlElement& n) { \
          KIND::Type v{};                               \
          if (KIND::Read(n.Text(), v)) o.Set##FIELD(v); \
        },                                              \
        WRITE                                           \
  }

void WriteTaskOutlineNumber(GanttControlTask& task, ExportContext& c) {
  // The number worked out from the present order wins over the stored one, so a task that was
  // moved or indented after reading is saved with its new number. The stored number is written for
  // a row without a worked-out one, such as a blank row.
  const ScheduleFacts& facts = Facts(c);
  const int32_t row = FactsRow(task, facts);
  if (row >= 0 && !facts.OutlineNumbers[size_t(row)].empty())
    TextKind::Write(c.Writer, "OutlineNumber", facts.OutlineNumbers[size_t(row)]);
  else if (task.IsValueAssigned(GanttTaskAssignedValue::OutlineNumber))
    TextKind::Write(c.Writer, "OutlineNumber", task.OutlineNumber());
}

// The WBS code follows the outline number unless it is a code of its own (one that
// differed from the outline number read with it).
void WriteTaskWBS(GanttControlTask& task, ExportContext& c) {
  using V = GanttTaskAssignedValue;
  // A task read with WBS "1.2" and outline number "1.2" has no code of its own, and if it now
  // stands at 1.3, both are saved as 1.3. With WBS "A.7" the two differ, so "A.7" is kept. A WBS
  // without any outline number to compare with counts as its own.
  const bool own = task.IsValueAssigned(V::WBS) &&
                   (!task.IsValueAssigned(V::OutlineNumber) || task.WBS() != task.OutlineNumber());
  const ScheduleFacts& facts = Facts(c);
  const int32_t row = FactsRow(task, facts);
  // A task that has neither a code nor a stored outline number still gets a WBS element here,
  // equal to its outline number.
  if (!own && row >= 0 && !facts.OutlineNumbers[size_t(row)].empty())
    TextKind::Write(c.Writer, "WBS", facts.OutlineNumbers[size_t(row)]);
  else if (task.IsValueAssigned(V::WBS))
    TextKind::Write(c.Writer, "WBS", task.WBS());
}

// The work the schedule gives a task or an assignment, in seconds; -1 where its own stands.
int64_t ScheduledWork(GanttControlTask& task, ExportContext& c) {
  // The two overloads let the templates below ask in one way for tasks and for assignments. -1 is
  // a safe sign for "none" because work is never negative where units are positive and durations
  // are not.
  const ScheduleFacts& facts = Facts(c);
  const int32_t row = FactsRow(task, facts);
  return row >= 0 ? facts.TaskWork[size_t(row)] : -1;
}
int64_t ScheduledWork(GanttControlAssignment& a, ExportContext& c) {
  const ScheduleFacts& facts = Facts(c);
  // Looked up by address, so it must be the very object in the model's list and not a copy.
  // Assignments left out of the calculation are not found and keep their stored work.
  const auto found = facts.AssignmentWork.find(&a);
  return found != facts.AssignmentWork.end() ? found->second : -1;
}

// The seconds of a duration field that is set, else 0.
int64_t SecondsIfSet(bool set, const core::String& text) {
  int64_t seconds = 0;
  // A text that is no duration counts as 0 as well, so it takes nothing off in WriteWorkPart.
  return set && DurationSeconds(text, seconds) ? seconds : 0;
}

// Names the enumeration of assigned bits that goes with an element type. The primary template has
// no definition, so using the work writers with another type fails to compile until a
// specialization is added.
template <class T>
struct BitsOf;
template <>
struct BitsOf<GanttControlTask> {
  using Type = GanttTaskAssignedValue;
};
template <>
struct BitsOf<GanttControlAssignment> {
  using Type = GanttAssignmentAssignedValue;
};

// "Work" of a task or an assignment as the schedule gives it, else as stored.
template <class T>
void WriteWork(T& o, ExportContext& c) {
  using Bits = typename BitsOf<T>::Type;
  // Work that the schedule knows is written even when the field was never set; the assigned bit
  // matters only for the stored text. A known result of 0 is written too.
  const int64_t work = ScheduledWork(o, c);
  if (work >= 0)
    c.Writer.WriteElementAscii("Work", DurationText(work));
  else if (o.IsValueAssigned(Bits::Work))
    DurationKind::Write(c.Writer, "Work", o.Work());
}

// The parts of the work that follow it, where they were given: the regular work (the work
// less its overtime) and the remaining work (the work less what was done).
template <class T>
void WriteWorkPart(T& o, ExportContext& c, bool remaining) {
  using Bits = typename BitsOf<T>::Type;
  const char* name = remaining ? "RemainingWork" : "RegularWork";
  // A part is written just when it was given, even if the schedule would allow it to be worked
  // out, so saving adds no elements the plan did not have.
  if (!o.IsValueAssigned(remaining ? Bits::RemainingWork : Bits::RegularWork)) return;
  const int64_t work = ScheduledWork(o, c);
  // With no work from the schedule, the stored part still fits the stored work beside it, so it is
  // written as it stands.
  if (work < 0) {
    DurationKind::Write(c.Writer, name, remaining ? o.RemainingWork() : o.RegularWork());
    return;
  }
  // The part to subtract comes from the stored fields and counts as 0 when it is not set. Ten
  // hours of scheduled work with 2 hours of overtime give 8 regular hours; with 4 hours done, 6
  // remain.
  const int64_t less = remaining
                           ? SecondsIfSet(o.IsValueAssigned(Bits::ActualWork), o.ActualWork())
                           : SecondsIfSet(o.IsValueAssigned(Bits::OvertimeWork), o.OvertimeWork());
  // Held at 0, because a plan shortened after work was done can have more actual work than the
  // schedule now gives it.
  c.Writer.WriteElementAscii(name, DurationText(std::max<int64_t>(0, work - less)));
}
template <class T>
void WriteRegularWork(T& o, ExportContext& c) {
  WriteWorkPart(o, c, false);
}
template <class T>
void WriteRemainingWork(T& o, ExportContext& c) {
  WriteWorkPart(o, c, true);
}

void WriteTaskSummary(GanttControlTask& task, ExportContext& c) {
  const ScheduleFacts& facts = Facts(c);
  const int32_t row = FactsRow(task, facts);
  // The flag from the facts is written for every row that is not blank, whether or not the task
  // had one set, so a task that got subtasks is saved as a summary. A blank row has just its
  // stored flag.
  if (!task.Blank() && row >= 0)
    BooleanKind::Write(c.Writer, "Summary", facts.Summaries[size_t(row)]);
  else if (task.IsValueAssigned(GanttTaskAssignedValue::Summary))
    BooleanKind::Write(c.Writer, "Summary", task.Summary());
}

// A task without a constraint of its own starts as soon as possible, and says so.
void WriteTaskConstraintType(GanttControlTask& task, ExportContext& c) {
  // A constraint that was set is written as it is. A blank row without one gets no element, as it
  // has no schedule to describe.
  if (task.IsValueAssigned(GanttTaskAssignedValue::ConstraintType))
    ConstraintTypeKind::Write(c.Writer, "ConstraintType", task.ConstraintType());
  else if (!task.Blank())
    ConstraintTypeKind::Write(c.Writer, "ConstraintType",
                              GanttControlTaskConstraintType::AsSoonAsPossible);
}

// An assignment runs from its task's start to its task's finish, unless it is delayed.
const GanttControlTask* ScheduledTaskOf(const GanttControlAssignment& a, ExportContext& c) {
  // A delayed assignment starts later than its task, so its own stored dates have to be used. A
  // delay that is set to 0 counts as no delay.
  if (a.IsValueAssigned(GanttAssignmentAssignedValue::Delay) && a.Delay() != 0) return nullptr;
  const GanttControlTask* task = c.DataModel.Tasks()->GetItemByUID(a.TaskUID());
  // Null as well when the task UID matches no task or the row is blank; the caller then falls back
  // to the assignment's own dates.
  return task && !task->Blank() ? task : nullptr;
}

// The assignment's start (or finish): its task's, else its own.
template <bool Finish>
void WriteAssignmentDate(GanttControlAssignment& a, ExportContext& c) {
  using V = GanttTaskAssignedValue;
  using A = GanttAssignmentAssignedValue;
  const char* name = Finish ? "Finish" : "Start";
  const GanttControlTask* task = ScheduledTaskOf(a, c);
  // Start and finish are decided one by one: a task that has a start but no finish gives the
  // assignment its start, while the finish still comes from the assignment. When neither has the
  // date, no element is written.
  if (task && task->IsValueAssigned(Finish ? V::Finish : V::Start))
    DateTimeKind::Write(c.Writer, name, Finish ? task->Finish() : task->Start());
  else if (a.IsValueAssigned(Finish ? A::Finish : A::Start))
    DateTimeKind::Write(c.Writer, name, Finish ? a.Finish() : a.Start());
}

// The project's calculated finish: the latest of its tasks' (the project's own task's
// among them); the stored one for a plan without dates.
double ScheduledProjectFinish(GanttControlDataModel& model) {
  const GanttControlTasks& tasks = *model.Tasks();
  // Tells "no date yet" apart from a real one. Starting from 0 as the latest would be wrong for a
  // plan with dates before 1899-12-30 and would hide that no finish was found.
  bool any = false;
  double latest = 0;
  for (int32_t i = 0; i < tasks.Count(); ++i) {
    const GanttControlTask* task = tasks.GetItem(i);
    // Tasks without a finish are passed over, as the default in the field is no date to compare
    // with.
    if (task->Blank() || !task->IsValueAssigned(GanttTaskAssignedValue::Finish)) continue;
    latest = any ? std::max(latest, task->Finish()) : task->Finish();
    any = true;
  }
  return any ? latest : model.RealProjectFinish();
}

const ElementTable<GanttControlTask>& TaskTable() {
  using T = GanttControlTask;
  using V = GanttTaskAssignedValue;
  // The order of the rows is the order in the saved file and carries some rules: "UID" comes
  // before the timephased items that are checked against it. Several element names differ from the
  // fields they fill, for example "IsNull" for Blank and "IsPublished" for Published, so search by
  // both when looking for a row.
  static const ElementTable<T> table(
      {
          QV_XML_ALWAYS(T, "UID", UID, IntegerKind),
          QV_XML_FIELD(T, V, "GUID", GUID, TextKind),
          Row<T>{"ID",
                 [](T& o, ImportContext&, const XmlElement& n) {
                   // The task has already been appended when its children are read, so this can
                   // move it within the list. The rows read later in the same element go to the
                   // same object, wherever it now stands.
                   MoveToReadPosition(o, ReadInteger(n.Text()), true);
                 },
                 [](T& o, ExportContext& c) { IntegerKind::Write(c.Writer, "ID", o.ID()); }},
          QV_XML_FIELD(T, V, "Name", Name, TextKind),
          QV_XML_FIELD(T, V, "Active", Active, BooleanKind),
          QV_XML_FIELD(T, V, "Manual", Manual, BooleanKind),
          QV_XML_FIELD(T, V, "Type", Type, TaskTypeKind),
          QV_XML_FIELD(T, V, "IsNull", Blank, BooleanKind),
          QV_XML_ALWAYS(T, "CreateDate", Created, DateTimeKind),
          QV_XML_DERIVED(T, "WBS", WBS, TextKind, WriteTaskWBS),
          QV_XML_FIELD(T, V, "WBSLevel", WBSLevel, TextKind),
          QV_XML_DERIVED(T, "OutlineNumber", OutlineNumber, TextKind, WriteTaskOutlineNumber),
          Row<T>{"OutlineLevel",
                 [](T& o, ImportContext& c, const XmlElement& n) {
                   // Kept in the context as well as in the task, because blanking the row
                   // afterwards can change the level; the hook at the end then restores it from
                   // here.
                   c.OutlineLevel = ReadInteger(n.Text());
                   c.OutlineLevelRead = true;
                   o.SetOutlineLevel(c.OutlineLevel);
                 },
                 [](T& o, ExportContext& c) {
                   if (o.IsValueAssigned(V::OutlineLevel))
                     IntegerKind::Write(c.Writer, "OutlineLevel", o.OutlineLevel());
                 }},
          QV_XML_FIELD(T, V, "Priority", Priority, IntegerKind),
          QV_XML_FIELD(T, V, "Start", Start, DateTimeKind),
          QV_XML_FIELD(T, V, "Finish", Finish, DateTimeKind),
          Row<T>{"Duration",
                 [](T& o, ImportContext&, const XmlElement& n) {
                   // Reads like any duration field. The row is written out in full because its
                   // writer adds the actual and remaining durations after it.
                   o.SetDuration(ReadDuration(n.Text()));
                 },
                 WriteTaskDuration},
          QV_XML_FIELD(T, V, "ManualStart", ManualStart, DateTimeKind),
          QV_XML_FIELD(T, V, "ManualFinish", ManualFinish, DateTimeKind),
          QV_XML_FIELD(T, V, "ManualDuration", ManualDuration, DurationKind),
          QV_XML_FIELD(T, V, "DurationFormat", DurationFormat, IntegerKind),
          QV_XML_FIELD(T, V, "FreeformDurationFormat", FreeformDurationFormat, IntegerKind),
          QV_XML_DERIVED(T, "Work", Work, DurationKind, WriteWork<T>),
          QV_XML_FIELD(T, V, "Stop", Stop, DateTimeKind),
          QV_XML_FIELD(T, V, "Resume", Resume, DateTimeKind),
          QV_XML_FIELD(T, V, "ResumeValid", ResumeValid, BooleanKind),
          QV_XML_FIELD(T, V, "EffortDriven", EffortDriven, BooleanKind),
          QV_XML_FIELD(T, V, "Recurring", Recurring, BooleanKind),
          Row<T>{"RecurrencePattern",
                 [](T& o, ImportContext& c, const XmlElement& n) {
                   // Marked as present before the children are read, so that an element without
                   // any known child still leaves the task with a pattern.
                   o.RecurrencePattern()->SetIsEmpty(false);
                   RecurrencePatternTable().Import(*o.RecurrencePattern(), c, n);
                 },
                 [](T& o, ExportContext& c) {
                   // Asked first, since the pattern object can be had from a task that does not
                   // recur, and writing it unasked would add the element to ordinary tasks.
                   if (o.IsRecurrencePattern())
                     WriteElementOf(c, "RecurrencePattern", *o.RecurrencePattern(),
                                    RecurrencePatternTable());
                 }},
          QV_XML_FIELD(T, V, "OverAllocated", OverAllocated, BooleanKind),
          QV_XML_FIELD(T, V, "Estimated", Estimated, BooleanKind),
          QV_XML_FIELD(T, V, "Milestone", Milestone, BooleanKind),
          QV_XML_DERIVED(T, "Summary", Summary, BooleanKind, WriteTaskSummary),
          QV_XML_FIELD(T, V, "DisplayAsSummary", DisplayAsSummary, BooleanKind),
          QV_XML_FIELD(T, V, "DisplayOnTimeline", DisplayOnTimeline, BooleanKind),
          QV_XML_FIELD(T, V, "Critical", Critical, BooleanKind),
          QV_XML_FIELD(T, V, "IsSubproject", Subproject, BooleanKind),
          QV_XML_FIELD(T, V, "IsSubprojectReadOnly", SubprojectReadOnly, BooleanKind),
          QV_XML_FIELD(T, V, "ExternalTask", ExternalTask, BooleanKind),
          QV_XML_FIELD(T, V, "EarlyStart", EarlyStart, DateTimeKind),
          QV_XML_FIELD(T, V, "EarlyFinish", EarlyFinish, DateTimeKind),
          QV_XML_FIELD(T, V, "LateStart", LateStart, DateTimeKind),
          QV_XML_FIELD(T, V, "LateFinish", LateFinish, DateTimeKind),
          QV_XML_FIELD(T, V, "StartVariance", StartVariance, IntegerKind),
          QV_XML_FIELD(T, V, "FinishVariance", FinishVariance, IntegerKind),
          QV_XML_FIELD(T, V, "WorkVariance", WorkVariance, DecimalKind),
          QV_XML_FIELD(T, V, "FreeSlack", FreeSlack, IntegerKind),
          QV_XML_FIELD(T, V, "TotalSlack", TotalSlack, IntegerKind),
          QV_XML_FIELD(T, V, "StartSlack", StartSlack, IntegerKind),
          QV_XML_FIELD(T, V, "FinishSlack", FinishSlack, IntegerKind),
          QV_XML_FIELD(T, V, "FixedCost", FixedCost, AmountKind),
          QV_XML_FIELD(T, V, "FixedCostAccrual", FixedCostAccrual, IntegerKind),
          QV_XML_FIELD(T, V, "PercentComplete", PercentComplete, IntegerKind),
          QV_XML_FIELD(T, V, "PercentWorkComplete", PercentWorkComplete, IntegerKind),
          QV_XML_FIELD(T, V, "Cost", Cost, AmountKind),
          QV_XML_FIELD(T, V, "OvertimeCost", OvertimeCost, AmountKind),
          QV_XML_FIELD(T, V, "OvertimeWork", OvertimeWork, DurationKind),
          QV_XML_FIELD(T, V, "ActualStart", ActualStart, DateTimeKind),
          QV_XML_FIELD(T, V, "ActualFinish", ActualFinish, DateTimeKind),
          QV_XML_FIELD(T, V, "ActualDuration", ActualDuration, DurationKind),
          QV_XML_FIELD(T, V, "ActualCost", ActualCost, AmountKind),
          QV_XML_FIELD(T, V, "ActualOvertimeCost", ActualOvertimeCost, AmountKind),
          QV_XML_FIELD(T, V, "ActualWork", ActualWork, DurationKind),
          QV_XML_FIELD(T, V, "ActualOvertimeWork", ActualOvertimeWork, DurationKind),
          QV_XML_FIELD(T, V, "ActualWorkProtected", ActualWorkProtected, DurationKind),
          QV_XML_FIELD(T, V, "ActualOvertimeWorkProtected", ActualOvertimeWorkProtected,
                       DurationKind),
          QV_XML_DERIVED(T, "RegularWork", RegularWork, DurationKind, WriteRegularWork<T>),
          QV_XML_FIELD(T, V, "RemainingDuration", RemainingDuration, DurationKind),
          QV_XML_FIELD(T, V, "RemainingCost", RemainingCost, AmountKind),
          QV_XML_DERIVED(T, "RemainingWork", RemainingWork, DurationKind, WriteRemainingWork<T>),
          QV_XML_FIELD(T, V, "RemainingOvertimeCost", RemainingOvertimeCost, AmountKind),
          QV_XML_FIELD(T, V, "RemainingOvertimeWork", RemainingOvertimeWork, DurationKind),
          QV_XML_FIELD(T, V, "ACWP", ACWP, DecimalKind),
          QV_XML_FIELD(T, V, "CV", CV, DecimalKind),
          QV_XML_DERIVED(T, "ConstraintType", ConstraintType, ConstraintTypeKind,
                         WriteTaskConstraintType),
          QV_XML_FIELD(T, V, "CalendarUID", CalendarUID, IntegerKind),
          QV_XML_FIELD(T, V, "ConstraintDate", ConstraintDate, DateTimeKind),
          QV_XML_FIELD(T, V, "LevelAssignments", LevelAssignments, BooleanKind),
          QV_XML_FIELD(T, V, "LevelingCanSplit", LevelingCanSplit, BooleanKind),
          QV_XML_FIELD(T, V, "LevelingDelay", LevelingDelay, IntegerKind),
          QV_XML_FIELD(T, V, "LevelingDelayFormat", LevelingDelayFormat, IntegerKind),
          QV_XML_FIELD(T, V, "IgnoreResourceCalendar", IgnoreResourceCalendar, BooleanKind),
          QV_XML_FIELD(T, V, "Notes", Notes, TextKind),
          QV_XML_FIELD(T, V, "NoteContainsObjects", NoteContainsObjects, BooleanKind),
          QV_XML_FIELD(T, V, "HideBar", HideBar, BooleanKind),
          QV_XML_FIELD(T, V, "Rollup", Rollup, BooleanKind),
          QV_XML_FIELD(T, V, "BCWS", BudgetedCostOfWorkScheduled, DecimalKind),
          QV_XML_FIELD(T, V, "BCWP", BudgetedCostOfWorkPerformed, DecimalKind),
          QV_XML_FIELD(T, V, "PhysicalPercentComplete", PhysicalPercentComplete, IntegerKind),
          QV_XML_FIELD(T, V, "EarnedValueMethod", EarnedValueMethod, EarnedValueMethodKind),
          QV_XML_CHILD(T, "PredecessorLink", o.PredecessorLinks()->Append(), PredecessorLinkTable,
                       [](T& o, ExportContext& c) {
                         // The bit says that the list is present; its items are then written one
                         // element each. A present but empty list writes nothing. The other lists
                         // of a task follow the same rule.
                         if (o.IsValueAssigned(V::PredecessorLinks))
                           WriteEach(c, "PredecessorLink", *o.PredecessorLinks(),
                                     PredecessorLinkTable());
                       }),
          QV_XML_FIELD(T, V, "IsPublished", Published, BooleanKind),
          QV_XML_FIELD(T, V, "CommitmentFinish", CommitmentFinish, DateTimeKind),
          QV_XML_FIELD(T, V, "CommitmentStart", CommitmentStart, DateTimeKind),
          QV_XML_FIELD(T, V, "CommitmentType", CommitmentType, CommitmentTypeKind),
          QV_XML_FIELD(T, V, "Contact", Contact, TextKind),
          QV_XML_FIELD(T, V, "Deadline", Deadline, DateTimeKind),
          QV_XML_FIELD(T, V, "ExternalTaskProject", ExternalTaskProject, TextKind),
          QV_XML_FIELD(T, V, "Hyperlink", Hyperlink, TextKind),
          QV_XML_FIELD(T, V, "HyperlinkAddress", HyperlinkAddress, TextKind),
          QV_XML_FIELD(T, V, "HyperlinkSubAddress", HyperlinkSubAddress, TextKind),
          QV_XML_FIELD(T, V, "PreLeveledFinish", PreLeveledFinish, DateTimeKind),
          QV_XML_FIELD(T, V, "PreLeveledStart", PreLeveledStart, DateTimeKind),
          QV_XML_FIELD(T, V, "StatusManager", StatusManager, TextKind),
          QV_XML_FIELD(T, V, "SubprojectName", SubprojectName, TextKind),
          Row<T>{"Color",
                 [](T& o, ImportContext&, const XmlElement& n) {
                   uint32_t color = 0;
                   // ReadColor tells whether the text was a colour. If not, the setter is not
                   // called and the task keeps the colour it had.
                   if (ReadColor(n.Text(), color)) o.SetColor(color);
                 },
                 [](T& o, ExportContext& c) {
                   // The colour is compared with the default and does not rely on an assigned bit,
                   // so a task set explicitly to the default colour is saved like one that was
                   // never coloured.
                   if (o.Color() != kGanttControlDefaultColor)
                     c.Writer.WriteElementAscii("Color", ColorText(o.Color()));
                 }},
          QV_XML_CHILD(T, "ExtendedAttribute", o.ExtendedAttributes()->Append(), CustomValueTable,
                       [](T& o, ExportContext& c) {
                         if (o.IsValueAssigned(V::ExtendedAttributes))
                           WriteEach(c, "ExtendedAttribute", *o.ExtendedAttributes(),
                                     CustomValueTable());
                       }),
          QV_XML_CHILD(T, "Baseline",
                       static_cast<GanttControlTaskBaseline*>(o.Baselines()->Append()),
                       TaskBaselineTable,
                       [](T& o, ExportContext& c) {
                         // The items are in order of their number after an import, as the hook at
                         // the end sorts them. Baselines added later are written in the order in
                         // which the list holds them.
                         if (o.IsValueAssigned(V::Baselines))
                           WriteEach(c, "Baseline", *o.Baselines(), TaskBaselineTable());
                       }),
          QV_XML_CHILD(T, "EnterpriseExtendedAttribute", o.EnterpriseExtendedAttributes()->Append(),
                       EnterpriseAttributeTable,
                       [](T& o, ExportContext& c) {
                         if (o.IsValueAssigned(V::EnterpriseExtendedAttributes))
                           WriteEach(c, "EnterpriseExtendedAttribute",
                                     *o.EnterpriseExtendedAttributes(), EnterpriseAttributeTable());
                       }),
          QV_XML_CHILD(T, "OutlineCode", o.OutlineCodes()->Append(), OutlineCodeReferenceTable,
                       [](T& o, ExportContext& c) {
                         if (o.IsValueAssigned(V::OutlineCodes))
                           WriteEach(c, "OutlineCode", *o.OutlineCodes(),
                                     OutlineCodeReferenceTable());
                       }),
          QV_XML_CHILD(T, "TimephasedData", o.TimephasedDataItems()->Append(), TimephasedDataTable,
                       [](T& o, ExportContext& c) {
                         if (o.IsValueAssigned(V::TimephasedDataItems))
                           WriteTimephasedData(c, *o.TimephasedDataItems());
                       }),
      },
      // Through the list properties, which make the lists and mark them present.
      [](T& o, ImportContext& c, const XmlElement&) {
        // The context may still carry the level of the task before this one, which would otherwise
        // be given to a blank row that has none of its own.
        c.OutlineLevelRead = false;
        o.Baselines()->Clear();
        o.ExtendedAttributes()->Clear();
        o.OutlineCodes()->Clear();
        o.TimephasedDataItems()->Clear();
        o.PredecessorLinks()->Clear();
        o.EnterpriseExtendedAttributes()->Clear();
      },
      [](T& o, ImportContext& c) {
        // Has to wait until all the children are read, because "IsNull" may come before or after
        // "OutlineLevel". For a task that is not blank the level set by the row stands and is not
        // set a second time.
        if (c.OutlineLevelRead && o.Blank()) o.SetOutlineLevel(c.OutlineLevel);
        // Sorted once here and not at each "Number", since the number is read after the baseline
        // has been appended, and moving items while their children are being read would be
        // needless work.
        o.Baselines()->SortByNumber();
      });
  return table;
}

QV_XML_LIST_TABLE(TasksTable, GanttControlTasks, GanttControlTask, "Task", TaskTable, list.Append(),
                  nullptr)

// Resources

const ElementTable<GanttControlResourceAvailabilityPeriod>& AvailabilityPeriodTable() {
  using T = GanttControlResourceAvailabilityPeriod;
  using B = GanttResourceAvailabilityPeriodAssignedValue;
  // An end of the period that is not set is left out, so an open period stays open after saving
  // and reading.
  static const ElementTable<T> table({
      QV_XML_FIELD(T, B, "AvailableFrom", AvailableFrom, DateTimeKind),
      QV_XML_FIELD(T, B, "AvailableTo", AvailableTo, DateTimeKind),
      QV_XML_FIELD(T, B, "AvailableUnits", AvailableUnits, DecimalKind),
  });
  return table;
}

QV_XML_LIST_TABLE(AvailabilityPeriodsTable, GanttControlResourceAvailabilityPeriods,
                  GanttControlResourceAvailabilityPeriod, "AvailabilityPeriod",
                  AvailabilityPeriodTable, list.Append(), nullptr)

const ElementTable<GanttControlResourceRate>& RateTable() {
  using T = GanttControlResourceRate;
  using B = GanttResourceRateAssignedValue;
  // The start is the one field written in every case; the others depend on their bits. The entries
  // of all cost rate tables stand in one list and are told apart by "RateTable".
  static const ElementTable<T> table({
      QV_XML_ALWAYS(T, "RatesFrom", RatesFrom, DateTimeKind),
      QV_XML_FIELD(T, B, "RatesTo", RatesTo, DateTimeKind),
      QV_XML_FIELD(T, B, "RateTable", RateTable, CostRateTableKind),
      QV_XML_FIELD(T, B, "StandardRate", StandardRate, AmountKind),
      QV_XML_FIELD(T, B, "StandardRateFormat", StandardRateFormat, IntegerKind),
      QV_XML_FIELD(T, B, "OvertimeRate", OvertimeRate, DecimalKind),
      QV_XML_FIELD(T, B, "OvertimeRateFormat", OvertimeRateFormat, IntegerKind),
      QV_XML_FIELD(T, B, "CostPerUse", CostPerUse, AmountKind),
  });
  return table;
}

QV_XML_LIST_TABLE(RatesTable, GanttControlResourceRates, GanttControlResourceRate, "Rate",
                  RateTable, list.Append(), nullptr)

const ElementTable<GanttControlResourceBaseline>& ResourceBaselineTable() {
  using T = GanttControlResourceBaseline;
  using E = GanttBaselineAssignedValue;
  // Just the number and the fields common to all baselines: a resource's baseline has no dates and
  // no timephased items here.
  static const ElementTable<T> table({
      BaselineNumberRow<T>(),
      QV_XML_FIELD(T, E, "Work", Work, DurationKind),
      QV_XML_FIELD(T, E, "Cost", Cost, DecimalKind),
      QV_XML_FIELD(T, E, "BCWS", BudgetedCostOfWorkScheduled, DecimalKind),
      QV_XML_FIELD(T, E, "BCWP", BudgetedCostOfWorkPerformed, DecimalKind),
  });
  return table;
}

const ElementTable<GanttControlResource>& ResourceTable() {
  using T = GanttControlResource;
  using R = GanttResourceAssignedValue;
  // Resource totals such as "Work" and "RemainingWork" are written as stored. The facts cover
  // tasks and assignments and do not sum them by resource, so whoever changes the plan has to
  // bring these fields up to date.
  static const ElementTable<T> table(
      {
          QV_XML_ALWAYS(T, "UID", UID, IntegerKind),
          QV_XML_ALWAYS(T, "GUID", GUID, TextKind),
          Row<T>{"ID",
                 [](T& o, ImportContext&, const XmlElement& n) {
                   // Same rule as for tasks: an ID one past the last row leaves the resource where
                   // it was appended, so lists numbered from 0 and from 1 both keep the order of
                   // the document.
                   MoveToReadPosition(o, ReadInteger(n.Text()), true);
                 },
                 [](T& o, ExportContext& c) { IntegerKind::Write(c.Writer, "ID", o.ID()); }},
          QV_XML_FIELD(T, R, "Name", Name, TextKind),
          QV_XML_FIELD(T, R, "Type", Type, ResourceTypeKind),
          QV_XML_FIELD(T, R, "IsNull", Blank, BooleanKind),
          QV_XML_FIELD(T, R, "Initials", Initials, TextKind),
          QV_XML_FIELD(T, R, "Phonetics", Phonetics, TextKind),
          QV_XML_FIELD(T, R, "NTAccount", NTAccount, TextKind),
          QV_XML_FIELD(T, R, "MaterialLabel", MaterialLabel, TextKind),
          QV_XML_FIELD(T, R, "Code", Code, TextKind),
          QV_XML_FIELD(T, R, "Group", Group, TextKind),
          QV_XML_FIELD(T, R, "WorkGroup", WorkGroup, WorkGroupKind),
          QV_XML_FIELD(T, R, "EmailAddress", EmailAddress, TextKind),
          QV_XML_FIELD(T, R, "Hyperlink", Hyperlink, TextKind),
          QV_XML_FIELD(T, R, "HyperlinkAddress", HyperlinkAddress, TextKind),
          QV_XML_FIELD(T, R, "HyperlinkSubAddress", HyperlinkSubAddress, TextKind),
          QV_XML_FIELD(T, R, "MaxUnits", MaxUnits, DecimalKind),
          QV_XML_FIELD(T, R, "PeakUnits", PeakUnits, DecimalKind),
          QV_XML_FIELD(T, R, "OverAllocated", OverAllocated, BooleanKind),
          QV_XML_FIELD(T, R, "AvailableFrom", AvailableFrom, DateTimeKind),
          QV_XML_FIELD(T, R, "AvailableTo", AvailableTo, DateTimeKind),
          QV_XML_FIELD(T, R, "Start", Start, DateTimeKind),
          QV_XML_FIELD(T, R, "Finish", Finish, DateTimeKind),
          QV_XML_FIELD(T, R, "CanLevel", CanLevel, BooleanKind),
          QV_XML_FIELD(T, R, "AccrueAt", AccrueAt, IntegerKind),
          QV_XML_FIELD(T, R, "Work", Work, DurationKind),
          QV_XML_FIELD(T, R, "RegularWork", RegularWork, DurationKind),
          QV_XML_FIELD(T, R, "OvertimeWork", OvertimeWork, DurationKind),
          QV_XML_FIELD(T, R, "ActualWork", ActualWork, DurationKind),
          QV_XML_FIELD(T, R, "RemainingWork", RemainingWork, DurationKind),
          QV_XML_FIELD(T, R, "ActualOvertimeWork", ActualOvertimeWork, DurationKind),
          QV_XML_FIELD(T, R, "RemainingOvertimeWork", RemainingOvertimeWork, DurationKind),
          QV_XML_FIELD(T, R, "PercentWorkComplete", PercentWorkComplete, IntegerKind),
          QV_XML_FIELD(T, R, "StandardRate", StandardRate, AmountKind),
          QV_XML_FIELD(T, R, "StandardRateFormat", StandardRateFormat, IntegerKind),
          QV_XML_FIELD(T, R, "Cost", Cost, AmountKind),
          QV_XML_FIELD(T, R, "OvertimeRate", OvertimeRate, AmountKind),
          QV_XML_FIELD(T, R, "OvertimeRateFormat", OvertimeRateFormat, IntegerKind),
          QV_XML_FIELD(T, R, "OvertimeCost", OvertimeCost, AmountKind),
          QV_XML_FIELD(T, R, "CostPerUse", CostPerUse, AmountKind),
          QV_XML_FIELD(T, R, "ActualCost", ActualCost, AmountKind),
          QV_XML_FIELD(T, R, "ActualOvertimeCost", ActualOvertimeCost, AmountKind),
          QV_XML_FIELD(T, R, "RemainingCost", RemainingCost, AmountKind),
          QV_XML_FIELD(T, R, "RemainingOvertimeCost", RemainingOvertimeCost, AmountKind),
          QV_XML_FIELD(T, R, "WorkVariance", WorkVariance, DecimalKind),
          QV_XML_FIELD(T, R, "CostVariance", CostVariance, AmountKind),
          QV_XML_FIELD(T, R, "SV", SV, DecimalKind),
          QV_XML_FIELD(T, R, "CV", CV, DecimalKind),
          QV_XML_FIELD(T, R, "ACWP", ACWP, DecimalKind),
          QV_XML_FIELD(T, R, "CalendarUID", CalendarUID, IntegerKind),
          QV_XML_FIELD(T, R, "Notes", Notes, TextKind),
          QV_XML_FIELD(T, R, "BCWS", BudgetedCostOfWorkScheduled, DecimalKind),
          QV_XML_FIELD(T, R, "BCWP", BudgetedCostOfWorkPerformed, DecimalKind),
          QV_XML_FIELD(T, R, "IsGeneric", Generic, BooleanKind),
          QV_XML_FIELD(T, R, "IsInactive", Inactive, BooleanKind),
          QV_XML_FIELD(T, R, "IsEnterprise", Enterprise, BooleanKind),
          QV_XML_FIELD(T, R, "BookingType", BookingType, BookingTypeKind),
          QV_XML_FIELD(T, R, "ActualWorkProtected", ActualWorkProtected, DurationKind),
          QV_XML_FIELD(T, R, "ActualOvertimeWorkProtected", ActualOvertimeWorkProtected,
                       DurationKind),
          QV_XML_FIELD(T, R, "ActiveDirectoryGUID", ActiveDirectoryGUID, TextKind),
          QV_XML_ALWAYS(T, "CreationDate", Created, DateTimeKind),
          QV_XML_FIELD(T, R, "IsCostResource", CostResource, BooleanKind),
          QV_XML_FIELD(T, R, "AssnOwner", AssnOwner, TextKind),
          QV_XML_FIELD(T, R, "AssnOwnerGuid", AssnOwnerGuid, TextKind),
          QV_XML_FIELD(T, R, "IsBudget", Budget, BooleanKind),
          QV_XML_CHILD(T, "ExtendedAttribute", o.ExtendedAttributes()->Append(), CustomValueTable,
                       [](T& o, ExportContext& c) {
                         // Written without asking for a bit, unlike the same list in a task; for
                         // an empty list WriteEach adds nothing, so the file looks the same.
                         WriteEach(c, "ExtendedAttribute", *o.ExtendedAttributes(),
                                   CustomValueTable());
                       }),
          QV_XML_CHILD(T, "Baseline",
                       static_cast<GanttControlResourceBaseline*>(o.Baselines()->Append()),
                       ResourceBaselineTable,
                       [](T& o, ExportContext& c) {
                         WriteEach(c, "Baseline", *o.Baselines(), ResourceBaselineTable());
                       }),
          QV_XML_CHILD(T, "OutlineCode", o.OutlineCodes()->Append(), OutlineCodeReferenceTable,
                       [](T& o, ExportContext& c) {
                         WriteEach(c, "OutlineCode", *o.OutlineCodes(),
                                   OutlineCodeReferenceTable());
                       }),
          QV_XML_CHILD(T, "AvailabilityPeriods", o.AvailabilityPeriods(), AvailabilityPeriodsTable,
                       [](T& o, ExportContext& c) {
                         // This list has an element of its own around the items, so it needs the
                         // test of Count to avoid an empty wrapper.
                         if (o.AvailabilityPeriods()->Count() > 0)
                           WriteElementOf(c, "AvailabilityPeriods", *o.AvailabilityPeriods(),
                                          AvailabilityPeriodsTable());
                       }),
          QV_XML_CHILD(T, "Rates", o.Rates(), RatesTable,
                       [](T& o, ExportContext& c) {
                         if (o.Rates()->Count() > 0)
                           WriteElementOf(c, "Rates", *o.Rates(), RatesTable());
                       }),
          QV_XML_CHILD(
              T, "TimephasedData", o.TimephasedDataItems()->Append(), TimephasedDataTable,
              [](T& o, ExportContext& c) { WriteTimephasedData(c, *o.TimephasedDataItems()); }),
      },
      [](T& o, ImportContext&, const XmlElement&) {
        // All the lists are filled by appending, so they are emptied first. A new child list added
        // to this table needs a line here too.
        o.AvailabilityPeriods()->Clear();
        o.ExtendedAttributes()->Clear();
        o.Baselines()->Clear();
        o.OutlineCodes()->Clear();
        o.Rates()->Clear();
        o.TimephasedDataItems()->Clear();
      },
      [](T& o, ImportContext&) { o.Baselines()->SortByNumber(); });
  return table;
}

QV_XML_LIST_TABLE(ResourcesTable, GanttControlResources, GanttControlResource, "Resource",
                  ResourceTable, list.Append(), nullptr)

// Assignments

const ElementTable<GanttControlAssignmentBaseline>& AssignmentBaselineTable() {
  using T = GanttControlAssignmentBaseline;
  using B = GanttAssignmentBaselineAssignedValue;
  using E = GanttBaselineAssignedValue;
  // Like a task's baseline, it holds timephased items, which are checked against its number;
  // "Number" therefore has to come before them.
  static const ElementTable<T> table({
      BaselineNumberRow<T>(),
      QV_XML_FIELD(T, B, "Start", Start, DateTimeKind),
      QV_XML_FIELD(T, B, "Finish", Finish, DateTimeKind),
      QV_XML_FIELD(T, E, "Work", Work, DurationKind),
      QV_XML_FIELD(T, E, "Cost", Cost, DecimalKind),
      QV_XML_FIELD(T, E, "BCWS", BudgetedCostOfWorkScheduled, DecimalKind),
      QV_XML_FIELD(T, E, "BCWP", BudgetedCostOfWorkPerformed, DecimalKind),
      QV_XML_CHILD(
          T, "TimephasedData", o.TimephasedDataItems()->Append(), TimephasedDataTable,
          [](T& o, ExportContext& c) { WriteTimephasedData(c, *o.TimephasedDataItems()); }),
  });
  return table;
}

const ElementTable<GanttControlAssignment>& AssignmentTable() {
  using T = GanttControlAssignment;
  using A = GanttAssignmentAssignedValue;
  // Work, its parts and the two dates come from the schedule where it gives them, and the
  // remaining fields from the assignment. The task and the resource are named by UID, and nothing
  // here checks that they exist.
  static const ElementTable<T> table(
      {
          QV_XML_ALWAYS(T, "UID", UID, IntegerKind),
          QV_XML_FIELD(T, A, "GUID", GUID, TextKind),
          QV_XML_FIELD(T, A, "TaskUID", TaskUID, IntegerKind),
          QV_XML_FIELD(T, A, "ResourceUID", ResourceUID, IntegerKind),
          QV_XML_FIELD(T, A, "PercentWorkComplete", PercentWorkComplete, IntegerKind),
          QV_XML_ALWAYS(T, "ActualCost", ActualCost, AmountKind),
          QV_XML_FIELD(T, A, "ActualFinish", ActualFinish, DateTimeKind),
          QV_XML_FIELD(T, A, "ActualOvertimeCost", ActualOvertimeCost, AmountKind),
          QV_XML_FIELD(T, A, "ActualOvertimeWork", ActualOvertimeWork, DurationKind),
          QV_XML_FIELD(T, A, "ActualStart", ActualStart, DateTimeKind),
          QV_XML_FIELD(T, A, "ActualWork", ActualWork, DurationKind),
          QV_XML_FIELD(T, A, "ACWP", ACWP, DecimalKind),
          QV_XML_FIELD(T, A, "Confirmed", Confirmed, BooleanKind),
          QV_XML_FIELD(T, A, "Cost", Cost, AmountKind),
          QV_XML_FIELD(T, A, "CostRateTable", CostRateTable, CostRateTableKind),
          QV_XML_FIELD(T, A, "RateScale", RateScale, IntegerKind),
          QV_XML_FIELD(T, A, "CostVariance", CostVariance, AmountKind),
          QV_XML_FIELD(T, A, "CV", CV, DecimalKind),
          QV_XML_FIELD(T, A, "Delay", Delay, IntegerKind),
          QV_XML_DERIVED(T, "Finish", Finish, DateTimeKind, WriteAssignmentDate<true>),
          QV_XML_FIELD(T, A, "FinishVariance", FinishVariance, IntegerKind),
          QV_XML_FIELD(T, A, "Hyperlink", Hyperlink, TextKind),
          QV_XML_FIELD(T, A, "HyperlinkAddress", HyperlinkAddress, TextKind),
          QV_XML_FIELD(T, A, "HyperlinkSubAddress", HyperlinkSubAddress, TextKind),
          QV_XML_ALWAYS(T, "WorkVariance", WorkVariance, DecimalKind),
          QV_XML_FIELD(T, A, "HasFixedRateUnits", HasFixedRateUnits, BooleanKind),
          QV_XML_FIELD(T, A, "FixedMaterial", FixedMaterial, BooleanKind),
          QV_XML_FIELD(T, A, "LevelingDelay", LevelingDelay, IntegerKind),
          QV_XML_FIELD(T, A, "LevelingDelayFormat", LevelingDelayFormat, IntegerKind),
          QV_XML_FIELD(T, A, "LinkedFields", LinkedFields, BooleanKind),
          QV_XML_FIELD(T, A, "Milestone", Milestone, BooleanKind),
          QV_XML_FIELD(T, A, "Notes", Notes, TextKind),
          QV_XML_FIELD(T, A, "OverAllocated", OverAllocated, BooleanKind),
          QV_XML_FIELD(T, A, "OvertimeCost", OvertimeCost, AmountKind),
          QV_XML_FIELD(T, A, "OvertimeWork", OvertimeWork, DurationKind),
          QV_XML_DERIVED(T, "RegularWork", RegularWork, DurationKind, WriteRegularWork<T>),
          QV_XML_FIELD(T, A, "RemainingCost", RemainingCost, AmountKind),
          QV_XML_ALWAYS(T, "RemainingOvertimeCost", RemainingOvertimeCost, AmountKind),
          QV_XML_FIELD(T, A, "RemainingOvertimeWork", RemainingOvertimeWork, DurationKind),
          QV_XML_DERIVED(T, "RemainingWork", RemainingWork, DurationKind, WriteRemainingWork<T>),
          QV_XML_FIELD(T, A, "ResponsePending", ResponsePending, BooleanKind),
          QV_XML_DERIVED(T, "Start", Start, DateTimeKind, WriteAssignmentDate<false>),
          QV_XML_FIELD(T, A, "Stop", Stop, DateTimeKind),
          QV_XML_FIELD(T, A, "Resume", Resume, DateTimeKind),
          QV_XML_FIELD(T, A, "StartVariance", StartVariance, IntegerKind),
          QV_XML_FIELD(T, A, "Summary", Summary, BooleanKind),
          QV_XML_FIELD(T, A, "SV", SV, DecimalKind),
          QV_XML_FIELD(T, A, "Units", Units, AmountKind),
          QV_XML_FIELD(T, A, "UpdateNeeded", UpdateNeeded, BooleanKind),
          QV_XML_FIELD(T, A, "VAC", VAC, DecimalKind),
          QV_XML_DERIVED(T, "Work", Work, DurationKind, WriteWork<T>),
          QV_XML_FIELD(T, A, "WorkContour", WorkContour, IntegerKind),
          QV_XML_FIELD(T, A, "BCWS", BudgetedCostOfWorkScheduled, DecimalKind),
          QV_XML_FIELD(T, A, "BCWP", BudgetedCostOfWorkPerformed, DecimalKind),
          QV_XML_FIELD(T, A, "BookingType", BookingType, BookingTypeKind),
          QV_XML_FIELD(T, A, "ActualWorkProtected", ActualWorkProtected, DurationKind),
          QV_XML_FIELD(T, A, "ActualOvertimeWorkProtected", ActualOvertimeWorkProtected,
                       DurationKind),
          QV_XML_FIELD(T, A, "CreationDate", Created, DateTimeKind),
          QV_XML_FIELD(T, A, "AssnOwner", AssnOwner, TextKind),
          QV_XML_FIELD(T, A, "AssnOwnerGuid", AssnOwnerGuid, TextKind),
          QV_XML_FIELD(T, A, "BudgetCost", BudgetCost, AmountKind),
          QV_XML_FIELD(T, A, "BudgetWork", BudgetWork, DurationKind),
          QV_XML_FIELD(T, A, "NoteContainsObjects", NoteContainsObjects, BooleanKind),
          QV_XML_CHILD(T, "Baseline",
                       static_cast<GanttControlAssignmentBaseline*>(o.Baselines()->Append()),
                       AssignmentBaselineTable,
                       [](T& o, ExportContext& c) {
                         // The lists of an assignment are written whenever they have items,
                         // without a bit to ask for.
                         WriteEach(c, "Baseline", *o.Baselines(), AssignmentBaselineTable());
                       }),
          QV_XML_CHILD(T, "EnterpriseExtendedAttribute", o.EnterpriseExtendedAttributes()->Append(),
                       EnterpriseAttributeTable,
                       [](T& o, ExportContext& c) {
                         WriteEach(c, "EnterpriseExtendedAttribute",
                                   *o.EnterpriseExtendedAttributes(), EnterpriseAttributeTable());
                       }),
          QV_XML_CHILD(T, "ExtendedAttribute", o.ExtendedAttributes()->Append(), CustomValueTable,
                       [](T& o, ExportContext& c) {
                         WriteEach(c, "ExtendedAttribute", *o.ExtendedAttributes(),
                                   CustomValueTable());
                       }),
          QV_XML_CHILD(
              T, "TimephasedData", o.TimephasedDataItems()->Append(), TimephasedDataTable,
              [](T& o, ExportContext& c) { WriteTimephasedData(c, *o.TimephasedDataItems()); }),
      },
      [](T& o, ImportContext& c, const XmlElement&) {
        c.OutlineLevelRead = false;
        // The lists are emptied through their properties and then filled by the rows, one appended
        // item per element.
        o.Baselines()->Clear();
        o.EnterpriseExtendedAttributes()->Clear();
        o.ExtendedAttributes()->Clear();
        o.TimephasedDataItems()->Clear();
      },
      [](T& o, ImportContext&) { o.Baselines()->SortByNumber(); });
  return table;
}

QV_XML_LIST_TABLE(AssignmentsTable, GanttControlAssignments, GanttControlAssignment, "Assignment",
                  AssignmentTable, list.Append(), nullptr)

// Outline codes

const ElementTable<GanttControlOutlineCodeMask>& OutlineCodeMaskTable() {
  using T = GanttControlOutlineCodeMask;
  using B = GanttOutlineCodeMaskAssignedValue;
  // The level is an ordinary field with an assigned bit here. The masks of the WBS code are
  // different: there the level is the position in the list and moves the item.
  static const ElementTable<T> table({
      QV_XML_FIELD(T, B, "Level", Level, IntegerKind),
      QV_XML_FIELD(T, B, "Type", Type, OutlineCodeMaskTypeKind),
      QV_XML_FIELD(T, B, "Length", Length, IntegerKind),
      QV_XML_FIELD(T, B, "Separator", Separator, TextKind),
  });
  return table;
}

QV_XML_LIST_TABLE(OutlineCodeMasksTable, GanttControlOutlineCodeMasks, GanttControlOutlineCodeMask,
                  "Mask", OutlineCodeMaskTable, list.Append(), nullptr)

const ElementTable<GanttControlOutlineCodeValue>& OutlineCodeValueTable() {
  using T = GanttControlOutlineCodeValue;
  using B = GanttOutlineCodeValueAssignedValue;
  // An entry names its parent by "ParentValueID", so the flat list in the file holds a tree. The
  // link is kept as a number and is not resolved while reading, so a parent may follow its
  // children.
  static const ElementTable<T> table({
      QV_XML_FIELD(T, B, "ValueID", ValueID, IntegerKind),
      QV_XML_ALWAYS(T, "FieldGUID", FieldGUID, TextKind),
      QV_XML_FIELD(T, B, "ParentValueID", ParentValueID, IntegerKind),
      QV_XML_ALWAYS(T, "Type", Type, IntegerKind),
      QV_XML_FIELD(T, B, "IsCollapsed", Collapsed, BooleanKind),
      QV_XML_FIELD(T, B, "Value", Value, TextKind),
      QV_XML_FIELD(T, B, "Description", Description, TextKind),
  });
  return table;
}

QV_XML_LIST_TABLE(OutlineCodeValuesTable, GanttControlOutlineCodeValues,
                  GanttControlOutlineCodeValue, "Value", OutlineCodeValueTable, list.Append(),
                  nullptr)

const ElementTable<GanttControlOutlineCode>& OutlineCodeTable() {
  using T = GanttControlOutlineCode;
  using B = GanttOutlineCodeAssignedValue;
  // A definition holds its masks and its table of values as nested lists. Both are written only
  // when they have items, and the hook empties both before reading, so a definition without them
  // ends up with empty lists.
  static const ElementTable<T> table(
      {
          QV_XML_ALWAYS(T, "Guid", GUID, TextKind),
          QV_XML_FIELD(T, B, "FieldID", FieldID, IntegerKind),
          QV_XML_FIELD(T, B, "FieldName", FieldName, TextKind),
          QV_XML_FIELD(T, B, "Alias", Alias, TextKind),
          QV_XML_FIELD(T, B, "PhoneticAlias", PhoneticAlias, TextKind),
          QV_XML_FIELD(T, B, "Enterprise", Enterprise, BooleanKind),
          QV_XML_FIELD(T, B, "EnterpriseOutlineCodeAlias", EnterpriseOutlineCodeAlias, IntegerKind),
          QV_XML_FIELD(T, B, "ShowIndent", ShowIndent, BooleanKind),
          QV_XML_FIELD(T, B, "ResourceSubstitutionEnabled", ResourceSubstitutionEnabled,
                       BooleanKind),
          QV_XML_FIELD(T, B, "LeafOnly", LeafOnly, BooleanKind),
          QV_XML_FIELD(T, B, "AllLevelsRequired", AllLevelsRequired, BooleanKind),
          QV_XML_FIELD(T, B, "OnlyTableValuesAllowed", OnlyTableValuesAllowed, BooleanKind),
          QV_XML_CHILD(T, "Masks", o.Masks(), OutlineCodeMasksTable,
                       [](T& o, ExportContext& c) {
                         if (o.Masks()->Count() > 0)
                           WriteElementOf(c, "Masks", *o.Masks(), OutlineCodeMasksTable());
                       }),
          QV_XML_CHILD(T, "Values", o.Values(), OutlineCodeValuesTable,
                       [](T& o, ExportContext& c) {
                         if (o.Values()->Count() > 0)
                           WriteElementOf(c, "Values", *o.Values(), OutlineCodeValuesTable());
                       }),
      },
      [](T& o, ImportContext&, const XmlElement&) {
        o.Masks()->Clear();
        o.Values()->Clear();
      });
  return table;
}

QV_XML_LIST_TABLE(OutlineCodesTable, GanttControlOutlineCodes, GanttControlOutlineCode,
                  "OutlineCode", OutlineCodeTable, list.Append(), nullptr)

// Custom field definitions

const ElementTable<GanttControlExtendedAttributeLookupValue>& LookupValueTable() {
  using T = GanttControlExtendedAttributeLookupValue;
  using B = GanttExtendedAttributeLookupValueAssignedValue;
  // Matches the value of an enterprise attribute in its fields, but the entries belong to the list
  // of a custom field's definition, where a value can be chosen from them.
  static const ElementTable<T> table({
      QV_XML_ALWAYS(T, "ID", ID, IntegerKind),
      QV_XML_FIELD(T, B, "Value", Value, TextKind),
      QV_XML_FIELD(T, B, "Description", Description, TextKind),
      QV_XML_FIELD(T, B, "Phonetic", Phonetic, TextKind),
  });
  return table;
}

QV_XML_LIST_TABLE(LookupValuesTable, GanttControlExtendedAttributeLookupValues,
                  GanttControlExtendedAttributeLookupValue, "Value", LookupValueTable,
                  list.Append(), nullptr)

const ElementTable<GanttControlExtendedAttribute>& ExtendedAttributeTable() {
  using T = GanttControlExtendedAttribute;
  using B = GanttExtendedAttributeAssignedValue;
  // "CFType" matters beyond this element: ReadCustomValue and WriteCustomValue encode the values
  // of a field by its declared type. A type outside the known range is not stored, and values of
  // that field are then handled by whatever type the model gives for it.
  static const ElementTable<T> table(
      {
          QV_XML_FIELD(T, B, "FieldID", FieldID, IntegerKind),
          QV_XML_FIELD(T, B, "FieldName", FieldName, TextKind),
          QV_XML_FIELD(T, B, "CFType", CFType, CFTypeKind),
          QV_XML_FIELD(T, B, "Ltuid", Ltuid, TextKind),
          QV_XML_FIELD(T, B, "Guid", GUID, TextKind),
          QV_XML_FIELD(T, B, "ElemType", ElemType, IntegerKind),
          QV_XML_FIELD(T, B, "MaxMultiValues", MaxMultiValues, IntegerKind),
          QV_XML_FIELD(T, B, "UserDef", UserDef, BooleanKind),
          QV_XML_FIELD(T, B, "Alias", Alias, TextKind),
          QV_XML_FIELD(T, B, "SecondaryPID", SecondaryPID, IntegerKind),
          QV_XML_FIELD(T, B, "SecondaryGuid", SecondaryGUID, TextKind),
          QV_XML_FIELD(T, B, "AutoRollDown", AutoRollDown, BooleanKind),
          QV_XML_FIELD(T, B, "DefaultGUID", DefaultGUID, TextKind),
          QV_XML_FIELD(T, B, "PhoneticAlias", PhoneticAlias, TextKind),
          QV_XML_FIELD(T, B, "RollupType", RollupType, RollupTypeKind),
          QV_XML_FIELD(T, B, "CalculationType", CalculationType, CalculationTypeKind),
          QV_XML_FIELD(T, B, "Formula", Formula, TextKind),
          QV_XML_FIELD(T, B, "RestrictValues", RestrictValues, BooleanKind),
          QV_XML_FIELD(T, B, "ValuelistSortOrder", ValueListSortOrder, SortOrderKind),
          QV_XML_FIELD(T, B, "AppendNewValues", AppendNewValues, BooleanKind),
          QV_XML_FIELD(T, B, "Default", Default, TextKind),
          QV_XML_CHILD(T, "ValueList", o.ValueList(), LookupValuesTable,
                       [](T& o, ExportContext& c) {
                         // The list is left out when it is empty, and the hook below empties it
                         // before reading, so the two directions agree.
                         if (o.ValueList()->Count() > 0)
                           WriteElementOf(c, "ValueList", *o.ValueList(), LookupValuesTable());
                       }),
      },
      [](T& o, ImportContext&, const XmlElement&) { o.ValueList()->Clear(); });
  return table;
}

QV_XML_LIST_TABLE(ExtendedAttributesTable, GanttControlExtendedAttributes,
                  GanttControlExtendedAttribute, "ExtendedAttribute", ExtendedAttributeTable,
                  list.Append(), nullptr)

// WBS masks

const ElementTable<GanttControlWBSMask>& WBSMaskTable() {
  using T = GanttControlWBSMask;
  // A mask keeps no assigned bits, so every level writes all four elements.
  static const ElementTable<T> table({
      // The mask's position plus 1; reading moves the mask to that position.
      Row<T>{"Level",
             [](T& o, ImportContext&, const XmlElement& n) {
               // Level 1 is index 0. Because of the false, a level one past the end is not
               // tolerated as it is for task IDs: with two masks read so far, levels 1 and 2 are
               // accepted and level 3 fails.
               MoveToReadPosition(o, ReadInteger(n.Text()) - 1, false);
             },
             [](T& o, ExportContext& c) { IntegerKind::Write(c.Writer, "Level", o.Level()); }},
      QV_XML_ALWAYS(T, "Type", Type, WBSMaskTypeKind),
      QV_XML_ALWAYS(T, "Length", Length, IntegerKind),
      QV_XML_ALWAYS(T, "Separator", Separator, TextKind),
  });
  return table;
}

// Covers the items of the list. The settings of the same list are in WBSMasksTable, since the
// document keeps the two on different levels.
QV_XML_LIST_TABLE(WBSMasksMasksTable, GanttControlWBSMasks, GanttControlWBSMask, "WBSMask",
                  WBSMaskTable, list.Append(), nullptr)

const ElementTable<GanttControlWBSMasks>& WBSMasksTable() {
  using T = GanttControlWBSMasks;
  using B = GanttWBSMasksAssignedValue;
  // Settings and levels live in one object but in two nested elements, so the "Masks" row passes
  // the object itself on to the table of its items. That second table must not clear the list or
  // reset the object, or the settings read before it would be lost.
  static const ElementTable<T> table({
      QV_XML_FIELD(T, B, "VerifyUniqueCodes", VerifyUniqueCodes, BooleanKind),
      QV_XML_FIELD(T, B, "GenerateCodes", GenerateCodes, BooleanKind),
      QV_XML_FIELD(T, B, "Prefix", Prefix, TextKind),
      QV_XML_CHILD(T, "Masks", &o, WBSMasksMasksTable,
                   [](T& o, ExportContext& c) {
                     // The inner element is left out when there are no levels, while the settings
                     // can still be written.
                     if (o.Count() > 0) WriteElementOf(c, "Masks", o, WBSMasksMasksTable());
                   }),
  });
  return table;
}

// Project baselines

const ElementTable<GanttControlDataModelBaseline>& ProjectBaselineTable() {
  using T = GanttControlDataModelBaseline;
  // Holds the number and the time of creation of a project baseline. The values themselves stand
  // in the baselines of the tasks, resources and assignments.
  static const ElementTable<T> table({
      BaselineNumberRow<T>(),
      QV_XML_ALWAYS(T, "Created", Created, DateTimeKind),
      Row<T>{"Description",
             [](T& o, ImportContext&, const XmlElement& n) { o.SetDescription(n.Text()); },
             [](T& o, ExportContext& c) {
               // Without an assigned bit for this field, an empty text is taken as not given.
               if (!o.Description().empty()) c.Writer.WriteElement("Description", o.Description());
             }},
  });
  return table;
}

// The hook sorts after the whole list has been read, so the baselines are in order of their number
// whatever order the file had.
QV_XML_LIST_TABLE(ProjectBaselinesTable, GanttControlDataModelBaselines,
                  GanttControlDataModelBaseline, "Baseline", ProjectBaselineTable, list.Append(),
                  [](GanttControlDataModelBaselines& list, ImportContext&) { list.SortByNumber(); })

// The project

const ElementTable<GanttControlDataModel>& ProjectTable() {
  using T = GanttControlDataModel;
  using P = GanttPropertiesAssignedValue;
  // The root of all the tables. Settings come first and the lists after them, in an order that
  // matters for reading: the custom field definitions have to be known before the tasks, resources
  // and assignments whose values are decoded by them.
  static const ElementTable<T> table({
      Row<T>{"SaveVersion", nullptr,
             [](T&, ExportContext& c) { c.Writer.WriteElementAscii("SaveVersion", "14"); }},
      Row<T>{"BuildNumber", nullptr,
             [](T&, ExportContext& c) {
               c.Writer.WriteElementAscii("BuildNumber", "16.0.12430.20184");
             }},
      QV_XML_PROPERTY("Name", Name, TextKind),
      QV_XML_PROPERTY("GUID", GUID, TextKind),
      QV_XML_PROPERTY("Title", Title, TextKind),
      QV_XML_PROPERTY("Company", Company, TextKind),
      Row<T>{"CreationDate",
             [](T& m, ImportContext&, const XmlElement& n) {
               // Reads into the property and writes it in every case, so a saved file states a
               // creation date even when none was set.
               m.Properties()->SetProjectCreated(ReadDateTime(n.Text()));
             },
             [](T& m, ExportContext& c) {
               DateTimeKind::Write(c.Writer, "CreationDate", m.Properties()->ProjectCreated());
             }},
      QV_XML_PROPERTY("LastSaved", LastSaved, DateTimeKind),
      QV_XML_PROPERTY("ScheduleFromStart", ScheduleFromStart, BooleanKind),
      // Written from the derived start and finish, read into the stored ones.
      Row<T>{"StartDate",
             [](T& m, ImportContext&, const XmlElement& n) {
               // The date goes into the stored property, while saving asks the model for the real
               // start; the two can differ once the plan has changed.
               m.Properties()->SetProjectStart(ReadDateTime(n.Text()));
             },
             [](T& m, ExportContext& c) {
               DateTimeKind::Write(c.Writer, "StartDate", m.RealProjectStart());
             }},
      QV_XML_PROPERTY("StatusDate", StatusDate, DateTimeKind),
      Row<T>{"FinishDate",
             [](T& m, ImportContext&, const XmlElement& n) {
               m.Properties()->SetProjectFinish(ReadDateTime(n.Text()));
             },
             [](T& m, ExportContext& c) {
               // Taken from the tasks as they stand now, so a plan that grew after reading is not
               // saved with its old finish.
               DateTimeKind::Write(c.Writer, "FinishDate", ScheduledProjectFinish(m));
             }},
      // The file holds the month number 1 to 12, the model the ordinal 0 to 11.
      Row<T>{"FYStartDate",
             [](T& m, ImportContext&, const XmlElement& n) {
               const int32_t month = ReadInteger(n.Text());
               // "4" is April, ordinal 3, and saving adds the 1 again. A number such as 0 or 13 is
               // ignored, so the property keeps its default and its bit stays clear.
               if (month >= 1 && month <= 12)
                 m.Properties()->SetFYStartDate(static_cast<GanttControlCalendarMonth>(month - 1));
             },
             [](T& m, ExportContext& c) {
               if (m.Properties()->IsValueAssigned(P::FYStartDate))
                 IntegerKind::Write(c.Writer, "FYStartDate",
                                    static_cast<int64_t>(m.Properties()->FYStartDate()) + 1);
             }},
      QV_XML_PROPERTY("CriticalSlackLimit", CriticalSlackLimit, IntegerKind),
      QV_XML_PROPERTY("CurrencyDigits", CurrencyDigits, CurrencyDigitsKind),
      QV_XML_PROPERTY("CurrencySymbol", CurrencySymbol, TextKind),
      QV_XML_PROPERTY("CurrencyCode", CurrencyCode, TextKind),
      QV_XML_PROPERTY("CurrencySymbolPosition", CurrencySymbolPosition, SymbolPositionKind),
      QV_XML_PROPERTY("CalendarUID", CalendarUID, IntegerKind),
      QV_XML_PROPERTY("DefaultStartTime", DefaultStartTime, TimeKind),
      QV_XML_PROPERTY("DefaultFinishTime", DefaultFinishTime, TimeKind),
      QV_XML_PROPERTY("MinutesPerDay", MinutesPerDay, IntegerKind),
      QV_XML_PROPERTY("MinutesPerWeek", MinutesPerWeek, IntegerKind),
      QV_XML_PROPERTY("DaysPerMonth", DaysPerMonth, IntegerKind),
      QV_XML_PROPERTY("DefaultTaskType", DefaultTaskType, TaskTypeKind),
      QV_XML_PROPERTY("DefaultFixedCostAccrual", DefaultFixedCostAccrual, IntegerKind),
      QV_XML_PROPERTY("DefaultStandardRate", DefaultStandardRate, AmountKind),
      QV_XML_PROPERTY("DefaultOvertimeRate", DefaultOvertimeRate, AmountKind),
      QV_XML_PROPERTY("DurationFormat", DurationFormat, IntegerKind),
      QV_XML_PROPERTY("WorkFormat", WorkFormat, IntegerKind),
      QV_XML_PROPERTY("EditableActualCosts", EditableActualCosts, BooleanKind),
      QV_XML_PROPERTY("HonorConstraints", HonorConstraints, BooleanKind),
      QV_XML_PROPERTY("InsertedProjectsLikeSummary", InsertedProjectsLikeSummary, BooleanKind),
      QV_XML_PROPERTY("MultipleCriticalPaths", MultipleCriticalPaths, BooleanKind),
      QV_XML_PROPERTY("NewTasksEffortDriven", NewTasksEffortDriven, BooleanKind),
      QV_XML_PROPERTY("NewTasksEstimated", NewTasksEstimated, BooleanKind),
      QV_XML_PROPERTY("SplitsInProgressTasks", SplitsInProgressTasks, BooleanKind),
      QV_XML_PROPERTY("SpreadActualCost", SpreadActualCost, BooleanKind),
      QV_XML_PROPERTY("SpreadPercentComplete", SpreadPercentComplete, BooleanKind),
      QV_XML_PROPERTY("TaskUpdatesResource", TaskUpdatesResource, BooleanKind),
      QV_XML_PROPERTY("FiscalYearStart", FiscalYearStart, BooleanKind),
      QV_XML_PROPERTY("WeekStartDay", WeekStartDay, WeekStartDayKind),
      QV_XML_PROPERTY("MoveCompletedEndsBack", MoveCompletedEndsBack, BooleanKind),
      QV_XML_PROPERTY("MoveRemainingStartsBack", MoveRemainingStartsBack, BooleanKind),
      QV_XML_PROPERTY("MoveRemainingStartsForward", MoveRemainingStartsForward, BooleanKind),
      QV_XML_PROPERTY("MoveCompletedEndsForward", MoveCompletedEndsForward, BooleanKind),
      QV_XML_PROPERTY("BaselineForEarnedValue", BaselineForEarnedValue, IntegerKind),
      QV_XML_PROPERTY("AutoAddNewResourcesAndTasks", AutoAddNewResourcesAndTasks, BooleanKind),
      QV_XML_PROPERTY("MicrosoftProjectServerURL", MicrosoftProjectServerURL, BooleanKind),
      QV_XML_PROPERTY("Autolink", Autolink, BooleanKind),
      QV_XML_PROPERTY("NewTaskStartDate", NewTaskStartDate, NewTaskStartDateKind),
      Row<T>{"NewTasksAreManual",
             [](T& m, ImportContext&, const XmlElement& n) {
               // Replaces the false that ImportProject sets before reading. The writer states the
               // value in every case, so a file saved here does not depend on that default.
               m.Properties()->SetMarkNewTasksAsManuallyScheduled(ReadBoolean(n.Text()));
             },
             [](T& m, ExportContext& c) {
               BooleanKind::Write(c.Writer, "NewTasksAreManual",
                                  m.Properties()->MarkNewTasksAsManuallyScheduled());
             }},
      QV_XML_PROPERTY("DefaultTaskEVMethod", DefaultTaskEVMethod, EarnedValueMethodKind),
      QV_XML_PROPERTY("EarnedValueMethod", EarnedValueMethod, EarnedValueMethodKind),
      Row<T>{
          "ProjectExternallyEdited", nullptr,
          [](T&, ExportContext& c) { c.Writer.WriteElementAscii("ProjectExternallyEdited", "1"); }},
      QV_XML_PROPERTY("ExtendedCreationDate", ExtendedCreationDate, DateTimeKind),
      QV_XML_PROPERTY("ActualsInSync", ActualsInSync, BooleanKind),
      QV_XML_PROPERTY("RemoveFileProperties", RemoveFileProperties, BooleanKind),
      QV_XML_PROPERTY("AdminProject", AdminProject, BooleanKind),
      QV_XML_PROPERTY("UpdateManuallyScheduledTasksWhenEditingLinks",
                      UpdateManuallyScheduledTasksWhenEditingLinks, BooleanKind),
      QV_XML_PROPERTY("KeepTaskOnNearestWorkingTimeWhenMadeAutoScheduled",
                      KeepTaskOnNearestWorkingTimeWhenMadeAutoScheduled, BooleanKind),
      QV_XML_PROPERTY("Author", Author, TextKind),
      QV_XML_PROPERTY("Category", Category, TextKind),
      QV_XML_PROPERTY("Manager", Manager, TextKind),
      QV_XML_PROPERTY("Revision", Revision, IntegerKind),
      QV_XML_PROPERTY("Subject", Subject, TextKind),
      // The lists, written even when empty; a list read twice appends to the same list.
      QV_XML_CHILD(T, "OutlineCodes", o.OutlineCodes(), OutlineCodesTable,
                   [](T& o, ExportContext& c) {
                     // An empty list leaves an empty element, in contrast to most lists deeper in
                     // the document. The other lists of the project below are written in the same
                     // way.
                     WriteElementOf(c, "OutlineCodes", *o.OutlineCodes(), OutlineCodesTable());
                   }),
      QV_XML_CHILD(T, "WBSMasks", o.WBSMasks(), WBSMasksTable,
                   [](T& o, ExportContext& c) {
                     WriteElementOf(c, "WBSMasks", *o.WBSMasks(), WBSMasksTable());
                   }),
      QV_XML_CHILD(T, "ExtendedAttributes", o.ExtendedAttributes(), ExtendedAttributesTable,
                   [](T& o, ExportContext& c) {
                     // Has to stay ahead of "Tasks", "Resources" and "Assignments", whose custom
                     // values are decoded by these definitions while they are read.
                     WriteElementOf(c, "ExtendedAttributes", *o.ExtendedAttributes(),
                                    ExtendedAttributesTable());
                   }),
      QV_XML_CHILD(T, "Calendars", o.Calendars(), CalendarsTable,
                   [](T& o, ExportContext& c) {
                     WriteElementOf(c, "Calendars", *o.Calendars(), CalendarsTable());
                   }),
      QV_XML_CHILD(
          T, "Tasks", o.Tasks(), TasksTable,
          [](T& o, ExportContext& c) { WriteElementOf(c, "Tasks", *o.Tasks(), TasksTable()); }),
      QV_XML_CHILD(T, "Resources", o.Resources(), ResourcesTable,
                   [](T& o, ExportContext& c) {
                     WriteElementOf(c, "Resources", *o.Resources(), ResourcesTable());
                   }),
      QV_XML_CHILD(T, "Assignments", o.Assignments(), AssignmentsTable,
                   [](T& o, ExportContext& c) {
                     // Comes after the tasks and the resources it refers to by UID. On saving, the
                     // facts built for the tasks are used again here.
                     WriteElementOf(c, "Assignments", *o.Assignments(), AssignmentsTable());
                   }),
      QV_XML_CHILD(T, "Baselines", o.Baselines(), ProjectBaselinesTable,
                   [](T& o, ExportContext& c) {
                     WriteElementOf(c, "Baselines", *o.Baselines(), ProjectBaselinesTable());
                   }),
  });
  return table;
}

#undef QV_XML_FIELD
#undef QV_XML_ALWAYS
#undef QV_XML_PROPERTY
#undef QV_XML_CHILD
#undef QV_XML_DERIVED
#undef QV_XML_LIST_TABLE

}  // namespace

// Replaces the contents of the model by those of the given element. The name of that element is
// not checked here, so the caller has to pass the project element. Errors in the document leave by
// exception, with the model already emptied and partly filled.
void ImportProject(GanttControlDataModel& model, const platform::storage::XmlElement& project) {
  model.Reset();
  // The lists are emptied explicitly, because the list rows of the project table append and have
  // no hook that clears. Assignments go before the resources and tasks they refer to.
  model.OutlineCodes()->Clear();
  model.ExtendedAttributes()->Clear();
  model.Assignments()->Clear();
  model.Baselines()->Clear();
  model.Calendars()->Clear();
  model.Resources()->Clear();
  model.Tasks()->Clear();
  // A file without NewTasksAreManual schedules its tasks automatically (the element is
  // optional and false by default; MS Project 2007 writes none), so its tasks without a
  // Manual element read as the automatic tasks the scheduler treats them as.
  model.Properties()->SetMarkNewTasksAsManuallyScheduled(false);
  // Made anew for each import, so no flag carries over from one document to the next.
  ImportContext context;
  ProjectTable().Import(model, context, project);
}

// Writes one "Project" element with everything in it. The model is not const, as saving sorts the
// working times in place. Opening the document and finishing the output are left to the caller.
void ExportProject(GanttControlDataModel& model, platform::storage::XmlWriter& writer) {
  // The facts start as null and are built when a task or an assignment first asks for them; they
  // are dropped with the context, so the next save works them out again from the plan as it then
  // stands.
  ExportContext context{writer, model, nullptr};
  writer.StartElement("Project");
  // Has to follow the start of the element directly, as an attribute cannot be added once the
  // element has content.
  writer.WriteAttribute("xmlns", kProjectNamespace);
  ProjectTable().Export(model, context);
  writer.EndElement();
}

}  // namespace qv::prj::xml
