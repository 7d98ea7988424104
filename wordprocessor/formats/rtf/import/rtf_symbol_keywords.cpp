// The symbol and object, tab and numbering keyword families of the piece-table destination.
#include "wordprocessor/formats/rtf/import/rtf_document_variable_destinations.h"
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_input_position.h"
#include "wordprocessor/formats/rtf/import/rtf_keyword_tables.h"
#include "wordprocessor/formats/rtf/import/rtf_old_numbering_destinations.h"
#include "wordprocessor/formats/rtf/import/rtf_picture_destination.h"
#include "wordprocessor/formats/rtf/import/rtf_piece_table_destination.h"
#include "wordprocessor/formats/rtf/import/rtf_shape_destinations.h"
#include "wordprocessor/formats/rtf/import/rtf_small_destinations.h"
#include "wordprocessor/formats/rtf/import/rtf_string_value_destinations.h"
#include "wordprocessor/formats/rtf/import/rtf_table_reader.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {

namespace {

// Keyword handlers for symbols, tabs and numbering, with three functions at the end that enter
// them by name into a keyword table. A handler gets the importer, the keyword's number and a flag
// telling whether a number was written. It works by passing on a character, editing the formatting
// of the current position, or giving the importer a new destination. Tab keywords share state in
// the paragraph formatting: alignment and leader wait there until \tx takes and resets them, so
// they must come before the \tx they describe.
void UnicodeCountKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  importer.Position().GetRtfFormattingInfo().SetUnicodeCharacterByteCount(importer,
                                                                          hasParameter ? value : 0);
}

// Entered for \shppict so that the keyword is known and its group is read on by the current
// destination, where the \pict inside has its own handler. RTF readers skip a \* group whose
// keyword they do not know.
void NothingSymbolKeywordHandler(RtfImporter&, int32_t, bool) {}

// The character is a template argument, so each symbol gets a handler of the common signature. It
// is already UTF-16 and must not pass through the code page of the text.
template <char16_t Character>
void SpecialCharacterKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.ParseCharWithoutDecoding(Character);
}

void LineBreakKeywordHandler(RtfImporter& importer, int32_t, bool) {
  switch (importer.Options().GetLineBreakSubstitute()) {
    case LineBreakSubstitute::Paragraph:
      // Runs the handler entered for \par, so a substituted line break ends the paragraph exactly
      // as \par would. If the table holds no such entry, the break leaves nothing behind.
      if (const KeywordHandler par = DestinationPieceTable::KeywordTable().Find("par"))
        par(importer, 0, false);
      break;
    case LineBreakSubstitute::Space:
      importer.ParseCharWithoutDecoding(u' ');
      break;
    case LineBreakSubstitute::None:
      // A vertical tab is the character for a line break inside a paragraph.
      importer.ParseCharWithoutDecoding(u'\v');
      break;
  }
}

void TabKeywordHandler(RtfImporter& importer, int32_t, bool) {
  // Where the document does not allow tab characters, a space keeps the words on both sides apart.
  importer.ParseCharWithoutDecoding(
      importer.DocumentModel()->DocumentCapabilities()->TabSymbolAllowed() ? u'\t' : u' ');
}

// A field can start only in a destination derived from the piece-table one. For any other the cast
// gives null and the keyword is ignored.
void FieldKeywordHandler(RtfImporter& importer, int32_t, bool) {
  if (auto* destination = dynamic_cast<DestinationPieceTable*>(importer.Destination()))
    destination->StartNewField();
}

// Serves the destinations that are built from the importer alone. The importer takes ownership of
// the new object.
template <typename Destination>
void OpenStringDestinationKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(std::make_unique<Destination>(&importer));
}

// Tabs: the pending alignment and leader that the next \tx takes.
bool TabStylesAllowed(RtfImporter& importer) {
  // Asked by the alignment and leader handlers. When it is false they leave the pending values as
  // they are.
  return importer.DocumentModel()->DocumentCapabilities()->ParagraphStyleAllowed();
}

