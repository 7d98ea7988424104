// The RTF writer driver: header tables after the body, font names in the encoding they can
// be written in, and the registry entry.
#include "wordprocessor/formats/rtf/export/rtf_exporter.h"

#include <algorithm>
#include <string>
#include <typeinfo>

#include "core/ascii.h"
#include "core/exception.h"
#include "core/stream.h"
#include "core/variant.h"
#include "platform/text/code_pages.h"
#include "platform/text/encoding.h"
#include "wordprocessor/formats/rtf/export/rtf_builder.h"
#include "wordprocessor/formats/rtf/export/rtf_content_exporter.h"
#include "wordprocessor/formats/rtf/export/rtf_export_helper.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/fields/document_variables.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/units/chunked_string_builder.h"

namespace qv::wp {

namespace {

bool IsAscii(core::StringView text) {
  for (char16_t c : text)
    if (c > 127) return false;
  return true;
}

// Whether every character of the name has bytes of its own in the code page.
bool RepresentsName(platform::text::CodePageEncoder& encoder, int32_t codePage,
                    core::StringView name, std::string& bytes) {
  bytes.clear();
  std::string one;
  // An exception from the encoder counts as the page not holding the name, so the caller can go on
  // to the next page.
  try {
    for (char16_t c : name) {
      encoder.EncodeChar(codePage, c, one);
      // The question mark is taken as the encoder's substitute for a character the page lacks,
      // unless the name itself has one there. On failure `bytes` holds just the part encoded so
      // far.
      if (one == "?" && c != u'?') return false;
      bytes += one;
    }
  } catch (const core::Exception&) {
    return false;
  }
  return true;
}

// Gives RTF's hex escape for one byte: 0x3B becomes \'3b.
core::String LowerHexByte(uint8_t byte) {
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  return core::String{u'\\', u'\'', kDigits[byte >> 4], kDigits[byte & 0xF]};
}

// The code pages tried for a name that neither its charset nor the export's encoding holds.
constexpr int32_t kFallbackCodePages[] = {874,  932,  936,  949,  950,  1250, 1251,
                                          1252, 1253, 1254, 1255, 1256, 1257, 1258};

}  // namespace

RtfExporter::RtfExporter(wp::DocumentModel* documentModel,
                         std::shared_ptr<IExporterOptions> options)
    : CustomDocumentModelExporter(documentModel, std::move(options)) {
  // The options are held by plain pointer and the content exporter keeps a reference to them.
  // Defaults made here therefore live in ownOptions_, which is declared before contentExporter_
  // and so is destroyed after it.
  rtfOptions_ = dynamic_cast<const RtfDocumentExporterOptions*>(Options());
  if (!rtfOptions_) {
    ownOptions_ = std::make_unique<RtfDocumentExporterOptions>();
    rtfOptions_ = ownOptions_.get();
  }
  // One helper is shared by both sides: the content exporter fills it while writing the body, and
  // the header methods here read the tables from it.
  rtfExportHelper_ = std::make_shared<RtfExportHelper>();
  contentExporter_ =
      std::make_unique<RtfContentExporter>(documentModel, *rtfOptions_, rtfExportHelper_);
  rtfBuilder_ = RtfContentExporter::CreateRtfBuilder(*rtfOptions_);
}

RtfExporter::~RtfExporter() = default;

void RtfExporter::Export(core::Stream&) {
  throw core::InvalidOperationException(
      u"RtfExporter doesn't implement Export to a stream: the RTF document exporter saves");
}

std::unique_ptr<ChunkedStringBuilder> RtfExporter::ExportSaveMemory() {
  ExportCore();
  return rtfBuilder_->ExtractRtfContent();
}

core::String RtfExporter::ExportToString() {
  ExportCore();
  return rtfBuilder_->RtfContent().ToString();
}

void RtfExporter::ExportCore() {
  // The header leaves the outermost RTF group open. The body goes inside it, and the CloseGroup
  // below supplies the final brace.
  ExportHeader();
  rtfBuilder_->WriteRtfContent(contentExporter_->Builder().RtfContent());
  rtfBuilder_->CloseGroup();
}

std::vector<const ChunkedStringBuilder*> RtfExporter::ExportInParts() {
  ExportHeader();
  // The body is not run through this builder here, so whatever has to separate it from the header
  // must be written now.
  rtfBuilder_->WriteSeparatingSpace();
  // The header's outer group stays open in its builder, so its brace comes as a part of its own.
  // The text never changes, and later calls reuse it.
  if (!closing_) closing_ = std::make_unique<ChunkedStringBuilder>(u"}");
  return {&rtfBuilder_->RtfContent(), &contentExporter_->Builder().RtfContent(), closing_.get()};
}

void RtfExporter::ExportHeader() {
  // Both flags must reach the content exporter before its Export, since that call writes the whole
  // body.
  contentExporter_->LastParagraphRunNotSelected = LastParagraphRunNotSelected;
  contentExporter_->KeepFieldCodeViewState = KeepFieldCodeViewState;
  // This has to come first: writing the body is what registers the fonts, colours, lists, styles
  // and users that the rest of this method writes out.
  contentExporter_->Export();
  IRtfExportHelper& helper = *rtfExportHelper_;
  RtfBuilder& b = *rtfBuilder_;
  b.Clear();
  b.OpenGroup();
  b.WriteCommand(u"\\rtf1");
  b.WriteCommand(u"\\deff", helper.DefaultFontIndex());
  WriteFontTable();
  WriteColorTable();
  if (!helper.DefaultCharacterProperties().empty()) {
    b.OpenGroup();
    b.WriteCommand(u"\\*\\defchp");
    // The helper holds these properties as finished RTF, so they go out unchanged, as do the style
    // and list entries below. Passing them through WriteText would treat their control words as
    // plain text.
    b.WriteTextDirect(helper.DefaultCharacterProperties());
    b.CloseGroup();
  }
  if (!helper.DefaultParagraphProperties().empty()) {
    b.OpenGroup();
    b.WriteCommand(u"\\*\\defpap");
    b.WriteTextDirect(helper.DefaultParagraphProperties());
    b.CloseGroup();
  }
  b.OpenGroup();
  b.WriteCommand(u"\\stylesheet");
  for (const core::String& entry : helper.StylesCollection()) b.WriteTextDirect(entry);
  b.CloseGroup();
  if (!helper.ListCollection().empty()) {
    b.OpenGroup();
    b.WriteCommand(u"\\*\\listtable");
    // The collection is an ordered map, so lists come out by ascending id whatever order the body
    // met them in.
    for (const auto& [id, entry] : helper.ListCollection()) b.WriteTextDirect(entry);
    b.CloseGroup();
  }
  // Unlike the list table, this group is written even when there are no overrides.
  b.OpenGroup();
  b.WriteCommand(u"\\*\\listoverridetable");
  for (const core::String& entry : helper.ListOverrideCollection()) b.WriteTextDirect(entry);
  b.CloseGroup();
  if (!helper.UserCollection().empty()) {
    b.OpenGroup();
    b.WriteCommand(u"\\*\\protusertbl");
    // The order matters: GetUserIndex numbers a user by position plus 1, so the first name here is
    // user 1. The names are raw text, hence WriteText.
    for (const core::String& user : helper.UserCollection()) {
      b.OpenGroup();
      b.WriteText(user);
      b.CloseGroup();
    }
    b.CloseGroup();
  }
  WriteDocumentVariables();
}

void RtfExporter::WriteFontTable() {
  RtfBuilder& b = *rtfBuilder_;
  b.OpenGroup();
  b.WriteCommand(u"\\fonttbl");
  const auto& names = rtfExportHelper_->FontNamesCollection();
  // The position in the collection is the number the body uses with \f, so each name needs its
  // entry, in this order.
  for (size_t i = 0; i < names.size(); ++i) WriteFontEntry(static_cast<int32_t>(i), names[i]);
  b.CloseGroup();
}

// Writes one font as a group: its number, a charset where one is needed, the name and a closing
// semicolon. An ASCII name stays readable; any other is written as the bytes of a code page, and
// the charset tells a reader which page that is.
void RtfExporter::WriteFontEntry(int32_t index, const core::String& name) {
  RtfBuilder& b = *rtfBuilder_;
  b.OpenGroup();
  b.WriteCommand(u"\\f", index);
  const auto& charsets = rtfExportHelper_->FontCharsetTable();
  const auto recorded = charsets.find(index);
  if (IsAscii(name)) {
    // Charsets 0 and 1 are left out, as they are for encoded names below.
    if (recorded != charsets.end() && recorded->second > 1)
      b.WriteCommand(u"\\fcharset", recorded->second);
    core::String escaped;
    for (char16_t c : name) {
      // A semicolon ends a font entry, and the other three are RTF syntax, so inside a name they
      // must be escaped: "A;B" becomes A\'3bB.
      if (c == u';' || c == u'\\' || c == u'{' || c == u'}')
        escaped += LowerHexByte(static_cast<uint8_t>(c));
      else
        escaped += c;
    }
    b.WriteTextDirect(escaped);
  } else {
    platform::text::CodePageEncoder encoder;
    std::string bytes;
    int32_t codePage = -1;
    // The charset recorded for the font has first say. With charset 204, code page 1251, a name
    // made of the letter U+0416 becomes \'c6.
    if (recorded != charsets.end()) {
      const int32_t page = platform::text::CodePageFromCharset(recorded->second);
      if (RepresentsName(encoder, page, name, bytes)) codePage = page;
    }
    const int32_t actual = RtfContentExporter::ExportCodePage(*rtfOptions_);
    // Once a page is chosen RepresentsName must not run again, because `bytes` holds the name
    // encoded for that page and is what gets written. The test on codePage here and the break in
    // the loop below see to that.
    if (codePage < 0 && RepresentsName(encoder, actual, name, bytes)) codePage = actual;
    // The first page that holds the whole name wins, so the order of the list decides. Page 932
    // has Cyrillic letters too, so a Russian name that reaches this loop stops there before 1251
    // is tried.
    for (int32_t page : kFallbackCodePages) {
      if (codePage >= 0) break;
      if (RepresentsName(encoder, page, name, bytes)) codePage = page;
    }
    if (codePage >= 0) {
      int32_t charset = platform::text::CharsetFromCodePage(codePage);
      // A charset of 0 says nothing useful about the page, so the recorded one, if there is one,
      // is used instead.
      if (charset == 0 && recorded != charsets.end()) charset = recorded->second;
      if (charset > 1) b.WriteCommand(u"\\fcharset", charset);
    } else {
      // No code page holds the whole name: the export's own, with its question marks.
      bytes.clear();
      std::string one;
      for (char16_t c : name) {
        encoder.EncodeChar(actual, c, one);
        bytes += one;
      }
    }
    core::String escaped;
    // Every byte is escaped, plain letters included, so this branch needs no check for semicolons
    // or braces. A double-byte character becomes two escapes in a row.
    for (char byte : bytes) escaped += LowerHexByte(static_cast<uint8_t>(byte));
    b.WriteTextDirect(escaped);
  }
  b.WriteTextDirect(u";");
  b.CloseGroup();
}

void RtfExporter::WriteColorTable() {
  RtfBuilder& b = *rtfBuilder_;
  b.OpenGroup();
  b.WriteCommand(u"\\colortbl");
  // The body names colours by position, so every slot must produce an entry. The zero colour in
  // slot 0 is a bare semicolon, which RTF reads as the automatic colour.
  for (AlphaColor color : rtfExportHelper_->ColorCollection()) {
    if (color != 0) {
      // Alpha is dropped: 0xFF336699 gives \red51\green102\blue153.
      b.WriteCommand(u"\\red", static_cast<int32_t>((color >> 16) & 0xFF));
      b.WriteCommand(u"\\green", static_cast<int32_t>((color >> 8) & 0xFF));
      b.WriteCommand(u"\\blue", static_cast<int32_t>(color & 0xFF));
    }
    b.WriteTextDirect(u";");
  }
  b.CloseGroup();
}

void RtfExporter::WriteDocumentVariables() {
  RtfBuilder& b = *rtfBuilder_;
  DocumentVariableCollection& variables = DocumentModel()->Variables();
  // Each variable is a \docvar group holding two inner groups, the name first and then the value.
  const auto write = [&b](core::StringView name, core::StringView value) {
    b.OpenGroup();
    b.WriteCommand(u"\\*\\docvar");
    b.OpenGroup();
    b.WriteText(name);
    b.CloseGroup();
    b.OpenGroup();
    b.WritePCData(value);
    b.CloseGroup();
    b.CloseGroup();
  };
  for (const core::String& name : variables.GetVariableNames())
    write(name, core::VariantToText(variables.GetItem(name)));
  // The update-before-print setting travels as a variable of its own, unless it is Auto.
  const DocumentSettings& settings = DocumentModel()->GetDocumentSettings();
  if (settings.UpdateDocVariablesBeforePrint() != UpdateDocVariablesBeforePrint::Auto)
    write(u"__qe_updateDocVarBeforePrint", settings.GetUpdateFieldsBeforePrintDocVarValue());
}

// ---- The registry entry ----

const FileDialogFilter& RtfDocumentExporter::Filter() const {
  return RtfFileFilter();
}

std::unique_ptr<DocumentExporterOptions> RtfDocumentExporter::SetupSaving() {
  return std::make_unique<RtfDocumentExporterOptions>();
}

namespace {

// Whether the encoding writes every 7-bit character as that byte alone (no preamble either).
bool EncodesAsciiAsItself(const platform::text::Encoding& encoding) {
  core::String ascii(128, u'\0');
  for (size_t i = 0; i < ascii.size(); ++i) ascii[i] = static_cast<char16_t>(i);
  const std::vector<uint8_t> bytes = encoding.GetBytes(ascii);
  // The length check turns away encodings with wider units or a preamble: UTF-16 gives 256 bytes
  // for these 128 characters.
  if (bytes.size() != ascii.size()) return false;
  for (size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] != i) return false;
  return true;
}

// The RTF text, given in parts, in the encoding. The writer's RTF is 7-bit but for rare
// names: such text is narrowed chunk by chunk into one buffer reserved at once, without
// joining the parts or copying the whole text; any other text is encoded whole.
std::vector<uint8_t> EncodeRtf(const std::vector<const ChunkedStringBuilder*>& parts,
                               const platform::text::Encoding& encoding) {
  // Counts UTF-16 units, which equals the byte count exactly when the text is all ASCII.
  size_t length = 0;
  for (const ChunkedStringBuilder* part : parts) length += static_cast<size_t>(part->Length());
  std::vector<uint8_t> bytes;
  if (EncodesAsciiAsItself(encoding)) {
    bytes.reserve(length);
    bool ascii = true;
    for (size_t p = 0; p < parts.size() && ascii; ++p) {
      for (int32_t i = 0; i < parts[p]->ChunkCount() && ascii; ++i) {
        const ChunkedStringBuilder::Chunk& chunk = parts[p]->GetChunk(i);
        const char16_t* const begin = chunk.Buffer();
        const char16_t* const end = begin + chunk.Length();
        ascii = core::IsAscii(std::span<const char16_t>(begin, end));
        // Each unit is narrowed to one byte here. Nothing is lost, because the chunk was just
        // found to hold no value above 127.
        if (ascii) bytes.insert(bytes.end(), begin, end);
      }
    }
    if (ascii) return bytes;
  }
  // Bytes gathered before a non-ASCII chunk are dropped and the text is encoded again from the
  // start. Joining the parts first keeps a surrogate pair split between two chunks together.
  core::String text;
  text.reserve(length);
  for (const ChunkedStringBuilder* part : parts) text += part->ToString();
  return encoding.GetBytes(text);
}

}  // namespace

