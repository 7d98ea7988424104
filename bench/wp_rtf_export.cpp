// The RTF writer's parts at scale: escaping 10 MB of Latin, Cyrillic and CJK text through the
// 1252 and 932 builders; 10 MB of hex; the character and paragraph properties of 100,000
// runs over 1,000 fonts and colours; a table of 10,000 rows holding nested tables; and, on
// the reader's side of the list levels, 9,000 \listlevel groups of a list table; and the save
// of a 100,000-paragraph document with styles, lists, tables, notes, fields and 10 MB of
// pictures (with QV_BENCH_PEERS=1 beside LibreOffice's conversion of the same document,
// given as DOCX, to RTF in the same run); a style sheet of 10,000 styles in deep parent
// chains; 10,000 floating pictures and text boxes; and the RTF of a one-paragraph document
// as a copy makes it, 10,000 times.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/image_codecs.h"
#include "tests/support/run_program.h"
#include "wordprocessor/formats/rtf/export/rtf_builder.h"
#include "wordprocessor/formats/rtf/export/rtf_content_exporter.h"
#include "wordprocessor/formats/rtf/export/rtf_export_helper.h"
#include "wordprocessor/formats/rtf/export/rtf_exporter.h"
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/server/format_registration.h"

namespace {

namespace wp = qv::wp;
namespace core = qv::core;

// Several benchmarks load documents, and the static makes the registration run once in the
// process, on the first load.
void RegisterRtfExportBenchFormatsOnce() {
  static const bool done = [] {
    wp::RegisterWordProcessorFormats();
    return true;
  }();
  (void)done;
}

// Latin with accents, Cyrillic and Japanese in equal thirds.
core::String MixedText(size_t units) {
  const core::String piece =
      u"Déjà vu, naïve café — Съешь же ещё этих мягких булок 日本語のテキストを書く ";
  core::String text;
  // The loop adds whole pieces and may pass `units` by less than one piece; the extra room saves a
  // reallocation at the end.
  text.reserve(units + piece.size());
  while (text.size() < units) text += piece;
  // Cut to the exact length, so that the byte count is the same in every run. All characters of
  // the piece are single UTF-16 units, so the cut cannot split a surrogate pair.
  text.resize(units);
  return text;
}

void BM_EscapeText(benchmark::State& state) {
  const int32_t codePage = static_cast<int32_t>(state.range(0));
  // 5,000,000 UTF-16 units of two bytes are the 10 MB of a full run, which is why the byte count
  // below doubles the size.
  const core::String text = MixedText(static_cast<size_t>(qv::bench::Scaled(5'000'000)));
  for (auto _ : state) {
    // 932 is a double-byte code page and gets the builder made for those. The builder gathers its
    // output, so every pass needs a new one, or the content would grow from pass to pass.
    std::unique_ptr<wp::RtfBuilder> builder = codePage == 932
                                                  ? std::make_unique<wp::DBCSRtfBuilder>(codePage)
                                                  : std::make_unique<wp::RtfBuilder>(codePage);
    builder->WriteText(text);
    benchmark::DoNotOptimize(builder->RtfContent().Length());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size() * 2));
}
BENCHMARK(BM_EscapeText)->Arg(1252)->Arg(932)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Hex(benchmark::State& state) {
  std::vector<uint8_t> bytes(static_cast<size_t>(qv::bench::Scaled(10'000'000)));
  // The multiplier is odd, so any 256 bytes in a row hold every byte value once: the first are 7,
  // 138 and 13.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 131 + 7);
  for (auto _ : state) {
    wp::RtfBuilder builder(1252);
    builder.WriteByteArrayAsHex(bytes);
    benchmark::DoNotOptimize(builder.RtfContent().Length());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Hex)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reads RTF text into a new model. The formats are registered before the model is made and filled.
// The stream, the options and the importer end with the call; the caller owns the model. Most
// benchmarks call it before their loop, so that the reading is not timed.
std::unique_ptr<wp::DocumentModel> LoadRtfForExport(const std::string& rtf) {
  RegisterRtfExportBenchFormatsOnce();
  std::unique_ptr<wp::DocumentModel> model = wp::DocumentModel::CreateNew();
  wp::RtfDocumentImporterOptions options;
  core::MemoryStream stream(rtf.data(), rtf.size());
  wp::RtfImporter importer(model.get(), &options);
  importer.Import(stream);
  return model;
}

// 100,000 runs, ten to a paragraph, each in one of 1,000 fonts and 1,000 colours.
std::string DocumentOfFormattedRuns(int32_t runs) {
  std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl";
  for (int32_t f = 0; f < 1000; ++f)
    rtf += "{\\f" + std::to_string(f) + " Font Family " + std::to_string(f) + ";}";
  // The lone semicolon is entry 0, the automatic colour. Colour c of the loop is therefore \cf c +
  // 1.
  rtf += "}{\\colortbl;";
  // All 1,000 colours differ and every part stays within a byte: c = 999 gives red 231, green 249
  // and blue 62.
  for (int32_t c = 0; c < 1000; ++c)
    rtf += "\\red" + std::to_string(c % 256) + "\\green" + std::to_string(c / 4 % 256) + "\\blue" +
           std::to_string(c / 16) + ";";
  rtf += "}";
  for (int32_t r = 0; r < runs; ++r) {
    if (r % 10 == 0)
      rtf += "\\pard\\fi" + std::to_string(r % 720) + "\\li720\\sb" + std::to_string(r % 240) +
             "\\qj\\sl276\\slmult1 ";
    // The braces end the formatting with the run, so nothing leaks into the next. Run 15 has font
    // 15, colour 16, bold, underline and \fs31, which is 15.5 points. Neighbouring runs always
    // differ in font.
    rtf += "{\\f" + std::to_string(r % 1000) + "\\cf" + std::to_string(r % 1000 + 1) +
           (r % 3 == 0 ? "\\b" : "") + (r % 5 == 0 ? "\\ul" : "") + "\\fs" +
           std::to_string(16 + r % 20) + " run " + std::to_string(r) + " }";
    if (r % 10 == 9) rtf += "\\par\n";
  }
  return rtf + "}";
}

void BM_CharacterAndParagraphProperties(benchmark::State& state) {
  std::unique_ptr<wp::DocumentModel> model =
      LoadRtfForExport(DocumentOfFormattedRuns(qv::bench::Scaled32(100'000)));
  wp::RtfDocumentExporterOptions options;
  auto* story = static_cast<wp::PieceTable*>(model->MainPieceTable());
  for (auto _ : state) {
    // A new exporter and a new helper for every pass, so that no output or collected state of the
    // previous pass is carried over.
    wp::RtfContentExporter exporter(model.get(), options, std::make_shared<wp::RtfExportHelper>());
    // Paragraphs are written one by one straight through the exporter, which leaves the writing of
    // a whole document out of the measurement.
    for (int32_t i = 0; i < story->Paragraphs().Count(); ++i)
      exporter.ExportParagraphCore(*static_cast<wp::Paragraph*>(story->Paragraphs().GetItem(i)), 0,
                                   0, -1);
    benchmark::DoNotOptimize(exporter.Builder().RtfContent().Length());
  }
  state.counters["paragraphs"] = story->Paragraphs().Count();
}
BENCHMARK(BM_CharacterAndParagraphProperties)->Unit(benchmark::kMillisecond)->Iterations(2);

// 10,000 rows of three cells; every tenth row holds a nested table of two rows.
std::string DocumentOfTable(int32_t rows) {
  std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}";
  // In RTF the properties of a cell stand before the \cellx that closes it, so the top border
  // belongs to the first cell and the shading to the second. The numbers after \cellx are right
  // edges in twips.
  const std::string definition =
      "\\trowd\\trgaph108\\trleft-108\\clbrdrt\\brdrs\\brdrw10\\cellx2000\\clcbpat1\\cellx4000"
      "\\cellx6000";
  for (int32_t r = 0; r < rows; ++r) {
    rtf += definition;
    rtf += "\\pard\\intbl A" + std::to_string(r) + "\\cell\\pard\\intbl ";
    // The nested rows lie in the second outer cell, which the "B" below closes. \itap2 gives the
    // nesting depth and \nestcell ends a nested cell. The row's definition follows its cells in
    // \nesttableprops, and \nonesttables holds a paragraph for readers that don't know nested
    // tables.
    if (r % 10 == 0)
      for (int32_t n = 0; n < 2; ++n)
        rtf +=
            "\\pard\\intbl\\itap2 n1\\nestcell n2\\nestcell{\\*\\nesttableprops\\trowd"
            "\\cellx3000\\cellx3800\\nestrow}{\\nonesttables\\par}";
    rtf += "\\pard\\intbl B\\cell\\pard\\intbl C\\cell\\row\n";
  }
  // The \pard drops \intbl, so the last paragraph stands outside the table and ends it.
  return rtf + "\\pard\\par}";
}

void BM_TableWithNestedTables(benchmark::State& state) {
  std::unique_ptr<wp::DocumentModel> model =
      LoadRtfForExport(DocumentOfTable(qv::bench::Scaled32(10'000)));
  wp::RtfDocumentExporterOptions options;
  auto* story = static_cast<wp::PieceTable*>(model->MainPieceTable());
  // The text begins with the first row, so paragraph 0 lies in its first cell and leads to the
  // outer table. The nested tables are in second cells and cannot be picked up here. Text before
  // the table would break this lookup.
  auto* first = static_cast<wp::Paragraph*>(story->Paragraphs().GetItem(0));
  wp::Table& table = *static_cast<wp::TableCell*>(first->GetCellCore())->GetTable();
  for (auto _ : state) {
    wp::RtfContentExporter exporter(model.get(), options, std::make_shared<wp::RtfExportHelper>());
    benchmark::DoNotOptimize(exporter.ExportRtfTable(table));
  }
  // Counts the rows of the outer table.
  state.counters["rows"] = table.Rows().Count();
}
BENCHMARK(BM_TableWithNestedTables)->Unit(benchmark::kMillisecond)->Iterations(2);

// 1,000 lists of nine levels, each with its text, numbers, formatting and indents.
void BM_ReadListLevels(benchmark::State& state) {
  const int32_t lists = qv::bench::Scaled32(1'000);
  std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Symbol;}}{\\*\\listtable";
  for (int32_t l = 0; l < lists; ++l) {
    rtf += "{\\list\\listtemplateid" + std::to_string(l + 1) + "\\listhybrid";
    for (int32_t level = 0; level < 9; ++level)
      rtf += "{\\listlevel\\levelnfc" + std::to_string(level % 5) +
             "\\leveljc0\\levelfollow0\\levelstartat1{\\leveltext\\leveltemplateid" +
             std::to_string(67698703 + level) + "\\'02\\'0" + std::to_string(level) +
             ".;}{\\levelnumbers\\'01;}\\fi-360\\li" + std::to_string(720 * (level + 1)) +
             "\\jclisttab\\tx" + std::to_string(720 * (level + 1)) + "\\f0\\fs20}";
    // Every list has an id of its own, so that no two of them are taken for the same list.
    rtf += "{\\listname ;}\\listid" + std::to_string(l + 1) + "}";
  }
  rtf += "}x}";
  for (auto _ : state) {
    // Here the load is the measured work, unlike in the export benchmarks. The time includes
    // making the model and freeing it at the end of the pass.
    std::unique_ptr<wp::DocumentModel> model = LoadRtfForExport(rtf);
    benchmark::DoNotOptimize(model.get());
  }
  state.counters["levels"] = lists * 9;
}
BENCHMARK(BM_ReadListLevels)->Unit(benchmark::kMillisecond)->Iterations(2);

// 100,000 paragraphs: styled headings every 100th, list paragraphs, a field every 50th, a
// footnote every 100th and a table of 3 x 3 every 500th.
std::string DocumentToSave(int32_t paragraphs) {
  std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
      "{\\colortbl;\\red200\\green0\\blue0;}{\\stylesheet{\\fs22 Normal;}"
      "{\\s1\\sbasedon0\\b\\fs32 Heading 1;}{\\*\\cs2\\i Quote;}}"
      "{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}"
      "\\fi-360\\li720}\\listid3}}{\\*\\listoverridetable{\\listoverride\\listid3\\ls1}}\n";
  for (int32_t i = 0; i < paragraphs; ++i) {
    // A table has nine cell paragraphs and uses up nine numbers: the one it starts at, eight from
    // the addition and the loop's own step. The table at i = 499 covers 499 to 507 and the text
    // goes on with 508, so the paragraph total stays close to the number asked for. The table also
    // takes the place of the heading that 500 would give.
    if (i % 500 == 499) {
      for (int32_t row = 0; row < 3; ++row)
        rtf +=
            "\\trowd\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl a\\cell\\pard\\intbl "
            "b\\cell\\pard\\intbl c\\cell\\row\n";
      i += 8;
      continue;
    }
    if (i % 100 == 0) {
      rtf += "\\pard\\s1\\b\\fs32 Heading " + std::to_string(i) + "\\par\n";
      continue;
    }
    // All list paragraphs use the one list override, so they form a single list that runs through
    // the document between plain paragraphs.
    rtf += i % 3 == 0 ? "\\pard\\ls1 " : "\\pard ";
    rtf +=
        "Paragraph " + std::to_string(i) + " with {\\cs2\\i quoted} and {\\f1\\cf1 coloured} text";
    // The remainders 1 and 2 keep the fields and notes off the headings, which have remainder 0.
    // Paragraph 101 gets a field and paragraph 102 a footnote.
    if (i % 50 == 1) rtf += " {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}";
    // \chftn stands both in the text and in the note: the first is the reference mark, the second
    // repeats the number at the head of the note.
    if (i % 100 == 2) rtf += "{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} A note.}";
    rtf += ".\\par\n";
  }
  return rtf + "}";
}

// Distinct pictures of noise (which PNG cannot shrink), about `bytes` in all.
void AddNoisePictures(wp::DocumentModel& model, size_t bytes) {
  auto* story = static_cast<wp::PieceTable*>(model.MainPieceTable());
  const int32_t paragraphs = story->Paragraphs().Count();
  // The fixed seed gives the same pictures in every run and in both benchmarks that use them. It
  // runs on from picture to picture, which makes them distinct.
  uint32_t seed = 12345;
  const int32_t side = 180;  // about 97 KB of pixels each
  // 180 * 180 * 3 is 97,200 bytes, so 10,000,000 gives 102 + 1 = 103 pictures. The added one makes
  // up for the rounding down and ensures at least one picture.
  const size_t count = bytes / (side * side * 3) + 1;
  for (size_t n = 0; n < count; ++n) {
    qv::platform::imaging::Bitmap bitmap(side, side);
    for (int32_t y = 0; y < side; ++y)
      for (int32_t x = 0; x < side; ++x) {
        // A linear congruential step that relies on unsigned wraparound. The colours come from the
        // upper bytes, because the low bits of such a generator repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        bitmap.SetPixel(x, y,
                        qv::platform::imaging::MakeArgb(uint8_t(seed >> 24), uint8_t(seed >> 16),
                                                        uint8_t(seed >> 8)));
      }
    std::unique_ptr<wp::OfficeImage> image = wp::OfficeImage::CreateImage(
        qv::platform::imaging::EncodeImage(bitmap, qv::platform::imaging::ImageFormat::Png, {}));
    // Spreads the pictures evenly: with 103 pictures in 100,000 paragraphs, picture 51 goes into
    // paragraph 49,514. Multiplying first keeps the fraction, and n < count keeps the index below
    // the paragraph count.
    const int32_t paragraph = static_cast<int32_t>(n * static_cast<size_t>(paragraphs) / count);
    // The position is looked up anew for every picture, since each one inserted moves the text
    // behind it.
    story->InsertInlinePicture(story->Paragraphs().GetItem(paragraph)->LogPosition(),
                               std::move(image));
  }
}

// The document saved beside LibreOffice: 100,000 paragraphs and 10 MB of pictures.
std::unique_ptr<wp::DocumentModel> DocumentWithPictures() {
  // Both save benchmarks build their document here, so their times are for the same content.
  std::unique_ptr<wp::DocumentModel> model =
      LoadRtfForExport(DocumentToSave(qv::bench::Scaled32(100'000)));
  AddNoisePictures(*model, static_cast<size_t>(qv::bench::Scaled32(10'000'000)));
  return model;
}

// Carries the time of the last save from BM_SaveDocument to the LibreOffice benchmark. It stays 0
// if no save has run, so BM_SaveDocument has to be registered first.
double& OurSaveSeconds() {
  static double seconds = 0;
  return seconds;
}

void BM_SaveDocument(benchmark::State& state) {
  std::unique_ptr<wp::DocumentModel> model = DocumentWithPictures();
  for (auto _ : state) {
    // Timed by hand beside the library's own clock, because the other benchmark needs the seconds
    // and cannot read this one's state. The last iteration's time is kept.
    const auto start = std::chrono::steady_clock::now();
    wp::RtfExporter exporter(model.get(), nullptr);
    const core::String rtf = exporter.ExportToString();
    OurSaveSeconds() =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["MB"] = static_cast<double>(rtf.size()) / 1e6;
  }
  state.counters["paragraphs"] = model->MainPieceTable()->Paragraphs().Count();
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LibreOfficeDocxToRtf(benchmark::State& state) {
  const std::string soffice = qv::bench::PeerProgram(state, "soffice", "LibreOffice");
  // Leaves before the large document is built.
  if (soffice.empty()) return;
  std::unique_ptr<wp::DocumentModel> model = DocumentWithPictures();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qv-bench-wp-rtf-save";
  std::filesystem::create_directories(dir / "out");
  // The input is made from the model and written to disk before the loop, so the export to DOCX is
  // not part of LibreOffice's time.
  const std::vector<uint8_t> docx = model->InternalAPI()->GetDocumentOpenXmlContent();
  const std::string input = (dir / "big.docx").string();
  qv::core::WriteFileAtomic(
      qv::core::U16(input),
      std::string_view(reinterpret_cast<const char*>(docx.data()), docx.size()));
  // A profile of its own keeps the run apart from a LibreOffice the user has open, which could
  // otherwise take over the request. The path is absolute and starts with a slash, which completes
  // the file URL.
  const std::string profile = "-env:UserInstallation=file://" + (dir / "profile").string();
  std::string output;
  // An untimed start, so that the timed conversion is not the program's first run on this profile.
  qv::test::RunProgram({soffice, profile, "--headless", "--version"}, output);
  double seconds = 0;
  for (auto _ : state) {
    // The time covers the whole process: start, reading the DOCX, writing the RTF and exit.
    const auto start = std::chrono::steady_clock::now();
    qv::test::RunProgram({soffice, profile, "--headless", "--convert-to", "rtf", "--outdir",
                          (dir / "out").string(), input},
                         output);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  std::error_code ignored;  // a peer process may still hold its profile
  // This overload reports a failure in the error code and does not throw, so leftover files cannot
  // end the benchmark program.
  std::filesystem::remove_all(dir, ignored);
  // Without a save time there is nothing to compare, and the division would be by zero. A ratio
  // above 1 means LibreOffice took longer: 6 s against 2 s gives 3.
  if (OurSaveSeconds() > 0) {
    state.counters["ours_save_s"] = OurSaveSeconds();
    state.counters["ratio"] = seconds / OurSaveSeconds();
  }
}
// The work happens in another process, whose CPU time does not count for this one, so real time is
// reported.
BENCHMARK(BM_LibreOfficeDocxToRtf)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// 10,000 paragraph styles in 100 chains of 100 parents each, the children listed before
// their parents; the whole document saved.
void BM_StyleSheetOfDeepChains(benchmark::State& state) {
  const int32_t count = qv::bench::Scaled32(10'000);
  std::string rtf = "{\\rtf1{\\stylesheet{Normal;}";
  for (int32_t i = count; i >= 1; --i) {
    // Style 100 is based on 99 and so on down to 1, which is based on style 0, Normal; style 101
    // starts the next chain at 0 again. As i counts down, a parent's number is used before the
    // parent is defined, so the reader has to resolve it later.
    const int32_t parent = i % 100 == 1 ? 0 : i - 1;
    rtf += "{\\s" + std::to_string(i) + "\\sbasedon" + std::to_string(parent) + "\\fs" +
           std::to_string(20 + i % 8) + " Style " + std::to_string(i) + ";}";
  }
  // The one paragraph uses the style with the highest number, which in a full run is the end of a
  // chain of 100.
  rtf += "}\\pard\\s" + std::to_string(count) + " text\\par}";
  std::unique_ptr<wp::DocumentModel> model = LoadRtfForExport(rtf);
  for (auto _ : state) {
    wp::RtfExporter exporter(model.get(), nullptr);
    const core::String text = exporter.ExportToString();
    benchmark::DoNotOptimize(text.data());
  }
  // Taken from the model and not from `count`, so it shows how many styles the load really gave.
  state.counters["styles"] = model->ParagraphStyles().Count();
}
BENCHMARK(BM_StyleSheetOfDeepChains)->Unit(benchmark::kMillisecond)->Iterations(3);

// 10,000 floating objects, pictures and text boxes in turn, each with its placement.
void BM_FloatingObjectsAndTextBoxes(benchmark::State& state) {
  const int32_t count = qv::bench::Scaled32(10'000);
  std::unique_ptr<wp::DocumentModel> model = wp::DocumentModel::CreateNew();
  auto* story = static_cast<wp::PieceTable*>(model->MainPart());
  std::unique_ptr<wp::OfficeImage> image =
      wp::OfficeImage::CreateImage(qv::platform::imaging::EncodeImage(
          qv::platform::imaging::Bitmap(32, 32), qv::platform::imaging::ImageFormat::Png, {}));
  // Has to be calculated before the image is moved into the cache; afterwards `image` is null, and
  // the pointer the cache returns is used.
  const int32_t key = image->CalculateCrc32();
  wp::OfficeImage* cached = model->GetImageCache()->AddImage(std::move(image), key);
  // All picture objects share this one cached image, so the benchmark is about the objects and not
  // about many different pictures.
  const wp::OfficeImageReference reference(model->GetImageCache(), cached);
  for (int32_t i = 0; i < count; ++i) {
    story->InsertText(story->DocumentEndLogPosition(), u"Anchor paragraph ");
    // The end is asked for again, because the text just inserted has moved it. The anchor then
    // follows its text.
    wp::FloatingObjectAnchorRun* anchor =
        story->InsertFloatingObjectAnchor(story->DocumentEndLogPosition());
    if (i % 2 == 0) {
      anchor->SetContent(std::make_unique<wp::PictureFloatingObjectContent>(anchor, reference));
    } else {
      wp::TextBoxContentType* box = wp::TextBoxContentType::Create(model.get());
      // Position 0 is in the box's own story, not in the main one.
      box->GetPieceTable()->InsertText(0, u"Text in a box");
      anchor->SetContent(std::make_unique<wp::TextBoxFloatingObjectContent>(anchor, box));
    }
    wp::FloatingObjectProperties& p = anchor->GetFloatingObjectProperties();
    p.SetActualSize({1440, 720});
    // The pair repeats only after 15,000 objects, so in a full run no two objects have the same
    // offset. Object 7,000 gets 2000 and 1000.
    p.SetOffset({i % 5000, i % 3000});
    p.SetTextWrapType(wp::DrawingObjectTextWrapType::Square);
    anchor->SetName(u"Object " + core::U16(std::to_string(i)));
    // Puts 100 objects in a paragraph: the break comes after objects 99, 199 and so on.
    if (i % 100 == 99) story->InsertParagraph(story->DocumentEndLogPosition());
  }
  for (auto _ : state) {
    wp::RtfExporter exporter(model.get(), nullptr);
    const core::String text = exporter.ExportToString();
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
  }
  state.counters["objects"] = count;
}
BENCHMARK(BM_FloatingObjectsAndTextBoxes)->Unit(benchmark::kMillisecond)->Iterations(2);

// The RTF text of a one-paragraph document as a copy asks for it, 10,000 times.
void BM_CopyOneParagraph(benchmark::State& state) {
  std::unique_ptr<wp::DocumentModel> model =
      LoadRtfForExport("{\\rtf1\\pard\\b Copied {\\i paragraph} text\\par}");
  // With so little text, the fixed cost of producing an RTF document outweighs the cost of the
  // content. The repeats within one pass make that small time measurable.
  const int32_t copies = qv::bench::Scaled32(10'000);
  for (auto _ : state) {
    for (int32_t i = 0; i < copies; ++i) {
      const core::String text = model->InternalAPI()->GetDocumentRtfContent();
      benchmark::DoNotOptimize(text.data());
    }
  }
  state.counters["copies"] = copies;
}
BENCHMARK(BM_CopyOneParagraph)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
