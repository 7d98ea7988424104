// The DOCX reader at scale: loading a 100,000-paragraph document with runs of mixed
// formatting, a package of 10,000 parts opened and one part found, 100,000 relationship
// lookups, 1,000 sections sharing their header and footer parts, and the content rating of
// 1,000 files. With QV_BENCH_PEERS=1 LibreOffice converts the same document to text in the
// same run, and the ratio of its time to our load is given.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/short_run.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/storage/zip_archive.h"
#include "tests/support/run_program.h"
#include "wordprocessor/formats/docx/import/openxml_importer.h"
#include "wordprocessor/formats/server/format_registration.h"
#include "wordprocessor/model/base/import_export_services.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace {

using namespace qv::wp;
using F = RichTextDocumentFormat;

void RegisterFormatsOnce() {
  static const bool done = [] {
    RegisterWordProcessorFormats();
    return true;
  }();
  (void)done;
}

const char* kNamespaces =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

std::string Relationships(const std::string& items) {
  return "<?xml version=\"1.0\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
         items + "</Relationships>";
}

std::string Relationship(const std::string& id, const std::string& kind,
                         const std::string& target) {
  return "<Relationship Id=\"" + id +
         "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + kind +
         "\" Target=\"" + target + "\"/>";
}

// A package of the main part's body and further parts.
std::vector<uint8_t> Package(const std::string& body, const std::string& relations,
                             const std::vector<std::pair<std::string, std::string>>& extra = {}) {
  qv::core::MemoryStream stream;
  qv::platform::storage::ZipArchiveWriter writer(stream);
  auto add = [&](const std::string& name, const std::string& text) {
    writer.AddEntry(
        qv::core::U16(name),
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  };
  // LibreOffice needs the content types to open the package at all.
  add("[Content_Types].xml",
      "<?xml version=\"1.0\"?><Types "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
      "Extension=\"rels\" ContentType=\"application/"
      "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
      "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
      "ContentType=\"application/"
      "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/><Override "
      "PartName=\"/word/header1.xml\" ContentType=\"application/"
      "vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/><Override "
      "PartName=\"/word/footer1.xml\" ContentType=\"application/"
      "vnd.openxmlformats-officedocument.wordprocessingml.footer+xml\"/></Types>");
  add("_rels/.rels", Relationships(Relationship("rId1", "officeDocument", "word/document.xml")));
  add("word/document.xml", std::string("<?xml version=\"1.0\"?><w:document") + kNamespaces +
                               "><w:body>" + body + "</w:body></w:document>");
  add("word/_rels/document.xml.rels", Relationships(relations));
  for (const auto& [name, text] : extra) add(name, text);
  writer.Close();
  return stream.Data();
}

// Paragraphs of three runs each: plain, bold with a size, italic underlined in a colour, with
// the paragraph properties LibreOffice writes.
const std::vector<uint8_t>& MixedDocument() {
  static const std::vector<uint8_t> bytes = [] {
    const int32_t paragraphs = qv::bench::Scaled32(100'000);
    std::string body;
    body.reserve(static_cast<size_t>(paragraphs) * 420);
    for (int32_t i = 0; i < paragraphs; ++i) {
      body +=
          "<w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"140\" w:line=\"276\" "
          "w:lineRule=\"auto\"/><w:jc w:val=\"left\"/><w:rPr/></w:pPr><w:r><w:t "
          "xml:space=\"preserve\">Paragraph " +
          std::to_string(i) +
          " starts plainly, </w:t></w:r><w:r><w:rPr><w:b/><w:sz w:val=\"28\"/></w:rPr>"
          "<w:t xml:space=\"preserve\">goes on in bold </w:t></w:r><w:r><w:rPr><w:i/>"
          "<w:u w:val=\"single\"/><w:color w:val=\"2E74B5\"/><w:rFonts w:ascii=\"Arial\" "
          "w:hAnsi=\"Arial\"/></w:rPr><w:t>and ends in italics.</w:t></w:r></w:p>";
    }
    return Package(body, "");
  }();
  return bytes;
}

double ourLoadSeconds = 0;

void BM_LoadMixedFormattingDocument(benchmark::State& state) {
  RegisterFormatsOnce();
  for (auto _ : state) {
    auto model = DocumentModel::CreateNew();
    qv::core::MemoryStream stream(MixedDocument());
    const auto start = std::chrono::steady_clock::now();
    model->LoadDocument(stream, F::OpenXml, u"big.docx");
    ourLoadSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["paragraphs"] = model->MainPart()->Paragraphs().Count();
    state.PauseTiming();
    model.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadMixedFormattingDocument)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LibreOfficeDocxToText(benchmark::State& state) {
  const char* peers = std::getenv("QV_BENCH_PEERS");
  const std::string soffice = qv::test::FindProgram("soffice");
  if (!peers || std::string(peers) != "1" || soffice.empty()) {
    state.SkipWithError("LibreOffice left out (set QV_BENCH_PEERS=1 with soffice installed)");
    for (auto _ : state) {
    }
    return;
  }
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qv-bench-wp-docx";
  std::filesystem::create_directories(dir / "out");
  const std::string input = (dir / "big.docx").string();
  const auto& bytes = MixedDocument();
  qv::core::WriteFileAtomic(
      qv::core::U16(input),
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  const std::string profile = "-env:UserInstallation=file://" + (dir / "profile").string();
  std::string output;
  // The first start creates LibreOffice's profile; it is not timed.
  qv::test::RunProgram({soffice, profile, "--headless", "--version"}, output);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    qv::test::RunProgram({soffice, profile, "--headless", "--convert-to",
                          "txt:Text (encoded):UTF8,LF", "--outdir", (dir / "out").string(), input},
                         output);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  std::filesystem::remove_all(dir);
  if (ourLoadSeconds > 0) {
    state.counters["ours_s"] = ourLoadSeconds;
    state.counters["ratio"] = seconds / ourLoadSeconds;
  }
}
BENCHMARK(BM_LibreOfficeDocxToText)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_OpenPackageOfManyPartsAndFindOne(benchmark::State& state) {
  const int32_t parts = qv::bench::Scaled32(10'000);
  std::vector<std::pair<std::string, std::string>> extra;
  for (int32_t i = 0; i < parts; ++i)
    extra.emplace_back("word/media/part" + std::to_string(i) + ".xml", "<part/>");
  const std::vector<uint8_t> bytes = Package("<w:p/>", "", extra);
  auto model = DocumentModel::CreateNew();
  OpenXmlDocumentImporterOptions options;
  const std::u16string wanted =
      u"/Word/Media/Part" + qv::core::U16(std::to_string(parts / 2)) + u".XML";
  for (auto _ : state) {
    OpenXmlImporter importer(model.get(), &options);
    qv::core::MemoryStream stream(bytes);
    importer.AttachPackage(stream);
    benchmark::DoNotOptimize(importer.FindPartStream(wanted));
  }
  state.counters["parts"] = parts;
}
BENCHMARK(BM_OpenPackageOfManyPartsAndFindOne)->Unit(benchmark::kMillisecond);

void BM_RelationshipLookups(benchmark::State& state) {
  OpenXmlRelationCollection relations;
  constexpr int32_t kRelations = 1'000;
  for (int32_t i = 0; i < kRelations; ++i)
    relations.Add({u"rId" + qv::core::U16(std::to_string(i)), u"media/image.png",
                   u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image",
                   u""});
  std::vector<std::u16string> ids;
  for (int32_t i = 0; i < kRelations; ++i) ids.push_back(u"rId" + qv::core::U16(std::to_string(i)));
  const int32_t lookups = qv::bench::Scaled32(100'000);
  for (auto _ : state) {
    for (int32_t i = 0; i < lookups; ++i)
      benchmark::DoNotOptimize(
          relations.LookupRelationById(ids[static_cast<size_t>(i % kRelations)]));
  }
  state.counters["lookups"] = lookups;
}
BENCHMARK(BM_RelationshipLookups)->Unit(benchmark::kMillisecond);

void BM_SectionsSharingHeaderParts(benchmark::State& state) {
  RegisterFormatsOnce();
  const int32_t sections = qv::bench::Scaled32(1'000);
  std::string body;
  for (int32_t i = 0; i < sections; ++i)
    body +=
        "<w:p><w:pPr><w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId1\"/>"
        "<w:footerReference w:type=\"default\" r:id=\"rId2\"/></w:sectPr></w:pPr><w:r><w:t>"
        "Section " +
        std::to_string(i) + "</w:t></w:r></w:p>";
  const std::string ns = kNamespaces;
  const std::vector<uint8_t> bytes = Package(
      body,
      Relationship("rId1", "header", "header1.xml") + Relationship("rId2", "footer", "footer1.xml"),
      {{"word/header1.xml",
        "<w:hdr" + ns + "><w:p><w:r><w:t>The header of every section</w:t></w:r></w:p></w:hdr>"},
       {"word/footer1.xml",
        "<w:ftr" + ns + "><w:p><w:r><w:t>The footer of every section</w:t></w:r></w:p></w:ftr>"}});
  for (auto _ : state) {
    auto model = DocumentModel::CreateNew();
    qv::core::MemoryStream stream(bytes);
    model->LoadDocument(stream, F::OpenXml, u"sections.docx");
    state.counters["sections"] = model->Sections()->Count();
    state.PauseTiming();
    model.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SectionsSharingHeaderParts)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_CalculateRatings(benchmark::State& state) {
  RegisterFormatsOnce();
  const std::vector<uint8_t> bytes =
      Package("<w:p><w:r><w:t>rated</w:t></w:r></w:p>", "", {{"word/styles.xml", "<styles/>"}});
  auto importer = ImportFileFormats::GetImporter(F::OpenXml);
  auto* rating = dynamic_cast<IFormatRatingCalculator*>(importer.get());
  const int32_t files = qv::bench::Scaled32(1'000);
  for (auto _ : state) {
    for (int32_t i = 0; i < files; ++i) {
      qv::core::MemoryStream stream(bytes);
      benchmark::DoNotOptimize(rating->Calculate(stream));
    }
  }
  state.counters["files"] = files;
}
BENCHMARK(BM_CalculateRatings)->Unit(benchmark::kMillisecond);

}  // namespace
