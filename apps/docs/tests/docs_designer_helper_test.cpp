// The Docs style galleries over an editor control: the items' order after Load, previews
// drawn in their styles, clicks applying paragraph, character and table styles, read-only
// mode and the busy flag applying nothing, and the galleries following the selection.
#include "apps/docs/docs_designer_helper.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "apps/docs/rich_text_control.h"
#include "platform/ui/image_list.h"
#include "platform/ui/ribbon_gallery.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_style.h"
#include "wordprocessor/model/tables/table_style_collections.h"
#include "wordprocessor/model/tables/table_styles_container.h"

namespace qv::apps::docs {
namespace {

using platform::imaging::Bitmap;
using platform::ui::RibbonGallery;

// Drives a DocsFormDesignerHelper over a RichTextControl whose view comes from a factory for
// tests, then reads the results back from the document model and from the gallery items. Build has
// to run before a click, since its Load is what fills the galleries; Select then sets the range
// that the click helpers work on. These helpers turn a caption into an item index and pass it to
// the same entry points with group 0. Tests that insert a table print the view again before they
// go on, because the layout has changed. The model, the control and the helper are shared by all
// methods of one test and built afresh for the next.
class DocsGalleriesFixture : public ::testing::Test {
 protected:
  // The view is printed inside the factory, so the control never holds a view without a layout.
  // The initialisers run in the order of the fields below, so the model exists before the control,
  // the story pointer and the helper use it.
  DocsGalleriesFixture()
      : model(wp::DocumentModel::CreateNew()),
        control(*model,
                [](wp::RichTextViewType, wp::DocumentModel& m) {
                  auto view = std::make_unique<wp::CommandsTestView>(m);
                  view->Print();
                  return view;
                }),
        story(static_cast<wp::PieceTable*>(model->MainPart())),
        helper(control) {}

  // The cast holds because the constructor's factory makes no other kind of view.
  wp::CommandsTestView& View() { return static_cast<wp::CommandsTestView&>(*control.ActiveView()); }
  // Paragraphs of text (one per line), the history cleared, then Load.
  void Build(const core::String& text) {
    story->InsertPlainText(0, text);
    // With the typed text out of the history, a later Undo can only take back what the test itself
    // did.
    model->History()->Clear();
    helper.Load();
    View().Print();
  }
  void Select(int32_t start, int32_t end) {
    // The range is written straight into the model's selection, so the view's caret position is
    // invalidated by hand; otherwise it could still describe the place before the move.
    model->GetSelection()->SetInterval(start, end);
    View().CaretPosition()->Invalidate();
  }
  core::String ParagraphStyle(int32_t index) {
    return static_cast<wp::Paragraph*>(story->Paragraphs().GetItem(index))
        ->GetParagraphStyle()
        ->StyleName();
  }
  core::String CharacterStyleAt(int32_t logPosition) {
    // The run is looked up anew on each call, because styling part of a run splits it and shifts
    // the indexes after it. A run without a character style gives an empty name, which compares as
    // different from every real style.
    const int32_t run = wp::DocumentModelPosition::FromLogPosition(story, logPosition).RunIndex;
    wp::CharacterStyle* style = story->Runs().GetItem(run)->GetCharacterStyle();
    return style ? style->StyleName() : core::String();
  }
  static std::vector<core::String> Captions(RibbonGallery& gallery) {
    std::vector<core::String> captions;
    for (const auto& item : gallery.Group(0).Items) captions.push_back(item.Caption);
    return captions;
  }
  static std::vector<core::String> SelectedCaptions(RibbonGallery& gallery) {
    // The result is the full list of marked captions, so a comparison also fails when a second
    // item stays marked beside the expected one.
    std::vector<core::String> selected;
    for (const auto& item : gallery.Group(0).Items)
      if (item.Selected) selected.push_back(item.Caption);
    return selected;
  }
  static size_t IndexOf(RibbonGallery& gallery, core::StringView caption) {
    const auto& items = gallery.Group(0).Items;
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].Caption == caption) return i;
    // The failure is recorded but the test goes on, with index 0 standing in for the lost item.
    ADD_FAILURE() << "no item " << core::U8(caption);
    return 0;
  }
  bool ClickStyle(core::StringView caption) {
    return helper.ClickStyleItem(0, IndexOf(helper.RibbonGalleryItemStyles(), caption));
  }
  bool ClickTableStyle(core::StringView caption) {
    return helper.ClickTableStyleItem(0, IndexOf(helper.RibbonGalleryItemTableStyles(), caption));
  }
  static std::set<uint32_t> Colours(const Bitmap& b) {
    // Masking off the top byte leaves red, green and blue, so pixels that differ only in alpha
    // count as one colour.
    std::set<uint32_t> colours;
    for (int32_t y = 0; y < b.Height(); ++y)
      for (int32_t x = 0; x < b.Width(); ++x) colours.insert(b.Pixel(x, y) & 0xFFFFFF);
    return colours;
  }
  // Whether a pixel near the colour (each channel within 24) is in the picture.
  static bool HasColourNear(const Bitmap& b, uint32_t rgb) {
    const auto near = [](uint32_t a, uint32_t c, int shift) {
      // The bounds are strict, so a channel may be off by at most 23. Against a red of 0x41 (65),
      // values from 42 to 88 pass, which leaves room for smoothed edges of text.
      const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((c >> shift) & 0xFF);
      return d > -24 && d < 24;
    };
    // All three channels must match in one and the same colour; a red from one pixel and a blue
    // from another do not add up to a hit. Walking the set tests a repeated colour just once.
    for (uint32_t c : Colours(b))
      if (near(c, rgb, 16) && near(c, rgb, 8) && near(c, rgb, 0)) return true;
    return false;
  }

