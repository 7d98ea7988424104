/*
 * Checks a workbook from the outside: the captions, order and active index of its sheets, how its
 * changes are batched and announced, what its names and metadata do, and how protection asks for a
 * password. The tests build their own workbook, drive it through its public calls and read the
 * result back from sheets, counters and listeners. Changes collect between BeginUpdate and
 * EndUpdate and reach listeners and the OnDataChanged event as one notice. Listeners are stack
 * objects registered by pointer, so they have to be off the list before they go out of scope. Time
 * and dialogs are replaced by a plain counter and a recorder, so nothing waits for a clock or a
 * user.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exception.h"
#include "platform/ui/services/message_dialog.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/protection.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "tests/support/message_dialogs.h"

namespace qv::sheet {
namespace {

// Counts what the workbook tells a full listener.
class CountingListener final : public ISpreadSheetListener, public ISpreadSheetListener2 {
 public:
  void DataChanged(CustomSpreadSheet*) override { ++DataChanges; }
  void ActiveSheetChanged(CustomSpreadSheet*) override { ++ActiveChanges; }
  void DefinedNamesChanged(CustomSpreadSheet*) override { ++NameChanges; }
  int DataChanges = 0;
  int ActiveChanges = 0;
  int NameChanges = 0;
};

// Knows only data changes, and leaves the list during its first call.
class LeavingListener final : public ISpreadSheetListener {
 public:
  // Holds the workbook by reference because it must later call back into it, so the workbook has
  // to be declared first and outlive the listener.
  explicit LeavingListener(CustomSpreadSheet& book) : book_(book) {}
  void DataChanged(CustomSpreadSheet*) override {
    ++Calls;
    // The removal happens while the workbook is still in the middle of notifying, so the notifying
    // loop has to survive a list that shrinks under it.
    book_.RemoveListener(this);
  }
  int Calls = 0;

 private:
  CustomSpreadSheet& book_;
};

// Reads the captions in index order, so one comparison checks names, order and count together. A
// workbook without sheets gives an empty vector.
std::vector<String> Captions(const CustomSpreadSheet& book) {
  std::vector<String> out;
  for (int32_t i = 0; i < book.SheetCount(); ++i) out.push_back(book.Sheets(i)->GetCaption());
  return out;
}

TEST(WorkbookSheets, DefaultCaptionsReuseTheSmallestFreeNumber) {
  CustomSpreadSheet book;
  EXPECT_EQ(Captions(book), std::vector<String>{u"Sheet1"});
  // ClearAll leaves no sheet at all and the index at -1, unlike CreateNew, which ends with a fresh
  // Sheet1.
  book.ClearAll();
  EXPECT_EQ(book.SheetCount(), 0);
  EXPECT_EQ(book.ActiveSheetIndex(), -1);
  for (int i = 0; i < 3; ++i) book.AddSheet();
  EXPECT_EQ(Captions(book), (std::vector<String>{u"Sheet1", u"Sheet2", u"Sheet3"}));
  // The first sheet added to the empty workbook became active, and the two added after it did not
  // take that over.
  EXPECT_EQ(book.ActiveSheetIndex(), 0);
  // Removing Sheet2 frees the number 2 while 1 and 3 stay taken, so the next default caption is
  // Sheet2 and not Sheet4.
  book.DeleteSheet(book.GetSheetByName(u"Sheet2"));
  EXPECT_EQ(book.AddSheet()->GetCaption(), u"Sheet2");
  // The same caption in any letter case gives the existing sheet.
  EXPECT_EQ(book.AddSheet(u"SHEET3"), book.GetSheetByName(u"Sheet3"));
  // Three less one deleted plus one added is three: asking for SHEET3 added nothing.
  EXPECT_EQ(book.SheetCount(), 3);
}

TEST(WorkbookSheets, LongCaptionsAreCutAndNumberedWithinTheLimit) {
  CustomSpreadSheet book;
  const String forty(40, u'x');
  EXPECT_EQ(book.AddSheet(forty)->GetCaption(), String(31, u'x'));
  // Cut to 31 characters this text equals the first caption, so a number is needed. It replaces
  // the last character instead of being appended: 30 times x and the digit make 31 again.
  const String second = book.AddSheet(String(39, u'x') + u"y")->GetCaption();
  EXPECT_EQ(second, String(30, u'x') + u"1");
  // This one also shrinks to 31 times x, and the number 1 is already in use, so it gets 2.
  const String third = book.AddSheet(String(38, u'x') + u"yz")->GetCaption();
  EXPECT_EQ(third, String(30, u'x') + u"2");
  EXPECT_LE(third.size(), 31u);
}

TEST(WorkbookSheets, CaptionRules) {
  CustomSpreadSheet book;
  SpreadSheetCustomView* a = book.Sheets(0);
  SpreadSheetCustomView* b = book.AddSheet(u"Data");
  // Outer apostrophes are dropped, and each forbidden character becomes one space, so the closing
  // bracket, star and question mark leave three trailing spaces that are kept. The last input has
  // 32 characters. The cut to 31 leaves an apostrophe at the end, which then goes too, so 30
  // remain. Trimming before the cut would leave that apostrophe in place.
  const struct {
    const char16_t* input;
    const char16_t* stored;
  } cases[] = {
      {u"'Quoted'", u"Quoted"},
      {u"a/b:c", u"a b c"},
      {u"sheet[1]*?", u"sheet 1   "},
      {u"012345678901234567890123456789'x", u"012345678901234567890123456789"},
  };
  for (const auto& c : cases) {
    a->SetCaption(c.input);
    EXPECT_EQ(a->GetCaption(), c.stored) << core::U8(c.input);
  }
  a->SetCaption(u"Summary");
  a->SetCaption(u"SUMMARY");  // a change of case alone is ignored
  EXPECT_EQ(a->GetCaption(), u"Summary");
  // Captions are compared without regard to case across sheets, so this clashes with Summary. The
  // throw comes before anything is stored, and the sheet keeps its old caption.
  EXPECT_THROW(b->SetCaption(u"summary"), core::AbortException);
  EXPECT_EQ(b->GetCaption(), u"Data");
  // The space is what makes this caption need quoting in a reference; the single word Summary does
  // not.
  b->SetCaption(u"My Data");
  EXPECT_TRUE(b->IsCaptionMustBeEscaped());
  EXPECT_EQ(b->EscapeSetting(), DefaultBoolean::bTrue);
  EXPECT_FALSE(a->IsCaptionMustBeEscaped());
}

TEST(WorkbookSheets, ActiveSheetFollowsVisibleSheets) {
  CustomSpreadSheet book;
  book.AddSheet();
  book.AddSheet();
  book.AddSheet();  // Sheet1..Sheet4
  CountingListener listener;
  book.AddListener(&listener);
  book.Sheets(2)->SetVisible(false);
  // Index 2 is hidden, so the request is not refused but moved to a sheet that can be shown.
  book.SetActiveSheetIndex(2);
  EXPECT_EQ(book.ActiveSheetIndex(), 1);  // the nearest visible sheet before it
  book.Sheets(0)->SetVisible(false);
  book.Sheets(1)->SetVisible(false);
  EXPECT_EQ(book.ActiveSheetIndex(), 3);  // none before: the first visible one
  EXPECT_EQ(book.VisibleSheetCount(), 1);
  // A hidden sheet has no place on screen, which its bounds report as -1 on all four sides, and
  // invalidating it is not counted.
  EXPECT_EQ(book.Sheets(0)->Bounds(), (core::Rect{-1, -1, -1, -1}));
  book.Sheets(0)->Invalidate();
  EXPECT_EQ(book.Sheets(0)->InvalidateCount(), 0);
  book.Sheets(3)->SetVisible(false);
  EXPECT_EQ(book.ActiveSheetIndex(), -1);
  EXPECT_EQ(book.ActiveSheet(), nullptr);
  // The index went from 0 to 1, then to 3, then to -1. A lower bound is used so that extra notices
  // do not fail the test.
  EXPECT_GE(listener.ActiveChanges, 3);

  book.Sheets(1)->SetVisible(true);
  book.Sheets(2)->SetVisible(true);
  book.Sheets(2)->SetActive(false);  // any value activates
  EXPECT_EQ(book.ActiveSheetIndex(), 2);
  // After the deletion the former fourth sheet, still hidden, stands at index 2. Applying 2 again
  // therefore falls back to the visible sheet at index 1.
  book.DeleteSheet(book.Sheets(2));  // the active sheet goes: the index is applied afresh
  EXPECT_EQ(book.ActiveSheet(), book.Sheets(1));
  // The listener is destroyed before the workbook, which would otherwise be left with a dangling
  // pointer.
  book.RemoveListener(&listener);
}

TEST(WorkbookSheets, InsertAndMoveSheets) {
  CustomSpreadSheet book;
  book.AddSheet();
  SpreadSheetCustomView* inserted = book.InsertSheet(0, u"First");
  EXPECT_EQ(Captions(book), (std::vector<String>{u"First", u"Sheet1", u"Sheet2"}));
  EXPECT_EQ(book.ActiveSheet(), inserted);
  // The active sheet is followed as an object, not as a position: it moves from index 0 to 2 and
  // stays active.
  inserted->SetIndex(2);
  EXPECT_EQ(Captions(book), (std::vector<String>{u"Sheet1", u"Sheet2", u"First"}));
  EXPECT_EQ(book.ActiveSheet(), inserted);
  // Under protection an insertion gives null instead of throwing, so callers must check the
  // result.
  book.OptionsProtection().SetProtected(true);
  EXPECT_EQ(book.InsertSheet(), nullptr);
  EXPECT_EQ(book.SheetCount(), 3);
}

TEST(WorkbookBatches, OneDataChangedPerBatchAndCancelDropsChanges) {
  CustomSpreadSheet book;
  CountingListener listener;
  LeavingListener leaving(book);
  book.AddListener(&listener);
  book.AddListener(&leaving);
  int events = 0;
  book.OnDataChanged = [&](CustomSpreadSheet*) { ++events; };
  SpreadSheetCustomView* sheet = book.Sheets(0);
  book.BeginUpdate();
  // Ten changes are queued while the lock is held; the checks below expect a single notice for
  // them, sent by EndUpdate.
  for (int i = 0; i < 10; ++i) sheet->AddChanges({SpreadSheetChange::sscData});
  EXPECT_EQ(events, 0);
  book.EndUpdate();
  EXPECT_EQ(events, 1);
  EXPECT_EQ(listener.DataChanges, 1);
  EXPECT_EQ(leaving.Calls, 1);
  EXPECT_TRUE(book.Modified() == false);  // data alone does not mark the workbook modified

  book.BeginUpdate();
  book.AddChanges({SpreadSheetChange::sscData});
  // CancelUpdate releases the lock like EndUpdate but throws the collected changes away, so the
  // counters stay at 1.
  book.CancelUpdate();
  EXPECT_EQ(events, 1);
  EXPECT_EQ(listener.DataChanges, 1);

  // A sheet's own lock holds its changes until its last EndUpdate.
  sheet->BeginUpdate();
  // The sscModified flag is what sets Modified on the workbook; the earlier batch with sscData
  // alone left it false.
  sheet->AddChanges({SpreadSheetChange::sscData, SpreadSheetChange::sscModified});
  EXPECT_EQ(events, 1);
  sheet->EndUpdate();
  EXPECT_EQ(events, 2);
  EXPECT_TRUE(book.Modified());
  EXPECT_EQ(leaving.Calls, 1);  // it left during its call
  book.RemoveListener(&listener);
}

TEST(WorkbookBatches, ObjectListsReportTheirChanges) {
  CustomSpreadSheet book;
  CountingListener listener;
  book.AddListener(&listener);
  SpreadSheetDefinedNames& names = book.DefinedNames();
  for (const char16_t* name : {u"A", u"B", u"C"}) names.Add(name, {}, book.Sheets(0));
  // Adding the names has already raised the counter, so the deletion is measured against this
  // starting value.
  const int before = listener.NameChanges;
  // Deleting the object is enough to take it off the list and report the change; no separate
  // removal call is made.
  delete names.GetItem(1);
  EXPECT_EQ(names.Count(), 2);
  EXPECT_EQ(listener.NameChanges, before + 1);
  EXPECT_EQ(names.GetItem(5), nullptr);

  int events = 0;
  book.OnDataChanged = [&](CustomSpreadSheet*) { ++events; };
  book.BeginUpdate();
  names.Clear();
  book.EndUpdate();
  EXPECT_EQ(events, 1);
  EXPECT_EQ(names.Count(), 0);

  // A sheet's names get workbook scope when it goes.
  SpreadSheetCustomView* extra = book.AddSheet(u"Extra");
  SpreadSheetDefinedName* scoped = names.Add(u"Local", {}, extra);
  // The link is taken while the sheet exists. It outlives the sheet, and afterwards its GetObject
  // gives a marker for an invalid object, which has to be tested with IsInvalid.
  std::shared_ptr<ISpreadSheetObjectLink> link = extra->GetObjectLink();
  book.DeleteSheet(extra);
  EXPECT_EQ(scoped->Scope(), nullptr);
  EXPECT_TRUE(SpreadSheetInvalidObject::IsInvalid(link->GetObject()));
  book.RemoveListener(&listener);
}

TEST(WorkbookBatches, NewDocumentsAndMetadata) {
  CustomSpreadSheet book;
  book.AddSheet(u"Extra");
  EXPECT_TRUE(book.Modified());
  EXPECT_TRUE(book.MetadataAggregator().Pending());
  // Runs the pending metadata update at once rather than after its delay, so the date and user
  // name can be checked here.
  book.MetadataAggregator().ForceProcess();
  EXPECT_GT(book.OptionsMetadata().Date(SpreadSheetOptionsMetadata::LastModified), 0);
  EXPECT_FALSE(book.OptionsMetadata().Text(SpreadSheetOptionsMetadata::LastModifiedBy).empty());
  book.CreateNew();
  EXPECT_EQ(Captions(book), std::vector<String>{u"Sheet1"});
  EXPECT_FALSE(book.Modified());
  EXPECT_EQ(book.OptionsMetadata().Date(SpreadSheetOptionsMetadata::LastModified), 0);
  // The new document still has metadata, although its last modified date is back at 0.
  EXPECT_TRUE(book.OptionsMetadata().HasData());
  // An expression can be evaluated without being put in a cell, and the sum comes back as a
  // floating point value.
  EXPECT_TRUE(core::VariantEquals(book.EvaluateExpression(u"=1+1"), core::Variant(2.0)));
}

TEST(ChangeAggregator, OneCallAfterASeries) {
  uint32_t now = 1000;
  int calls = 0;
  SpreadSheetChangeAggregator aggregator([&] { ++calls; }, 300);
  // The clock is a plain variable, so the test decides how much time passes between ticks.
  aggregator.TickCount = [&] { return now; };
  // Changes fall at 1000, 1100, 1200, 1300 and 1400, each followed by a tick 100 ms later. Each
  // change restarts the wait of 300 ms; counted from the first one, the tick at 1300 would already
  // have fired.
  for (int i = 0; i < 5; ++i) {
    aggregator.Changed();
    now += 100;
    aggregator.TimerTick();  // a tick between the changes finds too little time passed
  }
  EXPECT_EQ(calls, 0);
  now += 150;  // 250 ms after the fifth change
  aggregator.TimerTick();
  EXPECT_EQ(calls, 0);
  // The clock now shows 1700, exactly 300 ms after the last change, and reaching the interval is
  // enough. The tick after that finds nothing pending.
  now += 50;
  aggregator.TimerTick();
  EXPECT_EQ(calls, 1);
  aggregator.TimerTick();
  EXPECT_EQ(calls, 1);

  aggregator.Changed();
  // Flush forgets the pending change without making the call, so even a tick a second later does
  // nothing.
  aggregator.Flush();
  now += 1000;
  aggregator.TimerTick();
  EXPECT_EQ(calls, 1);
  aggregator.Changed();
  // ForceProcess makes the call without waiting, but just for a pending change: the second one
  // adds nothing.
  aggregator.ForceProcess();
  aggregator.ForceProcess();
  EXPECT_EQ(calls, 2);
}

TEST(WorkbookProtection, UnprotectAsksForThePassword) {
  CustomSpreadSheet book;
  {
    // Answers the dialogs in place of a user and records the prompts. It lives to the end of this
    // block, so the event test below runs without it.
    test::MessageDialogRecorder presenter;
    presenter.Result = platform::ui::ModalResult::None;
    presenter.InputTexts = {u"secret"};
    book.Protect();
    ASSERT_TRUE(book.OptionsProtection().Protected());
    EXPECT_TRUE(book.OptionsProtection().ProtectionInfo() != nullptr);

    presenter.InputTexts = {u"wrong"};
    try {
      book.Unprotect();
      // Reached only if the wrong password was accepted without a throw.
      ADD_FAILURE();
    } catch (const SpreadSheetInvalidPasswordError& e) {
      EXPECT_EQ(e.Message(), u"The password you supplied is not correct.");
    }
    EXPECT_TRUE(book.OptionsProtection().Protected());
    // With no text to give, the prompt counts as cancelled. Unlike a wrong password this raises no
    // error, and the protection stays.
    presenter.InputTexts.clear();  // cancelled
    book.Unprotect();
    EXPECT_TRUE(book.OptionsProtection().Protected());
    presenter.InputTexts = {u"secret"};
    book.Unprotect();
    EXPECT_FALSE(book.OptionsProtection().Protected());
    EXPECT_EQ(book.OptionsProtection().ProtectionInfo(), nullptr);
    for (const auto& prompt : presenter.Inputs) EXPECT_TRUE(prompt.password);
  }

  // Readers of encrypted files ask the event first.
  book.OnGetPassword = [](CustomSpreadSheet*, String& password) {
    password = u"from event";
    return true;
  };
  String password;
  // The handler returns true to say that it supplied a password, and its text is passed on as it
  // is.
  EXPECT_TRUE(book.RequestPassword(password));
  EXPECT_EQ(password, u"from event");
}

}  // namespace
}  // namespace qv::sheet
