// The default keyword and control-symbol tables, the shared handlers, and the building of
// every table of the reader.
#include "wordprocessor/formats/rtf/import/rtf_keyword_tables.h"

#include "platform/text/code_pages.h"
#include "wordprocessor/formats/rtf/import/rtf_default_destination.h"
#include "wordprocessor/formats/rtf/import/rtf_document_properties.h"
#include "wordprocessor/formats/rtf/import/rtf_field_destinations.h"
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_input_position.h"
#include "wordprocessor/formats/rtf/import/rtf_list_destinations.h"
#include "wordprocessor/formats/rtf/import/rtf_note_destinations.h"
#include "wordprocessor/formats/rtf/import/rtf_small_destinations.h"
#include "wordprocessor/formats/rtf/import/rtf_string_value_destinations.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {

namespace {

// Handles the keywords and control symbols that hold in any destination, and gathers them in two
// tables built on first use. A handler does one of three things: it replaces the importer's
// destination, switches the parsing state so that the next characters are read differently, or
// changes a code page or document setting. The handlers keep no state of their own; whatever they
// change belongs to the importer, its state manager or the document model. The handlers outside
// the unnamed namespace can be entered in the tables of other destinations as well.
void BinDataKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (hasParameter && value != 0) {
    importer.SetBinCharCount(value);
    importer.StateManager().ParsingState = RichTextRtfParsingState::BinData;
  } else {
    importer.DecreaseSkipCount();
  }
}

void ColorTableKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(std::make_unique<ColorTableDestination>(&importer));
}

void FontTableKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(std::make_unique<FontTableDestination>(&importer, false));
}

void UserTableKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(std::make_unique<UserTableDestination>(&importer));
}

// Changes only the importer's current code page; unlike \mac, \pc, \pca and \ansicpg it leaves the
// document's DefaultCodePage as it was.
void AnsiKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetCodePage(platform::text::DefaultRtfCodePage());
}

void SetDocumentCodePage(RtfImporter& importer, int32_t codePage) {
  // An unknown code page fails before the document's default takes it.
  importer.SetCodePage(codePage);
  importer.DocumentProperties().DefaultCodePage = codePage;
}

void MacKeywordHandler(RtfImporter& importer, int32_t, bool) {
  SetDocumentCodePage(importer, 10000);
}
void PcKeywordHandler(RtfImporter& importer, int32_t, bool) {
  SetDocumentCodePage(importer, 437);
}
void PcaKeywordHandler(RtfImporter& importer, int32_t, bool) {
  SetDocumentCodePage(importer, 850);
}

// Without a number there is no code page to select, so a bare \ansicpg changes nothing.
void AnsiCodePageKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (hasParameter) SetDocumentCodePage(importer, value);
}

// A bare \hyphauto counts as on: no parameter gives true, \hyphauto1 gives true and \hyphauto0
// gives false.
void HyphenateAutoKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  importer.DocumentModel()->GetDocumentSettings().SetHyphenateDocument(!hasParameter || value != 0);
}

// Only the state changes here; the hex digits after the symbol are not part of it and are read
// under the HexData state.
void HexDataControlCharHandler(RtfImporter& importer, char16_t&) {
  importer.StateManager().ParsingState = RichTextRtfParsingState::HexData;
}

void OptionalGroupControlCharHandler(RtfImporter& importer, char16_t&) {
  // The symbol counts only while the destination is still empty; once it holds something, \* is
  // ignored and no level is recorded.
  if (importer.Destination()->NonEmpty()) return;
  importer.FlushDecoder();
  // The current group depth is recorded, so the optional mark belongs to this group and not to the
  // ones around it.
  importer.OptionalGroupLevel = importer.StateManager().StateCount();
}

}  // namespace

const KeywordTranslatorTable& DefaultKeywordTable() {
  // The lambda runs once, and the reference returned stays valid until the program ends. Keywords
  // are entered without their backslash.
  static const KeywordTranslatorTable table = [] {
    KeywordTranslatorTable t;
    t.Add("bin", BinDataKeywordHandler);
    t.Add("colortbl", ColorTableKeywordHandler);
    t.Add("fonttbl", FontTableKeywordHandler);
    t.Add("protusertbl", UserTableKeywordHandler);
    t.Add("ansi", AnsiKeywordHandler);
    t.Add("mac", MacKeywordHandler);
    t.Add("pc", PcKeywordHandler);
    t.Add("pca", PcaKeywordHandler);
    t.Add("ansicpg", AnsiCodePageKeywordHandler);
    t.Add("hyphauto", HyphenateAutoKeywordHandler);
    return t;
  }();
  return table;
}

const ControlCharTranslatorTable& DefaultControlCharTable() {
  static const ControlCharTranslatorTable table = [] {
    ControlCharTranslatorTable t;
    t.Add(u'\'', HexDataControlCharHandler);
    t.Add(u'*', OptionalGroupControlCharHandler);
    return t;
  }();
  return table;
}

// The returned tables are dropped on purpose: each call is made only to force the building, so an
// overlap between families shows up here and not in the middle of an import. A new table needs a
// line here to get the same early check.
void BuildRtfKeywordTables() {
  DefaultKeywordTable();
  DefaultControlCharTable();
  InfoDestinationKeywordTable();
  DestinationPieceTable::KeywordTable();
  DestinationPieceTable::ControlCharTable();
  DefaultDestination::KeywordTable();
  DefaultCharacterPropertiesDestination::KeywordTable();
  DefaultParagraphPropertiesDestination::KeywordTable();
  FootNoteDestinationBase::KeywordTable();
  FieldDestination::KeywordTable();
  PageBackgroundDestination::KeywordTable();
  StringValueDestination::KeywordTable();
  StringValueDestination::ControlCharTable();
  ListTableDestination::KeywordTable();
  ListOverrideTableDestination::KeywordTable();
  ListLevelDestination::KeywordTable();
  ListLevelTextDestination::KeywordTable();
  ListOverrideLevelDestination::KeywordTable();
}

// A symbol font's private-use code (\u-3913 is U+F0B7, Symbol's bullet) stays as it is, the
// code the DOCX reader keeps and a symbol byte (\'b7) of such a font gives.
void UnicodeCharKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  // Going through uint32_t keeps the mask well defined for negative parameters: -3913 becomes
  // 0xFFFFF0B7, and the mask leaves 0xF0B7.
  importer.ParseUnicodeChar(static_cast<char16_t>(static_cast<uint32_t>(value) & 0xFFFF));
}

void EscapedCharHandler(RtfImporter& importer, char16_t& character) {
  // Bytes still waiting in the decoder come before this symbol in the text, so they are flushed
  // first to keep the order.
  importer.FlushDecoder();
  importer.Destination()->ProcessChar(character);
}

void OpenSkipDestinationKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(std::make_unique<SkipDestination>(&importer));
}

}  // namespace qv::wp
