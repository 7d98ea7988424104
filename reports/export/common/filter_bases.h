// The bases between the export filter and the concrete exports: the settings dialog and
// opening the written file afterwards, the picture scale of exports that render
// pictures, and the events of the web export.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "reports/model/template/export_filter.h"

namespace qv::report {

class BaseDialogExportFilter;

// An export's settings dialog: it reads the filter's options when it opens and writes
// them back only when the user confirms.
class ExportSettingsDialog {
 public:
  virtual ~ExportSettingsDialog() = default;
  virtual void ReadOptions(BaseDialogExportFilter& filter) = 0;
  // The modal result; 1 confirms.
  virtual int ShowModal() = 0;
  virtual void WriteOptions(BaseDialogExportFilter& filter) = 0;
};

// Makes the dialog of a dialog class; the reports app registers its dialogs, tests
// their own.
using ExportDialogFactory = std::function<std::unique_ptr<ExportSettingsDialog>()>;
// Registers (or, with an empty factory, removes) the dialog of a class name; returns the
// previous one.
ExportDialogFactory RegisterExportDialog(const String& dialogClass, ExportDialogFactory factory);

class BaseDialogExportFilter : public CustomExportFilter {
 public:
  explicit BaseDialogExportFilter(platform::components::Component* owner = nullptr)
      : CustomExportFilter(owner) {}

  // The export's own settings dialog class; the generic export dialog here.
  virtual String ExportDialogClass() const { return u"TrpExportDialog"; }
  // With a stream, 1 at once; otherwise the dialog of CustomExportDialogClass (when set)
  // or of ExportDialogClass, whose options reach the filter only when confirmed. A class
  // without a registered dialog confirms.
  int ShowModal() override;
  // With OpenAfterExport and no stream: the written file, or the first of a numbered
  // series (name.1.ext) when the file itself was not written, goes to the desktop's
  // "open". Nothing is opened after a failed export.
  void AfterFinish() override;
  // The file AfterFinish opens: FileName when it exists, else the numbered first file.
  static String FileToOpen(const String& fileName);

  String CustomExportDialogClass;

 protected:
  explicit BaseDialogExportFilter(NoRegister) : CustomExportFilter(NoRegister{}) {}
};

class BaseImageSettingsExportFilter : public BaseDialogExportFilter {
 public:
  explicit BaseImageSettingsExportFilter(platform::components::Component* owner = nullptr)
      : BaseDialogExportFilter(owner) {}

  int32_t PictureScale() const { return pictureScale_; }
  // Taken only above 1 and below the largest integer.
  void SetPictureScale(int32_t value);
  // PictureScale / 100.
  double PictureScaleFactor() const { return pictureScale_ / 100.0; }

 protected:
  explicit BaseImageSettingsExportFilter(NoRegister) : BaseDialogExportFilter(NoRegister{}) {}

 private:
  int32_t pictureScale_ = 100;
};

class CustomWebExportFilter : public BaseImageSettingsExportFilter {
 public:
  using BaseImageSettingsExportFilter::BaseImageSettingsExportFilter;

  std::function<void(const String& title, const String& frameFolder, bool multipage, bool navigator,
                     String& templateText)>
      OnGetMainTemplate;
  std::function<void(const String& reportName, bool multipage, bool picsInSameFolder,
                     const String& prefix, int32_t totalPages, String& templateText)>
      OnGetNavTemplate;
  std::function<void(int32_t currentPage, int32_t totalPages, bool multipage, bool naviagtor,
                     String& templateText)>
      OnGetToolbarTemplate;
  // The URL of an object's hyperlink under the parent detail URL.
  std::function<String(View& view, const String& parentDetailUrl)> OnProcessHyperLink;
};

}  // namespace qv::report
