/*
 * Checks character formatting at three levels: the packed info, the cached record that joins an
 * info with its use bits, and the properties object that holds an index to a record. A write
 * through the properties finds or adds a record in the model's cache, moves the index, records one
 * history item and reports the owner's range with the change actions. Equality and hash must agree
 * on font names that differ only in case, because the cache looks records up by hash. Merging
 * relies on the use bits, which tell a value that was set from one that is merely read.
 */
#include <gtest/gtest.h>

#include <random>

#include "wordprocessor/model/tests/formatting_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

using A = DocumentModelChangeAction;
using O = RichTextUsedCharacterFormattingOption;
using test::CharacterOwner;
using test::FormattingModel;

// Underline takes bits 0 to 4, strikeout 5 and 6, script 7 and 8, the seven flags 9 to 15 and the
// double font size 16 to 31. Size 28 is 0x1C in the upper half, and with bold at bit 9 the word is
// 0x1C0200. A field that moves or widens would run into its neighbour.
TEST(CharacterFormattingInfo, EachFieldHasItsBitsInThePackedWord) {
  struct Case {
    void (*set)(CharacterFormattingInfo&);
    uint32_t word;
  } cases[] = {
      {[](CharacterFormattingInfo& i) {
         i.SetFontUnderlineType(RichTextUnderlineType::DashSmallGap);
       },
       17},
      {[](CharacterFormattingInfo& i) { i.SetFontStrikeoutType(RichTextStrikeoutType::Double); },
       2u << 5},
      {[](CharacterFormattingInfo& i) { i.SetScript(CharacterFormattingScript::Superscript); },
       2u << 7},
      {[](CharacterFormattingInfo& i) { i.SetFontBold(true); }, 1u << 9},
      {[](CharacterFormattingInfo& i) { i.SetFontItalic(true); }, 1u << 10},
      {[](CharacterFormattingInfo& i) { i.SetAllCaps(true); }, 1u << 11},
      {[](CharacterFormattingInfo& i) { i.SetUnderlineWordsOnly(true); }, 1u << 12},
      {[](CharacterFormattingInfo& i) { i.SetStrikeoutWordsOnly(true); }, 1u << 13},
      {[](CharacterFormattingInfo& i) { i.SetHidden(true); }, 1u << 14},
      {[](CharacterFormattingInfo& i) { i.SetNoProof(true); }, 1u << 15},
      {[](CharacterFormattingInfo& i) { i.SetDoubleFontSize(0x1FFFF); },
       0xFFFFu << 16},  // low 16 bits
      {[](CharacterFormattingInfo& i) { i.SetDoubleFontSize(28), i.SetFontBold(true); }, 0x1C0200},
  };
  for (const Case& c : cases) {
    // A new info for each case, so the whole word can be compared and a stray bit in another field
    // shows up.
    CharacterFormattingInfo info;
    c.set(info);
    EXPECT_EQ(info.PackedValues(), c.word);
  }
  CharacterFormattingInfo info;
  info.SetFontUnderlineType(RichTextUnderlineType::Wave);
  // The setter has to clear the old bits first; combining them by OR would mix the two kinds.
  info.SetFontUnderlineType(RichTextUnderlineType::Single);  // the field is replaced
  EXPECT_EQ(info.FontUnderlineType(), RichTextUnderlineType::Single);
  EXPECT_EQ(info.BackColor(), 0x00FFFFFFu);
  EXPECT_EQ(info.FontName(), u"");
  // A kind beyond the table is refused instead of failing later when painted.
  EXPECT_THROW(info.SetFontUnderlineType(static_cast<RichTextUnderlineType>(18)),
               RichTextException);
  EXPECT_THROW(info.SetFontStrikeoutType(static_cast<RichTextStrikeoutType>(3)), RichTextException);
  // The refused calls left the word alone. Both 18 and 3 would fit into their bit fields, so the
  // refusal comes from a check of the value and not from the field's width.
  EXPECT_EQ(info.PackedValues(), 1u);
}

