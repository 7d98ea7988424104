// The PDF export options dialog's window over its logic: the page range (all, the current
// page, pages as ranges), embedding fonts, compressing and opening the file after export.
#pragma once

#include "apps/docs/dialogs/dialog_form.h"
#include "apps/docs/dialogs/pdf_export_dialog.h"
#include "platform/ui/input_controls.h"

namespace qv::apps::docs {

class PdfExportDialogForm : public DialogForm {
 public:
  explicit PdfExportDialogForm(PdfExportDialog& dialog);

  platform::ui::RadioGroup& RangeGroup() const { return *range_; }
  platform::ui::Edit& PagesEdit() const { return *pages_; }
  platform::ui::CheckBox& EmbedFontsBox() const { return *embed_; }
  platform::ui::CheckBox& CompressBox() const { return *compress_; }
  platform::ui::CheckBox& OpenAfterBox() const { return *openAfter_; }

 private:
  // The pages box is offered only for a range of pages.
  void EnablePages();

  PdfExportDialog& dialog_;
  platform::ui::RadioGroup* range_;
  platform::ui::Edit* pages_;
  platform::ui::CheckBox* embed_;
  platform::ui::CheckBox* compress_;
  platform::ui::CheckBox* openAfter_;
};

}  // namespace qv::apps::docs
