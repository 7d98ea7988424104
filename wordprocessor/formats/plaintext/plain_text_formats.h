// Plain text in the word processor: the importer and exporter the document services keep,
// the content rating, and the registration of the format in the program's registries.
#pragma once

#include "wordprocessor/model/base/import_export_services.h"

namespace qv::wp {

// Loads through the model's plain-text load; rates 32767 a file stream whose name ends in
// exactly ".txt" (the stream is not read), 0 any other stream.
class PlainTextDocumentImporter : public IDocumentImporter, public IFormatRatingCalculator {
 public:
  const FileDialogFilter& Filter() const override;
  std::unique_ptr<DocumentImporterOptions> SetupLoading() override;
  RichTextDocumentFormat Format() const override { return RichTextDocumentFormat::PlainText; }
  bool LoadDocument(DocumentModel& documentModel, core::Stream& stream,
                    IImporterOptions& options) override;
  int32_t Calculate(core::Stream& stream) override;
};

// Saves through the model's plain-text save; cannot keep a password.
class PlainTextDocumentExporter : public IDocumentExporter {
 public:
  const FileDialogFilter& Filter() const override;
  RichTextDocumentFormat Format() const override { return RichTextDocumentFormat::PlainText; }
  bool SupportsEncryption() const override { return false; }
  std::unique_ptr<DocumentExporterOptions> SetupSaving() override;
  bool SaveDocument(DocumentModel& documentModel, core::Stream& stream,
                    IExporterOptions& options) override;
};

// The plain-text entries of the import registry (no reader: the model loads text itself)
// and of the export registry (with the text writer).
void RegisterPlainTextFormats();
void UnregisterPlainTextFormats();

}  // namespace qv::wp
