// Small TrueType programs made in the tests: glyphs of bars of different heights, the cmap
// subtables and post names a test asks for, so that which glyph a reader picks shows on
// the page.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qv::pdf::test {

struct TrueTypeSubtable {
  uint16_t Platform = 3;
  uint16_t Encoding = 1;
  // Code to glyph; format 0 for platform 1, format 4 otherwise.
  std::map<uint32_t, uint16_t> Map;
};

struct TrueTypeProgram {
  // Glyph 0 is .notdef (empty); glyph k from 1 on is a bar of k tenths of the em's height.
  int32_t GlyphCount = 11;
  int32_t UnitsPerEm = 1000;
  std::vector<TrueTypeSubtable> Subtables;
  // Names of the glyphs by index for a post table of format 2; empty: format 3 (none).
  std::vector<std::string> PostNames;
  // Advances by glyph in thousandths of the em; others 600.
  std::map<int32_t, int32_t> Advances;
};

namespace truetype_builder_detail {

inline void PutU16(std::string& out, uint32_t v) {
  out += static_cast<char>((v >> 8) & 0xFF);
  out += static_cast<char>(v & 0xFF);
}
inline void PutU32(std::string& out, uint32_t v) {
  PutU16(out, v >> 16);
  PutU16(out, v & 0xFFFF);
}

inline uint32_t TableChecksum(const std::string& data) {
  uint32_t sum = 0;
  for (size_t i = 0; i < data.size(); i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k)
      word = (word << 8) | (i + k < data.size() ? static_cast<uint8_t>(data[i + k]) : 0);
    sum += word;
  }
  return sum;
}

// Glyph k: a bar from x 100 to 100 + 40 k, y 0 to 70 k (in thousandths of the em, scaled).
inline std::string BarGlyph(int32_t k, int32_t units) {
  const auto s = [&](int32_t v) { return static_cast<int32_t>(int64_t{v} * units / 1000); };
  const int32_t x0 = s(100), x1 = s(100 + 40 * k), y1 = s(70 * k);
  std::string g;
  PutU16(g, 1);  // one contour
  for (const int32_t v : {x0, 0, x1, y1}) PutU16(g, static_cast<uint16_t>(v));
  PutU16(g, 3);                             // last point
  PutU16(g, 0);                             // no instructions
  for (int i = 0; i < 4; ++i) g += '\x01';  // on curve, 16-bit deltas
  const int32_t xs[] = {x0, x0, x1, x1}, ys[] = {0, y1, y1, 0};
  int32_t last = 0;
  for (const int32_t x : xs) PutU16(g, static_cast<uint16_t>(x - last)), last = x;
  last = 0;
  for (const int32_t y : ys) PutU16(g, static_cast<uint16_t>(y - last)), last = y;
  while (g.size() % 4) g += '\0';
  return g;
}

}  // namespace truetype_builder_detail

