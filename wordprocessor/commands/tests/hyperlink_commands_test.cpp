// The hyperlink and bookmark commands: the form over the word at the caret and over an
// existing link, inserting with new text, the table split, removing, following addresses
// through the desktop's opener (allowed, asked and refused), anchors to a bookmark in a
// footer or to none, the click handler's event and modifier keys, and the bookmark form's
// replacement and the deleted bookmark's error.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/ui/services/shell_open.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/commands/hyperlink_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

// An empty address with an anchor makes a link inside the document, while an address with an
// anchor points into another target. Passing {} for the address therefore selects the bookmark
// path in the tests below.
HyperlinkInfo LinkTo(const String& address, const String& anchor = {}) {
  HyperlinkInfo info;
  info.SetNavigateUri(address);
  info.SetAnchor(anchor);
  return info;
}

// The control comes first among the members because model and story are taken from it in the
// constructor. The story is the main part's, even after a test has made a footer active.
class HyperlinkCommandsFixture : public ::testing::Test {
 protected:
  HyperlinkCommandsFixture()
      : model(control.Model()), story(static_cast<PieceTable*>(model.MainPart())) {
    // Replaces the opener that follow commands hand their targets to, so a test records them and
    // nothing starts on the desktop. The lambda holds this, so the destructor has to put the
    // previous opener back before the fixture is gone.
    previousOpener_ = platform::ui::SetShellOpener([this](const String& target) {
      Opened.push_back(target);
      // Read at each call, so a test can clear the flag halfway and make the next open fail.
      return OpenerWorks;
    });
  }
  ~HyperlinkCommandsFixture() override { platform::ui::SetShellOpener(std::move(previousOpener_)); }
  Selection& Sel() { return *model.GetSelection(); }
  // The end is exclusive and equal numbers make a caret: in "see our site now", 8 and 12 take
  // "site".
  void Select(int32_t start, int32_t end) { Sel().SetInterval(start, end); }
  String Text(int32_t start, int32_t end) {
    return story->GetPlainText(DocumentModelPosition::FromLogPosition(story, start),
                               DocumentModelPosition::FromLogPosition(story, end));
  }
  // Reads the field's result runs from the story at the time of the call, without the field code,
  // so it shows the text as edits and undos have left it.
  String ResultOf(const Field& field) { return field.Result().GetText(*story); }
  // Undoes the steps after the history's position.
  void UndoTo(int32_t position) {
    while (model.History()->CurrentIndex() > position) model.Undo();
  }
  Field* LinkOver(int32_t start, int32_t length, const HyperlinkInfo& info) {
    CreateHyperlinkCommand(&control, info, start, length).Execute();
    return story->GetHyperlinkField(
        DocumentModelPosition::FromLogPosition(story, Sel().End()).RunIndex + 1);
  }
  // Follows the only hyperlink of the story.
  void Follow() {
    // A fatal assertion leaves only this helper, and the calling test goes on with its own checks.
    // Tests that follow several links must therefore undo the earlier ones first.
    ASSERT_EQ(story->Fields().Count(), 1);
    FollowHyperlinkCommand(&control, story->Fields().GetItem(0)).Execute();
  }

  CommandsTestControl control;
  DocumentModel& model;
  PieceTable* story;
  std::vector<String> Opened;
  bool OpenerWorks = true;

 private:
  platform::ui::ShellOpener previousOpener_;
};

