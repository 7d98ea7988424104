// The DOCX reader on small packages made here: the destination framework (unknown and
// foreign elements, alternate content, content controls, typed attributes), the package
// (part names, relationship targets, caches), the importer (part order, main part, strict
// namespace, alternative-format chunks, encryption), runs, paragraphs, sections, headers and
// footers, and the damaged-file cases.
#include <gtest/gtest.h>

#include <functional>

#include "core/exception.h"
#include "core/stream.h"
#include "platform/crypto/office_crypto_container.h"
#include "platform/storage/compound_file.h"
#include "wordprocessor/formats/core/import_state.h"
#include "wordprocessor/formats/docx/import/openxml_importer.h"
#include "wordprocessor/formats/docx/import/run_destinations.h"
#include "wordprocessor/formats/docx/import/theme_fonts.h"
#include "wordprocessor/formats/docx/tests/docx_test_package.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/formatting/pattern_lines.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/numbering/list_levels.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/units/unit_converters.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::wp {
namespace {

using docx_test::Document;
using docx_test::Load;
using docx_test::Package;
using docx_test::Paragraph;
using docx_test::Part;
using docx_test::Texts;
using docx_test::Zip;
using Strings = std::vector<std::string>;

// Google Test builds a fresh fixture object for every test, so the formats are registered before a
// test's body runs and unregistered after it, even when an assertion ends the body early. The
// helpers below are static: they keep no state between calls, and a test can mix them with models
// and importers it sets up itself.
class DocxImportFixture : public ::testing::Test {
 protected:
  DocxImportFixture() { RegisterWordProcessorFormats(); }
  ~DocxImportFixture() override { UnregisterWordProcessorFormats(); }

