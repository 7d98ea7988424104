// The DOCX reader at scale: loading a 100,000-paragraph document with runs of mixed
// formatting, a package of 10,000 parts opened and one part found, 100,000 relationship
// lookups, 1,000 sections sharing their header and footer parts, the content rating of
// 1,000 files; a 100,000-paragraph document with 1,000 paragraph styles and 500 lists, every
// paragraph styled and numbered; a 10,000-row table with vertical merges; 10,000 footnotes;
// 10,000 hyperlinks, each document loaded alone. With QV_BENCH_PEERS=1 LibreOffice converts
// the two 100,000-paragraph documents to text in the same run, and the ratio of its time to
// our load is given. Saving: the styled and numbered document with tables and footnotes (beside
// LibreOffice opening it and saving DOCX), the same encrypted, 10,000 bookmarks whose long names
// share their first 40 characters, 10,000 sections each with a header of its own, and 10,000
// drawings with 1,000 text boxes, and that document loaded beside LibreOffice's text conversion
// of it. 100,000 VML styles through the VML style parser.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/image_codecs.h"
#include "platform/storage/zip_archive.h"
#include "tests/support/run_program.h"
#include "wordprocessor/formats/docx/import/css/inline_picture_css_parser.h"
#include "wordprocessor/formats/docx/import/openxml_importer.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/base/import_export_services.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/units/unit_converters.h"
#include "wordprocessor/server/format_registration.h"

