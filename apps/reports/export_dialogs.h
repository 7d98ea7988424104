// The settings dialogs of the report exports: the generic one (pages, picture scale of
// exports that render pictures, opening the file afterwards) and the image exports' one
// (resolution, JPEG quality, separate files, cropping, monochrome, TIFF multi-image). The
// options reach the filter only when the user confirms.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/input_controls.h"
#include "platform/ui/widget.h"
#include "reports/export/common/filter_bases.h"

namespace qv::apps::reports {

// Which export's options a dialog shows besides the generic ones.
enum class ExportDialogKind : uint8_t { Generic, Image, CSV, Text };

class ExportDialogForm : public platform::ui::Form {
 public:
  explicit ExportDialogForm(ExportDialogKind kind);
  // With the image exports' options or not.
  explicit ExportDialogForm(bool image)
      : ExportDialogForm(image ? ExportDialogKind::Image : ExportDialogKind::Generic) {}

  void ReadOptions(report::BaseDialogExportFilter& filter);
  void WriteOptions(report::BaseDialogExportFilter& filter) const;

  platform::ui::RadioGroup Pages;  // all, current page, the numbers typed
  platform::ui::Edit PageNumbers;
  platform::ui::Edit Scale;  // picture scale in percent (image-settings exports)
  platform::ui::CheckBox OpenAfter;
  // The image exports' options.
  platform::ui::SpinEdit Resolution;
  platform::ui::SpinEdit Quality;
  platform::ui::CheckBox SeparateFiles, Crop, Monochrome, MultiImage;
  // The text exports' options.
  platform::ui::Edit Separator;
  platform::ui::CheckBox OEMCodepage, UTF8, NoSysSymbols, ForcedQuotes;
  platform::ui::CheckBox PageBreaks, Frames, EmptyLines, DeleteEmptyColumns;
  platform::ui::Button BtnOK, BtnCancel;

 private:
  ExportDialogKind kind_;
  std::vector<std::unique_ptr<platform::ui::Label>> labels_;
};

// Shows a settings dialog; tests replace it to answer without a modal loop. Returns the
// previous presenter (empty: the dialog's own ShowModal).
using ExportDialogPresenter = std::function<int(ExportDialogForm&)>;
ExportDialogPresenter SetExportDialogPresenter(ExportDialogPresenter presenter);

// Registers the dialogs under the export dialog classes ("TrpExportDialog",
// "TrpIMGExportDialog", "TrpCSVExportDialog", "TrpSimpleTextExportDialog", and the
// generic one under the office exports' classes).
void RegisterExportDialogs();

}  // namespace qv::apps::reports
