// The RTF importer and its registration.
#include "wordprocessor/formats/rtf/import/rtf_formats.h"

#include "core/exception.h"
#include "core/stream.h"
#include "wordprocessor/formats/rtf/export/rtf_exporter.h"
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_keyword_tables.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {

const FileDialogFilter& RtfDocumentImporter::Filter() const {
  return RtfFileFilter();
}

std::unique_ptr<DocumentImporterOptions> RtfDocumentImporter::SetupLoading() {
  return std::make_unique<RtfDocumentImporterOptions>();
}

bool RtfDocumentImporter::LoadDocument(DocumentModel& documentModel, core::Stream& stream,
                                       IImporterOptions& options) {
  // Options of another type are refused before the model is told of an import or an update is
  // begun, so the model is left as it was.
  auto* rtfOptions = dynamic_cast<RtfDocumentImporterOptions*>(&options);
  if (!rtfOptions) throw core::InvalidCastException(u"Invalid class typecast");
  // A file that does not read fails its load: the caller says so and keeps no document
  // under the file's name (content set through the API reads as empty instead).
  documentModel.RaiseBeforeImport(RichTextDocumentFormat::Rtf, rtfOptions);
  documentModel.BeginUpdate();
  core::RunThenFinish(
      [&] {
        // The importer lives inside this function object, so it is destroyed before the finishing
        // step closes the update.
        RtfImporter importer(&documentModel, rtfOptions);
        importer.Import(stream);
      },
      [&] { documentModel.EndUpdate(); });
  // False is not used to report a failed read; failure leaves this method as an exception.
  return true;
}

int32_t RtfDocumentImporter::Calculate(core::Stream& stream) {
  return StreamStartsWith(stream, "{\\rtf") ? 32767 : 0;
}

void RegisterRtfFormats() {
  // The keyword tables come first, so they are ready before the registry can make a reader.
  BuildRtfKeywordTables();
  // Two factories are registered: one for the importer object of the document services, the other
  // for a reader bound to one model and its options.
  ImportFileFormats::RegisterFormat(
      RichTextDocumentFormat::Rtf, [] { return std::make_shared<RtfDocumentImporter>(); },
      [](DocumentModel* model,
         IImporterOptions* options) -> std::unique_ptr<DocumentModelImporter> {
        return std::make_unique<RtfImporter>(model, options);
      });
  RegisterRtfExportFormat();
}

void UnregisterRtfFormats() {
  // Export is taken out before import, the reverse of the order in which they were registered.
  UnregisterRtfExportFormat();
  ImportFileFormats::UnregisterFormat(RichTextDocumentFormat::Rtf);
}

}  // namespace qv::wp
