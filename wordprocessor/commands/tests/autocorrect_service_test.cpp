// Autocorrect as the user types: typed addresses become hyperlinks after a space or Enter,
// what stops it (options, fields, a second space, stale positions, long words), providers
// in order with the spell checker's rule, and each correction one undo step of its own.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/threading/ui_thread.h"
#include "wordprocessor/commands/autocorrect_service.h"
#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/insert_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/hyperlink_info.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/story/visible_text_filter.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {
namespace {

using core::String;

// Proposes a fixed text for every word, or raises; counts the calls.
class FixedAutoCorrectProvider : public IAutoCorrectProvider {
 public:
  FixedAutoCorrectProvider(DocumentModel& model, String text, bool raise = false)
      : model_(model), text_(std::move(text)), raise_(raise) {}
  std::unique_ptr<AutoCorrectInfo> CalculateAutoCorrectInfo() override {
    ++Asked;
    if (raise_) throw std::runtime_error("provider failed");
    // The word before the trigger: back from the caret to the story's start.
    auto info = std::make_unique<AutoCorrectInfo>(model_);
    info->DecrementEndPosition();
    while (info->DecrementStartPosition()) {
    }
    info->SetReplaceWith(text_);
    return info;
  }
  int Asked = 0;

 private:
  DocumentModel& model_;
  String text_;
  bool raise_;
};

class CountingSpellRule : public ISpellCheckerAutoCorrectCustomRule {
 public:
  void Undo() override { ++Undone; }
  int Undone = 0;
};

// Corrects "teh" to "the" with a rule of its own while Enabled.
class TestSpellChecker : public ISpellChecker {
 public:
  bool AutoCorrectEnabled() const override { return Enabled; }
  bool AutoCorrect(ISpellCheckerTextController& controller,
                   SpellCheckerAutoCorrectWordInfo& info) override {
    Words.push_back(info.Word);
    controller.WordIterator();
    if (info.Word != u"teh") return false;
    info.Word = u"the";
    info.Rule = Rule;
    return true;
  }
  bool Enabled = true;
  std::vector<String> Words;
  std::shared_ptr<CountingSpellRule> Rule = std::make_shared<CountingSpellRule>();
};

// A control over a model of its own without a view.
class BareAutoCorrectControl : public InnerRichTextControl {
 public:
  BareAutoCorrectControl() : model_(DocumentModel::CreateNew()) {}
  wp::DocumentModel* DocumentModel() const override { return model_.get(); }
  RichTextView* ActiveView() const override { return nullptr; }
  RichTextViewType ActiveViewType() const override { return RichTextViewType::PrintLayout; }
  void SetActiveViewType(RichTextViewType) override {}
  RichTextControlOptionsBase* Options() const override { return nullptr; }
  bool IsEditable() const override { return true; }
  bool Modified() const override { return false; }
  void SetModified(bool) override {}
  bool Overtype() const override { return false; }
  void SetOvertype(bool) override {}
  bool CanUndo() const override { return false; }
  bool CanRedo() const override { return false; }
  std::unique_ptr<RichTextCommand> CreateCommand(RichTextCommandId) override { return nullptr; }