// Equal infos must have equal hashes, or the hashed cache would miss an existing item and store it
// twice.
TEST(CharacterFormattingInfo, FontNamesCompareAndHashWithoutRegardToCase) {
  CharacterFormattingInfo a, b;
  a.SetFontName(u"Times New Roman");
  b.SetFontName(u"TIMES new roman");
  EXPECT_TRUE(a.Equals(b));
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  // Folding can change the length of a name, so comparing character by character is not enough
  // here.
  a.SetFontName(u"Stra\u00DFe");  // sharp s folds to "ss"
  b.SetFontName(u"STRASSE");
  EXPECT_TRUE(a.Equals(b));
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  b.SetForeColor(0xFF112233);
  EXPECT_FALSE(a.Equals(b));
  // A long name hashes as empty but still compares by its whole text.
  CharacterFormattingInfo longA, longB, empty;
  longA.SetFontName(String(600, u'x'));
  // Same length as the other name and different only in the last character, so neither the shared
  // hash nor the length can decide.
  longB.SetFontName(String(599, u'x') + u"y");
  EXPECT_EQ(longA.GetHashCode(), empty.GetHashCode());
  EXPECT_EQ(longA.GetHashCode(), longB.GetHashCode());
  EXPECT_FALSE(longA.Equals(longB));
  EXPECT_EQ(FontNameHash(u"A"), 0x61u);
  // Each step shifts the sum left by four bits and adds the folded character: 0x610 + 0x62 =
  // 0x672.
  EXPECT_EQ(FontNameHash(u"ab"), (0x61u << 4) + 0x62u);
}

class CharacterProps : public testing::Test {
 protected:
  // 3 and 5 are the first and last positions that the model receives along with the change
  // actions.
  CharacterProps() : owner(model.Main(), 3, 5) {}
  CharacterProperties& props() { return owner.properties; }
  CharacterFormattingCache& cache() { return model.Caches().GetCharacterFormattingCache(); }
  FormattingModel model;
  CharacterOwner owner;
};

TEST_F(CharacterProps, ANewObjectReadsTheDocumentDefaultWithNothingSet) {
  EXPECT_EQ(props().Index(), 0);
  EXPECT_EQ(props().FontName(), u"Calibri");
  EXPECT_EQ(props().DoubleFontSize(), 22);
  EXPECT_FALSE(props().FontBold());
  for (int o = 0; o < 16; ++o) EXPECT_FALSE(props().UseVal(static_cast<O>(o)));
  // An option past the last of the sixteen reads as not set instead of failing.
  EXPECT_FALSE(props().UseVal(static_cast<O>(16)));
  // Item 0 has no use bits and item 1 has all of them. New properties start at 0, so every value
  // can be read while none counts as set.
  EXPECT_EQ(cache().Count(), 2);
  EXPECT_EQ(cache().GetItem(1).Options(), CharacterFormattingOptions::AllOptions());
  EXPECT_NE(dynamic_cast<const DefaultCharacterFormattingBase*>(&cache().GetItem(1)), nullptr);
  const auto clone = cache().GetItem(1).Clone();
  const auto& cloned = *clone;
  // A clone of the special default record is an ordinary record; the derived type is not carried
  // over.
  EXPECT_EQ(typeid(cloned), typeid(CharacterFormattingBase));
}

TEST_F(CharacterProps, ASetterSetsTheUseBitOnceAndRecordsOneItem) {
  // The use bits are part of the record, so setting one is a real change with a new index, even
  // though bold was false before.
  props().SetFontBold(false);  // the value is current, but the bit is not set
  EXPECT_TRUE(props().UseFontBold());
  const int32_t index = props().Index();
  EXPECT_NE(index, 0);
  EXPECT_EQ(model.HistoryCount(), 1);
  props().SetFontBold(false);  // now nothing changes
  EXPECT_EQ(model.HistoryCount(), 1);
  ASSERT_EQ(model.applied.size(), 1u);
  EXPECT_EQ(model.applied[0].First, 3);
  EXPECT_EQ(model.applied[0].Last, 5);
  EXPECT_EQ(model.applied[0].Actions,
            GetCharacterFormattingChangeActions(CharacterFormattingChangeType::FontBold));
  model.Undo();
  EXPECT_EQ(props().Index(), 0);
  model.Redo();
  EXPECT_EQ(props().Index(), index);
  // Set, undo and redo each notify once; the repeated write that changed nothing does not.
  EXPECT_EQ(owner.changes, 3);

  // Only the case of the name: the cache finds the stored spelling, nothing recorded.
  props().SetFontName(u"Arial");
  const int32_t arial = props().Index();
  const int32_t items = model.HistoryCount();
  props().SetFontName(u"ARIAL");
  EXPECT_EQ(props().Index(), arial);
  EXPECT_EQ(props().FontName(), u"Arial");
  EXPECT_EQ(model.HistoryCount(), items);
}