TEST_F(HyperlinkCommandsFixture, TheFormSelectsTheWordInsertsAndThenEdits) {
  story->InsertPlainText(0, u"see our site now");
  control.View().Print();
  // The caret inside "site": the word is selected and offered to the insert dialog.
  Select(10, 10);
  // Plays the user who confirms the dialog: running the callback with the range the command passed
  // applies the link. ExistingText keeps the document's text, so the text argument stays empty.
  control.AnswerHyperlinkForm = [](const HyperlinkFormCallback& callback, const RunInfo& range) {
    callback(LinkTo(u"https://x.test/a"), TextToDisplaySource::ExistingText, {}, range);
  };
  // Taken before the command, so that the check for steps + 1 below shows selecting the word and
  // making the field cost one undo step together.
  const int32_t steps = model.History()->Count();
  ShowHyperlinkFormCommand(&control).Execute();
  ASSERT_EQ(control.HyperlinkForms.size(), 1u);
  EXPECT_EQ(control.HyperlinkForms[0].Title, u"Insert Hyperlink");
  // The caret at 10 stands between "i" and "t", and the word around it runs from 8 up to 12.
  EXPECT_EQ(control.HyperlinkForms[0].Start, 8);
  EXPECT_EQ(control.HyperlinkForms[0].End, 12);
  EXPECT_TRUE(control.HyperlinkForms[0].Info.NavigateUri().empty());
  ASSERT_EQ(story->Fields().Count(), 1);
  // This pointer serves through both edits and the first two undos below, because editing a link
  // changes this field and does not make a second one.
  Field* field = story->Fields().GetItem(0);
  EXPECT_TRUE(story->IsHyperlinkField(*field));
  EXPECT_EQ(ResultOf(*field), u"site");
  EXPECT_EQ(model.History()->Count(), steps + 1);
  // The caret after the link's text.
  const int32_t resultEnd = story->GetFieldResultRunInfo(*field)->NormalizedEnd().LogPosition + 1;
  // The four positions before resultEnd read exactly "site". The result's run info thus ends on
  // the last character, and the added one gives the place just after it.
  EXPECT_EQ(Text(resultEnd - 4, resultEnd), u"site");
  EXPECT_EQ(Sel().End(), resultEnd);
  EXPECT_EQ(Sel().Length(), 0);

  // Inside the link: the edit dialog with a copy of its info and its text; a new address
  // only rewrites the code.
  const int32_t inside = resultEnd - 2;
  // Two back from the end of "site" is between "i" and "t", a caret in the link's result and not
  // in its code.
  Select(inside, inside);
  control.AnswerHyperlinkForm = [](const HyperlinkFormCallback& callback, const RunInfo& range) {
    callback(LinkTo(u"https://y.test/b"), TextToDisplaySource::ExistingText, {}, range);
  };
  ShowHyperlinkFormCommand(&control).Execute();
  ASSERT_EQ(control.HyperlinkForms.size(), 2u);
  EXPECT_EQ(control.HyperlinkForms[1].Title, u"Edit Hyperlink");
  // The form shows the address the link has now, x.test, although the answer above will change it
  // to y.test. The info is recorded before the callback is applied.
  EXPECT_EQ(control.HyperlinkForms[1].Info.NavigateUri(), u"https://x.test/a");
  EXPECT_EQ(Text(control.HyperlinkForms[1].Start, control.HyperlinkForms[1].End), u"site");
  ASSERT_EQ(story->Fields().Count(), 1);
  EXPECT_EQ(story->GetHyperlinkInfo(*field).NavigateUri(), u"https://y.test/b");
  EXPECT_EQ(ResultOf(*field), u"site");
  // A new display text replaces the result, still in the hyperlink style.
  Select(inside, inside);
  control.AnswerHyperlinkForm = [](const HyperlinkFormCallback& callback, const RunInfo& range) {
    callback(LinkTo(u"https://y.test/b"), TextToDisplaySource::NewText, u"the site", range);
  };
  // Read before the edit, because the result's runs are replaced. The check afterwards looks up
  // the first result run again and compares only the style index.
  const int32_t style = story->Runs().GetItem(field->Result().Start())->CharacterStyleIndex();
  ShowHyperlinkFormCommand(&control).Execute();
  EXPECT_EQ(ResultOf(*field), u"the site");
  EXPECT_EQ(story->Runs().GetItem(field->Result().Start())->CharacterStyleIndex(), style);
  // Undone step by step: the text, the address, the link.
  model.Undo();
  EXPECT_EQ(ResultOf(*field), u"site");
  model.Undo();
  EXPECT_EQ(story->GetHyperlinkInfo(*field).NavigateUri(), u"https://x.test/a");
  model.Undo();
  EXPECT_EQ(story->Fields().Count(), 0);
  // A cancelled dialog changes nothing.
  control.AnswerHyperlinkForm = nullptr;
  // The caret is in "see", so the command still selects 0 to 3 before it shows the form. With no
  // answer set, no callback runs and no field is made.
  Select(2, 2);
  ShowHyperlinkFormCommand(&control).Execute();
  EXPECT_EQ(story->Fields().Count(), 0);
  EXPECT_EQ(Sel().Length(), 3);  // "see" stays selected
}

