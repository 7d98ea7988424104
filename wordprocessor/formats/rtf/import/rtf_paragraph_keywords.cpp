// The paragraph formatting keyword families of the piece-table destination.
#include <algorithm>
#include <cstdlib>

#include "wordprocessor/formats/rtf/import/rtf_document_properties.h"
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_input_position.h"
#include "wordprocessor/formats/rtf/import/rtf_piece_table_destination.h"
#include "wordprocessor/formats/rtf/import/rtf_table_reader.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

namespace {

using PA = RichTextParagraphAlignment;

// The capability is asked of the document model again for each keyword, so no handler holds a
// stale answer.
bool ParagraphStylesAllowed(RtfImporter& importer) {
  return importer.DocumentModel()->DocumentCapabilities()->ParagraphStyleAllowed();
}

// The paragraph values to change, or null where paragraph styles are not allowed.
RtfParagraphFormattingInfo* StyledInfo(RtfImporter& importer) {
  // The edit call runs only in the allowed branch. Handlers test the pointer and drop their
  // keyword when it is null, so a document without paragraph styles keeps its values unchanged.
  return ParagraphStylesAllowed(importer) ? &importer.Position().EditParagraphFormattingInfo()
                                          : nullptr;
}

// RTF gives these lengths in twips, 1440 to the inch, while the model stores them in its own unit.
// A length has to pass through here before it reaches a setter.
int32_t Twips(RtfImporter& importer, int32_t value) {
  return importer.GetUnitConverter()->TwipsToModelUnits(value);
}

// The frame of the current paragraph, made when missing; null where frames are not read
// (no paragraph styles, or a text box's story).
ParagraphFrameFormattingInfo* FrameInfo(RtfImporter& importer) {
  if (!ParagraphStylesAllowed(importer)) return nullptr;
  if (importer.PieceTable()->ContentType()->IsTextBox()) return nullptr;
  RtfInputPosition& position = importer.Position();
  // Whichever frame keyword comes first makes the frame, and later ones add to the same object, so
  // their order does not matter. A keyword is enough to attach a frame even when its value is 0;
  // \pard takes the frame away again.
  if (!position.ParagraphFrameFormattingInfo())
    position.SetParagraphFrameFormattingInfo(std::make_unique<ParagraphFrameFormattingInfo>());
  return position.ParagraphFrameFormattingInfo();
}

// \par ends the paragraph. The table reader is told first, while the position is still in the
// paragraph that ends.
void ParagraphKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.TableReader().OnEndParagraph();
  // Where the document may not hold more paragraphs, a space takes the place of the break, so the
  // words on both sides do not run together.
  if (importer.DocumentModel()->DocumentCapabilities()->ParagraphsAllowed())
    importer.InsertParagraph();
  else
    importer.PieceTable()->InsertTextCore(importer.Position(), u" ", false);
}

// The parameter is the file's own style number, which the importer maps to an index in the model
// before it is stored.
void StyleKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  if (RtfParagraphFormattingInfo* info = StyledInfo(importer))
    info->StyleIndex = importer.GetParagraphStyleIndex(value);
}

// The number is stored as the file gives it, with no mapping here. A stored 0 counts as no table
// style when \pard decides what to carry over.
void TableStyleOfRowKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  if (RtfParagraphFormattingInfo* info = StyledInfo(importer))
    info->RtfTableStyleIndexForRowOrCell = value;
}

// A side keyword starts that side afresh: the border it had is replaced by a default one. In RTF
// the line's style, width and colour follow as separate keywords, so ProcessedBorder remembers
// which side was named last. This works without the paragraph style check.
template <RtfParagraphBorderSide Side>
void BorderSideKeywordHandler(RtfImporter& importer, int32_t, bool) {
  RtfParagraphFormattingInfo& info = importer.Position().EditParagraphFormattingInfo();
  using S = RtfParagraphBorderSide;
  const BorderInfo empty;
  // Side is a template constant, so each keyword touches its own side, and \box passes all four
  // tests: \brdrl clears the left border alone, \box clears top, bottom, left and right.
  if (Side == S::Top || Side == S::Box) info.SetTopBorder(empty);
  if (Side == S::Bottom || Side == S::Box) info.SetBottomBorder(empty);
  if (Side == S::Left || Side == S::Box) info.SetLeftBorder(empty);
  if (Side == S::Right || Side == S::Box) info.SetRightBorder(empty);
  info.ProcessedBorder = Side;
}