  // Declared first and so destroyed last: the control and the helper work on this model until they
  // are gone.
  std::unique_ptr<wp::DocumentModel> model;
  RichTextControl control;
  // Owned by the model; the fixture only borrows it.
  wp::PieceTable* story;
  DocsFormDesignerHelper helper;
};

TEST_F(DocsGalleriesFixture, LoadFillsTheGalleriesInOrderWithTheDocumentsOwnStylesAfter) {
  wp::ParagraphStyleCollection& paragraphs = wp::GetStylesContainer(model.get()).ParagraphStyles();
  wp::CharacterStyleCollection& characters = wp::GetStylesContainer(model.get()).CharacterStyles();
  // The two styles go in before Build, because Load reads the collections as they stand at that
  // moment. The collections take over ownership of the styles.
  wp::InModelBatch(model.get(), [&] {
    paragraphs.Add(
        std::make_unique<wp::ParagraphStyle>(model.get(), u"Quote", paragraphs.GetDefaultItem()));
    characters.Add(
        std::make_unique<wp::CharacterStyle>(model.get(), u"Code", characters.GetDefaultItem()));
  });
  // Stale items of an earlier document go.
  helper.RibbonGalleryItemStyles().Group(0).Items.push_back({u"Stale", u"Stale", {}, -1, true});
  Build(u"one");
  const std::vector<core::String> captions = Captions(helper.RibbonGalleryItemStyles());
  const std::vector<core::String> head(captions.begin(), captions.begin() + 14);
  // Strong and Emphasis are character styles, yet they stand among the paragraph styles here,
  // ahead of Heading 7 to 9. The comparison is exact, so a changed order fails as well as a
  // missing name.
  EXPECT_EQ(head, (std::vector<core::String>{u"Normal", u"Heading 1", u"Heading 2", u"Heading 3",
                                             u"Heading 4", u"Heading 5", u"Heading 6", u"Title",
                                             u"Subtitle", u"Strong", u"Emphasis", u"Heading 7",
                                             u"Heading 8", u"Heading 9"}));
  const auto has = [&](core::StringView name) {
    // Counting instead of finding makes a style listed twice fail too. The count starts behind the
    // fourteen fixed names, so other styles of the document may be present without upsetting the
    // test.
    return std::count(captions.begin() + 14, captions.end(), core::String(name));
  };
  EXPECT_EQ(has(u"Quote"), 1);
  EXPECT_EQ(has(u"Code"), 1);
  EXPECT_EQ(has(u"Stale"), 0);
  EXPECT_EQ(has(u"Default Paragraph Font"), 1);
  // "Quote" (a paragraph style) comes before every character style.
  EXPECT_LT(IndexOf(helper.RibbonGalleryItemStyles(), u"Quote"),
            IndexOf(helper.RibbonGalleryItemStyles(), u"Code"));

  // One table item per table style in collection order, each with its own picture.
  wp::TableStyleCollection& tables = wp::GetTableStylesContainer(model.get()).TableStyles();
  const auto& tableItems = helper.RibbonGalleryItemTableStyles().Group(0).Items;
  // Has to stop the test on a mismatch, since the loop below indexes the items by the collection's
  // count.
  ASSERT_EQ(static_cast<int32_t>(tableItems.size()), tables.Count());
  EXPECT_EQ(helper.ImageListTables().Count(), tables.Count());
  for (int32_t i = 0; i < tables.Count(); ++i) {
    EXPECT_EQ(tableItems[i].Caption, tables.GetItem(i)->StyleName());
    // The item's picture sits in the image list at the style's own position; an index off by one
    // would show the neighbour's preview under this caption.
    EXPECT_EQ(tableItems[i].ImageIndex, i);
  }
  EXPECT_EQ(tableItems[tables.Count() - 1].Caption, u"Table Style Blue 1");

  // Loading again (a new document) gives the same galleries, not twice the items.
  helper.Load();
  // The whole list is compared, so items appended a second time or put in another order would both
  // show.
  EXPECT_EQ(Captions(helper.RibbonGalleryItemStyles()), captions);
  EXPECT_EQ(static_cast<int32_t>(helper.RibbonGalleryItemTableStyles().Group(0).Items.size()),
            tables.Count());
}