// Covers the insert command without the dialog. Deleting "here", inserting "there" and making the
// field must all fold into one history step, so one undo brings back the whole sentence.
TEST_F(HyperlinkCommandsFixture, InsertWithNewTextReplacesTheSelectionInOneStep) {
  story->InsertPlainText(0, u"go here now");
  control.View().Print();
  Select(3, 7);
  const int32_t steps = model.History()->Count();
  InsertHyperlinkCommand command(&control);
  // Text and info are both set before Execute, which uses them to replace the selected "here" at 3
  // to 7.
  command.SetText(u"there");
  command.SetHyperlinkInfo(LinkTo({}, u"target"));
  command.Execute();
  ASSERT_EQ(story->Fields().Count(), 1);
  Field* field = story->Fields().GetItem(0);
  EXPECT_EQ(ResultOf(*field), u"there");
  EXPECT_EQ(story->GetHyperlinkInfo(*field).Anchor(), u"target");
  EXPECT_EQ(model.History()->Count(), steps + 1);
  model.Undo();
  EXPECT_EQ(story->Fields().Count(), 0);
  EXPECT_EQ(Text(0, 11), u"go here now");
}

// A field that starts in a cell and ends after the table cannot lie across the cell's border, so
// the command splits the table at the row where the link begins.
TEST_F(HyperlinkCommandsFixture, ALinkFromACellToAfterTheTableSplitsTheTable) {
  story->InsertPlainText(0, u"before\rafter");
  Table* table = story->InsertTable(story->Paragraphs().GetItem(1)->LogPosition(), 2, 1);
  const int32_t secondRow =
      story->Paragraphs()
          .GetItem(table->Rows().Last()->Cells().First()->StartParagraphIndex())
          ->LogPosition();
  // The row's position is looked up after the table is inserted, since the table brings paragraphs
  // of its own. Inserting "cell" at that position leaves the row's start where it was.
  story->InsertPlainText(secondRow, u"cell");
  control.View().Print();
  // Taken after the last insertion. The command wants a start and a length, hence end - secondRow
  // in the call below.
  const int32_t end = story->DocumentEndLogPosition();
  CreateHyperlinkCommand(&control, LinkTo(u"https://x.test"), secondRow, end - secondRow).Execute();
  // The second row became a table of its own, before which the first one stays.
  EXPECT_EQ(story->Tables().Count(), 2);
  ASSERT_EQ(story->Fields().Count(), 1);
  EXPECT_TRUE(story->IsHyperlinkField(*story->Fields().GetItem(0)));
  // Within one cell nothing splits.
  model.Undo();
  // The undo joins the rows again and restores the old positions, so secondRow can be used once
  // more. Length 4 is just the word "cell".
  EXPECT_EQ(story->Tables().Count(), 1);
  CreateHyperlinkCommand(&control, LinkTo(u"https://x.test"), secondRow, 4).Execute();
  EXPECT_EQ(story->Tables().Count(), 1);
  EXPECT_EQ(story->Fields().Count(), 1);
}

