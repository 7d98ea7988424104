// Fields through the document interface: fields made from text, the ranges of their code,
// result and whole stretch, range queries giving new objects, the code view and lock flags
// with their undo, parents, updates, and objects of a removed field.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/strings.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_fields.h"
#include "wordprocessor/api/paragraphs.h"
#include "wordprocessor/api/tests/api_test_support.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {
namespace {

// The text expected from calls on an object whose field has left the story, whichever way the
// object was obtained.
constexpr char kRemovedField[] = "Error: using field paragraph";

// Gives a test its own new document with no shared state, so tests can run in any order. Lengths
// and positions in the tests count the field marks and the closing paragraph mark as well as the
// letters.
class ApiFieldsFixture : public ::testing::Test {
 protected:
  ApiFieldsFixture()
      : model(DocumentModel::CreateNew()),
        document(static_cast<PieceTable*>(model->MainPart()), RichTextDocumentUnit::Inch) {}

  // The text at the start of the story, the history cleared.
  void Start(const char16_t* text) {
    // The text goes in through the interface and leaves steps in the history. Clearing them puts
    // the current index at -1, so the first step a test records has index 0 and an undo can't take
    // the starting text away.
    document.InsertText(*document.CreatePosition(0), text);
    model->History()->Clear();
  }
  // The story's plain text over the range, field marks included.
  static std::string Text(const std::shared_ptr<NativeDocumentRange>& range) {
    // The normalized ends are used because a range may be made with its end first. The piece table
    // comes from the position itself, so the helper also reads ranges of a document other than the
    // fixture's.
    const DocumentModelPosition& from = range->NormalizedStart().Position();
    return core::U8(static_cast<PieceTable*>(from.PieceTable)
                        ->GetPlainText(from, range->NormalizedEnd().Position()));
  }
  // Tests compare start and length through this helper, since two range objects over the same text
  // are still different objects.
  static int32_t From(const std::shared_ptr<NativeDocumentRange>& range) {
    return range->NormalizedStart().LogPosition();
  }
  DocumentHistory& History() { return *model->History(); }
  NativeFieldCollection& Fields() { return *document.Fields(); }

