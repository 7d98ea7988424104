// Field appearances built through their fields: comb cells and dividers, single lines,
// passwords and automatic sizes of text fields; list bands and combo texts; check marks,
// round radio buttons and unchecked states; push-button captions and icons.
#include "pdf/model/forms/field_appearance_builders.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/model/annotations/annotations.h"
#include "pdf/model/annotations/widget_annotation.h"
#include "pdf/model/catalog.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/model/document.h"
#include "pdf/model/font_provider.h"
#include "pdf/model/forms/form_fields.h"
#include "pdf/model/page.h"
#include "pdf/model/resources.h"
#include "pdf/model/tests/peer_files.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

// One field (object 10, merged with its widget) on a page; /Helv is Helvetica.
std::string OneFieldFile(const std::string& field, const std::string& more = {}) {
  // The caller's "field" must bring the type and the "/Rect". Object 5 is a 10 by 10 form that
  // serves as an icon or a state's appearance. Object 11 is whatever "more" holds, or null, so the
  // file always has the same objects.
  return test::ObjectsFile(
      {{1,
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [10 0 R] /DR << /Font << /Helv 4 0 "
        "R >> >> /DA (/Helv 0 Tf 0 g) >> >>"},
       {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
       {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Annots [10 0 R] >>"},
       {4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
       {5, test::StreamBody("/Subtype /Form /BBox [0 0 10 10]", "0 0 10 10 re f")},
       {10, "<< /Type /Annot /Subtype /Widget /P 3 0 R /T (f) " + field + " >>"},
       {11, more.empty() ? "null" : more}});
}

// The field belongs to the document beside it, so the pointer holds only as long as this struct
// lives. It stays null when the file did not yield exactly one field.
struct Built {
  PDFDocument document;
  PDFInteractiveFormField* field = nullptr;
};

// The field read, its appearances built (forced), and the normal form's commands for the
// state.
std::string BuiltAppearance(Built& built, const std::string& bytes, core::StringView state = {}) {
  // Returns an empty string when the field, its widget or the form is not there, so the caller's
  // own checks fail with it.
  test::LoadBytes(built.document, bytes);
  PDFInteractiveForm& form = built.document.Catalog()->Form();
  EXPECT_EQ(form.Fields().Count(), 1);
  // The assertion macros that leave a function work only in void ones; here the expectation
  // reports and this line leaves.
  if (form.Fields().Count() != 1) return {};
  built.field = form.Fields().Items(0);
  built.field->AppearanceChanged(true);
  auto* widget = dynamic_cast<PDFWidgetAnnotation*>(built.field->Widget());
  if (!widget) return {};
  // Without a state the normal appearance is a single form; check boxes and radio buttons keep one
  // form for each state name, so theirs has to be named.
  PDFXForm* xform = state.empty()
                        ? widget->GetAppearanceForm(PDFAnnotationAppearanceState::asNormal)
                        : widget->GetAppearanceForm(PDFAnnotationAppearanceState::asNormal, state);
  if (!xform) return {};
  // Writing the commands out gives plain text, which the tests can search for operators.
  const PDFBytesArray data = xform->Commands().ToByteArray(nullptr, xform->Resources());
  return std::string(data.begin(), data.end());
}

// How often the operators follow each other in the content.
size_t Count(const std::string& text, const std::string& ops) {
  // Splits both texts at white space and compares whole tokens, so "l S" is found once in "0 0 m 5
  // 5 l S" and "S" is not found inside a longer word. Operators must therefore stand apart from
  // their operands.
  std::istringstream in(text), want(ops);
  std::vector<std::string> tokens, sequence;
  for (std::string token; in >> token;) tokens.push_back(token);
  for (std::string token; want >> token;) sequence.push_back(token);
  size_t n = 0;
  // Adding on the left avoids a subtraction that would wrap around to a huge number when the
  // content has fewer tokens than the sequence.
  for (size_t i = 0; i + sequence.size() <= tokens.size(); ++i)
    if (std::equal(sequence.begin(), sequence.end(), tokens.begin() + static_cast<long>(i))) ++n;
  return n;
}

// The operands of the first occurrence of the operator.
std::vector<double> Operands(const std::string& text, const std::string& op) {
  // Gathers the tokens before the operator and keeps the run of numbers that ends right at it. In
  // "BT /Helv 10 Tf" both "BT" and "/Helv" empty the list and 10 remains. An operator that is
  // missing and one without numbers both give an empty list.
  std::istringstream in(text);
  std::vector<std::string> tokens;
  for (std::string token; in >> token;) {
    if (token == op) {
      std::vector<double> values;
      for (const std::string& t : tokens) {
        try {
          values.push_back(std::stod(t));
        } catch (...) {
          // A token that is no number ends the operands of an earlier operator, so what was
          // collected before it is dropped.
          values.clear();
        }
      }
      return values;
    }
    tokens.push_back(token);
  }
  return {};
}

// Measures with the builder's own font, so expected positions hold for whichever installed font is
// used. The font has to be prepared before a width is asked for.
double TextWidth(PDFTextBasedFieldAppearanceBuilder& builder, core::StringView text) {
  builder.PrepareFont();
  return builder.GetTextWidth(text);
}

class FieldAppearances : public ::testing::Test {
 protected:
  // Loads a small text field and asks its font provider for the data of the default font. The
  // tests of this fixture compare glyph counts and widths, which have no meaning without a font.
  void SetUp() override {
    PDFDocument probe;
    test::LoadBytes(probe, OneFieldFile("/FT /Tx /Rect [0 0 10 10]"));
    PDFInteractiveFormField* field = probe.Catalog()->Form().Fields().Items(0);
    if (!FieldFontProvider(*field)->GetFontData(field->TextState().FontCommand()))
      QV_PEER_MISSING() << "no installed font stands in for Helvetica";
  }
};

TEST_F(FieldAppearances, CombCellsAndDividers) {
  // "q" is the field's alignment, "cellsFurther" how many cells the text starts from the left.
  // Five cells and two characters leave three free: none of them before the text when left
  // aligned, half of them (1.5) when centred, all 3 when right aligned.
  struct Case {
    int q;
    double cellsFurther;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1.5}, Case{2, 3}}) {
    Built built;
    const std::string text = BuiltAppearance(
        built, OneFieldFile("/FT /Tx /Ff 16777216 /MaxLen 5 /V (ab) /Q " + std::to_string(c.q) +
                            " /DA (/Helv 10 Tf 0 g) /Rect [0 0 100 20] /MK << /BC [0] >>"));
    auto& field = *static_cast<PDFInteractiveFormTextField*>(built.field);
    // This second builder draws nothing; it is there to measure the letter.
    PDFTextFieldAppearanceBuilder builder(static_cast<PDFWidgetAnnotation*>(field.Widget()), &field,
                                          PDFARGBColor::Null(), FieldFontProvider(field));
    const std::vector<double> first = Operands(text, "Td");
    ASSERT_EQ(first.size(), 2u) << text;
    // 100 units over five cells make cells of 20, and each letter is centred in its own. Centred
    // text thus starts 1.5 * 20 = 30 further right than left-aligned text, not at a whole cell.
    EXPECT_NEAR(first[0], (20 - TextWidth(builder, u"a")) / 2 + c.cellsFurther * 20, 0.01) << c.q;
    // One show operator for each character, as each is placed by itself; either operator will do.
    EXPECT_EQ(Count(text, "Tj") + Count(text, "TJ"), 2u);
    EXPECT_EQ(Count(text, "l S"), 4u) << text;  // four dividers
  }
  // Longer than the cells: only the first five characters.
  Built longer;
  const std::string text = BuiltAppearance(
      longer, OneFieldFile("/FT /Tx /Ff 16777216 /MaxLen 5 /V (abcdefgh) /DA (/Helv 10 Tf 0 g) "
                           "/Rect [0 0 100 20]"));
  EXPECT_EQ(Count(text, "Tj") + Count(text, "TJ"), 5u) << text;
  // A huge "MaxLen" draws no dividers.
  Built huge;
  // The largest 32-bit integer. A divider for each cell would mean some two billion lines, so the
  // bound on the size below also shows that the output does not grow with the number of cells.
  const std::string hugeText = BuiltAppearance(
      huge, OneFieldFile("/FT /Tx /Ff 16777216 /MaxLen 2147483647 /V (ab) /DA (/Helv 10 Tf 0 g) "
                         "/Rect [0 0 100 20] /MK << /BC [0] >>"));
  EXPECT_EQ(Count(hugeText, "l S"), 0u);
  EXPECT_LT(hugeText.size(), 2000u);
}

TEST_F(FieldAppearances, TextLinesPasswordsAndSizes) {
  Built single;
  // The doubled backslash leaves "\n" in the file, which PDF string syntax reads as a line feed.
  // The value has two lines, yet a single-line field shows it with one operator.
  const std::string one = BuiltAppearance(
      single, OneFieldFile("/FT /Tx /V (first\\nsecond) /DA (/Helv 10 Tf 0 g) /Rect [0 0 200 40]"));
  EXPECT_EQ(Count(one, "Tj") + Count(one, "TJ"), 1u) << one;
  EXPECT_NE(one.find("/Tx BMC"), std::string::npos) << one;
  Built multi;
  const std::string two = BuiltAppearance(
      multi, OneFieldFile("/FT /Tx /Ff 4096 /V (first\\nsecond) /DA (/Helv 10 Tf 0 g) /Rect [0 0 "
                          "200 60]"));
  EXPECT_EQ(Count(two, "Tj") + Count(two, "TJ"), 2u) << two;

  // A password shows one glyph per character.
  Built password;
  const std::string stars = BuiltAppearance(
      password, OneFieldFile("/FT /Tx /Ff 8192 /V (abc) /DA (/Helv 10 Tf 0 g) /Rect [0 0 200 20]"));
  // The shown text is a hexadecimal string, so its length can be read between the angle brackets:
  // three glyphs of two bytes, at two digits a byte, are 12 digits.
  const size_t open = stars.find('<'), close = stars.find('>', open);
  ASSERT_NE(open, std::string::npos) << stars;
  EXPECT_EQ(close - open - 1, 12u) << stars;  // three two-byte glyphs

  // Size 0: the automatic size, within its bounds; a list box takes 12.
  Built automatic;
  const std::string sized = BuiltAppearance(
      automatic, OneFieldFile("/FT /Tx /V (abc) /DA (/Helv 0 Tf 0 g) /Rect [0 0 300 30]"));
  // The font name before the size is no number and drops out, so the last operand is the size.
  const std::vector<double> tf = Operands(sized, "Tf");
  ASSERT_FALSE(tf.empty()) << sized;
  // A field 30 high has room for more than 12, so a builder that fell back to the list box's fixed
  // size would fail here.
  EXPECT_GT(tf.back(), 12);
  EXPECT_LE(tf.back(), 148);
  Built list;
  const std::string listed = BuiltAppearance(
      list, OneFieldFile("/FT /Ch /Opt [(a)] /V (a) /DA (/Helv 0 Tf 0 g) /Rect [0 0 100 100]"));
  ASSERT_FALSE(Operands(listed, "Tf").empty()) << listed;
  EXPECT_EQ(Operands(listed, "Tf").back(), 12);
}

TEST_F(FieldAppearances, ListBandsAndComboTexts) {
  Built list;
  // "/TI" counts from zero: with 2 at the top, "a" and "b" are scrolled away and "c" and "d"
  // remain, hence two texts. The selected "d" is among them, so its band must be drawn.
  const std::string listed = BuiltAppearance(
      list, OneFieldFile("/FT /Ch /Opt [(a) (b) (c) (d)] /V (d) /TI 2 /DA (/Helv 10 Tf 0 g) /Rect "
                         "[0 0 100 100]"));
  // From the third option; the selected one banded in light blue, its text black.
  EXPECT_EQ(Count(listed, "Tj") + Count(listed, "TJ"), 2u) << listed;
  EXPECT_NE(listed.find("0.6 0.75686 0.8549 rg"), std::string::npos) << listed;
  EXPECT_NE(listed.find("0 0 0 rg"), std::string::npos) << listed;

  // An editable combo box shows a value no option exports as it is.
  Built combo;
  // 393216 is the 131072 of the combo box below plus 262144, the bit that makes it editable. "zz"
  // matches no option and is shown as typed.
  const std::string typed = BuiltAppearance(
      combo, OneFieldFile("/FT /Ch /Ff 393216 /Opt [[(1) (One)]] /V (zz) /DA (/Helv 10 Tf 0 g) "
                          "/Rect [0 0 100 20]"));
  ASSERT_EQ(Count(typed, "Tj") + Count(typed, "TJ"), 1u) << typed;
  Built shown;
  // In an option pair the first string is the exported value and the second the text shown, so the
  // value "1" must appear as "One".
  const std::string one = BuiltAppearance(
      shown, OneFieldFile("/FT /Ch /Ff 131072 /Opt [[(1) (One)]] /V (1) /DA (/Helv 10 Tf 0 g) "
                          "/Rect [0 0 100 20]"));
  // "One" is three glyphs, "zz" two.
  const auto glyphs = [](const std::string& s) {
    // Measures the first hexadecimal string alone, at four digits a glyph; content without one
    // gives 0.
    const size_t open = s.find('<');
    return open == std::string::npos ? 0 : (s.find('>', open) - open - 1) / 4;
  };
  EXPECT_EQ(glyphs(typed), 2u) << typed;
  EXPECT_EQ(glyphs(one), 3u) << one;
}

TEST_F(FieldAppearances, CheckMarksAndRadioButtons) {
  // The two state names come from the keys under "/N"; object 11 is the empty form passed in as
  // "more".
  const std::string ap = "/AP << /N << /Yes 5 0 R /Off 11 0 R >> >> /AS /Yes";
  const std::string offForm = test::StreamBody("/Subtype /Form /BBox [0 0 10 10]", "");
  // A check in a 20 by 10 content box (border 1): a square of half-side 5.
  Built check;
  const std::string checked = BuiltAppearance(
      check, OneFieldFile("/FT /Btn /V /Yes /Rect [0 0 22 12] /MK << /CA (4) >> " + ap, offForm),
      u"Yes");
  // The form in the file has no line width at all, so finding one shows that the state was drawn
  // anew. The expected 1.25 is a quarter of the half-side 5.
  EXPECT_EQ(Operands(checked, "w"), std::vector<double>{1.25}) << checked;
  // The one build above has to fill both states. The "Off" form was empty in the file, so the
  // marked-content operator looked for below can only come from that build. The field is still
  // valid, as "check" is alive.
  const std::string unchecked = [&] {
    auto* widget = static_cast<PDFWidgetAnnotation*>(check.field->Widget());
    PDFXForm* off = widget->GetAppearanceForm(PDFAnnotationAppearanceState::asNormal, u"Off");
    const PDFBytesArray data = off->Commands().ToByteArray(nullptr, off->Resources());
    return std::string(data.begin(), data.end());
  }();
  EXPECT_EQ(Count(unchecked, "S"), 0u) << unchecked;  // no mark
  EXPECT_NE(unchecked.find("/Tx BMC"), std::string::npos) << unchecked;

  // A round radio button: a circular background, circular bevel arcs clipped by triangles.
  Built radio;
  const std::string round = BuiltAppearance(
      radio,
      OneFieldFile("/FT /Btn /Ff 49152 /V /Off /Rect [0 0 20 20] /BS << /S /B /W 1 >> /MK << /CA "
                   "(l) /BG [1 1 0] /BC [0] >> /AP << /N << /Yes 5 0 R /Off 11 0 R >> >> /AS /Off",
                   offForm),
      u"Off");
  EXPECT_NE(round.find("1 1 0 rg"), std::string::npos) << round;
  // PDF has no circle operator; a circle is put together from Bézier curves, commonly four, so
  // eight are at least two circles' worth.
  EXPECT_GE(Count(round, "c"), 8u) << round;
  EXPECT_EQ(Count(round, "W n"), 3u) << round;  // the two arcs and the content clip
  EXPECT_EQ(Count(round, "f"), 1u) << round;    // the background alone: no mark
}

TEST_F(FieldAppearances, PushButtonCaptionsAndIcons) {
  // The button has both a caption and an icon, so what is drawn depends on "/TP" alone: 0 gives
  // the caption without the icon, 1 the icon without the caption.
  const auto built = [](Built& b, int tp) {
    return BuiltAppearance(b, OneFieldFile("/FT /Btn /Ff 65536 /DA (/Helv 10 Tf 0 g) /Rect [0 0 "
                                           "100 40] /MK << /CA (Go) /I 5 0 R /TP " +
                                           std::to_string(tp) + " >>"));
  };
  Built caption;
  const std::string only = built(caption, 0);
  EXPECT_EQ(Count(only, "Do"), 0u) << only;
  const std::vector<double> at = Operands(only, "Td");
  ASSERT_EQ(at.size(), 2u) << only;
  auto& field = *caption.field;
  PDFPushButtonFieldAppearanceBuilder builder(static_cast<PDFWidgetAnnotation*>(field.Widget()),
                                              &field, FieldFontProvider(field));
  // The border of 1 on both sides leaves 98 of the 100 units, starting at 1. The caption is
  // centred in them, so half of what its width leaves free comes before it.
  EXPECT_NEAR(at[0], 1 + (98 - TextWidth(builder, u"Go")) / 2, 0.01) << only;
  Built icon;
  const std::string drawn = built(icon, 1);
  EXPECT_EQ(Count(drawn, "Do"), 1u) << drawn;
  EXPECT_EQ(Count(drawn, "Tj") + Count(drawn, "TJ"), 0u) << drawn;

  // Scaling by the icon fit: never, proportional, anamorphic, only when bigger.
  struct Case {
    const char* fit;
    float sx, sy;
  };
  // The icon is 10 by 10 and the area 40 by 20, so the ratios are 4 and 2. Proportional scaling
  // takes the smaller for both directions, anamorphic scaling each its own. With "/B" the icon is
  // shrunk only if it is too big; it fits, so it keeps its size.
  const Case cases[] = {
      {"/SW /N", 1, 1}, {"/SW /A /S /P", 2, 2}, {"/SW /A /S /A", 4, 2}, {"/SW /B", 1, 1}};
  for (const Case& c : cases) {
    PDFDocument document;
    test::LoadBytes(document, OneFieldFile(std::string("/FT /Btn /Ff 65536 /Rect [0 0 40 20] /MK "
                                                       "<< /IF << ") +
                                           c.fit + " >> >>"));
    auto* widget =
        static_cast<PDFWidgetAnnotation*>(document.Catalog()->Form().Fields().Items(0)->Widget());
    // The scale is worked out without drawing; the area is handed in and is not taken from the
    // widget's rectangle.
    const core::PointF scale = PDFPushButtonFieldAppearanceBuilder::IconScale(
        widget->AppearanceCharacteristics()->IconFit(), PDFRectangle(0, 0, 40, 20), 10, 10);
    EXPECT_FLOAT_EQ(scale.X, c.sx) << c.fit;
    EXPECT_FLOAT_EQ(scale.Y, c.sy) << c.fit;
  }
}

// An image icon of w x h pixels is drawn into the icon area with the matrix
// [w' 0 0 h' tx ty] the icon fit gives, and a saved copy keeps it.
TEST_F(FieldAppearances, PushButtonImageIcons) {
  // The length 8 (4 by 2 pixels of one byte) has to be given: the data begins with a zero byte,
  // where a plain C string would end.
  const std::string image = test::StreamBody(
      "/Type /XObject /Subtype /Image /Width 4 /Height 2 /ColorSpace /DeviceGray "
      "/BitsPerComponent 8",
      std::string("\x00\x40\x80\xC0\xFF\x80\x40\x00", 8));
  // "w" and "h" are the size the image should have on the button.
  struct Case {
    const char* fit;
    double w, h;
  };
  // The icon area is the content rectangle less the border again: 96 x 36 from (2, 2).
  const Case cases[] = {{"/SW /N", 4, 2}, {"/SW /A /S /P", 72, 36}, {"/SW /A /S /A", 96, 36}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fit);
    Built built;
    const std::string drawn = BuiltAppearance(
        built, OneFieldFile(std::string("/FT /Btn /Ff 65536 /Rect [0 0 100 40] /MK << /I 11 0 R "
                                        "/TP 1 /IF << ") +
                                c.fit + " >> >>",
                            image));
    EXPECT_EQ(Count(drawn, "Do"), 1u) << drawn;
    // An image fills the unit square, so the matrix holds the drawn size itself and not a factor.
    // For 4 by 2 pixels in 96 by 36 the ratios are 24 and 18; the proportional fit takes 18, which
    // gives 72 by 36.
    const std::vector<double> m = Operands(drawn, "cm");
    ASSERT_EQ(m.size(), 6u) << drawn;
    EXPECT_NEAR(m[0], c.w, 0.01) << drawn;
    EXPECT_NEAR(m[3], c.h, 0.01) << drawn;
    // What the image leaves free is split evenly: for a width of 72 the offset is 2 + (96 - 72) /
    // 2 = 14, and for the full 96 it is 2.
    EXPECT_NEAR(m[4], 2 + (96 - c.w) / 2, 0.01) << drawn;
    EXPECT_NEAR(m[5], 2 + (36 - c.h) / 2, 0.01) << drawn;
  }
  PDFDocument document;
  test::LoadBytes(
      document,
      OneFieldFile("/FT /Btn /Ff 65536 /Rect [0 0 100 40] /MK << /I 11 0 R /TP 1 >>", image));
  document.Catalog()->Form().Fields().Items(0)->AppearanceChanged(true);
  core::MemoryStream stream;
  document.SaveToStream(stream);
  PDFDocument copy;
  test::LoadBytes(copy, std::string(stream.Data().begin(), stream.Data().end()));
  auto* widget =
      static_cast<PDFWidgetAnnotation*>(copy.Catalog()->Form().Fields().Items(0)->Widget());
  EXPECT_NE(widget->AppearanceCharacteristics()->NormalIconObject(), nullptr);
  // The icon is there as an object, but this getter gives null for an image, so code that handles
  // icons must not take null to mean that the button has none.
  EXPECT_EQ(widget->AppearanceCharacteristics()->NormalIcon(), nullptr);
}