// The direction matters: a selection may start in a cell and end after the table, but one that
// starts before the table and ends in a cell is refused.
TEST_F(HyperlinkCommandsFixture, TheTableTestAllowsOneCellOrACellToAfterItsTable) {
  story->InsertPlainText(0, u"before\rafter");
  Table* table = story->InsertTable(story->Paragraphs().GetItem(1)->LogPosition(), 2, 1);
  // Looks the position up at each call, because text put into the first row moves the second row
  // along.
  auto cellStart = [&](int32_t row) {
    return story->Paragraphs()
        .GetItem((row == 0 ? table->Rows().First() : table->Rows().Last())
                     ->Cells()
                     .First()
                     ->StartParagraphIndex())
        ->LogPosition();
  };
  story->InsertPlainText(cellStart(1), u"two");
  story->InsertPlainText(cellStart(0), u"one");
  control.View().Print();
  // Both starts are read only after "one" and "two" are in place. Read earlier, the second would
  // be three positions short.
  const int32_t first = cellStart(0);
  const int32_t second = cellStart(1);
  const int32_t end = story->DocumentEndLogPosition();
  // With exclusive ends, first + 3 covers all of "one" and no more, while second + 2 stops inside
  // "two" and so crosses from one cell into another.
  const struct {
    int32_t Start;
    int32_t End;
    bool Passes;
  } cases[] = {
      {1, 4, true},                  // outside every table
      {first, first + 3, true},      // within one cell
      {first + 1, first + 1, true},  // the caret in a cell
      {second, end, true},           // from a cell to after the table
      {first, second + 2, false},    // from one cell into another
      {2, first + 2, false},         // from before the table into a cell
  };
  for (const auto& c : cases) {
    Select(c.Start, c.End);
    EXPECT_EQ(HyperlinkSelectionPassesTableTest(&control), c.Passes) << c.Start << ".." << c.End;
  }
}

TEST_F(HyperlinkCommandsFixture, RemoveLeavesTheTextWithoutTheStyle) {
  story->InsertPlainText(0, u"see our site now");
  control.View().Print();
  // Kept from before the link exists, as the style that the text must return to once the link is
  // removed.
  const int32_t plainStyle = story->Runs().GetItem(0)->CharacterStyleIndex();
  CreateHyperlinkCommand(&control, LinkTo(u"https://x.test"), 8, 4).Execute();
  ASSERT_EQ(story->Fields().Count(), 1);
  // Found through the field, because the field's code moves the text away from its old position.
  // One past the result's start puts the caret between "s" and "i".
  const int32_t inside =
      story->GetFieldResultRunInfo(*story->Fields().GetItem(0))->NormalizedStart().LogPosition + 1;
  Select(inside, inside);
  RemoveHyperlinkFieldCommand remove(&control);
  ASSERT_TRUE(remove.CanExecute());
  remove.Execute();
  EXPECT_EQ(story->Fields().Count(), 0);
  EXPECT_EQ(Text(0, 16), u"see our site now");
  // With the field gone the text has its first positions again, so 9 is the "i" of "site".
  EXPECT_EQ(story->Runs()
                .GetItem(DocumentModelPosition::FromLogPosition(story, 9).RunIndex)
                ->CharacterStyleIndex(),
            plainStyle);
  // Outside every link it is not available; a plain field is refused by the check.
  Select(1, 1);
  EXPECT_FALSE(RemoveHyperlinkFieldCommand(&control).CanExecute());
  // Makes a field out of "see" that is no hyperlink. The follow command accepts it in its
  // constructor but keeps no field, and only the explicit check below throws.
  Field* plain = story->CreateField(0, 3);
  FollowHyperlinkCommand follow(&control, plain);
  EXPECT_EQ(follow.HyperlinkField(), nullptr);
  try {
    follow.CheckField(*plain);
    ADD_FAILURE() << "a plain field passed the check";
  } catch (const RichTextException& e) {
    // Only the fixed part of the message is compared, so the wording of the offending value is
    // left open.
    EXPECT_NE(std::string(e.what()).find("is not a valid value for 'field'"), std::string::npos);
  }
}