namespace {

using namespace qv::wp;
using F = RichTextDocumentFormat;

// The lambda runs on the first call only, so each bench can call this for itself, whichever of
// them are chosen to run.
void RegisterFormatsOnce() {
  static const bool done = [] {
    RegisterWordProcessorFormats();
    return true;
  }();
  (void)done;
}

// Starts with a space so that it can follow an element name directly, as in "<w:document" +
// kNamespaces + ">". The prefixes w and r are used in all the bodies below, and every part is an
// XML document of its own, so each root element has to declare them again.
const char* kNamespaces =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

std::string Relationships(const std::string& items) {
  return "<?xml version=\"1.0\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
         items + "</Relationships>";
}

// The kind is the last step of the relationship type's address, such as header, footer or
// hyperlink. An external target is an address outside the package; without TargetMode it would be
// taken for the name of a part. Nothing is escaped, so the arguments must not hold quotes,
// ampersands or angle brackets.
std::string Relationship(const std::string& id, const std::string& kind, const std::string& target,
                         bool external = false) {
  return "<Relationship Id=\"" + id +
         "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + kind +
         "\" Target=\"" + target + "\"" + (external ? " TargetMode=\"External\"" : "") + "/>";
}

// A package of the main part's body and further parts.
std::vector<uint8_t> Package(const std::string& body, const std::string& relations,
                             const std::vector<std::pair<std::string, std::string>>& extra = {}) {
  // Builds the zip in memory. The names in extra are full paths in the package, unlike those of
  // PackageWithParts, and each text must already be a complete XML document. Parts with no
  // Override of their own fall under the default content type for xml. The header1 and footer1
  // entries are there for the bench of shared headers, so the names must agree.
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
  // A reader starts from this relationship to find the main part, so its target has to match the
  // name of the entry added next.
  add("_rels/.rels", Relationships(Relationship("rId1", "officeDocument", "word/document.xml")));
  add("word/document.xml", std::string("<?xml version=\"1.0\"?><w:document") + kNamespaces +
                               "><w:body>" + body + "</w:body></w:document>");
  add("word/_rels/document.xml.rels", Relationships(relations));
  for (const auto& [name, text] : extra) add(name, text);
  // Closing writes the zip's central directory, without which the bytes cannot be opened as an
  // archive; the data is taken only after that.
  writer.Close();
  return stream.Data();
}

// Paragraphs of three runs each: plain, bold with a size, italic underlined in a colour, with
// the paragraph properties LibreOffice writes.
const std::vector<uint8_t>& MixedDocument() {
  // Built once and kept, so that our load and LibreOffice's conversion read the same bytes. The
  // reserve, 42 million characters in a full run, spares the string from growing and copying
  // itself again and again.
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
    // This clock starts when the model and the stream are ready, so ourLoadSeconds holds
    // LoadDocument alone. The last iteration's time is the one kept for the comparison with
    // LibreOffice.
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

// Times LibreOffice converting the same bytes with the given filter, in a folder of its own;
// the ratio is its time to ours.
void TimeLibreOffice(benchmark::State& state, const char* folder, const char* fileName,
                     const std::vector<uint8_t>& bytes, const char* filter, double ourSeconds) {
  // Without a LibreOffice to run, the path is empty and nothing is written or timed. The caller
  // passes its own last measured time; the benches run in the order they are registered, which is
  // why each LibreOffice bench stands after the bench of ours that it is compared with.
  const std::string soffice = qv::bench::PeerProgram(state, "soffice", "LibreOffice");
  if (soffice.empty()) return;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / folder;
  std::filesystem::create_directories(dir / "out");
  const std::string input = (dir / fileName).string();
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
    qv::test::RunProgram({soffice, profile, "--headless", "--convert-to", filter, "--outdir",
                          (dir / "out").string(), input},
                         output);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // Removes the input, the output and the profile together, so the next call has to make a new
  // profile before its timed run. Each caller passes a different folder name and so clears only
  // its own.
  std::filesystem::remove_all(dir);
  // Our time is 0 when our bench was filtered out, and then no ratio is given. With LibreOffice at
  // 12 s and ours at 3 s the ratio is 4; above 1 means that ours was faster.
  if (ourSeconds > 0) {
    state.counters["ours_s"] = ourSeconds;
    state.counters["ratio"] = seconds / ourSeconds;
  }
}

// LibreOffice reads this as the extension, the name of the export filter and the filter's options,
// parted by colons.
constexpr const char* kToText = "txt:Text (encoded):UTF8,LF";

void BM_LibreOfficeDocxToText(benchmark::State& state) {
  TimeLibreOffice(state, "qv-bench-wp-docx", "big.docx", MixedDocument(), kToText, ourLoadSeconds);
}
// The conversion runs in a child process, so this process's CPU time would show next to nothing;
// real time is what counts.
BENCHMARK(BM_LibreOfficeDocxToText)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_OpenPackageOfManyPartsAndFindOne(benchmark::State& state) {
  const int32_t parts = qv::bench::Scaled32(10'000);
  std::vector<std::pair<std::string, std::string>> extra;
  for (int32_t i = 0; i < parts; ++i)
    extra.emplace_back("word/media/part" + std::to_string(i) + ".xml", "<part/>");
  const std::vector<uint8_t> bytes = Package("<w:p/>", "", extra);
  auto model = DocumentModel::CreateNew();
  OpenXmlDocumentImporterOptions options;
  // The entries are stored as word/media/part5000.xml, while the name asked for has a leading
  // slash and other capitals: /Word/Media/Part5000.XML in a full run. Part names in a package are
  // compared without regard to case, so the search has to bring both to one form before they
  // match.
  const std::u16string wanted =
      u"/Word/Media/Part" + qv::core::U16(std::to_string(parts / 2)) + u".XML";
  for (auto _ : state) {
    // A new importer in each iteration, so that the package is opened and its entries are listed
    // anew every time.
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
  // The ids are made before the loop, so that building strings is not timed. A full run goes
  // through the 1,000 ids 100 times, and every lookup asks for an id that exists.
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
  // A sectPr inside a paragraph's properties ends a section with that paragraph, so each paragraph
  // here closes one. All of them name the same two relationship ids, and so one header part and
  // one footer part.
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
  // One importer rates all the files. It is reached through the rating interface, so the bench
  // counts on the DOCX importer implementing that.
  auto importer = ImportFileFormats::GetImporter(F::OpenXml);
  auto* rating = dynamic_cast<IFormatRatingCalculator*>(importer.get());
  const int32_t files = qv::bench::Scaled32(1'000);
  for (auto _ : state) {
    for (int32_t i = 0; i < files; ++i) {
      // Each rating gets a new stream, which starts at the beginning of the package whatever the
      // rating before it has read.
      qv::core::MemoryStream stream(bytes);
      benchmark::DoNotOptimize(rating->Calculate(stream));
    }
  }
  state.counters["files"] = files;
}
BENCHMARK(BM_CalculateRatings)->Unit(benchmark::kMillisecond);

// Makes a whole XML part: Root("styles", x) gives the declaration and x inside w:styles, with both
// namespaces on the root.
std::string Root(const std::string& name, const std::string& content) {
  return "<?xml version=\"1.0\"?><w:" + name + kNamespaces + ">" + content + "</w:" + name + ">";
}

// The kind here is the middle of the content type, for example header or styles. For most parts it
// is the same word as in the relationship type, but the main part needs document.main.
std::string Override(const std::string& part, const std::string& kind) {
  return "<Override PartName=\"/word/" + part +
         ".xml\" ContentType=\"application/"
         "vnd.openxmlformats-officedocument.wordprocessingml." +
         kind + "+xml\"/>";
}

// A package of the main part's body, its relationships and further parts of word/ (name
// without folder and extension, the relationship kind, the root element, its content).
struct ExtraPart {
  // Kind goes into both the relationship type and the content type. RootName is apart from it
  // because the two can differ: a header part has the kind header and the root element hdr.
  std::string Name;
  std::string Kind;
  std::string RootName;
  std::string Content;
};

std::vector<uint8_t> PackageWithParts(const std::string& body, std::string relations,
                                      const std::vector<ExtraPart>& extra = {}) {
  qv::core::MemoryStream stream;
  qv::platform::storage::ZipArchiveWriter writer(stream);
  auto add = [&](const std::string& name, const std::string& text) {
    writer.AddEntry(
        qv::core::U16(name),
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  };
  // LibreOffice needs the content types to open the package and its parts.
  std::string types =
      "<?xml version=\"1.0\"?><Types "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
      "Extension=\"rels\" ContentType=\"application/"
      "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
      "ContentType=\"application/xml\"/>" +
      Override("document", "document.main");
  // The parts get the ids rIdPart1, rIdPart2 and so on in the order of extra, and a body may refer
  // to them by that number, as the bench of section headers does. Changing the order or the prefix
  // breaks such references. Ids passed in by a caller need another prefix, because an id must be
  // unique among the part's relationships.
  int32_t id = 1;
  for (const ExtraPart& part : extra) {
    types += Override(part.Name, part.Kind);
    relations += Relationship("rIdPart" + std::to_string(id++), part.Kind, part.Name + ".xml");
  }
  add("[Content_Types].xml", types + "</Types>");
  const std::string open =
      "<?xml version=\"1.0\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  add("_rels/.rels",
      open + Relationship("rId1", "officeDocument", "word/document.xml") + "</Relationships>");
  add("word/document.xml", Root("document", "<w:body>" + body + "</w:body>"));
  add("word/_rels/document.xml.rels", open + relations + "</Relationships>");
  for (const ExtraPart& part : extra)
    add("word/" + part.Name + ".xml", Root(part.RootName, part.Content));
  writer.Close();
  return stream.Data();
}

// 1,000 paragraph styles (each on the previous tenth's, with run and paragraph properties),
// 500 lists of nine levels, and every paragraph styled and numbered.
const std::vector<uint8_t>& StyledNumberedDocument() {
  static const std::vector<uint8_t> bytes = [] {
    const int32_t paragraphs = qv::bench::Scaled32(100'000);
    constexpr int32_t kStyles = 1'000;
    constexpr int32_t kLists = 500;
    std::string styles =
        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Calibri\" "
        "w:hAnsi=\"Calibri\"/><w:sz w:val=\"22\"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>"
        "<w:spacing w:after=\"160\" w:line=\"259\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault>"
        "</w:docDefaults><w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
        "<w:name w:val=\"Normal\"/><w:qFormat/></w:style>";
    for (int32_t i = 0; i < kStyles; ++i) {
      const std::string id = "S" + std::to_string(i);
      // Makes a tree of styles: S537 is based on S53, that on S5, and S5 on Normal, so no chain
      // has more than three styles above Normal. The first ten have to go to Normal, because 0 /
      // 10 is 0 and S0 would otherwise be based on itself. Every parent has a lower number and so
      // comes earlier in the part.
      const std::string parent = i < 10 ? "Normal" : "S" + std::to_string(i / 10);
      // The remainders vary the formatting from style to style: space before from 0 to 239, left
      // indent from 0 to 980, font size from 18 to 37 half-points, which is 9 to 18.5 points. Odd
      // styles are bold and even ones italic.
      styles += "<w:style w:type=\"paragraph\" w:styleId=\"" + id + "\"><w:name w:val=\"Style " +
                std::to_string(i) + "\"/><w:basedOn w:val=\"" + parent +
                "\"/><w:next w:val=\"Normal\"/><w:qFormat/><w:pPr><w:keepNext/><w:spacing "
                "w:before=\"" +
                std::to_string(i % 240) + "\"/><w:ind w:left=\"" + std::to_string(i % 50 * 20) +
                "\"/></w:pPr><w:rPr>" + (i % 2 ? "<w:b/>" : "<w:i/>") + "<w:sz w:val=\"" +
                std::to_string(18 + i % 20) + "\"/><w:color w:val=\"" +
                (i % 3 ? "2E74B5" : "C00000") + "\"/></w:rPr></w:style>";
    }
    std::string numbering;
    for (int32_t list = 0; list < kLists; ++list) {
      // An nsid is eight hexadecimal digits. Adding the list number to 10,000,000 always gives
      // eight digits, and a different value for each list.
      numbering += "<w:abstractNum w:abstractNumId=\"" + std::to_string(list) +
                   "\"><w:nsid w:val=\"" + std::to_string(10000000 + list) +
                   "\"/><w:multiLevelType w:val=\"hybridMultilevel\"/>";
      // Level 0 shows "%1.", level 1 "%2." and so on, each only its own number. The indent grows
      // by 720 twips, half an inch, with each level.
      for (int32_t level = 0; level < 9; ++level)
        numbering += "<w:lvl w:ilvl=\"" + std::to_string(level) +
                     "\" w:tplc=\"04090019\"><w:start w:val=\"1\"/><w:numFmt w:val=\"" +
                     (level % 3 == 0   ? "decimal"
                      : level % 3 == 1 ? "lowerLetter"
                                       : "lowerRoman") +
                     "\"/><w:lvlText w:val=\"%" + std::to_string(level + 1) +
                     ".\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"" +
                     std::to_string(720 * (level + 1)) + "\" w:hanging=\"360\"/></w:pPr></w:lvl>";
      numbering += "</w:abstractNum>";
    }
    // A second loop, because in the numbering part all abstract lists have to come before the
    // first w:num. The ids start at 1, since a numId of 0 in a paragraph means no numbering, while
    // the abstract lists are counted from 0.
    for (int32_t list = 0; list < kLists; ++list)
      numbering += "<w:num w:numId=\"" + std::to_string(list + 1) + "\"><w:abstractNumId w:val=\"" +
                   std::to_string(list) + "\"/></w:num>";
    std::string body;
    body.reserve(static_cast<size_t>(paragraphs) * 260);
    // Twenty paragraphs in a row share a list, then the next list follows, and after 10,000
    // paragraphs the lists start over. Paragraph 123 has style S123, level 123 % 3 = 0 and list
    // 123 / 20 + 1 = 7. In a full run every list comes round ten times, so its numbering goes on
    // after long gaps.
    for (int32_t i = 0; i < paragraphs; ++i)
      body += "<w:p><w:pPr><w:pStyle w:val=\"S" + std::to_string(i % kStyles) +
              "\"/><w:numPr><w:ilvl w:val=\"" + std::to_string(i % 3) + "\"/><w:numId w:val=\"" +
              std::to_string(i / 20 % kLists + 1) +
              "\"/></w:numPr></w:pPr><w:r><w:t xml:space=\"preserve\">Item " + std::to_string(i) +
              " of the styled and numbered document.</w:t></w:r></w:p>";
    return PackageWithParts(body, "",
                            {{"styles", "styles", "styles", styles},
                             {"numbering", "numbering", "numbering", numbering}});
  }();
  return bytes;
}

double ourStyledLoadSeconds = 0;

// Loads the bytes into a new model in each iteration. When seconds is given it receives the time
// of LoadDocument alone, from the last iteration. The counters are read while the model still
// exists and show whether the expected paragraphs, tables, notes and lists arrived; freeing the
// model is not timed.
void LoadAlone(benchmark::State& state, const std::vector<uint8_t>& bytes,
               double* seconds = nullptr) {
  RegisterFormatsOnce();
  for (auto _ : state) {
    auto model = DocumentModel::CreateNew();
    qv::core::MemoryStream stream(bytes);
    const auto start = std::chrono::steady_clock::now();
    model->LoadDocument(stream, F::OpenXml, u"bench.docx");
    if (seconds)
      *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    PieceTable& main = *static_cast<PieceTable*>(model->MainPart());
    state.counters["paragraphs"] = main.Paragraphs().Count();
    state.counters["fields"] = main.Fields().Count();
    state.counters["tables"] = main.Tables().Count();
    state.counters["footnotes"] = model->FootNotes().Count();
    state.counters["lists"] = model->NumberingLists().Count();
    state.PauseTiming();
    model.reset();
    state.ResumeTiming();
  }
}

void BM_LoadStyledNumberedDocument(benchmark::State& state) {
  // The bytes are an argument and so are built before the timed loop inside LoadAlone begins.
  LoadAlone(state, StyledNumberedDocument(), &ourStyledLoadSeconds);
}
BENCHMARK(BM_LoadStyledNumberedDocument)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LibreOfficeStyledNumberedToText(benchmark::State& state) {
  TimeLibreOffice(state, "qv-bench-wp-docx-content", "styled.docx", StyledNumberedDocument(),
                  kToText, ourStyledLoadSeconds);
}
BENCHMARK(BM_LibreOfficeStyledNumberedToText)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// Four columns; the first merged vertically in groups of ten rows.
void BM_LoadTableWithVerticalMerges(benchmark::State& state) {
  const int32_t rows = qv::bench::Scaled32(10'000);
  std::string body =
      "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblLook w:val=\"04A0\"/>"
      "</w:tblPr><w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/><w:gridCol "
      "w:w=\"2000\"/><w:gridCol w:w=\"2000\"/></w:tblGrid>";
  body.reserve(static_cast<size_t>(rows) * 700);
  for (int32_t row = 0; row < rows; ++row) {
    body += "<w:tr>";
    for (int32_t cell = 0; cell < 4; ++cell) {
      body += "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/>";
      // Rows 0, 10, 20 and so on start a merged cell, and the nine rows after each continue it
      // with a vMerge that has no value. A full run has 1,000 such groups. Every row still writes
      // all four cells, because a continued cell has to be present in its row.
      if (cell == 0) body += row % 10 == 0 ? "<w:vMerge w:val=\"restart\"/>" : "<w:vMerge/>";
      body += "</w:tcPr><w:p><w:r><w:t>" + std::to_string(row) + "." + std::to_string(cell) +
              "</w:t></w:r></w:p></w:tc>";
    }
    body += "</w:tr>";
  }
  // An empty paragraph follows the table, so that the body does not end with a table.
  body += "</w:tbl><w:p/>";
  LoadAlone(state, PackageWithParts(body, ""));
}
BENCHMARK(BM_LoadTableWithVerticalMerges)->Unit(benchmark::kMillisecond)->Iterations(2);

// One reference per paragraph, each note one paragraph with its mark.
void BM_LoadFootnotes(benchmark::State& state) {
  const int32_t notes = qv::bench::Scaled32(10'000);
  // The ids -1 and 0 belong to the two separators, so the real notes count from 1. The same id
  // stands in the note and in the body's footnoteReference, and only that ties the two together.
  std::string footnotes =
      "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p>"
      "</w:footnote><w:footnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r>"
      "<w:continuationSeparator/></w:r></w:p></w:footnote>";
  std::string body;
  for (int32_t i = 1; i <= notes; ++i) {
    const std::string id = std::to_string(i);
    footnotes += "<w:footnote w:id=\"" + id +
                 "\"><w:p><w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr>"
                 "<w:footnoteRef/></w:r><w:r><w:t xml:space=\"preserve\"> Note " +
                 id + ".</w:t></w:r></w:p></w:footnote>";
    body += "<w:p><w:r><w:t>Text " + id +
            "</w:t></w:r><w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr>"
            "<w:footnoteReference w:id=\"" +
            id + "\"/></w:r></w:p>";
  }
  LoadAlone(state,
            PackageWithParts(body, "", {{"footnotes", "footnotes", "footnotes", footnotes}}));
}
BENCHMARK(BM_LoadFootnotes)->Unit(benchmark::kMillisecond)->Iterations(2);

// Ten per paragraph, each with a relationship of its own.
void BM_LoadHyperlinks(benchmark::State& state) {
  const int32_t links = qv::bench::Scaled32(10'000);
  std::string relations;
  std::string body = "<w:p>";
  for (int32_t i = 0; i < links; ++i) {
    const std::string id = "rIdLink" + std::to_string(i);
    // The last argument marks the target as external, so it stays an address and is not looked for
    // in the package. The prefix rIdLink keeps these ids apart from the rIdPart ids that
    // PackageWithParts gives out.
    relations +=
        Relationship(id, "hyperlink", "https://example.com/page/" + std::to_string(i), true);
    body += "<w:hyperlink r:id=\"" + id +
            "\" w:history=\"1\"><w:r><w:rPr><w:rStyle "
            "w:val=\"Hyperlink\"/></w:rPr><w:t>link " +
            std::to_string(i) + "</w:t></w:r></w:hyperlink>";
    // Closes the paragraph after links 9, 19, 29 and so on and opens the next at once. The closing
    // tag after the loop therefore always has a paragraph to close; when the number of links is a
    // multiple of ten, that last paragraph is empty.
    if (i % 10 == 9) body += "</w:p><w:p>";
  }
  body += "</w:p>";
  LoadAlone(state, PackageWithParts(body, relations));
}
BENCHMARK(BM_LoadHyperlinks)->Unit(benchmark::kMillisecond)->Iterations(2);

// Saving. The model of each document is loaded once, untimed; each iteration writes the
// whole package into memory.

// The styled and numbered paragraphs of the load bench, with a footnote reference in every
// 50th paragraph and a table of three rows and three cells after every 1,000th.
const std::vector<uint8_t>& RichSaveSource() {
  // Built once and used for the plain save, the encrypted save and LibreOffice's conversion, so
  // all three start from the same document. Its styles form the same tree as in the load bench.
  static const std::vector<uint8_t> bytes = [] {
    const int32_t paragraphs = qv::bench::Scaled32(100'000);
    std::string styles =
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
        "<w:name w:val=\"Normal\"/></w:style>";
    for (int32_t i = 0; i < 1'000; ++i)
      styles += "<w:style w:type=\"paragraph\" w:styleId=\"S" + std::to_string(i) +
                "\"><w:name w:val=\"Style " + std::to_string(i) + "\"/><w:basedOn w:val=\"" +
                (i < 10 ? std::string("Normal") : "S" + std::to_string(i / 10)) +
                "\"/><w:pPr><w:spacing w:before=\"" + std::to_string(i % 240) +
                "\"/></w:pPr><w:rPr>" + (i % 2 ? "<w:b/>" : "<w:i/>") + "<w:sz w:val=\"" +
                std::to_string(18 + i % 20) + "\"/></w:rPr></w:style>";
    std::string numbering;
    for (int32_t list = 0; list < 500; ++list) {
      numbering += "<w:abstractNum w:abstractNumId=\"" + std::to_string(list) + "\">";
      for (int32_t level = 0; level < 9; ++level)
        numbering += "<w:lvl w:ilvl=\"" + std::to_string(level) +
                     "\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%" +
                     std::to_string(level + 1) + ".\"/><w:pPr><w:ind w:left=\"" +
                     std::to_string(720 * (level + 1)) + "\" w:hanging=\"360\"/></w:pPr></w:lvl>";
      numbering += "</w:abstractNum>";
    }
    for (int32_t list = 0; list < 500; ++list)
      numbering += "<w:num w:numId=\"" + std::to_string(list + 1) + "\"><w:abstractNumId w:val=\"" +
                   std::to_string(list) + "\"/></w:num>";
    std::string footnotes;
    std::string body;
    body.reserve(static_cast<size_t>(paragraphs) * 240);
    int32_t note = 0;
    for (int32_t i = 0; i < paragraphs; ++i) {
      body += "<w:p><w:pPr><w:pStyle w:val=\"S" + std::to_string(i % 1'000) +
              "\"/><w:numPr><w:ilvl w:val=\"" + std::to_string(i % 3) + "\"/><w:numId w:val=\"" +
              std::to_string(i / 20 % 500 + 1) +
              "\"/></w:numPr></w:pPr><w:r><w:t xml:space=\"preserve\">Item " + std::to_string(i) +
              " of the document saved.</w:t></w:r>";
      // Paragraphs 0, 50, 100 and so on get a reference, 2,000 in a full run. The number is raised
      // before it is used, so the ids start at 1, and the reference and its note are written in
      // the same step and cannot drift apart.
      if (i % 50 == 0) {
        const std::string id = std::to_string(++note);
        body += "<w:r><w:footnoteReference w:id=\"" + id + "\"/></w:r>";
        footnotes += "<w:footnote w:id=\"" + id + "\"><w:p><w:r><w:footnoteRef/></w:r><w:r>" +
                     "<w:t xml:space=\"preserve\"> Note " + id + ".</w:t></w:r></w:p></w:footnote>";
      }
      body += "</w:p>";
      // The paragraph is closed by now, since a table stands beside paragraphs in the body and not
      // inside one. Tables follow paragraphs 999, 1,999 and so on, 100 in a full run, with cells
      // numbered row * 3 + cell, from 0 to 8.
      if (i % 1'000 == 999) {
        body +=
            "<w:tbl><w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/>"
            "<w:gridCol w:w=\"3000\"/></w:tblGrid>";
        for (int32_t row = 0; row < 3; ++row) {
          body += "<w:tr>";
          for (int32_t cell = 0; cell < 3; ++cell)
            body += "<w:tc><w:p><w:r><w:t>Cell " + std::to_string(row * 3 + cell) +
                    "</w:t></w:r></w:p></w:tc>";
          body += "</w:tr>";
        }
        body += "</w:tbl>";
      }
    }
    return PackageWithParts(body, "",
                            {{"styles", "styles", "styles", styles},
                             {"numbering", "numbering", "numbering", numbering},
                             {"footnotes", "footnotes", "footnotes", footnotes}});
  }();
  return bytes;
}

// The benches call this before their timed loop, so that only saving is measured. The formats are
// registered first, because the load is asked for by format.
std::unique_ptr<DocumentModel> LoadedModel(const std::vector<uint8_t>& bytes) {
  RegisterFormatsOnce();
  auto model = DocumentModel::CreateNew();
  qv::core::MemoryStream stream(bytes);
  model->LoadDocument(stream, F::OpenXml, u"bench.docx");
  return model;
}

double ourRichSaveSeconds = 0;

// Saves the same model in each iteration, into a new stream every time; with a shared one the
// packages would pile up and the byte count would be wrong. When seconds is given it receives the
// last iteration's time for SaveDocument alone.
void SaveAlone(benchmark::State& state, DocumentModel& model, double* seconds = nullptr) {
  size_t size = 0;
  for (auto _ : state) {
    qv::core::MemoryStream stream;
    const auto start = std::chrono::steady_clock::now();
    model.SaveDocument(stream, F::OpenXml, u"bench.docx");
    if (seconds)
      *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    size = stream.Data().size();
  }
  state.counters["bytes"] = static_cast<double>(size);
  state.counters["paragraphs"] = static_cast<PieceTable*>(model.MainPart())->Paragraphs().Count();
}

void BM_SaveRichDocument(benchmark::State& state) {
  auto model = LoadedModel(RichSaveSource());
  // Read from the loaded model before saving: 2,000 footnotes and 100 tables in a full run show
  // that the source arrived whole.
  state.counters["footnotes"] = model->FootNotes().Count();
  state.counters["tables"] = static_cast<PieceTable*>(model->MainPart())->Tables().Count();
  SaveAlone(state, *model, &ourRichSaveSeconds);
}
BENCHMARK(BM_SaveRichDocument)->Unit(benchmark::kMillisecond)->Iterations(2);

// LibreOffice opens the same package and saves it as DOCX; the ratio is its time to ours.
void BM_LibreOfficeRichToDocx(benchmark::State& state) {
  // LibreOffice's time covers its start, opening the package and saving it, while
  // ourRichSaveSeconds holds our save alone. The ratio has to be read with that in mind.
  TimeLibreOffice(state, "qv-bench-wp-docx-save", "rich.docx", RichSaveSource(),
                  "docx:MS Word 2007 XML", ourRichSaveSeconds);
}
BENCHMARK(BM_LibreOfficeRichToDocx)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_SaveRichDocumentEncrypted(benchmark::State& state) {
  auto model = LoadedModel(RichSaveSource());
  // The password is set on a model loaded for this bench alone, so the plain save is not affected.
  // No seconds pointer is passed either, which leaves ourRichSaveSeconds with the time of the
  // plain save.
  model->EncryptionProperties().SetPassword(u"bench password");
  SaveAlone(state, *model);
}
BENCHMARK(BM_SaveRichDocumentEncrypted)->Unit(benchmark::kMillisecond)->Iterations(2);

// Names of 60 characters whose first 40 are the same: each is shortened past the ones before.
void BM_SaveBookmarksSharingTheirFirst40Characters(benchmark::State& state) {
  const int32_t bookmarks = qv::bench::Scaled32(10'000);
  const std::string stem(40, 'b');
  std::string body = "<w:p>";
  for (int32_t i = 0; i < bookmarks; ++i) {
    // A name is 40 b's, the 16 characters of "_suffix_of_mark_" and the number, which makes 60
    // with a four-digit number. Word allows 40 characters in a bookmark name, so cutting alone
    // would make all of them equal, and the writer has to find a different short name for each.
    const std::string id = std::to_string(i);
    body += "<w:bookmarkStart w:id=\"" + id + "\" w:name=\"" + stem + "_suffix_of_mark_" + id +
            "\"/><w:r><w:t>" + id + "</w:t></w:r><w:bookmarkEnd w:id=\"" + id + "\"/>";
    if (i % 10 == 9) body += "</w:p><w:p>";
  }
  body += "</w:p>";
  auto model = LoadedModel(PackageWithParts(body, ""));
  state.counters["bookmarks"] = static_cast<PieceTable*>(model->MainPart())->Bookmarks().Count();
  SaveAlone(state, *model);
}
BENCHMARK(BM_SaveBookmarksSharingTheirFirst40Characters)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// Each section with a default header of its own, not linked to the one before.
void BM_SaveHeadersInSections(benchmark::State& state) {
  const int32_t sections = qv::bench::Scaled32(10'000);
  std::vector<ExtraPart> headers;
  std::string body;
  for (int32_t i = 0; i < sections; ++i) {
    // Counts from 1 to match PackageWithParts, which numbers the parts in the order given: header
    // n is the nth part, so its relationship is rIdPart n. Nothing else may be put into headers
    // before them.
    const std::string n = std::to_string(i + 1);
    headers.push_back(
        {"header" + n, "header", "hdr", "<w:p><w:r><w:t>Header " + n + "</w:t></w:r></w:p>"});
    const std::string sect =
        "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdPart" + n + "\"/></w:sectPr>";
    // A section's properties stand in its last paragraph, except for the last section, whose
    // properties stand directly in the body after all paragraphs. With three sections the body
    // holds "Section 1", "Section 2", "Last" and then the third sectPr.
    body += i + 1 < sections
                ? "<w:p><w:pPr>" + sect + "</w:pPr><w:r><w:t>Section " + n + "</w:t></w:r></w:p>"
                : "<w:p><w:r><w:t>Last</w:t></w:r></w:p>" + sect;
  }
  auto model = LoadedModel(PackageWithParts(body, "", headers));
  state.counters["sections"] = model->Sections()->Count();
  SaveAlone(state, *model);
}
BENCHMARK(BM_SaveHeadersInSections)->Unit(benchmark::kMillisecond)->Iterations(2);

// 10,000 drawings of one picture (inline and floating in turn) and 1,000 text boxes, in
// paragraphs of their own; the picture is stored once.
std::unique_ptr<DocumentModel> DrawingsModel(int32_t drawings, int32_t boxes) {
  RegisterFormatsOnce();
  auto model = DocumentModel::CreateNew();
  auto* story = static_cast<PieceTable*>(model->MainPart());
  const std::vector<uint8_t> png = qv::platform::imaging::EncodeImage(
      qv::platform::imaging::Bitmap(64, 32), qv::platform::imaging::ImageFormat::Png, {});
  std::unique_ptr<OfficeImage> source = OfficeImage::CreateImage(png);
  // The key has to be worked out before the next line moves the image into the cache. After that
  // only the pointer returned by AddImage is used for the floating pictures.
  const int32_t key = source->CalculateCrc32();
  OfficeImage* cached = model->GetImageCache()->AddImage(std::move(source), key);
  // One batch around all insertions, closed before the model is returned.
  model->BeginUpdate();
  for (int32_t i = 0; i < drawings + boxes; ++i) {
    const int32_t at = story->DocumentEndLogPosition();
    story->InsertText(at, u"Drawing ");
    // "Drawing " has 8 characters, so the drawing goes right behind the text. If the text is
    // changed, the 8 has to change with it.
    const int32_t anchorAt = at + 8;
    // The first drawings are pictures, inline for even numbers and floating for odd ones; the
    // numbers from drawings up are text boxes. In a full run 0 to 9,999 give 5,000 of each picture
    // kind, and 10,000 to 10,999 are the boxes.
    if (i >= drawings) {
      FloatingObjectAnchorRun* anchor = story->InsertFloatingObjectAnchor(anchorAt);
      TextBoxContentType* box = TextBoxContentType::Create(model.get());
      // The box has a piece table of its own, so position 0 is the start of the box's text and not
      // of the main story.
      box->GetPieceTable()->InsertText(0, u"Text box " + qv::core::U16(std::to_string(i)));
      anchor->SetContent(std::make_unique<TextBoxFloatingObjectContent>(anchor, box));
      anchor->GetFloatingObjectProperties().SetActualSize({2880, 1440});
    } else if (i % 2 == 0) {
      story->InsertInlinePicture(anchorAt, OfficeImage::CreateImage(png));
    } else {
      FloatingObjectAnchorRun* anchor = story->InsertFloatingObjectAnchor(anchorAt);
      // The floating pictures refer to the cached image by reference, while each inline picture
      // above is made from the same PNG bytes again. The size 1440 by 720 keeps the 2 to 1 shape
      // of the 64 by 32 bitmap.
      OfficeImageReference reference(model->GetImageCache(), cached);
      anchor->SetContent(std::make_unique<PictureFloatingObjectContent>(anchor, reference));
      anchor->GetFloatingObjectProperties().SetActualSize({1440, 720});
      anchor->GetFloatingObjectProperties().SetTextWrapType(DrawingObjectTextWrapType::Square);
    }
    // The end position is asked for again because the text and the drawing have moved it. The new
    // paragraph is where the next drawing goes, so the story ends with an empty one.
    story->InsertParagraphs(story->DocumentEndLogPosition(), 1);
  }
  model->EndUpdate();
  return model;
}

void BM_SaveDrawingsAndTextBoxes(benchmark::State& state) {
  auto model = DrawingsModel(qv::bench::Scaled32(10'000), qv::bench::Scaled32(1'000));
  SaveAlone(state, *model);
}
BENCHMARK(BM_SaveDrawingsAndTextBoxes)->Unit(benchmark::kMillisecond)->Iterations(2);

// The document of the save bench above, as our writer stores it, loaded; LibreOffice's text
// conversion of the same file beside it.
const std::vector<uint8_t>& DrawingsDocument() {
  // Written by our own writer, so what the load benches read depends on the save code: a change
  // there can alter these figures without any change in the reader. The model is freed once the
  // bytes are taken.
  static const std::vector<uint8_t> bytes = [] {
    auto model = DrawingsModel(qv::bench::Scaled32(10'000), qv::bench::Scaled32(1'000));
    qv::core::MemoryStream stream;
    model->SaveDocument(stream, F::OpenXml, u"drawings.docx");
    return stream.Data();
  }();
  return bytes;
}

double ourDrawingsLoadSeconds = 0;

void BM_LoadDrawingsAndTextBoxes(benchmark::State& state) {
  LoadAlone(state, DrawingsDocument(), &ourDrawingsLoadSeconds);
}
BENCHMARK(BM_LoadDrawingsAndTextBoxes)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LibreOfficeDrawingsToText(benchmark::State& state) {
  TimeLibreOffice(state, "qv-bench-wp-docx-drawings", "drawings.docx", DrawingsDocument(), kToText,
                  ourDrawingsLoadSeconds);
}
BENCHMARK(BM_LibreOfficeDrawingsToText)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// VML styles through the VML style parser, as the reader parses the style of each shape.
void BM_ParseVmlStyles(benchmark::State& state) {
  const int32_t styles = qv::bench::Scaled32(100'000);
  auto model = DocumentModel::CreateNew();
  const auto& units = *model->GetUnitConverter();
  std::vector<qv::core::String> texts;
  texts.reserve(static_cast<size_t>(styles));
  // The texts are made before the loop, so only parsing is timed. The remainders vary the values:
  // style 523 has margin-left 23.5pt, margin-top 223pt, height 43pt, z-index 523 and rotation 163.
  for (int32_t i = 0; i < styles; ++i)
    texts.push_back(
        qv::core::U16("position:absolute;margin-left:" + std::to_string(i % 500) +
                      ".5pt;margin-top:" + std::to_string(i % 300) + "pt;width:144pt;height:" +
                      std::to_string(20 + i % 100) + "pt;z-index:" + std::to_string(i) +
                      ";mso-position-horizontal-relative:margin;mso-width-percent:400;rotation:" +
                      std::to_string(i % 360)));
  int64_t total = 0;
  for (auto _ : state) {
    for (const qv::core::String& text : texts) {
      // A new parser for each style, since the results stay in its Size, Offset and Rotation
      // members and values of one style could otherwise show up in the next. The unit converter
      // belongs to the model, which therefore has to live through the loop.
      InlinePictureCssParser parser(units, {2880, 1440});
      parser.ParseAttribute(text);
      total += parser.Size.Height + parser.Offset.X + parser.Rotation;
    }
  }
  // Using the sum keeps the compiler from dropping the parsing as work without a result.
  benchmark::DoNotOptimize(total);
  state.counters["styles"] = styles;
}
BENCHMARK(BM_ParseVmlStyles)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
