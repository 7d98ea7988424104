// The PDF lexer and value reader over bytes in memory: white space and comments, numbers
// (with the malformed forms real files contain), strings, names, arrays, dictionaries;
// and the structure parsers that bind it to a repository (references, streams, the
// strings of an encrypted document decrypted per object).
#pragma once

#include <cstdint>
#include <span>

#include "pdf/objects/objects.h"

namespace qv::pdf {

class PDFCustomRepository;
class PDFDictionary;
class PDFTokenDescription;

// Reads PDF values from a byte array it does not own: the caller keeps the bytes alive
// while the parser reads them (SetOwnedData hands them over instead). The virtual
// operations are the hooks through which the CMap, PostScript and content-stream parsers
// change how particular tokens are read. A parser is used by one thread at a time; the
// objects it returns are new and belong to the caller.
class PDFBaseParser : public PDFReferencedObject {
 public:
  // Arrays and dictionaries nested deeper than this abort the read.
  static constexpr int32_t kMaxNestingDepth = 256;

  PDFBaseParser();
  PDFBaseParser(std::span<const uint8_t> data, int64_t position);
  ~PDFBaseParser() override;

  // The value at the position, or null when nothing could be read.
  Ref<PDFBase> ReadObject(std::span<const uint8_t> data, int64_t position);
  // The dictionary the data start with (after white space and comments), else null.
  Ref<PDFDictionary> ReadDictionary(std::span<const uint8_t> data);

  // Moves past white space and, with `ignoreComment`, comments; false at the end of the
  // data.
  bool SkipSpaces(bool ignoreComment);
  void SaveCurrentPosition() { storedCurrentPosition_ = currentPosition_; }
  void RestoreCurrentPosition() { SetPosition(storedCurrentPosition_); }
  // One byte on; false at the end of the data (the position still moves).
  bool ReadNext() {
    ++currentPosition_;
    if (currentPosition_ < DataLength()) {
      current_ = data_[static_cast<size_t>(currentPosition_)];
      return true;
    }
    return false;
  }
  void StepBack();
  void SetPosition(int64_t position);
  void SetData(std::span<const uint8_t> data);
  void SetOwnedData(PDFBytesArray data);
  // One number at the position: its value when it is an integer that fits in 32 bits, else
  // kNotSetValue.
  int32_t ReadInteger();

  uint8_t Current() const { return current_; }
  int64_t CurrentPosition() const { return currentPosition_; }
  std::span<const uint8_t> Data() const { return data_; }
  int64_t DataLength() const { return static_cast<int64_t>(data_.size()); }
  bool IsSpaceSymbol() const;
  bool IsHexDigitSymbol() const;
  // The value reader; `panose` keeps a lone digit of a hexadecimal string as one byte
  // (the "Panose" entry of font descriptors).
  Ref<PDFBase> DoReadObject(bool panose);

  virtual Ref<PDFString> ReadRawText();
  virtual Ref<PDFDictionary> CreateDictionary();
  // The bytes of a string as it is stored (decrypted by the encrypted parser).
  virtual PDFBytesArray DecodeString(PDFBytesArray bytes) { return bytes; }
  virtual Ref<PDFString> ReadLiteralString();
  virtual bool SkipWhiteSpaceAndComments() { return SkipSpaces(true); }
  virtual PDFEncryptionInfoPtr GetEncryptionInfo() const { return nullptr; }
  // A token none of the fixed rules of DoReadObject takes.
  virtual Ref<PDFBase> ReadOtherObject(bool panose) {
    (void)panose;
    return ReadRawText();
  }
  virtual Ref<PDFBase> ReadNumericObject();
  virtual bool IsRegularChar() const;
  virtual bool IsRawTextChar() const { return IsRegularChar(); }
  virtual bool SkipsLeadingComment() const { return true; }

