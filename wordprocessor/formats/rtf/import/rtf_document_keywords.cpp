// The document-level keyword families of the default destination: protection, document
// properties, sections, notes and comments.
#include "wordprocessor/formats/rtf/import/rtf_default_destination.h"
#include "wordprocessor/formats/rtf/import/rtf_keyword_tables.h"

namespace qv::wp {

void DefaultDestination::AddDocumentProtectionKeywords(KeywordTranslatorTable&) {}

void DefaultDestination::AddDocumentPropertiesKeywords(KeywordTranslatorTable&) {}

void DefaultDestination::AddSectionKeywords(KeywordTranslatorTable& table) {
  // Headers and footers are not read yet: their groups are skipped, not read into the body.
  for (const char* keyword :
       {"header", "headerr", "headerl", "headerf", "footer", "footerr", "footerl", "footerf"})
    table.Add(keyword, OpenSkipDestinationKeywordHandler);
}

void DefaultDestination::AddFootNoteAndEndNoteKeywords(KeywordTranslatorTable& table) {
  table.Add("footnote", OpenSkipDestinationKeywordHandler);
}

void DefaultDestination::AddCommentKeywords(KeywordTranslatorTable& table) {
  for (const char* keyword : {"annotation", "atnauthor", "atnid", "atrfstart", "atrfend"})
    table.Add(keyword, OpenSkipDestinationKeywordHandler);
}

}  // namespace qv::wp