TEST_F(DocsGalleriesFixture, PreviewsAreDrawnInTheirStyles) {
  Build(u"one");
  RibbonGallery& gallery = helper.RibbonGalleryItemStyles();
  // Load leaves the pictures to the first drawing of their items: the row's show now.
  for (const auto& item : gallery.Group(0).Items) EXPECT_TRUE(item.Picture.Empty());
  platform::ui::Form form;
  form.SetSize(400, 100);
  platform::ui::Container place, tablePlace;
  // The gallery is drawn in a place 400 wide and one gallery height tall, so only part of its
  // items fit. The table gallery's place gets no parent or bounds, as nothing is grabbed from it.
  place.SetParentWidget(&form);
  place.SetBounds({0, 0, 400, gallery.Height()});
  helper.PlaceGalleries(place, tablePlace);
  // Grabbing paints the gallery, and painting makes the pictures of the items it reaches. The
  // first item gets one, while the last lies outside the visible part and stays empty.
  const platform::ui::Snapshot shot = gallery.Grab();
  EXPECT_FALSE(gallery.Group(0).Items[0].Picture.Empty());
  EXPECT_TRUE(gallery.Group(0).Items.back().Picture.Empty());
  std::set<uint32_t> shown;
  for (uint32_t pixel : shot.Pixels) shown.insert(pixel & 0xFFFFFF);
  EXPECT_GT(shown.size(), 4u);

  // Makes the remaining pictures without scrolling, so that the checks below can look at each
  // item.
  for (size_t i = 0; i < gallery.Group(0).Items.size(); ++i) gallery.EnsurePicture(0, i);
  for (const auto& item : gallery.Group(0).Items) {
    SCOPED_TRACE(core::U8(item.Caption));
    ASSERT_FALSE(item.Picture.Empty());
    EXPECT_EQ(item.Value, item.Caption);
    EXPECT_GT(Colours(item.Picture).size(), 2u);
  }
  // Returns a reference into the gallery's item list, valid as long as the galleries are not
  // loaded again.
  const auto picture = [&](core::StringView caption) -> const Bitmap& {
    return helper.RibbonGalleryItemStyles()
        .Group(0)
        .Items[IndexOf(helper.RibbonGalleryItemStyles(), caption)]
        .Picture;
  };
  EXPECT_TRUE(HasColourNear(picture(u"Title"), 0x4169E1));
  EXPECT_TRUE(HasColourNear(picture(u"Subtitle"), 0x4682B4));
  // The counterpart of the two checks above: if Normal showed this blue as well, the colour would
  // come from something the previews share and not from the style.
  EXPECT_FALSE(HasColourNear(picture(u"Normal"), 0x4169E1));
  // Larger text covers more ink: Heading 1 (22 points) over Heading 8 (12 points).
  const auto ink = [](const Bitmap& b) {
    int n = 0;
    // A pixel counts as ink when its lowest byte is under 128; the comparison adds 1 or 0. Two
    // previews are compared with each other, so no fixed number depends on the font in use.
    for (int32_t y = 0; y < b.Height(); ++y)
      for (int32_t x = 0; x < b.Width(); ++x) n += (b.Pixel(x, y) & 0xFF) < 0x80;
    return n;
  };
  EXPECT_GT(ink(picture(u"Heading 1")), ink(picture(u"Heading 8")));

  // The table styles: a small table in each, not one flat colour.
  RichTextQuickStylesGallery& previews = helper.RichTextControlQuickStylesGallery();
  wp::TableStyleCollection& tables = wp::GetTableStylesContainer(model.get()).TableStyles();
  const Bitmap gray =
      previews.TableStylePreview(*model, tables.GetStyleIndexByName(u"Table Style Gray 1"));
  const Bitmap sliver =
      previews.TableStylePreview(*model, tables.GetStyleIndexByName(u"Table Style Sliver 1"));
  const Bitmap blue =
      previews.TableStylePreview(*model, tables.GetStyleIndexByName(u"Table Style Blue 1"));
  for (const Bitmap* b : {&gray, &sliver, &blue}) {
    ASSERT_EQ(b->Width(), previews.TablePreviewWidth);
    EXPECT_GT(Colours(*b).size(), 1u);
  }
  EXPECT_TRUE(HasColourNear(gray, 0xD3D3D3));
  EXPECT_TRUE(HasColourNear(sliver, 0x808080));
  EXPECT_TRUE(HasColourNear(blue, 0x1E90FF));
  // Shows that a preview takes its colours from its own style and does not repeat another one's.
  EXPECT_FALSE(HasColourNear(gray, 0x1E90FF));
  // Count() is one past the last valid index. An index or a name that matches no style gives an
  // empty bitmap.
  EXPECT_TRUE(previews.TableStylePreview(*model, tables.Count()).Empty());
  EXPECT_TRUE(previews.ParagraphStylePreview(*model, u"No Such Style").Empty());
}

