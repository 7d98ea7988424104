// Bytes as the content of a page with two fonts (simple and composite), an image, two
// forms that draw each other and two annotations (one showing those forms by state, one
// without an appearance), interpreted by the base content interpreter at the rotation and
// scale the first byte gives, the page also for print, then recognized as text and
// images, its whole text and the text of a few ranges, hit tests and highlights taken.
#include <cstdio>
#include <string>

#include "core/exception.h"
#include "core/stream.h"
#include "pdf/model/content/commands.h"
#include "pdf/model/content/content_interpreter.h"
#include "pdf/model/content/content_recognizer.h"
#include "pdf/model/document.h"
#include "pdf/model/page.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Every object gets generation 0. The text starts with the object number itself, so the size of
// the file just before this is appended is exactly the offset its cross-reference entry needs.
std::string InterpreterFuzzObject(int number, const std::string& body) {
  return std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
}

// /Length is taken from the data, so content that happens to hold the word "endstream" still has
// its true size declared. The line break before the closing keyword is not counted in it.
std::string InterpreterFuzzStream(const std::string& entries, const std::string& data) {
  return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  qv::fuzz::FuzzInput input(data, size);
  const uint8_t options = input.Byte();
  // The first byte is spent on the options, so the page content starts at the second. For empty
  // input both conditions choose 0, which keeps size - 1 from wrapping round to a huge length.
  const std::string content(reinterpret_cast<const char*>(data) + (size ? 1 : 0),
                            size ? size - 1 : 0);
  // An entry's place fixes its object number: index i becomes object i + 1, so "7 0 R" means the
  // seventh string. Inserting or moving an entry means renumbering the references and changing the
  // 11 and 12 used below. Objects 7 and 8 draw each other, which makes an endless cycle unless the
  // interpreter cuts it, and object 8 also opens with a Q that has no q in its own content. The
  // image data gives its length of 6 because it holds zero bytes.
  const std::string objects[] = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Annots [10 0 R 11 0 R] /Contents "
      "4 0 R /Resources << "
      "/Font << /F1 5 0 R /F2 6 0 R >> /XObject << /A 7 0 R /B 8 0 R /Im 9 0 R >> >> >>",
      InterpreterFuzzStream("", content),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      "<< /Type /Font /Subtype /Type0 /BaseFont /W /Encoding /Identity-H /DescendantFonts [<< "
      "/Type /Font /Subtype /CIDFontType2 /BaseFont /W /DW 1000 /W [1 [500 600]] "
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> >>] >>",
      InterpreterFuzzStream("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << "
                            "/XObject << /B 8 0 R >> >>",
                            "q 0 0 1 1 re f /B Do Q"),
      InterpreterFuzzStream("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Matrix [2 0 0 2 0 "
                            "0] /Resources << /XObject << /A 7 0 R >> >>",
                            "Q /A Do q"),
      InterpreterFuzzStream("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace "
                            "/DeviceRGB /BitsPerComponent 8",
                            std::string("\xff\x00\x00\x00\xff\x00", 6)),
      "<< /Type /Annot /Subtype /Widget /Rect [10 10 60 40] /F " + std::to_string(options & 63) +
          " /AS /On /AP << /N << /On 7 0 R /Off 8 0 R >> /D 8 0 R >> >>",
      "<< /Type /Annot /Subtype /Text /Rect [0 0 20 20] /F 4 >>",
  };
  std::string pdf = "%PDF-1.7\n";
  // Twelve entries: the free entry 0 and the eleven objects. An entry is exactly 20 bytes,
  // counting the space before its line break, so that space must stay.
  std::string xref = "xref\n0 12\n0000000000 65535 f \n";
  for (int i = 0; i < 11; ++i) {
    char line[24];
    // The offset has to be read before the object is appended. The 20 characters and the
    // terminator fit in the 24-byte buffer.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", pdf.size());
    xref += line;
    pdf += InterpreterFuzzObject(i + 1, objects[i]);
  }
  // This is where the table will begin, so it is taken before xref is added and then written after
  // startxref.
  const size_t start = pdf.size();
  pdf += xref + "trailer\n<< /Size 12 /Root 1 0 R >>\nstartxref\n" + std::to_string(start) +
         "\n%%EOF\n";
  qv::pdf::PDFDocument document;
  try {
    qv::core::MemoryStream stream(pdf.data(), pdf.size());
    document.LoadFromStream(stream);
    qv::pdf::PDFPage* page = document.Pages().GetPage(0);
    if (!page) return 0;
    qv::pdf::PDFExportParameters parameters;
    // The page's MediaBox with the top edge given as 100 and the bottom as 0, since y grows
    // upwards in PDF space.
    parameters.Bounds = {0, 100, 200, 0};
    // The low two bits give 0, 90, 180 or 270 degrees and the upper six a scale from 0.5 to
    // 4.4375. An options byte of 70 gives 180 degrees and 0.5 + 17 / 16 = 1.5625; the same byte
    // also sets the widget's /F to 70 & 63 = 6.
    parameters.Angle = (options & 3) * 90;
    parameters.ScaleFactor = 0.5f + (options >> 2) / 16.0f;
    qv::pdf::PDFCustomCommandInterpreter interpreter;
    interpreter.Export(page->GetPageData()->Commands(), parameters);
    qv::pdf::PDFCustomCommandInterpreter printer;
    printer.SetPrinting(true);
    printer.Export(*page, parameters);
    qv::pdf::PDFRecognitionObjects objects = {qv::pdf::PDFRecognitionObject::rmText,
                                              qv::pdf::PDFRecognitionObject::rmImages};
    qv::pdf::Ref<qv::pdf::PDFRecognizedContent> content = page->CreateRecognizedContent(objects);
    const qv::pdf::PDFTextLineList& lines = content->TextLines();
    // The ranges need not match the words found: with options 70 the last one runs from word 5,
    // offset 1 to word 8, offset 6, whether or not the page has that many words.
    for (int32_t word : {1, 2, 5}) {
      qv::pdf::PDFRecognizedTextUtils::ConvertToString(
          qv::pdf::PDFPageTextPosition::Create(word, 1),
          qv::pdf::PDFPageTextPosition::Create(word + 3, options & 7), lines);
    }
    // The end is a huge word number with a negative offset, not a real position, so the conversion
    // has to stop at the words that exist.
    qv::pdf::PDFRecognizedTextUtils::ConvertToString(
        qv::pdf::PDFPageTextPosition::Create(1, 0),
        qv::pdf::PDFPageTextPosition::Create(1 << 30, -1), lines);
    for (const auto& line : lines) {
      line->Text();
      line->GetHighlightRects(qv::pdf::PDFPageTextPosition::Create(1, 1),
                              qv::pdf::PDFPageTextPosition::Create(1 << 30, -1), true);
      line->GetCharactersInRect(qv::core::RectF{10, 10, 120, 60});
    }
    // Points near two opposite corners and at the centre of the 200 by 100 page.
    for (qv::core::PointF point :
         {qv::core::PointF{10, 10}, qv::core::PointF{100, 50}, qv::core::PointF{190, 95}})
      lines.FindStartTextPosition(0, point, {3, 3});
    for (const auto& word : lines.WordList()) word->Text();
  } catch (const qv::core::Exception&) {
  }
  return 0;
}
