// DOCX fields, hyperlinks, notes and settings: complex, simple and nested fields, markers
// with no field open, hyperlink attributes; the three usual notes, note marks, note
// properties at both levels; protection (its hash checked, too many rounds refused at
// once), variables with escapes, the other settings and the body division's margins.
#include <gtest/gtest.h>

#include <chrono>

#include "core/base64.h"
#include "platform/crypto/password_hash.h"
#include "wordprocessor/formats/docx/tests/docx_test_package.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/fields/document_variables.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::wp {
namespace {

using docx_test::Load;
using docx_test::Package;
using docx_test::Part;
using docx_test::Root;
using docx_test::Texts;
using docx_test::Zip;
using Strings = std::vector<std::string>;

// Helpers return XML text, so a test nests them like the markup it builds, zips the result with
// Bytes, loads it and compares the model as plain values. No document is read from disk by the
// code here.
class DocxFieldsFixture : public ::testing::Test {
 protected:
  // The test framework makes a new fixture object for each test, so the formats are registered
  // before a test body runs and unregistered after it, and Load finds them in place.
  DocxFieldsFixture() { RegisterWordProcessorFormats(); }
  ~DocxFieldsFixture() override { UnregisterWordProcessorFormats(); }

  // Returns a zipped package holding the body and the extra parts. Relationship rId5 is present in
  // each package as an external link target, which the hyperlink tests count on; rId99 is never
  // created.
  static std::vector<uint8_t> Bytes(const std::string& body, std::vector<Part> parts = {}) {
    std::vector<std::vector<std::string>> relations = {
        {"rId5", "hyperlink", "http://example.com/a", "External"}};
    // Extra parts are numbered from 10, clear of rId5: in Notes the footnotes part becomes rId10
    // and the endnotes part rId11.
    int id = 10;
    for (const Part& part : parts) {
      // word/<kind>.xml is found through a relationship of type <kind>.
      const std::string file = part.Name.substr(5);
      // Part names must start with the five characters "word/" and end in a four-character
      // extension: "word/footnotes.xml" gives the file "footnotes.xml" and the type "footnotes". A
      // name shorter than five characters makes substr throw.
      relations.push_back({"rId" + std::to_string(id++), file.substr(0, file.size() - 4), file});
    }
    // The parts are moved away only here, after the loop has read their names.
    return Zip(Package(body, relations, std::move(parts)));
  }
  // Gives the message of the exception, or an empty string when the load succeeds, so comparing
  // with an expected message also fails for input that was accepted.
  static std::string LoadError(const std::vector<uint8_t>& bytes) {
    try {
      Load(bytes);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }
  // The cast is unchecked and the reference points into the model, so the model must outlive it.
  static PieceTable& Main(DocumentModel& model) {
    return *static_cast<PieceTable*>(model.MainPart());
  }
  // A field reduced to strings and an index, so that expected values can be written as literals
  // and compared member by member. The test framework finds PrintTo through the argument type and
  // uses it to show mismatches readably.
  struct FieldShape {
    std::string code;
    std::string result;
    int32_t parent;  // index of the parent field, -1 for none
    bool operator==(const FieldShape&) const = default;
    friend void PrintTo(const FieldShape& s, std::ostream* os) {
      *os << "{" << s.code << " | " << s.result << " | " << s.parent << "}";
    }
  };
  // The text of the runs from the first to the last index, the field marks giving none.
  static std::string RunsText(const PieceTable& story, int32_t first, int32_t last) {
    core::String text;
    // Both ends are included. If last is below first the loop does not run and the text is empty.
    for (int32_t i = first; i <= last; ++i) text += story.GetRunText(i);
    // Converted to UTF-8 so that it compares with byte literals such as the curly quotes in the
    // tooltip case.
    return core::U8(text);
  }
  // Lists the fields in the order of the model's collection and turns parent pointers into
  // positions in that same list, so a parent of 1 means the second entry of the returned vector.
  static std::vector<FieldShape> Fields(DocumentModel& model) {
    PieceTable& story = Main(model);
    std::vector<FieldShape> shapes;
    const FieldCollectionBase& fields = story.Fields();
    for (int32_t i = 0; i < fields.Count(); ++i) {
      const Field& field = *fields.GetItem(i);
      shapes.push_back({RunsText(story, field.Code().Start(), field.Code().End()),
                        RunsText(story, field.Result().Start(), field.Result().End()),
                        field.Parent() ? fields.IndexOf(field.Parent()) : -1});
    }
    return shapes;
  }
  static std::string Run(const std::string& content) { return "<w:r>" + content + "</w:r>"; }
  // The extra text is pasted straight after the closing quote of the type, so it has to bring its
  // own leading space.
  static std::string Char(const std::string& type, const std::string& extra = "") {
    return Run("<w:fldChar w:fldCharType=\"" + type + "\"" + extra + "/>");
  }
  // The preserve attribute keeps the blanks at both ends, which is why the expected code reads "
  // DATE " with its spaces. The text goes in unescaped, so it must already be valid XML.
  static std::string Instr(const std::string& text) {
    return Run("<w:instrText xml:space=\"preserve\">" + text + "</w:instrText>");
  }
  // Without the preserve attribute the blank at the front is lost on loading: " one" in Notes
  // reads back as "one".
  static std::string Text(const std::string& text) { return Run("<w:t>" + text + "</w:t>"); }
};

TEST_F(DocxFieldsFixture, FieldsAndHyperlinks) {
  // The text member is that of the whole paragraph, where a field contributes its code followed by
  // its result: " DATE " and "2026" give " DATE 2026".
  struct Case {
    const char* name;
    std::string paragraph;
    std::vector<FieldShape> fields;
    std::string text;
  };
  const std::string complexField =
      Char("begin") + Instr(" DATE ") + Char("separate") + Text("2026") + Char("end");
  // An inner field stands before the one around it. In the nested case DATE is entry 0 with parent
  // 1, the hyperlink is entry 1 with parent 2, and A is entry 2 with no parent. In the attribute
  // case, straight quotes inside the tooltip come back curly while the quotes around the argument
  // stay straight; history and docLocation are accepted but leave no trace in the code.
  const Case cases[] = {
      {"complex", complexField, {{" DATE ", "2026", -1}}, " DATE 2026"},
      {"no separator: an empty result",
       Char("begin") + Instr(" AUTHOR ") + Char("end"),
       {{" AUTHOR ", "", -1}},
       " AUTHOR "},
      {"simple",
       "<w:fldSimple w:instr=\" DATE \">" + Text("today") + "</w:fldSimple>",
       {{" DATE ", "today", -1}},
       " DATE today"},
      {"an empty instruction is plain content",
       "<w:fldSimple w:instr=\"\">" + Text("plain") + "</w:fldSimple>",
       {},
       "plain"},
      {"nested: each the parent of the next",
       "<w:fldSimple w:instr=\"A\"><w:hyperlink w:anchor=\"m\">" + complexField +
           "</w:hyperlink></w:fldSimple>",
       {{" DATE ", "2026", 1},
        {"HYPERLINK \\l \"m\"", " DATE 2026", 2},
        {"A", "HYPERLINK \\l \"m\" DATE 2026", -1}},
       "AHYPERLINK \\l \"m\" DATE 2026"},
      {"hyperlink attributes",
       "<w:hyperlink r:id=\"rId5\" w:anchor=\"part\" w:tooltip=\"Say &quot;hi&quot;\" "
       "w:tgtFrame=\"_blank\" w:history=\"1\" w:docLocation=\"x\" xmlns:o=\"urn:other\">" +
           Text("link") + "</w:hyperlink>",
       {{"HYPERLINK \"http://example.com/a\" \\l \"part\" \\o \"Say \xE2\x80\x9Chi\xE2\x80\x9D\" "
         "\\t \"_blank\"",
         "link", -1}},
       "HYPERLINK \"http://example.com/a\" \\l \"part\" \\o \"Say \xE2\x80\x9Chi\xE2\x80\x9D\" "
       "\\t \"_blank\"link"},
      {"a hyperlink without text keeps its empty result",
       "<w:hyperlink r:id=\"rId5\"/>" + Text("after"),
       {{"HYPERLINK \"http://example.com/a\"", "", -1}},
       "HYPERLINK \"http://example.com/a\"after"},
      {"a relationship id that names nothing",
       "<w:hyperlink r:id=\"rId99\">" + Text("x") + "</w:hyperlink>",
       {{"HYPERLINK", "x", -1}},
       "HYPERLINKx"},
  };
  for (const Case& c : cases) {
    auto model = Load(Bytes("<w:p>" + c.paragraph + "</w:p>"));
    EXPECT_EQ(Fields(*model), c.fields) << c.name;
    EXPECT_EQ(Texts(*model), Strings{c.text}) << c.name;
  }

  // A field across paragraphs; the update flag of the begin marker.
  auto spanning = Load(Bytes("<w:p>" + Char("begin", " w:disableUpdate=\"true\"") + Instr("X") +
                             Char("separate") + Text("a") + "</w:p><w:p>" + Text("b") +
                             Char("end") + "</w:p>"));
  // An assertion that stops the test, because the next line takes item 0.
  ASSERT_EQ(Main(*spanning).Fields().Count(), 1);
  EXPECT_TRUE(Main(*spanning).Fields().GetItem(0)->DisableUpdate());
  // The code "X" and the start of the result "a" share the first paragraph; the result runs on
  // into the second, and the paragraph break survives.
  EXPECT_EQ(Texts(*spanning), (Strings{"Xa", "b"}));

  // Hyperlinks the document does not allow leave their content as it is.
  auto model = DocumentModel::CreateNew();
  // The capability has to be set before loading, so this uses the Load overload that fills an
  // existing model. The id rId5 does resolve here, so the missing field is due to the capability.
  model->DocumentCapabilities()->SetHyperlinks(DocumentCapability::Disabled);
  Load(*model, Bytes("<w:p><w:hyperlink r:id=\"rId5\">" + Text("x") + "</w:hyperlink></w:p>"));
  EXPECT_EQ(Main(*model).Fields().Count(), 0);
  EXPECT_EQ(Texts(*model), Strings{"x"});
}

TEST_F(DocxFieldsFixture, FieldFailures) {
  const char* kInvalid = "Invalid OpenXml file";
  // In the third entry the first end closes the field and the second finds none open. The last
  // entry also lacks an end, but that alone loads without error, as shown below, so its failure
  // comes from the flag value. An unexpected attribute such as rsidR is refused, unlike
  // docLocation in the test above.
  const std::string failing[] = {
      Char("end"),
      Char("separate"),
      Char("begin") + Char("end") + Char("end"),
      "<w:hyperlink w:rsidR=\"00AB\">" + Text("x") + "</w:hyperlink>",
      "<w:hyperlink w:history=\"maybe\">" + Text("x") + "</w:hyperlink>",
      Char("begin", " w:disableUpdate=\"perhaps\""),
  };
  for (const std::string& paragraph : failing)
    EXPECT_EQ(LoadError(Bytes("<w:p>" + paragraph + "</w:p>")), kInvalid) << paragraph;
  // Unknown marker types do nothing; a field whose end never comes is never added.
  auto model =
      Load(Bytes("<w:p>" + Char("middle") + Char("begin") + Instr("X") + Text("y") + "</w:p>"));
  EXPECT_EQ(Main(*model).Fields().Count(), 0);
}

TEST_F(DocxFieldsFixture, Notes) {
  const std::string kSuperscript = "<w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr>";
  // An empty id or type leaves the attribute out altogether instead of writing an empty one.
  auto note = [](const char* kind, const std::string& id, const std::string& content,
                 const std::string& type = "") {
    return std::string("<w:") + kind + (type.empty() ? "" : " w:type=\"" + type + "\"") +
           (id.empty() ? "" : " w:id=\"" + id + "\"") + ">" + content + "</w:" + kind + ">";
  };
  // Six elements become five notes, as the one without an id is dropped: the separators are 0 and
  // 1, id 1 is index 2, and the two notes with id 2 are 3 and 4. The checks below rely on these
  // positions.
  const std::string footnotes =
      note("footnote", "-1", "<w:p>" + Run("<w:separator/>") + "</w:p>", "separator") +
      note("footnote", "0", "<w:p>" + Run("<w:continuationSeparator/>") + "</w:p>",
           "continuationSeparator") +
      note("footnote", "1",
           "<w:p>" + Run(kSuperscript + "<w:footnoteRef/>") + Run("<w:endnoteRef/>") +
               Text(" one") + "</w:p><w:p>" + Text("more") + "</w:p>") +
      note("footnote", "", "<w:p>" + Text("no id") + "</w:p>") +
      note("footnote", "2", "<w:p>" + Text("first two") + "</w:p>") +
      note("footnote", "2", "<w:p>" + Text("second two") + "</w:p>");
  const std::string endnotes =
      note("endnote", "1", "<w:p>" + Run("<w:endnoteRef/>") + Text(" end") + "</w:p>");
  // Id 7 names no note. The runs start with the text at 0, the superscript reference at 1 and the
  // unformatted one at 2, the positions the formatting checks use.
  const std::string body =
      "<w:p>" + Text("a") + Run(kSuperscript + "<w:footnoteReference w:id=\"1\"/>") +
      Run("<w:footnoteReference w:id=\"2\"/>") + Run("<w:footnoteReference w:id=\"7\"/>") +
      Run("<w:endnoteReference w:id=\"1\"/>") + "</w:p>";
  const std::vector<Part> parts = {{"word/footnotes.xml", Root("footnotes", footnotes)},
                                   {"word/endnotes.xml", Root("endnotes", endnotes)}};
  auto model = Load(Bytes(body, parts));
  // Separators are notes like the others; a note without an id is not added; the repeated
  // id reaches the later note.
  ASSERT_EQ(model->FootNotes().Count(), 5);
  ASSERT_EQ(model->EndNotes().Count(), 1);
  PieceTable& main = Main(*model);
  // Each pair holds whether the reference is to a footnote and the index of its note.
  std::vector<std::pair<bool, int32_t>> references;
  for (int32_t i = 0; i < main.Runs().Count(); ++i)
    if (auto* run = dynamic_cast<FootNoteRunBase*>(main.Runs().GetItem(i)))
      references.push_back({dynamic_cast<FootNoteRun*>(run) != nullptr, run->NoteIndex()});
  // Index 2 is the note with id 1, since the separators come first; index 4 is the later note with
  // id 2. The reference to id 7 left no run, so there is no fourth pair.
  EXPECT_EQ(references, (std::vector<std::pair<bool, int32_t>>{{true, 2}, {true, 4}, {false, 0}}));
  // A reference and a mark take their run's formatting; the next reference its own.
  EXPECT_EQ(main.Runs().GetItem(1)->Script(), CharacterFormattingScript::Superscript);
  EXPECT_EQ(main.Runs().GetItem(2)->Script(), CharacterFormattingScript::Normal);
  // The note's own mark carries its index; the other kind's mark is skipped.
  PieceTable& story = *model->FootNotes().GetItem(2)->GetPieceTable();
  // A note mark reads as "#". The endnote mark between it and the text gives nothing.
  EXPECT_EQ(Texts(story), (Strings{"#one", "more"}));
  auto* mark = dynamic_cast<FootNoteRun*>(story.Runs().GetItem(0));
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->NoteIndex(), 2);
  EXPECT_EQ(mark->Script(), CharacterFormattingScript::Superscript);
  EXPECT_EQ(Texts(*model->FootNotes().GetItem(4)->GetPieceTable()), Strings{"second two"});
  EXPECT_EQ(Texts(*model->EndNotes().GetItem(0)->GetPieceTable()), Strings{"#end"});

