// Values read from RTF and saved again as read: the spacing of style sheet entries (also where
// it comes from the document defaults or is 0 over a spaced parent) and multiple line spacing;
// LibreOffice shows our saves' styles and text box fonts as it shows the source's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/stream.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::wp::test {
namespace {

// As Word writes a style sheet: Normal's values are those of the document defaults, "No
// Spacing" has none over it, "Wide" has 1.15 lines, "Tight" single lines and no spacing over
// "Wide", which has both.
std::string RtfWithStyleSheet() {
  // With \slmult1 the \sl value counts 240ths of a line, so 259 is about 1.08 lines and 240 is
  // single; \sa160 is 160 twips, 8 pt. The body paragraphs repeat their style's values because \s
  // names a style without applying its formatting. "Tight" leaves \sb0 out of its paragraph, where
  // \pard has already reset it.
  return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}{\\f1\\fswiss Liberation "
         "Sans;}}{\\*\\defchp \\f1\\fs22}{\\*\\defpap \\ql\\sa160\\sl259\\slmult1\\widctlpar}\n"
         "{\\stylesheet{\\ql\\sa160\\sl259\\slmult1\\widctlpar\\f1\\fs22\\snext0 Normal;}\n"
         "{\\s15\\ql\\sa0\\sl240\\slmult1\\widctlpar\\f1\\fs22\\sbasedon0\\snext15 No Spacing;}\n"
         "{\\s16\\ql\\sb120\\sa240\\sl276\\slmult1\\widctlpar\\f1\\fs22\\sbasedon0\\snext16 "
         "Wide;}\n"
         "{\\s17\\ql\\sb0\\sa0\\sl240\\slmult1\\widctlpar\\f1\\fs22\\sbasedon16\\snext17 Tight;}}\n"
         "\\pard\\plain\\s15\\sa0\\sl240\\slmult1\\f1\\fs22 None\\par\n"
         "\\pard\\plain\\s16\\sb120\\sa240\\sl276\\slmult1\\f1\\fs22 Wide\\par\n"
         "\\pard\\plain\\s17\\sa0\\sl240\\slmult1\\f1\\fs22 Tight\\par\n"
         "\\pard\\plain\\sa160\\sl259\\slmult1\\f1\\fs22 Normal\\par}";
}

// Text boxes in a paragraph whose group sets font, size and bold: the first box's text takes
// them, the second's starts afresh (\plain: the default font, 12 pt).
std::string RtfWithTextBoxes() {
  // The three closing braces end \shptxt, \shpinst and \shp in that order, so a text passed in
  // must balance its own braces. What the text starts with decides whether it keeps the character
  // formatting in force around the shape.
  const auto box = [](const std::string& text) {
    return "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright4000\\shpbottom1500\\shpwr2{\\sp{\\sn "
           "shapeType}{\\sv 202}}{\\shptxt " +
           text + "\\par}}}";
  };
  // \pard resets paragraph formatting only, so "Inherits" keeps \f1\fs22\b from the line before
  // it. Liberation Serif is the \deff0 font and no run selects it with \f0, so it can show up only
  // through the \plain of the second box; everything outside the boxes is Mono or bold Sans.
  return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}{\\f1\\fswiss Liberation "
         "Sans;}{\\f2\\fmodern Liberation Mono;}}\n"
         "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\n"
         "\\pard\\plain\\f2\\fs20 Body\\par\n"
         "\\pard\\plain\\f1\\fs22\\b " +
         box("\\pard Inherits") + "Anchor\\par\n\\pard\\plain\\f2\\fs20 " +
         box("\\pard\\plain Plain") + "Second\\par}";
}

class RtfReadValuesFixture : public ::testing::Test {
 protected:
  // googletest builds a new fixture for each test, so the formats are registered before the test
  // body loads anything and unregistered again after it.
  RtfReadValuesFixture() { RegisterWordProcessorFormats(); }
  ~RtfReadValuesFixture() override { UnregisterWordProcessorFormats(); }

