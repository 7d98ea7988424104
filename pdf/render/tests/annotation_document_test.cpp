// Documents of annotations loaded, their missing appearances built and saved: one with
// every subtype written here as object syntax, and one LibreOffice exports with notes and
// links. qpdf checks each result and lists its annotations, which equal the original's
// key for key apart from "AP" and a rewritten "Rect"; pdftoppm and our renderer both draw
// the built appearances inside the annotations' rectangles.
#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/stream.h"
#include "pdf/model/annotations/annotations.h"
#include "pdf/render/tests/render_fixture.h"
#include "platform/imaging/image_codecs.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

namespace img = platform::imaging;

// One annotation per subtype on a page of 400 by 500; each appearance-building one with a
// rectangle of its own, named by the tag after its subtype.
std::string EverySubtypeFile() {
  // An entry's place in this list fixes its object number, the first being object 10, so a new
  // entry before the widget shifts the widget's number. The rectangles as written don't overlap,
  // which lets ink found in one be credited to its own annotation. Many entries carry keys that
  // only have to survive the save, such as the nested /Measure dictionaries.
  const std::vector<std::string> annotations = {
      "/Subtype /Text /Rect [10 450 40 480] /Name /Comment /C [1 0.8 0] /T (Reviewer) "
      "/Contents (A note) /Open false",
      "/Subtype /Circle /Rect [60 440 140 490] /C [1 0 0] /IC [0 1 0] /BS << /W 3 >> /RD [2 2 2 2]",
      "/Subtype /Square /Rect [160 440 240 490] /C [0 0 1] /BE << /S /C /I 1 >> /CA 0.8",
      "/Subtype /Ink /Rect [260 440 390 490] /C [0.5 0 0.5] /InkList [[265 445 300 485 330 450 "
      "385 480]] /BS << /W 2 >>",
      "/Subtype /Caret /Rect [10 380 40 410] /C [0 0.5 0]",
      "/Subtype /Highlight /Rect [60 380 240 410] /C [1 1 0] /QuadPoints [60 410 240 410 60 380 "
      "240 380]",
      "/Subtype /Underline /Rect [260 380 390 410] /C [1 0 0] /QuadPoints [260 410 390 410 260 "
      "380 390 380]",
      "/Subtype /Squiggly /Rect [10 320 190 350] /C [0 0 1] /QuadPoints [10 350 190 350 10 320 "
      "190 320]",
      "/Subtype /StrikeOut /Rect [210 320 390 350] /C [0 0 0] /QuadPoints [210 350 390 350 210 "
      "320 390 320]",
      "/Subtype /Line /Rect [10 230 190 300] /C [1 0 0] /L [20 240 180 290] /LE [/OpenArrow "
      "/ClosedArrow] /IC [1 0.5 0] /BS << /W 2 >> /LL 5 /Cap true /CO [3 -4]",
      "/Subtype /PolyLine /Rect [210 230 390 300] /C [0 0 1] /Vertices [220 240 260 290 300 240 "
      "380 290] /LE [/Circle /Square] /IT /PolyLineDimension",
      "/Subtype /Polygon /Rect [10 110 190 210] /C [0 0.4 0] /IC [0.8 1 0.8] /Vertices [30 130 "
      "170 130 170 190 30 190] /IT /PolygonCloud /BE << /S /C /I 1 >>",
      "/Subtype /Polygon /Rect [210 110 390 210] /C [0.4 0 0] /Vertices [220 120 380 140 300 200] "
      "/Measure << /Type /Measure /Subtype /RL /R (1 in = 1 ft) /X [<< /U (ft) /C 0.0138 /D 100 "
      ">>] /D [<< /U (ft) /C 1 >>] /A [<< /U (sq ft) /C 1 >>] >>",
      "/Subtype /Link /Rect [10 60 60 90] /Border [0 0 1] /A << /S /URI /URI (https://example.org) "
      ">>",
      "/Subtype /Link /Rect [70 60 120 90] /Dest [3 0 R /Fit] /H /O",
      "/Subtype /FileAttachment /Rect [130 60 150 80] /Name /Paperclip /Desc (The file) /FS << "
      "/Type /Filespec /F (a.txt) /UF (a.txt) >>",
      "/Subtype /FreeText /Rect [160 60 260 90] /DA (/Helv 10 Tf 0 g) /Contents (Free) /Q 1 /DS "
      "(font: 10pt Helvetica) /BE << /S /C /I 1 >> /CL [160 60 150 40 140 40] /IT "
      "/FreeTextCallout",
      "/Subtype /Redact /Rect [270 60 300 90] /OverlayText (Gone) /QuadPoints [270 90 300 90 270 "
      "60 300 60]",
      "/Subtype /Stamp /Rect [310 60 390 90] /Name /Approved",
      "/Subtype /Widget /Rect [10 10 110 40] /FT /Tx /T (name) /MK << /BG [0.9 0.9 1] /BC [0 0 1] "
      ">> /BS << /W 1 /S /I >> /H /P",
      "/Subtype /Movie /Rect [130 10 160 40] /Movie << /F (m.mov) >>",
      "/Subtype /Watermark /Rect [170 10 200 40] /FixedPrint << /Type /FixedPrint >>",
  };
  // /Fields names the widget by number: it stands at index 19 of the list, so it is object 10 + 19
  // = 29. The page content in object 4 is a pale square of 5 by 5 at the origin, outside every
  // annotation rectangle, so it can't pass for a drawn appearance.
  std::map<int, std::string> objects = {
      {1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [29 0 R] >> >>"},
      {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
      {4, test::StreamBody("", "0.95 g 0 0 5 5 re f")}};
  std::string annots;
  for (size_t i = 0; i < annotations.size(); ++i) {
    const int number = 10 + static_cast<int>(i);
    // /P points back to object 3, the page, which is added only after this loop because its
    // /Annots array needs the numbers gathered here.
    objects[number] = "<< /Type /Annot /P 3 0 R " + annotations[i] + " >>";
    annots += std::to_string(number) + " 0 R ";
  }
  objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 500] /Contents 4 0 R /Annots [" +
               annots + "] >>";
  return test::ObjectsFile(objects);
}

// A JSON value with references made "R" and numbers compared within a thousandth.
bool SameJsonValue(const rapidjson::Value& a, const rapidjson::Value& b) {
  // qpdf writes a reference as a string such as "12 0 R". Saving may renumber objects, so two
  // references count as equal whatever they point to, while a reference against a direct value is
  // a difference. Only generation 0 is recognised; other strings fall through to the plain
  // comparison at the end.
  const auto isReference = [](const rapidjson::Value& v) {
    if (!v.IsString()) return false;
    const std::string s = v.GetString();
    return s.size() > 4 && s.compare(s.size() - 4, 4, " 0 R") == 0;
  };
  if (isReference(a) || isReference(b)) return isReference(a) && isReference(b);
  // Numbers may be rewritten with other digits, so 0.0138 and 0.01380001 have to pass. This must
  // come before the final ==, which compares numbers exactly.
  if (a.IsNumber() && b.IsNumber()) return std::fabs(a.GetDouble() - b.GetDouble()) < 1e-3;
  // Order counts in arrays: the same coordinates in another sequence are a difference.
  if (a.IsArray() && b.IsArray()) {
    if (a.Size() != b.Size()) return false;
    for (rapidjson::SizeType i = 0; i < a.Size(); ++i)
      if (!SameJsonValue(a[i], b[i])) return false;
    return true;
  }
  if (a.IsObject() && b.IsObject()) {
    // With equal member counts, finding each key of `a` in `b` is enough to show that neither has
    // a key the other lacks. The order of the keys doesn't matter.
    if (a.MemberCount() != b.MemberCount()) return false;
    for (auto it = a.MemberBegin(); it != a.MemberEnd(); ++it) {
      const auto other = b.FindMember(it->name);
      if (other == b.MemberEnd() || !SameJsonValue(it->value, other->value)) return false;
    }
    return true;
  }
  // Strings, booleans and nulls end here, as do values of different kinds, which compare unequal.
  return a == b;
}

// Flattens a value to one line for failure messages only; nothing is compared through this text.
// Nested arrays and dictionaries recurse, and what is no string, number, boolean, array or object
// prints as null.
std::string JsonText(const rapidjson::Value& v) {
  if (v.IsString()) return v.GetString();
  if (v.IsNumber()) return std::to_string(v.GetDouble());
  if (v.IsBool()) return v.GetBool() ? "true" : "false";
  if (v.IsArray()) {
    std::string s = "[";
    for (const auto& e : v.GetArray()) s += JsonText(e) + " ";
    return s + "]";
  }
  if (v.IsObject()) {
    std::string s = "<<";
    for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it)
      s += std::string(it->name.GetString()) + " " + JsonText(it->value) + " ";
    return s + ">>";
  }
  return "null";
}

// The dictionaries of the first page's annotations, in order, from qpdf --json.
struct QpdfAnnotations {
  // Owns all the values that `Dictionaries` points into, so it must live as long as those pointers
  // are used and must not be parsed into again.
  rapidjson::Document Json;
  std::vector<const rapidjson::Value*> Dictionaries;
};

// Returns void because the ASSERT macros leave the function with a plain return. A failure here
// ends only this function, not the caller, which then sees whatever `result` holds so far. An exit
// code of 0 is demanded, so a file qpdf merely warns about, which gives 3, fails too.
void ReadQpdfAnnotations(const std::string& file, QpdfAnnotations& result) {
  std::string output;
  ASSERT_EQ(qv::test::RunProgram({"qpdf", "--json", file}, output), 0) << output;
  result.Json.Parse(output.c_str());
  ASSERT_FALSE(result.Json.HasParseError());
  // The second element of the "qpdf" array maps names such as "obj:3 0 R" to the objects; the
  // first holds general data about the file.
  const rapidjson::Value& objects = result.Json["qpdf"][1];
  // Follows one reference: "12 0 R" is looked up as "obj:12 0 R", and a number that is not in the
  // file gives null, which the assertions below turn into a failure.
  const auto value = [&](const std::string& reference) -> const rapidjson::Value* {
    const auto it = objects.FindMember(("obj:" + reference).c_str());
    return it == objects.MemberEnd() ? nullptr : &it->value["value"];
  };
  for (auto it = objects.MemberBegin(); it != objects.MemberEnd(); ++it) {
    // Stream objects have "stream" in place of "value" and are passed over, as are objects that
    // are not dictionaries.
    if (!it->value.HasMember("value") || !it->value["value"].IsObject()) continue;
    const rapidjson::Value& dictionary = it->value["value"];
    const auto type = dictionary.FindMember("/Type");
    const auto annots = dictionary.FindMember("/Annots");
    // Both keys must be found before the type is read. A page without /Annots is skipped, so the
    // page used is the first in the listing that has annotations.
    if (type == dictionary.MemberEnd() || annots == dictionary.MemberEnd() ||
        std::string(type->value.GetString()) != "/Page")
      continue;
    // /Annots may be the array itself or a reference to it, and a writer is free to change one
    // into the other. Both forms are resolved here, and likewise for each element below, so that
    // the two files can be compared.
    const rapidjson::Value* list = &annots->value;
    if (list->IsString()) list = value(list->GetString());
    ASSERT_TRUE(list && list->IsArray());
    for (const auto& element : list->GetArray()) {
      const rapidjson::Value* annotation =
          element.IsString() ? value(element.GetString()) : &element;
      ASSERT_TRUE(annotation && annotation->IsObject());
      result.Dictionaries.push_back(annotation);
    }
    return;
  }
  FAIL() << "no page with annotations";
}

// The pixels of the page drawn by pdftoppm and by us at 96 dpi.
struct DrawnPages {
  img::Bitmap Peer;
  img::Bitmap Ours;
};

// `file` and `bytes` must be the same document: pdftoppm reads the file from disk, our renderer
// the bytes in memory.
void DrawBoth(const qv::test::TempDir& dir, const std::string& file, const std::string& bytes,
              DrawnPages& pages) {
  const std::string prefix = core::U8(dir.File(u"peer"));
  std::string log;
  ASSERT_EQ(
      qv::test::RunProgram({"pdftoppm", "-r", "96", "-png", "-singlefile", file, prefix}, log), 0)
      << log;
  // With -singlefile pdftoppm adds just ".png" to the prefix, without a page number.
  const std::string png = qv::test::ReadFile(core::U16(prefix + ".png"));
  pages.Peer = img::DecodePng(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(png.data()), png.size()));
  // A fresh document is loaded from the bytes, so appearances built by BuildAndSave show up only
  // if they were really written to the saved file.
  PDFDocument document;
  test::LoadBytes(document, bytes);
  // The canvas takes its size from the peer's image, since 400 points at 96 dpi are 533.33 pixels
  // and the rounding is pdftoppm's choice. It starts opaque white, the colour ColoursIn takes for
  // empty paper.
  platform::graphics::ArgbImageCanvas canvas(pages.Peer.Width(), pages.Peer.Height(), 0xFFFFFFFF);
  PDFRenderParameters parameters;
  parameters.Canvas = &canvas;
  parameters.Rect = {0, 0, pages.Peer.Width(), pages.Peer.Height()};
  // The same resolution as the -r 96 given to pdftoppm, and the scale ColoursIn uses to find the
  // rectangles; the three must change together.
  parameters.ScaleFactor = 96.0f / 72;
  PDFRenderPage(*document.Pages().GetPage(0), parameters);
  pages.Ours = canvas.ToBitmap();
}