// The fonts an appearance uses join the form's default resources, made when the form
// had none, and are saved with them.
TEST_F(FieldAppearances, AppearanceFontsJoinTheDefaultResources) {
  PDFDocument document;
  test::LoadBytes(
      document,
      test::ObjectsFile(
          {{1,
            "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [10 0 R] /DA (/Helv 10 Tf 0 g) "
            ">> >>"},
           {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
           {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Annots [10 0 R] >>"},
           {10,
            "<< /Type /Annot /Subtype /Widget /P 3 0 R /T (f) /FT /Tx /V (text) /Rect [0 0 100 "
            "20] >>"}}));
  PDFInteractiveForm& form = document.Catalog()->Form();
  // The starting point has to hold, or finding the fonts in the resources later would prove
  // nothing.
  ASSERT_EQ(form.Resources(), nullptr);
  PDFInteractiveFormField* field = form.Fields().Items(0);
  field->AppearanceChanged(true);
  auto* widget = static_cast<PDFWidgetAnnotation*>(field->Widget());
  PDFXForm* appearance = widget->GetAppearanceForm(PDFAnnotationAppearanceState::asNormal);
  ASSERT_NE(appearance, nullptr);
  ASSERT_NE(appearance->Resources(), nullptr);
  std::vector<core::String> used;
  appearance->Resources()->Fonts().Enum(
      [&](const core::String& name, PDFObject*) { used.push_back(name); });
  // With no fonts collected the loop below would pass without checking a single name.
  ASSERT_FALSE(used.empty());
  ASSERT_NE(form.Resources(), nullptr);
  // The names must agree and not just the fonts, because a default appearance string refers to its
  // font by name.
  for (const core::String& name : used) EXPECT_TRUE(form.Resources()->Fonts().Contains(name));
  core::MemoryStream stream;
  document.SaveToStream(stream);
  PDFDocument copy;
  test::LoadBytes(copy, std::string(stream.Data().begin(), stream.Data().end()));
  PDFResources* saved = copy.Catalog()->Form().Resources();
  ASSERT_NE(saved, nullptr);
  // The resources were made in memory during the build; reading them from the copy shows that they
  // were written to the file too.
  EXPECT_TRUE(saved->Fonts().Contains(used.front()));
}

}  // namespace
}  // namespace qv::pdf