TEST_F(CharacterProps, SettersRefuseBadValuesAndIgnoreADisallowedCapability) {
  try {
    props().SetDoubleFontSize(-1);
    FAIL();
  } catch (const RichTextException& e) {
    EXPECT_EQ(e.Message(), u"An internal error occurred");
  }
  EXPECT_THROW(props().SetFontUnderlineType(static_cast<RichTextUnderlineType>(20)),
               RichTextException);
  EXPECT_EQ(props().Index(), 0);
  // With the capability disabled the setters return quietly: no exception, no new index and no
  // history item, unlike a bad value, which throws.
  model.Capabilities().SetCharacterFormatting(DocumentCapability::Disabled);
  props().SetFontItalic(true);
  props().SetDoubleFontSize(40);
  EXPECT_EQ(props().Index(), 0);
  EXPECT_EQ(model.HistoryCount(), 0);
}

TEST_F(CharacterProps, ABracketGivesOneItemAndResetsKeepOrDropValues) {
  // Between begin and end the three writes are gathered, and EndUpdate() stores them as one record
  // and one history item. Without the bracket there would be three.
  props().BeginUpdate();
  props().SetDoubleFontSize(28);
  props().SetFontBold(true);
  props().SetForeColor(0xFF0000FF);
  props().EndUpdate();
  EXPECT_EQ(model.HistoryCount(), 1);
  // Only size and bold appear in the word; the colour is kept outside it.
  EXPECT_EQ(props().Info().Info()->PackedValues(), 0x1C0200u);
  // Drops the use bits but leaves the values, so the size still reads 28 while it no longer counts
  // as set. Reset() instead returns to item 0, values included.
  props().ResetAllUse();
  EXPECT_EQ(props().DoubleFontSize(), 28);
  EXPECT_FALSE(props().UseDoubleFontSize());
  EXPECT_FALSE(props().UseForeColor());
  props().Reset();
  EXPECT_EQ(props().Index(), 0);
  props().SetFontBold(true);
  props().SetHidden(true);
  props().ResetUse(O::UseHidden);
  EXPECT_TRUE(props().UseFontBold());
  EXPECT_FALSE(props().UseHidden());
  EXPECT_TRUE(props().Hidden());
}

// Levels must be merged from the most specific to the most general, because a field that is
// already set is not overwritten. The defaults set bold to false explicitly, yet the style's true
// stands because it was merged earlier.
TEST_F(CharacterProps, TheFirstLevelThatSetsAFieldWins) {
  CharacterOwner style(model.Main());
  CharacterOwner defaults(model.Main());
  props().SetUnderlineColor(0xFF010101);
  style.properties.SetUnderlineColor(0xFF020202);
  style.properties.SetFontBold(true);
  defaults.properties.SetFontName(u"Cambria");
  defaults.properties.SetFontBold(false);
  defaults.properties.SetDoubleFontSize(30);

  MergedCharacterProperties merged(props());
  merged.Merge(style.properties);
  merged.Merge(defaults.properties);
  EXPECT_EQ(merged.Info().UnderlineColor(), 0xFF010101u);  // kept
  EXPECT_TRUE(merged.Info().FontBold());
  EXPECT_EQ(merged.Info().FontName(), u"Cambria");
  EXPECT_EQ(merged.Info().DoubleFontSize(), 30);
  // The merged options gather the bits of all levels: the name was set only by the defaults, and
  // hidden by none.
  EXPECT_TRUE(merged.Options().GetValue(O::UseFontName));
  EXPECT_FALSE(merged.Options().GetValue(O::UseHidden));

  props().Merge(style.properties);
  EXPECT_TRUE(props().UseFontBold());
  EXPECT_EQ(props().UnderlineColor(), 0xFF010101u);
}

TEST_F(CharacterProps, ChangeActionsOfEachKind) {
  const DocumentModelChangeActions size{A::Redraw, A::ResetPrimaryLayout, A::ResetSecondaryLayout,
                                        A::ResetSelectionLayout,
                                        A::ResetCaretInputPositionFormatting};
  // The foreground kinds reset no layout at all, while the background kinds add the secondary one.
  // The larger sets below are built up from the size set.
  const DocumentModelChangeActions fore{A::Redraw, A::ResetCaretInputPositionFormatting};
  const DocumentModelChangeActions back{A::Redraw, A::ResetSecondaryLayout,
                                        A::ResetCaretInputPositionFormatting};
  const DocumentModelChangeActions name = size | DocumentModelChangeActions{A::SplitRunByCharset};
  const DocumentModelChangeActions hidden =
      size | DocumentModelChangeActions{A::ValidateSelectionInterval};
  const DocumentModelChangeActions noProof =
      hidden | DocumentModelChangeActions{A::ResetUncheckedIntervals};
  // Indexed by the numeric change type from 0 to 18, so the order must follow the enum; entry 0 is
  // the kind without actions.
  const DocumentModelChangeActions expected[] = {{},   name, size,   size,    size,  size, size,
                                                 size, fore, back,   fore,    fore,  back, back,
                                                 size, name, hidden, noProof, hidden};
  for (int t = 0; t <= 18; ++t)
    EXPECT_EQ(GetCharacterFormattingChangeActions(static_cast<CharacterFormattingChangeType>(t)),
              expected[t])
        << t;
  // A property setter reports its kind's actions.
  props().SetBackColor(0xFF00FF00);
  props().SetStrikeoutColor(0xFF00FF00);
  ASSERT_EQ(model.applied.size(), 2u);
  EXPECT_EQ(model.applied[0].Actions, back);
  EXPECT_EQ(model.applied[1].Actions, fore);
}

