// The symbol and object, tab and numbering keyword families of the piece-table destination.
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_input_position.h"
#include "wordprocessor/formats/rtf/import/rtf_keyword_tables.h"
#include "wordprocessor/formats/rtf/import/rtf_piece_table_destination.h"

namespace qv::wp {

namespace {

void UnicodeCountKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  importer.Position().GetRtfFormattingInfo().SetUnicodeCharacterByteCount(importer,
                                                                          hasParameter ? value : 0);
}

void NothingKeywordHandler(RtfImporter&, int32_t, bool) {}

}  // namespace

void DestinationPieceTable::AddCommonSymbolsAndObjectsKeywords(KeywordTranslatorTable& table) {
  // The destinations of pictures, shapes, fields, mail merge, bookmarks, permissions and
  // document variables are not read yet: their groups are skipped.
  table.Add("pict", OpenSkipDestinationKeywordHandler);
  table.Add("shp", OpenSkipDestinationKeywordHandler);
  table.Add("shppict", NothingKeywordHandler);
  table.Add("nonshppict", OpenSkipDestinationKeywordHandler);
  table.Add("uc", UnicodeCountKeywordHandler);
  table.Add("u", UnicodeCharKeywordHandler);
  table.Add("field", OpenSkipDestinationKeywordHandler);
  table.Add("mailmerge", OpenSkipDestinationKeywordHandler);
  table.Add("bkmkstart", OpenSkipDestinationKeywordHandler);
  table.Add("bkmkend", OpenSkipDestinationKeywordHandler);
  table.Add("protstart", OpenSkipDestinationKeywordHandler);
  table.Add("protend", OpenSkipDestinationKeywordHandler);
  table.Add("docvar", OpenSkipDestinationKeywordHandler);
}

void DestinationPieceTable::AddCommonTabKeywords(KeywordTranslatorTable&) {}

void DestinationPieceTable::AddCommonNumberingListsKeywords(KeywordTranslatorTable& table) {
  table.Add("listtext", OpenSkipDestinationKeywordHandler);
  table.Add("pntext", OpenSkipDestinationKeywordHandler);
  table.Add("pn", OpenSkipDestinationKeywordHandler);
  table.Add("pntxta", OpenSkipDestinationKeywordHandler);
  table.Add("pntxtb", OpenSkipDestinationKeywordHandler);
  table.Add("pnseclvl", OpenSkipDestinationKeywordHandler);
}

}  // namespace qv::wp
