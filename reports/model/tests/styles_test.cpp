// Named collections with their stand-alone files, styles with style sheets, the style
// collection's application to views and the style scheme file.
#include <gtest/gtest.h>

#include "core/stream.h"
#include "core/strings.h"
#include "platform/components/string_list.h"
#include "platform/fonts/font.h"
#include "reports/foundation/xml_document.h"
#include "reports/model/pages/page.h"
#include "reports/model/styles/styles.h"
#include "reports/model/styles/watermarks.h"
#include "reports/model/template/report.h"
#include "reports/model/views/shapes.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

namespace pc = platform::components;

// Joins the names with commas and no spaces, in list order, so one string comparison checks
// content, count and order together. An empty list gives an empty string.
std::string StNames(const pc::StringList& list) {
  std::string s;
  for (int32_t i = 0; i < list.Count(); ++i) s += (i ? "," : "") + core::U8(list.Strings(i));
  return s;
}

TEST(NamedCollectionTest, NamesAreUniqueWithoutRegardToCase) {
  Styles styles;
  StyleItem* a = styles.Add();
  StyleItem* b = styles.Add();
  a->SetName(u"Style1");
  b->SetName(u"Style3");
  a->SetName(u"STYLE1");  // its own name in other letters: allowed
  EXPECT_EQ(a->Name(), u"STYLE1");
  // The clash differs only in case and still throws. The check must come before the assignment,
  // since b has to keep its old name.
  EXPECT_THROW(b->SetName(u"style1"), core::Exception);
  EXPECT_EQ(b->Name(), u"Style3");

  StyleItem* c = styles.Add();
  c->CreateUniqueName();
  // STYLE1 and Style3 are taken, so the gap at 2 is filled rather than counting on to 4.
  EXPECT_EQ(c->Name(), u"Style2");
  EXPECT_EQ(styles.Find(u"style3"), b);
  EXPECT_EQ(c->InheritedName(), u"Style2");

  // The base item class names no collection.
  struct PlainItem : NamedCollectionItem {};
  PlainItem plain;
  // A derived item class has to supply its collection name; asking the base for it is an error,
  // not an empty result.
  EXPECT_THROW(plain.CollectionName(), core::Exception);
}

TEST(NamedCollectionTest, StandAloneFilesLoadOnlyTheirOwnRoot) {
  test::TempDir dir;
  Watermarks marks;
  marks.Add()->SetName(u"Draft");
  marks.Add()->SetName(u"Copy");
  const core::String zrw = dir.File(u"marks.zrw");
  marks.SaveToFile(zrw);
  const std::string text = test::ReadFile(zrw);
  EXPECT_NE(text.find("<Watermark"), std::string::npos);
  EXPECT_NE(text.find("Name=\"Draft\""), std::string::npos);

  Watermarks back;
  back.LoadFromFile(zrw);
  // Stops the test here if the load fell short, because Items(1) is read next.
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Items(1)->Name(), u"Copy");

  // A watermark file read as styles leaves the styles empty.
  Styles styles;
  // This entry shows that a file with a foreign root still clears what was there: the load neither
  // throws nor keeps the old items.
  styles.Add()->SetName(u"Old");
  styles.LoadFromFile(zrw);
  EXPECT_EQ(styles.Count(), 0);

  // The well-formedness check runs only where xmllint is installed; elsewhere the test passes
  // without it. The --nonet option keeps the tool off the network.
  if (!test::FindProgram("xmllint").empty()) {
    std::string out;
    EXPECT_EQ(test::RunProgram({"xmllint", "--noout", "--nonet", core::U8(zrw)}, out), 0) << out;
  }
}

