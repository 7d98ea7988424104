/*
 * Loads the default styles into a model and checks the resulting paragraph, character and table
 * styles, and the order of the gallery names. New documents, documents with styles of their own
 * and repeated loads are covered, with the undo history showing whether a load changed anything.
 * Load with one argument resets headings that differ, while passing true keeps those the document
 * already has; an existing Title is kept by the one-argument form too. The last test saves the
 * styles to a file and reads them back through a second server.
 */
#include "apps/docs/docs_default_styles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "tests/support/temp_dir.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/document_model.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table_borders.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_style.h"
#include "wordprocessor/model/tables/table_style_collections.h"
#include "wordprocessor/server/format_registration.h"
#include "wordprocessor/server/internal_document_server.h"

namespace qv::apps::docs {
namespace {

using core::StringView;

using Model = std::unique_ptr<wp::DocumentModel>;

wp::ParagraphStyleCollection& Paragraphs(wp::DocumentModel& m) {
  return wp::GetStylesContainer(&m).ParagraphStyles();
}
wp::CharacterStyleCollection& Characters(wp::DocumentModel& m) {
  return wp::GetStylesContainer(&m).CharacterStyles();
}
wp::TableStyleCollection& Tables(wp::DocumentModel& m) {
  return wp::GetTableStylesContainer(&m).TableStyles();
}
// Gives null for a missing style, which the tests also use to prove that a name is absent. The
// lookup tells upper from lower case.
wp::ParagraphStyle* Paragraph(wp::DocumentModel& m, StringView name) {
  const int32_t i = Paragraphs(m).GetStyleIndexByName(name);
  return i < 0 ? nullptr : Paragraphs(m).GetItem(i);
}
// Each comparison adds 0 or 1. A lookup by name gives a single index and would hide a duplicate,
// so the tests count instead.
int32_t CountNamed(const wp::StyleCollectionBase& styles, StringView name) {
  int32_t n = 0;
  for (int32_t i = 0; i < styles.Count(); ++i) n += styles.GetItem(i)->StyleName() == name;
  return n;
}

// One starting document: prepare changes it, then Load runs loads times. Just the Title's expected
// values vary between cases; the heading and table checks are the same for all. titlePoints is in
// whole points and is doubled for the comparison, so 24 is checked as 48.
struct Case {
  const char* what;
  std::function<void(wp::DocumentModel&)> prepare;
  int32_t loads;
  int32_t titlePoints;
  wp::AlphaColor titleColor;
};

TEST(DocsDefaultStylesTest, LoadSetsHeadingsAndKeepsExistingStyles) {
  const Case cases[] = {
      {"new document", [](wp::DocumentModel&) {}, 1, 24, 0xFF4169E1},
      {"own Title kept",
       [](wp::DocumentModel& m) {
         auto style =
             std::make_unique<wp::ParagraphStyle>(&m, u"Title", Paragraphs(m).GetDefaultItem());
         // Sizes are stored in half points: 60 here is the 30 points expected below.
         style->GetCharacterProperties().SetDoubleFontSize(60);
         style->GetCharacterProperties().SetForeColor(0xFF00FF00);
         wp::InModelBatch(&m, [&] { Paragraphs(m).Add(std::move(style)); });
       },
       1, 30, 0xFF00FF00},
      {"heading changed by the user set back",
       [](wp::DocumentModel& m) {
         wp::InModelBatch(&m, [&] {
           wp::ParagraphStyle* h1 =
               Paragraphs(m).GetItem(Paragraphs(m).GetHeadingParagraphStyle(1));
           // 40 points, red and bold differ from all three values checked for Heading 1 after the
           // load, so a value left alone would fail.
           h1->GetCharacterProperties().SetDoubleFontSize(80);
           h1->GetCharacterProperties().SetForeColor(0xFFFF0000);
           h1->GetCharacterProperties().SetFontBold(true);
         });
       },
       1, 24, 0xFF4169E1},
      {"loaded twice", [](wp::DocumentModel&) {}, 2, 24, 0xFF4169E1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model m = wp::DocumentModel::CreateNew();
    c.prepare(*m);
    DocsFormDesignerParagraphStyles styles;
    for (int32_t i = 0; i < c.loads; ++i) styles.Load(m.get());

    // Also holds after two loads, so the list is filled afresh rather than appended to.
    ASSERT_EQ(styles.defaultHeadingStyles.size(), 9u);
    EXPECT_EQ(styles.defaultHeadingStyles[0], u"Heading 1");
    EXPECT_EQ(styles.defaultHeadingStyles[8], u"Heading 9");
    wp::ParagraphStyle* h1 = Paragraph(*m, u"Heading 1");
    ASSERT_NE(h1, nullptr);
    EXPECT_EQ(h1->GetCharacterProperties().DoubleFontSize(), 44);
    EXPECT_EQ(h1->GetCharacterProperties().ForeColor(), 0xFF000000u);
    EXPECT_FALSE(h1->GetCharacterProperties().FontBold());
    wp::ParagraphStyle* h6 = Paragraph(*m, u"Heading 6");
    ASSERT_NE(h6, nullptr);
    EXPECT_EQ(h6->GetCharacterProperties().DoubleFontSize(), 28);
    EXPECT_EQ(h6->GetCharacterProperties().ForeColor(), 0xFF808080u);
    EXPECT_TRUE(h6->GetCharacterProperties().FontBold());
    EXPECT_TRUE(h6->GetCharacterProperties().AllCaps());
    EXPECT_TRUE(h6->GetCharacterProperties().FontItalic());

    wp::ParagraphStyle* title = Paragraph(*m, u"Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetCharacterProperties().DoubleFontSize(), c.titlePoints * 2);
    EXPECT_EQ(title->GetCharacterProperties().ForeColor(), c.titleColor);

    for (StringView name : {u"Title", u"Subtitle", u"Heading 1", u"Heading 9"})
      EXPECT_EQ(CountNamed(Paragraphs(*m), name), 1);
    for (StringView name : {u"Strong", u"Emphasis"}) EXPECT_EQ(CountNamed(Characters(*m), name), 1);
    const int32_t strong = Characters(*m).GetStyleIndexByName(u"Strong");
    EXPECT_TRUE(Characters(*m).GetItem(strong)->GetCharacterProperties().FontBold());

    const std::vector<String> tables =
        DocsFormDesignerParagraphStyles::TableStyleGalleryNames(m.get());
    // Stops the test before end() - 3 could step outside a short list, and requires at least two
    // names ahead of the three compared.
    ASSERT_GE(tables.size(), 5u);
    EXPECT_EQ(std::vector<String>(tables.end() - 3, tables.end()),
              (std::vector<String>{u"Table Style Gray 1", u"Table Style Sliver 1",
                                   u"Table Style Blue 1"}));
    for (StringView name : {u"Table Style Gray 1", u"Table Style Blue 1"})
      EXPECT_EQ(CountNamed(Tables(*m), name), 1);
    wp::TableStyle* blue =
        Tables(*m).GetItem(Tables(*m).GetStyleIndexByName(u"Table Style Blue 1"));
    EXPECT_EQ(blue->Parent(), Tables(*m).GetItem(1));
    // Single lines as wide as the base style's, so that they show.
    const wp::BorderBase& left = blue->GetTableProperties().Borders().LeftBorder();
    EXPECT_EQ(left.Style(), wp::BorderLineStyle::Single);
    EXPECT_EQ(left.Color(), 0xFF1E90FFu);
    // The equality below would also pass if both widths were zero, so a visible width is checked
    // separately.
    EXPECT_GT(left.Width(), 0);
    EXPECT_EQ(left.Width(),
              Tables(*m).GetItem(1)->GetTableProperties().Borders().LeftBorder().Width());

    const std::vector<String> gallery = styles.StyleGalleryNames(m.get());
    ASSERT_GE(gallery.size(), 14u);
    // Headings 1 to 6 come before Title and the character styles, 7 to 9 after them. Further names
    // may follow, so just the first 14 are compared.
    EXPECT_EQ(
        std::vector<String>(gallery.begin(), gallery.begin() + 14),
        (std::vector<String>{u"Normal", u"Heading 1", u"Heading 2", u"Heading 3", u"Heading 4",
                             u"Heading 5", u"Heading 6", u"Title", u"Subtitle", u"Strong",
                             u"Emphasis", u"Heading 7", u"Heading 8", u"Heading 9"}));
    // Counts over the whole gallery, to catch a name repeated beyond the first 14.
    EXPECT_EQ(std::count(gallery.begin(), gallery.end(), u"Title"), 1);
    EXPECT_EQ(std::count(gallery.begin(), gallery.end(), u"Normal"), 1);
  }
}

TEST(DocsDefaultStylesTest, LoadingAgainChangesNothing) {
  Model m = wp::DocumentModel::CreateNew();
  DocsFormDesignerParagraphStyles styles;
  styles.Load(m.get());
  // Forgets the first load's steps; a second load that rewrote equal values as new changes would
  // show up in the count.
  m->History()->Clear();
  styles.Load(m.get());
  EXPECT_EQ(m->History()->Count(), 0);
  // A heading whose own values differ is set back, and only that is recorded.
  wp::InModelBatch(m.get(), [&] {
    Paragraphs(*m)
        .GetItem(Paragraphs(*m).GetHeadingParagraphStyle(3))
        ->GetCharacterProperties()
        .SetFontItalic(true);
  });
  // Removes the italic change itself, so the one step counted next belongs to Load.
  m->History()->Clear();
  styles.Load(m.get());
  EXPECT_EQ(m->History()->Count(), 1);
  EXPECT_FALSE(Paragraph(*m, u"Heading 3")->GetCharacterProperties().FontItalic());
}

TEST(DocsDefaultStylesTest, ALoadedDocumentKeepsItsOwnHeadingsAndGetsTheMissingOnes) {
  Model m = wp::DocumentModel::CreateNew();
  // The file's own Heading 1, under the lower-case name Word gives it.
  auto own =
      std::make_unique<wp::ParagraphStyle>(m.get(), u"heading 1", Paragraphs(*m).GetDefaultItem());
  // 24 points and bold, against the 22 points and not bold that a resetting load gives Heading 1,
  // so an overwrite would be noticed.
  own->GetCharacterProperties().SetDoubleFontSize(48);
  own->GetCharacterProperties().SetFontBold(true);
  wp::InModelBatch(m.get(), [&] { Paragraphs(*m).Add(std::move(own)); });
  DocsFormDesignerParagraphStyles styles;
  styles.Load(m.get(), true);
  ASSERT_EQ(styles.defaultHeadingStyles.size(), 9u);
  // The list carries the name found in the document, not the built-in spelling, so the heading was
  // matched without regard to case.
  EXPECT_EQ(styles.defaultHeadingStyles[0], u"heading 1");
  EXPECT_EQ(Paragraph(*m, u"Heading 1"), nullptr);  // no second Heading 1
  wp::ParagraphStyle* h1 = Paragraph(*m, u"heading 1");
  EXPECT_EQ(h1->GetCharacterProperties().DoubleFontSize(), 48);
  EXPECT_TRUE(h1->GetCharacterProperties().FontBold());
  // A heading the file lacks is made with the window's values.
  wp::ParagraphStyle* h2 = Paragraph(*m, u"Heading 2");
  ASSERT_NE(h2, nullptr);
  // 40 half points, that is 20 points.
  EXPECT_EQ(h2->GetCharacterProperties().DoubleFontSize(), 40);
  EXPECT_EQ(h2->GetCharacterProperties().ForeColor(), 0xFF000000u);
}

TEST(DocsDefaultStylesTest, TheDefaultStylesSurviveADocxRoundTrip) {
  wp::RegisterWordProcessorFormats();
  test::TempDir dir;
  const core::String path = dir.File(u"styles.docx");
  {
    // This server ends with the block, so what is checked afterwards can come just from the saved
    // file.
    auto server = wp::InternalRichTextDocumentServer::Create();
    server->SetText(u"Styled");
    DocsFormDesignerParagraphStyles styles;
    styles.Load(server->GetDocumentModel());
    server->SaveDocument(path, wp::RichTextDocumentFormat::OpenXml);
  }
  auto server = wp::InternalRichTextDocumentServer::Create();
  server->LoadDocument(path, wp::RichTextDocumentFormat::OpenXml);
  wp::DocumentModel& m = *server->GetDocumentModel();
  wp::ParagraphStyle* title = Paragraph(m, u"Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetCharacterProperties().ForeColor(), 0xFF4169E1u);
  const int32_t blue = Tables(m).GetStyleIndexByName(u"Table Style Blue 1");
  // The index is negative when the style did not survive, and must not reach GetItem.
  ASSERT_GE(blue, 0);
  const wp::BorderBase& left = Tables(m).GetItem(blue)->GetTableProperties().Borders().LeftBorder();
  EXPECT_EQ(left.Style(), wp::BorderLineStyle::Single);
  EXPECT_GT(left.Width(), 0);
}

}  // namespace
}  // namespace qv::apps::docs
