// The Calendar host window: a ribbon with the tabs "Home" and "View", a backstage with the
// sheets "Export" and "Recent", and the calendar document (storage and holidays) it opens,
// saves and copies.
#pragma once

#include <memory>

#include "apps/calendar/calendar_designer.h"
#include "apps/calendar/calendar_gantt.h"
#include "platform/ui/action.h"
#include "platform/ui/controls.h"
#include "platform/ui/date_controls.h"
#include "platform/ui/gallery.h"
#include "platform/ui/gallery_view.h"
#include "platform/ui/page_control.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/views/gantt_view.h"
#include "platform/ui/views/scheduler_view.h"
#include "platform/ui/widget.h"

namespace qv::platform::ui {
class PagePrinting;
}
namespace qv::cal {
class SchedulerStorage;
class SchedulerHolidays;
}  // namespace qv::cal

namespace qv::apps::calendar {

class CalendarGanttAdapter;
class SchedulerAdapter;
class SchedulerPrintSource;
class FormReminders;

class FormCalendar : public platform::ui::Form {
 public:
  FormCalendar();
  ~FormCalendar() override;
  CalendarFormDesigner& Designer() const { return *designer_; }

  static constexpr char16_t kCaption[] = u"QV CALENDAR";
  static constexpr char16_t kErrorOpening[] = u"Error opening file. File is not opened.";
  static constexpr char16_t kErrorSaving[] = u"Error saving file. File is not saved.";

  qv::cal::SchedulerStorage& qcSchedulerStorage() const { return *storage_; }
  qv::cal::SchedulerHolidays& qcSchedulerHolidays() const { return *holidays_; }
  SchedulerAdapter& Adapter() const { return *adapter_; }
  // The reminders window, once a reminder has fallen due (null before).
  FormReminders* RemindersWindow() const { return remindersWindow_.get(); }

  // The window's controls, by the names of its resource.
  platform::ui::PageControl Views;  // the work area, or the backstage
  platform::ui::Container WorkPage;
  platform::ui::Container BackstagePage;
  platform::ui::Ribbon Ribbon;
  platform::ui::RibbonTab* RibbonTabHome = nullptr;
  platform::ui::RibbonTab* RibbonTabView = nullptr;
  platform::ui::Button ButtonNew, ButtonOpen, ButtonSave, ButtonSaveAs, ButtonUploadToServer,
      ButtonHolydaysEditor, ButtonNewEvent, ButtonNewRecurringEvent;
  platform::ui::Container SchedulerArea;   // holds the navigator's column and the scheduler view
  platform::ui::Container NavigatorPanel;  // the date navigator's column
  platform::ui::SchedulerView Scheduler;
  // The Gantt view, in the scheduler's place while it is the view shown.
  platform::ui::GanttView EventGantt;
  CalendarGanttAdapter& Gantt() const { return *gantt_; }

  platform::ui::BackstageView RibbonBackstageView;
  platform::ui::Container* RibbonBackstageViewTabSheetExport = nullptr;
  platform::ui::Container* RibbonBackstageViewTabSheetRecent = nullptr;
  platform::ui::Gallery ExportItems;
  std::unique_ptr<platform::ui::GalleryView> qeRibbonBackstageViewGalleryControlExport;
  platform::ui::Gallery RecentFiles;
  std::unique_ptr<platform::ui::GalleryView> qeRibbonBackstageViewGalleryControlRecentFiles;

  platform::ui::OpenDialogRequest OpenDialog;
  platform::ui::SaveDialogRequest SaveDialog;

  platform::ui::Action ActionNew, ActionOpen, ActionSave, ActionSaveAs, ActionUploadToServer,
      ActionExport, ActionExportToFile, ActionExportToXLSX, ActionExportToHTML, ActionExportToXML,
      ActionHolydaysEditor;
  // Shown under the work area while a table export runs.
  platform::ui::ProgressBar ExportProgress;

  // The views of the "View" tab and the day they show.
  enum class ViewKind { Day, WorkWeek, Week, NextSevenDays, Month, TimeGrid, Year, Agenda, Gantt };
  ViewKind CurrentView() const { return viewKind_; }
  double ViewDate() const { return viewDate_; }
  void ShowView(ViewKind kind, double date);
  // The grouping of the Gantt view's rows and of the day columns.
  void SetGrouping(SchedulerGrouping grouping);
  SchedulerGrouping Grouping() const { return grouping_; }
  // The grouping applied anew (after the resources changed).
  void ApplyGrouping();
  // The resources dialog: added, renamed, coloured, ordered, shown or hidden and removed,
  // with their working hours and days; or, as the resources layout editor, only shown or
  // hidden and ordered.
  void ResourcesExecute(bool layoutOnly);
  // "Working Hours" shows the hours of the resources shown (8:00 to 17:00 without any).
  void ApplyWorkTime();
  // Backward (-1) or forward (+1) by the view's own step: a day, a week, a month or a year.
  void GoBy(int direction);
  // The text over a day in the current view: its date in the view's day-month format and
  // the names of its visible holidays.
  core::String DayHeader(double day) const;
  core::String DayHeader(const platform::ui::SchedulerView& view, double day) const;