  // The body's paragraphs as texts.
  static Strings BodyTexts(const std::string& body) { return Texts(*Load(Zip(Package(body)))); }
  // The message a load of the package fails with ("" when it loads).
  static std::string LoadError(const std::vector<uint8_t>& bytes) {
    // The loaded model is thrown away, since only the outcome matters here. An empty result stands
    // for success, so the checks that merely ask for a non-empty message count on failures
    // carrying a text. Something thrown that is not a std::exception passes through and fails the
    // test.
    try {
      Load(bytes);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }
  // The returned story belongs to the model, so the model has to stay in scope for as long as the
  // reference is used. Tests therefore keep the loaded model in a local variable before calling
  // this.
  static PieceTable& Main(DocumentModel& model) {
    return *static_cast<PieceTable*>(model.MainPart());
  }
  // The run holding the text in the main story.
  static const TextRunBase* RunOf(DocumentModel& model, const std::string& text) {
    // A run matches when its whole text equals the argument, and the first match wins.
    // Neighbouring pieces with the same formatting end up as one run, so a test must search for
    // the joined text (see "jkl" in RunProperties). With no match the result is null, and most
    // callers dereference it directly, so a test text needs formatting that sets it apart from its
    // neighbours.
    PieceTable& story = Main(model);
    for (int32_t i = 0; i < story.Runs().Count(); ++i)
      if (core::U8(story.GetRunText(i)) == text) return story.Runs().GetItem(i);
    return nullptr;
  }
  // The index counts sections from 0 in document order: a section ended by a paragraph's sectPr
  // comes before the one described by the body's closing sectPr.
  static Section& SectionAt(DocumentModel& model, int32_t index) {
    return *static_cast<Section*>(model.Sections()->Items(index));
  }
};

// The framework.

TEST_F(DocxImportFixture, ElementsAlternateContentAndContentControls) {
  struct Case {
    const char* name;
    std::string body;
    Strings texts;
  };
  // Each entry of texts is one expected paragraph, so a case checks paragraph breaks as well as
  // wording. An unknown element takes its whole subtree with it, while x:r and x:t from a foreign
  // namespace are still read by their local names. In the table case the nested table gives "n"
  // and the empty paragraph after it in the same cell gives "".
  const Case cases[] = {
      {"unknown element hides its run",
       "<w:p><w:unknown><w:r><w:t>hidden</w:t></w:r></w:unknown><w:r><w:t>kept</w:t></w:r></w:p>",
       {"kept"}},
      {"foreign namespace",
       "<w:p><x:r xmlns:x=\"urn:other\"><x:t>foreign</x:t></x:r></w:p>",
       {"foreign"}},
      {"supported choice read, fallback skipped",
       "<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:t>choice</w:t></mc:Choice>"
       "<mc:Fallback><w:t>fallback</w:t></mc:Fallback></mc:AlternateContent></w:r></w:p>",
       {"choice"}},
      {"unsupported choice gives the fallback",
       "<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"v\"><w:t>choice</w:t></mc:Choice>"
       "<mc:Fallback><w:t>fallback</w:t></mc:Fallback></mc:AlternateContent></w:r></w:p>",
       {"fallback"}},
      {"two supported choices: the first",
       "<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:t>one</w:t></mc:Choice>"
       "<mc:Choice Requires=\"wps\"><w:t>two</w:t></mc:Choice></mc:AlternateContent></w:r></w:p>",
       {"one"}},
      {"empty fallback keeps the parent alive",
       "<w:p><w:r><mc:AlternateContent><mc:Fallback/></mc:AlternateContent><w:t>after</w:t>"
       "</w:r></w:p>",
       {"after"}},
      {"sdt around runs",
       "<w:p><w:sdt><w:sdtPr><w:alias w:val=\"x\"/></w:sdtPr><w:sdtContent><w:r><w:t>in</w:t>"
       "</w:r></w:sdtContent></w:sdt></w:p>",
       {"in"}},
      {"sdt and customXml around paragraphs",
       "<w:sdt><w:sdtContent><w:p><w:r><w:t>a</w:t></w:r></w:p><w:sdt><w:sdtContent>"
       "<w:customXml><w:p><w:r><w:t>b</w:t></w:r></w:p></w:customXml></w:sdtContent></w:sdt>"
       "</w:sdtContent></w:sdt>",
       {"a", "b"}},
      {"smart tags",
       "<w:p><w:smartTag><w:smartTag><w:r><w:t>tag</w:t></w:r></w:smartTag>"
       "</w:smartTag></w:p>",
       {"tag"}},
      {"comments leave the text",
       "<w:p><w:commentRangeStart w:id=\"0\"/><w:r><w:t>c</w:t></w:r>"
       "<w:commentRangeEnd w:id=\"0\"/><w:r><w:commentReference "
       "w:id=\"0\"/></w:r></w:p>",
       {"c"}},
      {"tables read as their cells' paragraphs",
       "<w:tbl><w:tblPr/><w:tr><w:tc><w:tcPr/><w:p><w:r><w:t>c1</w:t></w:r></w:p></w:tc><w:tc>"
       "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>n</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p/></w:tc>"
       "</w:tr></w:tbl><w:p><w:r><w:t>after</w:t></w:r></w:p>",
       {"c1", "n", "", "after"}},
  };
  for (const Case& c : cases) EXPECT_EQ(BodyTexts(c.body), c.texts) << c.name;
}

// Word writes markup-compatibility blocks inside many elements: the branch taken is read as
// the enclosing element's own content, and the enclosing element is opened and closed once.
TEST_F(DocxImportFixture, AlternateContentInEveryPlacement) {
  // A Choice needing Word 2010's namespace (unread here), then the Fallback.
  auto block = [](const std::string& choice, const std::string& fallback) {
    // The w14 prefix is declared on the block itself, because a Choice may contain w14 elements
    // (the glow below) and an unbound prefix would make the XML invalid even in a branch that is
    // skipped. Since w14 is not supported, the second argument is the one expected in the model,
    // and the first holds text or values that would show up if the wrong branch were read.
    return "<mc:AlternateContent xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/"
           "wordml\"><mc:Choice Requires=\"w14\">" +
           choice + "</mc:Choice><mc:Fallback>" + fallback + "</mc:Fallback></mc:AlternateContent>";
  };
  auto run = [](const std::string& text) { return "<w:r><w:t>" + text + "</w:t></w:r>"; };
  // The paragraph asks for level 0 of list 1. That number leads to a w:num with id 1 in the
  // numbering part and from there to abstract definition 0, which is why the numbering case below
  // has to supply both.
  const std::string numbered =
      "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>" +
      run("item") + "</w:p>";
  // Two blocks sit inside this drawing, one around the horizontal offset and one around the text
  // box's paragraphs. Each has different values in its branches (1 against 635, "choice" against
  // "boxed"), so the checks can tell which branch was read at either depth. The drawing itself is
  // later wrapped in a further AlternateContent, which makes the blocks nested.
  const std::string anchor =
      "<w:drawing xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/"
      "wordprocessingDrawing\" xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
      "<wp:anchor behindDoc=\"0\" relativeHeight=\"1\"><wp:simplePos x=\"0\" y=\"0\"/>"
      "<wp:positionH relativeFrom=\"column\">" +
      block("<wp:posOffset>1</wp:posOffset>", "<wp:posOffset>635</wp:posOffset>") +
      "</wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset>"
      "</wp:positionV><wp:extent cx=\"914400\" cy=\"457200\"/><wp:wrapNone/>"
      "<wp:docPr id=\"1\" name=\"Text Box 1\"/><a:graphic><a:graphicData uri=\"http://"
      "schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:wsp><wps:txbx>"
      "<w:txbxContent>" +
      block("<w:p>" + run("choice") + "</w:p>", "<w:p>" + run("boxed") + "</w:p>") +
      "</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic>"
      "</wp:anchor></w:drawing>";
  // An empty numbering string means the package gets no numbering part, and a null check means
  // that comparing the paragraph texts is enough for the case.
  struct Case {
    const char* name;
    std::string body;
    std::string numbering;
    Strings texts;
    std::function<void(DocumentModel&)> check;
  };
  // In most cases something follows the block inside the same parent: an italic mark, a spacing
  // element, a run, a paragraph. If the block's end closed the parent too early, that later
  // content would be lost or would land in a new paragraph, so it is as much part of the test as
  // the branch itself.
  const Case cases[] = {
      {"numbering level",
       numbered,
       "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"3\"/>" +
           block("<w:numFmt w:val=\"custom\" w:format=\"\xCE\xB1, \xCE\xB2, ...\"/>",
                 "<w:numFmt w:val=\"upperRoman\"/>") +
           "<w:lvlText w:val=\"%1.\"/><w:lvlJc w:val=\"left\"/></w:lvl></w:abstractNum>"
           "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>",
       {"item"},
       [](DocumentModel& model) {
         // The three level values come from different places: the start value stands before the
         // block, the number format inside its Fallback and the level text after it. All three
         // being right shows that one level stayed open throughout. The level text "%1." counts
         // levels from 1, while the model's format string counts from 0, hence "%0:s.".
         ASSERT_EQ(model.AbstractNumberingLists().Count(), 1);
         const AbstractNumberingList& list = *model.AbstractNumberingLists().GetItem(0);
         EXPECT_EQ(list.OwnDefinedLevelCount(), 1);
         const ListLevelProperties& level = list.Levels().GetItem(0)->GetListLevelProperties();
         EXPECT_EQ(level.Format(), RichTextNumberingFormat::UpperRoman);
         EXPECT_EQ(level.DisplayFormatString(), u"%0:s.");
         EXPECT_EQ(level.Start(), 3);
       }},
      {"run properties",
       "<w:p><w:r><w:rPr>" + block("<w14:glow w14:rad=\"1\"/>", "<w:b/>") +
           "<w:i/></w:rPr><w:t>x</w:t></w:r></w:p>",
       "",
       {"x"},
       [](DocumentModel& model) {
         // Bold comes from the Fallback and italic from the element after the block, so italic
         // would be missing if the run properties had been closed together with the block.
         EXPECT_TRUE(RunOf(model, "x")->FontBold());
         EXPECT_TRUE(RunOf(model, "x")->FontItalic());
       }},
      {"paragraph properties",
       "<w:p><w:pPr>" + block("", "<w:jc w:val=\"center\"/>") +
           "<w:spacing w:after=\"80\"/></w:pPr>" + run("p") + "</w:p>",
       "",
       {"p"},
       [](DocumentModel& model) {
         // Centering comes from the Fallback and the 80 from the spacing element after it. The
         // class is written as wp::Paragraph because the using-declaration at the top brings the
         // helper docx_test::Paragraph into this scope, and the plain name would find that
         // instead.
         auto* paragraph = static_cast<wp::Paragraph*>(Main(model).Paragraphs().GetItem(0));
         EXPECT_EQ(paragraph->Alignment(), RichTextParagraphAlignment::Center);
         EXPECT_EQ(paragraph->SpacingAfter(), 80);
       }},
      // A paragraph's taken Choice must not end the paragraph a second time.
      {"runs of a paragraph, the Choice taken",
       "<w:p>" + run("a") + "<mc:AlternateContent><mc:Choice Requires=\"wps\">" + run("b") +
           "</mc:Choice><mc:Fallback>" + run("fallback") + "</mc:Fallback></mc:AlternateContent>" +
           run("c") + "</w:p>",
       "",
       {"abc"},
       nullptr},
      {"paragraphs of the body",
       "<w:p>" + run("a") + "</w:p>" +
           block("<w:p>" + run("choice") + "</w:p>", "<w:p>" + run("b") + "</w:p>") + "<w:p>" +
           run("c") + "</w:p>",
       "",
       {"a", "b", "c"},
       nullptr},
      {"rows and cells of a table",
       "<w:tbl><w:tr><w:tc><w:p>" + run("1") + "</w:p></w:tc>" +
           block("", "<w:tc><w:p>" + run("2") + "</w:p></w:tc>") + "</w:tr>" +
           block("<w:tr/>", "<w:tr><w:tc><w:p>" + run("3") + "</w:p></w:tc></w:tr>") +
           "</w:tbl><w:p>" + run("after") + "</w:p>",
       "",
       {"1", "2", "3", "after"},
       [](DocumentModel& model) {
         // The first row takes its second cell from a Fallback, and the second row comes from one
         // as a whole. One table with two rows shows that neither block ended the table or the row
         // around it and that the empty w:tr in the skipped Choice added no row.
         ASSERT_EQ(Main(model).Tables().Count(), 1);
         EXPECT_EQ(Main(model).Tables().Items(0)->Rows().Count(), 2);
       }},
      {"a drawing's position and a text box's paragraphs",
       "<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\">" + anchor +
           "</mc:Choice><mc:Fallback><w:t>vml</w:t></mc:Fallback></mc:AlternateContent></w:r>" +
           run("after") + "</w:p>",
       "",
       // The anchor's mark, then the text.
       {"\bafter"},
       [](DocumentModel& model) {
         // A text box keeps its paragraphs in a story of its own, so they are gathered from the
         // model's content types and not from the main story. Comparing the full list also rules
         // out an extra empty paragraph or a second box made from a skipped branch.
         Strings boxes;
         for (const ContentTypeBase* type : model.ContentTypes())
           if (type->IsTextBox())
             for (const std::string& text :
                  Texts(*static_cast<const SimplePieceTable*>(type->PieceTable())))
               boxes.push_back(text);
         EXPECT_EQ(boxes, Strings{"boxed"});
         PieceTable& story = Main(model);
         FloatingObjectAnchorRun* floating = nullptr;
         for (int32_t i = 0; i < story.Runs().Count() && !floating; ++i)
           floating = dynamic_cast<FloatingObjectAnchorRun*>(story.Runs().GetItem(i));
         ASSERT_NE(floating, nullptr);
         // 635 EMU is one twip (914400 EMU to the inch divided by 1440 twips). The expected value
         // goes through the model's own converter, so the check holds whatever unit the model
         // works in, and an offset of 1 EMU from the skipped Choice would not be taken for it.
         EXPECT_EQ(floating->GetFloatingObjectProperties().Offset().X,
                   model.GetUnitConverter()->EmuToModelUnits(635));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<std::string>> relations;
    std::vector<Part> parts;
    // The relationship is added together with the part it points to, so the cases without
    // numbering load a package that mentions none. Its id only has to be unique within the main
    // part's relationships.
    if (!c.numbering.empty()) {
      relations.push_back({"rId2", "numbering", "numbering.xml"});
      parts.push_back({"word/numbering.xml", docx_test::Root("numbering", c.numbering)});
    }
    auto model = Load(Zip(Package(c.body, relations, parts)));
    EXPECT_EQ(Texts(*model), c.texts);
    if (c.check) c.check(*model);
  }
}

TEST_F(DocxImportFixture, TypedAttributesBooleansAndNumbers) {
  // The argument is the complete attribute with its leading space, not just a value. That way the
  // empty string yields a bare w:b element and the case with an empty w:val attribute remains a
  // separate one.
  auto bold = [](const char* val) {
    return std::string("<w:p><w:r><w:rPr><w:b") + val + "/></w:rPr><w:t>x</w:t></w:r></w:p>";
  };
  struct Case {
    const char* val;
    int expected;  // 1 bold, 0 not, -1 the invalid-file error
  };
  // A missing attribute and an empty one both switch the property on. The words are compared with
  // their letter case, so "true" is accepted while "True" is an error, and an unknown word such as
  // "yes" fails the load instead of counting as off.
  const Case cases[] = {{"", 1},
                        {" w:val=\"\"", 1},
                        {" w:val=\"0\"", 0},
                        {" w:val=\"off\"", 0},
                        {" w:val=\"true\"", 1},
                        {" w:val=\"on\"", 1},
                        {" w:val=\"yes\"", -1},
                        {" w:val=\"True\"", -1}};
  for (const Case& c : cases) {
    const auto bytes = Zip(Package(bold(c.val)));
    if (c.expected < 0) {
      EXPECT_EQ(LoadError(bytes), "Invalid OpenXml file") << c.val;
      continue;
    }
    auto model = Load(bytes);
    EXPECT_EQ(RunOf(*model, "x")->FontBold(), c.expected == 1) << c.val;
  }
  // Integers: decimals truncate toward zero, 64-bit values keep their low half, a decimal
  // outside 32 bits and a word are invalid unless parse errors are ignored.
  auto size = [](const char* val) {
    // w:sz counts half-points, and DoubleFontSize reports the same unit, so the number in the file
    // and the expected number can be compared without conversion.
    return std::string("<w:p><w:r><w:rPr><w:sz w:val=\"") + val +
           "\"/></w:rPr><w:t>x</w:t>"
           "</w:r></w:p>";
  };
  struct Size {
    const char* val;
    int32_t expected;  // 0: the invalid-file error
  };
  // 4294967340 is 2^32 + 44, and its low 32 bits are 44. 1e1 shows that exponents are read (10),
  // while 1e12 is a decimal too large for 32 bits and is refused. Blanks around the digits and a
  // leading plus sign are accepted. No valid case expects 0, which leaves 0 free to mark the
  // failing ones.
  const Size sizes[] = {{"21.7", 21}, {" 24 ", 24}, {"+30", 30}, {"4294967340", 44},
                        {"1e1", 10},  {"1e12", 0},  {"big", 0}};
  for (const Size& s : sizes) {
    const auto bytes = Zip(Package(size(s.val)));
    if (s.expected == 0) {
      EXPECT_EQ(LoadError(bytes), "Invalid OpenXml file") << s.val;
      // The failing values are loaded a second time with parse errors ignored. The option belongs
      // to the model, so it has to be set before the load, which is why the model is created first
      // and filled by the other Load overload. The bad size is then dropped and the run keeps the
      // default of 22 half-points, 11 points.
      auto model = DocumentModel::CreateNew();
      model->DocumentImportOptions().OpenXml().SetIgnoreParseErrors(true);
      Load(*model, bytes);
      EXPECT_EQ(RunOf(*model, "x")->DoubleFontSize(), 22) << s.val;
      continue;
    }
    auto model = Load(bytes);
    EXPECT_EQ(RunOf(*model, "x")->DoubleFontSize(), s.expected) << s.val;
  }
}

TEST_F(DocxImportFixture, RangePermissionsAndBookmarks) {
  // Starts and ends are paired by id after trimming, so " 5 " matches "5", and the name is trimmed
  // as well. Bookmark 7 never ends, and ends 8 and 9 have no start, so none of them becomes a
  // bookmark. Bookmark 10 has its end in front of its start. Permission 2 is opened in the first
  // paragraph and never closed.
  auto model = Load(Zip(Package(
      "<w:p><w:bookmarkStart w:id=\" 5 \" w:name=\" mark \"/><w:permStart w:id=\"1\" "
      "w:edGrp=\"everyone\"/><w:r><w:t>inside</w:t></w:r><w:bookmarkEnd w:id=\"5\"/>"
      "<w:permEnd w:id=\"1\"/><w:permStart w:id=\"2\" w:ed=\"ann\"/></w:p>"
      "<w:p><w:bookmarkStart w:id=\"7\" w:name=\"back\"/><w:r><w:t>xy</w:t></w:r>"
      "<w:bookmarkEnd w:id=\"8\"/><w:bookmarkEnd w:id=\"9\" w:name=\"unnamed-start\"/></w:p>"
      "<w:p><w:bookmarkEnd w:id=\"10\"/><w:r><w:t>z</w:t></w:r>"
      "<w:bookmarkStart w:id=\"10\" w:name=\"swapped\"/></w:p>")));
  PieceTable& story = Main(*model);
  // Two remain of all the ids in the body: "mark", whose start and end pair up normally, and
  // "swapped", whose ends come in reverse order. "back" is left out because nothing closes it.
  ASSERT_EQ(story.Bookmarks().Count(), 2);
  const Bookmark* mark = story.Bookmarks().FindByName(u"mark");
  ASSERT_NE(mark, nullptr);
  // "inside" is the first text of the story and six characters long, so the range runs from 0 to
  // 6, the end being the position after the last character.
  EXPECT_EQ(mark->Start(), 0);
  EXPECT_EQ(mark->End(), 6);
  const Bookmark* swapped = story.Bookmarks().FindByName(u"swapped");
  ASSERT_NE(swapped, nullptr);
  // The end tag stood before "z" and the start tag after it. The stored range has its positions in
  // ascending order, so the length is 1 and not -1.
  EXPECT_EQ(swapped->End() - swapped->Start(), 1);
  // One permission: the one without an end is not applied.
  EXPECT_EQ(story.RangePermissions().Count(), 1);
}

// The package.

TEST_F(DocxImportFixture, PartNamesAndRelationshipTargets) {
  const std::string header = docx_test::Root("hdr", Paragraph("head"));
  struct Case {
    const char* name;
    std::string entry;
    std::string target;
    bool found;
  };
  // Entry names are matched regardless of slash direction and letter case, and a target with a
  // leading slash counts from the package root instead of from the main part's folder. In the last
  // case the entry exists at the root, but the target with ".." does not lead to it and the load
  // fails.
  const Case cases[] = {
      {"relative", "word/header1.xml", "header1.xml", true},
      {"backslashes in the entry", "word\\header1.xml", "header1.xml", true},
      {"letter case", "word/Header1.XML", "header1.xml", true},
      {"absolute target", "other/h.xml", "/other/h.xml", true},
      {"parent folder", "h.xml", "../h.xml", false},
  };
  for (const Case& c : cases) {
    // The relationship keeps the id rId1 throughout while the target and the entry name vary, so a
    // case differs from the others in nothing but how the name is written. A header that is
    // referenced but not found is an error for the whole document, not a header left out.
    const auto bytes =
        Zip(Package(Paragraph("body") + "<w:sectPr><w:headerReference w:type=\"default\" "
                                        "r:id=\"rId1\"/></w:sectPr>",
                    {{"rId1", "header", c.target}}, {{c.entry, header}}));
    if (!c.found) {
      EXPECT_EQ(LoadError(bytes), "Invalid OpenXml file") << c.name;
      continue;
    }
    auto model = Load(bytes);
    // The "default" header type of the file is the model's odd-page header. Its text is compared
    // too, since a header object that exists but is empty would otherwise pass.
    const SectionHeader* odd = SectionAt(*model, 0).GetOddPageHeader();
    ASSERT_NE(odd, nullptr) << c.name;
    EXPECT_EQ(Texts(*static_cast<const PieceTable*>(odd->PieceTable())), Strings{"head"}) << c.name;
  }
}

TEST_F(DocxImportFixture, RelationshipLookupsTakeTheFirst) {
  // The fields are id, target, type and mode, in that order. Two entries share the id rId1 and two
  // share type/a, so each lookup has a choice to make, and the earlier entry must win.
  OpenXmlRelationCollection relations;
  relations.Add({u"rId1", u"a.xml", u"type/a", u""});
  relations.Add({u"rId1", u"b.xml", u"type/b", u""});
  relations.Add({u"rId2", u"c.xml", u"type/a", u""});
  EXPECT_EQ(relations.LookupRelationById(u"rId1")->Target, u"a.xml");
  EXPECT_EQ(relations.LookupRelationByType(u"type/a")->Target, u"a.xml");
  EXPECT_EQ(relations.LookupRelationByTargetAndType(u"c.xml", u"type/a")->Id, u"rId2");
  // An empty id finds nothing instead of the first entry, and ids are compared with their letter
  // case, unlike part names. The new id is rId4 for three entries although the highest id in use
  // is rId2, so gaps and duplicates among the ids do not matter here.
  EXPECT_EQ(relations.LookupRelationById(u""), nullptr);
  EXPECT_EQ(relations.LookupRelationById(u"RID1"), nullptr);
  EXPECT_EQ(relations.GenerateId(), u"rId4");
  // With a null relationship the default name is placed in the given folder, and an empty folder
  // adds no slash.
  EXPECT_EQ(OpenXmlImporter::ResolveRelationTarget(nullptr, u"word", u"styles.xml"),
            u"word/styles.xml");
  EXPECT_EQ(OpenXmlImporter::ResolveRelationTarget(nullptr, u"", u"styles.xml"), u"styles.xml");
  // A relationships part lives in a _rels folder beside its part. For a part at the root the
  // resulting name starts with a slash, for one in a folder it does not, so code comparing these
  // names has to expect both forms.
  EXPECT_EQ(OpenXmlImporter::RelationsPartName(u"document.xml"), u"/_rels/document.xml.rels");
  EXPECT_EQ(OpenXmlImporter::RelationsPartName(u"a/b/c.xml"), u"a/b/_rels/c.xml.rels");
}

TEST_F(DocxImportFixture, ImagesAndStreamsAreCachedPerPart) {
  // A 1x1 PNG.
  static const uint8_t kPng[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
      0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
      0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
      0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99,
      0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  const auto bytes = Zip(Package(
      "",
      {{"rId1", "image", "media/a.png"},
       {"rId2", "image", "media/missing.png"},
       {"rId3", "image", "http://example.com/b.png", "External"}},
      {{"word/media/a.png", std::string(reinterpret_cast<const char*>(kPng), sizeof(kPng))}}));
  // The importer is driven step by step here instead of through Import. The package has to be
  // attached before the relationships are read, and these have to be pushed before an id is looked
  // up, because lookups go to the relationships pushed last. The stream stays in scope for all
  // lookups, since a part is inflated from it when first needed.
  auto model = DocumentModel::CreateNew();
  OpenXmlDocumentImporterOptions options;
  OpenXmlImporter importer(model.get(), &options);
  core::MemoryStream stream(bytes);
  importer.AttachPackage(stream);
  importer.PushPartRelations(importer.ImportRelations(u"word/_rels/document.xml.rels"));
  OfficeImageReference* first = importer.LookupImageByRelationId(u"rId1", u"word");
  ASSERT_NE(first, nullptr);
  // The same pointer for the same id shows that the image is kept and handed out again, so a
  // picture used many times is decoded once. A relationship whose part is absent gives null
  // instead of failing, and so does the external one asked for here.
  EXPECT_EQ(importer.LookupImageByRelationId(u"rId1", u"word"), first);
  EXPECT_EQ(importer.LookupImageByRelationId(u"rId2", u"word"), nullptr);
  EXPECT_EQ(importer.LookupExternalImageByRelationId(u"rId3", u"word"), nullptr);
  // A part of its own (a header) looks the id up in its own relationships.
  importer.PushPartRelations(std::make_unique<OpenXmlRelationCollection>());
  // Ids are unique within one part's relationships only, so rId1 must not fall through to the main
  // part's entry while another part is being read. The empty collection on top therefore hides it.
  // Popping must follow once that part is finished; afterwards the main part's cached image is
  // found again, the same object as before.
  EXPECT_EQ(importer.LookupImageByRelationId(u"rId1", u"word"), nullptr);
  importer.PopPartRelations();
  EXPECT_EQ(importer.LookupImageByRelationId(u"rId1", u"word"), first);
  core::Stream* part = importer.LookupPackageFileStreamByRelationId(u"rId1", u"word");
  // Moving the stream and asking for it again shows that a lookup hands it out at its beginning.
  // Otherwise a second reader of the same part would start where the first one stopped, here at
  // byte 5.
  part->SetPosition(5);
  EXPECT_EQ(importer.LookupPackageFileStreamByRelationId(u"rId1", u"word")->Position(), 0);
}

// A read takes the file's bytes where they are and closes the archive before it ends: the
// parts it inflated stay with the importer, and one it never read cannot be inflated later
// from a stream that may be gone.
TEST_F(DocxImportFixture, TheArchiveClosesWithTheRead) {
  auto model = DocumentModel::CreateNew();
  OpenXmlDocumentImporterOptions options;
  OpenXmlImporter importer(model.get(), &options);
  {
    // The stream lives in this inner block while the model and the importer live outside it, so
    // everything checked below happens after the stream is destroyed. The extra entry is mentioned
    // by no relationship, which is why the import never has a reason to inflate it.
    core::MemoryStream stream(
        Zip(Package(Paragraph("body"), {}, {{"word/unread.xml", "<unread/>"}})));
    importer.Import(stream);
  }
  EXPECT_EQ(Texts(*model), Strings{"body"});
  PackageFile* main = importer.FindPart(u"word/document.xml");
  ASSERT_NE(main, nullptr);
  EXPECT_FALSE(main->Bytes().empty());
  PackageFile* unread = importer.FindPart(u"word/unread.xml");
  ASSERT_NE(unread, nullptr);
  // The size, 9 bytes for "<unread/>", comes from the entry's record and is known without
  // inflating. Asking for the content is different: it needs the closed archive, and a clear
  // exception is wanted there instead of a read from a dead stream.
  EXPECT_EQ(unread->Entry().Size, 9u);
  EXPECT_THROW(unread->Stream(), core::InvalidOperationException);
}

// The importer.

TEST_F(DocxImportFixture, MainPartLocationAndNamespace) {
  // No package relationships: document.xml at the root.
  EXPECT_EQ(Texts(*Load(Zip({{"document.xml", Document(Paragraph("root"))}}))), Strings{"root"});
  // A main part outside "word": its parts are found in its own folder.
  auto inFolder = Load(Zip(
      {{"_rels/.rels", docx_test::Relationships({{"rId1", "officeDocument", "/text/main.xml"}})},
       {"text/main.xml",
        Document(Paragraph("main") + "<w:sectPr><w:footerReference r:id=\"rId9\"/></w:sectPr>")},
       {"text/_rels/main.xml.rels", docx_test::Relationships({{"rId9", "footer", "f.xml"}})},
       {"text/f.xml", docx_test::Root("ftr", Paragraph("foot"))}}));
  // The package relationship names /text/main.xml, and the footer's target "f.xml" is then looked
  // up in the "text" folder. A footer reference without a type counts as the default one, hence
  // the odd-page footer.
  EXPECT_EQ(Texts(*inFolder), Strings{"main"});
  ASSERT_NE(SectionAt(*inFolder, 0).GetOddPageFooter(), nullptr);
  EXPECT_EQ(Texts(*static_cast<const PieceTable*>(
                SectionAt(*inFolder, 0).GetOddPageFooter()->PieceTable())),
            Strings{"foot"});
  // A Strict document is refused with what to do about it, whether its main part is found
  // by its default name or only by its Strict relationship.
  std::string strict = Document(Paragraph("s"));
  strict.replace(strict.find("http://schemas.openxmlformats.org/wordprocessingml/2006/main"), 59,
                 "http://purl.oclc.org/ooxml/wordprocessingml/main");
  const std::string strictRels =
      "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
      "2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://purl.oclc.org/ooxml/"
      "officeDocument/relationships/officeDocument\" Target=\"word/document.xml\"/>"
      "</Relationships>";
  for (const std::vector<uint8_t>& package :
       {Zip({{"document.xml", strict}}),
        Zip({{"_rels/.rels", strictRels}, {"word/document.xml", strict}})}) {
    const std::string error = LoadError(package);
    EXPECT_NE(error.find("Strict Open XML"), std::string::npos) << error;
    EXPECT_NE(error.find("save it as a Word Document (.docx)"), std::string::npos) << error;
  }
  // No main part at all, and a stream that is no package.
  EXPECT_NE(LoadError(Zip({{"other.xml", "<a/>"}})).find("is not a valid value"),
            std::string::npos);
  // The exact wording for bytes that are no archive is left open; the load just has to fail with
  // some message.
  EXPECT_NE(LoadError({'n', 'o', 't', ' ', 'z', 'i', 'p'}), "");
  // Optional parts in the wrong namespace or missing are skipped.
  auto skipped = Load(Zip(Package(Paragraph("ok"), {{"rId1", "styles", "styles.xml"}},
                                  {{"word/styles.xml", "<styles xmlns=\"urn:x\"/>"}})));
  // The styles part here is well-formed but has a root from another namespace, and the body loads
  // without it. Being optional does not cover broken XML, though: a styles part that is cut short
  // fails the load, as the damaged-parts test shows.
  EXPECT_EQ(Texts(*skipped), Strings{"ok"});
}

TEST_F(DocxImportFixture, AltChunksInsertedLastToFirst) {
  // This is the body of a complete second package that becomes the content of inner.docx. A part's
  // content is held as a string, so the bytes of the inner archive are copied into one below, by a
  // lambda called on the spot.
  const std::string inner = "<w:p><w:r><w:t>chunk docx</w:t></w:r></w:p>";
  auto model = Load(
      Zip(Package(Paragraph("one") + "<w:altChunk r:id=\"rId1\"/>" + Paragraph("two") +
                      "<w:altChunk r:id=\"rId2\"><w:altChunkPr/></w:altChunk>" + Paragraph("three"),
                  {{"rId1", "aFChunk", "chunk.txt"}, {"rId2", "aFChunk", "inner.docx"}},
                  {{"word/chunk.txt", "chunk text"}, {"word/inner.docx", std::string([&] {
                                                        const auto b = Zip(Package(inner));
                                                        return std::string(b.begin(), b.end());
                                                      }())}})));
  const Strings texts = Texts(*model);
  // A text that is not found gives the list's size as its position. The two assertions against
  // that size must therefore come before the order checks, because a missing chunk would otherwise
  // still compare as lying behind everything else.
  const auto at = [&](const char* text) {
    return std::find(texts.begin(), texts.end(), text) - texts.begin();
  };
  ASSERT_LT(at("chunk text"), static_cast<long>(texts.size())) << testing::PrintToString(texts);
  ASSERT_LT(at("chunk docx"), static_cast<long>(texts.size())) << testing::PrintToString(texts);
  // The chunks must end up where their elements stood: the text file between "one" and "two", the
  // document between "two" and "three". Inserting from the last chunk to the first keeps this
  // simple, because an insertion then moves only text behind it and the places still waiting in
  // front stay valid.
  EXPECT_LT(at("one"), at("chunk text"));
  EXPECT_LT(at("chunk text"), at("two"));
  EXPECT_LT(at("two"), at("chunk docx"));
  EXPECT_LT(at("chunk docx"), at("three"));
}

// What a chunk's own reader leaves out is counted for the document it goes into, so a save
// asks before it drops it (a DOCX chunk's tracked deletion, an RTF chunk's).
TEST_F(DocxImportFixture, WhatAChunksReaderDropsCountsForTheDocument) {
  // The deletion gives the chunk's reader something to leave out beside text it keeps, so one
  // package can show both that "kept" arrives and that the loss is counted. The RTF chunk below is
  // built on the same plan with a \deleted group.
  const std::string inner =
      "<w:p><w:del w:id=\"1\" w:author=\"A\"><w:r><w:delText>gone</w:delText></w:r></w:del>"
      "<w:r><w:t>kept</w:t></w:r></w:p>";
  const auto innerDocx = Zip(Package(inner));
  auto model = Load(
      Zip(Package(Paragraph("one") + "<w:altChunk r:id=\"rId1\"/>" + "<w:altChunk r:id=\"rId2\"/>",
                  {{"rId1", "aFChunk", "inner.docx"}, {"rId2", "aFChunk", "inner.rtf"}},
                  {{"word/inner.docx", std::string(innerDocx.begin(), innerDocx.end())},
                   {"word/inner.rtf", "{\\rtf1\\ansi {\\deleted gone}kept\\par}"}})));
  const Strings texts = Texts(*model);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "kept"), 2) << testing::PrintToString(texts);
  // One deletion comes from the DOCX chunk and one from the RTF chunk. The sum of 2 on the outer
  // model shows that both readers' counts are added to it, and that the second one does not
  // replace the first.
  EXPECT_EQ(model->GetDroppedContent().Count(core::DroppedContentKind::TrackedDeletion), 2);
}

// A chunk in a format the document model cannot read (HTML, MHT), or one that does not load,
// is left out and named; the rest of the document is read.
TEST_F(DocxImportFixture, ChunksThatCannotBeReadAreLeftOutAndNamed) {
  // The three chunks fail in different ways: two are in formats that have no reader here, and the
  // third has the extension of a known format and the first bytes of an archive but cannot be
  // opened. The paragraphs between them show whether reading goes on after a failure.
  auto model = Load(Zip(Package(
      Paragraph("before") + "<w:altChunk r:id=\"rId1\"/>" + Paragraph("middle") +
          "<w:altChunk r:id=\"rId2\"/>" + "<w:altChunk r:id=\"rId3\"/>" + Paragraph("after"),
      {{"rId1", "aFChunk", "afchunk.htm"},
       {"rId2", "aFChunk", "afchunk.mht"},
       {"rId3", "aFChunk", "broken.docx"}},
      {{"word/afchunk.htm", "<html><body><p>html chunk</p></body></html>"},
       {"word/afchunk.mht", "MIME-Version: 1.0\r\n\r\n<p>mht chunk</p>"},
       {"word/broken.docx", "PK\x03\x04 not a package"}})));
  // The list has exactly the three paragraphs, so a chunk that is left out leaves no empty
  // paragraph in its place either.
  EXPECT_EQ(Texts(*model), (Strings{"before", "middle", "after"}));
  const core::DroppedContent& dropped = model->GetDroppedContent();
  std::vector<std::string> parts;
  for (const core::String& part : dropped.Parts()) parts.push_back(core::U8(part));
  // The parts are named with their full package path, in the order in which they were tried.
  // Chunks are handled from the last to the first, so the broken document (rId3) leads and the
  // HTML part (rId1) closes the list.
  EXPECT_EQ(parts, (Strings{"word/broken.docx", "word/afchunk.mht", "word/afchunk.htm"}));
  EXPECT_FALSE(dropped.Empty());
}

TEST_F(DocxImportFixture, AChunkHoldingItselfStopsAtTheDepthLimit) {
  // inner.docx is this very package, so each chunk loads another without end: the chain is
  // read down to the limit and the chunk below it left out.
  std::vector<uint8_t> bytes =
      Zip(Package("<w:altChunk r:id=\"rId1\"/>", {{"rId1", "aFChunk", "self.docx"}}));
  // Every pass wraps the package so far as the chunk of a new one, so after twelve passes there
  // are twelve nested packages, each with one "level" paragraph. Reading them all would give
  // twelve such paragraphs. The innermost package names a chunk part it does not contain, which
  // the depth limit keeps from being reached.
  for (int level = 0; level < 12; ++level)
    bytes = Zip(Package(Paragraph("level") + "<w:altChunk r:id=\"rId1\"/>",
                        {{"rId1", "aFChunk", "self.docx"}},
                        {{"word/self.docx", std::string(bytes.begin(), bytes.end())}}));
  auto model = Load(bytes);
  const Strings texts = Texts(*model);
  // The checks leave the limit's exact value open: more than one level must be read and fewer than
  // all twelve. Just one part is reported as dropped, the chunk at the limit, because nothing
  // nested inside it is opened and so nothing deeper can be reported.
  EXPECT_GT(std::count(texts.begin(), texts.end(), "level"), 1);
  EXPECT_LT(std::count(texts.begin(), texts.end(), "level"), 12);
  EXPECT_EQ(model->GetDroppedContent().Parts().size(), 1u);
}

namespace {

// The plain package goes in and a compound file holding the encrypted package comes out, made with
// the standard encryptor. The result can be passed to Load like any other file, which is how the
// reader comes to recognise the encryption by itself.
std::vector<uint8_t> Encrypted(const std::vector<uint8_t>& package, const char16_t* password) {
  core::MemoryStream source(package);
  core::MemoryStream target;
  platform::crypto::OLECryptoContainer::Encrypt(
      source, target, password, platform::crypto::OLECryptoContainerEncryptorStandard::Class());
  return target.Data();
}

}  // namespace

TEST_F(DocxImportFixture, EncryptedPackages) {
  // The package is encrypted once and the same bytes serve all cases, so the cases differ in the
  // stored password, the handler and the number of tries, and in nothing else.
  const auto bytes = Encrypted(Zip(Package(Paragraph("secret"))), u"right");
  struct Case {
    const char* name;
    const char16_t* stored;
    int32_t tries;
    std::vector<core::String> answers;  // what the handler gives; empty: no handler
    bool cancel;
    const char* error;  // "" for a load
  };
  // The stored password does not use up a try: with "wrong" stored and one try allowed, the
  // handler is still asked once and its answer opens the file. With two tries, "bad" is followed
  // by "right" and the load succeeds; with one try, "bad" ends it with the password error.
  // Cancelling ends the load in a way of its own, not as a wrong password.
  const Case cases[] = {
      {"stored password", u"right", 1, {}, false, ""},
      {"handler supplies it", u"wrong", 1, {u"right"}, false, ""},
      {"second try", u"", 2, {u"bad", u"right"}, false, ""},
      {"wrong, no handler", u"wrong", 1, {}, false, "The password you supplied is not correct."},
      {"wrong answers", u"", 1, {u"bad"}, false, "The password you supplied is not correct."},
      {"cancelled", u"", 1, {u"x"}, true, "cancel"},
  };
  for (const Case& c : cases) {
    // Password, number of tries and handler are settings of the model and are read during the
    // load, so they are set on a new model for every case. No state of an earlier case, such as a
    // password that was accepted, can carry over.
    auto model = DocumentModel::CreateNew();
    model->EncryptionProperties().SetPassword(c.stored);
    model->EncryptionProperties().SetTryCount(c.tries);
    size_t asked = 0;
    // Without answers the callback stays unset, which is the "no handler" situation of the table.
    // The lambda refers to locals of this loop pass, so the model must not be loaded again after
    // the pass ends.
    if (!c.answers.empty() || c.cancel)
      model->OnEncryptionPasswordQuery = [&](void*, core::String& password) {
        // Returning false means the user gave up, and the load then ends with AbortException.
        // Otherwise the next answer is given, and the index is held at the last one, so being
        // asked more often than there are answers repeats the last answer instead of reading past
        // the end.
        if (c.cancel) return false;
        password = c.answers[std::min(asked++, c.answers.size() - 1)];
        return true;
      };
    std::string error;
    // Cancelling and a wrong password arrive as different exception types and are turned into
    // different texts for the comparison. An exception of any other type is not caught and fails
    // the test, so an unrelated load error cannot pass for the expected one.
    try {
      Load(*model, bytes);
    } catch (const core::AbortException&) {
      error = "cancel";
    } catch (const platform::crypto::OLECryptoContainerError& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error) << c.name;
    if (!*c.error) {
      EXPECT_EQ(Texts(*model), Strings{"secret"}) << c.name;
      // After a successful load the model holds the password that worked, also when it came from
      // the handler and replaced a wrong or empty one. A later save can then use it without asking
      // again.
      EXPECT_EQ(model->EncryptionProperties().Password(), u"right") << c.name;
    }
  }
  // A compound file with a description but no package.
  core::MemoryStream compound;
  {
    // The file has the stream that describes an encryption but not the one with the encrypted
    // package. This is reported as an unsupported file, not as a wrong password, because no
    // password could help. The inner block limits the writer's life to building the file.
    platform::storage::CompoundFileWriter writer;
    const std::vector<uint8_t> info(64, 1);
    writer.AddStreamByPath(u"EncryptionInfo", info);
    writer.Save(compound);
  }
  EXPECT_EQ(LoadError(compound.Data()), "Encrypted files are not currently supported");
}

TEST_F(DocxImportFixture, PartsThatWouldInflatePastTheBudgetAreRefused) {
  // The main part as 16 MiB of blanks deflated, declared as 10 GB (past the document's
  // budget), as its true size (past the inflation ratio) and as 1 KiB (a lying size).
  const std::string blanks(16 << 20, ' ');
  uint32_t crc = 0;
  const std::vector<uint8_t> deflated = platform::storage::ZipDeflate(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(blanks.data()), blanks.size()),
      crc);
  // The same compressed data and checksum are used for all three sizes, so the declared size is
  // all that differs. The honest size has to be refused because of its ratio to the compressed
  // data, and the size of 1 KiB because the data inflates to far more than it announces.
  for (const uint64_t declared : {uint64_t{10} << 30, uint64_t{blanks.size()}, uint64_t{1024}}) {
    core::MemoryStream stream;
    platform::storage::ZipArchiveWriter zip(stream);
    // The other parts are copied unchanged, so the relationships still lead to word/document.xml.
    // That entry is left out of the loop and written separately, since its compressed bytes and
    // its declared size have to be given independently of each other.
    for (const Part& part : Package(Paragraph("x")))
      if (part.Name != "word/document.xml")
        zip.AddEntry(core::U16(part.Name),
                     std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(part.Content.data()),
                                              part.Content.size()));
    zip.AddDeflatedEntry(u"word/document.xml", deflated, crc, declared);
    zip.Close();
    EXPECT_NE(LoadError(stream.Data()), "") << declared;
  }
}

TEST_F(DocxImportFixture, ContentRating) {
  // The importer comes from the format registry that the fixture fills. Rating is a separate
  // interface, reached by a cast, so the null check also confirms that the DOCX importer offers
  // it.
  auto importer = ImportFileFormats::GetImporter(RichTextDocumentFormat::OpenXml);
  ASSERT_NE(importer, nullptr);
  auto* rating = dynamic_cast<IFormatRatingCalculator*>(importer.get());
  ASSERT_NE(rating, nullptr);
  core::MemoryStream docx(Zip(Package(Paragraph("x"))));
  EXPECT_EQ(rating->Calculate(docx), 3);  // _rels/.rels, document.xml, its .rels
  // The single point comes from b/Document.XMLx: letter case does not matter, and neither do the
  // folder or the extra letter at the end of the name. A rating is therefore a hint about the
  // format and does not prove that the file can be read.
  core::MemoryStream other(Zip({{"a.txt", "x"}, {"b/Document.XMLx", "y"}}));
  EXPECT_EQ(rating->Calculate(other), 1);
  core::MemoryStream none(Zip({{"a.txt", "x"}}));
  EXPECT_EQ(rating->Calculate(none), 0);
  core::MemoryStream text(std::vector<uint8_t>{'P', 'K', 'x'});
  // Data that starts with "PK" but is no archive rates 0 instead of raising an error, because
  // rating is done on files whose format is still unknown. The position is back at 0 afterwards,
  // so the next reader to try the stream sees it from the start.
  EXPECT_EQ(rating->Calculate(text), 0);
  EXPECT_EQ(text.Position(), 0);
}

// Runs.

// Run fonts given as theme fonts take their faces from the theme part's font scheme: the
// Latin faces, and the East Asian and complex-script ones through the scripts of the
// settings' theme font languages; without a theme the names beside them count.
TEST_F(DocxImportFixture, ThemeFontsResolveThroughTheThemePart) {
  // The East Asian and complex-script faces are empty in both groups, so these fonts can be found
  // only through the per-script entries. Major and minor use different names for Jpan, which shows
  // whether the right group was searched.
  const std::string theme =
      "<?xml version=\"1.0\"?><a:theme "
      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"T\">"
      "<a:themeElements><a:clrScheme name=\"C\"/><a:fontScheme name=\"F\">"
      "<a:majorFont><a:latin typeface=\"Liberation Sans\"/><a:ea typeface=\"\"/>"
      "<a:cs typeface=\"\"/><a:font script=\"Jpan\" typeface=\"Major Mincho\"/></a:majorFont>"
      "<a:minorFont><a:latin typeface=\"Cambria\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/>"
      "<a:font script=\"Jpan\" typeface=\"Minor Mincho\"/>"
      "<a:font script=\"Arab\" typeface=\"Minor Naskh\"/></a:minorFont>"
      "</a:fontScheme></a:themeElements></a:theme>";
  // The defaults point to the minor fonts for all four kinds of text. The heading style overrides
  // just the two Latin ones with major fonts, so a heading and a body paragraph must resolve to
  // different faces.
  const std::string styles =
      "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:asciiTheme=\"minorHAnsi\" "
      "w:eastAsiaTheme=\"minorEastAsia\" w:hAnsiTheme=\"minorHAnsi\" w:cstheme=\"minorBidi\"/>"
      "</w:rPr></w:rPrDefault></w:docDefaults>"
      "<w:style w:type=\"paragraph\" w:styleId=\"H\"><w:name w:val=\"heading 1\"/><w:rPr>"
      "<w:rFonts w:asciiTheme=\"majorHAnsi\" w:hAnsiTheme=\"majorHAnsi\"/></w:rPr></w:style>";
  // These languages pick the script entries of the theme: ja-JP leads to Jpan for East Asian text
  // and ar-SA to Arab for complex scripts.
  const std::string settings =
      "<w:themeFontLang w:val=\"en-US\" w:eastAsia=\"ja-JP\" w:bidi=\"ar-SA\"/>";
  auto run = [](const std::string& fonts, const char* text) {
    return "<w:r><w:rPr><w:rFonts " + fonts + "/></w:rPr><w:t>" + text + "</w:t></w:r>";
  };
  // The theme attributes for other scripts are put on w:asciiTheme on purpose, since the checks
  // read the run's one font name. "over" and "named" give a plain name beside a theme font, once
  // with a valid theme value and once with one that means nothing.
  const std::string body =
      "<w:p><w:pPr><w:pStyle w:val=\"H\"/></w:pPr><w:r><w:t>head</w:t></w:r></w:p>"
      "<w:p><w:r><w:t>body</w:t></w:r>" +
      run("w:asciiTheme=\"minorEastAsia\"", "ea") + run("w:asciiTheme=\"majorEastAsia\"", "mea") +
      run("w:asciiTheme=\"minorBidi\"", "cs") +
      run("w:ascii=\"Arial\" w:asciiTheme=\"majorAscii\"", "over") +
      run("w:ascii=\"Courier New\" w:asciiTheme=\"nonsense\"", "named") +
      run("w:hAnsiTheme=\"majorHAnsi\"", "hansi") + "</w:p>";
  // Both loads use the same body, styles and settings, and the theme part with its relationship is
  // the only difference. Any change in the resulting fonts is therefore due to the theme.
  const auto load = [&](bool withTheme) {
    std::vector<std::vector<std::string>> relations = {{"s", "styles", "styles.xml"},
                                                       {"g", "settings", "settings.xml"}};
    std::vector<Part> parts = {{"word/styles.xml", docx_test::Root("styles", styles)},
                               {"word/settings.xml", docx_test::Root("settings", settings)}};
    if (withTheme) {
      relations.push_back({"t", "theme", "theme/theme1.xml"});
      parts.push_back({"word/theme/theme1.xml", theme});
    }
    return Load(Zip(Package(body, relations, parts)));
  };
  auto model = load(true);
  EXPECT_EQ(model->DefaultCharacterProperties().FontName(), u"Cambria");
  EXPECT_EQ(RunOf(*model, "head")->FontName(), u"Liberation Sans");
  EXPECT_EQ(RunOf(*model, "body")->FontName(), u"Cambria");
  // For minorEastAsia the minor group's own East Asian face is empty, so the language ja-JP gives
  // the script Jpan and that entry gives Minor Mincho. The other two follow the same path, with
  // the major group in one case and ar-SA and Arab in the other.
  EXPECT_EQ(RunOf(*model, "ea")->FontName(), u"Minor Mincho");
  EXPECT_EQ(RunOf(*model, "mea")->FontName(), u"Major Mincho");
  EXPECT_EQ(RunOf(*model, "cs")->FontName(), u"Minor Naskh");
  // A valid theme font beats the name beside it, so Arial is ignored. An unknown theme value
  // counts as absent, so there the plain name Courier New is used.
  EXPECT_EQ(RunOf(*model, "over")->FontName(), u"Liberation Sans");
  EXPECT_EQ(RunOf(*model, "named")->FontName(), u"Courier New");
  EXPECT_EQ(RunOf(*model, "hansi")->FontName(), u"Liberation Sans");
  // Without the theme part: the default font, and the names given beside the theme fonts.
  model = load(false);
  EXPECT_EQ(model->DefaultCharacterProperties().FontName(), u"Calibri");
  // Without a theme the theme attributes give nothing, and since neither the style nor the
  // defaults carry a plain name, the heading falls back to the model's default font. "over" has a
  // plain name, which now takes effect.
  EXPECT_EQ(RunOf(*model, "head")->FontName(), u"Calibri");
  EXPECT_EQ(RunOf(*model, "over")->FontName(), u"Arial");
  // A theme part that is no XML fails the load.
  EXPECT_NE(LoadError(Zip(Package(body, {{"t", "theme", "theme/theme1.xml"}},
                                  {{"word/theme/theme1.xml", "<a:theme"}}))),
            "");
}

TEST(DocxThemeFonts, ScriptsOfLanguages) {
  // Chinese is the one language here whose region decides the script: TW gives Hant and CN gives
  // Hans. The language is matched as a whole subtag and without regard to case, so "AR-sa" is
  // Arabic while "jav" is not taken for "ja". A language with Latin script gives an empty string,
  // as does an empty language.
  for (const auto& [language, script] : {std::pair{u"ja-JP", u"Jpan"},
                                         {u"zh-TW", u"Hant"},
                                         {u"zh-CN", u"Hans"},
                                         {u"ko", u"Hang"},
                                         {u"AR-sa", u"Arab"},
                                         {u"he-IL", u"Hebr"},
                                         {u"en-US", u""},
                                         {u"jav", u""},
                                         {u"", u""}})
    EXPECT_EQ(OpenXmlThemeFonts::ScriptOfLanguage(language), script) << core::U8(language);
}

TEST_F(DocxImportFixture, RunProperties) {
  // Every run below gets a different letter, because RunOf finds runs by their text. The letters
  // are one paragraph's text in order, so a run whose properties turn out to be without effect can
  // merge with its neighbour.
  auto run = [](const std::string& properties, const char* text = "x") {
    return "<w:r><w:rPr>" + properties + "</w:rPr><w:t>" + text + "</w:t></w:r>";
  };
  auto model = Load(Zip(Package(
      "<w:p>" + run("<w:b/><w:i w:val=\"0\"/><w:caps/><w:vanish w:val=\"false\"/>", "a") +
      run("<w:u/>", "b") + run("<w:u w:val=\"words\" w:color=\"FF0000\"/>", "c") +
      run("<w:u w:val=\"wavyHeavy\"/><w:strike/>", "d") +
      run("<w:u w:val=\"unknown\"/><w:dstrike/>", "e") +
      run("<w:color w:val=\"00FF00\"/><w:color w:val=\"junk\"/>", "f") +
      run("<w:color w:val=\"00FF00\"/><w:color w:val=\"auto\"/>", "g") +
      run("<w:highlight w:val=\"yellow\"/><w:shd w:val=\"clear\" w:fill=\"0000FF\"/>", "h") +
      run("<w:shd w:val=\"clear\" w:fill=\"0000FF\"/>", "i") +
      run("<w:shd w:val=\"pct10\" w:fill=\"0000FF\"/>", "j") + run("<w:sz w:val=\"0\"/>", "k") +
      run("<w:sz w:val=\"-4\"/>", "l") + run("<w:sz w:val=\"1\"/>", "m") +
      run("<w:rFonts w:eastAsia=\"Mincho\"/>", "n") +
      run("<w:rFonts w:hAnsi=\"Arial\"/><w:vertAlign w:val=\"superscript\"/>", "o") +
      run("<w:rStyle w:val=\"NoSuchStyle\"/><w:lang w:val=\"de-DE\"/><w:noProof/>", "p") +
      "<w:r><w:t>q</w:t></w:r></w:p>")));
  const TextRunBase* a = RunOf(*model, "a");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->FontBold());
  EXPECT_FALSE(a->FontItalic());
  EXPECT_TRUE(a->AllCaps());
  EXPECT_FALSE(a->Hidden());
  // An underline element without a value does not underline. In the cases below, "words" is split
  // into a single line plus a separate flag, and an unknown value still gives a single line, so
  // the reader keeps the fact that the text is underlined even when it cannot tell how.
  EXPECT_EQ(RunOf(*model, "b")->FontUnderlineType(), RichTextUnderlineType::None);
  EXPECT_EQ(RunOf(*model, "c")->FontUnderlineType(), RichTextUnderlineType::Single);
  EXPECT_TRUE(RunOf(*model, "c")->UnderlineWordsOnly());
  EXPECT_EQ(RunOf(*model, "c")->UnderlineColor(), 0xFFFF0000u);
  EXPECT_EQ(RunOf(*model, "d")->FontUnderlineType(), RichTextUnderlineType::HeavyWave);
  EXPECT_EQ(RunOf(*model, "d")->FontStrikeoutType(), RichTextStrikeoutType::Single);
  EXPECT_EQ(RunOf(*model, "e")->FontUnderlineType(), RichTextUnderlineType::Single);
  EXPECT_EQ(RunOf(*model, "e")->FontStrikeoutType(), RichTextStrikeoutType::Double);
  // The invalid second color leaves the green already read in place, whereas "auto" is a valid
  // value and resets the color to 0, which stands for none. Real colors get an opaque alpha byte:
  // 00FF00 becomes 0xFF00FF00.
  EXPECT_EQ(RunOf(*model, "f")->ForeColor(), 0xFF00FF00u);
  EXPECT_EQ(RunOf(*model, "g")->ForeColor(), 0u);
  // Highlight and shading share the model's one background color. When both are present the
  // highlight wins, here yellow over blue; shading counts when it stands alone.
  EXPECT_EQ(RunOf(*model, "h")->BackColor(), 0xFFFFFF00u);
  EXPECT_EQ(RunOf(*model, "i")->BackColor(), 0xFF0000FFu);
  // j, k and l set nothing (a patterned shading, sizes below 1), so they form one default run.
  ASSERT_NE(RunOf(*model, "jkl"), nullptr);
  EXPECT_EQ(RunOf(*model, "jkl")->BackColor(), RunOf(*model, "q")->BackColor());
  EXPECT_EQ(RunOf(*model, "jkl")->DoubleFontSize(), RunOf(*model, "q")->DoubleFontSize());
  // One half-point is the smallest size accepted, which sets this run apart from the zero and
  // negative sizes that were ignored.
  EXPECT_EQ(RunOf(*model, "m")->DoubleFontSize(), 1);
  // An East Asian font name alone does not change the run's font name, while w:hAnsi does. "n" can
  // still be found as a run of its own because both neighbours are formatted differently, "m" by
  // its size and "o" by its font.
  EXPECT_EQ(RunOf(*model, "n")->FontName(), RunOf(*model, "q")->FontName());
  EXPECT_EQ(RunOf(*model, "o")->FontName(), u"Arial");
  EXPECT_EQ(RunOf(*model, "o")->Script(), CharacterFormattingScript::Superscript);
  // A style id that does not exist leaves the run on character style 0 instead of failing the
  // load, and the properties after it are still read, as the no-proofing mark shows.
  EXPECT_EQ(RunOf(*model, "p")->CharacterStyleIndex(), 0);
  EXPECT_TRUE(RunOf(*model, "p")->NoProof());
  // Formatting never leaks into the next run.
  EXPECT_FALSE(RunOf(*model, "q")->FontBold());
  EXPECT_EQ(RunOf(*model, "q")->FontUnderlineType(), RichTextUnderlineType::None);
}

