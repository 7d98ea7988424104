// The object writer of the export writer: header, numbered objects with their dictionaries,
// streams (deflated and encrypted as the file asks), the classic cross-reference table and the
// trailer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/exception.h"
#include "core/strings.h"
#include "pdf/objects/cross_reference.h"
#include "pdf/objects/writer.h"
#include "pdf/writers/export/export_layout.h"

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

// One writer per save, over the object layer's token writer with the export layout. It
// writes the header when made; each object's dictionary is filled (Params) and written
// whole, a stream's data collected and then deflated and encrypted as the file asks. Finish
// writes the tail (the cross-reference table, the trailer, "startxref" and "%%EOF"), also
// after a failed save. The output stream and the encryption object belong to the caller.
class PSPDFWriter {
 public:
  PSPDFWriter(core::Stream& stream, bool useJPEG, bool compressStreams,
              PSPDFEncryptCustomHelper* encryptHelper);
  ~PSPDFWriter();
  PSPDFWriter(const PSPDFWriter&) = delete;
  PSPDFWriter& operator=(const PSPDFWriter&) = delete;

  // Stream data of the object being written (between BeginStream and EndStream): bytes
  // already in their final form (ASCII operators, encoded strings).
  void WriteRaw(std::string_view bytes, bool lineEnd = true);
  void WriteBytes(const void* data, size_t size);

  // The dictionary of the object being written; WriteParams fill it.
  PSPDFDictionary& Params() const { return *params_; }
  // A reference to the object ("n 0 R").
  static PDFReference* MakeLinkToObject(const PSPDFCustomObject& object);
  // A text string of the file: UTF-16 in hex or Windows-1252 as a literal.
  static PSPDFTextString* MakeString(core::StringView text, bool hex);
  PSPDFStreamEncoding GetStreamEncoding(PSPDFStreamType type) const;

  // "n 0 obj" and, for an object with a dictionary, a new, empty Params.
  void BeginObject(PSPDFCustomObject& object, bool dictionary = true);
  // Writes Params.
  void WriteParams();
  // An object that is a bare integer (a stream's length).
  void WriteInteger(int64_t value);
  // "endobj"; a dictionary a failure left unwritten is only opened.
  void EndObject();
  void BeginStream(PSPDFStreamType type, bool noCompression);
  void EndStream();
  // Adds the stream's "/Filter" to Params.
  void WriteStreamFilter(PSPDFStreamType type);
  // Writes the tail once; later calls do nothing.
  void Finish();

  // The file's own stream, its buffered bytes written through (the signature's gaps are
  // filled here after the save).
  core::Stream& OutputStream() const;
  bool CompressStreams() const { return compressStreams_; }

 private:
  core::Stream& stream_;
  PSPDFLayout layout_;
  std::unique_ptr<PDFWriter> writer_;
  Ref<PSPDFDictionary> params_;
  std::unique_ptr<core::MemoryStream> tempBufferStream_;
  bool deflateBuffer_ = false;
  PSPDFCustomObject* currentObject_ = nullptr;
  PDFCrossReferenceTable objectsOffsets_;
  bool compressStreams_;
  bool useJPEGCompression_;
  PSPDFEncryptCustomHelper* encryptHelper_;
  PSPDFCustomObject* catalog_ = nullptr;
  PSPDFCustomObject* documentInfo_ = nullptr;
  PSPDFCustomObject* encryptInfo_ = nullptr;
  bool finished_ = false;
};

}  // namespace qv::pdf