TEST(StyleSheetTest, SheetsFollowTheNamesAndTheCache) {
  Styles styles;
  StyleItem* style = styles.Add();
  style->SetName(u"Head");
  StyleSheets& sheets = style->StyleSheet();
  sheets.AddSheet(u"B");
  sheets.AddSheet(u"C");
  EXPECT_THROW(sheets.AddSheet(u"c"), core::Exception);
  EXPECT_EQ(sheets.Count(), 2);

  pc::StringList names;
  names.Add(u"A");
  names.Add(u"B");
  // The merge runs both ways. The sheets B, C lack A, so A is appended at index 2; the names A, B
  // lack C, so C is added to the caller's list. Nothing is removed on either side.
  sheets.UpdateSheets(names);
  EXPECT_EQ(StNames(names), "A,B,C");
  ASSERT_EQ(sheets.Count(), 3);
  EXPECT_EQ(sheets.GetItem(2)->Name(), u"A");

  StyleSheetItem* b = sheets.GetSheetItem(u"B");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(sheets.GetSheetItem(u"B"), b);
  EXPECT_EQ(sheets.GetSheetItem(u"Z"), nullptr);
  // B was looked up just before, so a remembered result would surface in the next line. The
  // pointer b must not be used from here on.
  sheets.DeleteByName(u"b");
  EXPECT_EQ(sheets.GetSheetItem(u"B"), nullptr);
  sheets.AddSheet(u"B");
  // The lookup above found nothing, and that miss must not stick once a new B exists.
  EXPECT_NE(sheets.GetSheetItem(u"B"), nullptr);
}

TEST(StyleSheetTest, AddRenameDeleteAndTheActiveSheet) {
  Styles styles;
  StyleItem* style = styles.Add();
  style->SetName(u"Body");
  // Set before any sheet exists, so each new variant copies this colour.
  style->SetColor(0x00FF00);
  EXPECT_EQ(styles.AddStyleSheet(), u"StyleSheet1");
  EXPECT_EQ(styles.AddStyleSheet(), u"StyleSheet2");
  EXPECT_EQ(styles.AddStyleSheet(), u"StyleSheet3");
  styles.DeleteStyleSheet(u"StyleSheet2");
  // The lowest free number is used again: 1 and 3 are taken, so the new sheet is StyleSheet2.
  EXPECT_EQ(styles.AddStyleSheet(), u"StyleSheet2");
  ASSERT_EQ(style->StyleSheet().Count(), 3);
  // A new variant starts as a copy of the style.
  EXPECT_EQ(style->StyleSheet().Find(u"StyleSheet1")->Color(), 0x00FF00u);

  // Without a style-book mode the active sheet stays empty.
  styles.SetActiveStyleSheet(u"StyleSheet1");
  EXPECT_EQ(styles.ActiveStyleSheet(), u"");
  // The mode has to be set first: the same SetActiveStyleSheet call was ignored without it. An
  // unknown sheet name is ignored even with it.
  styles.SetStyleBookMode(StyleBookModes{StyleBookModeFlag::fsbDesigner});
  styles.SetActiveStyleSheet(u"NoSuchSheet");
  EXPECT_EQ(styles.ActiveStyleSheet(), u"");
  styles.SetActiveStyleSheet(u"StyleSheet1");
  EXPECT_EQ(styles.ActiveStyleSheet(), u"StyleSheet1");

  // The accessors go to the active variant.
  style->SetColor(0x0000FF);
  EXPECT_EQ(style->StyleSheet().Find(u"StyleSheet1")->Color(), 0x0000FFu);
  styles.SetActiveStyleSheet(u"");
  // The style's own colour was not touched by the write made while StyleSheet1 was active.
  EXPECT_EQ(style->Color(), 0x00FF00u);
  styles.SetActiveStyleSheet(u"StyleSheet1");

  pc::StringList list;
  styles.GetStyleSheetList(list);
  // Default heads this list but is missing from SheetNames below, so it is an entry for choosing
  // no variant and not a stored sheet. StyleSheet2 was added back last yet stands second, so the
  // order is not that of creation.
  EXPECT_EQ(StNames(list), "Default,StyleSheet1,StyleSheet2,StyleSheet3");

  // A taken target name throws before anything changes: the active name and the sheet both
  // survive. A missing source name is milder and just returns false.
  EXPECT_THROW(styles.RenameStyleSheet(u"StyleSheet1", u"StyleSheet3"), DuplicateName);
  EXPECT_EQ(styles.ActiveStyleSheet(), u"StyleSheet1");
  EXPECT_NE(style->StyleSheet().Find(u"StyleSheet1"), nullptr);
  EXPECT_FALSE(styles.RenameStyleSheet(u"Missing", u"X"));
  EXPECT_TRUE(styles.RenameStyleSheet(u"StyleSheet1", u"Dark"));
  // The active sheet is held by name, so a rename has to carry it along, and deleting that sheet
  // has to clear it.
  EXPECT_EQ(styles.ActiveStyleSheet(), u"Dark");
  EXPECT_EQ(StNames(styles.SheetNames()), "Dark,StyleSheet2,StyleSheet3");

  styles.DeleteStyleSheet(u"Dark");
  EXPECT_EQ(styles.ActiveStyleSheet(), u"");
  EXPECT_EQ(style->StyleSheet().Find(u"Dark"), nullptr);
  EXPECT_EQ(StNames(styles.SheetNames()), "StyleSheet2,StyleSheet3");

  // An empty mode clears the active sheet.
  styles.SetActiveStyleSheet(u"StyleSheet2");
  styles.SetStyleBookMode({});
  EXPECT_EQ(styles.ActiveStyleSheet(), u"");
}