TEST_F(DocxImportFixture, RunContent) {
  struct Case {
    const char* name;
    std::string runs;
    std::string text;
  };
  // Carriage returns are written as character references, because an XML parser turns literal line
  // ends into plain line feeds and the pair would never reach the reader. In the symbol case, F0FC
  // is the one usable symbol: "zz" is no hexadecimal number and the last one names no font, so
  // both insert nothing.
  const Case cases[] = {
      {"trimmed ends, inner spaces kept", "<w:r><w:t> a  b </w:t></w:r>", "a  b"},
      {"tabs and line feeds outside preserve", "<w:r><w:t>a\tb\nc</w:t></w:r>", "a b c"},
      {"line feed kept as a line break", "<w:r><w:t xml:space=\"preserve\"> a\nb </w:t></w:r>",
       " a\vb "},
      {"a CR LF pair", "<w:r><w:t xml:space=\"preserve\">a&#13;&#10;b&#13;c</w:t></w:r>",
       "a\vb\vc"},
      {"breaks",
       "<w:r><w:t>a</w:t><w:br w:type=\"page\"/><w:t>b</w:t><w:br/><w:br "
       "w:type=\"column\"/><w:cr/><w:tab/><w:noBreakHyphen/><w:softHyphen/></w:r>",
       "a\fb\v\x0E\v\t\u2011\u00AD"},
      {"symbol",
       "<w:r><w:sym w:font=\"Wingdings\" w:char=\"F0FC\"/><w:sym w:font=\"X\" "
       "w:char=\"zz\"/><w:sym w:char=\"41\"/></w:r>",
       "\xEF\x83\xBC"},
      {"pictures and references to unknown notes insert nothing",
       "<w:r><w:drawing><w:inline/></w:drawing><w:pict/><w:footnoteReference w:id=\"1\"/>"
       "<w:t>n</w:t></w:r>",
       "n"},
  };
  // The second argument says whether spaces are preserved. With it, U+001E becomes a hyphen,
  // U+001F disappears and the pair of line feed and carriage return makes one line break. Without
  // it, tabs and line ends turn into spaces and the blanks at both ends are cut off, which leaves
  // "x y".
  EXPECT_EQ(TextDestination::PrepareText(u"a\u001Eb\u001Fc\n\rd", true), u"a-bc\vd");
  EXPECT_EQ(TextDestination::PrepareText(u"\r\n x\ty \n", false), u"x y");
  for (const Case& c : cases) {
    const Strings texts = BodyTexts("<w:p>" + c.runs + "</w:p>");
    // One paragraph is expected for all cases, also for the one with page and column breaks: these
    // are characters within the text and do not split the paragraph. The assertion also protects
    // the access to the first text below.
    ASSERT_EQ(texts.size(), 1u) << c.name;
    EXPECT_EQ(texts[0], c.text) << c.name;
  }
  // The symbol character alone takes the symbol's font.
  auto model =
      Load(Zip(Package("<w:p><w:r><w:rPr><w:rFonts w:ascii=\"Arial\"/></w:rPr><w:t>a</w:t>"
                       "<w:sym w:font=\"Wingdings\" w:char=\"F0FC\"/><w:t>b</w:t></w:r>"
                       "</w:p>")));
  // A single w:r becomes three runs in the model, because the symbol needs its own font. The text
  // after it must return to the font of the run properties, or everything behind a symbol would be
  // shown in Wingdings.
  EXPECT_EQ(RunOf(*model, "\xEF\x83\xBC")->FontName(), u"Wingdings");
  EXPECT_EQ(RunOf(*model, "b")->FontName(), u"Arial");
}

