// The plain-text importer, exporter and registry entries.
#include "wordprocessor/formats/plaintext/plain_text_formats.h"

#include "core/exception.h"
#include "core/stream.h"
#include "wordprocessor/formats/plaintext/plain_text_exporter.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/internal_api.h"

namespace qv::wp {

namespace plain_text_formats {

// Connects plain text to the word processor's load and save services. The importer and the
// exporter check that they were given plain-text options and pass the stream to the model's
// internal API, which does the loading or saving. Registration adds a factory for each to the
// format registries, and the export entry also carries a factory for the PlainTextExporter that
// produces the text.
template <typename Target, typename Source>
Target& CastOptions(Source& options) {
  // The pointer form of the cast gives null on a mismatch, so callers see the program's own
  // exception and not std::bad_cast.
  auto* result = dynamic_cast<Target*>(&options);
  if (!result) throw core::InvalidCastException(u"Invalid class typecast");
  return *result;
}

}  // namespace plain_text_formats

const FileDialogFilter& PlainTextDocumentImporter::Filter() const {
  return PlainTextFileFilter();
}

std::unique_ptr<DocumentImporterOptions> PlainTextDocumentImporter::SetupLoading() {
  return std::make_unique<PlainTextDocumentImporterOptions>();
}

// The options are checked before the model is called, so a wrong type throws with the stream
// untouched.
bool PlainTextDocumentImporter::LoadDocument(DocumentModel& documentModel, core::Stream& stream,
                                             IImporterOptions& options) {
  documentModel.InternalAPI()->LoadDocumentPlainTextContent(
      stream, plain_text_formats::CastOptions<PlainTextDocumentImporterOptions>(options));
  return true;
}

int32_t PlainTextDocumentImporter::Calculate(core::Stream& stream) {
  const auto* file = dynamic_cast<const core::FileStream*>(&stream);
  if (!file) return 0;
  const core::String& path = file->Path();
  const size_t slash = path.find_last_of(u'/');
  // Only the part after the last slash counts, so a dot in a folder name is no extension:
  // "/a.txt/b" is rated 0.
  const core::StringView name =
      core::StringView(path).substr(slash == core::String::npos ? 0 : slash + 1);
  const size_t dot = name.find_last_of(u'.');
  // The last dot decides, and case matters: "a.txt.bak" and "a.TXT" are both rated 0.
  return dot != core::StringView::npos && name.substr(dot) == u".txt" ? 32767 : 0;
}

const FileDialogFilter& PlainTextDocumentExporter::Filter() const {
  return PlainTextFileFilter();
}

std::unique_ptr<DocumentExporterOptions> PlainTextDocumentExporter::SetupSaving() {
  return std::make_unique<PlainTextDocumentExporterOptions>();
}

bool PlainTextDocumentExporter::SaveDocument(DocumentModel& documentModel, core::Stream& stream,
                                             IExporterOptions& options) {
  documentModel.InternalAPI()->SaveDocumentPlainTextContent(
      stream, plain_text_formats::CastOptions<PlainTextDocumentExporterOptions>(options));
  return true;
}

void RegisterPlainTextFormats() {
  ImportFileFormats::RegisterFormat(RichTextDocumentFormat::PlainText,
                                    [] { return std::make_shared<PlainTextDocumentImporter>(); });
  ExportFileFormats::RegisterFormat(
      RichTextDocumentFormat::PlainText,
      [] { return std::make_shared<PlainTextDocumentExporter>(); },
      [](DocumentModel* model, std::shared_ptr<IExporterOptions> options) {
        // Each call makes a new writer with its own buffer and note lists.
        return std::make_unique<PlainTextExporter>(model, std::move(options));
      });
}

// Takes back both entries made by RegisterPlainTextFormats.
void UnregisterPlainTextFormats() {
  ImportFileFormats::UnregisterFormat(RichTextDocumentFormat::PlainText);
  ExportFileFormats::UnregisterFormat(RichTextDocumentFormat::PlainText);
}

}  // namespace qv::wp
