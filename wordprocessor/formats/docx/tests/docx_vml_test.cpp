// VML pictures and text boxes (w:pict, w:object) read into inline pictures and floating
// objects, and the style attribute that places them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/exception.h"
#include "wordprocessor/formats/docx/import/css/inline_picture_css_parser.h"
#include "wordprocessor/formats/docx/tests/docx_test_package.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/tests/picture_fixtures.h"
#include "wordprocessor/model/units/unit_converters.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::wp {
namespace {

using docx_test::Load;
using docx_test::Package;
using docx_test::Texts;
using docx_test::Zip;

// The leading space matters: LoadPict appends this straight to the element name, so the result
// reads <w:pict xmlns:o=...>. Markup that uses the o: or w10: prefixes relies on these
// declarations.
constexpr const char* kVml =
    " xmlns:o=\"urn:schemas-microsoft-com:office:office\""
    " xmlns:w10=\"urn:schemas-microsoft-com:office:word\"";

// Each test gets a fresh fixture, so the formats are registered before its first load and
// unregistered after its last. The style parser test at the end loads no file and does without the
// fixture.
class DocxVmlReadFixture : public ::testing::Test {
 protected:
  DocxVmlReadFixture() { RegisterWordProcessorFormats(); }
  ~DocxVmlReadFixture() override { UnregisterWordProcessorFormats(); }

