// The character formatter's states and the deferred measuring of text.
#include "wordprocessor/layout/formatter/paragraph_character_formatter.h"

#include "platform/fonts/symbol_fonts.h"

#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/model/base/font_cache.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/simple_piece_table.h"
#include "wordprocessor/model/story/visible_text_filter.h"

namespace qv::wp {

namespace {

using State = CharacterFormatterState;

constexpr char16_t kTab = 9, kLineBreak = 11, kPageBreak = 12, kColumnBreak = 14;
// A text box holds at most this many characters after its first.
constexpr int32_t kMaxTextBoxLengthAfterFirst = 3000;

// Space, en space and em space. The no-break space U+00A0 is not among them, so it stays inside a
// text box and the words it joins are not cut apart.
bool IsSpaceCharacter(char16_t c) {
  return c == 0x20 || c == 0x2002 || c == 0x2003;
}
// Hyphen-minus, en dash and em dash. The non-breaking hyphen U+2011 is left out and is treated as
// ordinary text.
bool IsDashCharacter(char16_t c) {
  return c == 0x2D || c == 0x2013 || c == 0x2014;
}
// Paragraph and section marks are not listed: a real mark sits in a run of its own, so the run's
// end already closes the box before it.
bool IsBreakCharacter(char16_t c) {
  return c == kTab || c == kLineBreak || c == kPageBreak || c == kColumnBreak;
}

RunBase* CurrentRun(const ParagraphIteratorBase& iterator) {
  return iterator.PieceTable().Runs().Items(iterator.RunIndex());
}

// The states. Each keeps nothing but its formatter.

class StartState : public CharacterFormatterStateBase {
 public:
  using CharacterFormatterStateBase::CharacterFormatterStateBase;
  State Type() const override { return State::Start; }
  bool IsTerminatorChar(char16_t) const override { return true; }
  BoxClass GetBoxClass(const BoxInfo&) const override { return nullptr; }
  // Makes no box and leaves the iterator where it is; it just picks the state for the paragraph's
  // first visible character.
  void FormatNextBox() override { SwitchToNextState(); }
};

// Ends the loop in Format. GetNextState has already added the closing mark box by the time this
// state is entered.
class FinalState : public CharacterFormatterStateBase {
 public:
  using CharacterFormatterStateBase::CharacterFormatterStateBase;
  State Type() const override { return State::Final; }
  bool FormattingComplete() const override { return true; }
  bool IsTerminatorChar(char16_t) const override { return true; }
  BoxClass GetBoxClass(const BoxInfo&) const override { return nullptr; }
  void FormatNextBox() override {}
};

class SpacesState : public CharacterFormatterStateBase {
 public:
  using CharacterFormatterStateBase::CharacterFormatterStateBase;
  State Type() const override { return State::Spaces; }
  bool IsTerminatorChar(char16_t c) const override { return !IsSpaceCharacter(c); }
  BoxClass GetBoxClass(const BoxInfo& info) const override {
    // Both ends are inclusive, so equal positions mean one character: a space at offset 7 alone
    // gives a SingleSpaceBox, spaces at 7 and 8 give one SpaceBox.
    return info.StartPos == info.EndPos ? &SingleSpaceBox::Create : &SpaceBox::Create;
  }
  void MeasureBoxContent(BoxInfo& info) override { Measurer().MeasureSpaces(info); }
};

// A box of one character of a kind measured by the measurer.
template <State kState, BoxClass kClass, void (GdiBoxMeasurer::*kMeasure)(BoxInfo&)>
class OneCharacterState : public CharacterFormatterStateBase {
 public:
  using CharacterFormatterStateBase::CharacterFormatterStateBase;
  State Type() const override { return kState; }
  // ScanBox tests a character only after stepping off the first one, so ending at whatever follows
  // gives boxes of exactly one character; two tabs make two boxes.
  bool IsTerminatorChar(char16_t) const override { return true; }
  BoxClass GetBoxClass(const BoxInfo&) const override { return kClass; }
  void MeasureBoxContent(BoxInfo& info) override { (Measurer().*kMeasure)(info); }
};
using TabState = OneCharacterState<State::Tab, &TabSpaceBox::Create, &GdiBoxMeasurer::MeasureTab>;
using LineBreakState = OneCharacterState<State::LineBreak, &LineBreakBox::Create,
                                         &GdiBoxMeasurer::MeasureLineBreakMark>;
using PageBreakState = OneCharacterState<State::PageBreak, &PageBreakBox::Create,
                                         &GdiBoxMeasurer::MeasurePageBreakMark>;
using ColumnBreakState = OneCharacterState<State::ColumnBreak, &ColumnBreakBox::Create,
                                           &GdiBoxMeasurer::MeasureColumnBreakMark>;

// Gathers adjacent dashes into one text box. DashState is not overridden here, so a dash that
// follows such a box, as when the scan stopped at a run's end, leads back to FirstDash.
class DashSequenceState : public CharacterFormatterStateBase {
 public:
  using CharacterFormatterStateBase::CharacterFormatterStateBase;
  State Type() const override { return State::Dash; }
  bool IsTerminatorChar(char16_t c) const override { return !IsDashCharacter(c); }
  BoxClass GetBoxClass(const BoxInfo&) const override { return &TextBox::Create; }
};

// The first dash of a sequence stands alone; the rest go into one box.
class FirstDashOfSequenceState : public DashSequenceState {
 public:
  using DashSequenceState::DashSequenceState;
  State Type() const override { return State::FirstDash; }
  bool IsTerminatorChar(char16_t) const override { return true; }
  // Sends a directly following dash to the Dash state. For four dashes at offsets 0 to 3, the
  // first box covers 0 and the second covers 1 to 3.
  State DashState() const override { return State::Dash; }
};

// Chosen by the run's type before its character is looked at, so a separator run that begins with
// a space still starts a SeparatorBox; a later space, dash or break ends that box.
class SeparatorState : public CharacterFormatterStateBase {
 public:
  using CharacterFormatterStateBase::CharacterFormatterStateBase;
  State Type() const override { return State::Separator; }
  bool IsTerminatorChar(char16_t c) const override {
    return IsSpaceCharacter(c) || IsDashCharacter(c) || IsBreakCharacter(c);
  }
  BoxClass GetBoxClass(const BoxInfo&) const override { return &SeparatorBox::Create; }
};

class TextState : public CharacterFormatterStateBase {
 public:
  using CharacterFormatterStateBase::CharacterFormatterStateBase;
  State Type() const override { return State::Text; }
  bool IsTerminatorChar(char16_t c) const override {
    return IsSpaceCharacter(c) || IsDashCharacter(c) || IsBreakCharacter(c);
  }
  bool IsBoxTooLong(const BoxInfo& info) const override {
    // The iterator already stands on the next character here. For a box from offset 0, offset 3000
    // passes and 3001 is too long, so the box ends at 3000 and holds 3001 characters. Both offsets
    // belong to one run, since a box does not cross runs.
    return Iterator().Offset() - info.StartPos.Offset > kMaxTextBoxLengthAfterFirst;
  }
  BoxClass GetBoxClass(const BoxInfo& info) const override {
    // The class also decides when the text is measured: a TextBox waits for the batch in
    // MeasureTextBoxes, while a SpecialTextBox is measured at once in AppendBoxCore.
    return dynamic_cast<SpecialTextRun*>(CurrentRunOf(info)) ? &SpecialTextBox::Create
                                                             : &TextBox::Create;
  }

