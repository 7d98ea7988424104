// The editing commands' texts: one entry per name, registered once however often the table
// is registered, read through the engine's repository with replacements taking effect.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/resource_strings.h"
#include "core/strings.h"
#include "wordprocessor/model/editing/command_captions.h"
#include "wordprocessor/model/units/resource_strings.h"

namespace qv::wp {
namespace {

TEST(CommandCaptions, EveryNameOnceUnderTheCommandPrefix) {
  const auto table = CommandResourceStrings();
  // insert answers false for a name already in the set, so a duplicate fails at the entry that
  // repeats it.
  std::set<core::String> names;
  for (const core::ResourceStringEntry& entry : table) {
    const core::String name(entry.Name);
    EXPECT_TRUE(names.insert(name).second) << core::U8(name);
    // Two dialog titles stand outside the command scheme.
    if (name != u"sqeRichTextInsertHyperlinkTitle" && name != u"sqeRichTextEditHyperlinkTitle") {
      EXPECT_TRUE(name.starts_with(u"sqeRichTextCommand")) << core::U8(name);
    }
    // The test registers nothing itself, so the engine's repository has to hold the table already.
    EXPECT_TRUE(ResourceStrings().IsRegistered(name)) << core::U8(name);
  }
  EXPECT_EQ(names.size(), 626u);
  // Guards the loop above: a lookup that answered true for any name would pass it.
  EXPECT_FALSE(ResourceStrings().IsRegistered(u"sqeRichTextCommandNoSuchCommandMenuCaption"));
}

TEST(CommandCaptions, RegisteringAgainAddsNothingAndKeepsReplacements) {
  // A repository of the test's own, so the replaced text below does not reach other users of the
  // engine's strings.
  core::ResourceStringRepository repository;
  RegisterCommandResourceStrings(repository);
  ASSERT_EQ(repository.Names().size(), 626u);
  ASSERT_TRUE(repository.Replace(u"sqeRichTextCommandUndoMenuCaption", u"&Annuler"));
  // The second registration meets 626 known names, one of them replaced; it has to skip them,
  // since writing the defaults again would lose the replacement.
  RegisterCommandResourceStrings(repository);
  EXPECT_EQ(repository.Names().size(), 626u);
  EXPECT_EQ(repository.Get(u"sqeRichTextCommandUndoMenuCaption"), u"&Annuler");

  // The engine's repository: its own texts and the table, once each.
  const size_t engineCount = ResourceStrings().Names().size();
  RegisterCommandResourceStrings(ResourceStrings());
  EXPECT_EQ(ResourceStrings().Names().size(), engineCount);
}

TEST(CommandCaptions, DefaultsAndReplacementsReadAtEveryUse) {
  struct Case {
    const char16_t* name;
    const char16_t* text;
  } cases[] = {
      {u"sqeRichTextCommandInsertTableMenuCaption", u"Table"},
      {u"sqeRichTextCommandInsertTableDescription", u"Insert a table into the document."},
      {u"sqeRichTextCommandUndoMenuCaption", u"&Undo"},
      {u"sqeRichTextCommandSetParagraphHeadingLevelMenuCaption", u"Level %d"},
      {u"sqeRichTextCommandSetParagraphHeadingLevelDescription", u"Level %d"},
      {u"sqeRichTextCommandBackSpaceKeyDescription", u"BackSpaceKey"},
      {u"sqeRichTextCommandReplaceAllForwardDescription", u"ReplaceAllForwardDescription"},
      {u"sqeRichTextCommandChangeParagraphFirstLineIndentMenuCaption",
       u"IncrementParagraphFirstLineIndent"},
      {u"sqeRichTextCommandDeleteTableCellsMenuItem", u"Delete Cells..."},
      {u"sqeRichTextCommandCaptionPrefixFigure", u"Figure"},
      {u"sqeRichTextInsertHyperlinkTitle", u"Insert Hyperlink"},
      {u"sqeRichTextCommandPaperSizeGalleryUnitsMillimetersCaption", u"mm"},
      {u"sqeRichTextCommandSetSingleParagraphSpacingDescription", u""},
  };
  // GetResString returns the stored text as it is: "Level %d" keeps its placeholder for the caller
  // to fill in, and a registered empty text comes back empty.
  for (const Case& c : cases) EXPECT_EQ(GetResString(c.name), c.text) << core::U8(c.name);

  ASSERT_TRUE(ResourceStrings().Replace(u"sqeRichTextCommandInsertTableMenuCaption", u"Tableau"));
  EXPECT_EQ(GetResString(u"sqeRichTextCommandInsertTableMenuCaption"), u"Tableau");
  // The repository is shared by the process, so the default has to return before other tests read
  // this name.
  ResourceStrings().Restore(u"sqeRichTextCommandInsertTableMenuCaption");
  EXPECT_EQ(GetResString(u"sqeRichTextCommandInsertTableMenuCaption"), u"Table");
}

TEST(CommandCaptions, EmptyDefaultsAreExactlyTheSilentDescriptions) {
  const std::set<core::String> expected = {
      u"sqeRichTextCommandSetDoubleParagraphSpacingDescription",
      u"sqeRichTextCommandSetSesquialteralParagraphSpacingDescription",
      u"sqeRichTextCommandSetSingleParagraphSpacingDescription",
      u"sqeRichTextCommandSetLandscapePageOrientationDescription",
      u"sqeRichTextCommandSetPortraitPageOrientationDescription",
      u"sqeRichTextCommandSetFloatingObjectSquareTextWrapTypeDescription",
      u"sqeRichTextCommandSetFloatingObjectBehindTextWrapTypeDescription",
      u"sqeRichTextCommandSetFloatingObjectInFrontOfTextWrapTypeDescription",
      u"sqeRichTextCommandSetFloatingObjectThroughTextWrapTypeDescription",
      u"sqeRichTextCommandSetFloatingObjectTightTextWrapTypeDescription",
      u"sqeRichTextCommandSetFloatingObjectTopAndBottomTextWrapTypeDescription",
      u"sqeRichTextCommandFloatingObjectBringInFrontOfTextDescription",
      u"sqeRichTextCommandFloatingObjectSendBehindTextDescription",
      u"sqeRichTextCommandShowPageMarginsSetupFormDescription",
      u"sqeRichTextCommandShowPagePaperSetupFormDescription",
  };
  std::set<core::String> empty;
  int32_t multiLine = 0;
  for (const core::ResourceStringEntry& entry : CommandResourceStrings()) {
    const core::String text(entry.Text);
    if (text.empty()) empty.insert(entry.Name);
    // Line breaks are always CR LF pairs.
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u'\r') {
        // For a CR at the very end substr returns that one character, which differs from the pair
        // and fails without reading past the text.
        EXPECT_EQ(text.substr(i, 2), u"\r\n") << core::U8(entry.Name);
      }
      if (text[i] == u'\n') {
        // The other half of the pair: an LF needs a CR right before it, and i > 0 keeps the first
        // character from looking before the text.
        EXPECT_TRUE(i > 0 && text[i - 1] == u'\r') << core::U8(entry.Name);
      }
    }
    // Counts entries, not breaks: a text with three line breaks adds one.
    if (text.find(u"\r\n") != core::String::npos) ++multiLine;
  }
  // Set equality works both ways: an entry that loses its text fails, as does a listed one that
  // gains a text.
  EXPECT_EQ(empty, expected);
  EXPECT_EQ(multiLine, 14);
}

}  // namespace
}  // namespace qv::wp
