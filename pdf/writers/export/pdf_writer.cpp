// The export writer's token writer and file structure.
#include "pdf/writers/export/pdf_writer.h"

#include <algorithm>
#include <cstdio>

#include "core/stream.h"
#include "pdf/objects/cross_reference.h"
#include "pdf/objects/filters.h"
#include "pdf/writers/export/export_security.h"
#include "pdf/writers/export/pdf_file.h"
#include "pdf/writers/export/value_format.h"
#include "platform/text/encoding.h"

namespace qv::pdf {

namespace {

constexpr int64_t kCopyChunk = 1 << 20;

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

PSPDFWriter::PSPDFWriter(core::Stream& stream, int32_t jpegQuality, bool useJPEG,
                         bool compressStreams, PSPDFEncryptCustomHelper* encryptHelper)
    : stream_(stream),
      currentStream_(&stream),
      compressStreams_(compressStreams),
      useJPEGCompression_(useJPEG),
      jpegQuality_(jpegQuality),
      encryptHelper_(encryptHelper) {
  std::string header;
  cross_reference::AppendHeader(header, "1.4");
  WriteRaw(header, false);
}

PSPDFWriter::~PSPDFWriter() = default;

void PSPDFWriter::WriteRaw(std::string_view bytes, bool lineEnd) {
  if (!bytes.empty()) currentStream_->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  if (lineEnd) currentStream_->WriteBuffer("\r\n", 2);
}

void PSPDFWriter::WriteString(core::StringView text, bool lineEnd) {
  WriteRaw(PSPDFToAnsi(text), lineEnd);
}

void PSPDFWriter::WriteBytes(const void* data, size_t size) {
  if (size) currentStream_->WriteBuffer(data, static_cast<int64_t>(size));
}

void PSPDFWriter::WriteStream(core::Stream& stream) {
  std::vector<uint8_t> chunk(static_cast<size_t>(
      std::min<int64_t>(kCopyChunk, std::max<int64_t>(stream.Size() - stream.Position(), 0))));
  while (!chunk.empty()) {
    int64_t n = stream.Read(chunk.data(), static_cast<int64_t>(chunk.size()));
    if (n <= 0) break;
    currentStream_->WriteBuffer(chunk.data(), n);
  }
}

void PSPDFWriter::BeginParamsSet(bool lineEnd) {
  WriteRaw("<<", lineEnd);
}
void PSPDFWriter::EndParamsSet() {
  WriteRaw(">>");
}

std::string PSPDFWriter::MakeLinkToObject(const PSPDFCustomObject& object) {
  return cross_reference::ObjectReference(object.Index());
}

int32_t PSPDFWriter::CurrentObjectNumber() const {
  return currentObject_ ? currentObject_->Index() : 0;
}

std::string PSPDFWriter::EncodeString(core::StringView text, bool hex) {
  if (text.empty()) return "()";
  bool secure = encryptHelper_ && encryptHelper_->Enabled();
  if (!secure) {
    if (hex) return "<FEFF" + PSPDFHexText(text) + ">";
    return "(" + PSPDFEscapeLiteral(PSPDFToAnsi(text)) + ")";
  }
  std::string bytes;
  if (hex) {
    bytes.reserve(text.size() * 2 + 2);
    bytes += '\xFE';
    bytes += '\xFF';
    for (char16_t c : text) {
      bytes += static_cast<char>(c >> 8);
      bytes += static_cast<char>(c & 0xFF);
    }
  } else {
    bytes = PSPDFToAnsi(text);
  }
  encryptHelper_->EncryptBuffer(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(),
                                CurrentObjectNumber());
  if (hex) return "<" + PSPDFHexBytes(bytes) + ">";
  return "(" + PSPDFEscapeLiteral(bytes) + ")";
}

PSPDFStreamEncoding PSPDFWriter::GetStreamEncoding(PSPDFStreamType type) const {
  if (type == PSPDFStreamType::pstJPEG ||
      (type == PSPDFStreamType::pstImage && useJPEGCompression_))
    return PSPDFStreamEncoding::pseDCT;
  return PSPDFStreamEncoding::pseFlate;
}

void PSPDFWriter::BeginObject(PSPDFCustomObject& object) {
  currentObject_ = &object;
  if (!catalog_ && dynamic_cast<PSPDFCatalog*>(&object)) catalog_ = &object;
  if (!documentInfo_ && dynamic_cast<PSPDFDocumentInfo*>(&object)) documentInfo_ = &object;
  if (!encryptInfo_ && object.IsEncryptInfo()) encryptInfo_ = &object;
  objectsOffsets_.AddNext(stream_.Position());
  WriteRaw(cross_reference::ObjectHeader(object.Index()));
}

void PSPDFWriter::EndObject() {
  currentObject_ = nullptr;
  WriteRaw(cross_reference::kObjectEnd);
  WriteRaw("");
}

void PSPDFWriter::BeginStream(PSPDFStreamType type, bool noCompression) {
  WriteRaw("stream");
  tempBufferStream_ = std::make_unique<core::MemoryStream>();
  currentStream_ = tempBufferStream_.get();
  deflateBuffer_ =
      compressStreams_ && !noCompression && GetStreamEncoding(type) != PSPDFStreamEncoding::pseDCT;
}

void PSPDFWriter::EndStream() {
  if (!tempBufferStream_) return;
  std::unique_ptr<core::MemoryStream> buffer = std::move(tempBufferStream_);
  currentStream_ = &stream_;
  if (deflateBuffer_) {
    buffer->Data() = Deflated(buffer->Data());
  }
  deflateBuffer_ = false;
  if (encryptHelper_) encryptHelper_->EncryptStream(*buffer, CurrentObjectNumber());
  if (currentObject_ && currentObject_->ContentStreamLength())
    currentObject_->ContentStreamLength()->SetLength(buffer->Size());
  buffer->SetPosition(0);
  WriteStream(*buffer);
  WriteRaw("");
  WriteRaw("endstream");
}

void PSPDFWriter::WriteStreamFilter(PSPDFStreamType type) {
  PSPDFStreamEncoding e = GetStreamEncoding(type);
  if (compressStreams_ || e == PSPDFStreamEncoding::pseDCT)
    WriteRaw(e == PSPDFStreamEncoding::pseDCT ? "/Filter /DCTDecode" : "/Filter /FlateDecode");
}

void PSPDFWriter::Finish() {
  if (finished_) return;
  finished_ = true;
  // A stream left open by a failure is dropped; the tail goes to the file itself.
  tempBufferStream_.reset();
  currentStream_ = &stream_;
  const int64_t tableOffset = stream_.Position();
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
  WriteRaw(tail, false);
}

}  // namespace qv::pdf
