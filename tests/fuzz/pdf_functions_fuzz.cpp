// PDF functions and colour spaces from object syntax: the input is the body of object 3
// of a small document (a dictionary, a stream or an array, with objects 4 and on after
// it for sub-functions and spaces), parsed as a function and as a colour space, each
// evaluated over a grid of inputs and written.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/imaging/color_spaces.h"
#include "pdf/model/imaging/functions.h"
#include "pdf/objects/stream_filters.h"
#include "pdf/objects/writer_helper.h"
#include "pdf/objects/writing_context.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qv::pdf::SetMaxDecodedStreamSize(16 << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace pdf = qv::pdf;
  if (size > 64 * 1024) return 0;
  // The input stands from "3 0 obj" on; the file has no cross-reference table, so the
  // rebuild scan finds every object the input holds.
  std::string file =
      "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n3 0 obj\n";
  file.append(reinterpret_cast<const char*>(data), size);
  file += "\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n";
  pdf::PDFDocument document;
  try {
    qv::core::MemoryStream stream(file.data(), file.size());
    document.LoadFromStream(stream);
  } catch (const qv::core::Exception&) {
    return 0;
  }
  pdf::PDFDocumentRepository& repository = document.Repository();
  qv::pdf::Ref<pdf::PDFCustomColorSpace> space;
  try {
    space = pdf::CreateColorSpace(&repository, repository.GetObject(3), nullptr);
  } catch (const qv::core::Exception&) {
  }
  if (space) {
    const size_t count = static_cast<size_t>(std::clamp(space->ComponentCount(), 1, 8));
    std::vector<double> color(count);
    for (int step = 0; step < 64; ++step) {
      for (size_t i = 0; i < count; ++i) color[i] = ((step >> i) % 5) * 0.3 - 0.1;
      (void)space->Transform(color);
      (void)space->CreateDefaultDecodeArray(step % 17);
    }
    pdf::PDFWritingContext spaceContext;
    pdf::PDFWriterHelper spaceHelper(&spaceContext, nullptr);
    try {
      (void)space->CreateValue(spaceHelper);
    } catch (const qv::core::Exception&) {
    }
  }
  qv::pdf::Ref<pdf::PDFCustomFunction> function;
  try {
    function = pdf::PDFCustomFunction::Parse(&repository, repository.GetObject(3));
  } catch (const qv::core::Exception&) {
    return 0;
  }
  if (!function) return 0;
  const size_t inputs = std::min<size_t>(function->Domain().size(), 4);
  std::vector<double> point(inputs);
  for (int step = 0; step < 64; ++step) {
    for (size_t i = 0; i < inputs; ++i) point[i] = ((step >> i) % 5) / 4.0;
    (void)function->CreateTransformedComponents(point);
  }
  pdf::PDFWritingContext context;
  pdf::PDFWriterHelper helper(&context, nullptr);
  try {
    (void)function->CreateValue(helper);
  } catch (const qv::core::Exception&) {
  }
  return 0;
}
