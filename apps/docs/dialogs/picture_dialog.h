// The picture file dialog's logic: the platform's open dialog over the picture formats'
// filters (all files, every picture format at once, then each format), the importer chosen
// for the file by its extension or by the filter it was chosen under, and the import source
// the insert-picture commands read the picture from.
#pragma once

#include <memory>

#include "core/strings.h"

namespace qv::platform::ui {
struct OpenDialogRequest;
}
namespace qv::wp {
class DocumentModel;
class PictureFormatsManagerService;
struct ImageImportSource;
}  // namespace qv::wp

namespace qv::apps::docs {

// Holds the picture importers the sources it fills refer to, so it outlives the insertion.
class PictureDialog {
 public:
  explicit PictureDialog(wp::DocumentModel& model);
  ~PictureDialog();

  // What the open dialog shows: its title and filters, starting on all picture formats.
  platform::ui::OpenDialogRequest Request() const;
  // Shows the dialog. False when the user cancelled (no message) or no picture format takes
  // the file (the message says so). A file that cannot be read gives a source without a
  // stream, which the command reports as no valid picture.
  bool Show(wp::ImageImportSource& source, core::String& message);

  static constexpr char16_t kTitle[] = u"Insert Picture";

 private:
  wp::DocumentModel& model_;
  std::unique_ptr<wp::PictureFormatsManagerService> service_;
};

}  // namespace qv::apps::docs
