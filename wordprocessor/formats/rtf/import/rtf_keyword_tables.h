// The global RTF translator tables every destination falls back to, the shared handlers that
// several tables use, and the tables of the small destinations. Each table is built once,
// on first use (thread-safe), from its families in their fixed order, and is only read
// afterwards.
#pragma once

#include "wordprocessor/formats/rtf/import/rtf_destination.h"

namespace qv::wp {

// \bin, \colortbl, \fonttbl, \protusertbl, \ansi, \mac, \pc, \pca, \ansicpg, \hyphauto.
const KeywordTranslatorTable& DefaultKeywordTable();
// "\'" and "\*".
const ControlCharTranslatorTable& DefaultControlCharTable();
const KeywordTranslatorTable& InfoDestinationKeywordTable();

// Builds every keyword and control-symbol table of the reader (a family that overlaps
// another raises "Duplicates not allowed").
void BuildRtfKeywordTables();

// \u N: the 16-bit code (symbol-font private codes moved down to U+0020..U+00FF).
void UnicodeCharKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter);
// The symbol's own character goes to the destination ("\\", "\{", "\}").
void EscapedCharHandler(RtfImporter& importer, char16_t& character);
// The rest of the group is skipped.
void OpenSkipDestinationKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter);

}  // namespace qv::wp
