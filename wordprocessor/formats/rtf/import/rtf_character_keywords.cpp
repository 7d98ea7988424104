// The character formatting keyword families of the piece-table destination.
#include "platform/text/code_pages.h"
#include "wordprocessor/formats/rtf/import/rtf_document_properties.h"
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_input_position.h"
#include "wordprocessor/formats/rtf/import/rtf_piece_table_destination.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {

namespace {

using UT = RichTextUnderlineType;

// The three tests of the on/off keywords.
bool OnUnlessZero(int32_t value, bool hasParameter) {
  // A keyword without a parameter counts as on, so \b and \b1 turn bold on and \b0 turns it off. A
  // negative parameter is also on here: \b-1 gives true.
  return !hasParameter || value != 0;
}
// Differs from OnUnlessZero for negative parameters only: -1 is on there and off here. \strike,
// \striked and \caps use this test.
bool OnWhenPositive(int32_t value, bool hasParameter) {
  return !hasParameter || value > 0;
}

// Hands back a reference to the formatting of the importer's current position, so a setter called
// on the result changes that position itself and not a copy.
CharacterFormattingBase& Formatting(RtfImporter& importer) {
  return importer.Position().CharacterFormatting();
}

// The parameter is an index into the document's color table. A keyword without one picks entry 0,
// so \cf and \cf0 give the same color. The table is asked when the keyword is met, so its entries
// have to be read before the text that uses them.
AlphaColor ColorOfTable(RtfImporter& importer, int32_t value, bool hasParameter) {
  return importer.DocumentProperties().Colors().GetRtfColorById(hasParameter ? value : 0);
}

void BoldKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  Formatting(importer).SetFontBold(OnUnlessZero(value, hasParameter));
}

void ItalicKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  Formatting(importer).SetFontItalic(OnUnlessZero(value, hasParameter));
}

// The underline family: the keyword's kind, none for a parameter of 0.
template <UT Type>
void UnderlineKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  Formatting(importer).SetFontUnderlineType(hasParameter && value == 0 ? UT::None : Type);
}

void UnderlineWordsKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  const bool on = OnUnlessZero(value, hasParameter);
  CharacterFormattingBase& formatting = Formatting(importer);
  formatting.SetFontUnderlineType(on ? UT::Single : UT::None);
  formatting.SetUnderlineWordsOnly(on);
}

void NoUnderlineKeywordHandler(RtfImporter& importer, int32_t, bool) {
  Formatting(importer).SetFontUnderlineType(UT::None);
}

void UnderlineColorKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  Formatting(importer).SetUnderlineColor(ColorOfTable(importer, value, hasParameter));
}

// \strike and \striked write the same strikeout type, so the later keyword wins: after
// \strike\striked1 the text has a double line, and a following \strike0 removes that double line
// too.
void StrikeKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  Formatting(importer).SetFontStrikeoutType(OnWhenPositive(value, hasParameter)
                                                ? RichTextStrikeoutType::Single
                                                : RichTextStrikeoutType::None);
}

void DoubleStrikeKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  Formatting(importer).SetFontStrikeoutType(OnWhenPositive(value, hasParameter)
                                                ? RichTextStrikeoutType::Double
                                                : RichTextStrikeoutType::None);
}

// Subscript and superscript share one script value. The later keyword replaces the earlier one,
// and \sub0 goes back to Normal even when \super was what set it.
void SubscriptKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  Formatting(importer).SetScript(OnUnlessZero(value, hasParameter)
                                     ? CharacterFormattingScript::Subscript
                                     : CharacterFormattingScript::Normal);
}

void SuperscriptKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  Formatting(importer).SetScript(OnUnlessZero(value, hasParameter)
                                     ? CharacterFormattingScript::Superscript
                                     : CharacterFormattingScript::Normal);
}

void NoSuperSubKeywordHandler(RtfImporter& importer, int32_t, bool) {
  Formatting(importer).SetScript(CharacterFormattingScript::Normal);
}

// The language number itself is not kept. What counts is that naming a language turns proofing
// back on, so the order matters: \noproof\lang1033 ends with proofing on, \lang1033\noproof with
// it off.
void LanguageKeywordHandler(RtfImporter& importer, int32_t, bool) {
  Formatting(importer).SetNoProof(false);
}

// Gives a keyword an entry in the table while leaving the formatting untouched.
void NothingCharacterKeywordHandler(RtfImporter&, int32_t, bool) {}

void NoProofKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  Formatting(importer).SetNoProof(OnUnlessZero(value, hasParameter));
}

void CapsKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  Formatting(importer).SetAllCaps(OnWhenPositive(value, hasParameter));
}

void HiddenKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  Formatting(importer).SetHidden(OnUnlessZero(value, hasParameter));
}

