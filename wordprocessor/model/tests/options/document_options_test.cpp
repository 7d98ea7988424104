/*
 * Checks the options for fields, saving, search, printing, tables, bookmarks, permissions,
 * spelling, identity, views and mail merge. As a first layer, tables of fields go to
 * CheckOptionsTable, with flags that say what a set, a reset and a copy are expected to do. The
 * tests after them use the objects directly for rules that span several calls: defaults that
 * differ by view or are set by an owner, names that are cleaned up, a shared palette position, and
 * a data source that may be destroyed while in use. OptionsReports records the action sets an
 * object raises, so a test can show both that a report came and that none did. The palette
 * position is the one piece of state that outlives a test.
 */
#include "wordprocessor/model/options/document_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "platform/components/component.h"
#include "wordprocessor/model/options/view_options.h"
#include "wordprocessor/model/tests/options_fixtures.h"

namespace qv::wp {
namespace {

using test::AssignNothing;
using test::AssignStyle;
using test::CheckOptionsTable;
using test::kAll;
using test::kNotAssigned;
using test::OptionsReports;

TEST(DocumentOptionsTables, FieldsSavingSearchPrintingAndTables) {
  {
    using O = FieldOptions;
    // For the fields that Assign does copy, but without a report of the change.
    constexpr unsigned kQuietCopy = kAll | test::kCopySilent;
    // Only the first three fields are expected to be copied. The other four carry kNotAssigned, so
    // Assign must leave them as they are in the target. AssignStyle::EachField sets this table
    // apart from the rest of this test, which uses OneUpdate.
    CheckOptionsTable<O>(
        {QV_OPTION_FIELD(HighlightMode, SetHighlightMode, FieldsHighlightMode::Auto,
                         FieldsHighlightMode::Always, HighlightMode, kQuietCopy),
         QV_OPTION_FIELD(HighlightColor, SetHighlightColor, 0xFFC0C0C0u, 0xFF00FF00u,
                         HighlightColor, kQuietCopy),
         QV_OPTION_FIELD(UseCurrentCultureDateTimeFormat, SetUseCurrentCultureDateTimeFormat, false,
                         true, UseCurrentCultureForDateTimeFormatting, kQuietCopy),
         QV_OPTION_FIELD(UpdateDocVariablesBeforePrint, SetUpdateDocVariablesBeforePrint, true,
                         false, UpdateDocVariablesBeforePrint, kNotAssigned),
         QV_OPTION_FIELD(UpdateDocVariablesBeforeCopy, SetUpdateDocVariablesBeforeCopy, true, false,
                         UpdateDocVariablesBeforeCopy, kNotAssigned),
         QV_OPTION_FIELD(UpdateFieldsOnPaste, SetUpdateFieldsOnPaste, true, false,
                         UpdateFieldsOnPaste, kNotAssigned),
         QV_OPTION_FIELD(ThrowExceptionOnInvalidFormatSwitch,
                         SetThrowExceptionOnInvalidFormatSwitch, true, false,
                         ThrowExceptionOnInvalidFormatSwitch, kNotAssigned)},
        AssignStyle::EachField, AssignNothing::Resets);
  }
  {
    using O = DocumentSaveOptions;  // the base's Assign
    // The file name with a leading space has to come back unchanged, because only names that are
    // blank throughout are emptied. The two Hide rows carry kReset alone, so neither a report nor
    // a copy is expected of them.
    CheckOptionsTable<O>(
        {QV_OPTION_FIELD(GetCurrentFileName, SetCurrentFileName, u"", u" a.rtf", CurrentFileName,
                         kNotAssigned),
         QV_OPTION_FIELD(GetCurrentFormat, SetCurrentFormat, RichTextDocumentFormat::Undefined,
                         RichTextDocumentFormat::OpenXml, CurrentFormat, kNotAssigned),
         QV_OPTION_FIELD(GetDefaultFileName, SetDefaultFileName, u"", u"b.txt", DefaultFileName,
                         kNotAssigned),
         QV_OPTION_FIELD(GetDefaultFormat, SetDefaultFormat, RichTextDocumentFormat::Rtf,
                         RichTextDocumentFormat::PlainText, DefaultFormat, kNotAssigned),
         QV_OPTION_FIELD(HideInOpenDialog, SetHideInOpenDialog, false, true, Encoding,
                         test::kReset),
         QV_OPTION_FIELD(HideInSaveDialog, SetHideInSaveDialog, false, true, Encoding,
                         test::kReset)},
        AssignStyle::OneUpdate, AssignNothing::Resets);
  }
  {
    using O = DocumentSearchOptions;
    CheckOptionsTable<O>(
        {QV_OPTION_FIELD(RegExResultMaxGuaranteedLength, SetRegExResultMaxGuaranteedLength, 128,
                         512, RegExResultMaxGuaranteedLength, kNotAssigned)},
        AssignStyle::OneUpdate, AssignNothing::Resets);
  }
  {
    using O = PrintingOptions;
    // UpdateDocVariablesBeforePrint also exists in FieldOptions and reports the same action there.
    // A listener cannot tell from the action alone which of the two objects changed.
    CheckOptionsTable<O>(
        {QV_OPTION_FIELD(EnablePageBackgroundOnPrint, SetEnablePageBackgroundOnPrint, false, true,
                         EnablePageBackgroundOnPrint, kNotAssigned),
         QV_OPTION_FIELD(UpdateDocVariablesBeforePrint, SetUpdateDocVariablesBeforePrint, true,
                         false, UpdateDocVariablesBeforePrint, kNotAssigned)},
        AssignStyle::OneUpdate, AssignNothing::Resets);
  }
  {
    using O = TableOptions;
    CheckOptionsTable<O>(
        {QV_OPTION_FIELD(GridLines, SetGridLines, RichTextTableGridLinesVisibility::Auto,
                         RichTextTableGridLinesVisibility::Hidden, GridLines, kAll)},
        AssignStyle::OneUpdate, AssignNothing::Resets);
  }
}

TEST(DocumentOptionsTables, BookmarksPermissionsSpellingAndIdentity) {
  {
    using O = BookmarkOptions;
    // The values listed first are those of an object whose owner has set no defaults of its own;
    // SetDefaultVisibility and SetDefaultAllowNameResolution change what Reset returns to.
    CheckOptionsTable<O>(
        {QV_OPTION_FIELD(Visibility, SetVisibility, RichTextBookmarkVisibility::Auto,
                         RichTextBookmarkVisibility::Hidden, BookmarkVisibility, kAll),
         QV_OPTION_FIELD(Color, SetColor, kBookmarkDefaultColor, 0xFF102030u, BookmarkColor, kAll),
         QV_OPTION_FIELD(AllowNameResolution, SetAllowNameResolution, false, true,
                         AllowNameResolution, kAll)},
        AssignStyle::OneUpdate, AssignNothing::Resets);
  }
  {
    using O = RangePermissionOptions;
    // The four colours get four different second values, 0xFF000001 to 0xFF000004, so no two
    // fields share an expected result.
    CheckOptionsTable<O>(
        {QV_OPTION_FIELD(Visibility, SetVisibility, RichTextRangePermissionVisibility::Auto,
                         RichTextRangePermissionVisibility::Visible, RangePermissionsVisibility,
                         kAll),
         QV_OPTION_FIELD(Color, SetColor, 0xFF7F7F7Fu, 0xFF000001u, RangePermissionsColor, kAll),
         QV_OPTION_FIELD(BracketsColor, SetBracketsColor, 0xFF7F7F7Fu, 0xFF000002u,
                         RangePermissionsBracketsColor, kAll),
         QV_OPTION_FIELD(HighlightColor, SetHighlightColor, 0xFFFFFED5u, 0xFF000003u,
                         RangePermissionsHighlightColor, kAll),
         QV_OPTION_FIELD(HighlightBracketsColor, SetHighlightBracketsColor, 0xFFA4A000u,
                         0xFF000004u, RangePermissionsHighlightBracketsColor, kAll)},
        AssignStyle::OneUpdate, AssignNothing::Resets);
  }
  {
    using O = SpellCheckerOptions;
    CheckOptionsTable<O>(
        {QV_OPTION_FIELD(AutoDetectDocumentCulture, SetAutoDetectDocumentCulture, true, false,
                         AutoDetectDocumentCulture, kAll),
         QV_OPTION_FIELD(IgnoreNoProof, SetIgnoreNoProof, false, true, IgnoreNoProof, kAll)},
        AssignStyle::OneUpdate, AssignNothing::Resets);
  }
  {
    using O = AutoCorrectOptions;
    CheckOptionsTable<O>(
        {QV_OPTION_FIELD(DetectUrls, SetDetectUrls, true, false, DetectUrls, kAll)},
        AssignStyle::OneUpdate, AssignNothing::Resets);
  }
  {
    using O = AuthenticationOptions;
    // Four text fields of the same type, each with its own second value and its own action, so
    // that one cannot pass for another.
    CheckOptionsTable<O>(
        {QV_OPTION_FIELD(UserName, SetUserName, u"", u"ana", AuthenticationUserName, kAll),
         QV_OPTION_FIELD(Group, SetGroup, u"", u"Editors", AuthenticationGroup, kAll),
         QV_OPTION_FIELD(EMail, SetEMail, u"", u"ana@example.org", AuthenticationEMail, kAll),
         QV_OPTION_FIELD(Password, SetPassword, u"", u"pw", AuthenticationPassword, kAll)},
        AssignStyle::OneUpdate, AssignNothing::Resets);
  }
}

TEST(ViewOptionsTables, LayoutRulersAndHyperlinks) {
  {
    using O = PrintLayoutViewLayoutOptions;
    // Both flags start off here, while the draft view in the next table starts with
    // AllowTablesToExtendIntoMargins on.
    CheckOptionsTable<O>(
        {QV_OPTION_FIELD(AllowTablesToExtendIntoMargins, SetAllowTablesToExtendIntoMargins, false,
                         true, AllowTablesToExtendIntoMargins, kAll),
         QV_OPTION_FIELD(MatchHorizontalTableIndentsToTextEdge,
                         SetMatchHorizontalTableIndentsToTextEdge, false, true,
                         MatchHorizontalTableIndentsToTextEdge, kAll)},
        AssignStyle::EachField, AssignNothing::Resets);
  }
  {
    using O = RichTextLayoutOptions;  // reports its views' changes; the base's Assign
    // The rows change fields of the views but are checked on the layout object that owns them, so
    // the views' actions must reach the owner and its Reset must reach the views.
    CheckOptionsTable<O>(
        {QV_OPTION_FIELD(DraftView().AllowTablesToExtendIntoMargins,
                         DraftView().SetAllowTablesToExtendIntoMargins, true, false,
                         AllowTablesToExtendIntoMargins, kNotAssigned),
         QV_OPTION_FIELD(SimpleView().MatchHorizontalTableIndentsToTextEdge,
                         SimpleView().SetMatchHorizontalTableIndentsToTextEdge, false, true,
                         MatchHorizontalTableIndentsToTextEdge, kNotAssigned)},
        AssignStyle::OneUpdate, AssignNothing::Resets);
  }
  {
    using O = HorizontalRulerOptions;
    // Visibility is the field shared with the vertical ruler; the Show flags belong to the
    // horizontal one.
    CheckOptionsTable<O>(
        {QV_OPTION_FIELD(Visibility, SetVisibility, RichTextRulerVisibility::Auto,
                         RichTextRulerVisibility::Hidden, Visibility, kAll),
         QV_OPTION_FIELD(ShowTabs, SetShowTabs, true, false, ShowTabs, kAll),
         QV_OPTION_FIELD(ShowLeftIndent, SetShowLeftIndent, true, false, ShowLeftIndent, kAll),
         QV_OPTION_FIELD(ShowRightIndent, SetShowRightIndent, true, false, ShowRightIndent, kAll)},
        AssignStyle::EachField, AssignNothing::Resets);
  }
  {
    using O = VerticalRulerOptions;
    CheckOptionsTable<O>({QV_OPTION_FIELD(Visibility, SetVisibility, RichTextRulerVisibility::Auto,
                                          RichTextRulerVisibility::Visible, Visibility, kAll)},
                         AssignStyle::EachField, AssignNothing::Resets);
  }
  {
    using O = HyperlinkOptions;
    // The first value, 17, is what a new object holds. ResetModifierKeys leads to 0x4000 instead,
    // as the test of the views' defaults shows.
    CheckOptionsTable<O>(
        {QV_OPTION_FIELD(ModifierKeys, SetModifierKeys, 17, 0x2000, ModifierKeys, kAll),
         QV_OPTION_FIELD(ShowToolTip, SetShowToolTip, true, false, ShowToolTip, kAll)},
        AssignStyle::EachField, AssignNothing::Resets);
  }
}

// Also covers copying between the two ruler classes and the stored state of the modifier keys.
TEST(ViewOptions, EachViewHasItsOwnTableDefaults) {
  RichTextLayoutOptions layout;
  // Each view is first set to the opposite of its own default. Reset must then send the draft view
  // to true and the print layout view to false, which one shared default could not do.
  layout.DraftView().SetAllowTablesToExtendIntoMargins(false);
  layout.PrintLayoutView().SetAllowTablesToExtendIntoMargins(true);
  layout.Reset();
  EXPECT_TRUE(layout.DraftView().AllowTablesToExtendIntoMargins());
  EXPECT_TRUE(layout.SimpleView().AllowTablesToExtendIntoMargins());
  EXPECT_FALSE(layout.PrintLayoutView().AllowTablesToExtendIntoMargins());
  EXPECT_FALSE(layout.DraftView().MatchHorizontalTableIndentsToTextEdge());

  PrintLayoutViewLayoutOptions print;
  print.SetMatchHorizontalTableIndentsToTextEdge(true);
  // Passes a separate object whose values are taken over into the owned view.
  layout.SetPrintLayoutView(print);
  EXPECT_TRUE(layout.PrintLayoutView().MatchHorizontalTableIndentsToTextEdge());

  // A vertical ruler's visibility copies into a horizontal one; its flags stay.
  VerticalRulerOptions vertical;
  vertical.SetVisibility(RichTextRulerVisibility::Hidden);
  HorizontalRulerOptions horizontal;
  // Set to false, which is not the default, before the copy. If Assign reset the flags that its
  // source lacks, ShowTabs would be true again.
  horizontal.SetShowTabs(false);
  horizontal.Assign(&vertical);
  EXPECT_EQ(horizontal.Visibility(), RichTextRulerVisibility::Hidden);
  EXPECT_FALSE(horizontal.ShowTabs());

  HyperlinkOptions links;
  // A new object already counts its modifier keys as stored. Only 0x4000, the value set by
  // ResetModifierKeys, counts as not stored.
  EXPECT_TRUE(links.IsModifierKeysStored());
  links.ResetModifierKeys();
  EXPECT_EQ(links.ModifierKeys(), 0x4000);
  EXPECT_FALSE(links.IsModifierKeysStored());
}

// The owner can replace two of the defaults, and Reset then returns to these and not to the
// built-in ones.
TEST(BookmarkOptions, ResetReturnsToTheOwnersDefaults) {
  BookmarkOptions bookmarks;
  EXPECT_FALSE(bookmarks.IsColorStored());
  // The built-in default is Auto, so finding Visible after the reset proves that the replaced
  // default was used.
  bookmarks.SetDefaultVisibility(RichTextBookmarkVisibility::Visible);
  bookmarks.SetDefaultAllowNameResolution(true);
  bookmarks.SetColor(0xFF000000);
  EXPECT_TRUE(bookmarks.IsColorStored());
  // Attached only after the setup, so the list holds nothing but what Reset raises.
  OptionsReports reports(bookmarks);
  bookmarks.Reset();
  EXPECT_EQ(bookmarks.Visibility(), RichTextBookmarkVisibility::Visible);
  EXPECT_TRUE(bookmarks.AllowNameResolution());
  EXPECT_EQ(bookmarks.Color(), kBookmarkDefaultColor);
  // Reset changes three fields but gives a single report that carries all three actions.
  ASSERT_EQ(reports.reports.size(), 1u);
  EXPECT_EQ(reports.reports[0],
            (RichTextOptionsActions{RichTextOptionsAction::BookmarkVisibility,
                                    RichTextOptionsAction::BookmarkColor,
                                    RichTextOptionsAction::AllowNameResolution}));

  BookmarkOptions other;  // Assign leaves the defaults alone
  // The current value is copied, the default behind it is not: `other` shows Visible now, while
  // its own Reset still leads back to Auto.
  other.Assign(&bookmarks);
  EXPECT_EQ(other.Visibility(), RichTextBookmarkVisibility::Visible);
  EXPECT_EQ(other.DefaultVisibility(), RichTextBookmarkVisibility::Auto);
}

// GetColor is static and moves the position on with every call, so the test can only check the
// order of the colours, not which one comes first.
TEST(RangePermissionOptions, PaletteColoursCycleThroughOneSharedPosition) {
  constexpr AlphaColor kPalette[] = {0xFFD5D5FF, 0xFFFFD5FF, 0xFFFFE6D5, 0xFFD5FFFE,
                                     0xFFFFFED5, 0xFFE9E9E9, 0xFFFFD5D5, 0xFFD5FFD5};
  // The position is program-wide: start from wherever earlier callers left it.
  const AlphaColor first = RangePermissionOptions::GetColor();
  // The eight colours are all different, so one call is enough to find the current position.
  const auto* found = std::find(std::begin(kPalette), std::end(kPalette), first);
  // Must stop the test here: without a match the index would be 8, outside the palette.
  ASSERT_NE(found, std::end(kPalette));
  size_t index = static_cast<size_t>(found - std::begin(kPalette));
  // Ten calls are more than the eight entries, so the wrap is crossed wherever the test starts.
  // From index 6 the next ones are 7, 0, 1 and so on.
  for (int i = 0; i < 10; ++i) {
    // The 8 is the length of kPalette and has to change together with it.
    index = (index + 1) % 8;
    EXPECT_EQ(RangePermissionOptions::GetColor(), kPalette[index]) << i;
  }
  // The defaults of a new object are fixed and do not depend on the palette position. The
  // highlight colour equals the palette's fifth entry, yet it stays the same after any number of
  // GetColor calls.
  RangePermissionOptions options;
  EXPECT_EQ(options.Color(), 0xFF7F7F7Fu);
  EXPECT_EQ(options.HighlightColor(), 0xFFFFFED5u);
}

// A name that is blank throughout becomes empty; other names are kept as they are, including
// spaces at the start.
TEST(DocumentSaveOptions, FileNamesAreNormalised) {
  DocumentSaveOptions save;
  OptionsReports reports(save);
  // Three spaces become the empty name, which is what the object already holds, so nothing has
  // changed and no report comes.
  save.SetCurrentFileName(u"   ");
  EXPECT_EQ(save.GetCurrentFileName(), u"");
  EXPECT_TRUE(reports.reports.empty());
  // The rule goes beyond spaces: tab, line ends and the control character 1 count as blank too.
  // The space after \x01 also ends the hex escape in the literal.
  save.SetCurrentFileName(core::String(u"\t\x01 \r\n"));
  EXPECT_TRUE(reports.reports.empty());
  save.SetCurrentFileName(u" doc.rtf");
  EXPECT_EQ(save.GetCurrentFileName(), u" doc.rtf");
  // Setting the same name again raises nothing, so the count below is 1 for all four calls
  // together.
  save.SetCurrentFileName(u" doc.rtf");
  EXPECT_EQ(reports.reports.size(), 1u);
  EXPECT_TRUE(save.IsCurrentFileNameStored());
  save.ResetCurrentFileName();
  save.SetCurrentFormat(RichTextDocumentFormat::Html);
  save.ResetCurrentFormat();
  EXPECT_FALSE(save.IsCurrentFileNameStored());
  EXPECT_EQ(save.GetCurrentFormat(), RichTextDocumentFormat::Undefined);
  // Holds even though the current file name has just been reset to empty.
  EXPECT_TRUE(save.CanSaveToCurrentFileName());
  IDocumentSaveOptions& services = save;  // what the import and export services see
  // Set through the interface and read through the class: both must reach the same field.
  services.SetDefaultFileName(u"x.docx");
  EXPECT_EQ(save.GetDefaultFileName(), u"x.docx");
}

// The options only point to the data source and do not own it, so they have to notice when it goes
// away.
TEST(MailMergeOptions, DataSourceClearsWhenItsComponentIsDestroyed) {
  RichTextMailMergeOptions mailMerge;
  OptionsReports reports(mailMerge);
  // Held by a unique_ptr so that the test can destroy it while the options still point to it.
  auto source = std::make_unique<platform::components::Component>();
  mailMerge.SetDataSource(source.get());
  ASSERT_EQ(reports.reports.size(), 1u);
  // Destroying the component must clear the pointer and raise a report of its own, the second
  // after the one for setting it. Otherwise DataSource() would return a dangling pointer.
  source.reset();
  EXPECT_EQ(mailMerge.DataSource(), nullptr);
  ASSERT_EQ(reports.reports.size(), 2u);
  EXPECT_EQ(reports.reports[1], (RichTextOptionsActions{RichTextOptionsAction::DataSource}));

  // Replacing the source stops watching the old one.
  platform::components::Component first, second;
  mailMerge.SetDataSource(&first);
  mailMerge.SetDataSource(&second);
  {
    RichTextMailMergeOptions copy;
    // Copies the pointer, so both objects now watch the same component.
    copy.Assign(&mailMerge);
    EXPECT_EQ(copy.DataSource(), &second);
  }  // the copy goes first and detaches itself from `second`
  mailMerge.SetKeepLastParagraph(true);
  mailMerge.SetViewMergedData(true);
  mailMerge.CustomSeparators().SetMaskGroupSeparator(u".");
  // Must also empty the owned separators, not just the object's own fields. It drops the data
  // source as well, so `second`, which is destroyed before mailMerge, is no longer referred to by
  // then.
  mailMerge.Reset();
  EXPECT_EQ(mailMerge.DataSource(), nullptr);
  EXPECT_FALSE(mailMerge.KeepLastParagraph());
  EXPECT_FALSE(mailMerge.ViewMergedData());
  EXPECT_TRUE(mailMerge.CustomSeparators().IsEmpty());
}

TEST(MailMergeOptions, CustomSeparators) {
  // The arguments come in the order mask group, mask decimal, field result group, field result
  // decimal. One non-empty value is enough for IsEmpty to be false.
  MailMergeCustomSeparators separators(u".", u"", u"", u"");
  EXPECT_FALSE(separators.IsEmpty());
  EXPECT_EQ(separators.MaskGroupSeparator(), u".");
  // A separator is worth writing out only when it is not empty.
  EXPECT_TRUE(separators.ShouldSerializeMaskGroupSeparator());
  EXPECT_FALSE(separators.ShouldSerializeMaskDecimalSeparator());
  MailMergeCustomSeparators all(u"1", u"2", u"3", u"4");  // mask group, mask decimal, ...
  EXPECT_EQ(all.MaskDecimalSeparator(), u"2");
  EXPECT_EQ(all.FieldResultGroupSeparator(), u"3");
  EXPECT_EQ(all.FieldResultDecimalSeparator(), u"4");
  // Replaces all four values, so the group separator changes from a point to 1.
  separators.Assign(all);
  EXPECT_EQ(separators.FieldResultDecimalSeparator(), u"4");
  platform::components::Persistent unrelated;
  // Assign accepts any Persistent, but one that holds no separators must change nothing: the value
  // 1 from the copy before is still there.
  separators.Assign(unrelated);  // ignored
  EXPECT_EQ(separators.MaskGroupSeparator(), u"1");
  // Resets this one separator; the other three keep their values until Clear empties them all.
  separators.ResetMaskGroupSeparator();
  EXPECT_FALSE(separators.ShouldSerializeMaskGroupSeparator());
  separators.Clear();
  EXPECT_TRUE(separators.IsEmpty());
}

}  // namespace
}  // namespace qv::wp