inline std::string BuildTrueType(const TrueTypeProgram& program) {
  namespace d = truetype_builder_detail;
  const int32_t n = program.GlyphCount, units = program.UnitsPerEm;
  const auto scaled = [&](int32_t v) { return static_cast<int32_t>(int64_t{v} * units / 1000); };
  std::map<std::string, std::string> tables;
  std::string glyf, loca;
  for (int32_t k = 0; k < n; ++k) {
    d::PutU32(loca, static_cast<uint32_t>(glyf.size()));
    if (k > 0) glyf += d::BarGlyph(k, units);
  }
  d::PutU32(loca, static_cast<uint32_t>(glyf.size()));
  tables["glyf"] = glyf;
  tables["loca"] = loca;
  std::string head;
  d::PutU32(head, 0x00010000);
  d::PutU32(head, 0x00010000);
  d::PutU32(head, 0);  // checksum adjustment
  d::PutU32(head, 0x5F0F3CF5);
  d::PutU16(head, 0x000B);
  d::PutU16(head, static_cast<uint32_t>(units));
  for (int i = 0; i < 4; ++i) d::PutU32(head, 0);  // dates
  for (const int32_t v : {scaled(100), 0, scaled(100 + 40 * (n - 1)), scaled(70 * (n - 1))})
    d::PutU16(head, static_cast<uint16_t>(v));
  for (const uint32_t v : {0u, 8u, 2u, 1u, 0u}) d::PutU16(head, v);
  tables["head"] = head;
  std::string hhea;
  d::PutU32(hhea, 0x00010000);
  for (const int32_t v : {scaled(800), scaled(-200), 0, scaled(600), scaled(100), 0,
                          scaled(100 + 40 * (n - 1)), 1, 0, 0, 0, 0, 0, 0, 0})
    d::PutU16(hhea, static_cast<uint16_t>(v));
  d::PutU16(hhea, static_cast<uint32_t>(n));
  tables["hhea"] = hhea;
  std::string maxp;
  d::PutU32(maxp, 0x00010000);
  for (const int32_t v : {n, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}) d::PutU16(maxp, v);
  tables["maxp"] = maxp;
  std::string hmtx;
  for (int32_t k = 0; k < n; ++k) {
    const auto advance = program.Advances.find(k);
    d::PutU16(hmtx, static_cast<uint32_t>(
                        scaled(advance == program.Advances.end() ? 600 : advance->second)));
    d::PutU16(hmtx, static_cast<uint32_t>(k ? scaled(100) : 0));
  }
  tables["hmtx"] = hmtx;
  // cmap: subtables in the order given, each after the header and the records.
  std::string cmap, bodies;
  d::PutU16(cmap, 0);
  d::PutU16(cmap, static_cast<uint32_t>(program.Subtables.size()));
  const size_t headerSize = 4 + 8 * program.Subtables.size();
  for (const TrueTypeSubtable& subtable : program.Subtables) {
    d::PutU16(cmap, subtable.Platform);
    d::PutU16(cmap, subtable.Encoding);
    d::PutU32(cmap, static_cast<uint32_t>(headerSize + bodies.size()));
    std::string body;
    if (subtable.Platform == 1) {
      d::PutU16(body, 0);
      d::PutU16(body, 262);
      d::PutU16(body, 0);
      for (uint32_t c = 0; c < 256; ++c) {
        const auto it = subtable.Map.find(c);
        body += static_cast<char>(it == subtable.Map.end() ? 0 : it->second);
      }
    } else {
      // One segment per code, and the closing one.
      const auto segments = static_cast<uint32_t>(subtable.Map.size() + 1);
      std::string ends, starts, deltas, offsets;
      for (const auto& [code, glyph] : subtable.Map) {
        d::PutU16(ends, code);
        d::PutU16(starts, code);
        d::PutU16(deltas, (glyph - code) & 0xFFFF);
        d::PutU16(offsets, 0);
      }
      d::PutU16(ends, 0xFFFF);
      d::PutU16(starts, 0xFFFF);
      d::PutU16(deltas, 1);
      d::PutU16(offsets, 0);
      uint32_t power = 1, log = 0;
      while (power * 2 <= segments) power *= 2, ++log;
      d::PutU16(body, 4);
      d::PutU16(body, 16 + 8 * segments);
      d::PutU16(body, 0);
      d::PutU16(body, 2 * segments);
      d::PutU16(body, 2 * power);
      d::PutU16(body, log);
      d::PutU16(body, 2 * segments - 2 * power);
      body += ends;
      d::PutU16(body, 0);
      body += starts + deltas + offsets;
    }
    bodies += body;
  }
  tables["cmap"] = cmap + bodies;
  std::string post;
  d::PutU32(post, program.PostNames.empty() ? 0x00030000 : 0x00020000);
  for (int i = 0; i < 7; ++i) d::PutU32(post, 0);
  if (!program.PostNames.empty()) {
    d::PutU16(post, static_cast<uint32_t>(n));
    std::string names;
    int32_t custom = 0;
    for (int32_t k = 0; k < n; ++k) {
      const std::string name = k < static_cast<int32_t>(program.PostNames.size())
                                   ? program.PostNames[static_cast<size_t>(k)]
                                   : "g" + std::to_string(k);
      if (k == 0 || name == ".notdef") {
        d::PutU16(post, 0);
        continue;
      }
      d::PutU16(post, static_cast<uint32_t>(258 + custom++));
      names += static_cast<char>(name.size());
      names += name;
    }
    post += names;
  }
  tables["post"] = post;
  std::string name;
  const std::string family = "Bars";
  d::PutU16(name, 0);
  d::PutU16(name, 1);
  d::PutU16(name, 6 + 12);
  for (const uint32_t v : {1u, 0u, 0u, 1u, static_cast<uint32_t>(family.size()), 0u})
    d::PutU16(name, v);
  name += family;
  tables["name"] = name;

  std::string file;
  d::PutU32(file, 0x00010000);
  const auto count = static_cast<uint32_t>(tables.size());
  uint32_t power = 1, log = 0;
  while (power * 2 <= count) power *= 2, ++log;
  for (const uint32_t v : {count, power * 16, log, count * 16 - power * 16}) d::PutU16(file, v);
  std::string data;
  size_t offset = 12 + 16 * tables.size();
  for (auto& [tag, table] : tables) {
    file += tag;
    d::PutU32(file, d::TableChecksum(table));
    d::PutU32(file, static_cast<uint32_t>(offset + data.size()));
    d::PutU32(file, static_cast<uint32_t>(table.size()));
    std::string padded = table;
    while (padded.size() % 4) padded += '\0';
    data += padded;
  }
  return file + data;
}

// A TrueType collection holding the one font: its header, then the font with its table
// offsets moved past the header.
inline std::string CollectionOf(const std::string& font) {
  namespace d = truetype_builder_detail;
  std::string collection = "ttcf";
  for (const uint32_t v : {0x00010000u, 1u, 16u}) d::PutU32(collection, v);
  std::string moved = font;
  const size_t tables = (static_cast<uint8_t>(font[4]) << 8) | static_cast<uint8_t>(font[5]);
  for (size_t i = 0; i < tables; ++i) {
    const size_t at = 12 + 16 * i + 8;
    uint32_t offset = 0;
    for (size_t k = 0; k < 4; ++k) offset = (offset << 8) | static_cast<uint8_t>(font[at + k]);
    std::string bytes;
    d::PutU32(bytes, offset + 16);
    moved.replace(at, 4, bytes);
  }
  return collection + moved;
}

}  // namespace qv::pdf::test