TEST_F(DocsGalleriesFixture, ClicksApplyTheStyleToTheSelectionAsOneUndoStep) {
  Build(u"one\ntwo two\nthree");
  // A paragraph style to every paragraph the selection touches.
  Select(1, 6);
  ASSERT_TRUE(ClickStyle(u"Heading 2"));
  EXPECT_EQ(ParagraphStyle(0), u"Heading 2");
  EXPECT_EQ(ParagraphStyle(1), u"Heading 2");
  EXPECT_EQ(ParagraphStyle(2), u"Normal");
  EXPECT_EQ(SelectedCaptions(helper.RibbonGalleryItemStyles()),
            std::vector<core::String>{u"Heading 2"});
  // A single Undo brings both paragraphs back, so the click made one history entry and not one for
  // each paragraph.
  model->History()->Undo();
  EXPECT_EQ(ParagraphStyle(0), u"Normal");
  EXPECT_EQ(ParagraphStyle(1), u"Normal");

  // A character style to the selected characters only.
  Select(4, 7);
  ASSERT_TRUE(ClickStyle(u"Strong"));
  EXPECT_EQ(CharacterStyleAt(4), u"Strong");
  EXPECT_EQ(CharacterStyleAt(6), u"Strong");
  EXPECT_NE(CharacterStyleAt(8), u"Strong");
  EXPECT_EQ(ParagraphStyle(1), u"Normal");

  // A table style to the table at the selection's start; none outside tables.
  Select(0, 0);
  EXPECT_FALSE(ClickTableStyle(u"Table Style Blue 1"));
  wp::Table* table = nullptr;
  // The table goes in front of the text, so position 0, which was outside any table a moment ago,
  // now lies in its first cell.
  wp::InModelBatch(model.get(), [&] { table = story->InsertTable(0, 2, 2); });
  ASSERT_NE(table, nullptr);
  View().Print();
  Select(0, 0);
  ASSERT_TRUE(ClickTableStyle(u"Table Style Blue 1"));
  ASSERT_NE(table->GetTableStyle(), nullptr);
  EXPECT_EQ(table->GetTableStyle()->StyleName(), u"Table Style Blue 1");
  EXPECT_EQ(SelectedCaptions(helper.RibbonGalleryItemTableStyles()),
            std::vector<core::String>{u"Table Style Blue 1"});
}

