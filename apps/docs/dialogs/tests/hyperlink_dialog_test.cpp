// The Hyperlink dialog: what it shows of the link being edited, and what OK hands back or
// refuses.
#include "apps/docs/dialogs/hyperlink_dialog.h"

#include <gtest/gtest.h>

#include <functional>

namespace qv::apps::docs {
namespace {

using wp::TextToDisplaySource;

wp::HyperlinkInfo Link() {
  wp::HyperlinkInfo info;
  info.SetNavigateUri(u"https://example.org/");
  info.SetToolTip(u"Example");
  info.SetTarget(u"_blank");
  info.SetVisited(true);
  return info;
}

TEST(HyperlinkDialogTest, ShowsTheLinkBeingEdited) {
  const HyperlinkDialog dialog(Link(), u"the site", {u"intro"});
  EXPECT_EQ(dialog.Address, u"https://example.org/");
  EXPECT_EQ(dialog.Bookmark, u"");
  EXPECT_EQ(dialog.DisplayText, u"the site");
  EXPECT_EQ(dialog.ToolTip, u"Example");
  EXPECT_EQ(dialog.Target, u"_blank");
}

// Each row edits the dialog opened over `shown`; OK either hands back the link or refuses.
TEST(HyperlinkDialogTest, OkHandsBackTheLinkOrRefusesIt) {
  struct Case {
    const char* name;
    bool editing;  // over Link(), else a new link
    const char16_t* shown;
    std::function<void(HyperlinkDialog&)> edit;
    const char16_t* message;
    TextToDisplaySource source = TextToDisplaySource::ExistingText;
    const char16_t* text = u"";
    const char16_t* address = u"";
    const char16_t* anchor = u"";
  };
  const Case cases[] = {
      {"address trimmed, text kept", false, u"word",
       [](HyperlinkDialog& d) { d.Address = u"  https://a.example/ "; }, u"",
       TextToDisplaySource::ExistingText, u"word", u"https://a.example/", u""},
      {"new text", true, u"the site", [](HyperlinkDialog& d) { d.DisplayText = u"Example site"; },
       u"", TextToDisplaySource::NewText, u"Example site", u"https://example.org/", u""},
      {"bookmark of the document", false, u"",
       [](HyperlinkDialog& d) {
         d.Bookmark = u"intro";
         d.DisplayText = u"see the intro";
       },
       u"", TextToDisplaySource::NewText, u"see the intro", u"", u"intro"},
      {"nowhere", true, u"the site", [](HyperlinkDialog& d) { d.Address = u"  "; },
       HyperlinkDialog::kNoTarget},
      {"unknown bookmark", false, u"x", [](HyperlinkDialog& d) { d.Bookmark = u"missing"; },
       HyperlinkDialog::kUnknownBookmark},
      {"no text over an empty range", false, u"",
       [](HyperlinkDialog& d) { d.Address = u"https://a.example/"; }, HyperlinkDialog::kNoText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HyperlinkDialog dialog(c.editing ? Link() : wp::HyperlinkInfo(), c.shown, {u"intro"});
    c.edit(dialog);
    wp::HyperlinkInfo info = c.editing ? Link() : wp::HyperlinkInfo();
    TextToDisplaySource source = TextToDisplaySource::ExistingText;
    core::String text, message;
    const bool ok = dialog.Accept(info, source, text, message);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(ok, message.empty());
    if (!ok) continue;
    EXPECT_EQ(source, c.source);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(info.NavigateUri(), c.address);
    EXPECT_EQ(info.Anchor(), c.anchor);
    EXPECT_FALSE(info.Visited());
  }
}

}  // namespace
}  // namespace qv::apps::docs
