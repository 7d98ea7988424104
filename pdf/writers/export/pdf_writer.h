// The token writer of the export writer: header, numbered objects, streams (deflated and
// encrypted as the file asks), the classic cross-reference table and the trailer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/exception.h"
#include "core/strings.h"
#include "pdf/objects/cross_reference.h"

namespace qv::core {
class Stream;
class MemoryStream;
}  // namespace qv::core

namespace qv::pdf {

class PSPDFCustomObject;
class PSPDFEncryptCustomHelper;

enum class PSPDFStreamType { pstNone, pstText, pstImage, pstJPEG };
enum class PSPDFStreamEncoding { pseFlate, pseDCT };

// The export writer's error.
class PSPDFException : public core::Exception {
 public:
  using core::Exception::Exception;
};

// Converts text to the bytes of the ANSI code page (Windows-1252); characters outside it
// become "?".
std::string PSPDFToAnsi(core::StringView text);

// One writer per save. It writes the header when made; Finish writes the tail (the
// cross-reference table, the trailer, "startxref" and "%%EOF"), also after a failed save.
// The output stream and the encryption object belong to the caller.
class PSPDFWriter {
 public:
  PSPDFWriter(core::Stream& stream, int32_t jpegQuality, bool useJPEG, bool compressStreams,
              PSPDFEncryptCustomHelper* encryptHelper);
  ~PSPDFWriter();
  PSPDFWriter(const PSPDFWriter&) = delete;
  PSPDFWriter& operator=(const PSPDFWriter&) = delete;

  void WriteString(core::StringView text, bool lineEnd = true);
  // Bytes already in their final form (ASCII operators, encoded strings).
  void WriteRaw(std::string_view bytes, bool lineEnd = true);
  void WriteBytes(const void* data, size_t size);
  // Copies the stream from its current position to its end, in chunks of 1 MiB.
  void WriteStream(core::Stream& stream);
  void BeginParamsSet(bool lineEnd = true);
  void EndParamsSet();
  static std::string MakeLinkToObject(const PSPDFCustomObject& object);
  std::string EncodeString(core::StringView text, bool hex);
  PSPDFStreamEncoding GetStreamEncoding(PSPDFStreamType type) const;

  void BeginObject(PSPDFCustomObject& object);
  void EndObject();
  void BeginStream(PSPDFStreamType type, bool noCompression);
  void EndStream();
  void WriteStreamFilter(PSPDFStreamType type);
  // Writes the tail once; later calls do nothing.
  void Finish();

  PSPDFCustomObject* CurrentObject() const { return currentObject_; }
  core::Stream& CurrentStream() const { return *currentStream_; }
  // The file's own stream, past any stream buffer (the signature's gaps go here).
  core::Stream& OutputStream() const { return stream_; }
  bool CompressStreams() const { return compressStreams_; }
  bool UseJPEGCompression() const { return useJPEGCompression_; }
  int32_t JPEGQuality() const { return jpegQuality_; }
  PSPDFEncryptCustomHelper* EncryptHelper() const { return encryptHelper_; }
  // The offset of each object begun, in writing order.
  const PDFCrossReferenceTable& ObjectsOffsets() const { return objectsOffsets_; }

 private:
  int32_t CurrentObjectNumber() const;

  core::Stream& stream_;
  core::Stream* currentStream_;
  std::unique_ptr<core::MemoryStream> tempBufferStream_;
  bool deflateBuffer_ = false;
  PSPDFCustomObject* currentObject_ = nullptr;
  PDFCrossReferenceTable objectsOffsets_;
  bool compressStreams_;
  bool useJPEGCompression_;
  int32_t jpegQuality_;
  PSPDFEncryptCustomHelper* encryptHelper_;
  PSPDFCustomObject* catalog_ = nullptr;
  PSPDFCustomObject* documentInfo_ = nullptr;
  PSPDFCustomObject* encryptInfo_ = nullptr;
  bool finished_ = false;
};

}  // namespace qv::pdf
