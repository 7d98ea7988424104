// The first pass over a paragraph: its visible characters cut into boxes (words, runs of
// spaces, dashes, tabs, marks, breaks, inline objects, floating-object anchors, separators,
// layout-dependent text), each measured, stored in the paragraph's box cache with its list
// number box. A state machine of fourteen states picks each box's kind from the character
// that starts it; plain text is measured in one batch after the walk.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/layout/formatter/paragraph_iterator.h"

namespace qv::wp {

class GdiBoxMeasurer;
class ParagraphCharacterFormatter;
class SimpleParagraphBoxCollection;

enum class CharacterFormatterState : uint8_t {
  Start,
  Spaces,
  Tab,
  FirstDash,
  Dash,
  Separator,
  LineBreak,
  PageBreak,
  ColumnBreak,
  Text,
  InlineObject,
  LayoutDependentText,
  FloatingObject,
  Final
};

// What the states of both paragraph formatters share: the scan of one box from the
// iterator's position. The paragraph box formatter extends it.
class FormatterStateBase {
 public:
  virtual ~FormatterStateBase() = default;
  virtual ParagraphIteratorBase& Iterator() const = 0;
  virtual bool FormattingComplete() const { return false; }
  // Whether the character ends the box being built.
  virtual bool IsTerminatorChar(char16_t character) const = 0;
  virtual bool AppendBox(BoxInfo& boxInfo) = 0;
  virtual void MeasureBoxContent(BoxInfo& boxInfo) = 0;
  virtual void OnScanRunFinished() {}
  virtual bool IsBoxTooLong(const BoxInfo& /*boxInfo*/) const { return false; }
  // Moves the iterator over the box's characters (its first always taken) and appends it:
  // the box ends before a terminator, at its run's end, or at the length limit.
  void ScanBox(BoxInfo& boxInfo);
};

class CharacterFormatterStateBase : public FormatterStateBase {
 public:
  explicit CharacterFormatterStateBase(ParagraphCharacterFormatter& formatter)
      : formatter_(formatter) {}
  virtual CharacterFormatterState Type() const = 0;
  ParagraphIteratorBase& Iterator() const override;
  GdiBoxMeasurer& Measurer() const;
  SimpleParagraph& Paragraph() const { return Iterator().Paragraph(); }
  // The state a dash leads to.
  virtual CharacterFormatterState DashState() const { return CharacterFormatterState::FirstDash; }
  // The class of the state's boxes; null for the states that make none.
  virtual BoxClass GetBoxClass(const BoxInfo& boxInfo) const = 0;
  // Builds one box at the iterator's position; false in the final state.
  virtual void FormatNextBox();
  bool AppendBox(BoxInfo& boxInfo) override;
  void MeasureBoxContent(BoxInfo& boxInfo) override;
  // The state to go on with, from the run and the character under the iterator.
  CharacterFormatterState GetNextState();
  void SwitchToNextState();

 protected:
  ParagraphCharacterFormatter& Formatter() const { return formatter_; }

 private:
  void AppendBoxCore(BoxClass boxClass, BoxInfo& boxInfo);

  ParagraphCharacterFormatter& formatter_;
};

class ParagraphCharacterFormatter {
 public:
  ParagraphCharacterFormatter(SimplePieceTable& pieceTable, GdiBoxMeasurer& measurer);
  ~ParagraphCharacterFormatter();
  ParagraphCharacterFormatter(const ParagraphCharacterFormatter&) = delete;
  ParagraphCharacterFormatter& operator=(const ParagraphCharacterFormatter&) = delete;

  // The boxes of the paragraph in its cache, unless the cache is still valid (`force`
  // formats it all the same, as headers and footers are); the cache is then marked valid
  // for the paragraph's first run. A paragraph without visible runs gets an empty cache.
  static void FormatParagraph(SimpleParagraph& paragraph, GdiBoxMeasurer& measurer,
                              bool force = false);

  // Formats the iterator's paragraph; the formatter takes the iterator over.
  void Format(std::unique_ptr<ParagraphCharacterIterator> iterator);
  // Clears the paragraph's boxes and builds its list number box when it is in a list.
  void BeginParagraph(bool beginFromParagraphStart, bool paragraphFrameStarted);
  void ChangeState(CharacterFormatterState state);
  CharacterFormatterStateBase& State() const { return *state_; }
  ParagraphIteratorBase& Iterator() const { return *iterator_; }
  SimplePieceTable& PieceTable() const { return pieceTable_; }
  GdiBoxMeasurer& Measurer() const { return *measurer_; }
  void OnNewMeasurementAndDrawingStrategyChanged(GdiBoxMeasurer& measurer) {
    measurer_ = &measurer;
  }
  SimpleParagraphBoxCollection& BoxCollection() const;

  // Text boxes are measured together after the walk; the queue takes the info over.
  void AddTextBoxToQueue(Box* box, std::unique_ptr<BoxInfo> boxInfo);
  void MeasureTextBoxes();
  void FormatNumberingListBoxes();
  Box* CreateNumberingListBox(char16_t separator, FormatterPosition position);
  Box* CreateSeparatorBox(char16_t separator, FormatterPosition position);
  // The paragraph and section mark boxes that close the paragraph.
  void FinishParagraph();
  void FinishSection();

 private:
  void AddMarkBox(BoxClass boxClass, void (GdiBoxMeasurer::*measure)(BoxInfo&));

  SimplePieceTable& pieceTable_;
  GdiBoxMeasurer* measurer_;
  std::unique_ptr<ParagraphCharacterIterator> iterator_;
  std::array<std::unique_ptr<CharacterFormatterStateBase>, 14> states_;
  CharacterFormatterStateBase* state_ = nullptr;
  std::vector<std::unique_ptr<BoxInfo>> textBoxInfos_;
  BoxList textBoxes_;
};

}  // namespace qv::wp