  static std::unique_ptr<DocumentModel> Load(const std::string& bytes,
                                             RichTextDocumentFormat format) {
    auto model = DocumentModel::CreateNew();
    core::MemoryStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    // Every format other than Rtf gets the .docx name, so this helper and Save fit just the two
    // formats used here.
    model->LoadDocument(stream, format,
                        format == RichTextDocumentFormat::Rtf ? u"in.rtf" : u"in.docx");
    return model;
  }
  static std::string Save(DocumentModel& model, RichTextDocumentFormat format) {
    core::MemoryStream stream;
    model.SaveDocument(stream, format,
                       format == RichTextDocumentFormat::Rtf ? u"out.rtf" : u"out.docx");
    return std::string(stream.Data().begin(), stream.Data().end());
  }
  // Puts the spacing into one string that can be compared and printed, such as "sb0 sa160
  // line3x259". The line type appears as the number of its enumerator, so reordering
  // RichTextParagraphLineSpacing would change the expected strings: 3 is Multiple here.
  static std::string Describe(const ParagraphFormattingInfo& p) {
    std::string text = "sb" + std::to_string(p.SpacingBefore()) + " sa" +
                       std::to_string(p.SpacingAfter()) + " line" +
                       std::to_string(static_cast<int>(p.LineSpacingType()));
    // The factor is a float, and 259/240 has no exact binary form; multiplied by 240 it may land
    // just beside 259, which lround brings back to the whole \sl value.
    if (p.LineSpacingType() == RichTextParagraphLineSpacing::Multiple)
      text += "x" + std::to_string(std::lround(static_cast<double>(p.LineSpacing()) * 240));
    return text;
  }
  // Each paragraph style's spacing over the document defaults, by name.
  static std::map<std::string, std::string> StyleSpacing(DocumentModel& model) {
    std::map<std::string, std::string> result;
    ParagraphStyleCollection& styles = model.ParagraphStyles();
    for (int32_t i = 0; i < styles.Count(); ++i) {
      ParagraphStyle* style = styles.GetItem(i);
      std::unique_ptr<MergedParagraphProperties> merged = style->GetMergedParagraphProperties();
      // The document defaults come in last and are to fill only what neither the style nor its
      // parents set: "No Spacing" must keep its own sa0 and not pick up the default 160.
      merged->Merge(model.DefaultParagraphProperties());
      result[core::U8(style->StyleName())] = Describe(merged->Info());
    }
    return result;
  }
  static std::vector<std::string> ParagraphSpacing(DocumentModel& model) {
    auto& story = *static_cast<PieceTable*>(model.MainPieceTable());
    std::vector<std::string> result;
    // Follows document order, so comparing two results also compares the number of paragraphs.
    for (int32_t i = 0; i < story.Paragraphs().Count(); ++i)
      result.push_back(Describe(
          static_cast<Paragraph*>(story.Paragraphs().GetItem(i))->MergedParagraphFormatting()));
    return result;
  }
  // The entry of the style sheet that names `name`.
  static std::string Entry(const std::string& rtf, const std::string& name) {
    // The name closes its entry, after a space and before ";}". Searching back from there for the
    // nearest brace gives the start of the entry, which holds as long as the entry contains no
    // nested group.
    const size_t end = rtf.find(" " + name + ";}");
    // This text contains no control word, so a missing entry fails the caller's search instead of
    // throwing.
    if (end == std::string::npos) return "(no entry " + name + ")";
    const size_t start = rtf.rfind('{', end);
    return rtf.substr(start, end - start);
  }
};

TEST_F(RtfReadValuesFixture, StyleSheetEntriesAreSavedWithTheSpacingRead) {
  std::unique_ptr<DocumentModel> read = Load(RtfWithStyleSheet(), RichTextDocumentFormat::Rtf);
  // "Tight" is the hard case: its zeros stand over 120 and 240 in "Wide", so they must be kept as
  // values that were set and not be taken for absent ones.
  const std::map<std::string, std::string> expected{{"Normal", "sb0 sa160 line3x259"},
                                                    {"No Spacing", "sb0 sa0 line0"},
                                                    {"Wide", "sb120 sa240 line3x276"},
                                                    {"Tight", "sb0 sa0 line0"}};
  std::map<std::string, std::string> styles = StyleSpacing(*read);
  // The lookup with [] gives an empty string for a style that was not read, which then fails the
  // comparison under its name.
  for (const auto& [name, spacing] : expected) EXPECT_EQ(styles[name], spacing) << name;

  const std::string saved = Save(*read, RichTextDocumentFormat::Rtf);
  // Explicit where the entry's parent or the defaults would give a reader other values.
  EXPECT_NE(Entry(saved, "Normal").find("\\sl259\\slmult1"), std::string::npos) << saved;
  EXPECT_NE(Entry(saved, "Normal").find("\\sa160"), std::string::npos) << saved;
  // Single spacing has to be spelled out here, since the parent, Normal, has 259.
  EXPECT_NE(Entry(saved, "No Spacing").find("\\sl240\\slmult1"), std::string::npos) << saved;
  EXPECT_NE(Entry(saved, "No Spacing").find("\\sa0"), std::string::npos) << saved;
  EXPECT_NE(Entry(saved, "Wide").find("\\sl276\\slmult1"), std::string::npos) << saved;
  // Without an explicit \sb0 a reader that applies the parent would show the 120 of "Wide".
  EXPECT_NE(Entry(saved, "Tight").find("\\sb0"), std::string::npos) << saved;
  EXPECT_NE(Entry(saved, "Tight").find("\\sa0"), std::string::npos) << saved;

  // Finding the control words is not enough: the saved file must also read back to the same styles
  // and the same paragraph formatting.
  std::unique_ptr<DocumentModel> again = Load(saved, RichTextDocumentFormat::Rtf);
  styles = StyleSpacing(*again);
  for (const auto& [name, spacing] : expected) EXPECT_EQ(styles[name], spacing) << name;
  EXPECT_EQ(ParagraphSpacing(*again), ParagraphSpacing(*read));
}

// A multiple read is written back as read, in RTF and DOCX.
TEST_F(RtfReadValuesFixture, MultipleLineSpacingIsSavedAsRead) {
  // None of these is 240, 360 or 480, which have line spacing types of their own. 275 and 276 are
  // neighbours that a factor rounded to two decimals would merge: 275/240 is 1.1458, rounded 1.15,
  // and 1.15 times 240 is 276.
  for (const int line : {259, 264, 275, 276, 300, 348}) {
    SCOPED_TRACE(line);
    const std::string rtf =
        "{\\rtf1\\ansi\\pard\\plain\\sl" + std::to_string(line) + "\\slmult1 Text\\par}";
    std::unique_ptr<DocumentModel> read = Load(rtf, RichTextDocumentFormat::Rtf);
    const std::string expected = "sb0 sa0 line3x" + std::to_string(line);
    // The later comparisons mean nothing if the first read is wrong, so the test ends here in that
    // case.
    ASSERT_EQ(ParagraphSpacing(*read).at(0), expected);
    const std::string saved = Save(*read, RichTextDocumentFormat::Rtf);
    EXPECT_NE(saved.find("\\sl" + std::to_string(line) + "\\slmult1"), std::string::npos) << saved;
    EXPECT_EQ(ParagraphSpacing(*Load(saved, RichTextDocumentFormat::Rtf)).at(0), expected);
    // Saved from the model first read, not from the reloaded RTF, so the DOCX result does not
    // depend on the RTF writer.
    const std::string docx = Save(*read, RichTextDocumentFormat::OpenXml);
    EXPECT_EQ(ParagraphSpacing(*Load(docx, RichTextDocumentFormat::OpenXml)).at(0), expected);
  }
}

// Adds conversion by LibreOffice to the load and save helpers. Source and save go through the same
// installation and their results are compared with each other, so no expected values of
// LibreOffice's own are written down here.
class RtfReadValuesPeerFixture : public RtfReadValuesFixture {
 protected:
  void SetUp() override {
    soffice_ = ::qv::test::FindProgram("soffice");
    if (soffice_.empty() || ::qv::test::FindProgram("pdffonts").empty())
      QV_PEER_MISSING() << "LibreOffice or poppler-utils is not installed";
  }
  std::string Convert(const std::string& name, const std::string& bytes, const std::string& filter,
                      const std::string& extension) {
    const core::String in = dir_.Write(core::U16(name), bytes);
    // The output directory is named after input and extension, for example "styles.rtf-fodt",
    // which keeps the results of different conversions apart.
    const core::String out = dir_.File(core::U16(name + "-" + extension));
    std::string output;
    // A profile inside the temporary directory keeps the run apart from the user's settings and
    // from a LibreOffice already open. EXPECT is used because ASSERT macros cannot stand in a
    // function that returns a value.
    EXPECT_EQ(::qv::test::RunProgram(
                  {soffice_, "-env:UserInstallation=file://" + core::U8(dir_.File(u"profile")),
                   "--headless", "--convert-to", filter, "--outdir", core::U8(out), core::U8(in)},
                  output),
              0)
        << output;
    // LibreOffice keeps the base name and changes the extension: "styles-ours.rtf" becomes
    // "styles-ours.fodt".
    return ::qv::test::ReadFile(out + u"/" +
                                core::U16(name.substr(0, name.rfind('.')) + "." + extension));
  }
  // The spacing attributes LibreOffice gives the named style in its flat text document.
  static std::string StyleInOffice(const std::string& fodt, const std::string& name) {
    // The closing quote is part of the search, so a name does not match a longer one that begins
    // with it.
    const size_t style = fodt.find("<style:style style:name=\"" + name + "\"");
    if (style == std::string::npos) return "(no style " + name + ")";
    const size_t end = fodt.find("</style:style>", style);
    const size_t properties = fodt.find("<style:paragraph-properties", style);
    // An element found beyond the end of this style belongs to a later one; the empty result means
    // the style has no paragraph properties.
    if (properties == std::string::npos || properties > end) return "";
    const std::string element = fodt.substr(properties, fodt.find('>', properties) - properties);
    std::string result;
    // The fixed order makes the result independent of the order in the file. An attribute that is
    // absent is left out, so one present in only one of two documents shows as a difference.
    for (const char* attribute : {"fo:margin-top=\"", "fo:margin-bottom=\"", "fo:line-height=\""}) {
      const size_t at = element.find(attribute);
      if (at == std::string::npos) continue;
      const size_t value = at + std::strlen(attribute);
      result +=
          std::string(attribute) + element.substr(value, element.find('"', value) - value) + " ";
    }
    return result;
  }
  std::string Fonts(const std::string& name, const std::string& rtf) {
    const core::String pdf = dir_.Write(core::U16(name + ".pdf"), Convert(name, rtf, "pdf", "pdf"));
    std::string output;
    EXPECT_EQ(::qv::test::RunProgram({"pdffonts", core::U8(pdf)}, output), 0) << output;
    std::string fonts;
    // pdffonts lists embedded subsets as a tag, "+" and the name, so the "+" ties the match to the
    // start of the name. The space after "LiberationSans " keeps the regular face from matching
    // "LiberationSans-Bold". Each font is reported once at most, in this order.
    for (const char* font : {"LiberationSans-Bold", "LiberationSerif", "LiberationMono",
                             "LiberationSans ", "TimesNewRoman"})
      if (output.find(std::string("+") + font) != std::string::npos)
        fonts += font + std::string(";");
    return fonts;
  }

