// Document variables: stored values, the host's handler taking precedence, and one model
// answering another's requests.
#include <gtest/gtest.h>

#include <memory>

#include "core/exception.h"
#include "wordprocessor/model/base/document_container.h"
#include "wordprocessor/model/fields/document_variables.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {
namespace {

using core::Variant;

// Checks how a model's variable collection finds a value: the model's OnCalculateDocumentVariable
// handlers are asked first, and the stored value counts only when none of them marks the request
// as handled. An answer may also be a whole document, which the two small classes here wrap as a
// server or as a source that hands out a server. Such answers also carry the KeepLastParagraph
// option from one model to another, in a direction that depends on who answers.
class VariablesTestServer : public IInternalRichTextDocumentServer {
 public:
  explicit VariablesTestServer(DocumentModel* model) : model_(model) {}
  CustomDocumentModel* GetDocumentModel() const override { return model_; }

 private:
  // Not owned: the model must outlive this server. The tests declare the nested model before the
  // server, so it is destroyed after it.
  DocumentModel* model_;
};

// Adds one level of indirection: the variant holds this object, and the server is reached through
// GetInternalDocumentServer.
class VariablesTestServerSource : public IInternalRichTextDocumentServerSource {
 public:
  explicit VariablesTestServerSource(std::shared_ptr<IInternalRichTextDocumentServer> server)
      : server_(std::move(server)) {}
  std::shared_ptr<IInternalRichTextDocumentServer> GetInternalDocumentServer() const override {
    return server_;
  }