template <RichTextTabAlignmentType Alignment>
void TabAlignmentKeywordHandler(RtfImporter& importer, int32_t, bool) {
  if (!TabStylesAllowed(importer)) return;
  // Kept as a byte until \tx casts it back. A second alignment keyword before the \tx replaces the
  // first.
  importer.Position().EditParagraphFormattingInfo().TabAlignment = static_cast<uint8_t>(Alignment);
}

template <RichTextTabLeaderType Leader>
void TabLeaderKeywordHandler(RtfImporter& importer, int32_t, bool) {
  if (!TabStylesAllowed(importer)) return;
  importer.Position().EditParagraphFormattingInfo().TabLeader = static_cast<uint8_t>(Leader);
}

// Turns the pending values into a tab stop. For example, \tqr\tldot\tx2880 adds a right-aligned
// tab with dots at 2880 twips, which is two inches, and a \tx5760 straight after it adds a
// left-aligned tab without a leader.
void TabPositionKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  RtfParagraphFormattingInfo& info = importer.Position().EditParagraphFormattingInfo();
  if (hasParameter)
    info.EditTabs().Add(TabInfo::Create(importer.GetUnitConverter()->TwipsToModelUnits(value),
                                        static_cast<RichTextTabAlignmentType>(info.TabAlignment),
                                        static_cast<RichTextTabLeaderType>(info.TabLeader), false,
                                        false));
  // The reset runs even when \tx had no number, so that alignment and leader do not leak into the
  // next tab.
  info.TabAlignment = static_cast<uint8_t>(RichTextTabAlignmentType::Left);
  info.TabLeader = static_cast<uint8_t>(RichTextTabLeaderType::None);
}

// Adds no tab stop. It clears the pending alignment and leader so that a later \tx does not take
// values written before \tb.
void BarTabKeywordHandler(RtfImporter& importer, int32_t, bool) {
  RtfParagraphFormattingInfo& info = importer.Position().EditParagraphFormattingInfo();
  info.TabAlignment = static_cast<uint8_t>(RichTextTabAlignmentType::Left);
  info.TabLeader = static_cast<uint8_t>(RichTextTabLeaderType::None);
}

// Numbering.
// \ls0, which no override defines, switches the style's list off for the paragraph.
void ListOverrideKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  // The map is asked before the number is compared with 0, so an override defined as 0 is used
  // like any other. An unknown number other than 0 leaves the paragraph's list index unchanged.
  auto& map = importer.ListOverrideIndexToNumberingListIndexMap();
  if (auto it = map.find(value); it != map.end())
    importer.Position().EditParagraphFormattingInfo().NumberingListIndex = it->second;
  else if (value == 0)
    importer.Position().EditParagraphFormattingInfo().NumberingListIndex = -2;
}

void ListLevelKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  importer.Position().EditParagraphFormattingInfo().ListLevelIndex = value;
}

// An OLE object keeps only the picture of its result: its data is counted as dropped.
void ObjectKeywordHandler(RtfImporter& importer, int32_t, bool) {
  // The destination is not changed, so the groups inside the object are still read by the current
  // one.
  importer.DocumentModel()->GetDroppedContent().Add(core::DroppedContentKind::EmbeddedObject);
}

void OldParagraphNumberingKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(std::make_unique<DestinationOldParagraphNumbering>(&importer));
}

void OldSectionNumberingLevelKeywordHandler(RtfImporter& importer, int32_t value,
                                            bool hasParameter) {
  // A missing number means level 0. Both bounds are tested before the destination is made, so it
  // receives a level from 0 to kMaxRtfOldListLevel.
  const int32_t level = hasParameter ? value : 0;
  // A section describes levels 0 to 9; the group of any other number is skipped.
  if (level < 0 || level > kMaxRtfOldListLevel)
    importer.SetDestination(std::make_unique<SkipDestination>(&importer));
  else
    importer.SetDestination(
        std::make_unique<DestinationOldSectionNumberingLevel>(&importer, level));
}

}  // namespace

