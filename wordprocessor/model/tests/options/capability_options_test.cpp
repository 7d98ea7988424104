/*
 * Checks the options that allow or refuse editing features, along with the behaviour, paste, data
 * format and formatting mark options. Most fields are covered by tables: each row names a getter,
 * a setter, two values, the action to be reported and flags for what is expected, and
 * CheckOptionsTable works through them. The remaining tests cover what a row cannot express: which
 * capability values refuse a feature, how owned objects report through their owner, and how the
 * zoom limits hold each other in place. OptionsReports collects the action sets an options object
 * raises, one entry per report. Each test builds its own objects, so the tests do not depend on
 * their order.
 */
#include "wordprocessor/model/options/capability_options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "wordprocessor/model/tests/options_fixtures.h"

namespace qv::wp {
namespace {

using test::AssignNothing;
using test::AssignStyle;
using test::CheckOptionsTable;
using test::OptionsReports;
using C = DocumentCapability;
using V = RichTextFormattingMarkVisibility;
using test::kAll;
using test::kNotAssigned;

// Each block has a scope of its own so that the alias O can name a different options class.
TEST(CapabilityOptionsTables, NumberingAndDetailedCharacterFormatting) {
  {
    using O = NumberingOptions;
    // Adds to kAll the flag for fields whose reset is expected to bring no report. The Bulleted
    // row that goes through DocumentCapabilitiesOptions carries the same flag.
    constexpr unsigned kSilentReset = kAll | test::kResetSilent;
    // The second values differ from row to row, so Hidden, Disabled and Enabled are each set at
    // least once.
    CheckOptionsTable<O>(
        {QV_OPTION_FIELD(Bulleted, SetBulleted, C::Default, C::Hidden, Bulleted, kSilentReset),
         QV_OPTION_FIELD(Simple, SetSimple, C::Default, C::Disabled, Simple, kSilentReset),
         QV_OPTION_FIELD(MultiLevel, SetMultiLevel, C::Default, C::Enabled, MultiLevel,
                         kSilentReset)},
        AssignStyle::OneUpdate, AssignNothing::Resets);
  }
  {
    using O = CharacterFormattingDetailedOptions;
    // In the row for the field Hidden, the first three names refer to that field and not to the
    // capability value C::Hidden; its own second value is C::Disabled. Unlike the numbering rows,
    // these use plain kAll.
    CheckOptionsTable<O>(
        {QV_OPTION_FIELD(AllCaps, SetAllCaps, C::Default, C::Hidden, AllCaps, kAll),
         QV_OPTION_FIELD(BackColor, SetBackColor, C::Default, C::Hidden, BackColor, kAll),
         QV_OPTION_FIELD(FontBold, SetFontBold, C::Default, C::Disabled, FontBold, kAll),
         QV_OPTION_FIELD(FontItalic, SetFontItalic, C::Default, C::Enabled, FontItalic, kAll),
         QV_OPTION_FIELD(FontName, SetFontName, C::Default, C::Hidden, FontName, kAll),
         QV_OPTION_FIELD(FontSize, SetFontSize, C::Default, C::Hidden, FontSize, kAll),
         QV_OPTION_FIELD(FontStrikeout, SetFontStrikeout, C::Default, C::Hidden, FontStrikeout,
                         kAll),
         QV_OPTION_FIELD(FontUnderline, SetFontUnderline, C::Default, C::Hidden, FontUnderline,
                         kAll),
         QV_OPTION_FIELD(ForeColor, SetForeColor, C::Default, C::Hidden, ForeColor, kAll),
         QV_OPTION_FIELD(Hidden, SetHidden, C::Default, C::Disabled, Hidden, kAll),
         QV_OPTION_FIELD(Script, SetScript, C::Default, C::Hidden, Script, kAll),
         QV_OPTION_FIELD(StrikeoutColor, SetStrikeoutColor, C::Default, C::Hidden, StrikeoutColor,
                         kAll),
         QV_OPTION_FIELD(StrikeoutWordsOnly, SetStrikeoutWordsOnly, C::Default, C::Hidden,
                         StrikeoutWordsOnly, kAll),
         QV_OPTION_FIELD(UnderlineColor, SetUnderlineColor, C::Default, C::Hidden, UnderlineColor,
                         kAll),
         QV_OPTION_FIELD(UnderlineWordsOnly, SetUnderlineWordsOnly, C::Default, C::Hidden,
                         UnderlineWordsOnly, kAll)},
        AssignStyle::OneUpdate, AssignNothing::Resets);
  }
}

TEST(CapabilityOptionsTables, DocumentCapabilities) {
  using O = DocumentCapabilitiesOptions;
  // The last two rows reach through an accessor into an owned object. The owner is thus held to
  // the same expectations for a nested field as for its own: a change, a reset and a copy must all
  // work from the outside.
  CheckOptionsTable<O>(
      {QV_OPTION_FIELD(Paragraphs, SetParagraphs, C::Default, C::Hidden, Paragraphs, kAll),
       QV_OPTION_FIELD(Undo, SetUndo, C::Default, C::Disabled, Undo, kAll),
       QV_OPTION_FIELD(CharacterFormatting, SetCharacterFormatting, C::Default, C::Hidden,
                       CharacterFormatting, kAll),
       QV_OPTION_FIELD(InlinePictures, SetInlinePictures, C::Default, C::Hidden, InlinePictures,
                       kAll),
       QV_OPTION_FIELD(Hyperlinks, SetHyperlinks, C::Default, C::Hidden, Hyperlinks, kAll),
       QV_OPTION_FIELD(ParagraphFormatting, SetParagraphFormatting, C::Default, C::Hidden,
                       ParagraphFormatting, kAll),
       QV_OPTION_FIELD(Bookmarks, SetBookmarks, C::Default, C::Hidden, Bookmarks, kAll),
       QV_OPTION_FIELD(CharacterStyle, SetCharacterStyle, C::Default, C::Hidden, CharacterStyle,
                       kAll),
       QV_OPTION_FIELD(EndNotes, SetEndNotes, C::Default, C::Hidden, EndNotes, kAll),
       QV_OPTION_FIELD(Fields, SetFields, C::Default, C::Hidden, Fields, kAll),
       QV_OPTION_FIELD(FloatingObjects, SetFloatingObjects, C::Default, C::Hidden, FloatingObjects,
                       kAll),
       QV_OPTION_FIELD(FootNotes, SetFootNotes, C::Default, C::Hidden, FootNotes, kAll),
       QV_OPTION_FIELD(HeadersFooters, SetHeadersFooters, C::Default, C::Hidden, HeadersFooters,
                       kAll),
       QV_OPTION_FIELD(ParagraphFrames, SetParagraphFrames, C::Default, C::Hidden, ParagraphFrames,
                       kAll),
       QV_OPTION_FIELD(ParagraphStyle, SetParagraphStyle, C::Default, C::Hidden, ParagraphStyle,
                       kAll),
       QV_OPTION_FIELD(ParagraphTabs, SetParagraphTabs, C::Default, C::Hidden, ParagraphTabs, kAll),
       QV_OPTION_FIELD(Sections, SetSections, C::Default, C::Hidden, Sections, kAll),
       QV_OPTION_FIELD(TableCellStyle, SetTableCellStyle, C::Default, C::Hidden, TableCellStyle,
                       kAll),
       QV_OPTION_FIELD(Tables, SetTables, C::Default, C::Hidden, Tables, kAll),
       QV_OPTION_FIELD(TableStyle, SetTableStyle, C::Default, C::Hidden, TableStyle, kAll),
       QV_OPTION_FIELD(TabSymbol, SetTabSymbol, C::Default, C::Hidden, TabSymbol, kAll),
       // The owned objects report through their owner.
       QV_OPTION_FIELD(CharacterFormattingDetailed().FontBold,
                       CharacterFormattingDetailed().SetFontBold, C::Default, C::Hidden, FontBold,
                       kAll),
       QV_OPTION_FIELD(Numbering().Bulleted, Numbering().SetBulleted, C::Default, C::Hidden,
                       Bulleted, kAll | test::kResetSilent)},
      AssignStyle::OneUpdate, AssignNothing::Resets);
}

TEST(CapabilityOptionsTables, BehaviourEditingPastingAndMarks) {
  {
    using O = RichTextBehaviorOptions;
    // Not reset and not copied: OfficeScrolling, Touch, PasteLineBreakSubstitution.
    constexpr unsigned kKept = test::kReported;
    // The action often has another name than the field: Copy reports AllowCopy, for example. The
    // second zoom values have to lie inside the limits, or the setters would store something else:
    // 0.5 is below the default maximum of 5, and 2 is above the default minimum of 0.1.
    CheckOptionsTable<O>(
        {QV_OPTION_FIELD(Copy, SetCopy, C::Default, C::Hidden, AllowCopy, kAll),
         QV_OPTION_FIELD(Paste, SetPaste, C::Default, C::Hidden, AllowPaste, kAll),
         QV_OPTION_FIELD(Drag, SetDrag, C::Default, C::Hidden, AllowDrag, kAll),
         QV_OPTION_FIELD(Drop, SetDrop, C::Default, C::Hidden, AllowDrop, kAll),
         QV_OPTION_FIELD(Cut, SetCut, C::Default, C::Hidden, AllowCut, kAll),
         QV_OPTION_FIELD(Printing, SetPrinting, C::Default, C::Hidden, AllowPrinting, kAll),
         QV_OPTION_FIELD(Zooming, SetZooming, C::Default, C::Hidden, AllowZooming, kAll),
         QV_OPTION_FIELD(SaveAs, SetSaveAs, C::Default, C::Hidden, AllowSaveAs, kAll),
         QV_OPTION_FIELD(Save, SetSave, C::Default, C::Hidden, AllowSave, kAll),
         QV_OPTION_FIELD(CreateNew, SetCreateNew, C::Default, C::Hidden, AllowCreateNew, kAll),
         QV_OPTION_FIELD(Open, SetOpen, C::Default, C::Hidden, AllowOpen, kAll),
         QV_OPTION_FIELD(ShowPopupMenu, SetShowPopupMenu, C::Default, C::Hidden, AllowShowPopupMenu,
                         kAll),
         QV_OPTION_FIELD(OfficeScrolling, SetOfficeScrolling, C::Default, C::Disabled,
                         AllowOfficeScrolling, kKept),
         QV_OPTION_FIELD(Touch, SetTouch, C::Default, C::Disabled, AllowTouch, kKept),
         QV_OPTION_FIELD(PasteSingleCellAsText, SetPasteSingleCellAsText, false, true,
                         PasteSingleCellAsText, kAll),
         QV_OPTION_FIELD(PasteLineBreakSubstitution, SetPasteLineBreakSubstitution,
                         LineBreakSubstitute::None, LineBreakSubstitute::Space,
                         PasteLineBreakSubstitution, kKept),
         QV_OPTION_FIELD(MinZoomFactor, SetMinZoomFactor, 0.1f, 0.5f, MinZoomFactor, kAll),
         QV_OPTION_FIELD(MaxZoomFactor, SetMaxZoomFactor, 5.0f, 2.0f, MaxZoomFactor, kAll),
         QV_OPTION_FIELD(FontSource, SetFontSource, RichTextBaseValueSource::Auto,
                         RichTextBaseValueSource::Control, FontSource, kAll),
         QV_OPTION_FIELD(ForeColorSource, SetForeColorSource, RichTextBaseValueSource::Auto,
                         RichTextBaseValueSource::Document, ForeColorSource, kAll),
         QV_OPTION_FIELD(TabMarker, SetTabMarker, core::String(u"\t"), core::String(u"->"),
                         TabMarker, kAll),
         QV_OPTION_FIELD(UseFontSubstitution, SetUseFontSubstitution, true, false,
                         UseFontSubstitution, kAll),
         QV_OPTION_FIELD(OvertypeAllowed, SetOvertypeAllowed, true, false, OvertypeAllowed, kAll),
         QV_OPTION_FIELD(GetPageBreakInsertMode, SetPageBreakInsertMode,
                         PageBreakInsertMode::NewLine, PageBreakInsertMode::CurrentLine,
                         PageBreakInsertMode, kAll)},
        AssignStyle::OneUpdate, AssignNothing::Resets);
  }
  {
    using O = RichTextEditingOptions;
    // As with numbering, a reset of these two fields is expected to stay without a report.
    constexpr unsigned kSilentReset = kAll | test::kResetSilent;
    CheckOptionsTable<O>(
        {QV_OPTION_FIELD(MergeParagraphsContent, SetMergeParagraphsContent, true, false,
                         MergeParagraphsContent, kSilentReset),
         QV_OPTION_FIELD(MergeUseFirstParagraphStyle, SetMergeUseFirstParagraphStyle, true, false,
                         MergeUseFirstParagraphStyle, kSilentReset)},
        AssignStyle::OneUpdate, AssignNothing::Resets);
  }
  {
    using O = CopyPasteOptions;  // the base's Assign: nothing copied
    // The kNotAssigned flag goes with that: setting and resetting are still checked, while a copy
    // must leave the target's fields as they were.
    CheckOptionsTable<O>(
        {QV_OPTION_FIELD(InsertOptions, SetInsertOptions,
                         RichTextInsertOptions::MatchDestinationFormatting,
                         RichTextInsertOptions::KeepSourceFormatting, InsertOptions, kNotAssigned),
         QV_OPTION_FIELD(MaintainDocumentSectionSettings, SetMaintainDocumentSectionSettings, false,
                         true, MaintainDocumentSectionSettings, kNotAssigned)},
        AssignStyle::OneUpdate, AssignNothing::Resets);
  }
  {
    using O = DataFormatOptions;
    // The defaults are not uniform: HTML starts off, plain text and RTF start on. Each second
    // value is therefore the opposite of its own default, since setting a field to the value it
    // holds would show no change.
    CheckOptionsTable<O>(
        {QV_OPTION_FIELD(AllowHtml, SetAllowHtml, false, true, AllowHtml, kAll),
         QV_OPTION_FIELD(AllowPlainText, SetAllowPlainText, true, false, AllowPlainText, kAll),
         QV_OPTION_FIELD(AllowRtf, SetAllowRtf, true, false, AllowRtf, kAll)},
        AssignStyle::OneUpdate, AssignNothing::Resets);
  }
  {
    using O = FormattingMarkVisibilityOptions;
    // HiddenText and ShowHiddenText are two separate fields with separate actions: the first takes
    // a visibility value, the second is a plain flag.
    CheckOptionsTable<O>(
        {QV_OPTION_FIELD(ParagraphMark, SetParagraphMark, V::Auto, V::Visible, ParagraphMark,
                         kNotAssigned),
         QV_OPTION_FIELD(Space, SetSpace, V::Auto, V::Hidden, Space, kNotAssigned),
         QV_OPTION_FIELD(HiddenText, SetHiddenText, V::Auto, V::Visible, HiddenText, kNotAssigned),
         QV_OPTION_FIELD(ShowHiddenText, SetShowHiddenText, false, true, ShowHiddenText,
                         kNotAssigned),
         QV_OPTION_FIELD(TabCharacter, SetTabCharacter, V::Auto, V::Visible, TabCharacter,
                         kNotAssigned),
         QV_OPTION_FIELD(Separator, SetSeparator, V::Auto, V::Hidden, Separator, kNotAssigned)},
        AssignStyle::OneUpdate, AssignNothing::Resets);
  }
}

// Runs the four capability values through the Allowed queries. Default permits a feature just as
// Enabled does, and Hidden refuses it just as Disabled does.
TEST(CapabilityGating, DisabledAndHiddenAreRefusedEverywhere) {
  struct Case {
    C capability;
    bool allowed;
  } cases[] = {{C::Default, true}, {C::Enabled, true}, {C::Disabled, false}, {C::Hidden, false}};
  for (const auto& c : cases) {
    // A new object for each case, so the untouched fields checked below still have their defaults.
    DocumentCapabilitiesOptions document;
    document.SetTables(c.capability);
    document.SetFloatingObjects(c.capability);
    document.SetHyperlinks(c.capability);
    // Sets one field in each of the two owned objects as well, so gating is checked on the nested
    // level too.
    document.Numbering().SetMultiLevel(c.capability);
    document.CharacterFormattingDetailed().SetFontSize(c.capability);
    EXPECT_EQ(document.TablesAllowed(), c.allowed);
    EXPECT_EQ(document.FloatingObjectsAllowed(), c.allowed);
    EXPECT_EQ(document.HyperlinksAllowed(), c.allowed);
    EXPECT_EQ(document.Numbering().MultiLevelAllowed(), c.allowed);
    EXPECT_EQ(document.CharacterFormattingDetailed().FontSizeAllowed(), c.allowed);
    EXPECT_TRUE(document.FieldsAllowed());  // the others stay allowed
    // MultiLevel was changed in this same owned object, and Bulleted must not follow it.
    EXPECT_TRUE(document.Numbering().BulletedAllowed());
    // Through the base's queries, as the model's callers ask them.
    const CustomDocumentCapabilitiesOptions& base = document;
    // The same object asked through its base type has to give the same answer. If the derived
    // query merely hid the base's one, the two refused cases would differ here.
    EXPECT_EQ(base.TablesAllowed(), c.allowed);
    EXPECT_TRUE(base.TabSymbolAllowed());

    RichTextBehaviorOptions behaviour;
    behaviour.SetPaste(c.capability);
    // Touch is left out of Reset and Assign, as its table row says, yet it is gated like the other
    // capabilities.
    behaviour.SetTouch(c.capability);
    EXPECT_EQ(behaviour.PasteAllowed(), c.allowed);
    EXPECT_EQ(behaviour.TouchAllowed(), c.allowed);
    EXPECT_TRUE(behaviour.CopyAllowed());
  }
}

// Follows a change in an owned object up to its owner, first alone and then inside a batch.
TEST(CapabilityOptions, NestedChangesAndAssignOfTheNumbering) {
  DocumentCapabilitiesOptions capabilities;
  OptionsReports reports(capabilities);
  capabilities.Numbering().SetBulleted(C::Hidden);
  // ASSERT, not EXPECT: the next check reads the first entry, which must exist.
  ASSERT_EQ(reports.reports.size(), 1u);
  // The owner passes on the nested field's own action and adds none for the numbering object as a
  // whole.
  EXPECT_EQ(reports.reports[0], (RichTextOptionsActions{RichTextOptionsAction::Bulleted}));

  NumberingOptions numbering;
  numbering.SetSimple(C::Disabled);
  // The copy takes every field, not only the changed one. Bulleted was Hidden in the owner, but
  // the source never set it, so it goes back to Default.
  capabilities.SetNumbering(numbering);  // values copied into the owned object
  EXPECT_EQ(capabilities.Numbering().Simple(), C::Disabled);
  EXPECT_EQ(capabilities.Numbering().Bulleted(), C::Default);
  // The owner keeps its own object, so a reference taken from Numbering() never leads to the
  // caller's argument.
  EXPECT_NE(&capabilities.Numbering(), &numbering);

  // Inside the owner's batch, the owned objects' changes wait for its end.
  reports.reports.clear();
  // The batch is opened on the owner alone, while one change is made in an owned object and one in
  // the owner itself.
  capabilities.BeginUpdate();
  capabilities.CharacterFormattingDetailed().SetScript(C::Hidden);
  capabilities.SetTables(C::Disabled);
  EXPECT_TRUE(reports.reports.empty());
  // Closing the batch gives one report that holds the actions of both changes, not one report for
  // each.
  capabilities.EndUpdate();
  ASSERT_EQ(reports.reports.size(), 1u);
  EXPECT_EQ(reports.reports[0],
            (RichTextOptionsActions{RichTextOptionsAction::Script, RichTextOptionsAction::Tables}));
}

// Checks that out-of-range zoom values are pulled to the nearest limit and that values very close
// to the current one are ignored.
TEST(BehaviourOptions, ZoomFactorsStayWithinTheirLimits) {
  RichTextBehaviorOptions o;
  EXPECT_FLOAT_EQ(o.MinZoomFactor(), 0.1f);
  EXPECT_FLOAT_EQ(o.MaxZoomFactor(), 5.0f);
  // Each limit is held by the other: with 0.5 and 2 stored, a maximum of 0.2 becomes 0.5 and a
  // minimum of 3 becomes 2. The outer bounds hold as well, so a maximum of 10 becomes 5 and a
  // minimum of -4 becomes 0.1. NaN ends on the opposite limit: as a maximum it becomes 0.5, as a
  // minimum 2. Positive infinity as a maximum becomes 5.
  struct Case {
    float min, max;       // the values held before
    bool setMax;          // else the minimum is set
    float value, stored;  // what is set and what it becomes
  } cases[] = {
      {0.1f, 5, true, 10, 5},
      {0.1f, 5, true, 0.05f, 0.1f},
      {0.1f, 5, false, 0, 0.1f},
      {0.1f, 5, false, 8, 5},
      {0.5f, 2, true, 0.2f, 0.5f},
      {0.5f, 2, false, 3, 2},
      {0.1f, 5, true, 3, 3},
      {0.1f, 5, false, 1.5f, 1.5f},
      {0.1f, 5, false, -4, 0.1f},
      {0.5f, 2, true, std::numeric_limits<float>::quiet_NaN(), 0.5f},
      {0.5f, 2, false, std::numeric_limits<float>::quiet_NaN(), 2},
      {0.1f, 5, true, std::numeric_limits<float>::infinity(), 5},
  };
  for (const auto& c : cases) {
    RichTextBehaviorOptions b;
    // These setters limit their input too, so the starting pair must fit the defaults. For 0.5 and
    // 2, the maximum 2 is above the default minimum 0.1, and 0.5 is then below 2, so both are
    // stored unchanged.
    b.SetMaxZoomFactor(c.max);
    b.SetMinZoomFactor(c.min);
    if (c.setMax) {
      b.SetMaxZoomFactor(c.value);
      // The input is printed on failure because the cases have no names to tell them apart.
      EXPECT_FLOAT_EQ(b.MaxZoomFactor(), c.stored) << c.value;
    } else {
      b.SetMinZoomFactor(c.value);
      EXPECT_FLOAT_EQ(b.MinZoomFactor(), c.stored) << c.value;
    }
  }

  // A value within the tolerance of the stored one changes nothing.
  OptionsReports reports(o);
  // 4.99999 is only 0.00001 away from the stored 5, and 0.1000001 is closer still to 0.1. Both
  // setters must leave the value alone and raise no report.
  o.SetMaxZoomFactor(4.99999f);
  o.SetMinZoomFactor(0.1000001f);
  EXPECT_TRUE(reports.reports.empty());
  // A field counts as stored only when it differs from its default, so the two ignored calls leave
  // this false.
  EXPECT_FALSE(o.IsMaxZoomFactorStored());
  EXPECT_FALSE(o.IsTabMarkerStored());
  o.SetMaxZoomFactor(4);
  // A marker made only of spaces is a real value and counts as stored.
  o.SetTabMarker(u"  ");
  EXPECT_TRUE(o.IsMaxZoomFactorStored());
  EXPECT_FALSE(o.IsMinZoomFactorStored());
  EXPECT_TRUE(o.IsTabMarkerStored());
}

// Shows that the limits make the order of copying matter, and that Reset passes over two fields.
TEST(BehaviourOptions, AssignSetsTheMinimumFirstAndResetKeepsScrollingAndTouch) {
  RichTextBehaviorOptions source, target;
  // The source's maximum of 0.4 is below the target's minimum of 4 set further down, so the two
  // ranges do not overlap.
  source.SetMaxZoomFactor(0.4f);
  source.SetMinZoomFactor(0.3f);
  target.SetMinZoomFactor(4);  // a target minimum above the source's maximum
  // The minimum has to be copied first: 4 drops to 0.3, and then 0.4 is accepted. With the maximum
  // first, 0.4 would be raised to the target's minimum of 4 and stay there.
  target.Assign(&source);
  EXPECT_FLOAT_EQ(target.MinZoomFactor(), 0.3f);
  EXPECT_FLOAT_EQ(target.MaxZoomFactor(), 0.4f);

  // Both get values other than their default, so a reset that touched them would show.
  target.SetOfficeScrolling(C::Disabled);
  target.SetTouch(C::Hidden);
  target.Reset();
  EXPECT_EQ(target.OfficeScrolling(), C::Disabled);
  EXPECT_EQ(target.Touch(), C::Hidden);
  // The same Reset does restore the zoom limits, from 0.3 and 0.4 back to 0.1 and 5.
  EXPECT_FLOAT_EQ(target.MinZoomFactor(), 0.1f);
  EXPECT_FLOAT_EQ(target.MaxZoomFactor(), 5.0f);
}

}  // namespace
}  // namespace qv::wp
