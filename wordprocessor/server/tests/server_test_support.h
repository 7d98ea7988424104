// Stand-ins for the RTF and package readers and a writer that fails half-way, registered on
// one model, for the document server's tests until the real readers land.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/base/import_export_services.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/server/internal_document_server.h"

namespace qv::wp::server_test {

inline std::string ReadRest(core::Stream& stream) {
  std::string bytes;
  char buffer[4096];
  for (int64_t n; (n = stream.Read(buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<size_t>(n));
  return bytes;
}

inline void LoadText(DocumentModel& model, const std::string& text) {
  static_cast<InternalAPI*>(model.InternalAPI())
      ->SetDocumentPlainTextContentCore(core::U16(text), DocumentModelChangeType::LoadNewDocument);
}

// "{\rtf TEXT}" loads TEXT; anything else is rejected as the RTF reader rejects it (the
// invalid-format event and a new empty document, no error).
class FakeRtfImporter : public IDocumentImporter, public IFormatRatingCalculator {
 public:
  const FileDialogFilter& Filter() const override { return RtfFileFilter(); }
  std::unique_ptr<DocumentImporterOptions> SetupLoading() override {
    return std::make_unique<RtfDocumentImporterOptions>();
  }
  RichTextDocumentFormat Format() const override { return RichTextDocumentFormat::Rtf; }
  bool LoadDocument(DocumentModel& model, core::Stream& stream,
                    IImporterOptions& options) override {
    model.RaiseBeforeImport(Format(), dynamic_cast<DocumentImporterOptions*>(&options));
    const std::string bytes = ReadRest(stream);
    if (bytes.rfind("{\\rtf ", 0) == 0 && bytes.back() == '}') {
      LoadText(model, bytes.substr(6, bytes.size() - 7));
    } else {
      model.RaiseInvalidFormatException(RichTextArgumentException(u"Invalid RTF file"));
      model.InternalAPI()->CreateNewDocument();
    }
    return true;
  }
  int32_t Calculate(core::Stream& stream) override {
    return StreamStartsWith(stream, "{\\rtf") ? 10 : 0;
  }
};

// "PK" and a word: "cancel" is a cancelled password prompt, "secret" opens with the password
// "secret" (the text after it loads), anything else fails decryption.
class FakePackageImporter : public IDocumentImporter, public IFormatRatingCalculator {
 public:
  const FileDialogFilter& Filter() const override { return OpenXmlFileFilter(); }
  std::unique_ptr<DocumentImporterOptions> SetupLoading() override {
    return std::make_unique<OpenXmlDocumentImporterOptions>();
  }
  RichTextDocumentFormat Format() const override { return RichTextDocumentFormat::OpenXml; }
  bool LoadDocument(DocumentModel& model, core::Stream& stream, IImporterOptions&) override {
    const std::string bytes = ReadRest(stream);
    if (bytes.rfind("PKcancel", 0) == 0) throw core::AbortException(u"password prompt cancelled");
    if (bytes.rfind("PKsecret", 0) != 0 || model.EncryptionProperties().Password() != u"secret")
      throw OLECryptoContainerError(u"The password is incorrect");
    LoadText(model, bytes.substr(8));
    return true;
  }
  int32_t Calculate(core::Stream& stream) override {
    return StreamStartsWith(stream, "PK") ? 20 : 0;
  }
};

// Writes the first bytes of its format, then fails.
class FailingExporter : public IDocumentExporter {
 public:
  const FileDialogFilter& Filter() const override { return RtfFileFilter(); }
  RichTextDocumentFormat Format() const override { return RichTextDocumentFormat::Rtf; }
  std::unique_ptr<DocumentExporterOptions> SetupSaving() override {
    return std::make_unique<RtfDocumentExporterOptions>();
  }
  bool SaveDocument(DocumentModel&, core::Stream& stream, IExporterOptions&) override {
    stream.Write("{\\rtf", 5);
    throw core::IOException(u"disk full");
  }
};

// In place of the real readers of the two formats.
inline void RegisterFakeReaders(DocumentModel& model) {
  DocumentImportManagerService& service = *model.GetImportManagerService();
  for (RichTextDocumentFormat format :
       {RichTextDocumentFormat::Rtf, RichTextDocumentFormat::OpenXml})
    if (std::shared_ptr<IDocumentImporter> real = service.GetImporter(format))
      service.UnregisterImporter(real.get());
  model.GetImportManagerService()->RegisterImporter(std::make_shared<FakeRtfImporter>());
  model.GetImportManagerService()->RegisterImporter(std::make_shared<FakePackageImporter>());
}

// The document's text as the plain-text writer gives it.
inline std::string TextOf(InnerRichTextDocumentServer& server) {
  return core::U8(server.Text());
}

}  // namespace qv::wp::server_test