namespace qv::pdf {
namespace {

// Text, check box, radio group, list and combo box set and saved: qpdf accepts the file,
// the values read back, poppler draws the new text; flattened, the fields are gone and the
// values stay on the page.
TEST_F(FieldAppearances, PeersReadSetSavedAndFlattenedForms) {
  if (!test::HaveQpdf() || qv::test::FindProgram("pdftotext").empty())
    QV_PEER_MISSING() << "qpdf or poppler-utils is not installed";
  const std::string off = test::StreamBody("/Subtype /Form /BBox [0 0 20 20]", "");
  const std::string on = test::StreamBody("/Subtype /Form /BBox [0 0 20 20]", "0 0 20 20 re f");
  // The keys the widgets have in common; the trailing space keeps them apart from those appended.
  const std::string w = "/Type /Annot /Subtype /Widget /P 3 0 R /F 4 ";
  // Five fields but six widgets: the radio group (12) has no widget of its own, only the kids 13
  // and 14, whose "on" states are named "n" and "s". The catalog therefore lists 12, and the page
  // lists its kids.
  const std::string file = test::ObjectsFile(
      {{1,
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [10 0 R 11 0 R 12 0 R 15 0 R 16 0 "
        "R] /DR << /Font << /Helv 4 0 R >> >> /DA (/Helv 10 Tf 0 g) >> >>"},
       {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
       {3,
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [10 0 R 11 0 R 13 0 R 14 "
        "0 R 15 0 R 16 0 R] >>"},
       {4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
       {5, on},
       {6, off},
       {7, on},
       {8, off},
       {9, off},
       {10, "<< " + w + "/FT /Tx /T (name) /V (Ada) /Rect [10 250 210 270] >>"},
       {11,
        "<< " + w +
            "/FT /Btn /T (agree) /V /Off /AS /Off /Rect [10 220 30 240] /MK << /CA (4) >> /AP << "
            "/N << /Yes 5 0 R /Off 6 0 R >> >> >>"},
       {12, "<< /FT /Btn /T (dir) /Ff 49152 /V /Off /Kids [13 0 R 14 0 R] >>"},
       {13,
        "<< " + w +
            "/Parent 12 0 R /AS /Off /Rect [10 190 30 210] /MK << /CA (l) >> /AP << /N << /n 7 0 "
            "R /Off 8 0 R >> >> >>"},
       {14,
        "<< " + w +
            "/Parent 12 0 R /AS /Off /Rect [40 190 60 210] /MK << /CA (l) >> /AP << /N << /s 5 0 "
            "R /Off 9 0 R >> >> >>"},
       {15,
        "<< " + w +
            "/FT /Ch /T (list) /Opt [(red) (green) (blue)] /Rect [10 100 110 180] /DA (/Helv 10 "
            "Tf 0 g) >>"},
       {16,
        "<< " + w +
            "/FT /Ch /T (combo) /Ff 131072 /Opt [[(1) (Oak)] [(2) (Elm)]] /Rect [10 60 110 80] /DA "
            "(/Helv 10 Tf 0 g) >>"}});
  qv::test::TempDir dir;
  const std::string saved = core::U8(dir.File(u"set.pdf"));
  const std::string flat = core::U8(dir.File(u"flat.pdf"));
  {
    PDFDocument document;
    test::LoadBytes(document, file);
    PDFInteractiveForm& form = document.Catalog()->Form();
    ASSERT_EQ(form.Fields().Count(), 5);
    // The indices follow the order of "/Fields": text, check box, radio group, list, combo box.
    // The buttons take the name of a state, and the combo box takes the exported value, so "2"
    // picks "Elm".
    form.Fields().Items(0)->SetEditValue(u"Grace Hopper");
    form.Fields().Items(1)->SetEditValue(u"Yes");
    form.Fields().Items(2)->SetEditValue(u"s");
    form.Fields().Items(3)->SetEditValue(u"green");
    form.Fields().Items(4)->SetEditValue(u"2");
    // Resetting and setting again shows that a reset field still takes a value; the second "Yes"
    // is the one that is saved.
    form.Fields().Items(1)->ResetEditValue();
    form.Fields().Items(1)->SetEditValue(u"Yes");
    document.SaveToFile(core::U16(saved));
  }
  std::string log;
  EXPECT_EQ(qv::test::RunProgram({"qpdf", "--check", saved}, log), 0) << log;
  PDFDocument copy;
  test::LoadBytes(copy, qv::test::ReadFile(core::U16(saved)));
  PDFInteractiveForm& form = copy.Catalog()->Form();
  ASSERT_EQ(form.Fields().Count(), 5);
  EXPECT_EQ(form.Fields().Items(0)->GetEditValue().Text(), u"Grace Hopper");
  EXPECT_EQ(form.Fields().Items(1)->GetEditValue().Text(), u"Yes");
  // For the radio group the chosen state is read, which names the kid that is on.
  EXPECT_EQ(static_cast<PDFInteractiveFormButtonField*>(form.Fields().Items(2))->State(), u"s");
  EXPECT_EQ(form.Fields().Items(3)->GetEditValue().Text(), u"green");
  EXPECT_EQ(form.Fields().Items(4)->GetEditValue().Text(), u"2");
  std::string text;
  ASSERT_EQ(qv::test::RunProgram({"pdftotext", saved, "-"}, text), 0) << text;
  // The page shows the option's text and not its exported value, so "Elm" is looked for although
  // the field's value is "2". The check box and radio group draw no words to find.
  for (const char* value : {"Grace Hopper", "green", "Elm"})
    EXPECT_NE(text.find(value), std::string::npos) << value << " in " << text;

  // Goes from the last field to the first, since each deletion shortens the list and would shift
  // the indices still to come. The true asks for the field's look to stay on the page.
  for (int32_t i = form.Fields().Count() - 1; i >= 0; --i)
    form.Delete(form.Fields().Items(i), true);
  copy.SaveToFile(core::U16(flat));
  EXPECT_EQ(qv::test::RunProgram({"qpdf", "--check", flat}, log), 0) << log;
  PDFDocument flattened;
  test::LoadBytes(flattened, qv::test::ReadFile(core::U16(flat)));
  // No field is left to draw the values, so the words found below must come from the page itself.
  EXPECT_EQ(flattened.Catalog()->Form().Fields().Count(), 0);
  ASSERT_EQ(qv::test::RunProgram({"pdftotext", flat, "-"}, text), 0) << text;
  for (const char* value : {"Grace Hopper", "green", "Elm"})
    EXPECT_NE(text.find(value), std::string::npos) << value << " in " << text;
}

}  // namespace
}  // namespace qv::pdf