  // Printing: the current view's pages (its shown days, or the range the page setup chose)
  // to a printer or a PDF file, in the print preview window, and the page setup.
  platform::ui::Action ActionPrint, ActionPrintPreview, ActionPageSetup;
  platform::ui::Button ButtonPrint, ButtonPrintPreview, ButtonPageSetup;
  void PrintExecute();
  void PrintPreviewExecute();
  void PageSetupExecute();
  // The printing of the current view, its source laid out for it now.
  platform::ui::PagePrinting& Printing();
  SchedulerPrintSource& PrintSource() { return *printSource_; }
  platform::ui::Action ActionDayView, ActionWorkWeekView, ActionWeekView, ActionNextSevenDays,
      ActionMonthView, ActionTimeGridView, ActionYearView, ActionAgendaView, ActionBackward,
      ActionForward, ActionToday, ActionGoToDate;
  platform::ui::Action ActionCompressWeekends, ActionSnapToSlots, ActionDateNavigator;
  // The Gantt view, the grouping of its rows (none, date, resource) and the resources'
  // layout (which are shown, in which order).
  platform::ui::Action ActionGanttView, ActionGroupByNone, ActionGroupByDate, ActionGroupByResource,
      ActionResources, ActionResourcesLayout;
  platform::ui::Button GanttButtons[6];
  // New events over the shown day: at the next full hour today, at 9:00 on another day.
  platform::ui::Action ActionNewEvent, ActionNewRecurringEvent;
  platform::ui::Action ActionTimeScale[6];  // 60, 30, 15, 10, 6 and 5 minutes
  platform::ui::Action ActionWorkTimeOnly;
  platform::ui::Button ViewButtons[12 + 6 + 4];
  // The date navigator beside the view: a click shows that day in the current view.
  platform::ui::MonthCalendar DateNavigator;

  // The handlers, as the window's events call them.
  void Init();
  void LoadFile(const core::String& name);
  bool Save();
  bool SaveAs();
  bool SaveFile(const core::String& name);
  void ApplyReadOnlyMode();
  void ActionNewExecute();
  void ActionOpenExecute();
  void NewEventExecute(bool recurring);
  void ActionHolydaysEditorExecute();
  // The user's holiday list, kept beside the settings file; empty without a data root.
  core::String HolidaysFilePath() const;
  void LoadHolidays();
  void SaveHolidays();
  // The user's resources, kept with the component settings beside the settings file.
  core::String ResourcesFilePath() const;
  void LoadResources();
  void SaveResources();
  void ActionExportToFileExecute();
  // The events of a date range (asked for) as a table in an HTML, XLSX or XML file.
  void ActionExportToHTMLExecute();
  void ActionExportToXLSXExecute();
  void ActionExportToXMLExecute();
  void ActionUploadToServerExecute();
  void RecentFileClick(size_t group, size_t item);
  void ShowBackstage(bool show);

 private:
  void BuildRibbon();
  void BuildBackstage();
  void WireActions();
  void WireStorage();
  void WireReminders();
  void PrepareSaveDialog();
  // Scrolls the day columns to the working day's start, or higher where an event of the
  // days shown starts earlier.
  void ScrollToDayStart();
  enum class TableExport { HTML, XLSX, XML };
  void ExportTable(TableExport kind);

  std::unique_ptr<qv::cal::SchedulerHolidays> holidays_;
  std::unique_ptr<qv::cal::SchedulerStorage> storage_;
  // The ribbon's tabs, groups and buttons with their actions, from one table.
  void BuildRibbonTable();
  std::unique_ptr<SchedulerAdapter> adapter_;
  std::unique_ptr<CalendarGanttAdapter> gantt_;
  std::unique_ptr<FormReminders> remindersWindow_;
  ViewKind viewKind_ = ViewKind::Week;
  double viewDate_ = 0;
  bool workTimeOnly_ = false;
  SchedulerGrouping grouping_ = SchedulerGrouping::None;
  std::unique_ptr<CalendarFormDesigner> designer_;
  // Before the printing that refers to it.
  std::unique_ptr<SchedulerPrintSource> printSource_;
  std::unique_ptr<platform::ui::PagePrinting> printing_;
  // The range the page setup chose (0: the shown days).
  void PreparePrintSource();
  // The first and last days the current view shows.
  void ShownRange(double& first, double& last) const;
};

}  // namespace qv::apps::calendar