// Web and mail addresses open without a question, files open after one, and other schemes and
// programs are refused with a message. Most refused rows answer yes to the question that is never
// asked, so the refusal cannot come from the answer.
TEST_F(HyperlinkCommandsFixture, AddressesOpenOnlyWhenSafe) {
  story->InsertPlainText(0, u"link");
  control.View().Print();
  test::TempDir dir;
  // The file has to exist and carry the execute permission set next, as this case is about a
  // program reached through a file address.
  const String program = dir.Write(u"tool.sh", "#!/bin/sh\n");
  ::chmod(core::U8(program).c_str(), 0755);
  // Confirm is the answer given if a question comes, and the last three fields are what is
  // expected. The relative row starts from the document's folder /home/u/work: its backslashes
  // count as separators and ".." leads to /home/u, giving /home/u/docs/a.txt. Without a document
  // name, docs/a.txt is passed on unchanged. An escaped "%2E" counts as a dot, so "tool%2Esh" is
  // refused just like "tool.sh".
  const struct {
    String Address;
    String Anchor;
    String FileName;
    bool Confirm;
    std::vector<String> Opened;
    bool Asked;
    bool Message;
  } cases[] = {
      {u"https://x.test/a", u"", u"", false, {u"https://x.test/a"}, false, false},
      {u"http://x.test/a", u"part", u"", false, {u"http://x.test/a#part"}, false, false},
      {u"mailto:someone@x.test", u"", u"", false, {u"mailto:someone@x.test"}, false, false},
      {u"HTTPS://X.TEST", u"", u"", false, {u"HTTPS://X.TEST"}, false, false},
      {u"javascript:alert(1)", u"", u"", true, {}, false, true},
      {u"ftp://x.test/file", u"", u"", true, {}, false, true},
      {u"file:///tmp/notes.txt", u"", u"", false, {}, true, false},
      {u"file:///tmp/notes.txt", u"", u"", true, {u"file:///tmp/notes.txt"}, true, false},
      {u"..\\docs\\a.txt",
       u"",
       u"/home/u/work/doc.docx",
       true,
       {u"/home/u/docs/a.txt"},
       true,
       false},
      {u"docs/a.txt", u"", u"", true, {u"docs/a.txt"}, true, false},
      {u"/usr/share/applications/x.desktop", u"", u"", true, {}, false, true},
      {u"file://" + program, u"", u"", true, {}, false, true},
      {u"file://" + dir.Path() + u"/tool%2Esh", u"", u"", true, {}, false, true},
      {u"file:///tmp/x%2Edesktop", u"", u"", true, {}, false, true},
  };
  // UndoTo compares with CurrentIndex, so the mark is taken from the same counter and not from
  // Count.
  const int32_t steps = model.History()->CurrentIndex();
  for (const auto& c : cases) {
    SCOPED_TRACE(core::U8(c.Address));
    // Takes away the link of the round before, so that 0 to 4 is plain "link" again and Follow
    // finds a single field. In the first round there is nothing to undo.
    UndoTo(steps);
    Opened.clear();
    control.OpenQuestions.clear();
    control.Messages.clear();
    control.ConfirmOpen = c.Confirm;
    // Relative addresses are resolved against this name, so it has to be set before the link is
    // followed.
    model.GetDocumentSaveOptions().SetCurrentFileName(c.FileName);
    CreateHyperlinkCommand(&control, LinkTo(c.Address, c.Anchor), 0, 4).Execute();
    Follow();
    EXPECT_EQ(Opened, c.Opened);
    EXPECT_EQ(control.OpenQuestions.size(), c.Asked ? 1u : 0u);
    // The question shows what would be opened.
    if (c.Asked)
      EXPECT_NE(control.OpenQuestions[0].find(c.Opened.empty() ? c.Address : c.Opened[0]),
                String::npos);
    // A declined question gives no message: the row with Confirm false is asked, opens nothing and
    // ends quietly.
    EXPECT_EQ(control.Messages.size(), c.Message ? 1u : 0u);
  }
  // A failure of the opener is reported.
  OpenerWorks = false;
  // The last row of the table leaves a message behind, which would spoil the count of one below.
  control.Messages.clear();
  UndoTo(steps);
  CreateHyperlinkCommand(&control, LinkTo(u"https://x.test"), 0, 4).Execute();
  Follow();
  ASSERT_EQ(control.Messages.size(), 1u);
  EXPECT_EQ(control.Messages[0], u"The link 'https://x.test' could not be opened.");
  // The link counts as visited even though the opener reported failure.
  EXPECT_TRUE(story->GetHyperlinkInfo(*story->Fields().GetItem(0)).Visited());
}