void DestinationPieceTable::AddCommonSymbolsAndObjectsKeywords(KeywordTranslatorTable& table) {
  // Pictures, shapes, objects, mail merge settings and document variables open
  // destinations of their own.
  table.Add("pict", OpenPictureDestinationKeywordHandler);
  table.Add("shp", OpenShapeKeywordHandler);
  // \shppict and \nonshppict carry the same picture, the second for older readers. Reading one and
  // skipping the other keeps the picture from being imported twice.
  table.Add("shppict", NothingSymbolKeywordHandler);
  table.Add("object", ObjectKeywordHandler);
  table.Add("nonshppict", OpenSkipDestinationKeywordHandler);
  table.Add("line", LineBreakKeywordHandler);
  table.Add("uc", UnicodeCountKeywordHandler);
  table.Add("u", UnicodeCharKeywordHandler);
  table.Add("tab", TabKeywordHandler);
  table.Add("emdash", SpecialCharacterKeywordHandler<u'\u2014'>);
  table.Add("endash", SpecialCharacterKeywordHandler<u'\u2013'>);
  table.Add("lquote", SpecialCharacterKeywordHandler<u'\u2018'>);
  table.Add("rquote", SpecialCharacterKeywordHandler<u'\u2019'>);
  table.Add("ldblquote", SpecialCharacterKeywordHandler<u'\u201C'>);
  table.Add("rdblquote", SpecialCharacterKeywordHandler<u'\u201D'>);
  table.Add("bullet", SpecialCharacterKeywordHandler<u'\u2022'>);
  table.Add("emspace", SpecialCharacterKeywordHandler<u'\u2003'>);
  table.Add("enspace", SpecialCharacterKeywordHandler<u'\u2002'>);
  table.Add("qmspace", SpecialCharacterKeywordHandler<u'\u2005'>);
  table.Add("field", FieldKeywordHandler);
  table.Add("mailmerge", OpenMailMergeKeywordHandler);
  table.Add("bkmkstart", OpenStringDestinationKeywordHandler<BookmarkStartDestination>);
  table.Add("bkmkend", OpenStringDestinationKeywordHandler<BookmarkEndDestination>);
  table.Add("protstart", OpenStringDestinationKeywordHandler<RangePermissionStartDestination>);
  table.Add("protend", OpenStringDestinationKeywordHandler<RangePermissionEndDestination>);
  table.Add("docvar", OpenDocumentVariableKeywordHandler);
}

void DestinationPieceTable::AddCommonTabKeywords(KeywordTranslatorTable& table) {
  using TA = RichTextTabAlignmentType;
  using TL = RichTextTabLeaderType;
  // Left alignment and an absent leader have no keyword here: they are the values that \tx and \tb
  // reset to.
  table.Add("tqr", TabAlignmentKeywordHandler<TA::Right>);
  table.Add("tqc", TabAlignmentKeywordHandler<TA::Center>);
  table.Add("tqdec", TabAlignmentKeywordHandler<TA::Decimal>);
  table.Add("tldot", TabLeaderKeywordHandler<TL::Dots>);
  table.Add("tlmdot", TabLeaderKeywordHandler<TL::MiddleDots>);
  table.Add("tlhyph", TabLeaderKeywordHandler<TL::Hyphens>);
  table.Add("tlul", TabLeaderKeywordHandler<TL::Underline>);
  table.Add("tlth", TabLeaderKeywordHandler<TL::ThickLine>);
  table.Add("tleq", TabLeaderKeywordHandler<TL::EqualSign>);
  table.Add("tx", TabPositionKeywordHandler);
  table.Add("tb", BarTabKeywordHandler);
}

void DestinationPieceTable::AddCommonNumberingListsKeywords(KeywordTranslatorTable& table) {
  table.Add("ls", ListOverrideKeywordHandler);
  table.Add("ilvl", ListLevelKeywordHandler);
  // \listtext repeats the number as plain text for readers without list support. Read as text, it
  // would stand beside the number that the list produces.
  table.Add("listtext", OpenSkipDestinationKeywordHandler);
  // The number's text as shown: the numbering gives it again.
  table.Add("pntext", OpenSkipDestinationKeywordHandler);
  table.Add("pn", OldParagraphNumberingKeywordHandler);
  table.Add("pntxta", OpenStringDestinationKeywordHandler<TextAfterDestination>);
  table.Add("pntxtb", OpenStringDestinationKeywordHandler<TextBeforeDestination>);
  table.Add("pnseclvl", OldSectionNumberingLevelKeywordHandler);
}

}  // namespace qv::wp