TEST(StylesTest, ApplyRefreshesViewsAndClearsDanglingNames) {
  Report report;
  auto* page = new ReportPage(&report);
  auto* styled = new ShapeView(page);
  auto* dangling = new ShapeView(page);
  auto* plain = new ShapeView(page);
  StyleItem* style = report.GetStyles().Add();
  style->SetName(u"Accent");
  style->SetColor(0x123456);
  style->GetFrame().SetTyp(FrameTypes{FrameType::Top});
  // Keeps the style's font away from the view, so the size of 14 set below must survive SetStyle.
  style->ApplyFont = false;
  styled->Font().SetSize(14);

  // Style names match without regard to case here as well.
  styled->SetStyle(u"accent");
  EXPECT_EQ(styled->Color(), 0x123456u);
  EXPECT_TRUE(styled->GetFrame().Typ().Has(FrameType::Top));
  EXPECT_EQ(styled->Font().Size(), 14);  // ApplyFont off

  // An unknown name is accepted at this point; it is Apply that clears it.
  dangling->SetStyle(u"Gone");
  style->SetColor(0x654321);
  // Pushes the changed style out to the views that name it, found through the report given to
  // their page.
  report.GetStyles().Apply();
  EXPECT_EQ(styled->Color(), 0x654321u);
  EXPECT_EQ(dangling->Style(), u"");
  EXPECT_EQ(plain->Style(), u"");

  // A view's appearance copied back into its style.
  styled->SetColor(0x00AA00);
  // Only styled names a style, so it alone can change one; plain is passed to show that a view
  // without a style does no harm.
  report.GetStyles().UpdateFromObjects({styled, plain});
  EXPECT_EQ(style->Color(), 0x00AA00u);
}

TEST(StylesTest, SavingWritesEachStylesOwnAppearance) {
  Report report;
  Styles& styles = report.GetStyles();
  styles.SetName(u"Corporate");
  StyleItem* style = styles.Add();
  style->SetName(u"Title");
  // The own colour 0x0000FF is 255 in decimal and the variant's 0x00FF00 is 65280, so the saved
  // number tells which of the two was written.
  style->SetColor(0x0000FF);
  styles.SetStyleBookMode(StyleBookModes{StyleBookModeFlag::fsbPreview});
  styles.AddStyleSheet();
  styles.SetActiveStyleSheet(u"StyleSheet1");
  style->SetColor(0x00FF00);  // the variant's colour

  foundation::XMLItem element;
  styles.SaveToXMLItem(element);
  EXPECT_EQ(element.GetProp(u"Name"), u"Corporate");
  // The mode is stored as a plain number, so the value behind fsbPreview is part of the file
  // format.
  EXPECT_EQ(element.GetPropAsInteger(u"StyleBookMode"), 2);
  EXPECT_EQ(element.GetProp(u"ActiveStyleSheet"), u"StyleSheet1");
  ASSERT_EQ(element.Count(), 1);
  const foundation::XMLItem* item = element.GetItems(0);
  // StyleSheet1 is active while saving, and the ordinary accessors would return its colour. The
  // writer must reach past it to the style's own value, or the own colour would be lost in the
  // file.
  EXPECT_NE(item->Text().find(u"Fill.BackColor=\"255\""), core::String::npos)
      << core::U8(item->Text());
  ASSERT_EQ(item->Count(), 1);
  EXPECT_EQ(item->GetItems(0)->Name(), u"StyleSheet");

  Styles back(&report);
  back.LoadFromXMLItem(element, false);
  EXPECT_EQ(back.Name(), u"Corporate");
  EXPECT_EQ(back.ActiveStyleSheet(), u"StyleSheet1");
  EXPECT_EQ(StNames(back.SheetNames()), "StyleSheet1");
  ASSERT_EQ(back.Count(), 1);
  // Loading brings back the active sheet too, so the accessor gives the variant's colour first and
  // the own one only after the active sheet is cleared.
  EXPECT_EQ(back.Items(0)->Color(), 0x00FF00u);
  back.SetActiveStyleSheet(u"");
  EXPECT_EQ(back.Items(0)->Color(), 0x0000FFu);

  // Assign copies sheets, mode, active sheet and each style's own appearance.
  Styles copy;
  // The target has no report, so copying must work without one.
  copy.Assign(styles);
  EXPECT_EQ(copy.ActiveStyleSheet(), u"StyleSheet1");
  EXPECT_EQ(copy.Items(0)->Color(), 0x00FF00u);
  copy.SetActiveStyleSheet(u"");
  EXPECT_EQ(copy.Items(0)->Color(), 0x0000FFu);
}