 private:
  std::unique_ptr<wp::DocumentModel> model_;
};

// A test control with the autocorrect service in its model.
class AutoCorrectEditor {
 public:
  AutoCorrectEditor() : story(static_cast<PieceTable*>(control.Model().MainPart())) {
    service = std::make_shared<AutoCorrectService>(&control);
    control.Model().AddService<IAutoCorrectService>(service);
  }
  ~AutoCorrectEditor() { SetGlobalSpellChecker(nullptr); }
  // The text without autocorrect, the caret at its end.
  void Build(const String& text) {
    story->InsertPlainText(0, text);
    control.View().Print();
    const int32_t end = story->DocumentEndLogPosition();
    control.Model().GetSelection()->SetInterval(end, end);
    control.Model().ResetMerging();
  }
  void Type(const String& text) {
    InsertTextCommand command(&control);
    command.SetText(text);
    command.SetCommandSourceType(CommandSourceType::Keyboard);
    command.Execute();
  }
  void Enter() {
    InsertParagraphCommand command(&control);
    command.SetCommandSourceType(CommandSourceType::Keyboard);
    command.Execute();
  }
  // Runs the corrections queued meanwhile.
  int RunQueued() { return platform::threading::PumpUiThread(); }
  // The characters a reader sees: field codes and marks left out.
  String Visible() {
    String result;
    const VisibleTextFilterBase& filter = *story->VisibleTextFilter();
    for (int32_t i = 0; i < story->Runs().Count(); ++i) {
      const TextRunBase* run = story->Runs().GetItem(i);
      if (!filter.IsRunVisible(i) || dynamic_cast<const FieldCodeRunBase*>(run) ||
          dynamic_cast<const FieldResultEndRun*>(run))
        continue;
      result += story->GetRunNonEmptyText(i);
    }
    return result;
  }
  // The address of the only hyperlink, or "" when there is none.
  String LinkAddress() {
    if (story->Fields().Count() != 1) return story->Fields().Count() == 0 ? u"" : u"<many>";
    const Field& field = *story->Fields().GetItem(0);
    if (!story->IsHyperlinkField(field)) return u"<not a link>";
    return story->GetHyperlinkInfo(field).NavigateUri();
  }
  int32_t Steps() { return control.Model().History()->Count(); }

  CommandsTestControl control;
  PieceTable* story;
  std::shared_ptr<AutoCorrectService> service;
};

TEST(AutoCorrectTest, TypedAddressesBecomeLinksOnlyWhenTheWholeWordIsOne) {
  struct Case {
    const char16_t* text;
    bool enter;
    const char16_t* address;  // "" for no link
  } const cases[] = {
      {u"www.example.com", false, u"www.example.com"},
      {u"see WWW.Example.org", false, u"WWW.Example.org"},
      {u"john.doe@example.com", true, u"mailto:john.doe@example.com"},
      {u"mailto:jane@example.com", false, u"mailto:jane@example.com"},
      {u"http://example.com/a_(b)", false, u"http://example.com/a_(b)"},
      {u"ftp.example.com/files", false, u"ftp.example.com/files"},
      // In parentheses the word ends in a parenthesis the address did not open.
      {u"(www.example.com)", false, u""},
      {u"www.example.com.", false, u""},
      // A bare host needs a slash and two more characters after its top-level part.
      {u"example.com", false, u""},
      {u"example.com/a", false, u""},
      {u"example.com/ab", false, u"example.com/ab"},
      {u"plain", false, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.text));
    AutoCorrectEditor editor;
    editor.Build(c.text);
    if (c.enter)
      editor.Enter();
    else
      editor.Type(u" ");
    editor.RunQueued();
    EXPECT_EQ(editor.LinkAddress(), c.address);
    // The typed text stays, the trigger included.
    const String typed = String(c.text) + (c.enter ? u"\r" : u" ");
    EXPECT_EQ(editor.Visible().substr(0, typed.size()), typed);
  }
}