TEST_F(HyperlinkCommandsFixture, AnAnchorGoesToItsBookmarkInAFooterOrToTheStart) {
  story->InsertPlainText(0, u"jump there");
  auto& section = *static_cast<Section*>(model.Sections()->Items(0));
  section.Footers().Add(RichTextHeaderFooterType::Odd);
  auto* footer = static_cast<PieceTable*>(
      section.Footers().GetObject(RichTextHeaderFooterType::Odd)->PieceTable());
  // The bookmark takes a start and a length: 4 and 6 cover "footer", so following it must select 4
  // to 10.
  footer->InsertPlainText(0, u"the footer mark");
  footer->CreateBookmark(4, 6, u"Mark");
  control.View().Print();
  const int32_t steps = model.History()->CurrentIndex();
  // The anchor "mark" finds the bookmark "Mark", so following ignores case. The bookmark form
  // below, in contrast, treats names that differ in case as different.
  CreateHyperlinkCommand(&control, LinkTo({}, u"mark"), 5, 5).Execute();
  Select(7, 7);
  control.View().ResetCaret();
  Follow();
  EXPECT_TRUE(Opened.empty());
  // Fatal on failure, because the selection checks after it mean positions in the footer and would
  // say nothing about another story.
  ASSERT_EQ(model.GetActivePieceTableCore(), footer);
  EXPECT_EQ(Sel().NormalizedStart(), 4);
  EXPECT_EQ(Sel().NormalizedEnd(), 10);
  // Back in the main story, an anchor that names no bookmark goes to the document's start.
  ChangeActivePieceTableCommand(&control, story, nullptr, 0).Execute();
  control.View().Print();
  // Done only after the main story is active again. The first link goes away, so "there" is back
  // at 5 to 10 for the second one.
  UndoTo(steps);
  ASSERT_EQ(story->Fields().Count(), 0);
  CreateHyperlinkCommand(&control, LinkTo({}, u"nowhere"), 5, 5).Execute();
  // The caret starts away from 0, so that ending at 0 shows a real move.
  Select(8, 8);
  Follow();
  EXPECT_EQ(model.GetActivePieceTableCore(), story);
  EXPECT_EQ(Sel().End(), 0);
  // Even an anchor without a bookmark marks the link as visited.
  EXPECT_TRUE(story->GetHyperlinkInfo(*story->Fields().GetItem(0)).Visited());
}

TEST_F(HyperlinkCommandsFixture, ClicksFollowWithTheModifierKeysUnlessTheHostTakesThem) {
  story->InsertPlainText(0, u"a link");
  control.View().Print();
  CreateHyperlinkCommand(&control, LinkTo(u"https://x.test"), 2, 4).Execute();
  Field& field = *story->Fields().GetItem(0);
  int32_t events = 0;
  // Captured by reference and read at each event, so the loop below decides anew for each click
  // whether the host handles it.
  bool take = false;
  control.OnHyperlinkClick.Add([&](void*, RichTextHyperlinkClickEventArgs& args) {
    ++events;
    EXPECT_NE(args.Hyperlink(), nullptr);
    args.SetHandled(take);
  });
  // The modifiers must match as a whole: 0x6000 contains the bit 0x4000, yet Ctrl with Shift does
  // not follow. With Check false the keys play no part.
  const struct {
    bool Check;
    uint16_t Keys;
    bool Take;
    bool Followed;
  } cases[] = {
      {true, 0x4000, false, true},   // Ctrl-click
      {true, 0, false, false},       // a plain click
      {true, 0x6000, false, false},  // Ctrl and Shift
      {false, 0, false, true},       // Open Hyperlink: no modifier asked for
      {true, 0x4000, true, false},   // the host took it
  };
  for (const auto& c : cases) {
    Opened.clear();
    take = c.Take;
    EXPECT_EQ(HandleHyperlinkClick(&control, field, c.Check, c.Keys), c.Followed);
    EXPECT_EQ(Opened.size(), c.Followed ? 1u : 0u);
  }
  // One event for each of the five rows, so the host hears of clicks too whose modifiers do not
  // lead to following.
  EXPECT_EQ(events, 5);
  EXPECT_EQ(control.HyperlinkLookups.back(), field.Index());
  // Without the API object nothing happens, not even the event.
  control.NoHyperlinkObjects = true;
  Opened.clear();
  EXPECT_FALSE(HandleHyperlinkClick(&control, field, false, 0));
  EXPECT_EQ(events, 5);
  control.NoHyperlinkObjects = false;
  // The last row left this true, and the handler would then take the click from the command below.
  take = false;
  // Open Hyperlink at the caret follows it without modifier keys.
  Select(3, 3);
  // Created through the control by its id, the way a menu would get it. Position 3 falls within
  // the link's field, which begins at 2.
  auto open = control.CreateCommand(RichTextCommandId::OpenHyperlink);
  ASSERT_TRUE(open->CanExecute());
  open->Execute();
  // The list was emptied before the refused click, so this also shows that the address was opened
  // exactly once.
  EXPECT_EQ(Opened, std::vector<String>{u"https://x.test"});
}