TEST_F(DocxImportFixture, CapabilitiesAndSubstitutes) {
  auto model = DocumentModel::CreateNew();
  // Capabilities and import options are properties of the target model and have to be set before
  // the load. With tabs disabled, a tab is read as a space, giving "a b". With paragraphs as the
  // line break substitute, w:cr starts a new paragraph, which then holds "c".
  model->DocumentCapabilities()->SetTabSymbol(DocumentCapability::Disabled);
  model->DocumentImportOptions().OpenXml().SetLineBreakSubstitute(LineBreakSubstitute::Paragraph);
  Load(*model, Zip(Package("<w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:cr/><w:t>c</w:t></w:r>"
                           "</w:p>")));
  EXPECT_EQ(Texts(*model), (Strings{"a b", "c"}));
  auto noParagraphs = DocumentModel::CreateNew();
  noParagraphs->DocumentCapabilities()->SetParagraphs(DocumentCapability::Disabled);
  Load(*noParagraphs, Zip(Package(Paragraph("a") + Paragraph("b"))));
  EXPECT_EQ(Texts(*noParagraphs).size(), 1u);
  // With paragraphs disabled, both paragraphs end up in one, joined by a space. Only the first
  // three characters are compared, so the check leaves open what follows them.
  EXPECT_EQ(Texts(*noParagraphs)[0].substr(0, 3), "a b");
}