  // Footnotes the document does not allow: the part is skipped, references insert nothing.
  auto limited = DocumentModel::CreateNew();
  limited->DocumentCapabilities()->SetFootNotes(DocumentCapability::Disabled);
  Load(*limited, Bytes(body, parts));
  EXPECT_EQ(limited->FootNotes().Count(), 0);
  EXPECT_EQ(limited->EndNotes().Count(), 1);
  // The one "#" left is the endnote reference, so disabling footnotes does not touch endnotes.
  EXPECT_EQ(Texts(*limited), Strings{"a#"});
}

TEST_F(DocxFieldsFixture, NoteProperties) {
  struct Case {
    const char* name;
    std::string settings;
    std::string sectionProperties;
    FootNotePosition footPosition;
    RichTextNumberingFormat footFormat;
    RichTextLineNumberingRestart footRestart;
    int32_t footStart;
    RichTextNumberingFormat endFormat;
  };
  using F = RichTextNumberingFormat;
  using R = RichTextLineNumberingRestart;
  // Where an element is absent or its value unknown, the expected values are the defaults: decimal
  // numbering starting at 1 for footnotes, lower-case roman for endnotes. The first case leaves
  // out numFmt and the last gives "nonsense", with the same outcome.
  const Case cases[] = {
      {"document level",
       "<w:footnotePr><w:numRestart w:val=\"continuous\"/><w:numStart w:val=\"4\"/>"
       "</w:footnotePr><w:endnotePr><w:pos w:val=\"docEnd\"/></w:endnotePr>",
       "", FootNotePosition::BottomOfPage, F::Decimal, R::Continuous, 4, F::LowerRoman},
      {"formats and the standard's restarts",
       "<w:footnotePr><w:numFmt w:val=\"lowerLetter\"/><w:numRestart w:val=\"eachPage\"/>"
       "</w:footnotePr><w:endnotePr><w:numFmt w:val=\"upperLetter\"/></w:endnotePr>",
       "", FootNotePosition::BottomOfPage, F::LowerLetter, R::NewPage, 1, F::UpperLetter},
      {"section level, unknown values", "",
       "<w:footnotePr><w:pos w:val=\"beneathText\"/><w:numFmt w:val=\"nonsense\"/>"
       "<w:numRestart w:val=\"eachSect\"/></w:footnotePr><w:endnotePr><w:numFmt "
       "w:val=\"nonsense\"/></w:endnotePr>",
       FootNotePosition::BelowText, F::Decimal, R::NewSection, 1, F::LowerRoman},
  };
  for (const Case& c : cases) {
    // Both levels are written each time, one of them possibly empty. The results are read from the
    // section in all cases, so document-level values have to reach it.
    auto model = Load(Bytes("<w:p/><w:sectPr>" + c.sectionProperties + "</w:sectPr>",
                            {{"word/settings.xml", Root("settings", c.settings)}}));
    Section& section = *static_cast<Section*>(model->Sections()->Items(0));
    EXPECT_EQ(section.FootNote().Position(), c.footPosition) << c.name;
    EXPECT_EQ(section.FootNote().NumberingFormat(), c.footFormat) << c.name;
    EXPECT_EQ(section.FootNote().NumberingRestartType(), c.footRestart) << c.name;
    EXPECT_EQ(section.FootNote().StartingNumber(), c.footStart) << c.name;
    EXPECT_EQ(section.EndNote().NumberingFormat(), c.endFormat) << c.name;
  }
}

TEST_F(DocxFieldsFixture, Protection) {
  const std::vector<uint8_t> salt = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  // Password, salt, round count and algorithm must match the attributes written below, or the
  // check of the right password would fail.
  const std::vector<uint8_t> hash =
      platform::crypto::PasswordHashCodeCalculator::CalculateRichTextPasswordHash(
          u"secret", salt, 1000, HashAlgorithmType::SHA1);
  auto base64 = [](const std::vector<uint8_t>& bytes) {
    return core::Base64Encode(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  };
  auto protect = [&](const std::string& attributes) {
    return Load(Bytes("<w:p/>", {{"word/settings.xml", Root("settings", "<w:documentProtection " +
                                                                            attributes + "/>")}}));
  };
  // The round count is left out so that the same hash and salt can be stored with 1000 rounds and
  // with 2147483647.
  const std::string stored =
      "w:cryptAlgorithmSid=\"4\" w:hash=\"" + base64(hash) + "\" w:salt=\"" + base64(salt) + "\"";
  auto model =
      protect("w:edit=\"readOnly\" w:enforcement=\"1\" w:cryptSpinCount=\"1000\" " + stored);
  const DocumentProtectionProperties& protection = model->ProtectionProperties();
  EXPECT_EQ(protection.ProtectionType(), DocumentProtectionType::ReadOnly);
  EXPECT_TRUE(protection.EnforceProtection());
  EXPECT_EQ(protection.HashAlgorithmType(), HashAlgorithmType::SHA1);
  EXPECT_EQ(protection.HashIterationCount(), 1000);
  // Stops the test if no salt was loaded, since the next line dereferences it.
  ASSERT_TRUE(protection.PasswordPrefix());
  EXPECT_EQ(*protection.PasswordPrefix(), salt);
  EXPECT_TRUE(model->CheckOpenXmlDocumentProtectionPassword(u"secret"));
  // Differs from the right password by the case of one letter.
  EXPECT_FALSE(model->CheckOpenXmlDocumentProtectionPassword(u"Secret"));

  // 2^31 - 1 rounds are kept for a save but refused at once.
  auto slow =
      protect("w:edit=\"readOnly\" w:enforcement=\"1\" w:cryptSpinCount=\"2147483647\" " + stored);
  EXPECT_EQ(slow->ProtectionProperties().HashIterationCount(), 2147483647);
  const auto start = std::chrono::steady_clock::now();
  // The hash was made with 1000 rounds, so a full run would also end in a mismatch. The time limit
  // on the next line is what tells a refusal from a calculation.
  EXPECT_FALSE(slow->CheckOpenXmlDocumentProtectionPassword(u"secret"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(slow->ProtectionProperties().EnforceProtection());

  // "comments" keeps the type; the legacy hash in the order of its digits.
  auto comments = protect(
      "w:edit=\"comments\" w:enforcement=\"true\" "
      "w:unprotectPassword=\"0A0B0C0D\"");
  EXPECT_EQ(comments->ProtectionProperties().ProtectionType(), DocumentProtectionType::None);
  EXPECT_TRUE(comments->ProtectionProperties().EnforceProtection());
  ASSERT_TRUE(comments->ProtectionProperties().Word2003PasswordHash());
  // The digits "0A0B0C0D" become the bytes 0A, 0B, 0C, 0D, not reversed.
  EXPECT_EQ(*comments->ProtectionProperties().Word2003PasswordHash(),
            (std::vector<uint8_t>{0x0A, 0x0B, 0x0C, 0x0D}));
  auto zero = protect("w:unprotectPassword=\"00000000\"");
  EXPECT_FALSE(zero->ProtectionProperties().Word2003PasswordHash());
}

TEST_F(DocxFieldsFixture, SettingsVariablesAndWebMargins) {
  // An element without a value, such as autoHyphenation, means on. The unknown child of zoom must
  // be skipped without losing the variables after it, and only the first div carries the bodyDiv
  // marker.
  auto model = Load(Bytes(
      "<w:p/>",
      {{"word/settings.xml",
        Root("settings",
             "<w:autoHyphenation/><w:defaultTabStop w:val=\"720\"/><w:evenAndOddHeaders/>"
             "<w:zoom w:percent=\"90\"><w:unknown/></w:zoom><w:docVars><w:docVar w:name=\"a\" "
             "w:val=\"line_x000D_next\"/><w:docVar w:name=\"empty\" w:val=\"\"/></w:docVars>")},
       {"word/webSettings.xml",
        Root("webSettings",
             "<w:divs><w:div w:id=\"1\"><w:bodyDiv w:val=\"1\"/><w:marLeft w:val=\"1440\"/>"
             "<w:marBottom w:val=\"20\"/></w:div><w:div w:id=\"2\"><w:marRight "
             "w:val=\"99\"/></w:div></w:divs>")}}));
  const DocumentSettings& settings = model->GetDocumentSettings();
  EXPECT_TRUE(settings.HyphenateDocument());
  EXPECT_EQ(settings.DefaultTabWidth(), 720);
  EXPECT_TRUE(settings.DifferentOddAndEvenPages());
  // Two variables are written, but the one with an empty value is not added.
  EXPECT_EQ(model->Variables().GetCount(), 1);
  // The escape _x000D_ stands for the character with hex code 0D, a carriage return.
  EXPECT_EQ(model->Variables().GetItem(u"a").AsString(), u"line\rnext");
  EXPECT_EQ(model->GetWebSettings().LeftMargin, 1440);
  EXPECT_EQ(model->GetWebSettings().BottomMargin, 20);
  // The 99 belongs to the second div, which has no bodyDiv marker, so it does not reach the
  // settings.
  EXPECT_EQ(model->GetWebSettings().RightMargin, 0);

  // Switched off again, a zero tab stop keeps the default, no body marker changes nothing.
  auto plain = DocumentModel::CreateNew();
  // Taken from the new model before loading, so the later check holds whatever the default is.
  const int32_t defaultTab = plain->GetDocumentSettings().DefaultTabWidth();
  Load(*plain,
       Bytes("<w:p/>",
             {{"word/settings.xml", Root("settings",
                                         "<w:autoHyphenation w:val=\"0\"/><w:defaultTabStop "
                                         "w:val=\"0\"/>")},
              {"word/webSettings.xml", Root("webSettings",
                                            "<w:divs><w:div><w:marLeft w:val=\"1440\"/></w:div>"
                                            "</w:divs>")}}));
  EXPECT_FALSE(plain->GetDocumentSettings().HyphenateDocument());
  EXPECT_EQ(plain->GetDocumentSettings().DefaultTabWidth(), defaultTab);
  EXPECT_EQ(plain->GetWebSettings().LeftMargin, 0);
}

}  // namespace
}  // namespace qv::wp