TEST_F(HyperlinkCommandsFixture, BookmarksAreReplacedOnlyWhenAgreedAndDeletedOnce) {
  story->InsertPlainText(0, u"one two three");
  control.View().Print();
  Select(0, 3);
  std::vector<String> questions;
  // Builds the callback that stands for the user's reply. The answer is captured by value because
  // agree has returned by the time the form asks, while the questions gather in the test's list.
  auto agree = [&](bool answer) {
    return [&questions, answer](const String& question) {
      questions.push_back(question);
      return answer;
    };
  };
  EXPECT_TRUE(AddBookmarkFromForm(&control, u"  First ", agree(true)));
  ASSERT_EQ(story->Bookmarks().Count(), 1);
  // The blanks around the typed name are dropped before it is stored.
  EXPECT_EQ(story->Bookmarks().GetItem(0)->Name(), u"First");
  EXPECT_TRUE(questions.empty());
  // The same name elsewhere: refused, nothing created; agreed, the old one goes.
  Select(4, 7);
  EXPECT_FALSE(AddBookmarkFromForm(&control, u"First", agree(false)));
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], u"Bookmark with the same name already exists. Replace?");
  // Still the bookmark over "one": a refusal leaves the old one in place as well as creating
  // nothing.
  EXPECT_EQ(story->Bookmarks().GetItem(0)->Start(), 0);
  EXPECT_TRUE(AddBookmarkFromForm(&control, u"First", agree(true)));
  ASSERT_EQ(story->Bookmarks().Count(), 1);
  // The count stays at one while the start moves from 0 to 4, so the old bookmark was removed and
  // the new one covers "two".
  EXPECT_EQ(story->Bookmarks().GetItem(0)->Start(), 4);
  // Another case is another name; an invalid name is not taken.
  EXPECT_TRUE(AddBookmarkFromForm(&control, u"first", agree(false)));
  EXPECT_EQ(story->Bookmarks().Count(), 2);
  // The reply is yes here, so it is the name beginning with a digit that is turned down.
  EXPECT_FALSE(AddBookmarkFromForm(&control, u"1st", agree(true)));
  EXPECT_EQ(story->Bookmarks().Count(), 2);
  // Select, then delete twice: the second raises.
  Bookmark* bookmark = story->Bookmarks().GetItem(0);
  // Moves the caret out of the bookmark, so the selection checked below must come from the
  // command.
  Select(12, 12);
  SelectBookmarkCommand(&control, bookmark).Execute();
  EXPECT_EQ(Sel().NormalizedStart(), bookmark->Start());
  EXPECT_EQ(Sel().NormalizedEnd(), bookmark->End());
  // Read before the deletion, because the message expected from the second attempt quotes it.
  const String name = bookmark->Name();
  DeleteBookmarkCommand(&control, bookmark).Execute();
  EXPECT_EQ(story->Bookmarks().Count(), 1);
  try {
    DeleteBookmarkCommand(&control, bookmark).Execute();
    ADD_FAILURE() << "a deleted bookmark was deleted again";
  } catch (const RichTextException& e) {
    EXPECT_EQ(core::U16(e.what()), u"'" + name + u"' is not a valid value for 'Bookmark'");
  }
}

}  // namespace
}  // namespace qv::wp
