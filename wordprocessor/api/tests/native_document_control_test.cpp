// The main document of a server that a control owns: Copy, Cut and Paste run the control's
// commands on its selection and clipboard, and ChangeActiveDocument makes a header or the
// main story the one being edited.
#include <gtest/gtest.h>

#include <memory>

#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_document_server.h"
#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/api/sections.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::wp {
namespace {

// A document server whose owner is also the control: the control's answers come from a
// test control over the same model.
class ControlledServer : public NativeRichTextDocumentServer, public IRichTextControl {
 public:
  // The constructor is private, so this is the only way to make one: the server is already held by
  // a shared_ptr when Initialize gives it the control's model.
  static std::shared_ptr<ControlledServer> Create(CommandsTestControl& control) {
    std::shared_ptr<ControlledServer> server(new ControlledServer(control));
    server->Initialize(&control.Model());
    return server;
  }
  RichTextView* ActiveView() const override { return control_.ActiveView(); }
  InnerRichTextControl* InnerControl() const override { return control_.InnerControl(); }

 private:
  explicit ControlledServer(CommandsTestControl& control) : control_(control) {}
  // Held by reference, so the control must outlive the server.
  CommandsTestControl& control_;
};

class ApiControlledDocumentFixture : public ::testing::Test {
 protected:
  // The formats are registered before the control is made. The history is cleared after the
  // insertion, so the test text is not left behind as an undo step.
  ApiControlledDocumentFixture() {
    RegisterWordProcessorFormats();
    control = std::make_unique<CommandsTestControl>();
    // A plain pointer into the control's model, valid only while the control lives.
    story = static_cast<PieceTable*>(control->Model().MainPart());
    story->InsertPlainText(0, u"abcdef");
    control->Model().History()->Clear();
    server = ControlledServer::Create(*control);
    document = server->NativeInnerServer()->GetNativeDocument();
  }
  // Teardown reverses the setup: the document goes before its server, and the server before the
  // control whose model it works on.
  ~ApiControlledDocumentFixture() override {
    document.reset();
    server.reset();
    control.reset();
    UnregisterWordProcessorFormats();
  }

  std::unique_ptr<CommandsTestControl> control;
  PieceTable* story = nullptr;
  std::shared_ptr<ControlledServer> server;
  std::shared_ptr<NativeDocument> document;
};

// CreateRange takes a start and a length, so (1, 3) on "abcdef" is "bcd". Copy and both forms of
// Cut add one clipboard write each while Paste adds none, which is why the count ends at 3 after
// five clipboard calls.
TEST_F(ApiControlledDocumentFixture, CopyCutAndPasteRunTheControlsCommands) {
  document->SetSelection(*document->CreateRange(1, 3));
  document->Copy();
  EXPECT_EQ(control->ClipboardWrites, 1);
  // Position 6 is just after "f", so the copied "bcd" lands at the end of the text.
  document->SetCaretPosition(*document->CreatePosition(6));
  document->Paste();
  EXPECT_EQ(document->Text(), u"abcdefbcd");
  document->SetSelection(*document->CreateRange(0, 2));
  document->Cut();
  EXPECT_EQ(document->Text(), u"cdefbcd");
  EXPECT_EQ(control->ClipboardWrites, 2);
  // The cut took "ab" from the front; pasting it back at 0 restores "abcdefbcd".
  document->SetCaretPosition(*document->CreatePosition(0));
  document->Paste(RichTextDocumentFormat::PlainText);
  EXPECT_EQ(document->Text(), u"abcdefbcd");
  // A range goes through the control's clipboard too.
  document->Cut(*document->CreateRange(6, 3));
  EXPECT_EQ(document->Text(), u"abcdef");
  EXPECT_EQ(control->ClipboardWrites, 3);
}

TEST_F(ApiControlledDocumentFixture, ChangeActiveDocumentMakesAHeaderOrTheMainStoryActive) {
  auto header = document->Sections()->GetItem(0);
  auto section = std::static_pointer_cast<NativeSection>(header);
  auto headerDocument = section->BeginUpdateHeader();
  section->EndUpdateHeader();
  // The header's document is still used after EndUpdateHeader; its piece table is what the active
  // story is compared with.
  PieceTable* headerStory = headerDocument->GetPieceTable();
  document->ChangeActiveDocument(*headerDocument);
  EXPECT_EQ(control->Model().GetActivePieceTableCore(), headerStory);
  EXPECT_EQ(document->ActiveSubDocument()->GetPieceTable(), headerStory);
  // With no position given, GetSection answers for the story being edited, here the section whose
  // header is active.
  EXPECT_EQ(document->GetSection(), section);
  // Passing the main document itself leads back from the header to the main story.
  document->ChangeActiveDocument(*document);
  EXPECT_EQ(control->Model().GetActivePieceTableCore(), story);
}

}  // namespace
}  // namespace qv::wp
