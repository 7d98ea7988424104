// The decoders of 8-bit RTF text: bytes are gathered and converted per code page in whole
// runs, or passed through, or dropped.
#pragma once

#include <cstdint>
#include <memory>

namespace qv::wp {

class RtfImporter;

// The decoder of one RTF formatting info. The bytes themselves wait in the importer's one
// buffer: every brace, control word and Unicode character flushes first, so only the
// current decoder ever has bytes waiting.
class CharacterDecoder {
 public:
  explicit CharacterDecoder(int32_t codePage) : codePage_(codePage) {}
  virtual ~CharacterDecoder() = default;
  int32_t CodePage() const { return codePage_; }
  // A decoder of the same kind for the code page.
  virtual std::unique_ptr<CharacterDecoder> Create(int32_t codePage) const = 0;
  virtual void ProcessChar(RtfImporter& importer, uint8_t byte) = 0;
  virtual void Flush(RtfImporter& importer) = 0;
  // Whether ProcessChar only gathers the byte in the importer's buffer, so that a run of
  // plain bytes may be gathered at once.
  virtual bool GathersBytes() const { return false; }

 private:
  int32_t codePage_;
};

// Buffers bytes (flushing when 4096 are waiting) and converts them in one call.
class CodePageCharacterDecoder : public CharacterDecoder {
 public:
  using CharacterDecoder::CharacterDecoder;
  std::unique_ptr<CharacterDecoder> Create(int32_t codePage) const override;
  void ProcessChar(RtfImporter& importer, uint8_t byte) override;
  void Flush(RtfImporter& importer) override;
  bool GathersBytes() const override { return true; }
};

// Hands every byte on as the character of the same code, one at a time (hexadecimal picture
// data reaches its destination so).
class EmptyCharacterDecoder : public CodePageCharacterDecoder {
 public:
  using CodePageCharacterDecoder::CodePageCharacterDecoder;
  std::unique_ptr<CharacterDecoder> Create(int32_t codePage) const override;
  void ProcessChar(RtfImporter& importer, uint8_t byte) override;
  void Flush(RtfImporter&) override {}
  bool GathersBytes() const override { return false; }
};

// Drops everything (skipped groups).
class SkipCharacterDecoder : public CodePageCharacterDecoder {
 public:
  using CodePageCharacterDecoder::CodePageCharacterDecoder;
  std::unique_ptr<CharacterDecoder> Create(int32_t codePage) const override;
  void ProcessChar(RtfImporter&, uint8_t) override {}
  void Flush(RtfImporter&) override {}
  bool GathersBytes() const override { return false; }
};

}  // namespace qv::wp