  ::qv::test::TempDir dir_;
  std::string soffice_;
};

// LibreOffice's style list of our save has the values of the source's; it shows our box text
// in the fonts it shows the source's in.
TEST_F(RtfReadValuesPeerFixture, LibreOfficeShowsOurSaveAsTheSource) {
  const std::string source = RtfWithStyleSheet();
  const std::string ours =
      Save(*Load(source, RichTextDocumentFormat::Rtf), RichTextDocumentFormat::Rtf);
  const std::string expected = Convert("styles.rtf", source, "fodt", "fodt");
  const std::string actual = Convert("styles-ours.rtf", ours, "fodt", "fodt");
  // LibreOffice calls Normal "Standard" and writes the space in a style name as _20_.
  for (const char* name : {"Standard", "No_20_Spacing", "Wide", "Tight"}) {
    SCOPED_TRACE(name);
    // Guards the comparison below: if the style were missing from both conversions, the two "(no
    // style ...)" texts would be equal and the test would pass without checking anything.
    ASSERT_NE(StyleInOffice(expected, name).find("fo:"), std::string::npos)
        << StyleInOffice(expected, name);
    EXPECT_EQ(StyleInOffice(actual, name), StyleInOffice(expected, name));
  }
  const std::string boxes = RtfWithTextBoxes();
  const std::string fonts = Fonts("boxes.rtf", boxes);
  // Likewise, two empty font lists would compare equal, so the source must first show the bold
  // font.
  ASSERT_NE(fonts.find("LiberationSans-Bold"), std::string::npos) << fonts;
  EXPECT_EQ(Fonts("boxes-ours.rtf",
                  Save(*Load(boxes, RichTextDocumentFormat::Rtf), RichTextDocumentFormat::Rtf)),
            fonts);
}

}  // namespace
}  // namespace qv::wp::test
