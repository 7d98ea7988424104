/*
 * Exercises paragraph and character styles through a live document model: creation on demand,
 * parent chains, links between the two kinds, numbering, deletion and copying to another document.
 * The fixture's tests build styles as loose objects, hand them to the model's collections and then
 * compare what the styles, paragraphs and runs report. Undo and redo run on the model's single
 * history, so the order of edits before an Undo decides what it takes back. The last test uses a
 * full model instead, because it checks that values cached in paragraphs and runs follow a style
 * change.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/small_stack.h"
#include "wordprocessor/model/story/formatting_cache_hold.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/tests/formatting_fixtures.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

using test::StylesModel;

// Each test gets its own model, so style indexes start from the built-in ones: the first paragraph
// style a test adds lands at index 1, the first character style at 3.
class Styles : public testing::Test {
 protected:
  ParagraphStyleCollection& paragraphs() { return model.ParagraphStyles(); }
  CharacterStyleCollection& characters() { return model.CharacterStyles(); }
  // The new style is in no collection yet. It gets an index once Add is called on it or on a style
  // below it, and a null parent makes it the root of a chain.
  ParagraphStyle* NewParagraphStyle(const char16_t* name, ParagraphStyle* parent) {
    return new ParagraphStyle(&model, name, parent);
  }
  StylesModel model;
};

TEST_F(Styles, ANewDocumentHasTheBuiltInStyles) {
  ASSERT_EQ(paragraphs().Count(), 1);
  EXPECT_EQ(paragraphs().GetItem(0)->StyleName(), u"Normal");
  ASSERT_EQ(characters().Count(), 3);
  EXPECT_EQ(characters().GetItem(0)->StyleName(), u"Default Paragraph Font");
  EXPECT_TRUE(characters().GetItem(0)->Semihidden());
  EXPECT_EQ(characters().GetItem(1)->StyleName(), u"Line Number");
  EXPECT_EQ(characters().GetItem(1)->Parent(), characters().GetItem(0));
  CharacterStyle* hyperlink = characters().GetItem(2);
  EXPECT_EQ(hyperlink->StyleName(), u"Hyperlink");
  EXPECT_EQ(hyperlink->Parent(), nullptr);
  EXPECT_EQ(hyperlink->GetCharacterProperties().ForeColor(), 0xFF0000FFu);
  EXPECT_EQ(hyperlink->GetCharacterProperties().FontUnderlineType(), RichTextUnderlineType::Single);
  // Creating the built-in styles leaves no undo step, so the undos in the other tests cannot take
  // them out.
  EXPECT_EQ(model.HistoryCount(), 0);
  EXPECT_NE(paragraphs().GetItem(0)->Id(), characters().GetItem(0)->Id());
  EXPECT_FALSE(paragraphs().CanDeleteStyle(paragraphs().GetItem(0)));
}

TEST_F(Styles, HeadingStylesAreCreatedOnceAndLinked) {
  for (int level = 1; level <= 9; ++level) {
    // Asking for a heading creates it when missing. Normal holds index 0 and the levels are
    // requested in order, so level 1 lands at index 1 and level 9 at index 9.
    const int32_t index = paragraphs().GetHeadingParagraphStyle(level);
    ParagraphStyle* heading = paragraphs().GetItem(index);
    EXPECT_EQ(heading->StyleName(), core::Format(u"Heading %d", {core::IntToStr(level)}));
    EXPECT_EQ(heading->Parent(), paragraphs().GetDefaultItem());
    EXPECT_EQ(heading->NextParagraphStyle(), paragraphs().GetDefaultItem());
    EXPECT_EQ(heading->GetParagraphProperties().OutlineLevel(), level);
    EXPECT_EQ(heading->GetParagraphProperties().SpacingBefore(), level == 1 ? 480 : 200);
    EXPECT_TRUE(heading->GetParagraphProperties().UseSpacingAfter());
    CharacterStyle* linked = heading->GetLinkedStyle();
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->StyleName(), heading->StyleName() + u" Char");
    EXPECT_TRUE(linked->Hidden());
    // Linked styles point at the same stored property set, so equal indexes prove equal values
    // without comparing them one by one.
    EXPECT_EQ(linked->GetCharacterProperties().Index(), heading->GetCharacterProperties().Index());
    EXPECT_EQ(paragraphs().GetHeadingParagraphStyle(level), index);  // nothing new
  }
  // Normal plus nine headings makes 10. The three built-in character styles plus one linked "
  // Char" style per heading make 12.
  EXPECT_EQ(paragraphs().Count(), 10);
  EXPECT_EQ(characters().Count(), 12);
  const CharacterProperties& h1 = paragraphs().GetItem(1)->GetCharacterProperties();
  EXPECT_EQ(h1.DoubleFontSize(), 28);
  EXPECT_TRUE(h1.FontBold());
  EXPECT_EQ(h1.ForeColor(), 0xFF365F91u);
  const CharacterProperties& h9 = paragraphs().GetItem(9)->GetCharacterProperties();
  EXPECT_EQ(h9.DoubleFontSize(), 20);
  EXPECT_TRUE(h9.FontItalic());
  // Heading 9 does not set bold at all, which differs from setting it to false: the value is left
  // to the parent chain and the defaults.
  EXPECT_FALSE(h9.UseFontBold());
  // The lookup by name is case-sensitive unless the second argument is true, so "heading 1" finds
  // "Heading 1" at index 1 here and gives -1 below.
  EXPECT_EQ(paragraphs().GetStyleIndexByName(u"heading 1", true), 1);
  EXPECT_EQ(paragraphs().GetStyleIndexByName(u"heading 1"), -1);

  // A heading character style linked elsewhere keeps its link.
  StylesModel other;
  // A separate model is needed because the fixture's one already has all nine headings. Here
  // "Heading 2" exists beforehand at index 1, so the call finds it by name, and its would-be
  // partner is already linked to another style.
  ParagraphStyle* p =
      new ParagraphStyle(&other, u"Heading 2", other.ParagraphStyles().GetDefaultItem());
  CharacterStyle* c = new CharacterStyle(&other, u"Heading 2 Char");
  ParagraphStyle* elsewhere = new ParagraphStyle(&other, u"Elsewhere");
  other.ParagraphStyles().Add(p);
  other.ParagraphStyles().Add(elsewhere);
  other.CharacterStyles().Add(c);
  other.GetStyleLinkManager().CreateLink(elsewhere, c);
  EXPECT_EQ(other.ParagraphStyles().GetHeadingParagraphStyle(2), 1);
  EXPECT_FALSE(p->HasLinkedStyle());
}

TEST_F(Styles, TocStylesAreFoundOnlyAfterCreation) {
  // Unlike the heading lookup, this one creates nothing and answers -1 for a missing style.
  EXPECT_EQ(paragraphs().GetTocStyle(3), -1);
  const int32_t index = paragraphs().CreateTocStyle(3);
  EXPECT_EQ(paragraphs().GetTocStyle(3), index);
  ParagraphProperties& p = paragraphs().GetItem(index)->GetParagraphProperties();
  EXPECT_EQ(p.LeftIndent(), 442);
  EXPECT_EQ(p.SpacingAfter(), 100);
  EXPECT_TRUE(p.UseOutlineLevel());
  EXPECT_EQ(paragraphs().GetStyleIndexByName(u"toc 3", true), index);
}

TEST_F(Styles, ParentCyclesAreRefusedOrIgnoredWhileReading) {
  ParagraphStyle* a = NewParagraphStyle(u"A", nullptr);
  ParagraphStyle* b = NewParagraphStyle(u"B", a);
  ParagraphStyle* c = NewParagraphStyle(u"C", b);
  // Adding C pulls in its missing ancestors, parents before children: Normal is 0, A is 1, B is 2
  // and C is 3.
  EXPECT_EQ(paragraphs().Add(c), 3);  // A and B first
  EXPECT_EQ(paragraphs().IndexOf(a), 1);
  try {
    a->SetParent(c);
    FAIL();
  } catch (const core::InvalidOperationException& e) {
    EXPECT_EQ(e.Message(), u"Error: invalid parent style assignment caused circular reference");
  }
  // A style as its own parent is the shortest cycle and is refused too.
  EXPECT_THROW(a->SetParent(a), core::InvalidOperationException);
  model.BeginUpdate();
  // The flag belongs to the deferred changes of the open update, so it is set after BeginUpdate.
  // While it is on, a circular parent is dropped silently instead of throwing, and A keeps its
  // null parent.
  model.DeferredChanges()->SetIsSetContentMode(true);
  a->SetParent(c);  // a reader: ignored
  model.EndUpdate();
  EXPECT_EQ(a->Parent(), nullptr);

  const int32_t items = model.HistoryCount();
  // Assigning the name a style already has must not add an undo step.
  b->SetStyleName(u"B");
  EXPECT_EQ(model.HistoryCount(), items);
  // Undo of the additions takes them out from the end; redo puts them back.
  model.Undo();
  model.Undo();
  model.Undo();
  model.Undo();
  EXPECT_EQ(paragraphs().Count(), 1);
  // One redo brings the count from 1 to 4, so adding C together with its ancestors is a single
  // history step.
  model.Redo();
  EXPECT_EQ(paragraphs().Count(), 4);
  EXPECT_EQ(paragraphs().IndexOf(c), 3);
}

TEST_F(Styles, DeletingReparentsChildrenAndRemovesUsagesUndoably) {
  model.Main()->BuildStyled(6);
  ParagraphStyle* a = NewParagraphStyle(u"A", nullptr);
  ParagraphStyle* b = NewParagraphStyle(u"B", a);
  ParagraphStyle* c = NewParagraphStyle(u"C", b);
  ParagraphStyle* d = NewParagraphStyle(u"D", nullptr);
  paragraphs().Add(c);
  paragraphs().Add(d);
  // The indent is set on B alone and the alignment on C alone, so that after B is deleted it shows
  // which values C took over and which were its own.
  b->GetParagraphProperties().SetLeftIndent(720);
  c->GetParagraphProperties().SetAlignment(RichTextParagraphAlignment::Center);
  d->SetNextParagraphStyle(b);
  const int32_t bIndex = paragraphs().IndexOf(b);
  // Paragraphs 0, 2 and 4 use B while 1, 3 and 5 stay on style 0, so undo has to restore exactly
  // the former users and not every paragraph.
  for (int i = 0; i < 6; i += 2) model.Main()->Paragraph(i).SetParagraphStyleIndex(bIndex);
  CharacterStyle* emphasis = new CharacterStyle(&model, u"Emphasis");
  const int32_t emphasisIndex = characters().Add(emphasis);
  model.Main()->Run(2).SetCharacterStyleIndex(emphasisIndex);
  // Taken after C's own alignment is set and before the deletion, as the value that undo must
  // bring back.
  const int32_t cProperties = c->GetParagraphProperties().Index();

  paragraphs().Delete(b);
  characters().Delete(emphasis);
  EXPECT_TRUE(b->Deleted());
  // Since the deleted style keeps its slot, the indexes of the styles after it do not shift.
  EXPECT_EQ(paragraphs().IndexOf(b), bIndex);  // kept in the list
  EXPECT_EQ(c->Parent(), a);
  // C now hangs under A, which sets no indent, so B's 720 was written into C's own properties to
  // keep its look.
  EXPECT_EQ(c->GetParagraphProperties().LeftIndent(), 720);
  EXPECT_EQ(c->GetParagraphProperties().Alignment(), RichTextParagraphAlignment::Center);
  EXPECT_EQ(d->NextParagraphStyle(), nullptr);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(model.Main()->Paragraph(i).styleIndex, 0);
  EXPECT_EQ(model.Main()->Run(2).styleIndex, 0);
  EXPECT_THROW(b->GetMergedFrameProperties(), core::InvalidOperationException);
  EXPECT_THROW(b->GetParagraphProperties(RichTextUsedParagraphFormattingOption::UseLeftIndent),
               core::InvalidOperationException);

  // History runs backwards: the first undo restores the character style, the second the paragraph
  // style with its children, users and next-style reference.
  model.Undo();
  model.Undo();
  EXPECT_FALSE(b->Deleted());
  EXPECT_EQ(c->Parent(), b);
  EXPECT_EQ(c->GetParagraphProperties().Index(), cProperties);
  EXPECT_EQ(d->NextParagraphStyle(), b);
  EXPECT_EQ(model.Main()->Paragraph(2).styleIndex, bIndex);
  EXPECT_EQ(model.Main()->Paragraph(1).styleIndex, 0);
  EXPECT_EQ(model.Main()->Run(2).styleIndex, emphasisIndex);
  // A single redo repeats the older of the two deletions, that of B.
  model.Redo();
  EXPECT_TRUE(b->Deleted());
  EXPECT_EQ(c->Parent(), a);
  EXPECT_EQ(model.Main()->Paragraph(2).styleIndex, 0);
  // Adding a deleted style revives it under its old index.
  EXPECT_EQ(paragraphs().Add(b), bIndex);
  EXPECT_FALSE(b->Deleted());
}

TEST_F(Styles, LinkedStylesKeepTheirCharacterPropertiesEqual) {
  ParagraphStyle* p = paragraphs().GetItem(paragraphs().GetHeadingParagraphStyle(1));
  CharacterStyle* c = p->GetLinkedStyle();
  const int32_t before = p->GetCharacterProperties().Index();
  c->GetCharacterProperties().SetFontItalic(true);
  EXPECT_TRUE(p->GetCharacterProperties().FontItalic());
  EXPECT_EQ(p->GetCharacterProperties().Index(), c->GetCharacterProperties().Index());
  // One undo must restore both sides of the link, since the change to one style and its mirror in
  // the other form one step.
  model.Undo();
  EXPECT_EQ(p->GetCharacterProperties().Index(), before);
  EXPECT_EQ(c->GetCharacterProperties().Index(), before);
  p->GetCharacterProperties().SetHidden(true);
  EXPECT_TRUE(c->GetCharacterProperties().Hidden());

  StyleLinkManager& links = model.GetStyleLinkManager();
  // Line Number is built in without a link, which makes it fit for both refusals below.
  CharacterStyle* lone = characters().GetItem(1);
  try {
    links.DeleteLink(lone);
    FAIL();
  } catch (const RichTextException& e) {
    EXPECT_EQ(e.Message(), u"'Line Number' is not a valid value for 'CharacterStyle'");
  }
  ParagraphStyle* deleted = NewParagraphStyle(u"Gone", nullptr);
  paragraphs().Add(deleted);
  paragraphs().Delete(deleted);
  try {
    links.CreateLink(deleted, lone);
    FAIL();
  } catch (const core::InvalidOperationException& e) {
    EXPECT_EQ(e.Message(), u"Error: cannot link deleted style");
  }
  // Removing the link from the paragraph side must clear it on the character side as well.
  links.DeleteLink(p);
  EXPECT_FALSE(c->GetHasLinkedStyle());
}

TEST_F(Styles, NumberingIndexesFollowTheParent) {
  ParagraphStyle* parent = NewParagraphStyle(u"P", nullptr);
  ParagraphStyle* child = NewParagraphStyle(u"C", parent);
  paragraphs().Add(child);
  parent->SetNumberingListIndex(4);
  parent->SetNumberingListLevelIndex(2);
  EXPECT_EQ(child->GetNumberingListIndex(), 4);
  EXPECT_EQ(child->GetListLevelIndex(), 2);
  child->SetNumberingListLevelIndex(3);
  EXPECT_EQ(child->GetListLevelIndex(), 3);
  // The child's own -2 is answered as it stands and does not fall back to the parent's 4. The
  // level then reads 0, although 3 was set on the child just before.
  child->SetNumberingListIndex(-2);
  EXPECT_EQ(child->GetNumberingListIndex(), -2);
  EXPECT_EQ(child->GetListLevelIndex(), 0);
}

TEST_F(Styles, MergingAndTabsWalkTheChainWithoutRecursion) {
  // A hostile file's chain, far deeper than any stack would allow recursively: a fifth of
  // the former 20,000 styles on a fifth of the usual stack (tests/support/small_stack.h),
  // as the full size took half a minute under the sanitizers.
  qv::test::RunOnStackOfSize(qv::test::kUsualStackBytes / 5, [&] {
    ParagraphStyle* top = nullptr;
    // Each new style takes the previous one as its parent, so style "0" becomes the root and
    // "3999" ends up at the bottom, in top.
    for (int i = 0; i < 4000; ++i)
      top = NewParagraphStyle(u"", top), top->SetStyleNameCore(core::IntToStr(i));
    ParagraphStyle* root = top;
    while (root->Parent()) root = root->Parent();
    root->GetParagraphProperties().SetRightIndent(99);
    TabFormattingInfo stops;
    stops.Add(TabInfo::Create(720));
    root->Tabs().SetTabs(stops);
    // Adding the lowest style adds its 3999 ancestors first, at indexes 1 to 3999, which leaves
    // 4000 for itself.
    EXPECT_EQ(paragraphs().Add(top), 4000);
    EXPECT_EQ(top->GetMergedParagraphProperties()->Info().RightIndent(), 99);
    // No style in the chain sets this spacing, so the 200 comes from the document defaults.
    EXPECT_EQ(top->GetMergedWithDefaultParagraphProperties()->Info().SpacingAfter(), 200);
    EXPECT_EQ(top->GetTabs()->Count(), 1);
    // Compares addresses: the call returns the properties object of the style in the chain that
    // sets the option, not a merged copy.
    EXPECT_EQ(top->GetParagraphProperties(RichTextUsedParagraphFormattingOption::UseRightIndent),
              &root->GetParagraphProperties());
    // A cycle made behind the checks (a direct core assignment) ends every walk.
    root->SetParentStyleCore(top);
    // With root now under top the chain is a ring of 4000 styles, and the walk lists each of them
    // once before it stops.
    EXPECT_EQ(top->GetParentChain().size(), 4000u);
    EXPECT_FALSE(top->IsParentValid(root));
    EXPECT_EQ(top->GetNumberingListIndex(), -1);
    // Opens the ring again so that it does not outlive the test body.
    root->SetParentStyleCore(nullptr);
  });
}

TEST_F(Styles, ACopiedStyleMergesToTheSameValuesInAnotherDocument) {
  ParagraphStyle* base = NewParagraphStyle(u"Base", paragraphs().GetDefaultItem());
  ParagraphStyle* quote = NewParagraphStyle(u"Quote", base);
  paragraphs().Add(quote);
  base->GetParagraphProperties().SetLeftIndent(720);
  base->GetCharacterProperties().SetFontName(u"Cambria");
  quote->GetCharacterProperties().SetFontItalic(true);
  // A style that follows itself checks that the copy refers to the copy and not back to the source
  // document's style.
  quote->SetNextParagraphStyle(quote);
  TabFormattingInfo stops;
  stops.Add(TabInfo::Create(1440, RichTextTabAlignmentType::Right));
  quote->Tabs().SetTabs(stops);

  StylesModel target;
  // The source's merged values rest partly on its own defaults. With other defaults in the target,
  // the copied chain must carry the difference itself for the comparisons below to hold.
  target.DefaultParagraphProperties().SetSpacingAfter(0);  // different defaults
  target.DefaultCharacterProperties().SetDoubleFontSize(24);
  const int32_t index = quote->Copy(&target);
  ParagraphStyle* copy = target.ParagraphStyles().GetItem(index);
  EXPECT_EQ(copy->StyleName(), u"Quote");
  ASSERT_NE(copy->Parent(), nullptr);
  EXPECT_EQ(copy->Parent()->StyleName(), u"Base");
  EXPECT_EQ(copy->NextParagraphStyle(), copy);
  EXPECT_TRUE(copy->GetMergedWithDefaultParagraphProperties()->Info().Equals(
      quote->GetMergedWithDefaultParagraphProperties()->Info()));
  EXPECT_TRUE(copy->GetMergedWithDefaultCharacterProperties()->Info().Equals(
      quote->GetMergedWithDefaultCharacterProperties()->Info()));
  EXPECT_TRUE(copy->GetTabs()->Equals(*quote->GetTabs()));
  // A name the target has answers its index and copies nothing.
  const int32_t count = target.ParagraphStyles().Count();
  EXPECT_EQ(quote->Copy(&target), index);
  EXPECT_EQ(target.ParagraphStyles().Count(), count);

  CharacterStyle* strong = new CharacterStyle(&model, u"Strong", characters().GetDefaultItem());
  characters().Add(strong);
  strong->GetCharacterProperties().SetFontBold(true);
  const int32_t strongIndex = strong->Copy(&target);
  EXPECT_TRUE(target.CharacterStyles()
                  .GetItem(strongIndex)
                  ->GetMergedWithDefaultCharacterProperties()
                  ->Info()
                  .Equals(strong->GetMergedWithDefaultCharacterProperties()->Info()));
  EXPECT_EQ(strong->Copy(&target), strongIndex);
}

// Style changes made while the formatting caches' resets are held show in the paragraphs and
// runs once the hold ends, nested or not, and also when the work throws; the batch is closed
// either way.
TEST(HeldFormattingCacheResets, StyleChangesShowOnceTheHoldEnds) {
  test::FullModel model;
  model.AppendParagraphs(model.Main(), {u"one", u"two"});
  ParagraphStyle* normal = model.ParagraphStyles().GetItem(0);
  const SimpleParagraph* second = model.Main()->Paragraphs().GetItem(1);
  const auto* run = model.Main()->Runs().GetItem(second->FirstRunIndex());
  // Without this read a stale cached value could not show up later, and the test would pass even
  // if the reset were lost.
  const int32_t spacing = second->SpacingAfter();  // read, so that it is cached
  ASSERT_FALSE(run->FontBold());
  WithHeldFormattingCacheResets(model, [&] {
    normal->GetParagraphProperties().SetSpacingAfter(spacing + 120);
    WithHeldFormattingCacheResets(model,
                                  [&] { normal->GetCharacterProperties().SetFontBold(true); });
  });
  EXPECT_FALSE(model.IsUpdateLocked());
  EXPECT_EQ(second->SpacingAfter(), spacing + 120);
  EXPECT_TRUE(run->FontBold());

  EXPECT_THROW(
      WithHeldFormattingCacheResets(model,
                                    [&] {
                                      // The change is made before the throw, so the caches must
                                      // still be reset while the exception passes through, and the
                                      // spacing read afterwards is the new one.
                                      normal->GetParagraphProperties().SetSpacingAfter(spacing);
                                      throw std::runtime_error("stopped");
                                    }),
      std::runtime_error);
  EXPECT_FALSE(model.IsUpdateLocked());
  EXPECT_EQ(second->SpacingAfter(), spacing);
  // Nothing stays held: a change now resets at once.
  normal->GetCharacterProperties().SetFontBold(false);
  EXPECT_FALSE(run->FontBold());
}

}  // namespace
}  // namespace qv::wp