TEST_F(CharacterProps, DifferencesAreAppliedAcrossDocuments) {
  FormattingModel other;
  CharacterOwner target(other.Main());
  CharacterFormattingInfo targetMerged = *CharacterFormattingInfo::CreateDefaultItem();
  CharacterFormattingInfo sourceMerged = targetMerged;
  sourceMerged.SetFontBold(true);
  // The difference is taken on the exact spelling, although Equals() ignores case. The name is
  // therefore written to the target, while the size, equal on both sides, is left unset.
  sourceMerged.SetFontName(u"calibri");  // differs exactly
  CharacterProperties::ApplyPropertiesDiff(target.properties, targetMerged, sourceMerged);
  EXPECT_TRUE(target.properties.UseFontBold());
  EXPECT_TRUE(target.properties.UseFontName());
  EXPECT_FALSE(target.properties.UseDoubleFontSize());

  // Records of two documents compare by options and infos.
  props().SetFontBold(true);
  props().SetFontName(u"Calibri");
  const CharacterFormattingBase& a = props().Info();
  const CharacterFormattingBase& b = target.properties.Info();
  // The two records lie in separate caches and spell the name differently, so neither indexes nor
  // exact text could show them equal.
  EXPECT_TRUE(a.Equals(b));
}

TEST_F(CharacterProps, HashesAgreeWithEquality) {
  // Random records through the hashed cache and a linearly searched one.
  CharacterFormattingCache linear(&model, model.Caches().GetCharacterFormattingInfoCache());
  // Linear search relies on equality alone and serves as the reference: a hash that disagrees with
  // Equals() would give the two caches different indexes.
  linear.SetUseHashIndex(false);
  // The fixed seed repeats the same sequence on each run, so a failing step i can be reproduced.
  std::mt19937 rng(7);
  // Six spellings but three names once case is ignored, one of them with a letter outside ASCII.
  const char16_t* names[] = {u"Arial",   u"ARIAL",      u"Calibri",
                             u"calibri", u"\u00C9cole", u"\u00E9COLE"};
  for (int i = 0; i < 3000; ++i) {
    CharacterFormattingBase record = CharacterFormattingBase(
        model.Main(), CharacterFormattingOptions(static_cast<uint16_t>(rng() % 4)),
        CharacterFormattingInfo::CreateDefaultItem().get(), &model);
    record.SetFontName(names[rng() % 6]);
    record.SetFontBold(rng() % 2);
    // Gives 20, 22 or 24. With 4 option masks, 3 names and 2 bold values there are at most 72
    // different records, so 3000 rounds mostly look up existing ones.
    record.SetDoubleFontSize(static_cast<int32_t>(rng() % 3) * 2 + 20);
    // Stops at the first mismatch, since the numbering of the two caches would differ from there
    // on.
    ASSERT_EQ(cache().GetItemIndex(record), linear.GetItemIndex(record)) << i;
  }
  EXPECT_EQ(cache().Count(), linear.Count());
}

TEST(CharacterFormatting, AFontBecomesCharacterValues) {
  CharacterFormattingInfo info;
  platform::fonts::FontDescription font{u"Liberation Serif", 10.25f, true, false, true, false};
  AssignFontToCharacterProperties(info, font);
  EXPECT_EQ(info.FontName(), u"Liberation Serif");
  EXPECT_EQ(info.DoubleFontSize(), 20);  // 20.5 rounds to even
  EXPECT_TRUE(info.FontBold());
  // The font knows only whether it is underlined, so true becomes a single line and a false
  // strikeout flag becomes None.
  EXPECT_EQ(info.FontUnderlineType(), RichTextUnderlineType::Single);
  EXPECT_EQ(info.FontStrikeoutType(), RichTextStrikeoutType::None);
}

}  // namespace
}  // namespace qv::wp