  // A paragraph "x" followed by a w:pict holding the shape markup; the picture p.png (192 by
  // 96 pixels, 2880 by 1440 twips) and p.wmf / p.WMF (the same bytes) are related.
  static std::unique_ptr<DocumentModel> LoadPict(const std::string& inner,
                                                 DocumentModel* into = nullptr,
                                                 const std::string& element = "pict") {
    // The size is the base of the expected scales: a style width of 72pt is 1440 twips, half of
    // 2880, hence a scale of 50.
    std::vector<uint8_t> png = test::Encoded(platform::imaging::ImageFormat::Png, 192, 96, 1);
    const std::string bytes(png.begin(), png.end());
    // The "x" run comes first so that a test can tell "nothing was inserted" (the text is still
    // just "x") from "nothing was read".
    const std::string body = "<w:p><w:r><w:t>x</w:t></w:r><w:r><w:" + element + kVml + ">" + inner +
                             "</w:" + element + "></w:r></w:p>";
    // The relation ids are what Picture takes as its id argument. All three parts hold the same
    // PNG bytes, so a different result for "wmf" can only come from the part's name. The
    // upper-case part is named q because part names in a package are compared without regard to
    // case, and p.WMF would clash with p.wmf.
    auto package = Zip(Package(
        body,
        {{"png", "image", "media/p.png"},
         {"wmf", "image", "media/p.wmf"},
         {"WMF", "image", "media/q.WMF"}},
        {{"word/media/p.png", bytes}, {"word/media/p.wmf", bytes}, {"word/media/q.WMF", bytes}}));
    // With a target model the result is null and the caller reads its own model. Tests use this to
    // set capabilities before the load, which a model created inside Load would not allow.
    if (into) {
      docx_test::Load(*into, package);
      return nullptr;
    }
    return Load(package);
  }
  // The attributes are pasted unescaped into the v:shape start tag, and the children follow the
  // image data. An id that LoadPict does not relate gives a picture whose source cannot be found.
  static std::string Picture(const std::string& style, const std::string& attributes = "",
                             const std::string& children = "", const std::string& id = "png") {
    return "<v:shape style=\"" + style + "\" " + attributes + "><v:imagedata r:id=\"" + id +
           "\"/>" + children + "</v:shape>";
  }
  // The attributes go on the v:shape and the box text goes on the inner v:textbox, because size
  // and stroke are read from the first while inset and fit-to-text are read from the second.
  static std::string TextBox(const std::string& style, const std::string& attributes = "",
                             const std::string& box = "") {
    return "<v:shape style=\"" + style + "\" " + attributes + "><v:textbox " + box +
           "><w:txbxContent><w:p><w:r><w:t>boxed</w:t></w:r></w:p></w:txbxContent>"
           "</v:textbox></v:shape>";
  }
  // Returns the first match in the main story, or null when there is none. Runs inside a text box
  // belong to another story and are not seen. The pointer is into the model, so the model must be
  // kept while the run is used.
  static InlinePictureRun* InlineOf(DocumentModel& model) {
    auto* story = static_cast<PieceTable*>(model.MainPart());
    for (int32_t i = 0; i < story->Runs().Count(); ++i)
      if (auto* run = dynamic_cast<InlinePictureRun*>(story->Runs().GetItem(i))) return run;
    return nullptr;
  }
  // Finds pictures and text boxes alike, since both hang on an anchor run; the caller looks at the
  // run's content to tell them apart.
  static FloatingObjectAnchorRun* FloatingOf(DocumentModel& model) {
    auto* story = static_cast<PieceTable*>(model.MainPart());
    for (int32_t i = 0; i < story->Runs().Count(); ++i)
      if (auto* run = dynamic_cast<FloatingObjectAnchorRun*>(story->Runs().GetItem(i))) return run;
    return nullptr;
  }
  // Counts over the whole model rather than through anchors, so a story that was created but never
  // attached to an anchor is counted too. IsTextBox adds 0 or 1 for each content type.
  static int32_t TextBoxStories(const DocumentModel& model) {
    int32_t count = 0;
    for (const ContentTypeBase* type : model.ContentTypes()) count += type->IsTextBox();
    return count;
  }
};

// Inline pictures: the scales the style gives against the natural size.
TEST_F(DocxVmlReadFixture, InlinePictureScales) {
  // The scales are percentages of the natural size, 100 meaning unscaled.
  struct Case {
    std::string Style;
    float ScaleX, ScaleY;
  };
  // Worked values: 72pt by 36pt is 1440 by 720 twips, against 2880 by 1440 gives 50 and 50.
  // Percentages are taken as the scale itself. With no style both stay at 100. A zero or negative
  // length ends at the lower limit of 1, not at 0. In the last case 144pt is 2880 twips, so 100,
  // and 36pt gives 50.
  const Case cases[] = {
      {"width:72pt;height:36pt", 50, 50},
      {"width:100%;height:200%", 100, 200},
      {"", 100, 100},
      {"width:0;height:-5pt", 1, 1},
      // A space inside "position:absolute" keeps the picture inline.
      {"position: absolute;width:144pt;height:36pt", 100, 50},
  };
  for (const Case& c : cases) {
    auto model = LoadPict(Picture(c.Style));
    InlinePictureRun* run = InlineOf(*model);
    // A fatal check, because the next lines dereference the run.
    ASSERT_NE(run, nullptr) << c.Style;
    EXPECT_FLOAT_EQ(run->GetScaleX(), c.ScaleX) << c.Style;
    EXPECT_FLOAT_EQ(run->GetScaleY(), c.ScaleY) << c.Style;
    EXPECT_EQ(FloatingOf(*model), nullptr) << c.Style;
  }
  // An absent fill colour is opaque white, given to the picture unless filled is false.
  auto model = LoadPict(Picture(""));
  EXPECT_EQ(InlineOf(*model)->PictureProperties().FillColor(), 0xFFFFFFFFu);
  // filled="false" wins over an explicit colour: red is not taken and the fill stays 0, fully
  // transparent.
  model = LoadPict(Picture("", "filled=\"false\" fillcolor=\"red\""));
  EXPECT_EQ(InlineOf(*model)->PictureProperties().FillColor(), 0u);
  // w:object reads the same way.
  model = LoadPict(Picture("width:72pt;height:36pt"), nullptr, "object");
  ASSERT_NE(InlineOf(*model), nullptr);
  EXPECT_FLOAT_EQ(InlineOf(*model)->GetScaleX(), 50);
}

// A floating picture: the style's size, offset, distances, positions, rotation and relative
// sizes, and the shape's wrapping and locks.
TEST_F(DocxVmlReadFixture, FloatingPicture) {
  auto model =
      LoadPict(Picture("position:absolute;margin-left:18pt;margin-top:0;z-index:3;"
                       "mso-position-horizontal-relative:page;width:72pt;height:36pt",
                       "o:allowoverlap=\"f\"",
                       "<w10:wrap type=\"square\" side=\"left\"/><o:lock v:ext=\"edit\" "
                       "aspectratio=\"t\"/><w10:anchorlock/>"));
  FloatingObjectAnchorRun* run = FloatingOf(*model);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(InlineOf(*model), nullptr);
  const FloatingObjectProperties& p = run->GetFloatingObjectProperties();
  // Lengths arrive in twips, 20 to a point: margin-left 18pt is 360, and the bare 0 needs no unit.
  // In the same way 72pt by 36pt becomes 1440 by 720.
  EXPECT_EQ(p.Offset(), (core::Point{360, 0}));
  EXPECT_EQ(p.ActualSize(), (core::Size{1440, 720}));
  EXPECT_EQ(p.HorizontalPositionType(), RichTextShapeRelativeHorizontalPosition::Page);
  // The style names only the horizontal frame, so the vertical one shows its default, the
  // paragraph.
  EXPECT_EQ(p.VerticalPositionType(), RichTextShapeRelativeVerticalPosition::Paragraph);
  // No wrap distance is given here: the defaults are 180 twips (9pt) at the sides and 0 at the
  // top.
  EXPECT_EQ(p.LeftDistance(), 180);
  EXPECT_EQ(p.RightDistance(), 180);
  EXPECT_EQ(p.TopDistance(), 0);
  EXPECT_EQ(p.TextWrapType(), DrawingObjectTextWrapType::Square);
  EXPECT_EQ(p.TextWrapSide(), DrawingObjectTextWrapSide::Left);
  // On unless o:allowincell turns it off, as a later case does with "f". The overlap flag below is
  // turned off by the same short form.
  EXPECT_TRUE(p.LayoutInTableCell());
  EXPECT_FALSE(p.AllowOverlap());
  EXPECT_TRUE(p.LockAspectRatio());
  EXPECT_TRUE(p.Locked());

  // Each case adds to a style that already holds position:absolute, so the shape floats and Check
  // can take the anchor run directly.
  struct Case {
    std::string Style;
    // Pasted inside the v:shape start tag, just before a ">" that the loop adds. The last case
    // uses that: its text closes the start tag, opens w10:wrap and stops at "/", so the added ">"
    // completes the wrap element.
    std::string Attributes;
    std::function<void(const FloatingObjectAnchorRun&)> Check;
  };
  using H = DrawingObjectRelativeFromHorizontal;
  // Rotations are stored in 60000ths of a degree, so 45 gives 2700000. With the suffix fd the
  // number counts 65536ths of a degree: 2949120 / 65536 = 45, the same angle.
  const Case cases[] = {
      {"mso-width-percent:400;mso-width-relative:margin", "",
       [](const FloatingObjectAnchorRun& r) {
         // A bare percentage counts tenths of a percent and the model holds thousandths: 400 is
         // 40%, stored as 40000.
         EXPECT_EQ(r.GetFloatingObjectProperties().RelativeHorizontalSize(),
                   DrawingObjectRelativeHorizontalSize::Create(H::Margin, 40000));
       }},
      {"mso-width-relative:page;mso-height-percent:25%", "",
       [](const FloatingObjectAnchorRun& r) {
         const FloatingObjectProperties& q = r.GetFloatingObjectProperties();
         // A frame without a percentage still sets the relative size, with a value of 0.
         EXPECT_EQ(q.RelativeHorizontalSize(),
                   DrawingObjectRelativeHorizontalSize::Create(H::Page, 0));
         // With a percent sign the number is whole percents: 25% is 25000, whereas a bare 25 would
         // be 2500.
         EXPECT_EQ(q.RelativeVerticalSize().Height, 25000);
       }},
      {"rotation:45", "",
       [](const FloatingObjectAnchorRun& r) { EXPECT_EQ(r.GetShape().Rotation(), 2700000); }},
      {"rotation:2949120fd", "",
       [](const FloatingObjectAnchorRun& r) { EXPECT_EQ(r.GetShape().Rotation(), 2700000); }},
      {"mso-wrap-distance-left:114300;mso-wrap-distance-right:9pt;mso-wrap-distance-top:1in", "",
       [](const FloatingObjectAnchorRun& r) {
         const FloatingObjectProperties& q = r.GetFloatingObjectProperties();
         // A bare distance counts EMU, 635 to a twip: 114300 / 635 = 180. The others carry units:
         // 9pt is 180 and 1in is 1440.
         EXPECT_EQ(q.LeftDistance(), 180);
         EXPECT_EQ(q.RightDistance(), 180);
         EXPECT_EQ(q.TopDistance(), 1440);
       }},
      {"mso-position-horizontal:center;mso-position-vertical-relative:line", "o:allowincell=\"f\"",
       [](const FloatingObjectAnchorRun& r) {
         const FloatingObjectProperties& q = r.GetFloatingObjectProperties();
         EXPECT_EQ(q.HorizontalPositionAlignment(), RichTextShapeHorizontalAlignment::Center);
         EXPECT_EQ(q.VerticalPositionType(), RichTextShapeRelativeVerticalPosition::Line);
         EXPECT_FALSE(q.LayoutInTableCell());
       }},
      // "both" is no wrap side: the side stays as the shape's side attribute left it.
      {"", "side=\"right\"><w10:wrap type=\"tight\" side=\"both\"/",
       [](const FloatingObjectAnchorRun& r) {
         EXPECT_EQ(r.GetFloatingObjectProperties().TextWrapSide(),
                   DrawingObjectTextWrapSide::Right);
         EXPECT_EQ(r.GetFloatingObjectProperties().TextWrapType(),
                   DrawingObjectTextWrapType::Tight);
       }},
  };
  for (const Case& c : cases) {
    // The attributes may close the start tag early to add a child before the picture.
    auto loaded = LoadPict("<v:shape style=\"position:absolute;" + c.Style + "\" " + c.Attributes +
                           "><v:imagedata r:id=\"png\"/></v:shape>");
    FloatingObjectAnchorRun* floating = FloatingOf(*loaded);
    ASSERT_NE(floating, nullptr) << c.Style;
    c.Check(*floating);
  }
}

// Pictures by relation: ".wmf" (exactly) needs a style to give its size; a w:pict without
// v:shape, or whose picture is missing, inserts nothing; forbidden pictures leave a space.
TEST_F(DocxVmlReadFixture, PictureSources) {
  EXPECT_NE(InlineOf(*LoadPict(Picture("", "", "", "png"))), nullptr);
  // The style is empty, so nothing gives the .wmf picture a size and it is dropped. The next line
  // loads the same bytes under .WMF, which the case-sensitive test on the name does not catch, so
  // the natural size is used.
  EXPECT_EQ(InlineOf(*LoadPict(Picture("", "", "", "wmf"))), nullptr);
  EXPECT_NE(InlineOf(*LoadPict(Picture("", "", "", "WMF"))), nullptr);
  // "missing" is not among the relations LoadPict writes; the load goes on without the picture
  // instead of failing.
  EXPECT_EQ(InlineOf(*LoadPict(Picture("", "", "", "missing"))), nullptr);
  // The image data is valid and related, but it sits in a v:rect, and only v:shape is looked for.
  auto rect = LoadPict("<v:rect style=\"width:10pt\"><v:imagedata r:id=\"png\"/></v:rect>");
  EXPECT_EQ(InlineOf(*rect), nullptr);
  EXPECT_EQ(Texts(*rect), std::vector<std::string>{"x"});

  // The capability has to be set before the content is read, so the model is made here and handed
  // to LoadPict, whose null result is ignored.
  auto plain = DocumentModel::CreateNew();
  plain->DocumentCapabilities()->SetInlinePictures(DocumentCapability::Disabled);
  LoadPict(Picture("width:10pt"), plain.get());
  EXPECT_EQ(Texts(*plain), std::vector<std::string>{"x"});
  auto noFloating = DocumentModel::CreateNew();
  noFloating->DocumentCapabilities()->SetFloatingObjects(DocumentCapability::Disabled);
  LoadPict(Picture("position:absolute"), noFloating.get());
  EXPECT_EQ(FloatingOf(*noFloating), nullptr);
  // A forbidden floating picture is dropped; it does not fall back to an inline one.
  EXPECT_EQ(InlineOf(*noFloating), nullptr);
  // A length with an unknown unit ends the import.
  EXPECT_THROW(LoadPict(Picture("position:absolute;rotation:45deg")), core::Exception);
  // The style of an inline picture is parsed just as strictly: with no position in it, the bad
  // unit still reaches the caller as an exception.
  EXPECT_THROW(LoadPict(Picture("width:3furlongs")), core::Exception);
}

// Text boxes float whatever their style; the outline and fill rules of a text-box shape; the
// box's own style and inset.
TEST_F(DocxVmlReadFixture, TextBoxes) {
  auto model = LoadPict(TextBox("width:144pt;height:72pt;v-text-anchor:middle;mso-wrap-style:none",
                                "fillcolor=\"#00ff00\"",
                                "style=\"mso-fit-shape-to-text:t\" inset=\"0.2in,0.1in\""));
  FloatingObjectAnchorRun* run = FloatingOf(*model);
  ASSERT_NE(run, nullptr);
  auto* content = dynamic_cast<TextBoxFloatingObjectContent*>(run->GetContent());
  ASSERT_NE(content, nullptr);
  // The box's text is in the content type's own piece table, so it is read from there and not from
  // the main story.
  EXPECT_EQ(Texts(*content->TextBox()->GetPieceTable()), std::vector<std::string>{"boxed"});
  EXPECT_EQ(run->GetFloatingObjectProperties().ActualSize(), (core::Size{2880, 1440}));
  const Shape& shape = run->GetShape();
  // No stroke attribute is given, so this is the default outline: opaque black, 15 twips or 0.75pt
  // wide.
  EXPECT_EQ(shape.OutlineColor(), 0xFF000000u);
  EXPECT_EQ(shape.OutlineWidth(), 15);
  EXPECT_EQ(shape.FillColor(), 0xFF00FF00u);
  const TextBoxProperties& box = content->GetTextBoxProperties();
  EXPECT_EQ(box.VerticalAlignment(), VerticalAlignment::Center);
  // mso-wrap-style:none turns wrapping off, and the flag below shows that this was set by the
  // style and is not just an unset value.
  EXPECT_FALSE(box.WrapText());
  EXPECT_TRUE(box.UseWrapText());
  EXPECT_TRUE(box.ResizeShapeToFitText());
  // The inset is read in the order left, top, right, bottom: 0.2in is 288 and 0.1in is 144. The
  // two that are left out take the defaults, 144 for the right side and 72 for the bottom.
  EXPECT_EQ(box.LeftMargin(), 288);
  EXPECT_EQ(box.TopMargin(), 144);
  EXPECT_EQ(box.RightMargin(), 144);
  EXPECT_EQ(box.BottomMargin(), 72);

  model = LoadPict(TextBox("", "stroked=\"false\" strokeweight=\"2pt\"",
                           "style=\"mso-fit-shape-to-text:t;mso-layout-flow-alt:x\" "
                           "inset=\"1mm,,,-1mm\""));
  run = FloatingOf(*model);
  ASSERT_NE(run, nullptr);
  // stroked="false" removes the outline colour only; the weight is still read, 2pt being 40 twips.
  EXPECT_FALSE(run->GetShape().GetUseOutlineColor());
  EXPECT_EQ(run->GetShape().OutlineWidth(), 40);
  content = dynamic_cast<TextBoxFloatingObjectContent*>(run->GetContent());
  // Fit-to-text is asked for with "t", but the mso-layout-flow-alt entry in the same style cancels
  // it.
  EXPECT_FALSE(content->GetTextBoxProperties().ResizeShapeToFitText());
  // 1mm is 56.69 twips, cut to 56. The empty entries for top and right give their defaults of 72
  // and 144, and the negative bottom value is replaced by its default of 72.
  EXPECT_EQ(content->GetTextBoxProperties().LeftMargin(), 56);
  EXPECT_EQ(content->GetTextBoxProperties().TopMargin(), 72);
  EXPECT_EQ(content->GetTextBoxProperties().RightMargin(), 144);
  EXPECT_EQ(content->GetTextBoxProperties().BottomMargin(), 72);
  EXPECT_EQ(TextBoxStories(*model), 1);
}

// A text box the document cannot take opens no story: floating objects forbidden (VML), or a
// DrawingML text box in an inline drawing.
TEST_F(DocxVmlReadFixture, TextBoxNeverInsertedLeavesNoStory) {
  auto model = DocumentModel::CreateNew();
  model->DocumentCapabilities()->SetFloatingObjects(DocumentCapability::Disabled);
  LoadPict(TextBox(""), model.get());
  EXPECT_EQ(FloatingOf(*model), nullptr);
  EXPECT_EQ(TextBoxStories(*model), 0);
  // The text "boxed" must not spill into the body when its box is refused.
  EXPECT_EQ(Texts(*model), std::vector<std::string>{"x"});

  // The box sits in wp:inline, so there is no anchor run to hold it. Its text is discarded, and
  // the host paragraph remains, empty.
  const std::string inlineBox =
      "<w:p><w:r><w:drawing xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/"
      "wordprocessingDrawing\" xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/"
      "main\"><wp:inline><wp:extent cx=\"914400\" cy=\"457200\"/><a:graphic><a:graphicData>"
      "<wps:wsp><wps:txbx><w:txbxContent><w:p><w:r><w:t>lost</w:t></w:r></w:p></w:txbxContent>"
      "</wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>";
  auto drawing = Load(Zip(Package(inlineBox)));
  EXPECT_EQ(TextBoxStories(*drawing), 0);
  EXPECT_EQ(Texts(*drawing), std::vector<std::string>{""});
}

// The style parser alone: defaults, percentages and the errors of its values.
TEST(DocxInlinePictureCssParser, Values) {
  // The model is needed only for its unit converter, and must outlive the parsers that use it.
  auto model = DocumentModel::CreateNew();
  const DocumentModelUnitConverter& units = *model->GetUnitConverter();
  // The second argument is the size the parser starts from, which stays when the style gives no
  // usable width or height.
  InlinePictureCssParser defaults(units, {2880, 1440});
  // An unknown property and a name without a value are both passed over without an error.
  defaults.ParseAttribute(u"unknown:1;width");
  EXPECT_EQ(defaults.Size, (core::Size{2880, 1440}));
  EXPECT_EQ(defaults.LeftDistance, 180);
  EXPECT_EQ(defaults.TopDistance, 0);

  struct Percent {
    const char16_t* Text;
    int32_t Value;
  };
  // Bare numbers are multiplied by 100 and those with a percent sign by 1000, after trimming: 500
  // and 50% both give 50000. Text without a number means 100%. A result too large for 32 bits is
  // held at INT32_MAX: 99999999 * 100 is 9999999900.
  const Percent percents[] = {{u"500", 50000},          {u"50%", 50000},      {u" 12.5% ", 12500},
                              {u"abc", 100000},         {u"%", 100000},       {u"-10", -1000},
                              {u"99999999", INT32_MAX}, {u"1e12%", INT32_MAX}};
  for (const Percent& p : percents) EXPECT_EQ(VmlPercentage(p.Text), p.Value) << core::U8(p.Text);

  InlinePictureCssParser z(units, {0, 0});
  z.ParseAttribute(u"z-index:-251658240;rotation:-90");
  // Negative values are kept as they are, with no clamp to zero; -90 degrees is -90 * 60000 =
  // -5400000.
  EXPECT_EQ(z.ZOrder, -251658240);
  EXPECT_EQ(z.Rotation, -5400000);
  // Unlike percentages, these values throw instead of being clamped. The margin shows that lengths
  // have a tighter limit than 32 bits: 40000pt is only 800000 twips and is still refused.
  for (const char16_t* bad : {u"z-index:5furlongs", u"z-index:1e12", u"rotation:1e12",
                              u"rotation:2147483648", u"margin-left:40000pt"}) {
    // A new parser for each value, so no case starts from fields that an earlier, aborted parse
    // has set.
    InlinePictureCssParser parser(units, {0, 0});
    EXPECT_THROW(parser.ParseAttribute(bad), core::Exception) << core::U8(bad);
  }
}

}  // namespace
}  // namespace qv::wp