TEST_F(DocsGalleriesFixture, ReadOnlyModeAndTheBusyFlagApplyNothing) {
  Build(u"one");
  Select(0, 3);
  // Each case switches on one blocking state and takes it off again, so a refusal can be traced to
  // that state alone.
  struct Case {
    const char* what;
    std::function<void()> set, reset;
  };
  bool windowReadOnly = false;
  // The flag is captured by reference, so the cases can flip it later and the helper sees the
  // value of the moment when it asks.
  helper.IsReadOnly = [&] { return windowReadOnly; };
  const Case cases[] = {
      {"control read-only", [&] { control.SetReadOnly(true); },
       [&] { control.SetReadOnly(false); }},
      {"window read-only", [&] { windowReadOnly = true; }, [&] { windowReadOnly = false; }},
      {"following the selection", [&] { helper.ParagraphStyles().busy = true; },
       [&] { helper.ParagraphStyles().busy = false; }},
  };
  // Without a table at the caret, the table style click would be refused for that reason alone and
  // would prove nothing about the blocking states.
  wp::Table* table = nullptr;
  wp::InModelBatch(model.get(), [&] { table = story->InsertTable(0, 1, 1); });
  View().Print();
  const int32_t tableStyle = table->StyleIndex();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    Select(0, 0);
    EXPECT_FALSE(ClickStyle(u"Title"));
    EXPECT_FALSE(ClickStyle(u"Emphasis"));
    EXPECT_FALSE(ClickTableStyle(u"Table Style Gray 1"));
    // Clicks through the gallery's own event do the same.
    platform::ui::RibbonGallery& gallery = helper.RibbonGalleryItemStyles();
    // This way in returns no result, so the checks that follow read the document itself.
    gallery.UserClickItem(0, IndexOf(gallery, u"Title"));
    EXPECT_EQ(ParagraphStyle(0), u"Normal");
    EXPECT_NE(CharacterStyleAt(0), u"Emphasis");
    EXPECT_EQ(table->StyleIndex(), tableStyle);
    c.reset();
  }
  // The same click that was refused in every case now works, which shows that the refusals came
  // from the states and that each reset took hold.
  EXPECT_TRUE(ClickStyle(u"Title"));
  EXPECT_EQ(ParagraphStyle(0), u"Title");
}

TEST_F(DocsGalleriesFixture, TheGalleriesFollowTheSelection) {
  Build(u"one\ntwo\nthree");
  wp::InModelBatch(model.get(), [&] {
    wp::ParagraphStyleCollection& styles = wp::GetStylesContainer(model.get()).ParagraphStyles();
    static_cast<wp::Paragraph*>(story->Paragraphs().GetItem(1))
        ->SetParagraphStyleIndex(styles.GetStyleIndexByName(u"Title"));
  });
  RibbonGallery& styles = helper.RibbonGalleryItemStyles();
  struct Case {
    int32_t start, end;
    std::vector<core::String> selected;
  };
  // "one" starts at 0, "two" at 4 and "three" at 8. So 5 to 6 lies in the Title paragraph, while 2
  // to 5 crosses from Normal into Title and leaves no item marked.
  const Case cases[] = {
      {0, 0, {u"Normal"}},
      {5, 6, {u"Title"}},
      {2, 5, {}},  // paragraphs of two styles
      {9, 10, {u"Normal"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    Select(c.start, c.end);
    helper.ParagraphStyles().OnSelectionChanged();
    EXPECT_EQ(SelectedCaptions(styles), c.selected);
    // A flag left up would make later clicks apply nothing, so following the selection must always
    // lower it again.
    EXPECT_FALSE(helper.ParagraphStyles().busy);
  }

  // The table at the selection's start selects its table style; outside tables none.
  wp::Table* table = nullptr;
  wp::InModelBatch(model.get(), [&] { table = story->InsertTable(0, 1, 2); });
  wp::TableStyleCollection& tables = wp::GetTableStylesContainer(model.get()).TableStyles();
  table->SetStyleIndex(tables.GetStyleIndexByName(u"Table Style Sliver 1"));
  View().Print();
  Select(0, 0);
  helper.FollowSelection();
  EXPECT_EQ(SelectedCaptions(helper.RibbonGalleryItemTableStyles()),
            std::vector<core::String>{u"Table Style Sliver 1"});
  // The document's end lies in the text behind the table, so the mark set just before has to be
  // cleared.
  Select(story->DocumentEndLogPosition(), story->DocumentEndLogPosition());
  helper.FollowSelection();
  EXPECT_TRUE(SelectedCaptions(helper.RibbonGalleryItemTableStyles()).empty());
}

}  // namespace
}  // namespace qv::apps::docs