// The signed value and its magnitude are stored separately: \posx-720 sets the horizontal position
// to -720 twips and X to 720 twips, both converted to model units.
void FramePositionXKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  if (ParagraphFrameFormattingInfo* frame = FrameInfo(importer)) {
    frame->SetHorizontalPosition(Twips(importer, value));
    // The magnitude of INT32_MIN does not fit in an int32_t, and std::abs of it is undefined, so
    // INT32_MAX stands in for it.
    frame->SetX(Twips(importer, value == INT32_MIN ? INT32_MAX : std::abs(value)));
  }
}

// Works as \posx does, for the vertical axis: \posy-300 gives a position of -300 twips and a Y of
// 300 twips.
void FramePositionYKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  if (ParagraphFrameFormattingInfo* frame = FrameInfo(importer)) {
    frame->SetVerticalPosition(Twips(importer, value));
    frame->SetY(Twips(importer, value == INT32_MIN ? INT32_MAX : std::abs(value)));
  }
}

// The sign of a width carries no meaning here: \absw-2000 and \absw2000 both store 2000 twips.
void FrameWidthKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  if (ParagraphFrameFormattingInfo* frame = FrameInfo(importer))
    frame->SetWidth(Twips(importer, value == INT32_MIN ? INT32_MAX : std::abs(value)));
}

void FrameHeightKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  if (ParagraphFrameFormattingInfo* frame = FrameInfo(importer)) {
    frame->SetHeight(Twips(importer, value == INT32_MIN ? INT32_MAX : std::abs(value)));
    // The sign of \absh picks the rule while the height keeps the magnitude: \absh-400 is exactly
    // 400 twips and \absh400 at least 400. With 0 the height becomes 0 and the rule stays as it
    // was.
    if (value < 0)
      frame->SetHorizontalRule(ParagraphFrameHorizontalRule::Exact);
    else if (value > 0)
      frame->SetHorizontalRule(ParagraphFrameHorizontalRule::AtLeast);
  }
}

// The anchor comes from the template argument and the parameter is ignored. When a paragraph names
// several horizontal anchors, the last one stands.
template <ParagraphFrameHorizontalPositionType Type>
void FrameHorizontalAnchorKeywordHandler(RtfImporter& importer, int32_t, bool) {
  if (ParagraphFrameFormattingInfo* frame = FrameInfo(importer))
    frame->SetHorizontalPositionType(Type);
}

template <ParagraphFrameVerticalPositionType Type>
void FrameVerticalAnchorKeywordHandler(RtfImporter& importer, int32_t, bool) {
  if (ParagraphFrameFormattingInfo* frame = FrameInfo(importer))
    frame->SetVerticalPositionType(Type);
}

// As with the anchors, the last wrap keyword in the paragraph wins, and a frame is made if there
// was none.
template <ParagraphFrameTextWrapType Type>
void FrameWrapKeywordHandler(RtfImporter& importer, int32_t, bool) {
  if (ParagraphFrameFormattingInfo* frame = FrameInfo(importer)) frame->SetTextWrapType(Type);
}

// Registered for \wrapdefault, so the keyword is known but changes nothing: an earlier wrap type
// stays and no frame is made.
void NothingParagraphKeywordHandler(RtfImporter&, int32_t, bool) {}

// \dropcapt: 1 a drop cap in the text, 2 one in the margin; \dropcapli: the lines it spans.
void DropCapKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  // Values other than 1 and 2 mean no drop cap, yet the frame is still created.
  if (ParagraphFrameFormattingInfo* frame = FrameInfo(importer))
    frame->SetDropCap(value == 2   ? DropCapLocation::Margin
                      : value == 1 ? DropCapLocation::Drop
                                   : DropCapLocation::None);
}

void DropCapLinesKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  // The line count is held to 0 to 10: \dropcapli3 gives 3, \dropcapli15 gives 10 and a negative
  // count gives 0.
  if (ParagraphFrameFormattingInfo* frame = FrameInfo(importer))
    frame->SetDropCapVerticalHeightInLines(std::clamp(value, 0, 10));
}

// The distance from the text around: \dxfrtext on every side, \dfrmtxtx and \dfrmtxty
// across and down.
template <bool Horizontal, bool Vertical>
void FrameDistanceKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  if (ParagraphFrameFormattingInfo* frame = FrameInfo(importer)) {
    // A negative distance reads as 0, so the padding cannot pull text into the frame: 180 gives
    // 180 twips, -180 gives 0.
    const int32_t distance = Twips(importer, std::max(0, value == INT32_MIN ? 0 : value));
    if (Horizontal) frame->SetHorizontalPadding(distance);
    if (Vertical) frame->SetVerticalPadding(distance);
  }
}

