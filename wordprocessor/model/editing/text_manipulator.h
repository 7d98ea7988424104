// Setting a story's whole content from plain text: the text is split into lines, each line
// becomes a paragraph. The forms with a batch replace the document's content in one
// content-setting batch (no undo); the core forms insert into the story as it is.
#pragma once

#include <cstdint>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/units/typed_values.h"

namespace qv::wp {

class InputPosition;
class PieceTable;

class TextManipulatorHelper {
 public:
  TextManipulatorHelper() = delete;

  // Inside the model's content-setting batch, which ends with LoadNewDocument also when the
  // insertion fails. A non-empty font name becomes the default character font and a double
  // font size (half points) above 0 the default size.
  static void SetText(PieceTable& pieceTable, const String& text);
  static void SetText(PieceTable& pieceTable, const String& text, const String& fontName,
                      int32_t doubleFontSize);
  static void SetTextLines(PieceTable& pieceTable, const std::vector<String>& lines);
  static void SetTextLines(PieceTable& pieceTable, const std::vector<String>& lines,
                           const String& fontName, int32_t doubleFontSize);
  // The same without the batch. Section marks become paragraph marks first.
  static void SetTextCore(PieceTable& pieceTable, const String& text);
  // Every line but the last is followed by a paragraph mark; nothing for no lines.
  static void SetTextLinesCore(PieceTable& pieceTable, const std::vector<String>& lines);

  // CR LF, LF CR, CR and LF each end one line; a non-breaking space becomes a space. An
  // empty text is one empty line; a break at the end adds no empty line.
  static std::vector<String> GetPlainTextLines(StringView text);
  // A non-empty line at the position, which moves behind it.
  static void InsertTextLine(PieceTable& pieceTable, InputPosition& position, const String& line);

  // Every plain text run of the story takes the colour, outside the history: the history is
  // cleared first, and nothing of it can be undone.
  static void SetTextForeColor(PieceTable& pieceTable, AlphaColor color);

  // The model-wide default paragraph formatting for plain text, and back.
  static void SetPlainTextParagraphSettings();
  static void RestoreDefaultParagraphSettings();
};

}  // namespace qv::wp