// The size counts half points, so \fs24 means 12 points and \fs21 means 10.5. A missing, zero or
// negative parameter falls back to 24, the size \plain sets.
void FontSizeKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  Formatting(importer).SetDoubleFontSize(hasParameter && value > 0 ? value : 24);
}

// Without a parameter the font is the one \deff named, looked up at this moment, so \deff has to
// come earlier in the input. The importer receives the whole font table entry, where \plain writes
// only the entry's name to the formatting.
void FontKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  RtfDocumentProperties& properties = importer.DocumentProperties();
  const int32_t id = hasParameter ? value : properties.DefaultFontNumber;
  importer.SetFont(properties.Fonts().GetRtfFontInfoById(id));
}

// Acts only while the position has a font type, which \dbch, \loch or \hich sets. So \dbch\af5
// selects font 5 exactly as \f5 would, while \af5 with the type still Undefined changes nothing.
void AssociatedFontKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (importer.Position().FontType == RtfFontType::Undefined) return;
  FontKeywordHandler(importer, value, hasParameter);
}

void ForeColorKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  Formatting(importer).SetForeColor(ColorOfTable(importer, value, hasParameter));
}

// Serves both \highlight and \chcbpat. They write the same back color, so the later of the two
// wins.
void BackColorKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  Formatting(importer).SetBackColor(ColorOfTable(importer, value, hasParameter));
}

// One instance per character class. It only records the class at the position; the font is chosen
// by the \af that follows, which tests this value.
template <RtfFontType Type>
void FontTypeKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.Position().FontType = Type;
}

// Text a tracked change deleted: while the options ignore it (the reader's default), it is
// left out of the story, the document keeping the changes' result, and counted among the
// dropped content once per stretch. Inserted text (\revised) is read as any text. Either
// marks the document as read with its changes accepted, which the window tells the user.
void DeletedKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  const bool on = OnUnlessZero(value, hasParameter);
  RtfFormattingInfo& info = importer.Position().GetRtfFormattingInfo();
  // The old flag has to be read before SetDeleted below overwrites it, since only the step from
  // not deleted to deleted counts. \deleted\deleted adds one entry, while \deleted, \deleted0,
  // \deleted adds two.
  if (on && !info.Deleted() && importer.Options().IgnoreDeletedText()) {
    importer.DocumentModel()->GetDroppedContent().Add(core::DroppedContentKind::TrackedDeletion);
    importer.DocumentModel()->GetDroppedContent().SetTrackedChangesAccepted();
  }
  // The flag follows the keyword whatever the options say, so it is also set when deleted text is
  // kept. In that case nothing is counted above.
  info.SetDeleted(on);
}

void RevisedKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // \revised0 marks nothing, and no formatting changes in either case.
  if (OnUnlessZero(value, hasParameter))
    importer.DocumentModel()->GetDroppedContent().SetTrackedChangesAccepted();
}

// Resets the character state from several sources: the font and code page from the document
// properties, the size from a constant, and the rest from the default entry of the model's
// formatting cache. A new character property that \plain should reset needs its own line here, as
// the values are set one by one.
void PlainKeywordHandler(RtfImporter& importer, int32_t, bool) {
  RtfInputPosition& position = importer.Position();
  // Ends a deleted stretch as \deleted0 would, so a \deleted after \plain is counted as a new one.
  position.GetRtfFormattingInfo().SetDeleted(false);
  RtfDocumentProperties& properties = importer.DocumentProperties();
  CharacterFormattingBase& formatting = position.CharacterFormatting();
  formatting.SetFontName(properties.Fonts().GetRtfFontInfoById(properties.DefaultFontNumber).Name);
  position.ResetUseAssociatedProperties();
  formatting.SetDoubleFontSize(24);
  const CharacterFormattingInfo& defaults =
      GetDocumentCache(importer.DocumentModel()).GetCharacterFormattingInfoCache().DefaultItem();
  formatting.SetFontBold(defaults.FontBold());
  formatting.SetFontItalic(defaults.FontItalic());
  formatting.SetFontStrikeoutType(defaults.FontStrikeoutType());
  formatting.SetFontUnderlineType(defaults.FontUnderlineType());
  formatting.SetAllCaps(defaults.AllCaps());
  formatting.SetHidden(defaults.Hidden());
  formatting.SetUnderlineWordsOnly(defaults.UnderlineWordsOnly());
  formatting.SetStrikeoutWordsOnly(defaults.StrikeoutWordsOnly());
  formatting.SetForeColor(defaults.ForeColor());
  formatting.SetBackColor(defaults.BackColor());
  formatting.SetStrikeoutColor(defaults.StrikeoutColor());
  formatting.SetUnderlineColor(defaults.UnderlineColor());
  formatting.SetScript(defaults.Script());
  // Bytes after \plain are decoded with the document's default code page, whichever was in force
  // before. Earlier bytes are not affected, because each control word flushes them first.
  importer.SetCodePage(properties.DefaultCodePage);
}