TEST_F(DocxImportFixture, DocumentBackground) {
  // The document is written out by hand because the background element stands beside the body and
  // not inside it. The color gets an opaque alpha byte, so FF8000 becomes 0xFFFF8000, and the
  // empty body does not keep the file from loading.
  auto model =
      Load(Zip({{"document.xml",
                 "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/"
                 "2006/main\"><w:background w:color=\"FF8000\"/><w:body/></w:document>"}}));
  EXPECT_EQ(model->GetDocumentSettings().PageBackColor(), 0xFFFF8000u);
}

// Paragraphs.

TEST_F(DocxImportFixture, ParagraphProperties) {
  auto p = [](const std::string& properties, const char* text) {
    return "<w:p><w:pPr>" + properties + "</w:pPr><w:r><w:t>" + text + "</w:t></w:r></w:p>";
  };
  // The checks below address these paragraphs by position: "a" is 0 and "q", the last one, is 15.
  // A paragraph added in the middle shifts all later numbers, so new ones belong at the end.
  auto model = Load(Zip(Package(
      p("<w:spacing w:line=\"360\" w:before=\"120\" w:after=\"80\"/>", "a") +
      p("<w:spacing w:line=\"300\"/>", "b") +
      p("<w:spacing w:line=\"300\" w:lineRule=\"exact\"/>", "c") +
      p("<w:ind w:firstLine=\"-200\" w:left=\"720\"/>", "d") +
      p("<w:ind w:firstLine=\"100\" w:hanging=\"300\" w:right=\"50\"/>", "e") +
      p("<w:outlineLvl w:val=\"0\"/><w:jc w:val=\"both\"/>", "f") +
      p("<w:outlineLvl w:val=\"9\"/><w:jc w:val=\"nonsense\"/>", "g") +
      p("<w:outlineLvl w:val=\"12\"/><w:keepNext/><w:keepLines w:val=\"0\"/><w:pageBreakBefore/>"
        "<w:widowControl w:val=\"0\"/><w:contextualSpacing/><w:suppressAutoHyphens/>"
        "<w:supressLineNumbers/>",
        "h") +
      p("<w:pBdr><w:top w:val=\"none\"/></w:pBdr>", "i") +
      p("<w:pBdr><w:left w:val=\"single\" w:sz=\"12\" w:space=\"4\" w:color=\"FF0000\"/>"
        "<w:bottom w:val=\"dotDash\" w:sz=\"6\"/></w:pBdr>",
        "j") +
      p("<w:tabs><w:tab w:val=\"right\" w:pos=\"720\" w:leader=\"dot\"/><w:tab w:val=\"center\" "
        "w:pos=\"720\"/><w:tab w:val=\"clear\" w:pos=\"1440\"/><w:tab w:val=\"left\"/></w:tabs>",
        "k") +
      p("<w:framePr w:h=\"300\" w:w=\"2000\" w:x=\"100\" w:hAnchor=\"page\" w:yAlign=\"top\"/>",
        "l") +
      p("<w:framePr w:h=\"300\" w:hRule=\"auto\"/>", "m") +
      p("<w:shd w:val=\"clear\" w:fill=\"00FF00\"/>", "n") +
      p("<w:shd w:val=\"pct50\" w:fill=\"auto\" w:color=\"auto\"/>", "o") +
      p("<w:numPr><w:ilvl w:val=\"12\"/><w:numId w:val=\"0\"/></w:numPr>", "q"))));
  PieceTable& story = Main(*model);
  auto para = [&](int32_t i) { return static_cast<wp::Paragraph*>(story.Paragraphs().GetItem(i)); };
  using L = RichTextParagraphLineSpacing;
  using F = RichTextParagraphFirstLineIndent;
  // Without a line rule, w:line counts 240ths of a line: 360 is 1.5 lines, which has a type of its
  // own, and 300 is 300 / 240 = 1.25, stored as a multiple. With the rule "exact" the same 300 is
  // a height in twips and is kept as it is.
  EXPECT_EQ(para(0)->LineSpacingType(), L::Sesquialteral);
  EXPECT_EQ(para(0)->SpacingBefore(), 120);
  EXPECT_EQ(para(0)->SpacingAfter(), 80);
  EXPECT_EQ(para(1)->LineSpacingType(), L::Multiple);
  EXPECT_FLOAT_EQ(para(1)->LineSpacing(), 1.25f);
  EXPECT_EQ(para(2)->LineSpacingType(), L::Exactly);
  EXPECT_FLOAT_EQ(para(2)->LineSpacing(), 300.0f);
  // The model stores an indent type and a positive amount, so a first line of -200 becomes a
  // hanging indent of 200, and the left indent stays 720. When both attributes are given, as in
  // the next paragraph, hanging wins and the first-line value of 100 is ignored.
  EXPECT_EQ(para(3)->FirstLineIndentType(), F::Hanging);
  EXPECT_EQ(para(3)->FirstLineIndent(), 200);
  EXPECT_EQ(para(3)->LeftIndent(), 720);
  EXPECT_EQ(para(4)->FirstLineIndentType(), F::Hanging);
  EXPECT_EQ(para(4)->FirstLineIndent(), 300);
  EXPECT_EQ(para(4)->RightIndent(), 50);
  // The file counts outline levels from 0 and the model from 1, with 0 for body text. So 0 becomes
  // 1, while 9, which means body text in the file, and 12, which is out of range, both become 0.
  EXPECT_EQ(para(5)->OutlineLevel(), 1);
  EXPECT_EQ(para(5)->Alignment(), RichTextParagraphAlignment::Justify);
  EXPECT_EQ(para(6)->OutlineLevel(), 0);
  // An unknown alignment word falls back to left and does not fail the load, in contrast to an
  // unknown word in an on/off attribute.
  EXPECT_EQ(para(6)->Alignment(), RichTextParagraphAlignment::Left);
  EXPECT_EQ(para(7)->OutlineLevel(), 0);
  EXPECT_TRUE(para(7)->KeepWithNext());
  EXPECT_FALSE(para(7)->KeepLinesTogether());
  EXPECT_TRUE(para(7)->PageBreakBefore());
  EXPECT_FALSE(para(7)->WidowOrphanControl());
  EXPECT_TRUE(para(7)->ContextualSpacing());
  EXPECT_TRUE(para(7)->SuppressHyphenation());
  EXPECT_TRUE(para(7)->SuppressLineNumbers());
  EXPECT_EQ(para(8)->TopBorder().Style(), BorderInfo().Style());
  // A border of "none" looks like the default one but is still marked as set on the paragraph
  // itself. Without that mark the paragraph could not switch off a border it would otherwise
  // inherit.
  EXPECT_TRUE(para(8)->GetParagraphProperties().UseTopBorder());
  EXPECT_EQ(para(9)->LeftBorder().Style(), BorderLineStyle::Single);
  // Border widths are given in eighths of a point and the distance in whole points, while the
  // model uses twips, 20 to the point. So 12 becomes 1.5 pt or 30, the space of 4 becomes 80, and
  // the bottom border's 6 becomes 0.75 pt or 15.
  EXPECT_EQ(para(9)->LeftBorder().Width(), 30);  // 1.5 pt
  EXPECT_EQ(para(9)->LeftBorder().Offset(), 80);
  EXPECT_EQ(para(9)->LeftBorder().Color(), 0xFFFF0000u);
  EXPECT_EQ(para(9)->BottomBorder().Style(), BorderLineStyle::DotDash);
  EXPECT_EQ(para(9)->BottomBorder().Width(), 15);
  const auto tabs = para(10)->GetOwnTabs();
  // Four tab elements give two tabs. The second one at 720 replaces the first, so the alignment
  // there is center; the cleared one at 1440 is kept as a deletion mark; the one without a
  // position is dropped.
  ASSERT_EQ(tabs->Count(), 2);
  EXPECT_EQ(tabs->GetItem(0).Position, 720);
  EXPECT_EQ(tabs->GetItem(0).Alignment, RichTextTabAlignmentType::Center);
  EXPECT_EQ(tabs->GetItem(1).Position, 1440);
  EXPECT_TRUE(tabs->GetItem(1).Deleted);
  ASSERT_TRUE(para(11)->HasFrameProperties());
  const FrameProperties& frame = *para(11)->GetFrameProperties();
  EXPECT_EQ(frame.GetHeight(), 300);
  EXPECT_EQ(frame.GetWidth(), 2000);
  EXPECT_EQ(frame.GetX(), 100);
  // The frame gives a height but no rule for it, and the height is then a minimum. The next
  // paragraph names the rule "auto" with the same height and keeps it, so the default applies just
  // when the attribute is absent.
  EXPECT_EQ(frame.GetHorizontalRule(), ParagraphFrameHorizontalRule::AtLeast);
  EXPECT_EQ(frame.GetHorizontalPositionType(), ParagraphFrameHorizontalPositionType::Page);
  EXPECT_EQ(frame.GetVerticalPositionAlignment(), ParagraphFrameVerticalPositionAlignment::Top);
  EXPECT_EQ(para(12)->GetFrameProperties()->GetHorizontalRule(),
            ParagraphFrameHorizontalRule::Auto);
  EXPECT_EQ(para(13)->BackColor(), 0xFF00FF00u);
  // With both colors automatic, the pattern counts as black on white, and a half-and-half mix
  // gives 127, or 7F, in each channel. The paragraph thus gets one solid gray in place of a
  // pattern.
  EXPECT_EQ(para(14)->BackColor(), 0xFF7F7F7Fu);
  // numId 0 with an unnumbered style does nothing.
  EXPECT_EQ(para(15)->GetOwnNumberingListIndex(), -1);
}