TEST(AutoCorrectTest, NoLinkWhereOptionsFieldsOrASecondSpaceForbidIt) {
  struct Case {
    const char* name;
    const char16_t* text;
    std::function<void(AutoCorrectEditor&)> prepare;
  } const cases[] = {
      {"DetectUrls off", u"www.example.com",
       [](AutoCorrectEditor& e) {
         e.control.Model().GetAutoCorrectOptions().SetDetectUrls(false);
       }},
      {"hyperlinks disabled", u"www.example.com",
       [](AutoCorrectEditor& e) {
         e.control.Model().DocumentCapabilities()->SetHyperlinks(DocumentCapability::Disabled);
       }},
      {"hyperlinks hidden", u"www.example.com",
       [](AutoCorrectEditor& e) {
         e.control.Model().DocumentCapabilities()->SetHyperlinks(DocumentCapability::Hidden);
       }},
      // The character before the trigger is a trigger itself.
      {"a second space", u"www.example.com ", [](AutoCorrectEditor&) {}},
      // Typed inside a field's result "see www.example.com more" (code "code "): the word
      // lies within the result, so only the caret's field stops it.
      {"in a field", u"code see www.example.com more",
       [](AutoCorrectEditor& e) {
         e.story->ToggleFieldCodes(*e.story->CreateFieldWithResult(0, 5, false, 24));
         e.control.View().Print();
         const Field& field = *e.story->Fields().GetItem(0);
         const int32_t afterWord = e.story->GetRunLogPosition(field.Result().End()) - 5;
         e.control.Model().GetSelection()->SetInterval(afterWord, afterWord);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AutoCorrectEditor editor;
    editor.Build(c.text);
    c.prepare(editor);
    const int32_t fields = editor.story->Fields().Count();
    editor.Type(u" ");
    EXPECT_EQ(editor.RunQueued(), 0);
    EXPECT_EQ(editor.story->Fields().Count(), fields);
  }
}

TEST(AutoCorrectTest, ALinkIsAnUndoStepOfItsOwnAndTheCaretFollowsIt) {
  AutoCorrectEditor editor;
  editor.Build(u"go to www.example.com");
  const int32_t before = editor.Steps();
  editor.Type(u" ");
  // Only queued while the typing ran: the typing is its own step.
  EXPECT_EQ(editor.Steps(), before + 1);
  EXPECT_EQ(editor.story->Fields().Count(), 0);
  EXPECT_EQ(editor.RunQueued(), 1);
  EXPECT_EQ(editor.Steps(), before + 2);
  EXPECT_EQ(editor.LinkAddress(), u"www.example.com");
  EXPECT_EQ(editor.Visible(), u"go to www.example.com \r");
  // The caret stays after the space, its remembered x at its new place.
  const Selection& selection = *editor.control.Model().GetSelection();
  CaretPosition& caret = *editor.control.View().CaretPosition();
  const Field& field = *editor.story->Fields().GetItem(0);
  EXPECT_EQ(selection.End(), editor.story->GetRunLogPosition(field.LastRunIndex()) + 2);
  EXPECT_EQ(caret.LayoutPosition().LogPosition(), selection.End());
  EXPECT_EQ(caret.X(), caret.CalculateCaretBounds().Left);

  editor.control.Model().Undo();
  EXPECT_EQ(editor.story->Fields().Count(), 0);
  EXPECT_EQ(editor.Visible(), u"go to www.example.com \r");
  editor.control.Model().Undo();
  EXPECT_EQ(editor.Visible(), u"go to www.example.com\r");
}

TEST(AutoCorrectTest, ProvidersAreAskedInOrderAndTheFirstProposalWins) {
  AutoCorrectEditor editor;
  editor.Build(u"www.example.com");
  auto failing = std::make_shared<FixedAutoCorrectProvider>(editor.control.Model(), u"", true);
  auto fixed = std::make_shared<FixedAutoCorrectProvider>(editor.control.Model(), u"X");
  editor.service->RegisterProvider(fixed);
  editor.service->RegisterProvider(failing);  // first now; it raises and is passed over
  editor.service->RegisterProvider(nullptr);
  editor.Type(u" ");
  editor.RunQueued();
  EXPECT_EQ(failing->Asked, 1);
  EXPECT_EQ(fixed->Asked, 1);
  // Plain text in place of the word; the address provider was never asked.
  EXPECT_EQ(editor.Visible(), u"X \r");
  EXPECT_EQ(editor.story->Fields().Count(), 0);
  editor.control.Model().Undo();
  EXPECT_EQ(editor.Visible(), u"www.example.com \r");

  // Unregistered, the built-in providers answer again.
  editor.service->UnregisterProvider(fixed);
  editor.service->UnregisterProvider(fixed);
  editor.Type(u" ");
  editor.RunQueued();
  EXPECT_EQ(fixed->Asked, 1);
  EXPECT_EQ(editor.Visible(), u"www.example.com  \r");
}

TEST(AutoCorrectTest, TheSpellCheckerCorrectsOnlyWhileRegisteredAndEnabled) {
  TestSpellChecker checker;
  for (const bool registered : {false, true}) {
    for (const bool enabled : {false, true}) {
      SCOPED_TRACE(std::string(registered ? "registered" : "none") +
                   (enabled ? " enabled" : " disabled"));
      AutoCorrectEditor editor;
      checker.Enabled = enabled;
      checker.Words.clear();
      SetGlobalSpellChecker(registered ? &checker : nullptr);
      editor.Build(u"a teh");
      editor.Type(u" ");
      editor.RunQueued();
      const bool corrects = registered && enabled;
      EXPECT_EQ(editor.Visible(), corrects ? u"a the \r" : u"a teh \r");
      EXPECT_EQ(checker.Words, corrects ? std::vector<String>{u"teh"} : std::vector<String>{});
      if (!corrects) continue;
      // Undo brings the word back and lets the rule take back its own state.
      editor.control.Model().Undo();
      EXPECT_EQ(editor.Visible(), u"a teh \r");
      EXPECT_EQ(checker.Rule->Undone, 1);
    }
  }
}

TEST(AutoCorrectTest, ACorrectionWhoseWordChangedMeanwhileIsDropped) {
  AutoCorrectEditor editor;
  editor.Build(u"www.example.com");
  editor.Type(u" ");
  // Typed before the queued correction ran: the word's positions hold other text now.
  editor.control.Model().GetSelection()->SetInterval(0, 0);
  editor.Type(u"X");
  EXPECT_EQ(editor.RunQueued(), 1);
  EXPECT_EQ(editor.story->Fields().Count(), 0);
  EXPECT_EQ(editor.Visible(), u"Xwww.example.com \r");

  // Typing after the word leaves its positions as they were: the correction still runs.
  AutoCorrectEditor later;
  later.Build(u"www.example.com");
  later.Type(u" ");
  later.Type(u"y");
  later.RunQueued();
  EXPECT_EQ(later.LinkAddress(), u"www.example.com");
  EXPECT_EQ(later.Visible(), u"www.example.com y\r");
}

TEST(AutoCorrectTest, AHundredThousandCharacterWordNeverStallsTyping) {
  struct Case {
    const char* name;
    String word;
    bool linked;
  } const cases[] = {
      {"letters", String(100000, u'a'), false},
      // Unbalanced groups make the address pattern backtrack; its bounds end the match.
      {"tangled",
       u"www." +
           [] {
             String s;
             for (int i = 0; i < 50000; ++i) s += u"(a";
             return s;
           }(),
       false},
      {"an address", u"www." + String(99996, u'a'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No view: laying out a line this long is the layout's cost, not autocorrect's.
    BareAutoCorrectControl control;
    AutoCorrectService service(&control);
    PieceTable& story = *static_cast<PieceTable*>(control.DocumentModel()->MainPart());
    story.InsertPlainText(0, c.word + u" ");
    const int32_t caret = static_cast<int32_t>(c.word.size()) + 1;
    control.DocumentModel()->GetSelection()->SetInterval(caret, caret);
    const std::unique_ptr<AutoCorrectInfo> info = service.CalculateAutoCorrectInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(!info->IsNull(), c.linked);
    if (!c.linked) continue;
    EXPECT_EQ(info->Text().size(), c.word.size());
    service.ApplyAutoCorrectInfo(*info);
    EXPECT_EQ(platform::threading::PumpUiThread(), 1);
    EXPECT_EQ(story.Fields().Count(), 1);
  }
}

}  // namespace
}  // namespace qv::wp