// The colours inside a page rectangle (PDF units, origin at the bottom left), white
// always among them.
size_t ColoursIn(const img::Bitmap& bitmap, const core::RectF& rect, float pageHeight) {
  const float scale = 96.0f / 72;
  // White is put in beforehand, so a result of 2 or more means at least one pixel of another
  // colour, even where a highlight fills the whole area and leaves no white.
  std::set<uint32_t> colours = {0xFFFFFF};
  // Flips y and leaves out a border of about one pixel, where rounding or a neighbour's smoothed
  // edge could add a colour. For the circle's /Rect [60 440 140 490] on a page 500 high, y runs
  // from 14 to 78 and x from 81 to 184.
  for (int32_t y = static_cast<int32_t>((pageHeight - rect.Top) * scale) + 1;
       y < static_cast<int32_t>((pageHeight - rect.Bottom) * scale) - 1; ++y)
    for (int32_t x = static_cast<int32_t>(rect.Left * scale) + 1;
         x < static_cast<int32_t>(rect.Right * scale) - 1; ++x)
      if (x >= 0 && y >= 0 && x < bitmap.Width() && y < bitmap.Height())
        colours.insert(bitmap.Pixel(x, y) & 0xFFFFFF);
  return colours.size();
}

// Loads the bytes, builds every annotation's missing appearance, saves.
std::string BuildAndSave(const std::string& bytes, std::vector<core::String>& subtypes,
                         std::vector<core::RectF>& rects) {
  PDFDocument document;
  test::LoadBytes(document, bytes);
  // Every annotation of the first page is visited, also those of subtypes the tests don't expect
  // to see drawn. Both output vectors are appended to, never cleared, so callers pass them empty
  // and may use one index for both.
  for (const Ref<PDFCustomAnnotation>& annotation :
       document.Pages().GetPage(0)->GetPageData()->Annotations()) {
    annotation->EnsureAppearanceForm(PDFAnnotationAppearanceState::asNormal);
    subtypes.push_back(annotation->GetTypeName());
    // Read after the appearance is built, because building may rewrite the rectangle, and the
    // drawing is looked for inside the new one.
    rects.push_back(annotation->Rect().ToRectF());
  }
  core::MemoryStream stream;
  document.SaveToStream(stream);
  return std::string(stream.Data().begin(), stream.Data().end());
}

