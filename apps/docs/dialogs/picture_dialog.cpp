#include "apps/docs/dialogs/picture_dialog.h"

#include "core/exception.h"
#include "platform/ui/services/file_dialog.h"
#include "wordprocessor/commands/insert_commands.h"
#include "wordprocessor/formats/core/picture_importers.h"
#include "wordprocessor/model/base/import_export_helpers.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::apps::docs {

namespace {

// The editing commands' picture helper with the dialog's title.
class PictureDialogImportHelper : public wp::RichTextImageImportHelper {
 public:
  using RichTextImageImportHelper::RichTextImageImportHelper;
  platform::ui::OpenDialogRequest Request(wp::PictureFormatsManagerService& service) {
    return CreateOpenFileDialog(CreateImportFilters(service.GetImporters()));
  }

 protected:
  platform::ui::OpenDialogRequest CreateOpenFileDialog(
      const std::vector<wp::FileDialogFilter>& filters) override {
    platform::ui::OpenDialogRequest request =
        RichTextImageImportHelper::CreateOpenFileDialog(filters);
    request.Title = PictureDialog::kTitle;
    return request;
  }
};

}  // namespace

PictureDialog::PictureDialog(wp::DocumentModel& model)
    : model_(model), service_(std::make_unique<wp::PictureFormatsManagerService>()) {}

PictureDialog::~PictureDialog() = default;

platform::ui::OpenDialogRequest PictureDialog::Request() const {
  return PictureDialogImportHelper(&model_).Request(*service_);
}

bool PictureDialog::Show(wp::ImageImportSource& source, core::String& message) {
  message.clear();
  PictureDialogImportHelper helper(&model_);
  std::unique_ptr<wp::ImportSource<wp::IPictureImporter>> chosen;
  try {
    chosen = helper.InvokeImportDialog(service_.get());
  } catch (const core::Exception& e) {
    // No importer for the file chosen under the all-files filter.
    message = e.Message();
    return false;
  }
  if (!chosen) return false;
  source.FileName = chosen->FileName;
  source.Importer = chosen->Importer.get();
  try {
    source.Stream = chosen->GetStream();
  } catch (const core::Exception&) {
    source.Stream.reset();
  }
  return true;
}

}  // namespace qv::apps::docs
