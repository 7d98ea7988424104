#include "apps/docs/docs_files.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

#include "core/exception.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/crypto/office_crypto_container.h"
#include "platform/ui/services/message_dialog.h"
#include "wordprocessor/formats/docx/import/body_start.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/base/import_export_services.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/server/internal_document_server.h"

namespace qv::apps::docs {
namespace {

namespace ui = platform::ui;

// Runs `undo` when the scope ends, on every path.
class ScopeExit {
 public:
  explicit ScopeExit(std::function<void()> undo) : undo_(std::move(undo)) {}
  ~ScopeExit() { undo_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  std::function<void()> undo_;
};

core::String MessageOf(const std::exception& e) {
  if (const auto* own = dynamic_cast<const core::Exception*>(&e)) return own->Message();
  return core::Utf8ToUtf16(e.what());
}

wp::InnerRichTextDocumentServer& InnerOf(wp::InternalRichTextDocumentServer& server) {
  wp::InnerRichTextDocumentServer* inner = server.InnerServer();
  if (!inner || !server.GetDocumentModel())
    throw core::InvalidOperationException(u"The window has no document");
  return *inner;
}

// The format whose reader claims the file's extension, letter case ignored; Undefined for
// none (".doc" among them).
wp::RichTextDocumentFormat LoadFormatOf(wp::DocumentModel& model, const core::String& path) {
  core::String ext = core::AsciiLower(core::ExtractFileExt(core::ExtractFileName(path)));
  wp::DocumentImportManagerService* service = model.GetImportManagerService();
  if (ext.size() < 2 || !service) return wp::RichTextDocumentFormat::Undefined;
  ext.erase(0, 1);
  for (const std::shared_ptr<wp::IDocumentImporter>& importer : service->GetImporters())
    for (const core::String& known : importer->Filter().Extensions)
      if (core::AsciiLower(known) == ext) return importer->Format();
  return wp::RichTextDocumentFormat::Undefined;
}

// The named reader's own error for the file, read again into a scratch document (only on the
// failure path).
core::String ReaderError(wp::RichTextDocumentFormat format, const core::String& path) {
  try {
    std::unique_ptr<wp::DocumentModel> scratch = wp::DocumentModel::CreateNew();
    core::MemoryStream stream(core::ReadFileBytes(path));
    scratch->LoadDocument(stream, format, path);
  } catch (const std::exception& e) {
    return MessageOf(e);
  }
  return core::String();
}

// What a reader's rejection of a file says to the user: the file by name and what it is not;
// a message of the reader's own for the user (a password, an unsupported variant) follows,
// its notes on its arguments and parts do not.
core::String DocsRejectionText(wp::RichTextDocumentFormat format, const core::String& path,
                               const core::String& readerText) {
  const char16_t* kind = format == wp::RichTextDocumentFormat::OpenXml ? u"a Word document (DOCX)"
                         : format == wp::RichTextDocumentFormat::Rtf   ? u"an RTF document"
                         : format == wp::RichTextDocumentFormat::Html  ? u"an HTML page"
                                                                       : u"a document Docs reads";
  core::String text = u"\"" + core::ExtractFileName(path) +
                      u"\" cannot be opened: it is damaged or is not " + kind + u".";
  const bool internal = readerText.empty() ||
                        readerText.find(u"is not a valid value for") != core::String::npos ||
                        readerText.find(u"Invalid OpenXml file") != core::String::npos ||
                        readerText == u"The file format is not valid.";
  if (!internal) text += u"\n" + readerText;
  return text;
}

}  // namespace

core::String DocsPasswordPrompt(const core::String& path, bool again) {
  const core::String name = u"\"" + core::ExtractFileName(path) + u"\"";
  return again ? u"The password for " + name + u" is not correct. Try again.\nPassword:"
               : name + u" is protected by a password.\nPassword:";
}

bool DocsIsPasswordProtected(const core::String& path) {
  // A DOCX held in an encrypted package is a compound file, not a ZIP.
  static constexpr uint8_t kCompoundFile[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  if (core::AsciiLower(core::ExtractFileExt(core::ExtractFileName(path))) != u".docx") return false;
  try {
    core::FileStream file(path, core::FileMode::OpenRead);
    uint8_t head[sizeof kCompoundFile] = {};
    return file.Read(head, sizeof head) == static_cast<int64_t>(sizeof head) &&
           std::equal(std::begin(head), std::end(head), std::begin(kCompoundFile));
  } catch (const core::Exception&) {
    return false;  // the load says what is wrong with the file
  }
}

bool DocsLoadDocumentStart(wp::InternalRichTextDocumentServer& server, const core::String& path,
                           int32_t blocks, int64_t minimumBytes,
                           std::shared_ptr<wp::InflatedPackagePart>* keep) {
  if (path.empty() || !server.GetDocumentModel()) return false;
  wp::DocumentModel& model = *server.GetDocumentModel();
  if (LoadFormatOf(model, path) != wp::RichTextDocumentFormat::OpenXml) return false;
  try {
    core::MemoryStream stream(core::ReadFileBytes(path));
    return wp::ImportOpenXmlBodyStart(model, stream, blocks, minimumBytes, path, keep);
  } catch (const std::exception&) {
    return false;  // the whole read says what is wrong with the file
  }
}

bool DocsLoadDocumentFile(wp::InternalRichTextDocumentServer& server, const core::String& path) {
  if (path.empty()) return true;
  wp::InnerRichTextDocumentServer& inner = InnerOf(server);
  wp::DocumentModel& model = *server.GetDocumentModel();

  // The password question for this load: the reader asks again after a wrong password for as
  // long as the user answers, so the tries are not limited.
  int32_t asked = 0;
  auto previousQuery = std::move(model.OnEncryptionPasswordQuery);
  const int32_t previousTryCount = model.EncryptionProperties().TryCount();
  model.OnEncryptionPasswordQuery = [&](void*, core::String& password) {
    core::String entered;
    const bool answered =
        ui::PasswordQuery(kDocsPasswordCaption, DocsPasswordPrompt(path, asked++ > 0), entered);
    if (!answered) return false;
    password = std::move(entered);
    return true;
  };
  model.EncryptionProperties().SetTryCount(std::numeric_limits<int32_t>::max());

  // A reader that rejects the file reports it through this event and leaves an empty document.
  std::optional<core::String> rejection;
  const auto token = inner.OnInvalidFormatException.Add(
      [&](void*, wp::RichTextInvalidFormatExceptionEventArgs& args) {
        if (!rejection) rejection = MessageOf(args.Exception());
      });
  const ScopeExit restore([&] {
    inner.OnInvalidFormatException.Remove(token);
    model.OnEncryptionPasswordQuery = std::move(previousQuery);
    // A successful load made the properties anew; a failed one keeps the previous count.
    if (model.EncryptionProperties().TryCount() == std::numeric_limits<int32_t>::max())
      model.EncryptionProperties().SetTryCount(previousTryCount);
  });

  // The reader of the file's extension, when it has one that recognises its own files.
  const wp::RichTextDocumentFormat named = LoadFormatOf(model, path);
  try {
    inner.LoadDocument(path);
  } catch (const core::AbortException&) {
    // The password question or the load's progress was cancelled: no error.
    return false;
  }
  // The server falls back to the other readers when the named one fails, and plain text
  // takes any bytes: a damaged ".docx" would open as its raw bytes. A file whose content is
  // another structured format (an RTF named ".docx") opens as that format.
  wp::DocumentSaveOptions& save = model.GetDocumentSaveOptions();
  if (!rejection && named != wp::RichTextDocumentFormat::Undefined &&
      named != wp::RichTextDocumentFormat::PlainText &&
      save.GetCurrentFormat() == wp::RichTextDocumentFormat::PlainText)
    rejection = ReaderError(named, path);
  if (rejection) {
    // The document left behind is emptied and loses the name, so that no later Save writes
    // it over the rejected file.
    server.CreateNewDocument();
    save.ResetCurrentFileName();
    save.ResetCurrentFormat();
    model.SetModified(false);
    throw core::Exception(DocsRejectionText(named, path, *rejection));
  }
  return true;
}

wp::RichTextDocumentFormat DocsSaveFormatOf(wp::InternalRichTextDocumentServer& server,
                                            const core::String& path) {
  InnerOf(server);
  core::String ext = core::AsciiLower(core::ExtractFileExt(core::ExtractFileName(path)));
  if (ext.size() < 2) return wp::RichTextDocumentFormat::Undefined;
  ext.erase(0, 1);
  wp::DocumentExportManagerService* service = server.GetDocumentModel()->GetExportManagerService();
  if (!service) return wp::RichTextDocumentFormat::Undefined;
  for (const std::shared_ptr<wp::IDocumentExporter>& exporter : service->GetExporters())
    for (const core::String& known : exporter->Filter().Extensions)
      if (core::AsciiLower(known) == ext) return exporter->Format();
  return wp::RichTextDocumentFormat::Undefined;
}

void DocsSaveDocumentFile(wp::InternalRichTextDocumentServer& server, const core::String& path) {
  wp::InnerRichTextDocumentServer& inner = InnerOf(server);
  const wp::RichTextDocumentFormat format = DocsSaveFormatOf(server, path);
  if (format == wp::RichTextDocumentFormat::Undefined) wp::RaiseUnsupportedFormat();
  // The server writes the whole document to memory, then replaces the file atomically.
  inner.SaveDocument(path, format);
}

bool DocsSaveDropsEncryption(wp::InternalRichTextDocumentServer& server, const core::String& path) {
  InnerOf(server);
  const wp::DocumentEncryptionProperties& encryption =
      server.GetDocumentModel()->EncryptionProperties();
  return encryption.IsEncrypted() && encryption.EncryptorID() != 0 &&
         !platform::crypto::OLECryptoContainerEncryptors::CanWrite(encryption.EncryptorID()) &&
         DocsSaveFormatOf(server, path) == wp::RichTextDocumentFormat::OpenXml;
}

void DocsForgetPassword(wp::InternalRichTextDocumentServer& server) {
  InnerOf(server);
  wp::DocumentEncryptionProperties& encryption = server.GetDocumentModel()->EncryptionProperties();
  encryption.SetPassword(core::String());
  encryption.SetEncryptorID(0);
}

void DocsExportDocumentFile(wp::InternalRichTextDocumentServer& server, const core::String& path) {
  wp::InnerRichTextDocumentServer& inner = InnerOf(server);
  const wp::RichTextDocumentFormat format = DocsSaveFormatOf(server, path);
  if (format == wp::RichTextDocumentFormat::Undefined) wp::RaiseUnsupportedFormat();
  // The copy's name and format go to options of their own.
  wp::DocumentSaveOptions exported;
  inner.SaveDocument(path, format, exported);
}

core::String DocsOpenDialogFilter() {
  return u"DOCX files | *.docx|RTF files | *.rtf|TXT files | *.txt|"
         u"All supported files | *.docx;*.doc;*.rtf;*.txt";
}

namespace {
// The formats Docs writes, in the save dialogs' order.
const wp::FileDialogFilter* const kDocsWrittenFormats[] = {
    &wp::OpenXmlFileFilter(), &wp::RtfFileFilter(), &wp::PlainTextFileFilter()};

// A save dialog over the written formats, starting on `index` (from 0); a name chosen
// without an extension takes the chosen entry's.
platform::ui::SaveDialogRequest DocsWrittenFormatsRequest(size_t index) {
  platform::ui::SaveDialogRequest request;
  for (const wp::FileDialogFilter* entry : kDocsWrittenFormats) {
    const core::String pattern = u"*." + entry->Extensions.front();
    if (!request.Filter.empty()) request.Filter += u"|";
    request.Filter += entry->Description + u" (" + pattern + u")|" + pattern;
  }
  request.FilterIndex = static_cast<int>(index) + 1;
  request.DefaultExt = u"." + kDocsWrittenFormats[index]->Extensions.front();
  request.SettleName = [](const core::String& name, int filterIndex) {
    if (!core::ExtractFileExt(core::ExtractFileName(name)).empty()) return name;
    const int at = filterIndex >= 1 && filterIndex <= 3 ? filterIndex - 1 : 0;
    return name + u"." + kDocsWrittenFormats[at]->Extensions.front();
  };
  return request;
}
}  // namespace

core::String DocsSaveAsDialogFilter() {
  return DocsWrittenFormatsRequest(0).Filter;
}

platform::ui::OpenDialogRequest DocsOpenDialogRequest() {
  platform::ui::OpenDialogRequest request;
  request.Filter = DocsOpenDialogFilter();
  request.FilterIndex = 4;  // every supported file
  return request;
}

platform::ui::SaveDialogRequest DocsSaveAsDialogRequest(const core::String& fileName,
                                                        const core::String& proposed) {
  // It starts on the format of the document's file when Docs writes that one.
  const core::String ext = core::AsciiLower(core::ExtractFileExt(fileName));
  size_t index = 0;
  for (size_t i = 0; i < std::size(kDocsWrittenFormats); ++i)
    for (const core::String& known : kDocsWrittenFormats[i]->Extensions)
      if (u"." + core::AsciiLower(known) == ext) index = i;
  platform::ui::SaveDialogRequest request = DocsWrittenFormatsRequest(index);
  if (!fileName.empty()) {
    request.InitialDir = core::ExtractFileDir(fileName);
    request.FileName = core::ExtractFileName(fileName);
  } else {
    request.FileName = proposed;
  }
  return request;
}

platform::ui::SaveDialogRequest DocsExportDialogRequest(const core::String& fileName,
                                                        const core::String& proposed) {
  // A copy in any format Docs writes, beside the document.
  platform::ui::SaveDialogRequest request = DocsWrittenFormatsRequest(0);
  request.InitialDir = core::ExtractFileDir(fileName);
  request.FileName = proposed;
  return request;
}

platform::ui::SaveDialogRequest DocsMergeToFileDialogRequest() {
  return DocsWrittenFormatsRequest(0);
}

}  // namespace qv::apps::docs
