// Small bare CFF programs made in the tests: glyph k from 1 on a bar as the TrueType
// builder draws it (x 100 to 100 + 40 k, y 0 to 70 k in thousandths of the em), named A,
// B, C, ... by the standard strings, in the units of the em a Top DICT FontMatrix gives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv::pdf::test {

namespace cff_builder_detail {

// A DICT operand of five bytes, so that offsets fit whatever they come to.
inline void PutDictInteger(std::string& out, int32_t v) {
  out += '\x1d';
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

inline void PutCharStringNumber(std::string& out, int32_t v) {
  if (v >= -107 && v <= 107) {
    out += static_cast<char>(v + 139);
    return;
  }
  out += '\x1c';
  out += static_cast<char>((v >> 8) & 0xFF);
  out += static_cast<char>(v & 0xFF);
}

inline std::string Index(const std::vector<std::string>& items) {
  std::string out{static_cast<char>(items.size() >> 8), static_cast<char>(items.size() & 0xFF)};
  if (items.empty()) return out;
  out += '\x04';
  const auto put = [&out](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
  };
  uint32_t offset = 1;
  put(offset);
  for (const std::string& item : items) put(offset += static_cast<uint32_t>(item.size()));
  for (const std::string& item : items) out += item;
  return out;
}

}  // namespace cff_builder_detail

// A `unitsPerEm` of 2048 writes the FontMatrix [1/2048 0 0 1/2048 0 0]; 1000 none (the
// default). A CID-keyed program (Adobe-Identity, glyph k is CID k) has one font dictionary,
// which holds that matrix and the private dictionary. `privateEntries` are operands and
// operators appended to the private dictionary.
inline std::string BuildCff(int32_t unitsPerEm = 1000, bool cidKeyed = false,
                            int32_t glyphCount = 11, const std::string& privateEntries = {}) {
  namespace d = cff_builder_detail;
  const auto scaled = [&](int32_t v) {
    return static_cast<int32_t>(int64_t{v} * unitsPerEm / 1000);
  };
  std::vector<std::string> charStrings;
  for (int32_t k = 0; k < glyphCount; ++k) {
    std::string c;
    d::PutCharStringNumber(c, scaled(600));  // the width
    if (k > 0) {
      d::PutCharStringNumber(c, scaled(100));
      d::PutCharStringNumber(c, 0);
      c += '\x15';  // rmoveto
      d::PutCharStringNumber(c, scaled(40 * k));
      c += '\x06';  // hlineto
      d::PutCharStringNumber(c, scaled(70 * k));
      c += '\x07';  // vlineto
      d::PutCharStringNumber(c, -scaled(40 * k));
      c += '\x06';
    }
    c += '\x0e';  // endchar
    charStrings.push_back(c);
  }
  // Charset format 0: glyph k is the standard string 33 + k ("A" is 34), or CID k.
  std::string charset(1, '\0');
  for (int32_t k = 1; k < glyphCount; ++k)
    charset += {'\0', static_cast<char>(cidKeyed ? k : 33 + k)};
  std::string privateDict;
  d::PutDictInteger(privateDict, 0);
  privateDict += '\x14';  // defaultWidthX
  d::PutDictInteger(privateDict, 0);
  privateDict += '\x15';  // nominalWidthX
  privateDict += privateEntries;
  std::string matrix;
  if (unitsPerEm == 2048) {
    // Reals in nibbles: 4.8828125E-4, and 0.
    const std::string scale("\x1e\x4a\x88\x28\x12\x5c\x4f", 7), zero("\x1e\x0f", 2);
    matrix = scale + zero + zero + scale + zero + zero + "\x0c\x07";
  }
  const std::string header("\x01\x00\x04\x04", 4);
  const std::string names = d::Index({"Bars"});
  // "Adobe" and "Identity" are strings 391 and 392, after the standard ones.
  const std::string strings = d::Index(cidKeyed ? std::vector<std::string>{"Adobe", "Identity"}
                                                : std::vector<std::string>{});
  const std::string globalSubrs = d::Index({});
  const std::string glyphs = d::Index(charStrings);
  const std::string fdSelect = std::string(1, '\0') + std::string(glyphCount, '\0');
  const auto privateOperator = [&](int32_t privateAt) {
    std::string dict;
    d::PutDictInteger(dict, static_cast<int32_t>(privateDict.size()));
    d::PutDictInteger(dict, privateAt);
    return dict + '\x12';
  };
  const auto fontDicts = [&](int32_t privateAt) {
    return d::Index({matrix + privateOperator(privateAt)});
  };
  const auto top = [&](int32_t charsetAt, int32_t charStringsAt, int32_t privateAt,
                       int32_t fdArrayAt, int32_t fdSelectAt) {
    std::string dict;
    if (cidKeyed) {
      d::PutDictInteger(dict, 391);
      d::PutDictInteger(dict, 392);
      d::PutDictInteger(dict, 0);
      dict += "\x0c\x1e";  // ROS
    } else {
      dict = matrix;
    }
    d::PutDictInteger(dict, charsetAt);
    dict += '\x0f';
    d::PutDictInteger(dict, charStringsAt);
    dict += '\x11';
    if (cidKeyed) {
      d::PutDictInteger(dict, fdArrayAt);
      dict += "\x0c\x24";
      d::PutDictInteger(dict, fdSelectAt);
      dict += "\x0c\x25";
    } else {
      dict += privateOperator(privateAt);
    }
    return dict;
  };
  // Header, names, Top DICT, strings, global subroutines, charset, charstrings, then the
  // font dictionaries and their selector of a CID-keyed program, then the private one.
  const auto charsetAt =
      static_cast<int32_t>(header.size() + names.size() + d::Index({top(0, 0, 0, 0, 0)}).size() +
                           strings.size() + globalSubrs.size());
  const auto charStringsAt = charsetAt + static_cast<int32_t>(charset.size());
  const auto fdArrayAt = charStringsAt + static_cast<int32_t>(glyphs.size());
  const auto fdSelectAt = fdArrayAt + (cidKeyed ? static_cast<int32_t>(fontDicts(0).size()) : 0);
  const auto privateAt = fdSelectAt + (cidKeyed ? static_cast<int32_t>(fdSelect.size()) : 0);
  std::string program =
      header + names + d::Index({top(charsetAt, charStringsAt, privateAt, fdArrayAt, fdSelectAt)}) +
      strings + globalSubrs + charset + glyphs;
  if (cidKeyed) program += fontDicts(privateAt) + fdSelect;
  return program + privateDict;
}

}  // namespace qv::pdf::test
