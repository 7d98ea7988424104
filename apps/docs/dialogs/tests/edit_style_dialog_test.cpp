// The Edit Style dialog over "abc" in the style "Quote" (based on Normal, bold) and a table
// in the table style "Grid": the style's values shown, OK setting exactly the change on the
// style as one undo step, Cancel and an unchanged OK leaving the history alone, bad names and
// base styles refused with their messages, and the table style form.
#include "apps/docs/dialogs/edit_style_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "apps/docs/dialogs/tests/dialog_test_fixture.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table_style.h"
#include "wordprocessor/model/tables/table_style_collections.h"

namespace qv::apps::docs {
namespace {

// What a style is, compared before and after.
struct StyleState {
  core::String Name;
  wp::StyleBase* Parent = nullptr;
  wp::ParagraphStyle* Next = nullptr;
  // Bit mask of the character properties the style sets itself. Comparing it with the values
  // catches an OK that writes an inherited value onto the style: the value would look the same,
  // but the mask would not.
  uint32_t FontOptions = 0;
  bool Bold = false;
  // Font size in half points, so 14 pt is 28.
  int32_t DoubleSize = 0;
  uint32_t ParagraphOptions = 0;
  wp::RichTextParagraphAlignment Alignment{};
  bool operator==(const StyleState&) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it when an EXPECT_EQ on two
// states fails, in place of a dump of bytes.
void PrintTo(const StyleState& s, std::ostream* out) {
  *out << core::Utf16ToUtf8(s.Name) << " parent " << s.Parent << " next " << s.Next << " font "
       << s.FontOptions << (s.Bold ? " bold " : " plain ") << s.DoubleSize << " paragraph "
       << s.ParagraphOptions << " alignment " << static_cast<int>(s.Alignment);
}

// Builds the chain Normal, Quote, Quote Child on top of the two-paragraph document, with the first
// paragraph in Quote. The child exists so that a circular base can be tried.
class EditStyleDialogTest : public DialogFixture {
 protected:
  EditStyleDialogTest() {
    wp::DocumentModel& model = control.Model();
    normal = model.ParagraphStyles().GetDefaultItem();
    quote = new wp::ParagraphStyle(&model, u"Quote", normal);
    // The style must be in the collection before IndexOf can give the index the paragraph needs.
    model.ParagraphStyles().Add(quote);
    quote->GetCharacterProperties().SetFontBold(true);
    child = new wp::ParagraphStyle(&model, u"Quote Child", quote);
    model.ParagraphStyles().Add(child);
    model.BeginUpdate();
    P(0).SetParagraphStyleIndex(model.ParagraphStyles().IndexOf(quote));
    model.EndUpdate();
    // Clears the steps made by the setup, so the tests can count undo steps from zero.
    Ready();
    // Ready selects the whole document, so the narrower selection has to come after it. It lies
    // inside "abc", which makes Quote the style the dialog opens on.
    model.GetSelection()->SetInterval(1, 2);
  }
  // Copies the values out, so a state taken before an edit doesn't follow the style as it changes.
  // Bold, size and alignment are read through the style's properties, while the masks come from
  // the stored info.
  StyleState State(wp::ParagraphStyle& style) {
    StyleState s;
    s.Name = style.StyleName();
    s.Parent = style.Parent();
    s.Next = style.NextParagraphStyle();
    const wp::CharacterProperties& font = style.GetCharacterProperties();
    s.FontOptions = font.Info().Options().Value;
    s.Bold = font.FontBold();
    s.DoubleSize = font.DoubleFontSize();
    const wp::ParagraphProperties& paragraph = style.GetParagraphProperties();
    s.ParagraphOptions = paragraph.Info().Options().Value;
    s.Alignment = paragraph.Alignment();
    return s;
  }