// Annotations are paired by their position in /Annots, so a save that reordered them would fail
// even if all of them survived.
void ExpectSameAnnotations(const std::string& originalFile, const std::string& savedFile) {
  QpdfAnnotations original, saved;
  ReadQpdfAnnotations(originalFile, original);
  ReadQpdfAnnotations(savedFile, saved);
  // Must stop here on a mismatch, as the loop indexes both lists with one counter.
  ASSERT_EQ(original.Dictionaries.size(), saved.Dictionaries.size());
  for (size_t i = 0; i < original.Dictionaries.size(); ++i) {
    const rapidjson::Value& before = *original.Dictionaries[i];
    const rapidjson::Value& after = *saved.Dictionaries[i];
    SCOPED_TRACE(JsonText(before));
    // The union of both key sets lets one loop catch keys that were added as well as keys that
    // were lost.
    std::set<std::string> keys;
    for (const rapidjson::Value* d : {&before, &after})
      for (auto it = d->MemberBegin(); it != d->MemberEnd(); ++it)
        keys.insert(it->name.GetString());
    for (const std::string& key : keys) {
      // Building an appearance adds the first and may change the second; every other key has to
      // come through unchanged.
      if (key == "/AP" || key == "/Rect") continue;
      const auto a = before.FindMember(key.c_str());
      const auto b = after.FindMember(key.c_str());
      // These two are ASSERTs because the comparison below dereferences both iterators.
      ASSERT_TRUE(a != before.MemberEnd()) << key << " added: " << JsonText(after);
      ASSERT_TRUE(b != after.MemberEnd()) << key << " lost: " << JsonText(after);
      EXPECT_TRUE(SameJsonValue(a->value, b->value))
          << key << ": " << JsonText(a->value) << " became " << JsonText(b->value);
    }
  }
}

