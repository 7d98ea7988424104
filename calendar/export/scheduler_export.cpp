// The table and card layouts, the entry routines and the range dialog.
#include "calendar/export/scheduler_export.h"

#include <algorithm>
#include <cmath>

#include "calendar/events/scheduler_event.h"
#include "calendar/storage/scheduler_storage.h"
#include "calendar/time/date_time_helper.h"
#include "core/atomic_file_stream.h"
#include "core/date_time.h"
#include "core/file_utils.h"

namespace qv::cal {

namespace {

// Writes scheduler events to a file through an export provider, as one bordered card for each
// event or as one table row for each. ExportSchedulerToFile settles the file name and date range,
// opens the stream and picks a layout helper, whose constructor makes the provider and loads the
// events. DoExport then declares the size, fills cells event by event and calls WriteOut. Style
// indexes returned by the provider belong to that provider alone, so they live in the helper.
// Header, encoding and separators must be set between construction and DoExport.
constexpr core::ResourceStringEntry kSchedulerExportStrings[] = {
    {u"sqceExportStorageInvalid", u"Storage not assigned"},
    {u"sqceSubject", u"Subject"},
    {u"sqceStartDate", u"StartDate"},
    {u"sqceStartTime", u"StartTime"},
    {u"sqceEndDate", u"EndDate"},
    {u"sqceEndTime", u"EndTime"},
    {u"sqceAllDayEvent", u"AllDayEvent"},
    {u"sqceReminderOnOff", u"ReminderOnOff"},
    {u"sqceReminderDate", u"ReminderDate"},
    {u"sqceReminderTime", u"ReminderTime"},
    {u"sqceCategories", u"Categories"},
    {u"sqceDescription", u"Description"},
    {u"sqceLocation", u"Location"},
    {u"sqceShowTimeAs", u"ShowTimeAs"},
    {u"sqceTrue", u"TRUE"},
    {u"sqceFalse", u"FALSE"},
    {u"sqceAllDay", u"All day"},
    {u"sqceYes", u"Yes"},
    {u"sqceNo", u"No"},
    {u"sqceStart", u"Start"},
    {u"sqceFinish", u"Finish"},
    {u"sqceState", u"State"},
    {u"sqceReminder", u"Reminder"},
    {u"sqcFree", u"Free"},
    {u"sqcTentative", u"Tentative"},
    {u"sqcBusy", u"Busy"},
    {u"sqcOutOfOffice", u"Out of office"},
};

// Looks up a caption by its resource name. The captions used by both layouts and the storage error
// go through here rather than straight to CalendarText, because the string table above must be
// registered before its first lookup.
String ExportHelperText(StringView name) {
  // The initialiser of a static local runs once, on the first call, so later calls go straight to
  // the lookup.
  static const bool registered = [] {
    CalendarStrings().Register(kSchedulerExportStrings, std::size(kSchedulerExportStrings));
    return true;
  }();
  (void)registered;
  return CalendarText(name);
}

// Column titles of the table layout, in column order. The values array in
// SchedulerTableExportHelper::ExportEvent must keep the same order and length, or values land
// under the wrong title.
constexpr const char16_t* kTableTitles[13] = {
    u"sqceSubject",      u"sqceStartDate",   u"sqceStartTime",     u"sqceEndDate",
    u"sqceEndTime",      u"sqceAllDayEvent", u"sqceReminderOnOff", u"sqceReminderDate",
    u"sqceReminderTime", u"sqceCategories",  u"sqceDescription",   u"sqceLocation",
    u"sqceShowTimeAs"};

// The workbook keeps date-times to 1e-9 days, rounded to the nearest step; a time of day
// rounded down (9:30 as 9:29:59.99996) reads a minute early in readers that truncate to
// the minute, so the value goes in at the step at or above it.
core::Variant DateValue(double v) {
  // 9:30 is 0.39583333333 days, or 395833333.33 steps; the ceiling takes 395833334, which reads as
  // 9:30 plus about 0.06 milliseconds. The 1e-3 subtracted first keeps a time that already lies on
  // a step, but carries a tiny floating-point excess, from moving up a whole step.
  const double up = std::ceil(v * 1e9 - 1e-3) / 1e9;
  return core::Variant::FromDate(up);
}

// The time of day to the millisecond, and the date it belongs to.
double TimeOfDay(double dateTime) {
  const double ms = std::round(core::TimeOf(dateTime) * 86400000.0);
  // A time within half a millisecond of midnight rounds to 86400000, a full day. It becomes 0 here
  // and DateOfDay adds the day, so 23:59:59.9997 gives 0:00 of the next date.
  return ms >= 86400000.0 ? 0.0 : ms / 86400000.0;
}

// Must round exactly as TimeOfDay does. If only one of the two carried over at midnight, the date
// and time columns together would be a day off.
double DateOfDay(double dateTime) {
  const double ms = std::round(core::TimeOf(dateTime) * 86400000.0);
  return core::DateOf(dateTime) + (ms >= 86400000.0 ? 1.0 : 0.0);
}

// Caption of an event state for the card layout. A state outside 0 to 3 gives an empty text,
// whereas ShowTimeAsCode still maps it to a number for the table layout.
String StateName(int32_t state) {
  switch (state) {
    case 0:
      return ExportHelperText(u"sqcFree");
    case 1:
      return ExportHelperText(u"sqcTentative");
    case 2:
      return ExportHelperText(u"sqcBusy");
    case 3:
      return ExportHelperText(u"sqcOutOfOffice");
    default:
      return String();
  }
}

String TrueFalse(bool v) {
  return ExportHelperText(v ? u"sqceTrue" : u"sqceFalse");
}

// Holds the one process-wide range callback. It is empty until SetExportRangeAsker fills it, and
// being a static local it is constructed on first use, whatever the order in which other globals
// start up.
ExportRangeAsker& RegisteredExportRangeAsker() {
  static ExportRangeAsker asker;
  return asker;
}

// The same day of the month `months` on (the month's last day where it is shorter).
double AddMonths(double date, int32_t months) {
  int32_t y, m, d;
  core::DecodeDate(date, y, m, d);
  // Counts months from year 0 with January as 0, so division and remainder carry over year ends.
  // 31 October 2024 plus 4 gives 2024 * 12 + 9 + 4 = 24301, that is year 2025 and month 2; the day
  // is then cut from 31 to 28.
  int32_t total = y * 12 + (m - 1) + months;
  y = total / 12;
  m = total % 12 + 1;
  d = std::min(d, core::DaysInMonth(y, m));
  return core::EncodeDate(y, m, d) + core::TimeOf(date);
}

}  // namespace

// Number written to the ShowTimeAs column: 0 gives 3, 1 gives 1, 2 gives 2, and 3 or more gives 4.
// A negative state falls through to 3, like state 0.
int32_t ShowTimeAsCode(int32_t state) {
  if (state == 1) return 1;
  if (state == 2) return 2;
  if (state >= 3) return 4;
  return 3;
}

// ---- The card layout --------------------------------------------------------------------

SchedulerExportHelper::SchedulerExportHelper(const SchedulerExportSource& scheduler,
                                             IExportHandler* handler, core::Stream& stream,
                                             int32_t exportType, double start, double finish)
    : start_(start), finish_(finish), handler_(handler) {
  // The provider keeps a pointer to the stream, not a copy, so the stream must outlive this
  // helper.
  providerObject_ = Export::Provider(exportType, stream);
  // CustomExportProvider and IExportProvider are unrelated bases, so only a dynamic_cast can cross
  // from one to the other. A registered class without the cell interface ends in the exception
  // below.
  provider_ = dynamic_cast<IExportProvider*>(providerObject_.get());
  if (!provider_)
    throw ExportDataException(
        core::Format(u"Unsupported export type: %d", {core::IntToStr(exportType)}));
  // Two stages: ExportEvents runs one over the events, and the helper is then passed on to
  // WriteOut. With one stage declared, filling the cells alone would already count as the whole
  // export.
  progressHelper_ = std::make_unique<ExportProgressHelper>(handler, 2);
  nameProvider_ = dynamic_cast<INameExportProvider*>(providerObject_.get());
  // Without a storage the event list stays empty, and the export still runs with no event rows.
  if (scheduler.Storage) scheduler.Storage->GetEvents(events_, start_, finish_);
}

SchedulerExportHelper::~SchedulerExportHelper() = default;

// Builds a style from the default one and returns its index in the provider. In both border masks
// bit 0 is left, 1 top, 2 right and 3 bottom, matching the order of Borders. Thick 5 with present
// 15 therefore gives four borders, of which left and right are 2 wide and the others 1.
int32_t SchedulerExportHelper::RegisterExportStyle(uint32_t backgroundColor, uint32_t fontColor,
                                                   AlignText align, uint32_t thickBorders,
                                                   uint32_t presentBorders, bool bold) {
  CacheCellStyle style = DefaultExportStyle();
  style.FontStyle = bold ? 1 : 0;
  style.AlignText = align;
  // The default colour is a marker, not a real colour, so it must not reach the style; the brush
  // and font then keep what DefaultExportStyle gave them.
  if (backgroundColor != kExportColorDefault) {
    style.BrushStyle = BrushStyle::cbsSolid;
    style.BrushBkColor = static_cast<int32_t>(ColorToRGB(backgroundColor));
  }
  if (fontColor != kExportColorDefault) style.FontColor = static_cast<int32_t>(fontColor);
  for (int i = 0; i < 4; ++i) {
    CacheCellBorder& border = style.Borders[i];
    // IsDefault marks the border as absent, so a thick bit without its present bit has no effect.
    border.IsDefault = (presentBorders & (1u << i)) == 0;
    if (!border.IsDefault) border.Width = (thickBorders & (1u << i)) ? 2 : 1;
  }
  return provider_->AddCellStyleRecord(style);
}

// Finds the event's label by its colour. A colour that is not among the global labels gives an
// empty text.
String SchedulerExportHelper::LabelCaption(SchedulerEvent* event) {
  EventLabels& labels = GlobalEventLabels();
  const int32_t index = labels.IndexOfColor(event->LabelColor());
  if (index < 0) return String();
  EventLabel& label = labels.Item(index);
  if (label.OriginalIndex() == 0) return String();  // the label "None"
  return label.Caption();
}

void SchedulerExportHelper::PrepareRange() {
  if (events_.Count() == 0) return;
  // HasHeader is set only here, so this must run before ExportEvents. The early return above does
  // no harm, since without events no card reads it.
  HasHeader = !Header.empty();
  // A card takes ten label and value rows plus one blank row, and one more for a header: three
  // events with headers need 3 * 12 = 36 rows. Adding a field to ExportEvent means changing the
  // 11.
  provider_->DeclareTableSize(2, events_.Count() * (11 + (HasHeader ? 1 : 0)));
}

void SchedulerExportHelper::DoExport() {
  PrepareRange();
  ExportEvents();
  provider_->WriteOut(progressHelper_.get(), handler_);
}

// One row counter runs through all cards; ExportEvent advances it by reference, so each card
// begins right below the blank row of the one before.
void SchedulerExportHelper::ExportEvents() {
  progressHelper_->BeginStage(events_.Count());
  int32_t row = 0;
  for (int32_t i = 0; i < events_.Count(); ++i) {
    ExportEvent(events_.Item(i), i, row);
    progressHelper_->NextStep();
  }
  progressHelper_->EndStage();
}

void SchedulerExportHelper::ExportEvent(SchedulerEvent* event, int32_t index, int32_t& row) {
  IExportProvider& p = *provider_;
  if (HasHeader) {
    // The caption style is registered for the first header and its index reused; a negative value
    // means not registered yet.
    if (CaptionStyle < 0)
      CaptionStyle = RegisterExportStyle(kExportColorDefault, kExportColorDefault,
                                         AlignText::catCenter, 7, 15, true);
    // Columns 0 and 1 are merged into one cell, so the text goes to its left column. The index put
    // into the header text starts at 0.
    p.MergeAndStyleArea(ExportArea{0, row, 1, row}, CaptionStyle);
    p.PutCellText(0, row, core::Format(Header, {core::IntToStr(index)}));
    ++row;
  }
  // Writes one card row, label in column 0 and value in column 1, then moves to the next row. The
  // order of the calls below is therefore the order of the rows.
  auto put = [&](StringView label, const core::Variant& value, uint32_t thick) {
    p.StyleCell(0, row,
                RegisterExportStyle(kExportColorDefault, kExportColorDefault, AlignText::catLeft,
                                    thick, 15, true));
    p.PutCellText(0, row, label);
    // Clearing bit 0 keeps the line between label and value thin: a mask of 5 thickens the label's
    // left and right sides but only the value's right side.
    p.StyleCell(1, row,
                RegisterExportStyle(kExportColorDefault, kExportColorDefault, AlignText::catLeft,
                                    thick & ~1u, 15, false));
    p.PutCellValue(1, row, 0, {}, value);
    ++row;
  };
  // The card's thick top edge belongs to its first row. Mask 7 includes the top when there is no
  // header; with one, the caption row already carries it and 5 is enough.
  put(ExportHelperText(u"sqceSubject"), core::Variant(event->Caption()), HasHeader ? 5 : 7);
  put(ExportHelperText(u"sqceLocation"), core::Variant(event->Location()), 5);
  put(ExportHelperText(u"sqceDescription"), core::Variant(event->Message()), 5);
  put(ExportHelperText(u"sqceAllDay"),
      core::Variant(ExportHelperText(event->AllDayEvent() ? u"sqceYes" : u"sqceNo")), 5);
  // Cards keep date and time together in one value, unlike the table layout, which splits them
  // into two columns.
  put(ExportHelperText(u"sqceStart"), DateValue(event->Start()), 5);
  put(ExportHelperText(u"sqceFinish"), DateValue(event->Finish()), 5);
  put(ExportHelperText(u"sqceState"), core::Variant(StateName(event->State())), 13);
  put(ExportHelperText(u"sqceReminder"), core::Variant(TrueFalse(event->Reminder())), 13);
  put(ExportHelperText(u"sqceReminderDate"), DateValue(event->ReminderDate()), 5);
  put(ExportHelperText(u"sqceCategories"), core::Variant(LabelCaption(event)), 5);
  // The separating row registers a style with no borders present, so neighbouring cards do not run
  // into each other.
  const int32_t plain = RegisterExportStyle(kExportColorDefault, kExportColorDefault,
                                            AlignText::catLeft, 0, 0, false);
  p.StyleCell(0, row, plain);
  p.StyleCell(1, row, plain);
  ++row;
}

// ---- The table layout -------------------------------------------------------------------

void SchedulerTableExportHelper::PrepareRange() {
  // Thirteen columns, and one row more than there are events for the titles.
  Provider().DeclareTableSize(13, Events().Count() + 1);
}

void SchedulerTableExportHelper::DoExport() {
  IExportProvider& p = Provider();
  PrepareRange();
  const int32_t headerStyle = RegisterExportStyle(kExportColorDefault, kExportColorDefault,
                                                  AlignText::catCenter, 0, 15, true);
  if (INameExportProvider* names = NameProvider()) {
    names->SetSheetCaption(u"Calendar");
    // Area bounds are inclusive, so column 12 is the thirteenth and the last row equals the event
    // count: five events cover rows 0 to 5, titles included.
    names->AddNamedRange(u"Calendar", ExportArea{0, 0, 12, Events().Count()});
  }
  for (int32_t column = 0; column < 13; ++column) {
    p.StyleCell(column, 0, headerStyle);
    p.PutCellValue(column, 0, 0, {}, core::Variant(ExportHelperText(kTableTitles[column])));
  }
  // Registered once and shared by all event cells. It must be set before ExportEvents, because
  // ExportEvent reads Style for each cell.
  Style = RegisterExportStyle(kExportColorDefault, kExportColorDefault, AlignText::catLeft, 0, 15,
                              false);
  ExportEvents();
  p.WriteOut(&Progress(), Handler());
}

void SchedulerTableExportHelper::ExportEvents() {
  Progress().BeginStage(Events().Count());
  for (int32_t i = 0; i < Events().Count(); ++i) {
    // The row is passed only because the shared signature asks for a reference; the table's
    // ExportEvent ignores it and works out the same index + 1 itself.
    int32_t row = i + 1;
    ExportEvent(Events().Item(i), i, row);
    Progress().NextStep();
  }
  Progress().EndStage();
}

void SchedulerTableExportHelper::ExportEvent(SchedulerEvent* event, int32_t index, int32_t&) {
  IExportProvider& p = Provider();
  const int32_t row = index + 1;
  const double start = event->Start();
  const double finish = event->Finish();
  const double reminder = event->ReminderDate();
  // Same order as kTableTitles. AllDayEvent goes in as a Boolean but the reminder flag as its
  // caption text, and the reminder's date and time are written even when the reminder is off.
  const core::Variant values[13] = {
      core::Variant(event->Caption()),
      DateValue(DateOfDay(start)),
      DateValue(TimeOfDay(start)),
      DateValue(DateOfDay(finish)),
      DateValue(TimeOfDay(finish)),
      core::Variant(event->AllDayEvent()),
      core::Variant(TrueFalse(event->Reminder())),
      DateValue(DateOfDay(reminder)),
      DateValue(TimeOfDay(reminder)),
      core::Variant(LabelCaption(event)),
      core::Variant(event->Message()),
      core::Variant(event->Location()),
      core::Variant(ShowTimeAsCode(event->State())),
  };
  for (int32_t column = 0; column < 13; ++column) {
    p.StyleCell(column, row, Style);
    p.PutCellValue(column, row, 0, {}, values[column]);
  }
}

// ---- Entry routines ---------------------------------------------------------------------

void ExportSchedulerToFile(String fileName, const SchedulerExportSource& scheduler, bool asTable,
                           const platform::text::Encoding* encoding, IExportHandler* handler,
                           StringView fileExtension, const std::vector<String>& separators,
                           int32_t exportType, double start, double finish, StringView header,
                           bool showDialog) {
  // The extension is given without its dot: "report.tmp" with "xml" becomes "report.xml". An empty
  // one leaves the name as it is.
  if (!fileExtension.empty())
    fileName = core::ChangeFileExt(fileName, u"." + String(fileExtension));
  // Checked before the stream is opened, so a missing storage is reported without touching the
  // file.
  if (!scheduler.Storage) RaiseSchedulerError(ExportHelperText(u"sqceExportStorageInvalid"));
  if (showDialog) {
    // A declined range ends the export quietly, again before a file is opened; the caller gets no
    // sign that nothing was written.
    if (!AskExportRange(start, finish)) return;
  } else if ((start == kNullDate || finish == kNullDate) && scheduler.DateNavigatorRange) {
    // Consulted only without the dialog and when at least one end is null. It receives both ends
    // by reference, so it may also replace the one that was given.
    scheduler.DateNavigatorRange(start, finish);
  }
  // The export goes to a temporary file that replaces the target only once it is whole.
  core::AtomicFileStream stream(fileName);
  // Declared after the stream so that, if an exception unwinds, the helper and its provider go
  // first, while the stream they point to still exists.
  std::unique_ptr<SchedulerExportHelper> helper;
  if (asTable)
    helper = std::make_unique<SchedulerTableExportHelper>(scheduler, handler, stream, exportType,
                                                          start, finish);
  else
    helper = std::make_unique<SchedulerExportHelper>(scheduler, handler, stream, exportType, start,
                                                     finish);
  helper->Header = String(header);
  // Only the TXT and CSV providers offer this interface and the separator one below; for other
  // types both settings are skipped without an error.
  if (auto* withEncoding = dynamic_cast<IExportProviderEncoding*>(&helper->ProviderObject()))
    withEncoding->SetTextEncoding(encoding);
  if (auto* withSeparators = dynamic_cast<IExportWithSeparators*>(&helper->ProviderObject()))
    for (const String& separator : separators) withSeparators->TakeSeparator(separator);
  helper->DoExport();
  // The provider is destroyed while its stream is still open, and only then is the file committed.
  // An exception from DoExport skips the commit.
  helper.reset();
  stream.Commit();
}

// Passes no encoding and no separators, since the HTML provider implements neither interface. The
// XML and XLSX routines below do the same for the same reason.
void ExportSchedulerAsHtml(const String& fileName, const SchedulerExportSource& scheduler,
                           bool asTable, IExportHandler* handler, StringView fileExtension,
                           double start, double finish, StringView header, bool showDialog) {
  ExportSchedulerToFile(fileName, scheduler, asTable, nullptr, handler, fileExtension, {},
                        kExportToHTML, start, finish, header, showDialog);
}

void ExportSchedulerAsXml(const String& fileName, const SchedulerExportSource& scheduler,
                          bool asTable, IExportHandler* handler, StringView fileExtension,
                          double start, double finish, StringView header, bool showDialog) {
  ExportSchedulerToFile(fileName, scheduler, asTable, nullptr, handler, fileExtension, {},
                        kExportToXML, start, finish, header, showDialog);
}

void ExportSchedulerAsXlsx(const String& fileName, const SchedulerExportSource& scheduler,
                           bool asTable, IExportHandler* handler, StringView fileExtension,
                           double start, double finish, StringView header, bool showDialog) {
  ExportSchedulerToFile(fileName, scheduler, asTable, nullptr, handler, fileExtension, {},
                        kExportToXLSX, start, finish, header, showDialog);
}

// ---- The range asked for --------------------------------------------------------------

ExportRangeAsker SetExportRangeAsker(ExportRangeAsker asker) {
  // The former callback is moved out and returned, so a caller can put it back later. Setting an
  // empty one makes AskExportRange return false.
  ExportRangeAsker previous = std::move(RegisteredExportRangeAsker());
  RegisteredExportRangeAsker() = std::move(asker);
  return previous;
}

// False when no callback is set or the callback declines; ExportSchedulerToFile treats the two
// alike and writes nothing.
bool AskExportRange(double& start, double& finish) {
  const ExportRangeAsker& asker = RegisteredExportRangeAsker();
  return asker && asker(start, finish);
}

void DefaultExportRange(double& start, double& finish) {
  // The floor drops the time of day, so the range runs from midnight today to midnight on the same
  // day four months on, or on that month's last day if it is shorter.
  start = std::floor(core::DateTimeNow());
  finish = AddMonths(start, 4);
}

}  // namespace qv::cal
