// Forms: a form of 5,000 text fields read into the form model, every value set with its
// appearance built, then flattened; the values of 5,000 fields exported and imported in
// each form data format; 10,000 lines laid out in one multi-line field; a document of
// 100 MB saved plain and signed (the signature reads the written file back in pieces).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/short_run.h"
#include "core/stream.h"
#include "pdf/model/annotations/widget_annotation.h"
#include "pdf/model/document.h"
#include "pdf/model/forms/form.h"
#include "pdf/model/security_options.h"
#include "tests/support/test_certificate.h"

namespace qv::pdf {
namespace {

// One page of `count` text fields, each its own widget; object 4 is Helvetica.
std::string FieldsFile(int count, const std::string& fieldEntries = {}) {
  std::string file = "%PDF-1.7\n";
  std::vector<size_t> offsets;
  // The offset is noted before the text is appended, and an object's number is the count of
  // offsets so far, so the order of the add calls fixes the numbers: catalog 1, page tree 2, page
  // 3, font 4, fields from 5 on. The references written as plain text in the bodies depend on that
  // order.
  const auto add = [&](const std::string& body) {
    offsets.push_back(file.size());
    file += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  // The same list serves /Fields of the form and /Annots of the page, since one object is both
  // field and widget. A count of 2 gives "5 0 R 6 0 R ".
  std::string refs;
  for (int i = 0; i < count; ++i) refs += std::to_string(5 + i) + " 0 R ";
  add("<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [" + refs +
      "] /DR << /Font << /Helv 4 0 R >> >> /DA (/Helv 9 Tf 0 g) >> >>");
  add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + refs + "] >>");
  add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (int i = 0; i < count; ++i) {
    // Five columns 120 points apart and 38 rows 20 points apart keep the boxes of 110 by 18 on the
    // page: the last one ends at 600 by 768. Field 7 goes to x 250, y 30; field 190 is back at the
    // place of field 0, so larger counts stack widgets.
    const int x = 10 + (i % 5) * 120, y = 10 + (i / 5) % 38 * 20;
    add("<< /Type /Annot /Subtype /Widget /P 3 0 R /F 4 /FT /Tx /T (field" + std::to_string(i) +
        ") /V (value " + std::to_string(i) + ") /Rect [" + std::to_string(x) + " " +
        std::to_string(y) + " " + std::to_string(x + 110) + " " + std::to_string(y + 18) + "] " +
        fieldEntries + " >>");
  }
  // startxref has to give the byte position of the word xref, so it is taken before the table is
  // appended.
  const size_t xref = file.size();
  file += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  char line[32];
  for (const size_t offset : offsets) {
    // A cross-reference entry is exactly 20 bytes, hence the ten padded digits and the space
    // before the newline.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    file += line;
  }
  file += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
          " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return file;
}

// Callers also pass temporary strings, so both the bytes and the stream over them can be gone once
// this returns.
void Load(PDFDocument& document, const std::string& bytes) {
  core::MemoryStream stream(bytes.data(), bytes.size());
  document.LoadFromStream(stream);
}

int Fields() {
  return bench::ShortRun() ? 200 : 5000;
}

void BM_Form5000FieldsSetAndFlatten(benchmark::State& state) {
  const std::string file = FieldsFile(Fields());
  // Flattening changes the form, so each iteration loads its own document, and the time covers
  // parsing as well as setting and flattening.
  for (auto _ : state) {
    PDFDocument document;
    Load(document, file);
    PDFForm form(document);
    form.ForEach([](PDFCustomField& field) { field.SetValueText(u"A new value"); });
    form.Flatten();
    benchmark::DoNotOptimize(form.FieldCount());
  }
}
BENCHMARK(BM_Form5000FieldsSetAndFlatten)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FormData5000Fields(benchmark::State& state) {
  const auto format = static_cast<PDFFormDataFormat>(state.range(0));
  PDFDocument document;
  Load(document, FieldsFile(Fields()));
  PDFForm form(document);
  form.CreateFormData();  // the appearances made once
  for (auto _ : state) {
    core::MemoryStream stream;
    form.SaveDataToStream(stream, format);
    // The import gets a fresh stream over the exported bytes, so it reads from their start
    // whatever position the export left behind.
    core::MemoryStream input(stream.Data().data(), stream.Data().size());
    form.LoadDataFromStream(input);
    benchmark::DoNotOptimize(stream.Data().size());
  }
}
BENCHMARK(BM_FormData5000Fields)
    ->Arg(static_cast<int>(PDFFormDataFormat::dfFDF))
    ->Arg(static_cast<int>(PDFFormDataFormat::dfXFDF))
    ->Arg(static_cast<int>(PDFFormDataFormat::dfXML))
    ->Arg(static_cast<int>(PDFFormDataFormat::dfTXT))
    ->Unit(benchmark::kMillisecond);

void BM_MultiLineField10000Lines(benchmark::State& state) {
  PDFDocument document;
  Load(document, FieldsFile(1, "/Ff 4096"));
  PDFForm form(document);
  auto& field = form.GetField<PDFTextField>(u"field0");
  std::u16string text;
  const int lines = bench::ShortRun() ? 500 : 10000;
  for (int i = 0; i < lines; ++i)
    text += u"line of some words " + core::U16(std::to_string(i)) + u"\n";
  // The last character alternates (b, a, b, ...), so no call sets the text that the previous one
  // left in the field.
  int i = 0;
  for (auto _ : state) {
    field.SetText(text + (i++ % 2 ? u"a" : u"b"));
    benchmark::DoNotOptimize(field.Text().size());
  }
}
BENCHMARK(BM_MultiLineField10000Lines)->Unit(benchmark::kMillisecond);

// One page whose unused image holds `megabytes` of incompressible bytes, kept as read.
std::string LargeFile(int megabytes) {
  std::string data(static_cast<size_t>(megabytes) << 20, '\0');
  // A xorshift generator with a fixed seed gives the same bytes in each run. The seed must not be
  // zero, because shifts and xors would keep it at zero.
  uint32_t x = 2463534242u;
  for (char& c : data) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  // A row takes 1024 * 3 = 3072 bytes, so 100 MB make 34,133 rows with 1,024 bytes left over,
  // which /Length still counts.
  const size_t side = 1024, rows = data.size() / (side * 3);
  std::string file = "%PDF-1.7\n";
  std::vector<size_t> offsets;
  const auto add = [&](const std::string& body) {
    offsets.push_back(file.size());
    file += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  add("<< /Type /Catalog /Pages 2 0 R >>");
  add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /Im 4 0 R "
      ">> >> >>");
  add("<< /Type /XObject /Subtype /Image /Width " + std::to_string(side) + " /Height " +
      std::to_string(rows) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length " +
      std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream");
  const size_t xref = file.size();
  file += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  char line[32];
  for (const size_t offset : offsets) {
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    file += line;
  }
  file += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
          " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return file;
}

// Arg 0: plain save; 1: signed save.
void BM_Save100MBDocument(benchmark::State& state) {
  const bool sign = state.range(0) != 0;
  PDFDocument document;
  Load(document, LargeFile(bench::ShortRun() ? 4 : 100));
  if (sign) {
    PDFSignatureOptions& options = document.SignatureOptions();
    options.Enabled = true;
    // The certificate is made and loaded ahead of the loop, which leaves the making of its key out
    // of the time.
    options.Signature.LoadCertificate(qv::test::MakeTestPkcs12("", "Bench", 2048), u"");
    options.Signature.Reason = u"bench";
    options.Signature.Location = u"here";
    options.Signature.ContactInfo = u"bench@example.org";
  }
  int64_t bytes = 0;
  for (auto _ : state) {
    core::MemoryStream stream;
    document.SaveToStream(stream);
    bytes = stream.Size();
    benchmark::DoNotOptimize(bytes);
  }
  // The size of the last save stands for each iteration's size.
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_Save100MBDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace qv::pdf
