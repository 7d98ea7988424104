// The table structure and table property keyword families of the piece-table destination.
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_piece_table_destination.h"
#include "wordprocessor/formats/rtf/import/rtf_small_destinations.h"

namespace qv::wp {

namespace {

// The fallback text for readers without nested tables is dropped up to its paragraph mark.
void NoNestedTablesKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(std::make_unique<SkipNestedTableDestination>(&importer));
}

}  // namespace

void DestinationPieceTable::AppendTableKeywords(KeywordTranslatorTable& table) {
  table.Add("nonesttables", NoNestedTablesKeywordHandler);
  AppendTablePropertiesKeywords(table);
}

void DestinationPieceTable::AppendTablePropertiesKeywords(KeywordTranslatorTable&) {}

}  // namespace qv::wp
