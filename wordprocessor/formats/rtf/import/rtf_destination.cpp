// The destination base and the translator tables.
#include "wordprocessor/formats/rtf/import/rtf_destination.h"

#include "core/exception.h"
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_input_position.h"
#include "wordprocessor/formats/rtf/import/rtf_keyword_tables.h"

namespace qv::wp {

// Routes the tokens of a group to the handlers of its destination. A Process method runs the
// matching virtual Handle method and then marks the destination as not empty, so a subclass
// overrides the Handle step and leaves the flag alone. Control words and symbols are looked up in
// the destination's own table first and in the default table second, so an own entry hides the
// default one. Handlers are plain function pointers and reach the state they change through the
// importer they are given.
void KeywordTranslatorTable::Add(std::string_view keyword, KeywordHandler handler) {
  if (!items_.emplace(keyword, handler).second) throw core::Exception(u"Duplicates not allowed");
}

void KeywordTranslatorTable::Replace(std::string_view keyword, KeywordHandler handler) {
  items_[keyword] = handler;
}

void ControlCharTranslatorTable::Add(char16_t character, ControlCharHandler handler) {
  if (!items_.emplace(character, handler).second) throw core::Exception(u"Duplicates not allowed");
}

// The importer must already have its story and its input position, since both are read here.
RichTextRtfDestinationBase::RichTextRtfDestinationBase(RtfImporter* importer)
    : importer_(importer), pieceTable_(importer->PieceTable()) {
  RtfInputPosition& position = importer->Position();
  position.SetRtfFormattingInfo(position.GetRtfFormattingInfo().Clone());
}

RichTextRtfDestinationBase::~RichTextRtfDestinationBase() = default;

void RichTextRtfDestinationBase::ProcessBinChar(uint8_t byte) {
  HandleBinChar(byte);
  nonEmpty_ = true;
}

void RichTextRtfDestinationBase::ProcessChar(char16_t character) {
  HandleChar(character);
  nonEmpty_ = true;
}

void RichTextRtfDestinationBase::ProcessControlChar(char16_t character) {
  HandleControlChar(character);
  nonEmpty_ = true;
}

bool RichTextRtfDestinationBase::ProcessKeyword(std::string_view keyword, int32_t parameterValue,
                                                bool hasParameter) {
  const bool result = HandleKeyword(keyword, parameterValue, hasParameter);
  // An unknown word sets the flag too; the result alone tells the caller whether a handler was
  // found.
  nonEmpty_ = true;
  return result;
}

void RichTextRtfDestinationBase::ProcessText(core::StringView text) {
  HandleText(text);
  nonEmpty_ = true;
}

void RichTextRtfDestinationBase::BeforeNestedGroupFinished(
    RichTextRtfDestinationBase* nestedDestination) {
  HandleNestedGroupClosing(nestedDestination);
  nonEmpty_ = true;
}

void RichTextRtfDestinationBase::HandleControlChar(char16_t character) {
  ControlCharHandler handler = nullptr;
  if (const ControlCharTranslatorTable* own = GetControlCharTable()) handler = own->Find(character);
  // Reached both when there is no own table and when the own table lacks the character.
  if (!handler) handler = DefaultControlCharTable().Find(character);
  // A symbol found in neither table is ignored. A handler that replaces the character changes this
  // call's copy, not the caller's.
  if (handler) handler(*importer_, character);
}

bool RichTextRtfDestinationBase::HandleKeyword(std::string_view keyword, int32_t parameterValue,
                                               bool hasParameter) {
  KeywordHandler handler = nullptr;
  if (const KeywordTranslatorTable* own = GetKeywordTable()) handler = own->Find(keyword);
  if (!handler) handler = DefaultKeywordTable().Find(keyword);
  if (!handler) return false;
  handler(*importer_, parameterValue, hasParameter);
  return true;
}

}  // namespace qv::wp
