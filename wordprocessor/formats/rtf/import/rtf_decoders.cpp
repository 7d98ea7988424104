// The 8-bit decoders.
#include "wordprocessor/formats/rtf/import/rtf_decoders.h"

#include "wordprocessor/formats/rtf/import/rtf_destination.h"
#include "wordprocessor/formats/rtf/import/rtf_importer.h"

namespace qv::wp {

// Only the code page needs passing on. Waiting bytes belong to the importer, so a new decoder has
// no state to copy.
std::unique_ptr<CharacterDecoder> CodePageCharacterDecoder::Create(int32_t codePage) const {
  return std::make_unique<CodePageCharacterDecoder>(codePage);
}

void CodePageCharacterDecoder::ProcessChar(RtfImporter& importer, uint8_t byte) {
  importer.AppendDecoderByte(byte);
}

// The waiting bytes are converted with this decoder's code page, so the flush must happen before
// another decoder takes its place.
void CodePageCharacterDecoder::Flush(RtfImporter& importer) {
  importer.FlushDecoderBytes(CodePage());
}

std::unique_ptr<CharacterDecoder> EmptyCharacterDecoder::Create(int32_t codePage) const {
  return std::make_unique<EmptyCharacterDecoder>(codePage);
}

// Widening an unsigned byte keeps its value: 0xE9 arrives as U+00E9, whatever the code page.
void EmptyCharacterDecoder::ProcessChar(RtfImporter& importer, uint8_t byte) {
  importer.Destination()->ProcessChar(static_cast<char16_t>(byte));
}

std::unique_ptr<CharacterDecoder> SkipCharacterDecoder::Create(int32_t codePage) const {
  return std::make_unique<SkipCharacterDecoder>(codePage);
}

}  // namespace qv::wp
