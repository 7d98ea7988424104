// Plain text into a story: the line rules (a CR LF or LF CR pair is one break, no empty
// line after a final break, no-break spaces become spaces), section marks as paragraph
// marks, the content batch with its default font, and the fore colour set outside the
// history. The search parameters' two option bits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/search_state.h"
#include "wordprocessor/model/editing/text_manipulator.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"

namespace qv::wp {
namespace {

struct Model {
  std::unique_ptr<DocumentModel> model = DocumentModel::CreateNew();
  PieceTable& Main() const { return *static_cast<PieceTable*>(model->MainPart()); }
  // The paragraphs' texts joined by "|".
  std::string Paragraphs() const {
    const PieceTable& story = Main();
    String text;
    for (int32_t i = 0; i < story.Runs().Count(); ++i) {
      if (dynamic_cast<const ParagraphRun*>(story.Runs().Items(i))) {
        if (i + 1 < story.Runs().Count()) text += u'|';
      } else {
        text += story.GetRunText(i);
      }
    }
    return core::U8(text);
  }
};

std::string Joined(const std::vector<String>& lines) {
  std::string result;
  for (size_t i = 0; i < lines.size(); ++i) result += (i ? "|" : "") + core::U8(lines[i]);
  return result;
}

TEST(TextManipulator, PlainTextLines) {
  struct Case {
    const char16_t* text;
    size_t count;
    const char* lines;
  } cases[] = {
      {u"", 1, ""},
      {u"\r\n", 1, ""},
      {u"\n\r", 1, ""},
      {u"a\n\rb", 2, "a|b"},
      {u"a\r\nb\r\n", 2, "a|b"},
      {u"a\r\rb", 3, "a||b"},
      {u"a\n\nb", 3, "a||b"},
      {u"a\r\n\r\nb", 3, "a||b"},
      {u"a\rb\nc", 3, "a|b|c"},
      {u"\ra", 2, "|a"},
      {u"a\u00a0b\u00a0", 1, "a b "},
  };
  for (const Case& c : cases) {
    const std::vector<String> lines = TextManipulatorHelper::GetPlainTextLines(c.text);
    EXPECT_EQ(lines.size(), c.count) << core::U8(c.text);
    EXPECT_EQ(Joined(lines), c.lines) << core::U8(c.text);
  }
}

TEST(TextManipulator, SetTextMakesParagraphsWithoutUndo) {
  struct Case {
    const char16_t* text;
    const char* paragraphs;
  } cases[] = {
      {u"a\x1d"
       u"b",
       "a|b"},
      {u"one\r\n", "one"},
      {u"one\n\rtwo\rthree", "one|two|three"},
      {u"x\u00a0y", "x y"},
      {u"", ""},
      {u"a\r\n\r\nb", "a||b"},
  };
  for (const Case& c : cases) {
    Model m;
    m.Main().InsertText(0, u"old");
    TextManipulatorHelper::SetText(m.Main(), c.text);
    EXPECT_EQ(m.Paragraphs(), c.paragraphs) << core::U8(c.text);
    EXPECT_FALSE(m.model->IsSetContentMode());
    EXPECT_FALSE(m.model->History()->CanUndo());
  }
}

TEST(TextManipulator, FontOfTheBatchAndLinesAsGiven) {
  Model m;
  TextManipulatorHelper::SetTextLines(m.Main(), {u"a", u"", u"b\u00a0"}, u"Courier New", 20);
  // Lines given as lines are taken as they are.
  EXPECT_EQ(m.Paragraphs(), "a||b\u00a0");
  EXPECT_EQ(m.model->DefaultCharacterProperties().FontName(), u"Courier New");
  EXPECT_EQ(m.model->DefaultCharacterProperties().DoubleFontSize(), 20);

  // Without a font the defaults of the cleared document stay.
  Model plain;
  const String font = plain.model->DefaultCharacterProperties().FontName();
  const int32_t size = plain.model->DefaultCharacterProperties().DoubleFontSize();
  TextManipulatorHelper::SetText(plain.Main(), u"x");
  EXPECT_EQ(plain.model->DefaultCharacterProperties().FontName(), font);
  EXPECT_EQ(plain.model->DefaultCharacterProperties().DoubleFontSize(), size);

  // No lines: the content is cleared and nothing inserted.
  TextManipulatorHelper::SetTextLines(plain.Main(), {});
  EXPECT_EQ(plain.Paragraphs(), "");
}

TEST(TextManipulator, ForeColorOfPlainTextOutsideTheHistory) {
  Model m;
  TextManipulatorHelper::SetText(m.Main(), u"ab code\r\ncd");
  m.Main().CreateField(3, 4);
  m.Main().InsertText(0, u"z");
  ASSERT_TRUE(m.model->History()->CanUndo());
  constexpr AlphaColor kRed = 0xFFFF0000;

  TextManipulatorHelper::SetTextForeColor(m.Main(), kRed);
  const TextRunCollection& runs = m.Main().Runs();
  int32_t colored = 0;
  for (int32_t i = 0; i < runs.Count(); ++i) {
    const TextRunBase* run = runs.GetItem(i);
    const bool plain = typeid(*run) == typeid(TextRun);
    EXPECT_EQ(run->GetCharacterProperties().ForeColor() == kRed, plain)
        << i << " " << typeid(*run).name();
    colored += plain;
  }
  EXPECT_GE(colored, 2);
  // Nothing before or of the colouring can be undone; later edits can.
  EXPECT_FALSE(m.model->History()->CanUndo());
  m.Main().InsertText(0, u"y");
  EXPECT_TRUE(m.model->History()->CanUndo());
}

TEST(SearchState, OptionBitsAndNewInfo) {
  SearchParameters p;
  EXPECT_FALSE(p.CaseSensitive());
  EXPECT_FALSE(p.FindWholeWord());
  p.SetCaseSensitive(true);
  p.SetFindWholeWord(true);
  EXPECT_TRUE(p.CaseSensitive());
  EXPECT_TRUE(p.FindWholeWord());
  EXPECT_EQ(p.SearchOptions().Bits, 3);
  p.SetCaseSensitive(false);
  EXPECT_FALSE(p.CaseSensitive());
  EXPECT_TRUE(p.FindWholeWord());
  EXPECT_EQ(p.SearchOptions().Bits, 2);
  p.SetFindWholeWord(false);
  p.SetCaseSensitive(true);
  EXPECT_EQ(p.SearchOptions().Bits, 1);

  const SearchContextInfo info;
  EXPECT_EQ(info.MatchCount, 0);
  EXPECT_EQ(info.ReplaceCount, 0);
  EXPECT_TRUE(info.StartOfIntervalSearch);
  EXPECT_EQ(info.SearchState, SearchState::FindStart);
  EXPECT_EQ(info.SearchScope, SearchScope::None);
}

}  // namespace
}  // namespace qv::wp
