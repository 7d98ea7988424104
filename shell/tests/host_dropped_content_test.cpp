// The hosts' words on content a reader could not keep: the list with the count forms of each
// language, the notice, and the three answers of the question before a save.
#include "shell/host_dropped_content.h"

#include <gtest/gtest.h>

#include "platform/ui/services/message_dialog.h"
#include "shell/tests/host_dialogs.h"
#include "tests/support/message_dialogs.h"

namespace qv::shell {
namespace {

using core::DroppedContent;
using core::DroppedContentKind;

// Adds the pairs one by one in the order given, so a test can hand them over in another order than
// the one the text is expected to list them in.
DroppedContent DroppedOf(std::initializer_list<std::pair<DroppedContentKind, int32_t>> counts) {
  DroppedContent dropped;
  for (const auto& [kind, n] : counts) dropped.Add(kind, n);
  return dropped;
}

// Runs each record through DroppedContentListText with its language code and compares the whole
// text, so joining words and order count as much as the word forms.
TEST(HostDroppedContent, TheListNamesEachKindInTheFormItsCountTakes) {
  struct Row {
    const char16_t* language;
    DroppedContent dropped;
    const char16_t* expected;
  };
  // Serbian picks the form by the last digits: 21 takes the form of 1, 3 and 24 the form for a
  // few, while 12 takes the form for many although it ends in 2. The row with three kinds adds
  // pivot tables first and expects them last, so the order of the text does not follow the order
  // of adding. SRB_CYR in capitals is matched like its lower-case form, and an empty record gives
  // an empty text, not a count of 0.
  const Row rows[] = {
      {u"eng", DroppedOf({{DroppedContentKind::Comment, 1}}), u"1 comment"},
      {u"eng", DroppedOf({{DroppedContentKind::Chart, 21}}), u"21 charts"},
      {u"eng",
       DroppedOf({{DroppedContentKind::PivotTable, 2},
                  {DroppedContentKind::Comment, 4},
                  {DroppedContentKind::SmartArt, 1}}),
       u"4 comments, 1 SmartArt diagram and 2 pivot tables"},
      // An unknown language reads as English.
      {u"deu", DroppedOf({{DroppedContentKind::EmbeddedObject, 3}}), u"3 embedded objects"},
      {u"srb_lat", DroppedOf({{DroppedContentKind::Comment, 21}}), u"21 komentar"},
      {u"srb_lat", DroppedOf({{DroppedContentKind::Comment, 3}}), u"3 komentara"},
      {u"srb_lat", DroppedOf({{DroppedContentKind::EmbeddedObject, 12}}), u"12 ugrađenih objekata"},
      {u"srb_lat", DroppedOf({{DroppedContentKind::Chart, 2}, {DroppedContentKind::PivotTable, 5}}),
       u"2 grafikona i 5 izvedenih tabela"},
      {u"SRB_CYR", DroppedOf({{DroppedContentKind::EmbeddedObject, 24}}), u"24 уграђена објекта"},
      {u"eng", DroppedContent(), u""},
  };
  for (const Row& row : rows) {
    // Puts the expected text into a failure's message, since the rows share one expectation.
    SCOPED_TRACE(core::U8(row.expected));
    EXPECT_EQ(DroppedContentListText(row.dropped, row.language), row.expected);
  }
}

TEST(HostDroppedContent, TheNoticeSaysWhatASaveRemoves) {
  const DroppedContent dropped =
      DroppedOf({{DroppedContentKind::Comment, 4}, {DroppedContentKind::Chart, 1}});
  // The application's name and the list are set into the sentence; the list has the same wording
  // as DroppedContentListText gives for 4 comments and 1 chart.
  EXPECT_EQ(DroppedContentNoticeText(dropped, u"QV Docs", u"eng"),
            u"This document holds 4 comments and 1 chart that QV Docs does not show. Saving "
            u"it will remove them.");
  EXPECT_EQ(DroppedContentNoticeText(dropped, u"QV Sheets", u"srb_lat"),
            u"Ovaj dokument sadrži sledeće što QV Sheets ne prikazuje: 4 komentara i 1 "
            u"grafikon. Čuvanje će ih ukloniti.");
  // Nothing dropped means no notice at all, so an empty text tells a caller that there is nothing
  // to show.
  EXPECT_TRUE(DroppedContentNoticeText(DroppedContent(), u"QV Docs", u"eng").empty());
}

// Tracked changes read as accepted give one notice (their deletions not listed again), with
// what else was left out after it, a part that could not be read by its name.
TEST(HostDroppedContent, AcceptedTrackedChangesAndUnreadPartsAreToldInOneNotice) {
  const std::u16string accepted =
      u"This document has tracked changes: QV Docs shows them accepted (inserted text kept, "
      u"deleted text left out), and saving it keeps the accepted text.";
  // The flag for accepted changes is no dropped content: Empty() stays true while the notice is
  // not empty. Code that tests Empty() first and then skips the notice would lose this message.
  DroppedContent insertions;
  insertions.SetTrackedChangesAccepted();
  EXPECT_TRUE(insertions.Empty());
  EXPECT_EQ(DroppedContentNoticeText(insertions, u"QV Docs", u"eng"), accepted);
  // Three deletions are counted, yet the text equals that of the record without them, because the
  // accepted-changes sentence already covers deleted text.
  DroppedContent deletions = DroppedOf({{DroppedContentKind::TrackedDeletion, 3}});
  deletions.SetTrackedChangesAccepted();
  EXPECT_EQ(DroppedContentNoticeText(deletions, u"QV Docs", u"eng"), accepted);
  // A comment and a part now follow as a second sentence after one space. The 3 deletions are
  // still missing from that list, so it reads "1 comment and the part ...".
  deletions.Add(DroppedContentKind::Comment, 1);
  deletions.AddPart(u"word/afchunk.htm");
  EXPECT_EQ(DroppedContentNoticeText(deletions, u"QV Docs", u"eng"),
            accepted +
                u" This document holds 1 comment and the part word/afchunk.htm in a "
                u"format it cannot read that QV Docs does not show. Saving it will "
                u"remove them.");
  // Unlike the flag above, a part on its own makes the record count as not empty.
  DroppedContent part;
  part.AddPart(u"word/afchunk.mht");
  EXPECT_FALSE(part.Empty());
  EXPECT_EQ(DroppedContentListText(part, u"srb_lat"),
            u"deo word/afchunk.mht u formatu koji ne ume da pročita");
}

TEST(HostDroppedContent, TheQuestionOffersThreeAnswersAndAClosedDialogKeepsTheOriginal) {
  namespace ui = platform::ui;
  const DroppedContent dropped = DroppedOf({{DroppedContentKind::Chart, 1}});
  struct Row {
    int answer;
    DroppedContentChoice choice;
  };
  // The three answers travel as the results of the Abort, Retry and Ignore buttons, whose captions
  // are replaced. Changing a button means changing the choice mapped from its result as well.
  const Row rows[] = {
      {ui::ButtonModalResult(ui::MsgDlgBtn::Abort), DroppedContentChoice::KeepOriginal},
      {ui::ButtonModalResult(ui::MsgDlgBtn::Retry), DroppedContentChoice::SaveAs},
      {ui::ButtonModalResult(ui::MsgDlgBtn::Ignore), DroppedContentChoice::SaveAnyway},
  };
  for (const Row& row : rows) {
    // A new recorder for each row starts with no requests, so a count of 1 below shows that a
    // single call asks once.
    qv::test::MessageDialogRecorder messages;
    messages.Preferred = row.answer;
    EXPECT_EQ(AskBeforeDroppingContent(dropped, u"QV Docs", u"eng"), row.choice);
    // ASSERT, not EXPECT, because the next check indexes the first request.
    ASSERT_EQ(messages.Requests.size(), 1u);
    EXPECT_NE(messages.Requests[0].message.find(u"1 chart that QV Docs does not show"),
              core::String::npos);
  }
  // The captions, in the dialog's order, and no answer at all.
  qv::test::MessageDialogRecorder closed;
  // 0 is the result of none of the buttons in the rows above. It must end as KeepOriginal, so that
  // closing the dialog never counts as consent to a save.
  closed.Result = 0;
  EXPECT_EQ(AskBeforeDroppingContent(dropped, u"QV Docs", u"eng"),
            DroppedContentChoice::KeepOriginal);
  // Captions are gathered over all requests, so a second dialog would add captions and fail the
  // comparison too.
  std::vector<core::String> captions;
  for (const ui::MessageDialogRequest& r : closed.Requests)
    for (const auto& b : r.buttons) captions.push_back(b.caption);
  EXPECT_EQ(captions,
            (std::vector<core::String>{u"Keep the original", u"Save As…", u"Save anyway"}));
}

}  // namespace
}  // namespace qv::shell