// Sections, headers and footers.

TEST_F(DocxImportFixture, SectionProperties) {
  // The first sectPr sits in the properties of the paragraph "one" and ends the first section
  // there. The second stands at the end of the body and describes everything after that. Both use
  // different values throughout, so a property that leaked from one section into the other would
  // be noticed.
  auto model = Load(Zip(Package(
      "<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:left=\"1000\" "
      "w:top=\"500\" w:header=\"300\"/><w:lnNumType w:countBy=\"5\"/><w:cols w:num=\"2\"/>"
      "<w:type w:val=\"oddPage\"/><w:titlePg/><w:vAlign w:val=\"center\"/>"
      "<w:textDirection w:val=\"tbRl\"/><w:footnotePr><w:numFmt w:val=\"lowerRoman\"/>"
      "</w:footnotePr></w:sectPr></w:pPr><w:r><w:t>one</w:t></w:r></w:p>" +
      Paragraph("two") +
      "<w:sectPr><w:pgSz w:w=\"15840\" w:h=\"12240\" w:orient=\"landscape\"/><w:pgNumType "
      "w:fmt=\"upperRoman\" w:chapSep=\"emDash\"/><w:cols w:num=\"2147483647\" w:space=\"720\">"
      "<w:col w:w=\"3000\" w:space=\"100\"/><w:col w:w=\"0\"/><w:col w:w=\"2000\"/></w:cols>"
      "<w:paperSrc w:first=\"4\"/></w:sectPr>")));
  ASSERT_EQ(model->Sections()->Count(), 2);
  EXPECT_EQ(Texts(*model), (Strings{"one", "two"}));
  Section& first = SectionAt(*model, 0);
  EXPECT_EQ(first.Page().Width(), 12240);
  EXPECT_EQ(first.Page().Height(), 15840);
  EXPECT_FALSE(first.Page().Landscape());
  EXPECT_EQ(first.Margins().Left(), 1000);
  EXPECT_EQ(first.Margins().Top(), 500);
  EXPECT_EQ(first.Margins().HeaderOffset(), 300);
  // The file gives just the step of 5. The numbering then starts at 1 and restarts on each page,
  // which are the defaults for the attributes left out.
  EXPECT_EQ(first.LineNumbering().StartingLineNumber(), 1);
  EXPECT_EQ(first.LineNumbering().Step(), 5);
  EXPECT_EQ(first.LineNumbering().NumberingRestartType(), RichTextLineNumberingRestart::NewPage);
  EXPECT_TRUE(first.Columns().EqualWidthColumns());
  EXPECT_EQ(first.Columns().ColumnCount(), 2);
  EXPECT_EQ(first.GeneralSettings().StartType(), RichTextSectionStartType::OddPage);
  EXPECT_TRUE(first.GeneralSettings().DifferentFirstPage());
  EXPECT_EQ(first.GeneralSettings().VerticalTextAlignment(), VerticalAlignment::Center);
  EXPECT_EQ(first.GeneralSettings().TextDirection(), TextDirection::TopToBottomRightToLeft);
  Section& last = SectionAt(*model, 1);
  EXPECT_TRUE(last.Page().Landscape());
  EXPECT_EQ(last.Page().Width(), 15840);
  EXPECT_EQ(last.PageNumbering().NumberingFormat(), RichTextNumberingFormat::UpperRoman);
  EXPECT_EQ(last.PageNumbering().ChapterSeparator(), u'\u2014');
  EXPECT_FALSE(last.Columns().EqualWidthColumns());
  EXPECT_EQ(last.Columns().ColumnCount(), 63);  // clamped: one layout box per column
  // The list of columns is shorter than the column count: the column of width 0 is skipped, and
  // 3000 and 2000 remain in their order. Code that walks the columns has to use the size of this
  // list, not the count above.
  const ColumnInfoCollection columns = last.Columns().GetColumns();
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0].Width, 3000);
  EXPECT_EQ(columns[0].Space, 100);
  EXPECT_EQ(columns[1].Width, 2000);
  // Only the first page's paper source was given, as 4. The source for the other pages keeps its
  // default of 1 and does not follow the first page.
  EXPECT_EQ(last.GeneralSettings().FirstPagePaperSource(), 4);
  EXPECT_EQ(last.GeneralSettings().OtherPagePaperSource(), 1);
  // A page number format without a start keeps the numbering going.
  auto numbering = Load(Zip(Package(Paragraph("x") + "<w:sectPr><w:pgNumType/></w:sectPr>")));
  EXPECT_TRUE(SectionAt(*numbering, 0).PageNumbering().ContinueNumbering());
  EXPECT_EQ(SectionAt(*numbering, 0).PageNumbering().NumberingFormat(),
            RichTextNumberingFormat::Decimal);
  EXPECT_EQ(SectionAt(*numbering, 0).PageNumbering().ChapterSeparator(), u'.');
}