 private:
  std::shared_ptr<IInternalRichTextDocumentServer> server_;
};

TEST(DocumentVariablesTest, StoredValuesByExactName) {
  auto model = DocumentModel::CreateNew();
  DocumentVariableCollection& variables = model->Variables();
  variables.Add(u"Name", Variant(u"first"));
  variables.Add(u"name", Variant(2));
  variables.Add(u"Name", Variant(u"second"));  // replaces, keeps its place
  EXPECT_EQ(variables.GetCount(), 2);
  EXPECT_EQ(variables.GetVariableNames(), (std::vector<core::String>{u"Name", u"name"}));
  EXPECT_EQ(variables.GetItem(u"Name"), Variant(u"second"));
  EXPECT_EQ(variables.GetItem(u"name"), Variant(2));
  // Lookup is case-sensitive, and an unknown name reads as an empty variant instead of throwing.
  EXPECT_TRUE(variables.GetItem(u"NAME").IsEmpty());

  variables.SetItem(u"name", Variant(3));
  EXPECT_EQ(variables.GetItem(u"name"), Variant(3));
  try {
    // Unlike Add, SetItem only changes an existing entry. If it does not throw, FAIL ends the test
    // at once; an exception of another type escapes the catch and fails the test too.
    variables.SetItem(u"NAME", Variant(4));
    FAIL() << "a missing name is refused";
  } catch (const core::InvalidOperationException& e) {
    EXPECT_EQ(e.Message(),
              u"Error: document variable is either missing or deleted (from Variables "
              u"collection)");
  }
  // The refused call must not have left a new entry behind.
  EXPECT_EQ(variables.GetCount(), 2);
  EXPECT_TRUE(variables.GetItem(u"NAME").IsEmpty());

  variables.Remove(u"missing");
  variables.Remove(u"Name");
  EXPECT_EQ(variables.GetVariableNames(), (std::vector<core::String>{u"name"}));
  // Removing a name gives up its place, so adding it again puts it last, whereas Add on an
  // existing name kept the order.
  variables.Add(u"Name", Variant(5));
  EXPECT_EQ(variables.GetVariableNames(), (std::vector<core::String>{u"name", u"Name"}));
  variables.Clear();
  EXPECT_EQ(variables.GetCount(), 0);
  EXPECT_TRUE(variables.GetCalculatedValue(u"Name").IsEmpty());
}

TEST(DocumentVariablesTest, AHandlerThatAnswersWinsOverTheStoredValue) {
  auto model = DocumentModel::CreateNew();
  DocumentVariableCollection& variables = model->Variables();
  variables.Add(u"Total", Variant(10));
  EXPECT_EQ(variables.GetCalculatedValue(u"Total"), Variant(10));  // no handler

  int asked = 0;
  bool handle = false;
  const ArgumentList* seen = nullptr;
  // The handler captures the locals by reference, so flipping handle changes the next answer
  // without registering a second handler.
  model->OnCalculateDocumentVariable.Add([&](void*, CalculateDocumentVariableEventArgs& args) {
    ++asked;
    seen = args.Arguments();
    if (handle) args.SetHandled(true);  // an empty answer
  });
  EXPECT_EQ(variables.GetCalculatedValue(u"Total"), Variant(10));  // asked, not answered
  handle = true;
  EXPECT_TRUE(variables.GetCalculatedValue(u"Total").IsEmpty());
  ArgumentList arguments{std::make_shared<IArgument>()};
  EXPECT_TRUE(variables.GetVariableValue(u"Total", arguments).IsEmpty());
  // Compares addresses: the handler must see the caller's own list, not a copy of it.
  EXPECT_EQ(seen, &arguments);
  // Three requests were made after the handler was added; the very first lookup came before it and
  // is not counted.
  EXPECT_EQ(asked, 3);
}

TEST(DocumentVariablesTest, AHandlerThrowingReachesTheCaller) {
  auto model = DocumentModel::CreateNew();
  model->OnCalculateDocumentVariable.Add(
      [](void*, CalculateDocumentVariableEventArgs&) { throw core::Exception(u"host failed"); });
  EXPECT_THROW(model->Variables().GetCalculatedValue(u"x"), core::Exception);
}

TEST(DocumentVariablesTest, ADocumentAnswerTakesTheRequestsKeepLastParagraph) {
  auto model = DocumentModel::CreateNew();
  auto nested = DocumentModel::CreateNew();
  auto server = std::make_shared<VariablesTestServer>(nested.get());
  bool keep = false;
  model->OnCalculateDocumentVariable.Add([&](void*, CalculateDocumentVariableEventArgs& args) {
    args.SetValue(RichTextObjectValue(std::make_shared<VariablesTestServerSource>(server)));
    // The flag travels with the answer, and the request then applies it to the nested model's
    // mail-merge options.
    args.SetKeepLastParagraph(keep);
    args.SetHandled(true);
  });
  Variant value = model->Variables().GetCalculatedValue(u"Doc");
  // The conversion unwraps the source and must return the same server instance, not an equal one.
  EXPECT_EQ(TryConvertInternalRichTextDocumentServer(value), server);
  EXPECT_FALSE(nested->MailMergeOptions().KeepLastParagraph());
  keep = true;
  model->Variables().GetCalculatedValue(u"Doc");
  EXPECT_TRUE(nested->MailMergeOptions().KeepLastParagraph());
  keep = false;  // an option already set stays set
  model->Variables().GetCalculatedValue(u"Doc");
  EXPECT_TRUE(nested->MailMergeOptions().KeepLastParagraph());

  EXPECT_EQ(TryConvertInternalRichTextDocumentServer(Variant(u"text")), nullptr);
  // A rich text object that is neither a server nor a source converts to null, just like plain
  // text.
  EXPECT_EQ(TryConvertInternalRichTextDocumentServer(
                RichTextObjectValue(std::make_shared<RichTextVariantObject>())),
            nullptr);
}

TEST(DocumentVariablesTest, OneModelAnswersAnothersRequests) {
  auto source = DocumentModel::CreateNew();
  auto asking = DocumentModel::CreateNew();
  source->Variables().Add(u"Stored", Variant(u"from source"));
  asking->Variables().Add(u"Stored", Variant(u"own"));
  asking->OnCalculateDocumentVariable.Add([&](void*, CalculateDocumentVariableEventArgs& args) {
    AnswerDocumentVariableFrom(*source, asking.get(), args);
  });
  EXPECT_EQ(asking->Variables().GetCalculatedValue(u"Stored"), Variant(u"from source"));
  // Answered (empty) even where the source stores nothing: the own value does not count.
  EXPECT_TRUE(asking->Variables().GetCalculatedValue(u"Missing").IsEmpty());

  // A nested document passes its KeepLastParagraph to the asking model.
  auto nested = DocumentModel::CreateNew();
  nested->MailMergeOptions().SetKeepLastParagraph(true);
  auto server = std::make_shared<VariablesTestServer>(nested.get());
  source->OnCalculateDocumentVariable.Add([&](void*, CalculateDocumentVariableEventArgs& args) {
    // Other names return unhandled, leaving them to the source's stored values.
    if (args.VariableName() != u"Doc") return;
    args.SetValue(RichTextObjectValue(server));
    args.SetHandled(true);
  });
  // Here the variant holds the server directly, without a source around it, and the conversion
  // accepts that form as well.
  Variant value = asking->Variables().GetCalculatedValue(u"Doc");
  EXPECT_EQ(TryConvertInternalRichTextDocumentServer(value), server);
  EXPECT_TRUE(asking->MailMergeOptions().KeepLastParagraph());
  // In this direction the option is copied both ways: true becomes false again in the asking
  // model. In the previous test a false flag left an option that was already true unchanged.
  nested->MailMergeOptions().SetKeepLastParagraph(false);
  asking->Variables().GetCalculatedValue(u"Doc");
  EXPECT_FALSE(asking->MailMergeOptions().KeepLastParagraph());
}

}  // namespace
}  // namespace qv::wp
