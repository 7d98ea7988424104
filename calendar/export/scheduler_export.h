// The calendar's table export: the events of a date range (occurrences expanded) as one
// table row each, or as cards of label and value rows, written by a table-export provider;
// the entry routines behind the Calendar's export commands and the range dialog.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "calendar/export/export_provider.h"
#include "calendar/storage/event_lists.h"

namespace qv::cal {

class CustomSchedulerStorage;
class SchedulerEvent;

// What the export needs of the scheduler: its storage and the dates its date navigator
// shows (first and last day), used when no range is given.
struct SchedulerExportSource {
  CustomSchedulerStorage* Storage = nullptr;
  std::function<void(double& start, double& finish)> DateNavigatorRange;
};

// The card layout: per event an optional header row, ten label and value rows and an empty
// separator row.
class SchedulerExportHelper {
 public:
  SchedulerExportHelper(const SchedulerExportSource& scheduler, IExportHandler* handler,
                        core::Stream& stream, int32_t exportType, double start, double finish);
  virtual ~SchedulerExportHelper();
  SchedulerExportHelper(const SchedulerExportHelper&) = delete;
  SchedulerExportHelper& operator=(const SchedulerExportHelper&) = delete;

  virtual void PrepareRange();
  virtual void DoExport();
  virtual void ExportEvent(SchedulerEvent* event, int32_t index, int32_t& row);
  virtual void ExportEvents();

  // A format with one integer: the event's 0-based index.
  String Header;
  bool HasHeader = false;
  int32_t CaptionStyle = -1;

  CustomExportProvider& ProviderObject() { return *providerObject_; }
  IExportProvider& Provider() { return *provider_; }
  FilteredEventList& Events() { return events_; }

 protected:
  int32_t RegisterExportStyle(uint32_t backgroundColor, uint32_t fontColor, AlignText align,
                              uint32_t thickBorders, uint32_t presentBorders, bool bold);
  // The caption of the label of the event's colour; empty for none or the label "None".
  static String LabelCaption(SchedulerEvent* event);
  INameExportProvider* NameProvider() const { return nameProvider_; }
  ExportProgressHelper& Progress() { return *progressHelper_; }
  IExportHandler* Handler() const { return handler_; }

 private:
  FilteredEventList events_;
  double start_;
  double finish_;
  IExportHandler* handler_;
  std::unique_ptr<CustomExportProvider> providerObject_;
  IExportProvider* provider_ = nullptr;
  INameExportProvider* nameProvider_ = nullptr;
  std::unique_ptr<ExportProgressHelper> progressHelper_;
};

// The table layout: a header row of 13 titles and one row per event.
class SchedulerTableExportHelper : public SchedulerExportHelper {
 public:
  using SchedulerExportHelper::SchedulerExportHelper;
  void PrepareRange() override;
  void DoExport() override;
  void ExportEvent(SchedulerEvent* event, int32_t index, int32_t& row) override;
  void ExportEvents() override;
  int32_t Style = -1;
};

// The ShowTimeAs code of an event state: free 3, tentative 1, busy 2, out of office 4.
int32_t ShowTimeAsCode(int32_t state);

// Writes the export to the file: the file is replaced only when the whole export succeeded
// (a failed export leaves no partial file and keeps an existing one). Nothing is written
// when the range dialog is cancelled. "Storage not assigned" without a storage.
void ExportSchedulerToFile(String fileName, const SchedulerExportSource& scheduler, bool asTable,
                           const platform::text::Encoding* encoding, IExportHandler* handler,
                           StringView fileExtension, const std::vector<String>& separators,
                           int32_t exportType, double start, double finish, StringView header,
                           bool showDialog);

void ExportSchedulerAsHtml(const String& fileName, const SchedulerExportSource& scheduler,
                           bool asTable, IExportHandler* handler, StringView fileExtension,
                           double start, double finish, StringView header, bool showDialog);
void ExportSchedulerAsXml(const String& fileName, const SchedulerExportSource& scheduler,
                          bool asTable, IExportHandler* handler, StringView fileExtension,
                          double start, double finish, StringView header, bool showDialog);
void ExportSchedulerAsXlsx(const String& fileName, const SchedulerExportSource& scheduler,
                           bool asTable, IExportHandler* handler, StringView fileExtension,
                           double start, double finish, StringView header, bool showDialog);

// Asks the user for the two dates of an export: true with them on OK, false when
// cancelled. The range dialog (calendar/dialogs) is the one the hosts register.
using ExportRangeAsker = std::function<bool(double& start, double& finish)>;
// Registers the asker (empty removes it); returns the previous one. Without one an export
// that asks for its range is cancelled, as there is no one to ask.
ExportRangeAsker SetExportRangeAsker(ExportRangeAsker asker);
bool AskExportRange(double& start, double& finish);
// The range proposed for a null start: today to the same day four months on (the month's
// last day where it is shorter).
void DefaultExportRange(double& start, double& finish);

}  // namespace qv::cal