template <PA Alignment>
void AlignmentKeywordHandler(RtfImporter& importer, int32_t, bool) {
  if (RtfParagraphFormattingInfo* info = StyledInfo(importer)) info->SetAlignment(Alignment);
}

// Indents keep their sign, unlike spacing: \li-720 is stored as a left indent of -720 twips.
void LeftIndentKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  if (RtfParagraphFormattingInfo* info = StyledInfo(importer))
    info->SetLeftIndent(Twips(importer, value));
}

void RightIndentKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  if (RtfParagraphFormattingInfo* info = StyledInfo(importer))
    info->SetRightIndent(Twips(importer, value));
}

void FirstLineIndentKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  RtfParagraphFormattingInfo& info = importer.Position().EditParagraphFormattingInfo();
  using FI = RichTextParagraphFirstLineIndent;
  // This handler takes the formatting info directly and not through StyledInfo, because a document
  // without paragraph styles still has to get a definite result: no first line indent, whatever
  // the value.
  if (!ParagraphStylesAllowed(importer) || value == 0) {
    info.SetFirstLineIndentType(FI::None);
    info.SetFirstLineIndent(0);
  } else if (value > 0) {
    info.SetFirstLineIndentType(FI::Indented);
    info.SetFirstLineIndent(Twips(importer, value));
  } else {
    // The model keeps the kind of indent and a positive distance apart, where RTF uses the sign:
    // \fi360 becomes Indented with 360 twips, \fi-360 becomes Hanging with 360 twips. Negating
    // INT32_MIN would overflow, hence the substitute on the second setter.
    info.SetFirstLineIndentType(FI::Hanging);
    info.SetFirstLineIndent(Twips(importer, value == INT32_MIN ? INT32_MAX : -value));
  }
}

// Spacing cannot be negative in the model: a negative value reads as 0.
void SpacingBeforeKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  if (RtfParagraphFormattingInfo* info = StyledInfo(importer))
    info->SetSpacingBefore(Twips(importer, value < 0 ? 0 : value));
}

void SpacingAfterKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  if (RtfParagraphFormattingInfo* info = StyledInfo(importer))
    info->SetSpacingAfter(Twips(importer, value < 0 ? 0 : value));
}

// The value is stored raw, with its sign and without conversion to model units, because what it
// measures depends on the multiplier, which may follow.
void LineSpacingKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  if (RtfParagraphFormattingInfo* info = StyledInfo(importer)) {
    info->RtfLineSpacingType = value;
    // \sl cancels the multiplier of an earlier \sl, so \slmult counts only when it comes after:
    // \sl360\slmult1 ends with 360, multiplier 1 and the flag set, while \slmult1\sl360 ends with
    // multiplier 0 and the flag clear.
    info->SetRtfLineSpacingMultiplier(0);
    info->UseLineSpacingMultiplier = false;
  }
}

void LineSpacingMultipleKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  if (RtfParagraphFormattingInfo* info = StyledInfo(importer)) {
    info->SetRtfLineSpacingMultiplier(value);
    // The flag records that \slmult was present, not that its value was nonzero: \slmult0 sets it
    // as well.
    info->UseLineSpacingMultiplier = true;
  }
}

void HyphenationKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // The keyword allows hyphenation while the model stores its suppression, so the sense is
  // reversed: \hyphpar0 suppresses it, \hyphpar and \hyphpar1 do not.
  if (RtfParagraphFormattingInfo* info = StyledInfo(importer))
    info->SetSuppressHyphenation(hasParameter && value == 0);
}

// The parameter is ignored: the keyword's presence switches line numbers off for the paragraph.
void NoLineNumbersKeywordHandler(RtfImporter& importer, int32_t, bool) {
  if (RtfParagraphFormattingInfo* info = StyledInfo(importer)) info->SetSuppressLineNumbers(true);
}

void ContextualSpacingKeywordHandler(RtfImporter& importer, int32_t, bool) {
  if (RtfParagraphFormattingInfo* info = StyledInfo(importer)) info->SetContextualSpacing(true);
}

void PageBreakBeforeKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // The usual RTF toggle: the bare keyword and any nonzero value switch it on, 0 switches it off.
  // \keepn and \keep read their parameter the same way.
  if (RtfParagraphFormattingInfo* info = StyledInfo(importer))
    info->SetPageBreakBefore(!hasParameter || value != 0);
}

void AutoSpacingBeforeKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  if (RtfParagraphFormattingInfo* info = StyledInfo(importer)) {
    info->SetBeforeAutoSpacing(value != 0);
    // Automatic spacing clears the explicit distance, but switching it off brings nothing back.
    // Order matters: \sb240\sbauto1 leaves a distance of 0, \sbauto1\sb240 leaves 240 twips with
    // the automatic flag still set.
    if (value != 0) info->SetSpacingBefore(0);
  }
}

// The counterpart for the space after, with the same dependence on order between \sa and \saauto.
void AutoSpacingAfterKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  if (RtfParagraphFormattingInfo* info = StyledInfo(importer)) {
    info->SetAfterAutoSpacing(value != 0);
    if (value != 0) info->SetSpacingAfter(0);
  }
}

void KeepWithNextKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (RtfParagraphFormattingInfo* info = StyledInfo(importer))
    info->SetKeepWithNext(!hasParameter || value != 0);
}

void KeepLinesTogetherKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (RtfParagraphFormattingInfo* info = StyledInfo(importer))
    info->SetKeepLinesTogether(!hasParameter || value != 0);
}

// Widow control has two keywords in place of a toggle. Both ignore their parameter, and the later
// one decides.
void WidowControlKeywordHandler(RtfImporter& importer, int32_t, bool) {
  if (RtfParagraphFormattingInfo* info = StyledInfo(importer)) info->SetWidowOrphanControl(true);
}

void NoWidowControlKeywordHandler(RtfImporter& importer, int32_t, bool) {
  if (RtfParagraphFormattingInfo* info = StyledInfo(importer)) info->SetWidowOrphanControl(false);
}

void OutlineLevelKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // RTF counts outline levels from 0, while the model keeps 0 for body text without a level. So
  // \outlinelevel0 becomes 1 and \outlinelevel8 becomes 9; a missing or out of range value, such
  // as 9, becomes 0.
  if (RtfParagraphFormattingInfo* info = StyledInfo(importer))
    info->SetOutlineLevel(hasParameter && value >= 0 && value <= 8 ? value + 1 : 0);
}

// The colour number is resolved to a colour at once, so the file's colour table has to be read
// before this keyword, as it is when it stands in the RTF header.
void BackColorKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  if (RtfParagraphFormattingInfo* info = StyledInfo(importer))
    info->SetBackColor(importer.DocumentProperties().Colors().GetRtfColorById(value));
}

}  // namespace

// \pard returns the paragraph to its defaults but carries the table style number over, so a \yts
// given before it still holds.
void DestinationPieceTable::ResetParagraphPropertiesKeywordHandler(RtfImporter& importer, int32_t,
                                                                   bool) {
  RtfInputPosition& position = importer.Position();
  if (ParagraphStylesAllowed(importer)) {
    // Copied by value before the reset, which would discard it.
    const int32_t tableStyle = position.ParagraphFormattingInfo().RtfTableStyleIndexForRowOrCell;
    position.ResetParagraphFormattingInfo();
    if (tableStyle != 0)
      position.EditParagraphFormattingInfo().RtfTableStyleIndexForRowOrCell = tableStyle;
  } else {
    // Without paragraph styles the reset is partial: the list, the first line indent and the left
    // indent go back to their starting values, and the remaining values stay as they are.
    RtfParagraphFormattingInfo& info = position.EditParagraphFormattingInfo();
    info.NumberingListIndex = -1;
    info.ListLevelIndex = 0;
    info.SetFirstLineIndent(0);
    info.SetFirstLineIndentType(RichTextParagraphFirstLineIndent::None);
    info.SetLeftIndent(0);
  }
  // Done in both cases, so a frame does not pass on to the next paragraph settings. The next frame
  // keyword makes a new one.
  position.SetParagraphFrameFormattingInfo(nullptr);
}

// Adds the keywords that end, reset or style a paragraph, then the plain properties. A destination
// that must not break paragraphs can take AddParagraphPropertiesKeywords alone.
void DestinationPieceTable::AddCommonParagraphKeywords(KeywordTranslatorTable& table) {
  table.Add("par", ParagraphKeywordHandler);
  table.Add("pard", ResetParagraphPropertiesKeywordHandler);
  table.Add("s", StyleKeywordHandler);
  table.Add("yts", TableStyleOfRowKeywordHandler);
  AddParagraphPropertiesKeywords(table);
}