bool AnnotationPeersPresent() {
  for (const char* tool : {"qpdf", "pdftoppm"})
    if (qv::test::FindProgram(tool).empty()) return false;
  return true;
}

TEST(AnnotationDocument, EverySubtypeBuiltSavedAndDrawnByBoth) {
  if (!AnnotationPeersPresent()) QV_PEER_MISSING() << "qpdf or pdftoppm is not installed";
  const qv::test::TempDir dir;
  const std::string bytes = EverySubtypeFile();
  const std::string originalFile = core::U8(dir.Write(u"subtypes.pdf", bytes));
  std::vector<core::String> subtypes;
  std::vector<core::RectF> rects;
  const std::string saved = BuildAndSave(bytes, subtypes, rects);
  const std::string savedFile = core::U8(dir.Write(u"subtypes-saved.pdf", saved));
  std::string output;
  // As with --json, warnings alone already give an exit code other than 0 and fail the test.
  EXPECT_EQ(qv::test::RunProgram({"qpdf", "--check", savedFile}, output), 0) << output;
  ExpectSameAnnotations(originalFile, savedFile);
  DrawnPages pages;
  DrawBoth(dir, savedFile, saved, pages);
  // Subtypes that must leave visible ink. The rest, such as Link, Widget and Stamp, are in the
  // file only to show that their keys survive.
  const std::set<core::String> built = {u"Text",      u"Circle",    u"Square",    u"Ink",
                                        u"Caret",     u"Highlight", u"Underline", u"Squiggly",
                                        u"StrikeOut", u"Line",      u"PolyLine",  u"Polygon"};
  for (size_t i = 0; i < subtypes.size(); ++i) {
    if (!built.contains(subtypes[i])) continue;
    SCOPED_TRACE(core::U8(subtypes[i]));
    // 500 is the page height in the /MediaBox of EverySubtypeFile, needed to turn the rectangle
    // upside down.
    EXPECT_GE(ColoursIn(pages.Peer, rects[i], 500), 2u) << "pdftoppm draws nothing there";
    EXPECT_GE(ColoursIn(pages.Ours, rects[i], 500), 2u) << "we draw nothing there";
  }
}

