// The export writer's token writer and file structure.
#include "pdf/writers/export/pdf_writer.h"

#include <algorithm>
#include <span>

#include "core/stream.h"
#include "pdf/objects/cross_reference.h"
#include "pdf/objects/filters.h"
#include "pdf/writers/export/export_security.h"
#include "pdf/writers/export/pdf_file.h"
#include "platform/text/encoding.h"

namespace qv::pdf {

namespace {

std::vector<uint8_t> Deflated(const std::vector<uint8_t>& input) {
  return PDFFlateDecodeFilter::Encode(input, 9);
}

}  // namespace

std::string PSPDFToAnsi(core::StringView text) {
  bool ascii = std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
  if (ascii) return std::string(text.begin(), text.end());
  std::string out;
  out.reserve(text.size());
  const auto& enc = platform::text::Encoding::GetEncoding(1252);
  for (char16_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    char16_t one[1] = {c};
    std::vector<uint8_t> b = enc.GetBytes(core::StringView(one, 1));
    // A character the code page lacks comes back as the converter's substitute.
    bool mapped = b.size() == 1 && b[0] >= 0x80 && enc.GetString(b) == core::StringView(one, 1);
    out += mapped ? static_cast<char>(b[0]) : '?';
  }
  return out;
}

PSPDFWriter::PSPDFWriter(core::Stream& stream, bool useJPEG, bool compressStreams,
                         PSPDFEncryptCustomHelper* encryptHelper)
    : stream_(stream),
      compressStreams_(compressStreams),
      useJPEGCompression_(useJPEG),
      encryptHelper_(encryptHelper) {
  writer_ = std::make_unique<PDFWriter>(
      &stream, false,
      encryptHelper && encryptHelper->Enabled() ? encryptHelper->EncryptionInfo() : nullptr);
  writer_->SetLayout(layout_);
  std::string header;
  cross_reference::AppendHeader(header, "1.4");
  writer_->WriteAscii(header);
}

PSPDFWriter::~PSPDFWriter() = default;

void PSPDFWriter::WriteBytes(const void* data, size_t size) {
  if (!size) return;
  if (tempBufferStream_)
    tempBufferStream_->WriteBuffer(data, static_cast<int64_t>(size));
  else
    writer_->WriteBytes(std::span(static_cast<const uint8_t*>(data), size));
}

void PSPDFWriter::WriteRaw(std::string_view bytes, bool lineEnd) {
  WriteBytes(bytes.data(), bytes.size());
  if (lineEnd) WriteBytes("\r\n", 2);
}

PDFReference* PSPDFWriter::MakeLinkToObject(const PSPDFCustomObject& object) {
  return new PDFReference(object.Index(), 0);
}

PSPDFTextString* PSPDFWriter::MakeString(core::StringView text, bool hex) {
  return new PSPDFTextString(text, hex);
}

PSPDFStreamEncoding PSPDFWriter::GetStreamEncoding(PSPDFStreamType type) const {
  if (type == PSPDFStreamType::pstJPEG ||
      (type == PSPDFStreamType::pstImage && useJPEGCompression_))
    return PSPDFStreamEncoding::pseDCT;
  return PSPDFStreamEncoding::pseFlate;
}

void PSPDFWriter::BeginObject(PSPDFCustomObject& object, bool dictionary) {
  currentObject_ = &object;
  if (!catalog_ && dynamic_cast<PSPDFCatalog*>(&object)) catalog_ = &object;
  if (!documentInfo_ && dynamic_cast<PSPDFDocumentInfo*>(&object)) documentInfo_ = &object;
  if (!encryptInfo_ && object.IsEncryptInfo()) encryptInfo_ = &object;
  objectsOffsets_.AddNext(writer_->Stream().Position());
  writer_->BeginWriteObject(object.Index());
  params_ = dictionary ? new PSPDFDictionary(PSPDFDictionaryStyle::Lines) : nullptr;
}

void PSPDFWriter::WriteParams() {
  params_->Write(*writer_);
  params_ = nullptr;
}

void PSPDFWriter::WriteInteger(int64_t value) {
  writer_->WriteInteger(value);
}

void PSPDFWriter::EndObject() {
  currentObject_ = nullptr;
  if (params_) writer_->WriteOpenDictionary();
  params_ = nullptr;
  // A stream left open by a failure is dropped.
  tempBufferStream_.reset();
  writer_->EndWriteObject();
}

void PSPDFWriter::BeginStream(PSPDFStreamType type, bool noCompression) {
  tempBufferStream_ = std::make_unique<core::MemoryStream>();
  deflateBuffer_ =
      compressStreams_ && !noCompression && GetStreamEncoding(type) != PSPDFStreamEncoding::pseDCT;
}

void PSPDFWriter::EndStream() {
  if (!tempBufferStream_) return;
  std::unique_ptr<core::MemoryStream> buffer = std::move(tempBufferStream_);
  if (deflateBuffer_) buffer->Data() = Deflated(buffer->Data());
  deflateBuffer_ = false;
  if (writer_->EncryptionInfo() && !buffer->Data().empty())
    buffer->Data() = writer_->Encrypt(buffer->Data());
  if (currentObject_ && currentObject_->ContentStreamLength())
    currentObject_->ContentStreamLength()->SetLength(buffer->Size());
  layout_.BeginStreamData(*writer_);
  writer_->WriteBytes(buffer->Data());
  layout_.EndStreamData(*writer_);
}

void PSPDFWriter::WriteStreamFilter(PSPDFStreamType type) {
  PSPDFStreamEncoding e = GetStreamEncoding(type);
  if (compressStreams_ || e == PSPDFStreamEncoding::pseDCT)
    params_->AddNameEntry(u"Filter",
                          e == PSPDFStreamEncoding::pseDCT ? "DCTDecode" : "FlateDecode");
}

core::Stream& PSPDFWriter::OutputStream() const {
  writer_->Stream().Flush();
  return stream_;
}

void PSPDFWriter::Finish() {
  if (finished_) return;
  finished_ = true;
  // A stream left open by a failure is dropped; the tail goes to the file itself.
  tempBufferStream_.reset();
  const int64_t tableOffset = writer_->Stream().Position();
  cross_reference::TrailerEntries trailer;
  trailer.Size = static_cast<int64_t>(objectsOffsets_.Count()) + 1;
  if (catalog_) trailer.Root = catalog_->Index();
  if (documentInfo_) trailer.Info = documentInfo_->Index();
  if (encryptInfo_ && encryptHelper_) {
    trailer.Encrypt = encryptInfo_->Index();
    trailer.ID = encryptHelper_->FileID();
  }
  std::string tail;
  // Objects are numbered in writing order, so the numbers are unique.
  objectsOffsets_.AddFreeHead();
  objectsOffsets_.Prepare();
  objectsOffsets_.AppendTable(tail);
  cross_reference::AppendTrailer(tail, trailer);
  cross_reference::AppendStartXRef(tail, tableOffset, " ");
  writer_->WriteAscii(tail);
  writer_->Stream().Flush();
}

}  // namespace qv::pdf