TEST_F(DocxImportFixture, HeadersAndFooters) {
  // The header uses the same bookmark id and name as the body, which must not clash. It also ends
  // with a table and has no paragraph after it, a case the reader has to complete.
  const std::string header = docx_test::Root(
      "hdr",
      "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"shared\"/><w:r><w:t>even</w:t></w:r>"
      "<w:bookmarkEnd w:id=\"1\"/></w:p><w:tbl><w:tr><w:tc>" +
          Paragraph("cell") + "</w:tc></w:tr></w:tbl>");
  // In the first paragraph the properties come after the run, and the section break in them still
  // takes effect. The default header header2.xml is referenced by both sections, while the even
  // header and the first-page footer belong to the last section alone.
  auto model = Load(Zip(Package(
      "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"shared\"/><w:r><w:t>body</w:t></w:r>"
      "<w:bookmarkEnd w:id=\"1\"/><w:pPr><w:sectPr><w:headerReference w:type=\"default\" "
      "r:id=\"rId2\"/></w:sectPr></w:pPr></w:p>" +
          Paragraph("second") +
          "<w:sectPr><w:headerReference w:type=\"even\" r:id=\"rId1\"/><w:headerReference "
          "w:type=\"default\" r:id=\"rId2\"/><w:footerReference w:type=\"first\" r:id=\"rId3\"/>"
          "</w:sectPr>",
      {{"rId1", "header", "header1.xml"},
       {"rId2", "header", "header2.xml"},
       {"rId3", "footer", "footer1.xml"}},
      {{"word/header1.xml", header},
       {"word/header2.xml", docx_test::Root("hdr", Paragraph("default"))},
       {"word/footer1.xml", docx_test::Root("ftr", "")}})));
  ASSERT_EQ(model->Sections()->Count(), 2);
  auto text = [](const ContentTypeBase* object) {
    return Texts(*static_cast<const PieceTable*>(object->PieceTable()));
  };
  Section& last = SectionAt(*model, 1);
  ASSERT_NE(last.GetInnerEvenPageHeader(), nullptr);
  // The last, empty text is a paragraph that the reader adds, because the header's content ended
  // with a table and a story needs a paragraph after it.
  EXPECT_EQ(text(last.GetInnerEvenPageHeader()), (Strings{"even", "cell", ""}));
  EXPECT_EQ(text(last.GetOddPageHeader()), Strings{"default"});
  EXPECT_EQ(text(SectionAt(*model, 0).GetOddPageHeader()), Strings{"default"});
  ASSERT_NE(last.GetInnerFirstPageFooter(), nullptr);
  // A footer part with nothing in it still gives a story with one empty paragraph, and not a
  // missing footer.
  EXPECT_EQ(text(last.GetInnerFirstPageFooter()), Strings{""});
  // Both stories have kept a bookmark named "shared". Ids and names are therefore handled story by
  // story, and an end in the header cannot close a bookmark that was opened in the body.
  EXPECT_NE(static_cast<const PieceTable*>(last.GetInnerEvenPageHeader()->PieceTable())
                ->Bookmarks()
                .FindByName(u"shared"),
            nullptr);
  EXPECT_NE(Main(*model).Bookmarks().FindByName(u"shared"), nullptr);

  // Headers disabled: references are skipped unread.
  auto disabled = DocumentModel::CreateNew();
  // The reference names rId9, which no relationship defines. With headers enabled that would fail
  // the load, as the broken cases below show, so a successful load proves that the reference was
  // not followed.
  disabled->DocumentCapabilities()->SetHeadersFooters(DocumentCapability::Disabled);
  Load(*disabled, Zip(Package(Paragraph("x") + "<w:sectPr><w:headerReference r:id=\"rId9\"/>"
                                               "</w:sectPr>")));
  EXPECT_EQ(SectionAt(*disabled, 0).GetOddPageHeader(), nullptr);

  struct Broken {
    const char* name;
    std::string reference;
    std::string part;
  };
  // All cases share the relationship rId1 to h.xml and spoil one thing each: the id is missing,
  // the id is not defined, the part has a footer's root where a header is expected, or the type is
  // none of the known ones. Every one of them fails the whole load, since a header left out
  // silently would be lost at the next save.
  const Broken broken[] = {
      {"no id", "<w:headerReference w:type=\"default\"/>", docx_test::Root("hdr", "")},
      {"missing part", "<w:headerReference r:id=\"rId7\"/>", docx_test::Root("hdr", "")},
      {"wrong root", "<w:headerReference r:id=\"rId1\"/>", docx_test::Root("ftr", "")},
      {"unknown type", "<w:footerReference w:type=\"odd\" r:id=\"rId1\"/>",
       docx_test::Root("ftr", "")},
  };
  for (const Broken& b : broken)
    EXPECT_EQ(LoadError(Zip(Package(Paragraph("x") + "<w:sectPr>" + b.reference + "</w:sectPr>",
                                    {{"rId1", "header", "h.xml"}}, {{"word/h.xml", b.part}}))),
              "Invalid OpenXml file")
        << b.name;
}