  wp::ParagraphStyle* normal = nullptr;
  wp::ParagraphStyle* quote = nullptr;
  wp::ParagraphStyle* child = nullptr;
};

TEST_F(EditStyleDialogTest, OpensOnTheSelectionsStyle) {
  EditStyleDialog dialog(control, false, UnitsPerInch());
  EXPECT_EQ(&dialog.Style(), quote);
  EXPECT_EQ(dialog.Title(), u"Modify Style");
  EXPECT_EQ(dialog.Name(), u"Quote");
  EXPECT_EQ(dialog.BaseStyleName(), u"Normal");
  // No next style named: the style itself follows.
  EXPECT_TRUE(dialog.HasNextStyle());
  EXPECT_EQ(dialog.NextStyleName(), u"Quote");
  // Neither the style nor one based on it may be its base.
  const std::vector<core::String> bases = dialog.BaseStyleNames();
  // The empty entry comes first and stands for no base style; SetBaseStyleName takes the same
  // empty string.
  EXPECT_EQ(bases.front(), u"");
  EXPECT_NE(std::find(bases.begin(), bases.end(), u"Normal"), bases.end());
  EXPECT_EQ(std::find(bases.begin(), bases.end(), u"Quote"), bases.end());
  EXPECT_EQ(std::find(bases.begin(), bases.end(), u"Quote Child"), bases.end());
  // The effective formatting: its own bold, the defaults' size.
  EXPECT_EQ(dialog.Font().Bold(), true);
  EXPECT_FALSE(dialog.Font().SizeText().empty());
  ASSERT_NE(dialog.Paragraph(), nullptr);
  EXPECT_EQ(dialog.Paragraph()->Alignment(), wp::RichTextParagraphAlignment::Left);
  EXPECT_FALSE(dialog.Changed());
}

// Each row changes one thing; the style then differs by exactly that, in one undo step.
TEST_F(EditStyleDialogTest, OkSetsExactlyTheChangeOnTheStyleAsOneUndoStep) {
  using Alignment = wp::RichTextParagraphAlignment;
  // Each used-option enumerator is a bit position, so it is shifted to get its mask.
  constexpr uint32_t kBoldBit =
      1u << static_cast<unsigned>(wp::RichTextUsedCharacterFormattingOption::UseFontBold);
  struct Case {
    const char* name;
    // Applied to the dialog only; expect makes the matching edit on a copy of the state, and
    // everything it leaves untouched must stay equal.
    std::function<void(EditStyleDialog&)> change;
    std::function<void(StyleState&)> expect;
  };
  const Case cases[] = {
      {"renamed, trimmed", [](auto& d) { d.SetName(u" Citation "); },
       [](auto& s) { s.Name = u"Citation"; }},
      {"no base style", [](auto& d) { d.SetBaseStyleName(u""); },
       [](auto& s) { s.Parent = nullptr; }},
      {"next style", [](auto& d) { d.SetNextStyleName(u"Normal"); },
       [this](auto& s) { s.Next = normal; }},
      {"not bold", [](auto& d) { d.Font().SetBold(false); }, [](auto& s) { s.Bold = false; }},
      {"a size of its own", [](auto& d) { d.Font().SetSizeText(u"14"); },
       [](auto& s) {
         // The size was inherited until now, so both the value and its used bit change. In the
         // "not bold" row the bit is already set and only the value changes.
         s.DoubleSize = 28;
         s.FontOptions |= 1u << static_cast<unsigned>(
                              wp::RichTextUsedCharacterFormattingOption::UseDoubleFontSize);
       }},
      {"centred", [](auto& d) { d.Paragraph()->SetAlignment(Alignment::Center); },
       [](auto& s) {
         s.Alignment = Alignment::Center;
         s.ParagraphOptions |=
             1u << static_cast<unsigned>(wp::RichTextUsedParagraphFormattingOption::UseAlignment);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StyleState before = State(*quote);
    // The "not bold" row relies on this: its expected state keeps the mask as it was.
    ASSERT_NE(before.FontOptions & kBoldBit, 0u);
    StyleState expected = before;
    c.expect(expected);
    EditStyleDialog dialog(control, false, UnitsPerInch());
    c.change(dialog);
    EXPECT_TRUE(dialog.Changed());
    core::String message;
    ASSERT_TRUE(dialog.Accept(message)) << core::Utf16ToUtf8(message);
    EXPECT_EQ(State(*quote), expected);
    EXPECT_EQ(UndoSteps(), 1);
    // A batch update left open by Accept would show here as a level above zero.
    EXPECT_EQ(control.UpdateLevel(), 0);
    control.Model().History()->Undo();
    EXPECT_EQ(State(*quote), before);
    // An undone step can still sit in the history for redo; clearing it lets the next row expect a
    // count of exactly 1.
    control.Model().History()->Clear();
  }
}

TEST_F(EditStyleDialogTest, CancelAndAnUnchangedOkLeaveTheHistoryAlone) {
  const StyleState before = State(*quote);
  {
    // Leaving the scope without calling Accept is the cancel: both edits die with the dialog.
    EditStyleDialog dialog(control, false, UnitsPerInch());
    dialog.SetName(u"Other");
    dialog.Font().SetItalic(true);
  }
  EditStyleDialog dialog(control, false, UnitsPerInch());
  // Trimming makes this equal to the current name, so it is no change.
  dialog.SetName(u"Quote ");
  // Quote already follows itself, so naming it explicitly is no change either.
  dialog.SetNextStyleName(u"Quote");
  EXPECT_FALSE(dialog.Changed());
  core::String message;
  EXPECT_TRUE(dialog.Accept(message));
  EXPECT_EQ(UndoSteps(), 0);
  EXPECT_EQ(State(*quote), before);
}

TEST_F(EditStyleDialogTest, BadNamesAndBasesAreRefusedWithTheirMessages) {
  struct Case {
    const char* name;
    std::function<void(EditStyleDialog&)> change;
    const char16_t* message;
  };
  const Case cases[] = {
      {"empty name", [](auto& d) { d.SetName(u"  "); }, EditStyleDialog::kEmptyName},
      {"another style's name", [](auto& d) { d.SetName(u"Normal"); }, EditStyleDialog::kNameTaken},
      {"based on its own child", [](auto& d) { d.SetBaseStyleName(u"Quote Child"); },
       EditStyleDialog::kCircularBase},
      {"based on itself", [](auto& d) { d.SetBaseStyleName(u"Quote"); },
       EditStyleDialog::kCircularBase},
      {"unknown base", [](auto& d) { d.SetBaseStyleName(u"Nowhere"); },
       EditStyleDialog::kUnknownStyle},
      {"unknown next", [](auto& d) { d.SetNextStyleName(u"Nowhere"); },
       EditStyleDialog::kUnknownStyle},
      {"font size", [](auto& d) { d.Font().SetSizeText(u"0"); },
       u"The number must be between 1 and 1638."},
      {"indent", [](auto& d) { d.Paragraph()->SetText(ParagraphDialog::Box::LeftIndent, u"99"); },
       u"The measurement must be between -22\" and 22\"."},
  };
  // Taken once for all rows, since no refused OK may alter the style.
  const StyleState before = State(*quote);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh dialog for each row keeps one bad value from causing the next row's refusal.
    EditStyleDialog dialog(control, false, UnitsPerInch());
    c.change(dialog);
    core::String message;
    // The setters take the bad value without complaint; the refusal and its message come from
    // Accept.
    EXPECT_FALSE(dialog.Accept(message));
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(UndoSteps(), 0);
    EXPECT_EQ(State(*quote), before);
  }
}

TEST_F(EditStyleDialogTest, TheTableStyleFormEditsTheTablesStyle) {
  wp::DocumentModel& model = control.Model();
  auto* grid = new wp::TableStyle(&model, u"Grid");
  model.TableStyles().Add(grid);
  // The table goes in at the start of the second paragraph, so position 0 stays in the Quote
  // paragraph, which the last check needs.
  wp::Table* table = story->InsertTable(P(1).LogPosition(), 2, 2);
  table->SetStyleIndex(model.TableStyles().IndexOf(grid));
  Ready();
  // The cell gives a paragraph index, not a position, so the caret's place is looked up through
  // that paragraph. This follows the insertion, which shifts both.
  const int32_t inCell =
      P(table->Rows().Items(0)->Cells().Items(0)->StartParagraphIndex()).LogPosition();
  model.GetSelection()->SetInterval(inCell, inCell);

  // The id creates the table style form's command, which asks for its form.
  std::unique_ptr<wp::RichTextCommand> command =
      control.CreateCommand(wp::RichTextCommandId::ShowEditStyleForm);
  ASSERT_NE(command, nullptr);
  command->Execute();
  // The control records each form asked for; exactly one request, for the table style form, is
  // expected.
  EXPECT_EQ(control.Forms, std::vector<wp::RichTextForm>{wp::RichTextForm::TableStyle});

  EditStyleDialog dialog(control, true, UnitsPerInch());
  EXPECT_EQ(&dialog.Style(), grid);
  EXPECT_EQ(dialog.Title(), u"Modify Table Style");
  // A table style has no following style, unlike a paragraph style.
  EXPECT_FALSE(dialog.HasNextStyle());
  EXPECT_EQ(dialog.Font().Italic(), false);
  dialog.Font().SetItalic(true);
  core::String message;
  ASSERT_TRUE(dialog.Accept(message));
  EXPECT_TRUE(grid->GetCharacterProperties().FontItalic());
  EXPECT_EQ(UndoSteps(), 1);
  control.Model().History()->Undo();
  EXPECT_FALSE(grid->GetCharacterProperties().FontItalic());

  // Outside the table the table style form opens on the paragraph style.
  model.GetSelection()->SetInterval(0, 0);
  // The temporary dialog lives until the end of the full expression, and the style compared
  // belongs to the model.
  EXPECT_EQ(&EditStyleDialog(control, true, UnitsPerInch()).Style(), quote);
}

}  // namespace
}  // namespace qv::apps::docs
