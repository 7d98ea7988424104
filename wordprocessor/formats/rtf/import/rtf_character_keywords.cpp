// The character formatting keyword families of the piece-table destination.
#include "platform/text/code_pages.h"
#include "wordprocessor/formats/rtf/import/rtf_document_properties.h"
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_input_position.h"
#include "wordprocessor/formats/rtf/import/rtf_piece_table_destination.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {

namespace {

void FontKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  RtfDocumentProperties& properties = importer.DocumentProperties();
  const int32_t id = hasParameter ? value : properties.DefaultFontNumber;
  importer.SetFont(properties.Fonts().GetRtfFontInfoById(id));
}

void PlainKeywordHandler(RtfImporter& importer, int32_t, bool) {
  RtfInputPosition& position = importer.Position();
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
  importer.SetCodePage(properties.DefaultCodePage);
}

}  // namespace

void DestinationPieceTable::AddCommonCharacterKeywords(KeywordTranslatorTable& table) {
  table.Add("plain", PlainKeywordHandler);
  AddCharacterPropertiesKeywords(table);
}

void DestinationPieceTable::AddCharacterPropertiesKeywords(KeywordTranslatorTable& table) {
  table.Add("f", FontKeywordHandler);
}

}  // namespace qv::wp
