// The paragraph formatting keyword families of the piece-table destination.
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_input_position.h"
#include "wordprocessor/formats/rtf/import/rtf_piece_table_destination.h"
#include "wordprocessor/formats/rtf/import/rtf_table_reader.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

namespace {

void ParagraphKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.TableReader().OnEndParagraph();
  if (importer.DocumentModel()->DocumentCapabilities()->ParagraphsAllowed())
    importer.InsertParagraph();
  else
    importer.PieceTable()->InsertTextCore(importer.Position(), u" ", false);
}

}  // namespace

void DestinationPieceTable::ResetParagraphPropertiesKeywordHandler(RtfImporter& importer, int32_t,
                                                                   bool) {
  RtfInputPosition& position = importer.Position();
  if (importer.DocumentModel()->DocumentCapabilities()->ParagraphStyleAllowed()) {
    const int32_t tableStyle = position.ParagraphFormattingInfo().RtfTableStyleIndexForRowOrCell;
    RtfParagraphFormattingInfo fresh;
    fresh.RtfTableStyleIndexForRowOrCell = tableStyle;
    position.SetParagraphFormattingInfo(fresh);
  } else {
    RtfParagraphFormattingInfo& info = position.EditParagraphFormattingInfo();
    info.NumberingListIndex = -1;
    info.ListLevelIndex = 0;
    info.SetFirstLineIndent(0);
    info.SetFirstLineIndentType(RichTextParagraphFirstLineIndent::None);
    info.SetLeftIndent(0);
  }
  position.SetParagraphFrameFormattingInfo(nullptr);
}

void DestinationPieceTable::AddCommonParagraphKeywords(KeywordTranslatorTable& table) {
  table.Add("par", ParagraphKeywordHandler);
  table.Add("pard", ResetParagraphPropertiesKeywordHandler);
  AddParagraphPropertiesKeywords(table);
}

void DestinationPieceTable::AddParagraphPropertiesKeywords(KeywordTranslatorTable&) {}

}  // namespace qv::wp