 private:
  RunBase* CurrentRunOf(const BoxInfo& info) const {
    return Iterator().PieceTable().Runs().Items(info.StartPos.RunIndex);
  }
};

class InlineObjectState : public CharacterFormatterStateBase {
 public:
  using CharacterFormatterStateBase::CharacterFormatterStateBase;
  State Type() const override { return State::InlineObject; }
  bool IsTerminatorChar(char16_t c) const override {
    return IsSpaceCharacter(c) || IsDashCharacter(c) || IsBreakCharacter(c);
  }
  BoxClass GetBoxClass(const BoxInfo& info) const override {
    const auto* run = dynamic_cast<const InlineObjectRun*>(
        Iterator().PieceTable().Runs().Items(info.StartPos.RunIndex));
    // The run names its own box class, so a new kind of inline object needs no change in this
    // state.
    return run ? run->GetBoxClassType() : &InlinePictureBox::Create;
  }
};

class LayoutDependentTextState : public CharacterFormatterStateBase {
 public:
  using CharacterFormatterStateBase::CharacterFormatterStateBase;
  State Type() const override { return State::LayoutDependentText; }
  bool IsTerminatorChar(char16_t c) const override {
    // Dashes do not end this box, unlike in plain text: "1-2" stays in one piece.
    return IsSpaceCharacter(c) || IsBreakCharacter(c);
  }
  BoxClass GetBoxClass(const BoxInfo&) const override { return &LayoutDependentTextBox::Create; }
};

class FloatingObjectState : public CharacterFormatterStateBase {
 public:
  using CharacterFormatterStateBase::CharacterFormatterStateBase;
  State Type() const override { return State::FloatingObject; }
  bool IsTerminatorChar(char16_t c) const override {
    return IsSpaceCharacter(c) || IsDashCharacter(c) || IsBreakCharacter(c);
  }
  BoxClass GetBoxClass(const BoxInfo&) const override { return &FloatingObjectAnchorBox::Create; }
  // The anchor takes no room in the line; its box just marks the place in the text.
  void MeasureBoxContent(BoxInfo& info) override { info.Size = {0, 0}; }
};

}  // namespace

// The shared scan.

void FormatterStateBase::ScanBox(BoxInfo& boxInfo) {
  // Shared loop of the states. For "ab cd" the scan from offset 0 stops on the space, the box gets
  // offsets 0 to 1, and the iterator is left on the space, where the next state begins.
  ParagraphIteratorBase& iterator = Iterator();
  for (;;) {
    // Steps before testing anything, so the first character is taken even if it would be a
    // terminator. This guarantees progress: a box is never empty and the loop in Format cannot
    // stall on one character.
    boxInfo.IteratorResult = iterator.Next();
    if (boxInfo.IteratorResult != ParagraphIteratorResult::Success) {
      // The iterator has already left the box's last character, so the inclusive end is the
      // position before it.
      boxInfo.EndPos = iterator.GetPreviousPosition();
      AppendBox(boxInfo);
      // Runs after AppendBox, which may have switched the formatter to another state. This object
      // stays alive, because the formatter keeps its states for its whole lifetime.
      OnScanRunFinished();
      return;
    }
    if (IsTerminatorChar(iterator.CurrentChar())) break;
    if (IsBoxTooLong(boxInfo)) {
      // A cut by length is recorded as the end of a run, so the info does not claim that a
      // terminator was met. OnScanRunFinished is not called on this path.
      boxInfo.IteratorResult = ParagraphIteratorResult::RunFinished;
      break;
    }
  }
  boxInfo.EndPos = iterator.GetPreviousPosition();
  AppendBox(boxInfo);
}

// State base.

ParagraphIteratorBase& CharacterFormatterStateBase::Iterator() const {
  return formatter_.Iterator();
}
GdiBoxMeasurer& CharacterFormatterStateBase::Measurer() const {
  return formatter_.Measurer();
}

void CharacterFormatterStateBase::FormatNextBox() {
  BoxInfo boxInfo;
  boxInfo.StartPos = Iterator().GetCurrentPosition();
  // The box has no index yet; positions of this pass carry 0.
  boxInfo.StartPos.BoxIndex = 0;
  ScanBox(boxInfo);
}

// The default measuring, reached for separators, special text and inline objects. Plain text and
// dashes go through the queue, layout-dependent text is not measured in this pass, and the
// remaining states override this.
void CharacterFormatterStateBase::MeasureBoxContent(BoxInfo& boxInfo) {
  Measurer().SetPieceTable(&formatter_.PieceTable());
  Measurer().MeasureText(boxInfo);
}

bool CharacterFormatterStateBase::AppendBox(BoxInfo& boxInfo) {
  AppendBoxCore(GetBoxClass(boxInfo), boxInfo);
  return false;
}

void CharacterFormatterStateBase::AppendBoxCore(BoxClass boxClass, BoxInfo& boxInfo) {
  // The factory function's address tells the kinds of box apart, so a state that returns another
  // class for its text also leaves the batch measuring.
  const bool text = boxClass == &TextBox::Create;
  const bool layoutDependent = boxClass == &LayoutDependentTextBox::Create;
  // Layout-dependent text gets neither a size nor bounds here.
  if (!text && !layoutDependent) MeasureBoxContent(boxInfo);
  Box* box = boxClass();
  box->SetStartPos(boxInfo.StartPos);
  box->SetEndPos(boxInfo.EndPos);
  // The queue needs its own copy of the info: boxInfo is a local of FormatNextBox and is gone
  // before the batch is measured.
  if (text)
    formatter_.AddTextBoxToQueue(box, std::make_unique<BoxInfo>(boxInfo));
  else if (!layoutDependent)
    box->Bounds = {0, 0, boxInfo.Size.Width, boxInfo.Size.Height};
  // Text boxes are added before they have a size, which keeps the collection in text order;
  // MeasureTextBoxes fills in their bounds later through the same pointer.
  formatter_.BoxCollection().Add(box);
  // Must come last. Choosing the next state can add the paragraph's or section's mark box, which
  // has to follow the box just added.
  SwitchToNextState();
}

void CharacterFormatterStateBase::SwitchToNextState() {
  // GetNextState is more than a query: at a mark it appends the closing box, so it may run just
  // once per step.
  formatter_.ChangeState(GetNextState());
}

State CharacterFormatterStateBase::GetNextState() {
  const ParagraphIteratorBase& iterator = Iterator();
  RunBase* run = CurrentRun(iterator);
  // Run types are tested before characters, because in these runs the type decides the box,
  // whatever character stands there.
  if (dynamic_cast<InlineObjectRun*>(run)) return State::InlineObject;
  if (dynamic_cast<SeparatorTextRun*>(run)) return State::Separator;
  if (dynamic_cast<FloatingObjectAnchorRun*>(run)) return State::FloatingObject;
  if (dynamic_cast<LayoutDependentTextRun*>(run)) return State::LayoutDependentText;
  const char16_t c = iterator.CurrentChar();
  // A mark character closes the paragraph only in a ParagraphRun or a class derived from it; the
  // same code inside ordinary text is boxed as text.
  const bool markRun = dynamic_cast<ParagraphRun*>(run) != nullptr;
  switch (c) {
    case kTab:
      return State::Tab;
    case kLineBreak:
      return State::LineBreak;
    case kPageBreak:
      // In a table cell the break becomes a space box. ScanBox takes it untested as the first
      // character and spaces after it join the box; a second break is no space, so it starts
      // another one.
      return Paragraph().IsInCell() ? State::Spaces : State::PageBreak;
    case kColumnBreak:
      return Paragraph().IsInCell() ? State::Spaces : State::ColumnBreak;
    case kParagraphMark:
      if (!markRun) return State::Text;
      formatter_.FinishParagraph();
      return State::Final;
    case kSectionMark:
      if (!markRun) return State::Text;
      formatter_.FinishSection();
      return State::Final;
    default:
      break;
  }
  if (IsSpaceCharacter(c)) return State::Spaces;
  // Asks the state being left: after FirstDash this gives Dash, after the others FirstDash.
  if (IsDashCharacter(c)) return DashState();
  return State::Text;
}

// The formatter.

ParagraphCharacterFormatter::ParagraphCharacterFormatter(SimplePieceTable& pieceTable,
                                                         GdiBoxMeasurer& measurer)
    : pieceTable_(pieceTable), measurer_(&measurer) {
  // Slots are indexed by the enum's value, which ChangeState uses as well. A new enum value needs
  // a slot here and a larger array, otherwise state_ becomes null or the index runs out of range.
  auto& s = states_;
  s[static_cast<size_t>(State::Start)] = std::make_unique<StartState>(*this);
  s[static_cast<size_t>(State::Spaces)] = std::make_unique<SpacesState>(*this);
  s[static_cast<size_t>(State::Tab)] = std::make_unique<TabState>(*this);
  s[static_cast<size_t>(State::FirstDash)] = std::make_unique<FirstDashOfSequenceState>(*this);
  s[static_cast<size_t>(State::Dash)] = std::make_unique<DashSequenceState>(*this);
  s[static_cast<size_t>(State::Separator)] = std::make_unique<SeparatorState>(*this);
  s[static_cast<size_t>(State::LineBreak)] = std::make_unique<LineBreakState>(*this);
  s[static_cast<size_t>(State::PageBreak)] = std::make_unique<PageBreakState>(*this);
  s[static_cast<size_t>(State::ColumnBreak)] = std::make_unique<ColumnBreakState>(*this);
  s[static_cast<size_t>(State::Text)] = std::make_unique<TextState>(*this);
  s[static_cast<size_t>(State::InlineObject)] = std::make_unique<InlineObjectState>(*this);
  s[static_cast<size_t>(State::LayoutDependentText)] =
      std::make_unique<LayoutDependentTextState>(*this);
  s[static_cast<size_t>(State::FloatingObject)] = std::make_unique<FloatingObjectState>(*this);
  s[static_cast<size_t>(State::Final)] = std::make_unique<FinalState>(*this);
}

ParagraphCharacterFormatter::~ParagraphCharacterFormatter() = default;

void ParagraphCharacterFormatter::FormatParagraph(SimpleParagraph& paragraph,
                                                  GdiBoxMeasurer& measurer, bool force) {
  SimpleParagraphBoxCollection& boxes = paragraph.BoxCollection();
  // An empty collection is formatted again even when it counts as valid.
  if (boxes.IsValid() && boxes.Count() > 0 && !force) return;
  SimplePieceTable& pieceTable = *paragraph.PieceTable();
  auto iterator = std::make_unique<ParagraphCharacterIterator>(paragraph, pieceTable,
                                                               *pieceTable.VisibleTextFilter());
  // With no visible run the iterator starts beyond the paragraph's last run; formatting from there
  // would box text that is not this paragraph's.
  if (iterator->RunIndex() > paragraph.LastRunIndex()) {
    boxes.Clear();
  } else {
    ParagraphCharacterFormatter formatter(pieceTable, measurer);
    formatter.Format(std::move(iterator));
  }
  // Done last and for both branches, so an exception while formatting skips it.
  boxes.SetParagraphStartRunIndex(paragraph.FirstRunIndex());
}

SimpleParagraphBoxCollection& ParagraphCharacterFormatter::BoxCollection() const {
  // Goes through the iterator, so it may be used only once Format has taken one over.
  return iterator_->Paragraph().BoxCollection();
}

void ParagraphCharacterFormatter::ChangeState(CharacterFormatterState state) {
  state_ = states_[static_cast<size_t>(state)].get();
}

void ParagraphCharacterFormatter::Format(std::unique_ptr<ParagraphCharacterIterator> iterator) {
  iterator_ = std::move(iterator);
  // Spaces and marks are measured in the measurer's story: this paragraph's, whatever
  // story the layout measured last.
  measurer_->SetPieceTable(&pieceTable_);
  // Needs iterator_ to be set, and must precede the loop, since it empties the collection the loop
  // fills.
  BeginParagraph(true, false);
  ChangeState(State::Start);
  while (!state_->FormattingComplete()) state_->FormatNextBox();
  // Until this call the text boxes in the collection have no bounds.
  MeasureTextBoxes();
}

// Both arguments are ignored. The clearing comes first because the number box is stored in the
// same collection.
void ParagraphCharacterFormatter::BeginParagraph(bool, bool) {
  BoxCollection().Clear();
  if (iterator_->Paragraph().IsInList()) FormatNumberingListBoxes();
}

void ParagraphCharacterFormatter::AddTextBoxToQueue(Box* box, std::unique_ptr<BoxInfo> boxInfo) {
  // The two lists run in parallel: entry i of one belongs to entry i of the other, so they must
  // grow and be cleared together.
  textBoxes_.Add(box);
  textBoxInfos_.push_back(std::move(boxInfo));
}

void ParagraphCharacterFormatter::MeasureTextBoxes() {
  measurer_->SetPieceTable(&pieceTable_);
  measurer_->BeginTextMeasure();
  try {
    for (const std::unique_ptr<BoxInfo>& info : textBoxInfos_) measurer_->MeasureText(*info);
  } catch (...) {
    // Closes the batch before passing the exception on, so that the measurer, which outlives this
    // formatter, is not left inside an open one.
    measurer_->EndTextMeasure();
    throw;
  }
  measurer_->EndTextMeasure();
  // Sizes are read after EndTextMeasure, so the measurer may fill in the infos as late as the end
  // of the batch.
  for (int32_t i = 0; i < textBoxes_.Count(); ++i) {
    const core::Size size = textBoxInfos_[static_cast<size_t>(i)]->Size;
    textBoxes_.Items(i)->Bounds = {0, 0, size.Width, size.Height};
  }
  // Leaves nothing queued, so a further Format call does not measure these boxes again.
  textBoxes_.Clear();
  textBoxInfos_.clear();
}

// A mark covers the single character under the iterator, so start and end are equal. The iterator
// is not moved, and the box is measured at once, outside the text batch.
void ParagraphCharacterFormatter::AddMarkBox(BoxClass boxClass,
                                             void (GdiBoxMeasurer::*measure)(BoxInfo&)) {
  BoxInfo info;
  info.StartPos = iterator_->GetCurrentPosition();
  info.EndPos = info.StartPos;
  measurer_->SetPieceTable(&pieceTable_);
  (measurer_->*measure)(info);
  Box* box = boxClass();
  box->SetStartPos(info.StartPos);
  box->SetEndPos(info.EndPos);
  box->Bounds = {0, 0, info.Size.Width, info.Size.Height};
  BoxCollection().Add(box);
}

void ParagraphCharacterFormatter::FinishParagraph() {
  AddMarkBox(&ParagraphMarkBox::Create, &GdiBoxMeasurer::MeasureParagraphMark);
}

void ParagraphCharacterFormatter::FinishSection() {
  AddMarkBox(&SectionMarkBox::Create, &GdiBoxMeasurer::MeasureSectionMark);
}

void ParagraphCharacterFormatter::FormatNumberingListBoxes() {
  auto* paragraph = dynamic_cast<wp::Paragraph*>(&iterator_->Paragraph());
  auto* boxes = dynamic_cast<ParagraphBoxCollection*>(&BoxCollection());
  // Only a full Paragraph with a ParagraphBoxCollection has room for a number box; other
  // paragraphs, and those without a numbering font, go on without one.
  if (!paragraph || !boxes) return;
  const FontInfo* font = paragraph->GetNumerationFontInfo();
  if (!font) return;
  NumberingListBoxInfo info;
  // The number is not part of the document's text, so its box is pinned to the start of the
  // paragraph's first run.
  info.StartPos = FormatterPosition::Create(paragraph->FirstRunIndex(), 0, 0);
  info.EndPos = info.StartPos;
  // A symbol font's bullet (Word's U+F0B7 of Symbol) is shown as the character it stands
  // for, in a font that has it when the level's font does not.
  core::String text = paragraph->GetNumberingListText();
  // Kept to see whether the conversion changed anything; a text that was not converted keeps the
  // level's font without a search.
  const core::String stored = text;
  platform::fonts::SymbolBulletTextToUnicode(font->Name(), text);
  int32_t substitute = -1;
  if (text != stored && !text.empty()) {
    FontCache& cache = *paragraph->DocumentModel()->GetFontCache();
    const FontCharacterSet* set = cache.GetFontCharacterSet(font->Name());
    // The first character stands for the whole text when deciding whether the font will do.
    if (set && !set->ContainsChar(text[0])) {
      const FontCharacterSet* candidate = nullptr;
      const core::String name = cache.FindSubstituteFont(font->Name(), text[0], candidate);
      const std::unique_ptr<MergedCharacterProperties> properties =
          paragraph->GetNumerationCharacterProperties();
      // Face names are compared without regard to case. If the search comes back with the same
      // face, the level's font stays and the index remains -1, meaning no substitute.
      if (properties &&
          FontCache::UpperCaseFaceName(name) != FontCache::UpperCaseFaceName(font->Name())) {
        const CharacterFormattingInfo& level = properties->Info();
        // Only the face changes; size, style and script are those of the list level.
        substitute =
            cache.CalcFontIndex(name, level.DoubleFontSize(), font->Style(), level.Script());
        // From here on font is the substitute, so the measuring below uses the same font whose
        // index is stored in the box.
        font = &cache.GetItem(substitute);
      }
    }
  }
  measurer_->MeasureText(info, text, *font);
  const core::String separators = paragraph->GetListLevelSeparator();
  // Only the first separator character counts; an empty separator is passed as 0, which gives a
  // number box without a separator box.
  Box* box = CreateNumberingListBox(separators.empty() ? 0 : separators[0], info.StartPos);
  auto& number = static_cast<NumberingListBox&>(*box);
  number.NumberingListText = text;
  number.SubstituteFontIndex = substitute;
  // The measured size goes to InitialBounds; Bounds is not set in this pass.
  number.InitialBounds = {0, 0, info.Size.Width, info.Size.Height};
  boxes->SetNumberingListBox(box);
}

Box* ParagraphCharacterFormatter::CreateNumberingListBox(char16_t separator,
                                                         FormatterPosition position) {
  if (separator == 0) {
    Box* box = NumberingListBox::Create();
    box->SetStartPos(position);
    box->SetEndPos(position);
    return box;
  }
  auto* box = static_cast<NumberingListBoxWithSeparator*>(NumberingListBoxWithSeparator::Create());
  box->SetStartPos(position);
  box->SetEndPos(position);
  box->SetSeparatorBox(CreateSeparatorBox(separator, position));
  return box;
}

Box* ParagraphCharacterFormatter::CreateSeparatorBox(char16_t separator,
                                                     FormatterPosition position) {
  // A tab is returned without a size. Any other separator, whatever its character, becomes a
  // single space measured at the given position.
  if (separator == kTab) return TabSpaceBox::Create();
  BoxInfo info;
  info.StartPos = position;
  info.EndPos = position;
  measurer_->SetPieceTable(&pieceTable_);
  measurer_->MeasureSingleSpace(info);
  Box* box = SingleSpaceBox::Create();
  box->Bounds = {0, 0, info.Size.Width, info.Size.Height};
  return box;
}

}  // namespace qv::wp
