/*
 * Checks the argument classes passed to event handlers and the multicast event that calls those
 * handlers. The mail merge arguments get their documents on demand: a call to Document() goes to
 * the owner, which makes a container for a model, and the result is kept until Clear. FakeOwner
 * records these requests, so the tests can tell a kept container from a new one by its count. The
 * later tests cover default values, results a handler hands back through its arguments, and the
 * order in which handlers run.
 */
#include "wordprocessor/model/units/events.h"

#include <gtest/gtest.h>

namespace qv::wp {
namespace {

class FakeContainer : public IRichTextDocumentContainer {
 public:
  explicit FakeContainer(std::shared_ptr<IRichTextDocument> document)
      : document_(std::move(document)) {}
  std::shared_ptr<IRichTextDocument> Document() override { return document_; }

 private:
  std::shared_ptr<IRichTextDocument> document_;
};

// Counts the containers it makes; each gets a distinct document handle.
class FakeOwner : public IInnerRichTextDocumentContainerOwner {
 public:
  int Created = 0;
  std::vector<CustomDocumentModel*> Models;
  std::shared_ptr<IRichTextDocumentContainer> CreateDocumentContainer(
      CustomDocumentModel* model) override {
    ++Created;
    Models.push_back(model);
    // A stand-in document that owns nothing: only its identity matters here.
    static int identities[16];
    // The aliasing constructor with an empty owner gives a non-null pointer without a deleter, so
    // releasing the handle frees nothing. The address must not be dereferenced as a document.
    // Created is already raised here, so the first container takes slot 1, and slots repeat after
    // 16 containers.
    auto handle = std::shared_ptr<IRichTextDocument>(
        std::shared_ptr<void>(), reinterpret_cast<IRichTextDocument*>(&identities[Created % 16]));
    return std::make_shared<FakeContainer>(handle);
  }
};

// Gives a stable, distinct address for n from 0 to 3, to be compared but not dereferenced as a
// model.
CustomDocumentModel* FakeModel(int n) {
  static int models[4];
  return reinterpret_cast<CustomDocumentModel*>(&models[n]);
}

TEST(ModelEvents, MailMergeDocumentsAreMadeOnceUntilClear) {
  FakeOwner owner;
  MailMergeStartedEventArgs args(&owner, FakeModel(0));
  EXPECT_FALSE(args.Cancel());
  const auto first = args.Document();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(args.Document(), first);
  EXPECT_EQ(owner.Created, 1);
  EXPECT_EQ(owner.Models[0], FakeModel(0));
  // Clear drops the kept container, so the next Document() asks the owner again and Created goes
  // from 1 to 2.
  args.Clear();
  EXPECT_NE(args.Document(), nullptr);
  EXPECT_EQ(owner.Created, 2);

  // Without a model the answer is null and the owner is not asked, which is why Created stays at
  // 2.
  MailMergeFinishedEventArgs noModel(&owner, nullptr);
  EXPECT_EQ(noModel.Document(), nullptr);
  EXPECT_EQ(owner.Created, 2);
  noModel.SetOperationDescription(u"Merging");
  EXPECT_EQ(noModel.OperationDescription(), u"Merging");
}

TEST(ModelEvents, RecordArgumentsKeepOneContainerEach) {
  FakeOwner owner;
  MailMergeRecordStartedEventArgs args(&owner, FakeModel(1), FakeModel(2));
  const auto target = args.Document();
  const auto record = args.RecordDocument();
  EXPECT_NE(target, record);
  EXPECT_EQ(args.Document(), target);
  EXPECT_EQ(args.RecordDocument(), record);
  EXPECT_EQ(owner.Created, 2);
  // Index 1 holds the record's model because Document() was called before RecordDocument();
  // swapping those calls would swap the entries.
  EXPECT_EQ(owner.Models[1], FakeModel(2));
  args.Clear();
  // Created rises by one, from 2 to 3: after Clear, asking for the record document does not also
  // make the target document again.
  args.RecordDocument();
  EXPECT_EQ(owner.Created, 3);
  MailMergeRecordFinishedEventArgs withoutRecord(&owner, FakeModel(1), nullptr);
  EXPECT_EQ(withoutRecord.RecordDocument(), nullptr);
}

TEST(ModelEvents, ArgumentDefaultsAndComputedFlags) {
  // 0x6000 is 0x4000 plus 0x2000, so two modifier flags are set at once and 0x8000 is clear.
  const RichTextHyperlinkClickEventArgs click(nullptr, 0x6000);
  EXPECT_TRUE(click.Control());
  EXPECT_TRUE(click.Shift());
  EXPECT_FALSE(click.Alt());
  EXPECT_TRUE(RichTextHyperlinkClickEventArgs(nullptr, 0x8000).Alt());

  RichTextShortCutEventArgs shortcut(RichTextCommandId::None, 0x41, false,
                                     ShiftState{ShiftState::ssCtrl});
  EXPECT_TRUE(shortcut.Allow());
  EXPECT_FALSE(shortcut.Handled());
  EXPECT_TRUE(shortcut.Shift().Contains(ShiftState::ssCtrl));
  EXPECT_EQ(shortcut.KeyData(), 0x41);
  EXPECT_EQ(PageFormattedEventArgs(3).PageIndex(), 3);

  const ArgumentList arguments;
  CalculateDocumentVariableEventArgs variable(u"Total", &arguments);
  EXPECT_EQ(variable.Arguments(), &arguments);
  EXPECT_FALSE(variable.Handled());
  CalculateDocumentVariableEvent calculate;
  // The handler receives the arguments by reference, so what it sets is readable in the caller's
  // object after Invoke.
  calculate.Add([](void*, CalculateDocumentVariableEventArgs& a) {
    a.SetValue(core::Variant(a.VariableName() + u"!"));
    a.SetHandled(true);
  });
  calculate.Invoke(nullptr, variable);
  EXPECT_TRUE(variable.Handled());
  EXPECT_EQ(variable.Value().AsString(), u"Total!");

  CustomizeMergeFieldsEventArgs fields({});
  EXPECT_TRUE(fields.MergeFieldsNames().empty());
  MailMergeGetTargetDocumentEventArgs target;
  EXPECT_EQ(target.TargetDocument(), nullptr);
}

TEST(ModelEvents, MulticastOrderOfAddRemoveAndInvoke) {
  PageFormattedEvent formatted;
  std::vector<int> log;
  const auto a =
      formatted.Add([&](void*, PageFormattedEventArgs& e) { log.push_back(e.PageIndex()); });
  // No token is kept for this handler, so it stays registered until Clear.
  formatted.Add([&](void*, PageFormattedEventArgs& e) { log.push_back(10 + e.PageIndex()); });
  const auto c =
      formatted.Add([&](void*, PageFormattedEventArgs& e) { log.push_back(20 + e.PageIndex()); });
  PageFormattedEventArgs one(1), two(2);
  formatted.Invoke(nullptr, one);
  formatted.Remove(a);
  formatted.Remove(a);  // already gone: ignored
  formatted.Invoke(nullptr, two);
  formatted.Remove(c);
  formatted.Clear();
  EXPECT_TRUE(formatted.Empty());
  // Page 1 reaches three handlers in the order they were added: 1, 11, 21. With the first one
  // removed, page 2 gives 12 and 22.
  EXPECT_EQ(log, (std::vector<int>{1, 11, 21, 12, 22}));
}

}  // namespace
}  // namespace qv::wp