TEST_F(DocxImportFixture, SharedHeaderPartsCountAgainstABudget) {
  // Every reference parses its part again; the import stops once the bytes parsed pass the
  // budget instead of multiplying memory.
  std::string sections;
  // Five sections refer to the same header part, so the file stays small while the header is
  // parsed five times. This is the growth that the budget has to limit.
  for (int i = 0; i < 5; ++i)
    sections +=
        "<w:p><w:pPr><w:sectPr><w:headerReference r:id=\"rId1\"/></w:sectPr></w:pPr>"
        "</w:p>";
  const std::string header = docx_test::Root("hdr", Paragraph(std::string(1000, 'h')));
  const auto bytes =
      Zip(Package(sections, {{"rId1", "header", "h.xml"}}, {{"word/h.xml", header}}));
  // The budget is a setting of the importer, not of the model or its options, so the importer is
  // created directly, and the budget is set before the import starts. The section count is
  // returned to show that a run within the budget reads the document to its end.
  auto run = [&](int64_t budget) {
    auto model = DocumentModel::CreateNew();
    OpenXmlDocumentImporterOptions options;
    OpenXmlImporter importer(model.get(), &options);
    importer.SetHeaderFooterByteBudget(budget);
    core::MemoryStream stream(bytes);
    importer.Import(stream);
    return model->Sections()->Count();
  };
  // A budget of exactly five times the part's size is enough, so reaching the limit is allowed and
  // passing it is not. With four times the size, the first four references use it up and the fifth
  // raises the error.
  EXPECT_EQ(run(static_cast<int64_t>(header.size()) * 5), 5);
  try {
    run(static_cast<int64_t>(header.size()) * 4);
    ADD_FAILURE() << "the fifth reference passes the budget";
  } catch (const core::Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid OpenXml file");
  }
}

// Damaged parts.

TEST_F(DocxImportFixture, DamagedXmlFailsInsteadOfLosingTheRest) {
  const std::string whole = Document(Paragraph("first") + Paragraph("second"));
  // In the two cut files the first paragraph is complete, so a reader that simply stopped at the
  // damage could deliver half a document that looks whole. The third file has all its text but
  // closes its tags in the wrong order.
  const std::vector<std::pair<const char*, std::string>> damaged = {
      {"cut mid-element", whole.substr(0, whole.find("second") - 10)},
      {"cut mid-text", whole.substr(0, whole.find("second") + 3)},
      {"mismatched tags", Document("<w:p><w:r><w:t>x</w:r></w:p>")},
  };
  for (const auto& [name, xml] : damaged) {
    auto model = DocumentModel::CreateNew();
    core::MemoryStream stream(Zip({{"document.xml", xml}}));
    try {
      // The model is loaded directly, not through LoadError, because its state after the failure
      // is part of the test.
      model->LoadDocument(stream, RichTextDocumentFormat::OpenXml, u"x.docx");
      ADD_FAILURE() << name;
    } catch (const core::Exception& e) {
      EXPECT_STREQ(e.what(), "Invalid OpenXml file") << name;
    }
    // After the error the model holds one empty paragraph. The text "first", which was read before
    // the damage was met, must not remain, or it might be taken for the document and saved over
    // the file.
    EXPECT_EQ(Texts(*model), Strings{""}) << name;
  }
  // A damaged optional part fails too.
  EXPECT_EQ(LoadError(Zip(Package(Paragraph("x"), {{"rId1", "styles", "styles.xml"}},
                                  {{"word/styles.xml",
                                    "<w:styles xmlns:w=\"http://schemas."
                                    "openxmlformats.org/wordprocessingml/2006/"
                                    "main\"><w:style>"}}))),
            "Invalid OpenXml file");
}

}  // namespace
}  // namespace qv::wp

namespace qv::wp {
namespace {

// Tracked changes read as their accepted view: inserted and moved-in runs are text wherever
// a run may stand; deleted and moved-out runs are left out and counted.
TEST_F(DocxImportFixture, TrackedChangesReadAsTheirAcceptedView) {
  // Changes are placed directly in a paragraph, inside a smart tag and inside a content control,
  // since a run may stand in all of these. The markers around the moved range and the insertion
  // mark in the second paragraph's own properties hold no text.
  const std::string body =
      "<w:p><w:r><w:t xml:space=\"preserve\">kept </w:t></w:r><w:ins w:id=\"1\" "
      "w:author=\"A\"><w:r><w:t xml:space=\"preserve\">inserted </w:t></w:r></w:ins>"
      "<w:del w:id=\"2\" w:author=\"A\"><w:r><w:delText>deleted </w:delText></w:r></w:del>"
      "<w:moveFromRangeStart w:id=\"3\" w:name=\"m\"/><w:moveFrom w:id=\"4\"><w:r>"
      "<w:t>moved-away </w:t></w:r></w:moveFrom><w:moveFromRangeEnd w:id=\"3\"/>"
      "<w:smartTag><w:ins w:id=\"5\"><w:r><w:t xml:space=\"preserve\">"
      "linked </w:t></w:r></w:ins><w:del w:id=\"6\"><w:r><w:delText>gone</w:delText></w:r>"
      "</w:del></w:smartTag><w:sdt><w:sdtContent><w:ins w:id=\"7\"><w:r>"
      "<w:t xml:space=\"preserve\">tagged </w:t></w:r></w:ins></w:sdtContent></w:sdt>"
      "<w:moveTo w:id=\"8\"><w:r><w:t>moved-here</w:t></w:r></w:moveTo></w:p>"
      "<w:p><w:pPr><w:rPr><w:ins w:id=\"9\"/></w:rPr></w:pPr><w:ins w:id=\"10\"><w:r>"
      "<w:t>second</w:t></w:r></w:ins></w:p>";
  auto model = Load(Zip(Package(body)));
  EXPECT_EQ(Texts(*model), (Strings{"kept inserted linked tagged moved-here", "second"}));
  // The three are the deletions with ids 2 and 6 and the moved-out run with id 4. The range
  // markers around the move are not counted, and neither are insertions, whose text is kept.
  EXPECT_EQ(model->GetDroppedContent().Count(core::DroppedContentKind::TrackedDeletion), 3);
  EXPECT_TRUE(model->GetDroppedContent().TrackedChangesAccepted());
  // Insertions alone, or moves alone, mark the document too; a document without changes is
  // not marked.
  for (const char* change : {"ins", "moveTo", "moveFrom", "del"}) {
    // The same small paragraph is built with each of the four elements in turn, so every kind of
    // change has to set the mark on its own. Here the deleted run holds an ordinary text element,
    // and that makes no difference to the mark.
    const std::string element = change;
    auto changed = Load(Zip(Package(
        "<w:p><w:" + element + " w:id=\"1\"><w:r><w:t>x</w:t></w:r></w:" + element + "></w:p>")));
    EXPECT_TRUE(changed->GetDroppedContent().TrackedChangesAccepted()) << change;
  }
  EXPECT_FALSE(
      Load(Zip(Package(Paragraph("plain"))))->GetDroppedContent().TrackedChangesAccepted());
}

// Ruby: the base text is the paragraph's; the guide text above it has no place in the
// document and is left out.
TEST_F(DocxImportFixture, RubyKeepsItsBaseText) {
  // Both arguments end up in runs nested inside an outer run: the guide text in w:rt and the base
  // text in w:rubyBase. The base run has properties of its own, so the test can check that
  // formatting given at this depth is read too.
  auto ruby = [](const std::string& guide, const std::string& base) {
    return "<w:r><w:ruby><w:rubyPr><w:rubyAlign w:val=\"distributeSpace\"/><w:hps w:val=\"10\"/>"
           "<w:hpsRaise w:val=\"18\"/><w:hpsBaseText w:val=\"21\"/><w:lid w:val=\"ja-JP\"/>"
           "</w:rubyPr><w:rt><w:r><w:rPr><w:sz w:val=\"10\"/></w:rPr><w:t>" +
           guide + "</w:t></w:r></w:rt><w:rubyBase><w:r><w:rPr><w:b/></w:rPr><w:t>" + base +
           "</w:t></w:r></w:rubyBase></w:ruby></w:r>";
  };
  auto model = Load(
      Zip(Package("<w:p>" + ruby("\xE3\x81\xA8\xE3\x81\x86", "\xE6\x9D\xB1") +
                  ruby("\xE3\x81\x8D\xE3\x82\x87\xE3\x81\x86", "\xE4\xBA\xAC") + "</w:p><w:p>" +
                  "<w:r><w:t xml:space=\"preserve\">in </w:t></w:r>" + ruby("x", "base") +
                  "<w:r><w:t xml:space=\"preserve\"> text</w:t></w:r></w:p>")));
  // The two rubies of the first paragraph leave their base texts side by side with nothing between
  // them. In the second paragraph the base text must stand exactly between the runs around it, and
  // the guide text "x" must not appear.
  EXPECT_EQ(Texts(*model), (Strings{"\xE6\x9D\xB1\xE4\xBA\xAC", "in base text"}));
  EXPECT_TRUE(RunOf(*model, "base")->FontBold());
}

// What the reader skips of the user's content is counted by kind; pictures it reads and
// the text around are not.
TEST_F(DocxImportFixture, SkippedContentIsCountedByKind) {
  using K = core::DroppedContentKind;
  // The opening and closing halves of an inline drawing are kept apart so that a chart or a
  // diagram can be put between them. The two kinds then differ only in the element inside
  // graphicData, which is what the reader has to tell them apart by.
  const std::string graphic = [] {
    return std::string(
        "<w:p><w:r><w:drawing><wp:inline "
        "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\">"
        "<wp:extent cx=\"914400\" cy=\"914400\"/><a:graphic "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:graphicData>");
  }();
  const std::string graphicEnd = "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>";
  // The relationship id leads nowhere in this package. The chart is counted because of its element
  // in the text, so its part need not exist, and the same holds for the ids of the diagram and the
  // OLE object.
  const std::string chart =
      graphic +
      "<c:chart xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
      "r:id=\"rId9\"/>" +
      graphicEnd;
  const std::string smartArt =
      graphic +
      "<dgm:relIds xmlns:dgm=\"http://schemas.openxmlformats.org/drawingml/2006/diagram\" "
      "r:dm=\"rId5\" r:lo=\"rId6\" r:qs=\"rId7\" r:cs=\"rId8\"/>" +
      graphicEnd;
  const std::string ole =
      "<w:p><w:r><w:object><v:shape id=\"s1\" style=\"width:20pt;height:20pt\"/>"
      "<o:OLEObject xmlns:o=\"urn:schemas-microsoft-com:office:office\" Type=\"Embed\" "
      "ProgID=\"Excel.Sheet.12\" r:id=\"rId4\"/></w:object></w:r></w:p>";
  // The body has no reference to either comment, yet 2 are expected, so the number comes from the
  // comments part itself and not from marks in the text.
  const Part comments{"word/comments.xml",
                      docx_test::Root("comments",
                                      "<w:comment w:id=\"0\"><w:p/></w:comment>"
                                      "<w:comment w:id=\"1\"><w:p/></w:comment>")};
  // This takes the place of the main part's relationships. The project file it points to is not in
  // the package, so the relationship's type alone is enough for the macro project to be counted.
  const Part macros{"word/_rels/document.xml.rels",
                    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats."
                    "org/package/2006/relationships\"><Relationship Id=\"rId1\" "
                    "Type=\"http://schemas.microsoft.com/office/2006/relationships/vbaProject\" "
                    "Target=\"vbaProject.bin\"/></Relationships>"};
  struct Row {
    const char* what;
    std::vector<Part> parts;
    std::vector<std::pair<K, int32_t>> counts;
  };
  const Row rows[] = {
      {"plain text", Package(Paragraph("text")), {}},
      {"comments",
       Package(Paragraph("text"), {{"rId3", "comments", "comments.xml"}}, {comments}),
       {{K::Comment, 2}}},
      {"a chart and a SmartArt diagram",
       Package(chart + smartArt + chart),
       {{K::Chart, 2}, {K::SmartArt, 1}}},
      {"an OLE object", Package(ole), {{K::EmbeddedObject, 1}}},
      {"a macro project",
       [&] {
         std::vector<Part> parts = Package(Paragraph("text"));
         for (Part& part : parts)
           if (part.Name == macros.Name) part = macros;
         return parts;
       }(),
       {{K::MacroProject, 1}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto model = Load(Zip(row.parts));
    // The whole record is compared with one built from the row, not just the kinds listed there. A
    // count under some other kind would therefore fail the case, and the plain text row requires
    // the record to be empty.
    core::DroppedContent expected;
    for (const auto& [kind, n] : row.counts) expected.Add(kind, n);
    EXPECT_EQ(model->GetDroppedContent(), expected);
  }
  // The next file read into the document starts a list of its own.
  auto model = Load(Zip(Package(chart)));
  // The second load goes into the same model, which still holds the chart's count from the first.
  // An empty record afterwards shows that a load starts from zero, so a save would not warn about
  // content of a document that is no longer there.
  Load(*model, Zip(Package(Paragraph("text"))));
  EXPECT_TRUE(model->GetDroppedContent().Empty());
}

}  // namespace
}  // namespace qv::wp
