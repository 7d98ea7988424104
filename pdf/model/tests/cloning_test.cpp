/*
 * Builds small object graphs in one repository, copies them into another through a
 * PDFCloningContext and checks the numbers, bytes and names that come out. Writing a node adds
 * references to its links, and each reference makes the context copy the linked node too, so one
 * CloneObject call brings over the whole graph. CopyBytes then reads a copy as the raw text filed
 * under its number. Later tests fill the context's name maps for resources, form fields and
 * destinations, which has to happen before the objects using those names are copied. The last test
 * checks the neutral context, which changes nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "pdf/model/document_repository.h"
#include "pdf/model/document_writing_context.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/model_object.h"
#include "pdf/objects/writer_helper.h"
#include "tests/support/pdf_test_model.h"

namespace qv::pdf {
namespace {

using test::TestDocument;

// A node of a test graph: refers to other nodes, can be made to fail when written.
class Node : public PDFObject {
 public:
  Node(PDFObject* parent, std::string label) : PDFObject(parent), label_(std::move(label)) {}
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override {
    // Throws before anything is added to the dictionary. The exception type is one the context
    // turns into a failed copy.
    if (fail) throw PDFException(std::string_view("cannot write"));
    dictionary.Add(u"Label", core::U16(label_));
    Ref<PDFWriterArray> links = helper.CreateArray();
    // The order of the links decides the order in which linked nodes get their numbers.
    for (const Ref<Node>& node : links_) links->AddReference(node.get());
    dictionary.Add(u"Links", links.get());
  }
  void Link(Node* node) { links_.emplace_back(node); }
  // Breaks a cycle of counted references, which would otherwise keep its nodes alive.
  void ClearLinks() { links_.clear(); }
  bool fail = false;

 private:
  std::string label_;
  std::vector<Ref<Node>> links_;
};

class SharedImage : public PDFObject {
 public:
  using PDFObject::PDFObject;
  // The type name is what marks this object as a document image for the context; the class has no
  // other image behaviour.
  core::String GetTypeName() const override { return kPDFDocumentImageTypeName; }
};

// The bytes of a copy as the target files them (before it is parsed on first access).
std::string CopyBytes(PDFDocumentRepository& repository, int32_t number) {
  // Only an entry still held as unparsed bytes passes the cast; anything else under the number
  // gives an empty string.
  auto* copy = dynamic_cast<PDFIndirectObject*>(repository.Entry(number));
  if (!copy) return {};
  EXPECT_EQ(copy->Number(), number);
  return std::string(copy->Data().begin(), copy->Data().end());
}

TEST(CloningContext, CopiesFollowTheTargetsHighestNumberAndEachObjectOnce) {
  auto source = MakeRef<PDFDocumentRepository>();
  auto a = MakeRef<Node>(source->Parent(), "a");
  auto b = MakeRef<Node>(source->Parent(), "b");
  auto c = MakeRef<Node>(source->Parent(), "c");
  a->Link(b.get());
  a->Link(c.get());
  b->Link(c.get());
  c->Link(a.get());  // a cycle

  auto target = MakeRef<PDFDocumentRepository>();
  // Occupies number 10 so that new numbers must start at 11, after the highest one in use and not
  // in the free places below it.
  target->Add(10, new PDFNull(), true);
  PDFCloningContext context(*target);
  // Node a takes 11, and its links then give b 12 and c 13. When c refers back to a, the number 11
  // is already known, so the cycle ends there.
  EXPECT_EQ(context.CloneObject(a.get()), 11);
  EXPECT_EQ(target->ObjectCount(), 4);  // the three copies beside object 10
  EXPECT_EQ(CopyBytes(*target, 11), "<</Label (a) /Links [12 0 R 13 0 R]>> ");
  EXPECT_EQ(CopyBytes(*target, 12), "<</Label (b) /Links [13 0 R]>> ");
  EXPECT_EQ(CopyBytes(*target, 13), "<</Label (c) /Links [11 0 R]>> ");
  // The source objects keep their own numbers.
  EXPECT_EQ(a->Number(), 0);
  // Copying an object already copied gives its number and copies nothing.
  EXPECT_EQ(context.CloneObject(b.get()), 12);
  EXPECT_EQ(target->ObjectCount(), 4);

  // CloneTo hands over what the target holds under the new number.
  auto d = MakeRef<Node>(source->Parent(), "d");
  PDFBase* received = nullptr;
  context.CloneTo(d.get(), [&](PDFBase* copy) { received = copy; });
  ASSERT_NE(received, nullptr);
  // The next number after 13: the repeated request for b used none up.
  EXPECT_EQ(received->Number(), 14);
  c->ClearLinks();  // the cycle
}

TEST(CloningContext, AFailedCopyGivesNoNumberAndTheTargetsOwnImagesAreShared) {
  auto source = MakeRef<PDFDocumentRepository>();
  auto target = MakeRef<PDFDocumentRepository>();
  auto good = MakeRef<Node>(source->Parent(), "good");
  auto bad = MakeRef<Node>(source->Parent(), "bad");
  bad->fail = true;
  good->Link(bad.get());
  PDFCloningContext context(*target);
  // The failure of the linked node reaches the one asked for: the call returns the unset value and
  // lets no exception out.
  EXPECT_EQ(context.CloneObject(good.get()), kNotSetValue);
  EXPECT_EQ(target->ObjectCount(), 0);  // the copy of "good" was taken back
  bool called = false;
  // After a failed copy there is nothing to hand over, so the callback must not run.
  context.CloneTo(good.get(), [&](PDFBase*) { called = true; });
  EXPECT_FALSE(called);

  // An image of the target document keeps its number and is not copied again; an
  // image of another document is copied.
  auto ownImage = MakeRef<SharedImage>(target->Parent());
  // The number is set by hand, as if the target document had already filed this image.
  ownImage->SetNumber(5);
  auto foreignImage = MakeRef<SharedImage>(source->Parent());
  PDFWriterHelper& helper = context.WriterHelper();
  EXPECT_EQ(helper.RegisterIndirectObject(ownImage.get()), 5);
  EXPECT_NE(helper.RegisterIndirectObject(foreignImage.get()), 5);
}

TEST(CloningContext, FontListsAreWrittenUnderTheirNewNames) {
  TestDocument document;
  test::TestPage& page = document.AddPage("copied");
  auto target = MakeRef<PDFDocumentRepository>();
  PDFCloningContext context(*target);
  // Both forms' default resources hold a font F1: the source's goes in under a new name.
  const core::String name = context.MergeResourceName(
      PDFResourceKind::Font, u"F1", [](core::StringView n) { return n == u"F1"; },
      [] { return core::String(u"F2"); });
  // The first callback reports F1 as taken, so the second one is asked for a name and the context
  // remembers F1 as F2. Im1 below is free and stays as it is.
  EXPECT_EQ(name, u"F2");
  EXPECT_EQ(context.MergeResourceName(
                PDFResourceKind::XObject, u"Im1", [](core::StringView) { return false; },
                [] { return core::String(u"unused"); }),
            u"Im1");
  EXPECT_EQ(context.GetFontName(u"F1"), u"F2");
  EXPECT_EQ(context.GetXObjectName(u"Im1"), u"Im1");

  // Names are replaced while the page is written, so the merge above has to come first.
  const int32_t number = context.CloneObject(&page);
  ASSERT_TRUE(IsIntegerValid(number));
  const std::string bytes = CopyBytes(*target, number);
  EXPECT_NE(bytes.find("/Font <</F2 "), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find("/F1"), std::string::npos) << bytes;
  // Unlike the neutral context in the last test, a cloning context does not let pages rely on
  // inherited attributes.
  EXPECT_FALSE(context.CanInheritPageAttributes());
}

TEST(CloningContext, CollidingNamesMapToNewOnes) {
  auto target = MakeRef<PDFDocumentRepository>();
  {
    PDFCloningContext context(*target);
    const core::String targetFields[] = {u"Name", u"Other"};
    // Name appears twice on purpose: the repeat must not move the mapping on to a second new name.
    const core::String sourceFields[] = {u"Name", u"Fresh", u"Name"};
    context.MapFormFieldNames(targetFields, sourceFields);
    EXPECT_EQ(context.GetFormFieldName(u"Name"), u"Name_Field0");
    EXPECT_EQ(context.GetFormFieldName(u"Fresh"), u"Fresh");
  }
  {
    PDFCloningContext context(*target);
    // The first candidate, Name_Field0, is itself taken in the target, so the suffix has to go on
    // to 1.
    const core::String targetFields[] = {u"Name", u"Name_Field0"};
    const core::String sourceFields[] = {u"Name", u"Other"};
    context.MapFormFieldNames(targetFields, sourceFields);
    EXPECT_EQ(context.GetFormFieldName(u"Name"), u"Name_Field1");
  }
  PDFCloningContext context(*target);
  // Numbers the generated names. Only Chapter2 collides, so the first generated name, Dest0, must
  // go to it.
  int unique = 0;
  const core::String keys[] = {u"Chapter1", u"Chapter2"};
  context.MapDestinationNames(
      keys, [](core::StringView key) { return key == u"Chapter2"; },
      [&] { return u"Dest" + core::IntToStr(unique++); });
  EXPECT_EQ(context.GetDestinationName(u"Chapter1"), u"Chapter1");
  EXPECT_EQ(context.GetDestinationName(u"Chapter2"), u"Dest0");
  // Registering records the name as a saved destination; mapping it above is a separate step.
  context.RegisterDestinationName(u"Chapter1");
  EXPECT_TRUE(context.SavedDestinationNames().contains(u"Chapter1"));
}

TEST(WritingContexts, TheNeutralContextKeepsNumbersAndNames) {
  IPDFWriterContext& context = PDFWritingContext::GetDefault();
  auto object = MakeRef<PDFWriterDataObject>(nullptr);
  object->SetNumber(42);
  EXPECT_EQ(context.GetObjectNumber(object.get()), 42);
  EXPECT_EQ(context.GetFontName(u"F1"), u"F1");
  // The neutral context needs no tree to answer, because the key comes back unchanged.
  EXPECT_EQ(context.GetTreeKey(nullptr, u"key"), u"key");
  EXPECT_TRUE(context.CanInheritPageAttributes());
}

}  // namespace
}  // namespace qv::pdf
