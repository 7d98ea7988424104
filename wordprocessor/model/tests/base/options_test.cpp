/*
 * Checks how option objects collect the identifiers of changed values and hand them to subscribers
 * of Changed. The fixture stores one action set per event, so the length of its list counts the
 * events and each entry shows which changes were merged. Setters, update brackets, Reset, Assign
 * and nested options are all observed through that event, and a table of cases checks the Allowed
 * answers without it.
 */
#include "wordprocessor/model/base/options_base.h"

#include <gtest/gtest.h>

namespace qv::wp {
namespace {

using OptionsAction = RichTextOptionsAction;
using C = DocumentCapability;

class CapabilitiesEvents : public testing::Test {
 protected:
  void SetUp() override {
    options.Changed.Add([this](void* sender, RichTextNotificationOptionsChangedArgs& args) {
      EXPECT_EQ(sender, &options);
      reports.push_back(args.Actions());
    });
  }
  SimpleDocumentCapabilitiesOptions options;
  std::vector<RichTextOptionsActions> reports;
};

TEST_F(CapabilitiesEvents, ASetterReportsItsIdentifierOnlyWhenTheValueChanges) {
  options.SetUndo(C::Disabled);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], (RichTextOptionsActions{OptionsAction::Undo}));
  // Disabled is already stored, so this second call must leave the count at 1.
  options.SetUndo(C::Disabled);
  EXPECT_EQ(reports.size(), 1u);
}

TEST_F(CapabilitiesEvents, BracketsReportOnceAndCancelKeepsTheChangesForLater) {
  options.BeginUpdate();
  options.SetParagraphs(C::Hidden);
  options.SetUndo(C::Enabled);
  EXPECT_TRUE(reports.empty());
  options.EndUpdate();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], (RichTextOptionsActions{OptionsAction::Paragraphs, OptionsAction::Undo}));

  // The cancelled bracket raises no event, yet Hyperlinks stays pending. The next setter outside a
  // bracket sends both, so reports[1] holds two identifiers although only InlinePictures was set
  // just before it.
  options.BeginUpdate();
  options.SetHyperlinks(C::Disabled);
  options.CancelUpdate();
  EXPECT_EQ(reports.size(), 1u);
  options.SetInlinePictures(C::Disabled);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1], (RichTextOptionsActions{OptionsAction::Hyperlinks, OptionsAction::InlinePictures}));
}

TEST_F(CapabilitiesEvents, ResetAndAssign) {
  options.SetParagraphs(C::Hidden);
  // The setter above has already reported. Emptying the list makes the report from Reset entry 0.
  reports.clear();
  options.Reset();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], (RichTextOptionsActions{OptionsAction::Paragraphs}));
  options.Reset();  // nothing changed: nothing reported
  EXPECT_EQ(reports.size(), 1u);

  SimpleDocumentCapabilitiesOptions source;
  source.SetCharacterFormatting(C::Disabled);
  source.SetUndo(C::Hidden);
  // Two values differ, but the assignment reports them in one event. Paragraphs is Default on both
  // sides after the reset, so it is not in the set.
  options.Assign(&source);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1], (RichTextOptionsActions{OptionsAction::CharacterFormatting, OptionsAction::Undo}));
  EXPECT_FALSE(options.CharacterFormattingAllowed());

  CustomDocumentCapabilitiesOptions custom;  // a less derived source: only its own part
  custom.SetParagraphs(C::Disabled);
  options.Assign(&custom);
  EXPECT_EQ(options.Paragraphs(), C::Disabled);
  // Still the value taken from source: assigning custom must not touch it.
  EXPECT_EQ(options.CharacterFormatting(), C::Disabled);

  options.Assign(nullptr);  // resets
  EXPECT_EQ(options.Paragraphs(), C::Default);
  EXPECT_EQ(options.Undo(), C::Default);
  EXPECT_EQ(options.CharacterFormatting(), C::Default);
}

TEST(Capabilities, AllowedAnswers) {
  struct Case {
    C capability;
    bool allowed;
  } cases[] = {{C::Default, true}, {C::Enabled, true}, {C::Disabled, false}, {C::Hidden, false}};
  for (const auto& c : cases) {
    CustomDocumentCapabilitiesOptions o;
    o.SetUndo(c.capability);
    o.SetParagraphs(c.capability);
    EXPECT_EQ(o.UndoAllowed(), c.allowed);
    EXPECT_EQ(o.ParagraphsAllowed(), c.allowed);
    EXPECT_FALSE(o.BookmarksAllowed());  // whatever the fields hold
    EXPECT_FALSE(o.HyperlinksAllowed());
    SimpleDocumentCapabilitiesOptions s;
    s.SetHyperlinks(c.capability);
    EXPECT_EQ(s.HyperlinksAllowed(), c.allowed);
    EXPECT_FALSE(s.TablesAllowed());
  }
}

// An options object with nested options whose changes it passes on.
class OuterOptions : public RichTextNotificationOptions {
 public:
  // Called from this constructor's body, where inner is already built and virtual calls reach
  // OuterOptions. From a base class constructor the override of SubscribeInnerOptions would not be
  // reached.
  OuterOptions() { Initialize(); }
  SimpleFormattingMarkVisibilityOptions inner;

 protected:
  void SubscribeInnerOptions() override {
    inner.Changed.Add([this](void* sender, RichTextNotificationOptionsChangedArgs& args) {
      OnInnerOptionsChanged(sender, args);
    });
  }
};

TEST(NotificationOptions, NestedOptionsReportThroughTheirOwner) {
  OuterOptions outer;
  std::vector<RichTextOptionsActions> reports;
  outer.Changed.Add([&](void*, RichTextNotificationOptionsChangedArgs& args) {
    reports.push_back(args.Actions());
  });
  // Only the outer object is bracketed. Both inner changes are passed to it at once and wait
  // there, which gives one merged report instead of two.
  outer.BeginUpdate();
  outer.inner.SetShowHiddenText(true);
  outer.inner.SetSpace(RichTextFormattingMarkVisibility::Visible);
  outer.EndUpdate();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], (RichTextOptionsActions{OptionsAction::ShowHiddenText, OptionsAction::Space}));
  // Pins the numbering: the last enumerator must be the count less one, and an enumerator inserted
  // before Undo would move it off 158.
  EXPECT_EQ(static_cast<int>(OptionsAction::WrapContentInGroup), kRichTextOptionsActionCount - 1);
  EXPECT_EQ(static_cast<int>(OptionsAction::Undo), 158);
}

TEST(NotificationOptions, UnbalancedEndsReportAtOnce) {
  CustomDocumentCapabilitiesOptions o;
  int events = 0;
  o.Changed.Add([&](void*, RichTextNotificationOptionsChangedArgs&) { ++events; });
  o.EndUpdate();  // below 0: not locked
  EXPECT_FALSE(o.IsLocked());
  o.SetUndo(C::Hidden);
  // The count is exactly 1, so the unmatched EndUpdate raised nothing itself and the setter did
  // not wait for another end.
  EXPECT_EQ(events, 1);
  FieldUpdateOnLoadOptions fields(true, false);
  EXPECT_TRUE(fields.UpdateDateField());
  EXPECT_FALSE(fields.UpdateTimeField());
}

}  // namespace
}  // namespace qv::wp
