// Setting a story's content from plain text.
#include "wordprocessor/model/editing/text_manipulator.h"

#include <typeinfo>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"

namespace qv::wp {

namespace {

// Replaces a story's content with plain text and recolours its plain runs. The batch forms wrap
// the core forms in the model's content-setting mode, and whole texts and ready-made lines meet in
// SetTextLinesCore, which moves one input position through the story. Recolouring instead walks
// the existing runs while the model has an empty history. Both modes are left on the failure path
// too, before the exception travels on.
constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';
constexpr char16_t kNonBreakingSpace = u'\u00a0';

// Runs the content change inside the model's content-setting batch, which ends also when
// the change fails, so the model never stays in set-content mode.
template <typename Change>
void InSetContentBatch(PieceTable& pieceTable, const String& fontName, int32_t doubleFontSize,
                       Change change) {
  DocumentModel& model = *pieceTable.DocumentModel();
  model.BeginSetContent();
  try {
    // The defaults are set inside the batch and before the insertion. The short overloads pass an
    // empty name and 0, which leaves both as they are; 11.5 points arrives as 23.
    CharacterProperties& defaults = model.DefaultCharacterProperties();
    if (!fontName.empty()) defaults.SetFontName(fontName);
    if (doubleFontSize > 0) defaults.SetDoubleFontSize(doubleFontSize);
    change();
  } catch (...) {
    model.EndSetContent(DocumentModelChangeType::LoadNewDocument, false);
    throw;
  }
  // Stands outside the try block, so an exception raised by this call does not end the batch a
  // second time.
  model.EndSetContent(DocumentModelChangeType::LoadNewDocument, false);
}

}  // namespace

void TextManipulatorHelper::SetText(PieceTable& pieceTable, const String& text) {
  SetText(pieceTable, text, String(), 0);
}

void TextManipulatorHelper::SetText(PieceTable& pieceTable, const String& text,
                                    const String& fontName, int32_t doubleFontSize) {
  InSetContentBatch(pieceTable, fontName, doubleFontSize, [&] { SetTextCore(pieceTable, text); });
}

void TextManipulatorHelper::SetTextLines(PieceTable& pieceTable, const std::vector<String>& lines) {
  SetTextLines(pieceTable, lines, String(), 0);
}

void TextManipulatorHelper::SetTextLines(PieceTable& pieceTable, const std::vector<String>& lines,
                                         const String& fontName, int32_t doubleFontSize) {
  InSetContentBatch(pieceTable, fontName, doubleFontSize,
                    [&] { SetTextLinesCore(pieceTable, lines); });
}

void TextManipulatorHelper::SetTextCore(PieceTable& pieceTable, const String& text) {
  String content = text;
  // Has to happen before the split, which breaks only at CR and LF and would keep a section mark
  // as a character of its line.
  for (char16_t& c : content)
    if (c == kSectionMark) c = kParagraphMark;
  SetTextLinesCore(pieceTable, GetPlainTextLines(content));
}

void TextManipulatorHelper::SetTextLinesCore(PieceTable& pieceTable,
                                             const std::vector<String>& lines) {
  if (lines.empty()) return;
  InputPosition position(&pieceTable);
  // The position starts with the formatting and the style of the story's first run.
  if (const TextRunBase* first = pieceTable.Runs().First()) {
    const CharacterFormattingBase& record = first->GetCharacterProperties().Info();
    position.CharacterFormatting().CopyFrom(*record.Info(), record.Options());
    position.SetCharacterStyleIndex(first->CharacterStyleIndex());
  }
  // The return for no lines above protects this subtraction: size_t is unsigned, so 0 - 1 would
  // wrap to a huge count.
  const size_t last = lines.size() - 1;
  // The lines "a", "" and "b" give a, mark, mark, b: an empty line inserts no text but still gets
  // its mark.
  for (size_t i = 0; i < last; ++i) {
    InsertTextLine(pieceTable, position, lines[i]);
    pieceTable.InsertParagraphCoreNoInheritParagraphRunStyle(position);
  }
  InsertTextLine(pieceTable, position, lines[last]);
}

std::vector<String> TextManipulatorHelper::GetPlainTextLines(StringView text) {
  std::vector<String> lines;
  if (text.empty()) {
    lines.emplace_back();
    return lines;
  }
  String line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == kCr || c == kLf) {
      // The other break character directly after this one belongs to the same break.
      const char16_t pair = c == kCr ? kLf : kCr;
      // Only the opposite character is swallowed: "a\r\n\r\nb" and "a\r\rb" both give "a", "",
      // "b", the first through two pairs, the second through two single breaks.
      if (i + 1 < text.size() && text[i + 1] == pair) ++i;
      lines.push_back(std::move(line));
      // A moved-from string has an unspecified value, so it is cleared before it collects the next
      // line.
      line.clear();
      continue;
    }
    line += c == kNonBreakingSpace ? u' ' : c;
  }
  // "a\r\n" therefore gives just "a", while a lone "\r" still gives one empty line, pushed inside
  // the loop.
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

void TextManipulatorHelper::InsertTextLine(PieceTable& pieceTable, InputPosition& position,
                                           const String& line) {
  if (line.empty()) return;
  pieceTable.InsertTextCoreNoResetMergeNoApplyFormatting(position, line, false);
}

void TextManipulatorHelper::SetTextForeColor(PieceTable& pieceTable, AlphaColor color) {
  DocumentModel& model = *pieceTable.DocumentModel();
  if (DocumentHistory* history = model.History()) history->Clear();
  model.SwitchToEmptyHistory(true);
  try {
    TextRunCollection& runs = pieceTable.Runs();
    // The typeid comparison in this loop matches the exact class, so runs of classes derived from
    // TextRun are passed over, which a dynamic_cast would let through.
    for (int32_t i = 0; i < runs.Count(); ++i) {
      TextRunBase* run = runs.GetItem(i);
      // Plain text only: field marks, separators and the other kinds keep their colour.
      if (typeid(*run) == typeid(TextRun)) run->SetForeColor(color);
    }
  } catch (...) {
    // Without this switch a failure would leave the model on the empty history for later edits.
    model.SwitchToNormalHistory(true);
    throw;
  }
  model.SwitchToNormalHistory(true);
}

void TextManipulatorHelper::SetPlainTextParagraphSettings() {
  ParagraphFormattingInfo::SetPlainTextParagraphSettings();
}

void TextManipulatorHelper::RestoreDefaultParagraphSettings() {
  ParagraphFormattingInfo::RestoreDefaultParagraphSettings();
}

}  // namespace qv::wp
