// RTF in the word processor's registries: the document importer the document services keep,
// with its content rating, and the reader the import registry makes for each load.
#pragma once

#include "wordprocessor/model/base/import_export_services.h"

namespace qv::wp {

// Loads through the model's RTF load; rates 32767 a stream whose next five bytes are
// "{\rtf" (the position is restored), 0 any other.
class RtfDocumentImporter : public IDocumentImporter, public IFormatRatingCalculator {
 public:
  const FileDialogFilter& Filter() const override;
  std::unique_ptr<DocumentImporterOptions> SetupLoading() override;
  RichTextDocumentFormat Format() const override { return RichTextDocumentFormat::Rtf; }
  bool LoadDocument(DocumentModel& documentModel, core::Stream& stream,
                    IImporterOptions& options) override;
  int32_t Calculate(core::Stream& stream) override;
};

// The RTF entries of the import registry (with its reader) and of the export registry (with
// its writer); a second call is ignored.
void RegisterRtfFormats();
void UnregisterRtfFormats();

}  // namespace qv::wp