TEST(StyleSchemeTest, SchemeFileRoundTripAndWrongRoot) {
  test::TempDir dir;
  StyleScheme scheme;
  Styles* first = scheme.Add();
  first->SetName(u"Blue");
  first->Add()->SetName(u"Heading");
  Styles* second = scheme.Add();
  second->SetName(u"Grey");
  const core::String file = dir.File(u"scheme.xml");
  scheme.SaveToFile(file);

  StyleScheme back;
  // This extra entry has to vanish on loading; if the load appended, the count below would be 3.
  back.Add();
  back.LoadFromFile(file);
  ASSERT_EQ(back.Count(), 2);
  // IndexOf and Find both ignore case; IndexOf counts from 0, and Find returns null for an unknown
  // name.
  EXPECT_EQ(back.IndexOf(u"grey"), 1);
  EXPECT_EQ(back.Find(u"BLUE")->Items(0)->Name(), u"Heading");
  EXPECT_EQ(back.Find(u"Red"), nullptr);
  pc::StringList names;
  back.GetList(names);
  EXPECT_EQ(StNames(names), "Blue,Grey");

  // A single collection's file is not a scheme.
  const core::String zrs = dir.File(u"one.zrs");
  first->SaveToFile(zrs);
  // back still holds two collections, so a count of 0 shows that the wrong root empties the scheme
  // without an exception.
  back.LoadFromFile(zrs);
  EXPECT_EQ(back.Count(), 0);

  if (!test::FindProgram("xmllint").empty()) {
    std::string out;
    EXPECT_EQ(test::RunProgram({"xmllint", "--noout", "--nonet", core::U8(zrs)}, out), 0) << out;
    EXPECT_EQ(test::RunProgram({"xmllint", "--noout", "--nonet", core::U8(file)}, out), 0) << out;
  }
}

TEST(StylesTest, TemplateKeepsTheStyles) {
  Report report;
  StyleItem* style = report.GetStyles().Add();
  style->SetName(u"Total");
  style->GetFont().SetSize(12);
  report.GetStyles().SetStyleBookMode(StyleBookModes{StyleBookModeFlag::fsbDesigner});
  // Added after the style exists, so that the style gets a variant as well as the collection
  // getting a name.
  report.GetStyles().AddStyleSheet();
  core::MemoryStream stream;
  report.SaveToStream(stream);
  stream.Seek(0, core::SeekOrigin::Begin);
  Report back;
  back.LoadFromStream(stream);
  ASSERT_EQ(back.GetStyles().Count(), 1);
  EXPECT_EQ(back.GetStyles().Items(0)->GetFont().Size(), 12);
  // The style's variants and the collection's list of sheet names are checked apart, since both
  // have to survive the round trip and agree.
  EXPECT_EQ(back.GetStyles().Items(0)->StyleSheet().Count(), 1);
  EXPECT_EQ(StNames(back.GetStyles().SheetNames()), "StyleSheet1");
}

}  // namespace
}  // namespace qv::report