 protected:
  // A number as the lexer reads it, before it becomes an object.
  struct ScannedNumber {
    enum KindType : uint8_t { kNone, kInteger, kReal };
    KindType Kind = kNone;
    int64_t Integer = 0;
    double Real = 0;
    bool SetInteger(int64_t value) {
      Kind = kInteger;
      Integer = value;
      return true;
    }
    bool SetReal(double value) {
      Kind = kReal;
      Real = value;
      return true;
    }
  };
  // Reads the number at the position; false (kind kNone) when none is there. Raises as
  // ReadNumericObject does on a malformed exponent.
  bool ScanNumber(ScannedNumber& number);
  static Ref<PDFBase> MakeNumber(const ScannedNumber& number);

  bool AtEnd() const { return currentPosition_ >= DataLength(); }
  Ref<PDFDictionary> DoReadDictionary();
  // Passes over a token that stands where a dictionary's key belongs; false, the position
  // kept, for a keyword that ends the dictionary (endobj, stream, ...) or at the end.
  bool SkipStrayDictionaryToken();
  Ref<PDFName> ReadName();
  // The name at "/" into `name` (appended), as ReadName reads it.
  void ReadNameText(core::String& name);
  // The keyword's bytes from the position: true and the position after it on a match;
  // otherwise the position is back where it was.
  bool MatchKeyword(std::span<const uint8_t> keyword);

  int32_t nestingDepth_ = 0;

 private:
  Ref<PDFArray> ReadArray(bool& closed);
  Ref<PDFComment> ReadComment();

  uint8_t current_ = 0;
  int64_t currentPosition_ = 0;
  std::span<const uint8_t> data_;
  PDFBytesArray ownedData_;
  int64_t storedCurrentPosition_ = 0;
};

// The reader bound to a repository: dictionaries are the repository's, "n g R" is a
// reference, a dictionary followed by "stream" is a stream with the repository's
// encryption interface, whose "Length" may be an indirect number.
class PDFStructureParser : public PDFBaseParser {
 public:
  explicit PDFStructureParser(PDFCustomRepository* repository) : repository_(repository) {}

  virtual bool IsEOF() const { return AtEnd(); }
  // Asked when a data scan has found its end token.
  virtual bool IsDataEndConfirmed() { return true; }
  virtual Ref<PDFBase> ReadHexadecimalString(bool panose);

  // At "<": "<<" gives the dictionary (and its stream when "stream" follows); a single
  // "<" a hexadecimal string.
  Ref<PDFBase> ReadDictionaryOrStream();
  // The bytes up to the token (see the implementation for where a block ends and how
  // much of its end is trimmed); false when the data ended first.
  bool ReadDataUntilToken(std::span<const uint8_t> token, bool stopAtFirst, PDFBytesArray& data,
                          int32_t trimCount, const PDFTokenDescription* endToken);
  // `length` bytes after one separator byte, or, without a usable length, the bytes up
  // to the token.
  void ReadData(int32_t length, std::span<const uint8_t> token, PDFBytesArray& data);

  Ref<PDFDictionary> CreateDictionary() override;
  PDFEncryptionInfoPtr GetEncryptionInfo() const override;
  Ref<PDFBase> ReadOtherObject(bool panose) override;
  Ref<PDFBase> ReadNumericObject() override;

  PDFCustomRepository* Repository() const { return repository_; }

 private:
  int32_t StreamLength(const PDFDictionary* dictionary);
  Ref<PDFBase> ReadStream(PDFDictionary* dictionary);

  PDFCustomRepository* repository_;
};

// The structure parser of one indirect object of an encrypted document: every string
// it reads is decrypted with the object's key.
class PDFEncryptedStructureParser : public PDFStructureParser {
 public:
  PDFEncryptedStructureParser(PDFCustomRepository* repository, int32_t number, int32_t generation)
      : PDFStructureParser(repository), number_(number), generation_(generation) {}
  PDFBytesArray DecodeString(PDFBytesArray bytes) override;

 private:
  int32_t number_;
  int32_t generation_;
};

}  // namespace qv::pdf
