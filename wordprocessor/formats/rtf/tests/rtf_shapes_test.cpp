// Shapes read from RTF: floating pictures and text boxes with their placement, outline and
// properties, the defaults and rotation rules, the inline fallback, the page background,
// and the floating objects our writer stores read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_utils.h"
#include "core/stream.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/formats/rtf/export/rtf_exporter.h"
#include "wordprocessor/formats/rtf/tests/rtf_test_fixture.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/tests/picture_fixtures.h"

namespace qv::wp::test {
namespace {

using platform::imaging::ImageFormat;

// Three of the tests wrap a single shape in a small RTF string, read it into a fresh model and
// look at what the reader left in the main story. A shape that floats is found through Anchors(),
// and a picture that fell back into the text through InlinePictures(). The other two go a longer
// way round: one exports a model built in code and reads the result into a second model, the other
// lets LibreOffice convert a generated document and reads its RTF. Replacing the model destroys
// its runs, so pointers and references taken from it must be fetched again after each new read.
// The generated images go into RTF as hex digits and into the OpenDocument XML as Base64.
std::string PngHex() {
  static const char* kDigits = "0123456789abcdef";
  std::string text;
  for (uint8_t b : Encoded(ImageFormat::Png, 8, 4, 3, 96)) {
    // High half first, as RTF's hex picture data has it: the byte 0x89 that starts a PNG becomes
    // "89".
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

class RtfShapesFixture : public RtfReaderFixture {
 protected:
  // Walks the runs of the main story alone, in document order. Text box content sits in a piece
  // table of its own, so a shape inside a box would not be counted. The pointers belong to the
  // model and die with it.
  std::vector<FloatingObjectAnchorRun*> Anchors() const {
    std::vector<FloatingObjectAnchorRun*> result;
    for (int32_t r = 0; r < Main()->Runs().Count(); ++r)
      if (auto* run = dynamic_cast<FloatingObjectAnchorRun*>(Main()->Runs().GetItem(r)))
        result.push_back(run);
    return result;
  }
  // Counts pictures that stand in the text as runs of their own. Floating ones are anchor runs
  // with the picture as content and do not match the cast, so adding this to the floating count
  // counts no picture twice.
  int32_t InlinePictures() const {
    int32_t count = 0;
    for (int32_t r = 0; r < Main()->Runs().Count(); ++r)
      if (dynamic_cast<InlinePictureRun*>(Main()->Runs().GetItem(r))) ++count;
    return count;
  }
  // A shape group around the picture, with the keywords and properties given.
  void ReadShape(const std::string& inside, bool picture = true) {
    // A fresh model for each call lets one test read several shapes without the earlier ones
    // showing up in Anchors().
    model = DocumentModel::CreateNew();
    // The shape stands between "a" and "b" in one paragraph, so a test can see whether it stayed
    // within the text or split the paragraph. The picture is itself a shape property, `pib`, whose
    // value is a \pict group; with `picture` false the shape has just what `inside` gives.
    Read("{\\rtf1\\pard a{\\shp{\\*\\shpinst" + inside +
         (picture ? "{\\sp{\\sn pib}{\\sv{\\pict\\pngblip " + PngHex() + "}}}" : "") + "}}b\\par}");
  }
  // at() throws when the shape did not float, where [0] on an empty vector would be undefined.
  // Tests still assert the count first to get a readable failure.
  FloatingObjectProperties& Placement() const {
    return Anchors().at(0)->GetFloatingObjectProperties();
  }
};

// Edges, not sizes: the reader takes the width as right minus left and the height as bottom minus
// top, here 1440 by 720 at offset 0, 0.
constexpr const char* kBox = "\\shpleft0\\shptop0\\shpright1440\\shpbottom720";

TEST_F(RtfShapesFixture, FloatingPictureWithItsDefaults) {
  ReadShape(kBox);
  ASSERT_EQ(Anchors().size(), 1u);
  EXPECT_EQ(Placement().ActualSize(), (core::Size{1440, 720}));
  EXPECT_EQ(Placement().Offset(), (core::Point{0, 0}));
  EXPECT_EQ(Placement().LeftDistance(), 180);
  EXPECT_EQ(Placement().RightDistance(), 180);
  // No anchor named: across from the column, down from the paragraph.
  EXPECT_TRUE(Placement().UseHorizontalPositionType());
  EXPECT_EQ(Placement().HorizontalPositionType(), RichTextShapeRelativeHorizontalPosition::Column);
  EXPECT_TRUE(Placement().UseVerticalPositionType());
  EXPECT_EQ(Placement().VerticalPositionType(), RichTextShapeRelativeVerticalPosition::Paragraph);
  EXPECT_EQ(Anchors()[0]->GetShape().OutlineWidth(), 15);
  EXPECT_EQ(Anchors()[0]->GetShape().OutlineColor(), 0xFF000000u);
  ASSERT_NE(Anchors()[0]->PictureContent(), nullptr);
  EXPECT_EQ(Paragraphs()[0].size(), 3u);

  // A picture frame has no outline by default.
  ReadShape(std::string(kBox) + "{\\sp{\\sn shapeType}{\\sv 75}}");
  EXPECT_FALSE(Anchors()[0]->GetShape().GetUseOutlineWidth());

  // Without a position the picture goes inline, followed by a paragraph mark.
  ReadShape("");
  EXPECT_TRUE(Anchors().empty());
  EXPECT_EQ(InlinePictures(), 1);
  // The source has one \par; the mark put in after the inline picture makes the second paragraph.
  EXPECT_EQ(Main()->Paragraphs().Count(), 2);
}

TEST_F(RtfShapesFixture, PlacementKeywordsAndProperties) {
  using W = DrawingObjectTextWrapType;
  // One row is the RTF inside the shape and the checks on what was read from it. The model is
  // replaced between rows, so no row sees settings of another.
  struct Case {
    std::string Inside;
    std::function<void(const FloatingObjectProperties&, const Shape&)> Check;
  };
  const std::vector<Case> cases = {
      {"\\shpleft0\\shpright2000\\shptop0\\shpbottom1000{\\sp{\\sn rotation}{\\sv 5898240}}",
       [](const FloatingObjectProperties& p, const Shape& s) {
         // The rotation property counts 65536 to a degree, so 5898240 is 90 degrees. For a quarter
         // turn the rectangle in the file is that of the turned shape, so 2000 by 1000 is read as
         // 1000 by 2000 about the same centre.
         EXPECT_EQ(p.ActualSize(), (core::Size{1000, 2000}));
         // The centre of the rectangle is (1000, 500). Half the swapped size taken from it gives
         // 1000 - 500 = 500 across and 500 - 1000 = -500 down.
         EXPECT_EQ(p.Offset(), (core::Point{500, -500}));
         // The model counts 60000 to a degree where the file counts 65536, so the value is
         // converted and not copied.
         EXPECT_EQ(s.Rotation(), 90 * 60000);
       }},
      {"\\shpleft0\\shpright2000\\shptop0\\shpbottom1000{\\sp{\\sn rotation}{\\sv -5898240}}",
       [](const FloatingObjectProperties& p, const Shape&) {
         // A turn of -90 degrees swaps the sides just as +90 does.
         EXPECT_EQ(p.ActualSize(), (core::Size{1000, 2000}));
       }},
      {std::string(kBox) + "\\shpwr2\\shpwr3\\shpfblwtxt1\\shpwrk7",
       [](const FloatingObjectProperties& p, const Shape&) {
         // \shpwr2 is square wrapping and stands although \shpwr3 follows it.
         EXPECT_EQ(p.TextWrapType(), W::Square);
         // \shpfblwtxt1 has no effect together with square wrapping; the next row has the same
         // keyword without a wrap type, and there the shape does go behind the text.
         EXPECT_FALSE(p.IsBehindDoc());
         // 7 is no side that \shpwrk knows, so the side stays Both.
         EXPECT_EQ(p.TextWrapSide(), DrawingObjectTextWrapSide::Both);
       }},
      {std::string(kBox) + "\\shpfblwtxt1\\shpwrk2\\shpz4\\shplockanchor\\shpbxpage\\shpbypara",
       [](const FloatingObjectProperties& p, const Shape&) {
         EXPECT_TRUE(p.IsBehindDoc());
         EXPECT_EQ(p.TextWrapSide(), DrawingObjectTextWrapSide::Right);
         EXPECT_EQ(p.ZOrder(), 4);
         EXPECT_TRUE(p.Locked());
         EXPECT_EQ(p.HorizontalPositionType(), RichTextShapeRelativeHorizontalPosition::Page);
         EXPECT_EQ(p.VerticalPositionType(), RichTextShapeRelativeVerticalPosition::Paragraph);
       }},
      {std::string(kBox) +
           "{\\sp{\\sn posrelh}{\\sv 3}}{\\sp{\\sn pctHoriz}{\\sv 500}}{\\sp{\\sn "
           "dxWrapDistLeft}{\\sv 0}}{\\sp{\\sn FLINE}{\\sv 0}}{\\sp{\\sn fillColor}{\\sv 255}}"
           "{\\sp{\\sn dyWrapDistTop}{\\sv 12a}}{\\sp{\\sv 5}}",
       [](const FloatingObjectProperties& p, const Shape& s) {
         EXPECT_EQ(p.HorizontalPositionType(), RichTextShapeRelativeHorizontalPosition::Character);
         // The property counts tenths of a percent and the model thousandths: 500 is 50 %, stored
         // as 50000. No base is named in the row, so the size is relative to the page.
         EXPECT_EQ(p.RelativeHorizontalSize().Width, 50000);
         EXPECT_EQ(p.RelativeHorizontalSize().From, DrawingObjectRelativeFromHorizontal::Page);
         // An explicit 0 replaces the default of 180; it is not taken for a missing value.
         EXPECT_EQ(p.LeftDistance(), 0);
         // "12a" is not a whole number and gives 0, not 12. The property after it has a value but
         // no name, and the shape is still read.
         EXPECT_EQ(p.TopDistance(), 0);
         // "FLINE" is no "fLine": the default outline stays.
         EXPECT_EQ(s.OutlineWidth(), 15);
         // The file keeps red in the lowest byte, the model keeps it above green and blue with
         // opaque alpha on top: 255 becomes 0xFFFF0000.
         EXPECT_EQ(s.FillColor(), 0xFFFF0000u);
       }},
  };
  for (const Case& c : cases) {
    // The checks of a row sit in a lambda, so the trace names the RTF that failed.
    SCOPED_TRACE(c.Inside);
    ReadShape(c.Inside);
    ASSERT_EQ(Anchors().size(), 1u);
    c.Check(Placement(), Anchors()[0]->GetShape());
  }
  // \shpleft without a number does not make the shape float.
  ReadShape("\\shpleft");
  EXPECT_TRUE(Anchors().empty());
}

TEST_F(RtfShapesFixture, TextBoxesAndTheBackground) {
  ReadShape(
      std::string(kBox) + "{\\sp{\\sn WrapText}{\\sv 2}}{\\shptxt\\pard boxed {\\b text}\\par}",
      false);
  ASSERT_EQ(Anchors().size(), 1u);
  auto* box = dynamic_cast<TextBoxFloatingObjectContent*>(Anchors()[0]->GetContent());
  ASSERT_NE(box, nullptr);
  // The box's closing \par leaves nothing after the text, and the bold part is joined to the plain
  // one here although it is formatted apart.
  EXPECT_EQ(StoryText(*box->TextBox()->GetPieceTable()), u"boxed text");
  // The value 2 turns wrapping inside the box off. This is separate from how the surrounding text
  // wraps around the shape.
  EXPECT_FALSE(box->GetTextBoxProperties().WrapText());
  EXPECT_EQ(Paragraphs()[0].size(), 3u);

  // The box's text takes the character formatting where the shape stands; its \pard resets
  // the paragraph only, \plain the characters.
  model = DocumentModel::CreateNew();
  Read(
      "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\pard\\f1\\fs22\\b a{\\shp{\\*\\shpinst" +
      std::string(kBox) + "{\\shptxt\\pard in {\\plain plain}\\par}}}b\\par}");
  ASSERT_EQ(Anchors().size(), 1u);
  PieceTable& inside = *static_cast<TextBoxFloatingObjectContent*>(Anchors()[0]->GetContent())
                            ->TextBox()
                            ->GetPieceTable();
  // Held in a variable so that it lives as long as `first`, which is bound to its Info().
  const auto merged = inside.Runs().GetItem(0)->GetMergedCharacterProperties();
  const CharacterFormattingInfo& first = merged->Info();
  EXPECT_EQ(first.FontName(), u"Courier New");
  // Sizes are in half points on both sides, so \fs22 is 11 points and stays 22.
  EXPECT_EQ(first.DoubleFontSize(), 22);
  EXPECT_TRUE(first.FontBold());
  // After \plain the size is RTF's default of 24 half points, not the 22 in force outside the
  // shape.
  EXPECT_EQ(inside.Runs().GetItem(1)->GetMergedCharacterProperties()->Info().DoubleFontSize(), 24);

  // Text boxes that may not float leave nothing but a paragraph mark.
  model = DocumentModel::CreateNew();
  // Set on the new model and before Read; setting it ahead of CreateNew would change the model
  // that is thrown away.
  model->DocumentCapabilities()->SetFloatingObjects(DocumentCapability::Disabled);
  Read("{\\rtf1\\pard a{\\shp{\\*\\shpinst{\\shptxt box\\par}}}b\\par}");
  EXPECT_TRUE(Anchors().empty());
  EXPECT_EQ(Text(), u"a|b");

  model = DocumentModel::CreateNew();
  Read("{\\rtf1{\\*\\background{\\shp{\\*\\shpinst{\\sp{\\sn fillColor}{\\sv 65280}}}}}x}");
  // 65280 is 0x00FF00, pure green, which reads the same in either byte order; the fill colour of
  // 255 in the placement test is what pins the order down.
  EXPECT_EQ(model->GetDocumentSettings().PageBackColor(), 0xFF00FF00u);
}

// The floating objects our writer stores come back with their placement and content.
TEST_F(RtfShapesFixture, WrittenShapesReadBack) {
  PieceTable* story = Main();
  story->InsertText(0, u"abc");
  FloatingObjectAnchorRun* picture = story->InsertFloatingObjectAnchor(1);
  std::unique_ptr<OfficeImage> image = OfficeImage::CreateImage(Encoded(ImageFormat::Png, 8, 4));
  std::unique_ptr<OfficeImageReference> reference = CreateImage(*model->GetImageCache(), image);
  picture->SetContent(std::make_unique<PictureFloatingObjectContent>(picture, *reference));
  FloatingObjectProperties& p = picture->GetFloatingObjectProperties();
  // The odd width matters together with the quarter turn below. Swapping the sides moves the
  // corner by half of 3001 - 1000 = 2001, which is no whole number, so size and offset come back
  // exactly only if writer and reader round to match.
  p.SetActualSize({3001, 1000});
  p.SetOffset({1000, 2000});
  p.SetTextWrapType(DrawingObjectTextWrapType::Tight);
  p.SetTextWrapSide(DrawingObjectTextWrapSide::Left);
  p.SetZOrder(3);
  p.SetTopDistance(40);
  p.SetRelativeVerticalSize({25000, DrawingObjectRelativeFromVertical::TopMargin});
  picture->GetShape().SetRotation(90 * 60000);
  picture->GetShape().SetFillColor(0xFF102030u);
  // A bare brace would end the RTF group early, so the name survives only if the writer escapes
  // it.
  picture->SetName(u"Pic}ture");
  // Position 3 counts the first anchor: a, anchor, b, c. The box therefore lands between "b" and
  // "c".
  FloatingObjectAnchorRun* text = story->InsertFloatingObjectAnchor(3);
  TextBoxContentType* content = TextBoxContentType::Create(model.get());
  content->GetPieceTable()->InsertText(0, u"In the box");
  text->SetContent(std::make_unique<TextBoxFloatingObjectContent>(text, content));
  text->GetFloatingObjectProperties().SetActualSize({2880, 1440});
  // Wrapping has to be None for the behind-text flag to come back, since the reader drops that
  // flag under square wrapping.
  text->GetFloatingObjectProperties().SetTextWrapType(DrawingObjectTextWrapType::None);
  text->GetFloatingObjectProperties().SetIsBehindDoc(true);
  static_cast<TextBoxFloatingObjectContent*>(text->GetContent())
      ->GetTextBoxProperties()
      .SetLeftMargin(144);
  const std::string rtf = core::U8(RtfExporter(model.get(), nullptr).ExportToString());

  // From here `story`, `picture`, `p`, `text` and `content` refer to the destroyed model and must
  // not be used; `rtf` is a string of its own.
  model = DocumentModel::CreateNew();
  Read(rtf);
  const std::vector<FloatingObjectAnchorRun*> anchors = Anchors();
  ASSERT_EQ(anchors.size(), 2u) << rtf;
  // Each anchor reads as the character 8. The literals are split because "b" and "c" are hex
  // digits and would otherwise be taken into the \x08 escape.
  EXPECT_EQ(Text(), core::String(u"a\x08") + u"b\x08" + u"c");
  const FloatingObjectProperties& q = anchors[0]->GetFloatingObjectProperties();
  EXPECT_EQ(q.ActualSize(), (core::Size{3001, 1000}));
  EXPECT_EQ(q.Offset(), (core::Point{1000, 2000}));
  EXPECT_EQ(q.TextWrapType(), DrawingObjectTextWrapType::Tight);
  EXPECT_EQ(q.TextWrapSide(), DrawingObjectTextWrapSide::Left);
  EXPECT_EQ(q.ZOrder(), 3);
  EXPECT_EQ(q.TopDistance(), 40);
  EXPECT_EQ(q.RelativeVerticalSize().Height, 25000);
  EXPECT_EQ(q.RelativeVerticalSize().From, DrawingObjectRelativeFromVertical::TopMargin);
  EXPECT_EQ(anchors[0]->GetShape().Rotation(), 90 * 60000);
  EXPECT_EQ(anchors[0]->GetShape().FillColor(), 0xFF102030u);
  EXPECT_EQ(anchors[0]->Name(), u"Pic}ture");
  ASSERT_NE(anchors[0]->PictureContent(), nullptr);
  auto* box = dynamic_cast<TextBoxFloatingObjectContent*>(anchors[1]->GetContent());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(StoryText(*box->TextBox()->GetPieceTable()), u"In the box");
  EXPECT_EQ(box->GetTextBoxProperties().LeftMargin(), 144);
  EXPECT_TRUE(anchors[1]->GetFloatingObjectProperties().IsBehindDoc());
  // The model's default anchors (the page) are written, where a reader takes RTF's own.
  for (FloatingObjectAnchorRun* anchor : anchors) {
    EXPECT_EQ(anchor->GetFloatingObjectProperties().HorizontalPositionType(),
              RichTextShapeRelativeHorizontalPosition::Page);
    EXPECT_EQ(anchor->GetFloatingObjectProperties().VerticalPositionType(),
              RichTextShapeRelativeVerticalPosition::Page);
  }
  EXPECT_EQ(anchors[1]->GetFloatingObjectProperties().ActualSize(), (core::Size{2880, 1440}));
}

// Three bytes become four characters. A short last group is filled with zero bits and marked with
// "=": the single byte 0x4D gives the six-bit values 19 and 16, hence "TQ==". Empty input gives an
// empty string.
std::string Base64(const std::vector<uint8_t>& bytes) {
  static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // The index is tested before each read past the first byte, so the last group may hold one or
    // two bytes.
    const uint32_t n = (uint32_t(bytes[i]) << 16) |
                       (i + 1 < bytes.size() ? uint32_t(bytes[i + 1]) << 8 : 0) |
                       (i + 2 < bytes.size() ? uint32_t(bytes[i + 2]) : 0);
    text += kAlphabet[(n >> 18) & 63];
    text += kAlphabet[(n >> 12) & 63];
    text += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    text += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
  }
  return text;
}

// LibreOffice's RTF of an inline PNG, a floating JPEG with square wrapping, a rotated
// picture and a text box, read here: the same pictures and the box's text.
TEST_F(RtfShapesFixture, LibreOfficeRtfOfPicturesAndTextBoxes) {
  const std::string soffice = ::qv::test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  const std::string png = Base64(Encoded(ImageFormat::Png, 40, 20, 1, 96));
  const std::string jpeg = Base64(Encoded(ImageFormat::Jpeg, 32, 16, 2, 96));
  // The FODT delimiter is needed because the XML itself contains a parenthesis followed by a
  // quote, in the transform attribute, which would end a plain raw string. The text is broken off
  // where the Base64 images go in. The rotation there is in radians, a quarter turn.
  const std::string fodt =
      R"FODT(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:automatic-styles>
  <style:style style:name="fr1" style:family="graphic"><style:graphic-properties style:wrap="parallel"/></style:style>
 </office:automatic-styles>
 <office:body><office:text>
  <text:p>Inline <draw:frame draw:name="Inline" text:anchor-type="as-char" svg:width="0.6in" svg:height="0.3in"><draw:image><office:binary-data>)FODT" +
      png + R"FODT(</office:binary-data></draw:image></draw:frame> picture.</text:p>
  <text:p><draw:frame draw:name="Floating" draw:style-name="fr1" text:anchor-type="paragraph" svg:x="1in" svg:y="0.2in" svg:width="1in" svg:height="0.5in"><draw:image><office:binary-data>)FODT" +
      jpeg + R"FODT(</office:binary-data></draw:image></draw:frame>Floating picture.</text:p>
  <text:p><draw:frame draw:name="Turned" text:anchor-type="paragraph" svg:width="1in" svg:height="0.5in" draw:transform="rotate (1.5707963267949) translate (1in 1in)"><draw:image><office:binary-data>)FODT" +
      png + R"FODT(</office:binary-data></draw:image></draw:frame>Rotated picture.</text:p>
  <text:p><draw:frame draw:name="Box" text:anchor-type="paragraph" svg:x="2in" svg:y="0in" svg:width="2in" svg:height="1in"><draw:text-box><text:p>Text in the box</text:p></draw:text-box></draw:frame>With a text box.</text:p>
 </office:text></office:body>
</office:document>
)FODT";
  ::qv::test::TempDir dir;
  // A profile of its own inside the temporary directory keeps the run apart from the user's
  // settings and from a LibreOffice that is already open on the default profile.
  const std::string profile = "-env:UserInstallation=file://" + core::U8(dir.File(u"profile"));
  {
    // The inner block closes the stream, so the whole file is on disk before LibreOffice opens it.
    core::FileStream out(dir.File(u"objects.fodt"), core::FileMode::Create);
    out.WriteBuffer(fodt.data(), static_cast<int64_t>(fodt.size()));
  }
  std::string output;
  ASSERT_EQ(
      ::qv::test::RunProgram({soffice, profile, "--headless", "--convert-to", "rtf", "--outdir",
                              core::U8(dir.File(u"rtf")), core::U8(dir.File(u"objects.fodt"))},
                             output),
      0)
      << output;
  // The converter names its result after the input, so objects.fodt becomes objects.rtf in the
  // output directory.
  const std::vector<uint8_t> rtf = core::ReadFileBytes(dir.File(u"rtf/objects.rtf"));
  Read(std::string_view(reinterpret_cast<const char*>(rtf.data()), rtf.size()));
  // A copy just for the failure message below, which prints no more than its first 4000
  // characters.
  const std::string text(rtf.begin(), rtf.end());
  int32_t floatingPictures = 0;
  int32_t textBoxes = 0;
  core::String boxText;
  for (FloatingObjectAnchorRun* anchor : Anchors()) {
    if (anchor->PictureContent()) ++floatingPictures;
    if (auto* box = dynamic_cast<TextBoxFloatingObjectContent*>(anchor->GetContent())) {
      ++textBoxes;
      boxText = StoryText(*box->TextBox()->GetPieceTable());
    }
  }
  // The document holds three pictures. The sum shows that none was lost or doubled, while it
  // leaves open whether the as-char picture comes back inline or floating; the next check demands
  // that at least the two others float.
  EXPECT_EQ(InlinePictures() + floatingPictures, 3) << text.substr(0, 4000);
  EXPECT_GE(floatingPictures, 2);
  EXPECT_EQ(textBoxes, 1);
  // Searched for and not compared whole, so that other text around it in the box does not fail the
  // test.
  EXPECT_NE(boxText.find(u"Text in the box"), core::String::npos) << core::U8(boxText);
  EXPECT_NE(Text().find(u"Floating picture."), core::String::npos);
}

}  // namespace
}  // namespace qv::wp::test