  // Must stay declared before the document: the constructor takes the main piece table from the
  // model, and members are destroyed in reverse order, so the document goes while its model still
  // exists.
  std::unique_ptr<DocumentModel> model;
  NativeDocument document;
};

TEST_F(ApiFieldsFixture, AFieldMadeFromARangeIsTheMirrorsObjectOverThatText) {
  // The two ends are passed in both orders, as a range made backwards must give the same field. A
  // fresh model in each round keeps the positions and the item index equal.
  for (const bool endFirst : {false, true}) {
    SCOPED_TRACE(endFirst ? "made end first" : "made start first");
    std::unique_ptr<DocumentModel> own = DocumentModel::CreateNew();
    NativeDocument doc(static_cast<PieceTable*>(own->MainPart()), RichTextDocumentUnit::Inch);
    doc.InsertText(*doc.CreatePosition(0), u"at DATE now");
    const int32_t before = doc.Fields()->Count();
    // In "at DATE now" the word starts at 3, after "at" and a space, and ends before 7, so the
    // range covers four letters.
    std::shared_ptr<NativeDocumentPosition> from = doc.CreatePosition(3);
    std::shared_ptr<NativeDocumentPosition> to = doc.CreatePosition(7);
    const NativeDocumentRange range =
        endFirst ? NativeDocumentRange(to, from) : NativeDocumentRange(from, to);
    std::shared_ptr<IRichTextField> field = doc.Fields()->CreateField(range);
    ASSERT_TRUE(field);
    EXPECT_EQ(Text(field->CodeRange()), "DATE");
    EXPECT_EQ(doc.Fields()->Count(), before + 1);
    // This compares object identity: the object returned by the creation is the one the collection
    // keeps for index 0.
    EXPECT_EQ(doc.Fields()->GetItem(0), field);
    // Made from text, a field shows its code and has no result yet.
    EXPECT_TRUE(field->ShowCodes());
    // An empty result still has a range: it lies between the code's end mark and the result end
    // mark, which here stand next to each other.
    EXPECT_EQ(field->ResultRange()->Length(), 0);
  }
}

TEST_F(ApiFieldsFixture, CodeResultAndWholeRangesOfAField) {
  Start(u"ab");
  // " PAGE " with the result "3", and a field with an empty result.
  std::shared_ptr<IRichTextField> page =
      Fields().CreateField(*document.CreatePosition(1), u" PAGE ");
  // The result is empty at this moment, so its start is the gap before the result end mark. Text
  // inserted there becomes the result, and not part of the code or of the text after the field.
  document.InsertText(page->ResultRange()->Start(), u"3");
  std::shared_ptr<IRichTextField> empty =
      Fields().CreateField(*document.CreatePosition(0), u"SEQ a");

  struct Case {
    const char* what;
    std::shared_ptr<IRichTextField> field;
    std::string code, result;
    int32_t wholeLength;
  };
  // The whole length is code plus result plus three marks: 6 + 1 + 3 = 10 for the page field and 5
  // + 0 + 3 = 8 for the empty one.
  for (const Case& c :
       {Case{"page", page, " PAGE ", "3", 10}, Case{"empty", empty, "SEQ a", "", 8}}) {
    SCOPED_TRACE(c.what);
    std::shared_ptr<NativeDocumentRange> code = c.field->CodeRange();
    std::shared_ptr<NativeDocumentRange> result = c.field->ResultRange();
    std::shared_ptr<NativeDocumentRange> whole = c.field->Range();
    EXPECT_EQ(Text(code), c.code);
    EXPECT_EQ(code->Length(), static_cast<int32_t>(c.code.size()));
    EXPECT_EQ(Text(result), c.result);
    EXPECT_EQ(result->Length(), static_cast<int32_t>(c.result.size()));
    EXPECT_EQ(whole->Length(), c.wholeLength);
    // Start mark, code, end mark, result, result end mark.
    EXPECT_EQ(From(code), From(whole) + 1);
    // The added 1 is the code's end mark. For the page field, which starts at 9, the code starts
    // at 10 and is 6 long, so the result starts at 10 + 6 + 1 = 17.
    EXPECT_EQ(From(result), From(code) + code->Length() + 1);
    // The closing mark belongs to the field: 9 + 10 and 17 + 1 + 1 both give 19 for the page
    // field.
    EXPECT_EQ(From(whole) + whole->Length(), From(result) + result->Length() + 1);
    // Every call gives a new range.
    EXPECT_NE(c.field->Range(), whole);
  }
  // The earlier field sits before "a"; the later one moved by its marks.
  EXPECT_EQ(From(empty->Range()), 0);
  // The page field was made at position 1 and the other field then put 8 positions before it, so
  // the same object now reports 1 + 8 = 9.
  EXPECT_EQ(From(page->Range()), 9);
}

TEST_F(ApiFieldsFixture, CreatingAFieldFromCodeIsOneUndoStep) {
  Start(u"ab");
  // The code holds a paragraph break, so this one call inserts text, splits a paragraph and adds
  // the marks. Together they must make a single history step.
  Fields().CreateField(*document.CreatePosition(1), u"SEQ x\r\\* ARABIC");
  EXPECT_EQ(History().CurrentIndex(), 0);
  // The break inside the code is a real paragraph mark of the story, hence two paragraphs where
  // "ab" had one.
  EXPECT_EQ(document.Paragraphs()->Count(), 2);
  History().Undo();
  // One undo must take away the marks, the code text and the split together, leaving the text as
  // it was before the call.
  EXPECT_EQ(Fields().Count(), 0);
  EXPECT_EQ(Text(document.Range()), "ab\r");

  // A position of another story changes nothing.
  std::unique_ptr<DocumentModel> other = DocumentModel::CreateNew();
  NativeDocument otherDocument(static_cast<PieceTable*>(other->MainPart()),
                               RichTextDocumentUnit::Inch);
  // Only the raising of an error is checked here, not its wording. Both ways of creating a field
  // are tried, from a position with code and from a range.
  EXPECT_NE(ErrorText([&] { Fields().CreateField(*otherDocument.CreatePosition(0), u"DATE"); }),
            "no error");
  EXPECT_NE(ErrorText([&] { Fields().CreateField(*otherDocument.CreateRange(0, 0)); }), "no error");
  EXPECT_EQ(Text(document.Range()), "ab\r");
  // The index is still where the undo left it, so the refused calls recorded no step in this
  // document either.
  EXPECT_EQ(History().CurrentIndex(), -1);
}

TEST_F(ApiFieldsFixture, GetAnswersNewObjectsOverTheFieldsWhollyInTheRange) {
  Start(u"one two three");
  auto a = Fields().CreateField(*document.CreateRange(0, 3));  // "one"
  // "two" starts at 4 in the typed text. The first field's start mark, code end mark and result
  // end mark all come before it, so it is now at 4 + 3 = 7.
  auto b = Fields().CreateField(*document.CreateRange(7, 3));  // "two", after a's 3 marks
  const int32_t bStart = From(b->Range());

  struct Case {
    const char* what;
    int32_t start, end;
    int32_t count;
  };
  // The length counts the closing paragraph mark, so the range from 0 to here takes in the whole
  // story.
  const int32_t end = document.Length();
  // A field is found only when its start mark and its last mark both lie in the range. Starting at
  // 1 cuts off the first field's start mark and leaves just the second. The range from 0 to 7
  // holds the first field, which fills 0 to 6, and stops before the second one's start mark at 7.
  for (const Case& c : {Case{"whole story", 0, end, 2}, Case{"from a's code", 1, end, 1},
                        Case{"a alone", 0, bStart, 1}, Case{"empty, between", bStart, bStart, 0},
                        Case{"b's code to the end", bStart + 1, end, 0}}) {
    SCOPED_TRACE(c.what);
    auto found = Fields().Get(*document.CreateRange(c.start, c.end - c.start));
    ASSERT_EQ(found->Count(), c.count);
    // Fields come back in story order, and their starts identify them, as the objects themselves
    // differ from those held by the collection.
    if (c.count == 2) {
      EXPECT_EQ(From(found->GetItem(0)->Range()), From(a->Range()));
      EXPECT_EQ(From(found->GetItem(1)->Range()), bStart);
    }
    if (c.count > 0) {
      EXPECT_NE(found->GetItem(0), a);
      EXPECT_NE(found->GetItem(0), b);
    }
    // An index equal to the count is already out of range and raises an error instead of giving
    // null. With no field found, this is index 0.
    EXPECT_THROW(found->GetItem(c.count), core::Exception);
  }
  // Two queries, two objects for the same field.
  auto first = Fields().Get(*document.Range())->GetItem(0);
  auto second = Fields().Get(*document.Range())->GetItem(0);
  EXPECT_NE(first, second);
  EXPECT_EQ(From(first->Range()), From(second->Range()));

  // The answer is a list only: it makes no fields.
  auto detached = std::dynamic_pointer_cast<NativeFieldCollection>(Fields().Get(*document.Range()));
  ASSERT_TRUE(detached);
  // The list has the same class as the document's collection, so the call compiles and is refused
  // only when it runs. The count checked afterwards shows the story kept its two fields.
  EXPECT_EQ(ErrorText([&] { detached->CreateField(*document.CreateRange(0, 1)); }),
            "An internal error occurred");
  EXPECT_EQ(Fields().Count(), 2);
}

TEST_F(ApiFieldsFixture, FlagsRecordAnUndoStepOnlyWhenTheyChange) {
  Start(u"SYMBOL 65");
  auto field = Fields().CreateField(*document.CreateRange(0, 9));
  // The creation of the field is dropped from the history, so the undo in the loop can reach only
  // the flag's own step.
  model->History()->Clear();
  struct Case {
    const char* what;
    bool (IRichTextField::*get)() const;
    void (IRichTextField::*set)(bool);
  };
  for (const Case& c :
       {Case{"ShowCodes", &IRichTextField::ShowCodes, &IRichTextField::SetShowCodes},
        Case{"Locked", &IRichTextField::Locked, &IRichTextField::SetLocked}}) {
    SCOPED_TRACE(c.what);
    // The present value is read instead of assumed, because the flags need not start alike: a
    // field made from text already shows its codes.
    const bool was = ((*field).*c.get)();
    const int32_t steps = History().CurrentIndex();
    ((*field).*c.set)(was);
    // Writing the value a flag already has must leave no step, or the user would have to undo
    // something that changed nothing.
    EXPECT_EQ(History().CurrentIndex(), steps);
    ((*field).*c.set)(!was);
    EXPECT_EQ(((*field).*c.get)(), !was);
    EXPECT_EQ(History().CurrentIndex(), steps + 1);
    History().Undo();
    // The object stays usable through the undo, because a flag's step changes the field in place
    // and doesn't remove it.
    EXPECT_EQ(((*field).*c.get)(), was);
  }
}

TEST_F(ApiFieldsFixture, UpdatesCalculateResultsAndPassOverLockedFields) {
  Start(u"x");
  // Nothing to update: nothing changes and nothing is recorded.
  Fields().Update();
  EXPECT_EQ(History().Count(), 0);
  EXPECT_EQ(Text(document.Range()), "x\r");

  auto a = Fields().CreateField(*document.CreatePosition(1), u"SYMBOL 65");
  // One less than the length is the place before the closing paragraph mark, so the second field
  // is appended to the paragraph.
  auto b = Fields().CreateField(*document.CreatePosition(document.Length() - 1), u"SYMBOL 66");
  // The lock must be set before the collection's update below, which would otherwise fill in this
  // result too.
  b->SetLocked(true);
  Fields().Update();
  // The code gives a character number, and 65 is "A". The locked field keeps the empty result it
  // was made with.
  EXPECT_EQ(Text(a->ResultRange()), "A");
  EXPECT_EQ(Text(b->ResultRange()), "");

  auto c = Fields().CreateField(*document.CreatePosition(0), u"SYMBOL 67");
  // Updating through one field's object is enough to calculate its result, with no call to the
  // collection. The new field stands before the other two, whose objects go on following their own
  // fields.
  c->Update();
  EXPECT_EQ(Text(c->ResultRange()), "C");
  b->SetLocked(false);
  // Once unlocked, the field calculates its result as usual: the earlier pass skipped it and left
  // nothing behind that blocks this one.
  b->Update();
  EXPECT_EQ(Text(b->ResultRange()), "B");
}

TEST_F(ApiFieldsFixture, ParentIsANewObjectOverTheEnclosingField) {
  Start(u"IF 1 = 1 PAGE 0");
  auto inner = Fields().CreateField(*document.CreateRange(9, 4));  // "PAGE"
  // The inner field is made first and the outer one put around it. Taking one off the length
  // leaves the closing paragraph mark outside, while the inner field's three marks are already
  // counted in it.
  auto outer = Fields().CreateField(*document.CreateRange(0, document.Length() - 1));
  // A field with no other around it answers null instead of raising an error.
  EXPECT_EQ(outer->Parent(), nullptr);
  auto one = inner->Parent();
  auto two = inner->Parent();
  ASSERT_TRUE(one);
  ASSERT_TRUE(two);
  EXPECT_NE(one, two);
  EXPECT_NE(one, outer);
  // Start and length are compared because identity can't be: a parent is a new object at each
  // call, yet must stand for the same field.
  EXPECT_EQ(From(one->Range()), From(outer->Range()));
  EXPECT_EQ(one->Range()->Length(), outer->Range()->Length());
}

TEST_F(ApiFieldsFixture, ObjectsOfARemovedFieldRaiseAndHaveNoParent) {
  Start(u"IF 1 = 1 PAGE 0 tail");
  auto inner = Fields().CreateField(*document.CreateRange(9, 4));
  // The expression before " tail" has 15 letters and spaces, and the inner field added 3 marks, so
  // 18 positions take in the inner field whole and stop before the space.
  auto outer = Fields().CreateField(*document.CreateRange(0, 15 + 3));
  auto parent = inner->Parent();
  // This object comes from a range query, and the parent above from a call on the inner field.
  // Both are taken before the removal to show that objects held outside the collection notice it
  // as well.
  auto queried = Fields().Get(*document.Range())->GetItem(1);
  ASSERT_TRUE(parent);
  // Deleting the outer field's whole range takes the nested field with it, so one call removes
  // both fields.
  document.Delete(*outer->Range());
  EXPECT_EQ(Fields().Count(), 0);
  EXPECT_EQ(Text(document.Range()), " tail\r");

  // The mirror's objects, a parent and an object of a query alike.
  const int32_t steps = History().CurrentIndex();
  for (const auto& field : {outer, inner, parent, queried}) {
    EXPECT_EQ(ErrorText([&] { field->Range(); }), kRemovedField);
    EXPECT_EQ(ErrorText([&] { field->CodeRange(); }), kRemovedField);
    EXPECT_EQ(ErrorText([&] { field->ResultRange(); }), kRemovedField);
    EXPECT_EQ(ErrorText([&] { field->SetShowCodes(true); }), kRemovedField);
    EXPECT_EQ(ErrorText([&] { field->Update(); }), kRemovedField);
    // The parent is the exception among these calls: for a removed field it answers null and
    // doesn't raise.
    EXPECT_EQ(field->Parent(), nullptr);
  }
  // The refused setter and updates in the loop have added no history step.
  EXPECT_EQ(History().CurrentIndex(), steps);
}

}  // namespace
}  // namespace qv::wp