TEST(AnnotationDocument, LibreOfficeNotesAndLinksKeepTheirKeys) {
  if (!AnnotationPeersPresent() || qv::test::FindProgram("soffice").empty())
    QV_PEER_MISSING() << "qpdf, pdftoppm or LibreOffice is not installed";
  const qv::test::TempDir dir;
  // Two notes and two links, one link to a web address and one to a bookmark in the text, so both
  // kinds of link target go through the save.
  dir.Write(u"notes.fodt",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
            "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
            "xmlns:xlink=\"http://www.w3.org/1999/xlink\" office:version=\"1.2\" "
            "office:mimetype=\"application/vnd.oasis.opendocument.text\"><office:body>"
            "<office:text><text:p>A paragraph with a note<office:annotation><dc:creator>Reviewer"
            "</dc:creator><text:p>The note.</text:p></office:annotation> and a <text:a "
            "xlink:type=\"simple\" xlink:href=\"https://example.org/page\">link</text:a>.</text:p>"
            "<text:p>An <text:a xlink:type=\"simple\" xlink:href=\"#Target\">inner link</text:a>"
            "<office:annotation><dc:creator>Other</dc:creator><text:p>Second note.</text:p>"
            "</office:annotation></text:p><text:p><text:bookmark text:name=\"Target\"/>Target."
            "</text:p></office:text></office:body></office:document>");
  // A profile inside the temporary directory keeps the run apart from the user's settings and from
  // a LibreOffice that is already open.
  const std::string profile = "-env:UserInstallation=file://" + core::U8(dir.File(u"profile"));
  std::string output;
  // Notes reach the PDF as annotations because ExportNotes is switched on; the result takes the
  // source's base name in the output directory, out/notes.pdf.
  ASSERT_EQ(
      qv::test::RunProgram(
          {"soffice", profile, "--headless", "--convert-to",
           "pdf:writer_pdf_Export:{\"ExportNotes\":{\"type\":\"boolean\",\"value\":\"true\"}}",
           "--outdir", core::U8(dir.File(u"out")), core::U8(dir.File(u"notes.fodt"))},
          output),
      0)
      << output;
  const std::string originalFile = core::U8(dir.File(u"out/notes.pdf"));
  const std::string bytes = qv::test::ReadFile(core::U16(originalFile));
  std::vector<core::String> subtypes;
  std::vector<core::RectF> rects;
  const std::string saved = BuildAndSave(bytes, subtypes, rects);
  // Makes sure the export really produced both kinds, without which the key comparison would prove
  // little.
  EXPECT_NE(std::find(subtypes.begin(), subtypes.end(), u"Text"), subtypes.end());
  EXPECT_NE(std::find(subtypes.begin(), subtypes.end(), u"Link"), subtypes.end());
  const std::string savedFile = core::U8(dir.Write(u"notes-saved.pdf", saved));
  EXPECT_EQ(qv::test::RunProgram({"qpdf", "--check", savedFile}, output), 0) << output;
  ExpectSameAnnotations(originalFile, savedFile);
  DrawnPages pages;
  DrawBoth(dir, savedFile, saved, pages);
  // 595 by 842 points is an A4 page, so this asks only that we draw something anywhere on it. On a
  // smaller page the bounds test in ColoursIn drops the excess. The peer's image serves here just
  // for the size.
  EXPECT_GE(ColoursIn(pages.Ours, core::RectF{0, 842, 595, 0}, 842), 2u);
}

}  // namespace
}  // namespace qv::pdf
