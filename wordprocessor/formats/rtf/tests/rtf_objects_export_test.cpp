// Pictures, floating objects and text boxes as the RTF writer stores them: the picture
// group of each image format and its wrappers, the shape group of a floating object, and
// LibreOffice reading both back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/graphics/metafile.h"
#include "platform/storage/zip_archive.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/formats/rtf/export/rtf_exporter.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tests/picture_fixtures.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::wp::test {
namespace {

using platform::imaging::ImageFormat;

// Where a resolution is given, the picture's natural size is pixels * 1440 / dpi twips: 1000
// pixels at 36 per inch are 40000 twips.
std::unique_ptr<OfficeImage> RasterImage(ImageFormat format, int32_t w = 4, int32_t h = 4,
                                         double dpi = 0) {
  return OfficeImage::CreateImage(Encoded(format, w, h, 1, dpi));
}

// The WMF is derived from an EMF: its WMF bytes are loaded as a metafile and saved again, and the
// image is created from that result.
std::unique_ptr<OfficeImage> WmfImage() {
  std::unique_ptr<OfficeImage> emf = OfficeImage::CreateImage(EmfBytes(40, 30));
  return OfficeImage::CreateImage(
      platform::graphics::Metafile::Load(emf->GetWmfImageBytes()).Save());
}

// A document holding "abc", with the ways to place objects in it.
class RtfObjectsDocument {
 public:
  // The story pointer is taken from the model and is valid only as long as the model lives. With
  // "abc" in place, position 1, where the helpers insert, lies between "a" and "b".
  RtfObjectsDocument() {
    RegisterWordProcessorFormats();
    model = DocumentModel::CreateNew();
    story = static_cast<PieceTable*>(model->MainPart());
    story->InsertText(0, u"abc");
  }
  // The model is released by hand because members are destroyed only after the destructor's body,
  // which would be after the formats are unregistered.
  ~RtfObjectsDocument() {
    model.reset();
    UnregisterWordProcessorFormats();
  }
  // Each call exports the model and options as they are at that moment, so a change has to be made
  // before it.
  std::string Write() {
    RtfExporter exporter(model.get(), options);
    return core::U8(exporter.ExportToString());
  }
  FloatingObjectAnchorRun* FloatingPicture(std::unique_ptr<OfficeImage> image) {
    FloatingObjectAnchorRun* anchor = story->InsertFloatingObjectAnchor(1);
    std::unique_ptr<OfficeImageReference> reference = CreateImage(*model->GetImageCache(), image);
    anchor->SetContent(std::make_unique<PictureFloatingObjectContent>(anchor, *reference));
    // One inch by half an inch in twips. The expected shape edges are the offset plus this size,
    // unless a case sets another one.
    anchor->GetFloatingObjectProperties().SetActualSize({1440, 720});
    return anchor;
  }
  // The text goes into the box's own piece table, not into the main story, which gets only the
  // anchor.
  FloatingObjectAnchorRun* TextBox(const core::String& text) {
    FloatingObjectAnchorRun* anchor = story->InsertFloatingObjectAnchor(1);
    TextBoxContentType* box = TextBoxContentType::Create(model.get());
    box->GetPieceTable()->InsertText(0, text);
    anchor->SetContent(std::make_unique<TextBoxFloatingObjectContent>(anchor, box));
    anchor->GetFloatingObjectProperties().SetActualSize({2880, 1440});
    return anchor;
  }
  // The cast is unchecked: the anchor has to come from TextBox. One from FloatingPicture holds
  // content of another class.
  TextBoxProperties& BoxOf(FloatingObjectAnchorRun* anchor) {
    return static_cast<TextBoxFloatingObjectContent*>(anchor->GetContent())->GetTextBoxProperties();
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story = nullptr;
  // A case changes these options in its Build step, before Write hands them to the exporter.
  std::shared_ptr<RtfDocumentExporterOptions> options =
      std::make_shared<RtfDocumentExporterOptions>();
};

// Gives a TEST_F body the document and its helpers as its own members. The case tables do without
// it, since they make a document for each row.
class RtfObjectsExportFixture : public ::testing::Test, public RtfObjectsDocument {};

// Present and Absent are plain substrings searched for in the whole RTF, each on its own. Where
// the order of groups matters, the neighbouring pieces have to stand in one string, closing braces
// included.
struct RtfObjectCase {
  const char* Name;
  std::function<void(RtfObjectsDocument&)> Build;
  std::vector<std::string> Present;
  std::vector<std::string> Absent;
};

// Each case on a new document: what the RTF holds and what it must not.
void RunObjectCases(const std::vector<RtfObjectCase>& cases) {
  for (const RtfObjectCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Made inside the loop so that options and objects of one case do not reach the next; its
    // destructor also unregisters the formats before the following case registers them again.
    RtfObjectsDocument document;
    c.Build(document);
    const std::string rtf = document.Write();
    // A failure prints only the first 3000 characters, as the picture data in hex can be very
    // long.
    for (const std::string& s : c.Present)
      EXPECT_NE(rtf.find(s), std::string::npos) << s << "\n" << rtf.substr(0, 3000);
    for (const std::string& s : c.Absent) EXPECT_EQ(rtf.find(s), std::string::npos) << s;
  }
}

// The picture data follows its keywords after a space or a line break, as the row runs.
TEST(RtfPictureExport, PictureGroupsByFormatSizeAndWrapper) {
  RunObjectCases({
      {"JPEG inline without duplicate",
       [](RtfObjectsDocument& f) {
         // The options are untouched here, so the missing \nonshppict also shows that duplicates
         // are off by default.
         f.story->InsertInlinePicture(1, RasterImage(ImageFormat::Jpeg));
       },
       {"{\\*\\shppict{\\pict\\jpegblip\\picw", "\\picscalex100\\picscaley100", "ffd8ffe0"},
       {"\\nonshppict", "\\wmetafile8"}},
      {"GIF re-encoded as PNG, duplicated as WMF",
       [](RtfObjectsDocument& f) {
         // RTF has no picture keyword for GIF, so the data has to change format. The metafile copy
         // must directly follow the closed \shppict group, where readers that do not know that
         // group find it.
         f.options->Compatibility().SetDuplicateObjectAsMetafile(true);
         f.story->InsertInlinePicture(1, RasterImage(ImageFormat::Gif));
       },
       {"{\\*\\shppict{\\pict\\pngblip", "89504e470d0a1a0a", "}}{\\nonshppict{\\pict\\wmetafile8"},
       {"\\gif"}},
      {"EMF kept as EMF",
       [](RtfObjectsDocument& f) {
         f.story->InsertInlinePicture(1, OfficeImage::CreateImage(EmfBytes(40, 30)));
       },
       {"{\\*\\shppict{\\pict\\emfblip\\picw"},
       {}},
      {"WMF in a floating object: bare, never duplicated",
       [](RtfObjectsDocument& f) {
         // The option is on and still no second picture is expected: a WMF is already the format a
         // duplicate would have, so it stands as a plain \pict without the shape property or the
         // wrappers.
         f.options->Compatibility().SetDuplicateObjectAsMetafile(true);
         f.FloatingPicture(WmfImage());
       },
       {"{\\pict\\wmetafile8\\picw"},
       {"{\\sn pib}", "\\shprslt", "\\*\\shppict"}},
      {"PNG in a floating object with its duplicate",
       [](RtfObjectsDocument& f) {
         // The PNG is the value of the shape's pib property, and the WMF copy goes to \shprslt,
         // the part meant for readers that do not understand \shpinst.
         f.options->Compatibility().SetDuplicateObjectAsMetafile(true);
         f.FloatingPicture(RasterImage(ImageFormat::Png));
       },
       {"{\\sp{\\sn pib}{\\sv{\\pict\\pngblip", "}}}{\\shprslt\\par\\pard{\\pict\\wmetafile8"},
       {}},
      {"40000 x 10000 twips halved to fit 16 bits",
       // A JPEG of 1000 x 250 pixels at 36 per inch: 40000 x 10000 twips, 70556 x 17639 hundredths
       // of a millimetre.
       [](RtfObjectsDocument& f) {
         // 40000 does not fit a signed 16-bit value, whose maximum is 32767. Both sides are halved
         // and both scales doubled, which keeps the size: 20000 at 200 percent is 40000 again, and
         // 5000 is 10000.
         f.story->InsertInlinePicture(1, RasterImage(ImageFormat::Jpeg, 1000, 250, 36));
       },
       {"\\picwgoal20000\\pichgoal5000\\picscalex200\\picscaley200"},
       {"\\picwgoal40000"}},
      {"a tiny scale still writes 1",
       [](RtfObjectsDocument& f) {
         InlinePictureRun* run = f.story->InsertInlinePicture(1, RasterImage(ImageFormat::Png));
         // The keyword takes whole percents and 0.4 would round to 0, a picture without width; the
         // smallest value written is 1. The vertical scale passes unchanged.
         run->SetScaleX(0.4f);
         run->SetScaleY(250);
       },
       {"\\picscalex1\\picscaley250"},
       {"\\picscalex0"}},
      {"an image from a URI names it before its bytes",
       [](RtfObjectsDocument& f) {
         InlinePictureRun* run = f.story->InsertInlinePicture(1, RasterImage(ImageFormat::Png));
         // The braces have to be escaped, or the one in the address would end the group early.
         run->Image()->SetUri(u"http://example.com/a{b}.png");
       },
       {"{\\*\\qvimageuri http://example.com/a\\{b\\}.png}"},
       {}},
  });
}

TEST(RtfShapeExport, ShapeGroupsOfFloatingObjects) {
  RunObjectCases({
      {"behind the text without wrapping, placement and distances",
       [](RtfObjectsDocument& f) {
         FloatingObjectProperties& p =
             f.FloatingPicture(RasterImage(ImageFormat::Png))->GetFloatingObjectProperties();
         // Offset plus size gives the edges: 100 + 1440 = 1540 and 200 + 720 = 920.
         p.SetOffset({100, 200});
         p.SetTextWrapType(DrawingObjectTextWrapType::None);
         p.SetIsBehindDoc(true);
         p.SetHorizontalPositionType(RichTextShapeRelativeHorizontalPosition::Column);
         // The older keywords have no value for a line, so \shpbypara stands in, and \shpbyignore
         // sends readers to posrelv, where 3 is the line. The column is written both ways too, as
         // \shpbxcolumn and as posrelh 2.
         p.SetVerticalPositionType(RichTextShapeRelativeVerticalPosition::Line);
         p.SetZOrder(7);
         p.SetTextWrapSide(DrawingObjectTextWrapSide::Right);
         p.SetLocked(true);
         p.SetLeftDistance(180);  // 1/8 inch: what readers assume
         // Zero is not what readers assume, so it has to be written, while the left distance
         // equals the assumed value and is left out.
         p.SetRightDistance(0);
         // Shape properties hold lengths in EMU, 635 to a twip: 20 twips are 12700.
         p.SetTopDistance(20);
         // The model counts in thousandths of a percent and RTF in tenths: 50000 becomes 500, and
         // the 25000 below becomes 250. The vertical offset of 0 gives no pctVertPos.
         p.SetRelativeHorizontalSize({50000, DrawingObjectRelativeFromHorizontal::Page});
         p.SetPercentOffset({25000, 0});
       },
       {"{\\shp{\\*\\shpinst\\shpleft100\\shptop200\\shpright1540\\shpbottom920\\shpwr3"
        "\\shpfblwtxt1\\shpbxcolumn\\shpbxignore\\shpbypara\\shpbyignore\\shpz7\\shpwrk2"
        "\\shplockanchor",
        "{\\sp{\\sn posrelh}{\\sv 2}}", "{\\sp{\\sn posrelv}{\\sv 3}}",
        "{\\sp{\\sn fBehindDocument}{\\sv 1}}", "{\\sp{\\sn dxWrapDistRight}{\\sv 0}}",
        "{\\sp{\\sn dyWrapDistTop}{\\sv 12700}}", "{\\sp{\\sn sizerelh}{\\sv 1}}",
        "{\\sp{\\sn pctHoriz}{\\sv 500}}", "{\\sp{\\sn pctHorizPos}{\\sv 250}}",
        "{\\sp{\\sn fFilled}{\\sv 0}}"},
       {"dxWrapDistLeft", "pctVertPos", "wzName", "rotation"}},
      {"outline, fill and a name that holds a brace",
       [](RtfObjectsDocument& f) {
         FloatingObjectAnchorRun* anchor = f.FloatingPicture(RasterImage(ImageFormat::Png));
         // The model's colour is ARGB, while the shape property has red in the lowest byte. Opaque
         // blue 0xFF0000FF therefore becomes 0xFF0000, which is 16711680; green is in the middle
         // byte and stays 65280.
         anchor->GetShape().SetOutlineColor(0xFF0000FFu);
         anchor->GetShape().SetOutlineWidth(20);
         anchor->GetShape().SetFillColor(0xFF00FF00u);
         anchor->SetName(u"Pic}ture\\1");
         anchor->GetFloatingObjectProperties().SetTextWrapType(DrawingObjectTextWrapType::Square);
       },
       {"\\shpwr2", "{\\sp{\\sn lineWidth}{\\sv 12700}}{\\sp{\\sn lineColor}{\\sv 16711680}}",
        "{\\sp{\\sn fFilled}{\\sv 1}}{\\sp{\\sn fillColor}{\\sv 65280}}",
        "{\\sp{\\sn wzName}{\\sv Pic\\}ture\\\\1}}"},
       {"fLine", "shpfblwtxt"}},
      {"a blank name is left out",
       [](RtfObjectsDocument& f) {
         // Spaces alone count as no name. The shape has no outline either, which has to be said
         // with fLine 0; the case above has an outline and writes no fLine.
         f.FloatingPicture(RasterImage(ImageFormat::Png))->SetName(u"   ");
       },
       {"{\\sp{\\sn fLine}{\\sv 0}}"},
       {"wzName"}},
      {"a quarter turn stores the turned box around the same centre",
       [](RtfObjectsDocument& f) {
         FloatingObjectAnchorRun* anchor = f.FloatingPicture(RasterImage(ImageFormat::Png));
         // The unturned box has its centre at 1000 + 1500 and 2000 + 500. Around that point the
         // turned box is 1000 wide and 3000 high, so it runs from 2000 to 3000 across and from
         // 1000 to 4000 down.
         anchor->GetFloatingObjectProperties().SetOffset({1000, 2000});
         anchor->GetFloatingObjectProperties().SetActualSize({3000, 1000});
         // The model's angle is in 60000ths of a degree and the RTF property in 65536ths: 90 *
         // 65536 = 5898240.
         anchor->GetShape().SetRotation(90 * 60000);
       },
       // Centre (2500, 2500); width and height exchanged.
       {"\\shpleft2000\\shptop1000\\shpright3000\\shpbottom4000",
        "{\\sp{\\sn rotation}{\\sv 5898240}}"},
       {}},
      {"a text box with its margins, fitting and no wrapping",
       [](RtfObjectsDocument& f) {
         FloatingObjectAnchorRun* anchor = f.TextBox(u"Boxed text");
         // 144 twips * 635 = 91440 EMU.
         f.BoxOf(anchor).SetLeftMargin(144);
         f.BoxOf(anchor).SetResizeShapeToFitText(true);
         // Only the box that does not wrap needs the property, with the value 2; the next case
         // shows that wrapping, the default, writes nothing.
         f.BoxOf(anchor).SetWrapText(false);
       },
       {"{\\sp{\\sn dxTextLeft}{\\sv 91440}}", "{\\sp{\\sn fFitShapeToText}{\\sv 1}}",
        "{\\sp{\\sn WrapText}{\\sv 2}}{\\shptxt\\pard\\plain", "Boxed text}", "\\par}}}"},
       {"pib"}},
      {"a wrapping text box writes no WrapText",
       [](RtfObjectsDocument& f) { f.BoxOf(f.TextBox(u"x")).SetWrapText(true); },
       {"{\\shptxt"},
       {"WrapText"}},
  });
}

// Our RTF with an inline picture, a floating picture and a text box, as LibreOffice reads it:
// the texts, and the pictures as images of its own document.
TEST_F(RtfObjectsExportFixture, LibreOfficeReadsPicturesAndTextBoxes) {
  const std::string soffice = ::qv::test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  // All three objects go in at position 1, so each later one pushes the earlier ones to the right
  // and all of them end up between "a" and "b".
  story->InsertInlinePicture(1, RasterImage(ImageFormat::Jpeg, 16, 16));
  FloatingPicture(RasterImage(ImageFormat::Png, 16, 16));
  TextBox(u"Inside the box");
  ::qv::test::TempDir dir;
  const std::string rtf = Write();
  {
    core::FileStream out(dir.File(u"ours.rtf"), core::FileMode::Create);
    out.WriteBuffer(rtf.data(), static_cast<int64_t>(rtf.size()));
  }
  const std::string profile = "-env:UserInstallation=file://" + core::U8(dir.File(u"profile"));
  std::string output;
  // One RTF file is converted three times: the plain text shows the main story, the ODT the
  // pictures and the box, and the PDF that LibreOffice can also lay the document out.
  for (const char* target : {"txt:Text (encoded):UTF8,LF", "odt", "pdf"})
    ASSERT_EQ(
        ::qv::test::RunProgram({soffice, profile, "--headless", "--convert-to", target, "--outdir",
                                core::U8(dir.File(u"out")), core::U8(dir.File(u"ours.rtf"))},
                               output),
        0)
        << output;
  const std::vector<uint8_t> txt = core::ReadFileBytes(dir.File(u"out/ours.txt"));
  // The letters must come out unbroken although the three anchors and pictures stand between them.
  EXPECT_NE(std::string(txt.begin(), txt.end()).find("abc"), std::string::npos);
  EXPECT_TRUE(core::FileExists(dir.File(u"out/ours.pdf")));
  auto zip = std::make_unique<platform::storage::ZipArchiveReader>(
      core::ReadFileBytes(dir.File(u"out/ours.odt")));
  // An ODT file is a zip archive with the document's body in content.xml.
  const int32_t content = zip->Find(u"content.xml");
  ASSERT_GE(content, 0);
  const std::vector<uint8_t> xmlBytes = zip->Extract(content);
  const std::string xml(xmlBytes.begin(), xmlBytes.end());
  size_t images = 0;
  // The tag is searched without its closing bracket, so it matches whatever attributes follow.
  for (size_t at = xml.find("<draw:image"); at != std::string::npos;
       at = xml.find("<draw:image", at + 1))
    ++images;
  // The inline JPEG and the floating PNG; the text box is no image, and a picture read twice would
  // raise the count.
  EXPECT_EQ(images, 2u) << xml;
  EXPECT_NE(xml.find("Inside the box"), std::string::npos) << xml;
}

}  // namespace
}  // namespace qv::wp::test