// The capability is tested before the style number is looked up, so a document without character
// styles keeps the position's style index as it was. The number from the input is translated to
// the model's index and never stored directly.
void CharacterStyleKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  if (!importer.DocumentModel()->DocumentCapabilities()->CharacterStyleAllowed()) return;
  importer.Position().SetCharacterStyleIndex(importer.GetCharacterStyleIndex(value));
}

}  // namespace

// \plain and \cs are added here and not in the function below, because the \defchp group takes
// that function's keywords alone. A group that defines the defaults therefore has neither a reset
// nor a character style.
void DestinationPieceTable::AddCommonCharacterKeywords(KeywordTranslatorTable& table) {
  table.Add("plain", PlainKeywordHandler);
  table.Add("cs", CharacterStyleKeywordHandler);
  AddCharacterPropertiesKeywords(table);
}

// A keyword added here becomes known both in ordinary text and inside \defchp, so its handler must
// make sense for document defaults as well.
void DestinationPieceTable::AddCharacterPropertiesKeywords(KeywordTranslatorTable& table) {
  table.Add("b", BoldKeywordHandler);
  table.Add("deleted", DeletedKeywordHandler);
  table.Add("revised", RevisedKeywordHandler);
  table.Add("i", ItalicKeywordHandler);
  table.Add("ul", UnderlineKeywordHandler<UT::Single>);
  table.Add("uld", UnderlineKeywordHandler<UT::Dotted>);
  table.Add("uldash", UnderlineKeywordHandler<UT::Dashed>);
  table.Add("uldashd", UnderlineKeywordHandler<UT::DashDotted>);
  table.Add("uldashdd", UnderlineKeywordHandler<UT::DashDotDotted>);
  table.Add("uldb", UnderlineKeywordHandler<UT::Double>);
  table.Add("ulhwave", UnderlineKeywordHandler<UT::HeavyWave>);
  table.Add("ulldash", UnderlineKeywordHandler<UT::LongDashed>);
  table.Add("ulth", UnderlineKeywordHandler<UT::ThickSingle>);
  table.Add("ulthd", UnderlineKeywordHandler<UT::ThickDotted>);
  table.Add("ulthdash", UnderlineKeywordHandler<UT::ThickDashed>);
  table.Add("ulthdashd", UnderlineKeywordHandler<UT::ThickDashDotted>);
  table.Add("ulthdashdd", UnderlineKeywordHandler<UT::ThickDashDotDotted>);
  table.Add("ulthldash", UnderlineKeywordHandler<UT::ThickLongDashed>);
  table.Add("ululdbwave", UnderlineKeywordHandler<UT::DoubleWave>);
  table.Add("ulwave", UnderlineKeywordHandler<UT::Wave>);
  table.Add("ulw", UnderlineWordsKeywordHandler);
  table.Add("ulnone", NoUnderlineKeywordHandler);
  table.Add("ulc", UnderlineColorKeywordHandler);
  table.Add("strike", StrikeKeywordHandler);
  table.Add("striked", DoubleStrikeKeywordHandler);
  table.Add("sub", SubscriptKeywordHandler);
  table.Add("super", SuperscriptKeywordHandler);
  table.Add("nosupersub", NoSuperSubKeywordHandler);
  table.Add("lang", LanguageKeywordHandler);
  table.Add("langfe", LanguageKeywordHandler);
  // Unlike \lang and \langfe, these two leave the proofing flag alone.
  table.Add("langfenp", NothingCharacterKeywordHandler);
  table.Add("langnp", NothingCharacterKeywordHandler);
  table.Add("noproof", NoProofKeywordHandler);
  table.Add("caps", CapsKeywordHandler);
  table.Add("v", HiddenKeywordHandler);
  table.Add("fs", FontSizeKeywordHandler);
  table.Add("f", FontKeywordHandler);
  table.Add("af", AssociatedFontKeywordHandler);
  table.Add("cf", ForeColorKeywordHandler);
  // \cb is accepted without effect; the back color comes from \highlight and \chcbpat below.
  table.Add("cb", NothingCharacterKeywordHandler);
  table.Add("highlight", BackColorKeywordHandler);
  table.Add("chcbpat", BackColorKeywordHandler);
  table.Add("dbch", FontTypeKeywordHandler<RtfFontType::DoubleByteCharactersFont>);
  table.Add("loch", FontTypeKeywordHandler<RtfFontType::LowAnsiCharactersFont>);
  table.Add("hich", FontTypeKeywordHandler<RtfFontType::HighAnsiCharactersFont>);
}

}  // namespace qv::wp