// Many keywords share one handler template and differ in its constant alone, so a new side, anchor
// or alignment needs an entry here and no new function.
void DestinationPieceTable::AddParagraphPropertiesKeywords(KeywordTranslatorTable& table) {
  using HP = ParagraphFrameHorizontalPositionType;
  using VP = ParagraphFrameVerticalPositionType;
  using TW = ParagraphFrameTextWrapType;
  table.Add("brdrt", BorderSideKeywordHandler<RtfParagraphBorderSide::Top>);
  table.Add("brdrb", BorderSideKeywordHandler<RtfParagraphBorderSide::Bottom>);
  table.Add("brdrl", BorderSideKeywordHandler<RtfParagraphBorderSide::Left>);
  table.Add("brdrr", BorderSideKeywordHandler<RtfParagraphBorderSide::Right>);
  table.Add("box", BorderSideKeywordHandler<RtfParagraphBorderSide::Box>);
  table.Add("posx", FramePositionXKeywordHandler);
  table.Add("posy", FramePositionYKeywordHandler);
  table.Add("absw", FrameWidthKeywordHandler);
  table.Add("absh", FrameHeightKeywordHandler);
  table.Add("phmrg", FrameHorizontalAnchorKeywordHandler<HP::Margin>);
  table.Add("phpg", FrameHorizontalAnchorKeywordHandler<HP::Page>);
  table.Add("phcol", FrameHorizontalAnchorKeywordHandler<HP::Column>);
  table.Add("pvmrg", FrameVerticalAnchorKeywordHandler<VP::Margin>);
  table.Add("pvpg", FrameVerticalAnchorKeywordHandler<VP::Page>);
  table.Add("pvpara", FrameVerticalAnchorKeywordHandler<VP::Paragraph>);
  table.Add("nowrap", FrameWrapKeywordHandler<TW::NotBeside>);
  table.Add("overlay", FrameWrapKeywordHandler<TW::None>);
  table.Add("wrapdefault", NothingParagraphKeywordHandler);
  table.Add("wraparound", FrameWrapKeywordHandler<TW::Around>);
  table.Add("wraptight", FrameWrapKeywordHandler<TW::Tight>);
  table.Add("wrapthrough", FrameWrapKeywordHandler<TW::Through>);
  table.Add("dropcapt", DropCapKeywordHandler);
  table.Add("dropcapli", DropCapLinesKeywordHandler);
  table.Add("dxfrtext", FrameDistanceKeywordHandler<true, true>);
  table.Add("dfrmtxtx", FrameDistanceKeywordHandler<true, false>);
  table.Add("dfrmtxty", FrameDistanceKeywordHandler<false, true>);
  table.Add("ql", AlignmentKeywordHandler<PA::Left>);
  table.Add("qc", AlignmentKeywordHandler<PA::Center>);
  table.Add("qr", AlignmentKeywordHandler<PA::Right>);
  // The model has one justified alignment here, so the distributed \qd and the justified \qj give
  // the same result.
  table.Add("qd", AlignmentKeywordHandler<PA::Justify>);
  table.Add("qj", AlignmentKeywordHandler<PA::Justify>);
  // \li and \lin write the same value, as do \ri and \rin; when a file gives both, the later one
  // wins.
  table.Add("li", LeftIndentKeywordHandler);
  table.Add("lin", LeftIndentKeywordHandler);
  table.Add("ri", RightIndentKeywordHandler);
  table.Add("rin", RightIndentKeywordHandler);
  table.Add("fi", FirstLineIndentKeywordHandler);
  table.Add("sb", SpacingBeforeKeywordHandler);
  table.Add("sa", SpacingAfterKeywordHandler);
  table.Add("sl", LineSpacingKeywordHandler);
  table.Add("slmult", LineSpacingMultipleKeywordHandler);
  table.Add("hyphpar", HyphenationKeywordHandler);
  table.Add("noline", NoLineNumbersKeywordHandler);
  table.Add("contextualspace", ContextualSpacingKeywordHandler);
  table.Add("pagebb", PageBreakBeforeKeywordHandler);
  table.Add("sbauto", AutoSpacingBeforeKeywordHandler);
  table.Add("saauto", AutoSpacingAfterKeywordHandler);
  table.Add("keepn", KeepWithNextKeywordHandler);
  table.Add("keep", KeepLinesTogetherKeywordHandler);
  table.Add("widctlpar", WidowControlKeywordHandler);
  table.Add("nowidctlpar", NoWidowControlKeywordHandler);
  table.Add("outlinelevel", OutlineLevelKeywordHandler);
  table.Add("cbpat", BackColorKeywordHandler);
}

}  // namespace qv::wp