// Runs a local RtfExporter over the model and writes its encoded text to the stream. The shared
// pointer passed to it owns nothing, so the caller's options are not deleted with the exporter and
// must stay alive throughout the call.
bool RtfDocumentExporter::SaveDocument(DocumentModel& documentModel, core::Stream& stream,
                                       IExporterOptions& options) {
  // The model's RTF save and RTF text reach this exporter through the export service, so
  // the writer runs here instead of calling back into the model.
  RtfExporter exporter(&documentModel,
                       std::shared_ptr<IExporterOptions>(std::shared_ptr<void>(), &options));
  exporter.LastParagraphRunNotSelected = LastParagraphRunNotSelected;
  exporter.KeepFieldCodeViewState = KeepFieldCodeViewState;
  // These pointers lead into the exporter's own builders, so the exporter must outlive the
  // encoding below.
  const std::vector<const ChunkedStringBuilder*> parts = exporter.ExportInParts();
  const auto* rtfOptions = dynamic_cast<const RtfDocumentExporterOptions*>(&options);
  const RtfDocumentExporterOptions defaults;
  // Options of another type fall back to the RTF defaults, just as in the RtfExporter constructor,
  // so the file is encoded in the same code page that WriteFontEntry tried for font names.
  const int32_t codePage = RtfContentExporter::ExportCodePage(rtfOptions ? *rtfOptions : defaults);
  std::vector<uint8_t> bytes =
      EncodeRtf(parts, platform::text::Encoding::GetEncoding(static_cast<uint32_t>(codePage)));
  // An empty plain memory stream (the clipboard's and the RTF text's) takes the bytes
  // themselves; a stream derived from it may write elsewhere, so it is written to.
  if (auto* memory = typeid(stream) == typeid(core::MemoryStream)
                         ? static_cast<core::MemoryStream*>(&stream)
                         : nullptr;
      memory && memory->Size() == 0 && memory->Seek(0, core::SeekOrigin::Current) == 0) {
    // Moving the buffer in saves a second copy of the whole document. The seek then leaves the
    // position at the end, where an ordinary write would have left it.
    memory->Data() = std::move(bytes);
    memory->Seek(0, core::SeekOrigin::End);
    return true;
  }
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  return true;
}

void RegisterRtfExportFormat() {
  // Two factories are registered: the first makes the exporter that saves to a stream, the second
  // a bare RtfExporter for a given model and options, which refuses streams and returns text.
  ExportFileFormats::RegisterFormat(
      RichTextDocumentFormat::Rtf, [] { return std::make_shared<RtfDocumentExporter>(); },
      [](DocumentModel* model, std::shared_ptr<IExporterOptions> options) {
        return std::make_unique<RtfExporter>(model, std::move(options));
      });
}

void UnregisterRtfExportFormat() {
  ExportFileFormats::UnregisterFormat(RichTextDocumentFormat::Rtf);
}

}  // namespace qv::wp
