// PDF content streams: the input is parsed as the content of a page whose resources
// name a colour space, a graphics state and a font, executed against a recording
// interpreter, written, and parsed again. The second list must equal the first, and
// writing settles: what the second list writes reads back to the same bytes.
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "core/exception.h"
#include "core/stream.h"
#include "pdf/model/content/commands.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/tests/recording_interpreter.h"
#include "pdf/objects/stream_filters.h"
#include "pdf/objects/writing_context.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

const char kPageFile[] =
    "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
    "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
    "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << "
    "/ColorSpace << /CS0 [/Indexed /DeviceRGB 1 <000000FFFFFF>] /CS1 [/Separation /S "
    "/DeviceGray << /FunctionType 2 /Domain [0 1] /C1 [0] /N 1 >>] >> "
    "/ExtGState << /G0 << /LW 2 /CA 0.5 >> >> "
    "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>\nendobj\n"
    "trailer\n<< /Root 1 0 R >>\n%%EOF\n";

std::string Written(const qv::pdf::PDFCommandList& list) {
  const qv::pdf::PDFBytesArray bytes = list.ToByteArray(&qv::pdf::PDFWritingContext::GetDefault());
  return std::string(bytes.begin(), bytes.end());
}

std::span<const uint8_t> BytesOf(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "pdf_content: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qv::pdf::SetMaxDecodedStreamSize(16 << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace pdf = qv::pdf;
  if (size > 256 * 1024) return 0;
  static pdf::PDFDocument* document = [] {
    auto* loaded = new pdf::PDFDocument();
    qv::core::MemoryStream stream(kPageFile, sizeof kPageFile - 1);
    loaded->LoadFromStream(stream);
    return loaded;
  }();
  pdf::PDFResources* resources = document->Pages().GetPage(0)->GetResources();
  pdf::PDFCustomRepository* repository = &document->Repository();
  pdf::PDFCommandList list;
  list.Parse({data, size}, repository, resources);
  pdf::test::RecordingInterpreter interpreter;
  list.Execute(interpreter);
  const std::string first = Written(list);
  if (!list.Complete()) return 0;
  pdf::PDFCommandList again;
  again.Parse(BytesOf(first), repository, resources);
  if (!again.Complete()) Fail("written content does not parse to the end");
  if (!again.Equals(list)) Fail("written content reads back to another list");
  const std::string second = Written(again);
  pdf::PDFCommandList third;
  third.Parse(BytesOf(second), repository, resources);
  if (Written(third) != second) Fail("writing does not settle");
  return 0;
}
