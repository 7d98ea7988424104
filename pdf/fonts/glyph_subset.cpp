// Composite glyphs, the closure of a subset and the layout of its glyf table.
#include "pdf/fonts/glyph_subset.h"

#include <algorithm>
#include <string_view>

#include "pdf/fonts/font_file_cmap.h"
#include "pdf/fonts/sfnt_directory.h"

namespace qv::pdf {

namespace {

// Cuts a TrueType program down to the glyphs a document uses without renumbering them.
// SubsetTrueTypeProgram drives the work: it reads loca into byte offsets, widens the glyphs asked
// for to a closure over composite components, copies the kept outlines into a new glyf table and
// writes loca from the offsets of that copy. Metrics, names, glyph names header and character map
// are rebuilt by helpers that take the source table and return new bytes. The rebuilt buffers are
// locals seen through spans, so they must live until WriteSfntFile returns.
uint16_t GlyphWord(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

// Rounds up to the next multiple: size 5 at alignment 2 gives 6, and 6 stays 6. Alignments 0 and 1
// return early, which also keeps zero out of the division.
uint32_t PaddedGlyphSize(uint32_t size, uint32_t alignment) {
  if (alignment <= 1) return size;
  return (size + alignment - 1) / alignment * alignment;
}

// The metrics with those of the glyphs left out as zeros (they compress away); the last
// full metric keeps its advance, which the glyphs after it share.
std::vector<uint8_t> KeptMetrics(std::span<const uint8_t> hmtx, std::span<const uint8_t> hhea,
                                 std::span<const uint16_t> kept, size_t glyphCount) {
  std::vector<uint8_t> out(hmtx.begin(), hmtx.end());
  // The number of full metrics is in the last two bytes of the 36-byte hhea. Without it the layout
  // of hmtx is unknown, so nothing is cleared.
  if (hhea.size() < 36) return out;
  const size_t full = SfntU16(hhea, 34);
  std::vector<bool> keep(glyphCount, false);
  for (uint16_t g : kept)
    if (g < glyphCount) keep[g] = true;
  for (size_t g = 0; g < glyphCount; ++g) {
    if (keep[g]) continue;
    // The first `full` glyphs take four bytes each, advance then left side bearing; later ones
    // have a two-byte bearing alone. With full = 3, glyph 1 starts at 4 and glyph 4 at 14.
    const size_t at = g < full ? 4 * g : 4 * full + 2 * (g - full);
    // With full = 3, glyph 2 clears bytes 10 and 11 but leaves its advance in 8 and 9, where
    // glyphs 3 and up find theirs.
    const size_t from = g + 1 == full ? at + 2 : at, to = g < full ? at + 4 : at + 2;
    // Positions grow with the glyph index, so once one runs past a short table the later ones do
    // too.
    if (to > out.size()) break;
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(from),
              out.begin() + static_cast<std::ptrdiff_t>(to), uint8_t{0});
  }
  return out;
}

// Appends the low 16 bits, high byte first, as font tables store numbers.
void PutSubsetWord(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(uint8_t(x >> 8));
  v.push_back(uint8_t(x));
}

// The subtable format a subset's character map writes under an encoding record: segment
// mapping (4) for the encodings of the Basic Multilingual Plane (Unicode 1.0 to 2.0 BMP,
// platform 0 encodings 0 to 3; Windows symbol and Unicode BMP, 3 with encoding 0 or 1),
// segmented coverage (12) for Unicode's full repertoire (0, 4), none for any other: the
// variation sequences (0, 5) and last resort (0, 6) formats do not map characters to glyphs.
int32_t SubsetCharacterMapFormat(uint16_t platform, uint16_t encoding) {
  if (platform == 0) return encoding <= 3 ? 4 : encoding == 4 ? 12 : 0;
  if (platform == 3) return encoding <= 1 ? 4 : 0;
  return 0;
}

// A character map of the characters under each Unicode and symbol encoding record of the
// source map, in the format the encoding calls for (one table of each format, shared by its
// records); the source map as it is where it has none of those or a format 4 table cannot
// hold the characters.
std::vector<uint8_t> CharacterMapOf(std::span<const uint8_t> source,
                                    std::span<const SubsetCharacter> characters) {
  const std::vector<uint8_t> whole(source.begin(), source.end());
  if (source.size() < 4) return whole;
  const size_t count = SfntU16(source, 2);
  // The header takes 4 bytes and each encoding record 8, so this one check covers the record reads
  // in the loop below.
  if (4 + 8 * count > source.size()) return whole;
  std::vector<std::pair<uint16_t, uint16_t>> encodings;
  bool basic = false, full = false;
  for (size_t i = 0; i < count; ++i) {
    const uint16_t platform = SfntU16(source, 4 + 8 * i), encoding = SfntU16(source, 6 + 8 * i);
    const int32_t format = SubsetCharacterMapFormat(platform, encoding);
    // Format 0 means the encoding gets no table here, so its record is dropped; a repeated pair is
    // listed once.
    if (format != 0 && std::find(encodings.begin(), encodings.end(),
                                 std::pair(platform, encoding)) == encodings.end()) {
      encodings.emplace_back(platform, encoding);
      (format == 4 ? basic : full) = true;
    }
  }
  if (encodings.empty()) return whole;
  // Encoding records must be ordered by platform, then encoding, which is how pairs compare.
  std::sort(encodings.begin(), encodings.end());
  std::vector<SubsetCharacter> chars(characters.begin(), characters.end());
  // Sorting by code puts duplicates side by side, where unique can find them, and gives the
  // grouping below its ascending codes.
  std::sort(chars.begin(), chars.end(),
            [](const SubsetCharacter& a, const SubsetCharacter& b) { return a.Code < b.Code; });
  chars.erase(std::unique(chars.begin(), chars.end(),
                          [](const SubsetCharacter& a, const SubsetCharacter& b) {
                            return a.Code == b.Code;
                          }),
              chars.end());
  // 0xFFFF is no character; a segment mapping table ends with it.
  if (!chars.empty() && chars.back().Code == 0xFFFF) chars.pop_back();
  // Runs of consecutive codes with consecutive glyphs share a group.
  std::vector<FontFileCMapGroup> groups;
  for (const SubsetCharacter& c : chars) {
    // A character joins the last group when both its code and its glyph carry on from it. Codes 65
    // and 66 with glyphs 10 and 11 form one group; code 67 with glyph 20 then opens another.
    if (!groups.empty()) {
      FontFileCMapGroup& last = groups.back();
      if (last.EndCharCode + 1 == c.Code &&
          last.GlyphID + (last.EndCharCode - last.StartCharCode) + 1 == c.Glyph) {
        last.EndCharCode = c.Code;
        continue;
      }
    }
    groups.push_back({c.Code, c.Code, c.Glyph});
  }
  std::unique_ptr<FontFileCMapSegmentMappingRecord> segments;
  // The segment table has to be built first, because the coverage table below takes the groups by
  // move.
  if (basic) {
    segments = FontFileCMapSegmentMappingRecord::CreateFromGroups(FontFilePlatformID::Microsoft, 1,
                                                                  groups);
    // The length field of a format 4 subtable has 16 bits.
    if (segments->Size() > 0xFFFF) return whole;
  }
  std::unique_ptr<FontFileCMapSegmentedCoverageRecord> coverage;
  if (full)
    coverage = std::make_unique<FontFileCMapSegmentedCoverageRecord>(
        FontFilePlatformID::AppleUnicode, 4, std::move(groups));
  std::vector<uint8_t> out;
  FontTableWriter writer(out);
  writer.UShort(0);
  writer.UShort(uint32_t(encodings.size()));
  // Subtables follow the records: with three encodings the first starts at 4 + 8 × 3 = 28. The
  // coverage table comes after the segment table, or in its place when there is none. The writes
  // below must keep this order, and Size must match what Write puts out, since the records already
  // point there.
  const uint32_t segmentsAt = uint32_t(4 + 8 * encodings.size());
  const uint32_t coverageAt = segmentsAt + (segments ? uint32_t(segments->Size()) : 0);
  for (const auto& [platform, encoding] : encodings) {
    writer.UShort(platform);
    writer.UShort(encoding);
    writer.ULong(SubsetCharacterMapFormat(platform, encoding) == 4 ? segmentsAt : coverageAt);
  }
  if (segments) segments->Write(writer);
  if (coverage) coverage->Write(writer);
  return out;
}

// The names table with only the names that identify the font (identifiers 0 to 6: copyright,
// family, style, unique name, full name, version, PostScript name); the others (licence,
// descriptions, sample text) are long and no reader of the document needs them. A table
// that does not read is kept as it is.
std::vector<uint8_t> FontNames(std::span<const uint8_t> name) {
  // Format 1 adds language tag records, which the layout written below has no place for, so just
  // format 0 is cut down.
  if (name.size() < 6 || SfntU16(name, 0) != 0) return {name.begin(), name.end()};
  const size_t count = SfntU16(name, 2), storage = SfntU16(name, 4);
  if (6 + 12 * count > name.size() || storage > name.size()) return {name.begin(), name.end()};
  std::vector<uint8_t> records, strings;
  const auto word = PutSubsetWord;
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i) {
    const size_t at = 6 + 12 * i;
    // A record is six words: platform, encoding, language, name identifier, length and the offset
    // within the string storage.
    const uint16_t id = SfntU16(name, at + 6), length = SfntU16(name, at + 8);
    const size_t from = storage + SfntU16(name, at + 10);
    // A name reaching past the table is dropped, and so is one that would take the new storage
    // beyond what a 16-bit offset can address.
    if (id > 6 || from + length > name.size() || strings.size() + length > 0xFFFF) continue;
    // Platform, encoding, language and identifier are copied as they are. Length and offset are
    // written anew because the string moves. Records keep their source order, so a sorted table
    // stays sorted.
    records.insert(records.end(), name.begin() + static_cast<std::ptrdiff_t>(at),
                   name.begin() + static_cast<std::ptrdiff_t>(at + 8));
    word(records, length);
    word(records, uint32_t(strings.size()));
    strings.insert(strings.end(), name.begin() + static_cast<std::ptrdiff_t>(from),
                   name.begin() + static_cast<std::ptrdiff_t>(from + length));
    ++kept;
  }
  std::vector<uint8_t> out;
  word(out, 0);
  word(out, uint32_t(kept));
  // The storage starts right behind the kept records: with 7 names, at 6 + 12 × 7 = 90.
  word(out, uint32_t(6 + 12 * kept));
  out.insert(out.end(), records.begin(), records.end());
  out.insert(out.end(), strings.begin(), strings.end());
  return out;
}

}  // namespace

std::vector<uint32_t> ReadGlyphOffsets(std::span<const uint8_t> loca, bool shortFormat,
                                       size_t maxCount) {
  const size_t entry = shortFormat ? 2 : 4;
  // The division drops a cut last entry: 7 bytes in the short format give 3 offsets.
  std::vector<uint32_t> offsets(std::min(loca.size() / entry, maxCount));
  for (size_t i = 0; i < offsets.size(); ++i) {
    const uint8_t* p = loca.data() + i * entry;
    // A short entry counts two-byte words, so 0x0010 is byte offset 32.
    offsets[i] = shortFormat
                     ? 2u * static_cast<uint32_t>(p[0] << 8 | p[1])
                     : static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                           static_cast<uint32_t>(p[2]) << 8 | p[3];
  }
  return offsets;
}

std::vector<uint8_t> GlyphOffsetsTable(std::span<const uint32_t> offsets, bool shortFormat) {
  std::vector<uint8_t> table;
  table.reserve(offsets.size() * (shortFormat ? 2 : 4));
  for (uint32_t offset : offsets) {
    // Offset 32 is stored as 16. Halving would lose the last bit of an odd offset, so the glyphs
    // must have been laid out at even positions, which the alignment of 2 in SubsetTrueTypeProgram
    // provides.
    if (shortFormat) offset = (offset / 2) & 0xFFFF;
    if (!shortFormat) {
      table.push_back(static_cast<uint8_t>(offset >> 24));
      table.push_back(static_cast<uint8_t>(offset >> 16));
    }
    table.push_back(static_cast<uint8_t>(offset >> 8));
    table.push_back(static_cast<uint8_t>(offset));
  }
  return table;
}

std::vector<uint16_t> GlyphComponents(std::span<const uint8_t> glyph) {
  std::vector<uint16_t> components;
  // A negative contour count marks a composite glyph; zero and up is an outline without
  // components.
  if (glyph.size() < 2 || static_cast<int16_t>(GlyphWord(glyph, 0)) >= 0) return components;
  // The component records follow the 10-byte header: flags, glyph index, then arguments
  // of two words or two bytes and a scale of none, one, two or four words.
  size_t at = 10;
  while (at + 4 <= glyph.size()) {
    const uint16_t flags = GlyphWord(glyph, at);
    components.push_back(GlyphWord(glyph, at + 2));
    // Flag 0x0020 says that another component follows; the arguments of the last one are not
    // needed.
    if (!(flags & 0x0020)) break;
    // Flag 0x0001 marks word arguments. Flags 0x0021 step 4 + 4 = 8 bytes; flags 0x00A0 step 4 + 2
    // + 8 = 14, the last 8 being a two-by-two matrix.
    at += 4 + ((flags & 0x0001) ? 4 : 2);
    if (flags & 0x0008)
      at += 2;
    else if (flags & 0x0040)
      at += 4;
    else if (flags & 0x0080)
      at += 8;
  }
  return components;
}

std::vector<uint16_t> GlyphSubsetClosure(std::span<const uint16_t> roots,
                                         const GlyphComponentsOf& components) {
  // One entry for every 16-bit value, so any glyph index can be looked up without a range check.
  std::vector<bool> seen(65536, false);
  std::vector<uint16_t> kept, pending(roots.begin(), roots.end()), direct;
  while (!pending.empty()) {
    const uint16_t glyph = pending.back();
    pending.pop_back();
    if (seen[glyph]) continue;
    // Marked before its components are asked for, so a glyph that leads back to itself is not
    // expanded again, and a rejected one is not asked about twice.
    seen[glyph] = true;
    // The buffer is reused, so the components of the glyph before must go first.
    direct.clear();
    if (!components(glyph, direct)) continue;
    kept.push_back(glyph);
    for (uint16_t component : direct)
      if (!seen[component]) pending.push_back(component);
  }
  // The stack yields glyphs in the order they were reached, while SubsetGlyphOffsets relies on
  // ascending indices.
  std::sort(kept.begin(), kept.end());
  return kept;
}

std::vector<uint32_t> SubsetGlyphOffsets(std::span<const SubsetGlyphSize> kept, size_t glyphCount,
                                         uint32_t alignment) {
  std::vector<uint32_t> offsets(glyphCount + 1, 0);
  uint32_t running = 0;
  size_t filled = 0;
  // With 4 glyphs, alignment 2, glyph 0 of 5 bytes and glyph 2 of 4 bytes kept, the offsets are 0,
  // 6, 6, 10, 10. Glyphs 1 and 3 start and end at the same place, which is how loca marks an empty
  // glyph.
  for (const SubsetGlyphSize& glyph : kept) {
    if (glyph.Index >= glyphCount) continue;
    while (filled <= glyph.Index) offsets[filled++] = running;
    running += PaddedGlyphSize(glyph.Size, alignment);
  }
  while (filled < offsets.size()) offsets[filled++] = running;
  return offsets;
}

GlyphTableSubset SubsetGlyphTable(std::span<const uint8_t> glyf, std::span<const uint32_t> offsets,
                                  std::span<const uint16_t> kept, uint32_t alignment) {
  GlyphTableSubset subset;
  const size_t glyphCount = offsets.empty() ? 0 : offsets.size() - 1;
  std::vector<SubsetGlyphSize> sizes;
  sizes.reserve(kept.size());
  for (uint16_t glyph : kept) {
    // The index test comes first because the others read offsets[glyph + 1]. Falling offsets are
    // refused since their unsigned difference would wrap to a huge size.
    if (glyph >= glyphCount || offsets[glyph + 1] < offsets[glyph] ||
        offsets[glyph + 1] > glyf.size())
      continue;
    sizes.push_back({glyph, offsets[glyph + 1] - offsets[glyph]});
  }
  subset.Offsets = SubsetGlyphOffsets(sizes, glyphCount, alignment);
  // Offsets has at least one entry even with no glyphs, so back() has something to read.
  subset.Glyf.reserve(subset.Offsets.back());
  for (const SubsetGlyphSize& glyph : sizes) {
    const auto bytes = glyf.subspan(offsets[glyph.Index], glyph.Size);
    subset.Glyf.insert(subset.Glyf.end(), bytes.begin(), bytes.end());
    // Zeros fill the gap up to the next glyph's start. As the glyphs ascend, the bytes written so
    // far end exactly where this glyph's offset lies.
    subset.Glyf.resize(subset.Offsets[glyph.Index + 1], 0);
  }
  return subset;
}

std::vector<uint8_t> GlyphNamesTableVersion3(std::span<const uint8_t> post) {
  std::vector<uint8_t> out(32, 0);
  // The version in the first four bytes is not taken over. Both ends are held within `post`, so a
  // short table copies what it has.
  std::copy(post.begin() + std::min<size_t>(4, post.size()),
            post.begin() + std::min<size_t>(32, post.size()), out.begin() + 4);
  // Byte 1 set to 3 makes the version 0x00030000.
  out[1] = 3;
  return out;
}

std::vector<uint8_t> SubsetTrueTypeProgram(std::span<const uint8_t> font,
                                           std::span<const uint16_t> glyphs,
                                           std::span<const SubsetCharacter> characters) {
  const SfntDirectory directory = ReadSfntDirectory(font);
  auto table = [&](std::string_view tag) -> std::span<const uint8_t> {
    const SfntTableRecord* record = directory.Find(tag);
    // A table that is absent or reaches past the data comes back empty, so callers test for one
    // case.
    if (!record || !record->Fits(font.size())) return {};
    return font.subspan(record->Offset, record->Length);
  };
  const std::span<const uint8_t> head = table("head"), maxp = table("maxp");
  const std::span<const uint8_t> loca = table("loca"), glyf = table("glyf");
  // These sizes cover the loca format at byte 50 of head and the glyph count at byte 4 of maxp.
  if (head.size() < 54 || maxp.size() < 6 || loca.empty() || glyf.empty()) return {};
  const uint16_t locaFormat = SfntU16(head, 50);
  if (locaFormat > 1) return {};
  const bool shortFormat = locaFormat == 0;
  // A loca table has one entry more than there are glyphs, the last being the end of the last
  // glyph. If it is shorter than maxp says, the glyph count below follows loca.
  const std::vector<uint32_t> offsets =
      ReadGlyphOffsets(loca, shortFormat, size_t{SfntU16(maxp, 4)} + 1);
  if (offsets.size() < 2) return {};
  const size_t glyphCount = offsets.size() - 1;
  auto glyphBytes = [&](uint16_t g) -> std::span<const uint8_t> {
    // Reads offsets[g + 1], so g must be below glyphCount; the closure's callback tests that
    // before calling.
    const uint32_t from = offsets[g], to = offsets[g + 1];
    if (to <= from || to > glyf.size()) return {};
    return glyf.subspan(from, to - from);
  };
  std::vector<uint16_t> roots(glyphs.begin(), glyphs.end());
  // Glyph 0 is what readers show for a missing character. If it was listed already, the closure
  // still takes it once.
  roots.push_back(0);
  const std::vector<uint16_t> kept =
      GlyphSubsetClosure(roots, [&](uint16_t g, std::vector<uint16_t>& components) {
        if (g >= glyphCount) return false;
        components = GlyphComponents(glyphBytes(g));
        return true;
      });
  // Short loca entries need even offsets; long ones can hold any, so no padding is spent.
  const GlyphTableSubset subset = SubsetGlyphTable(glyf, offsets, kept, shortFormat ? 2 : 1);
  const std::vector<uint8_t> locaBytes = GlyphOffsetsTable(subset.Offsets, shortFormat);
  std::vector<uint8_t> post;
  if (const std::span<const uint8_t> source = table("post"); !source.empty())
    post = GlyphNamesTableVersion3(source);
  const std::vector<uint8_t> hmtx = KeptMetrics(table("hmtx"), table("hhea"), kept, glyphCount);
  const std::vector<uint8_t> name = FontNames(table("name"));
  const std::vector<uint8_t> cmap = CharacterMapOf(table("cmap"), characters);
  // Content already names its glyphs by index, so layout tables have no part in drawing it. A DSIG
  // signature would not match the changed bytes.
  static constexpr std::string_view kLeftOut[] = {"BASE", "DSIG", "GDEF", "GPOS", "GSUB",
                                                  "JSTF", "LTSH", "MATH", "VDMX", "hdmx",
                                                  "kern", "kerx", "morx", "mort", "feat"};
  std::vector<SfntTableData> tables;
  // Walking the source's records means tables are replaced or dropped but none is added: a font
  // without post gets none.
  for (const SfntTableRecord& record : directory.Records) {
    const std::string& tag = record.Tag;
    if (!record.Fits(font.size()) ||
        std::find(std::begin(kLeftOut), std::end(kLeftOut), tag) != std::end(kLeftOut) ||
        std::any_of(tables.begin(), tables.end(),
                    [&](const SfntTableData& t) { return t.Tag == tag; }))
      continue;
    const std::span<const uint8_t> data = tag == "glyf"   ? std::span<const uint8_t>(subset.Glyf)
                                          : tag == "loca" ? std::span<const uint8_t>(locaBytes)
                                          : tag == "post" ? std::span<const uint8_t>(post)
                                          : tag == "hmtx" ? std::span<const uint8_t>(hmtx)
                                          : tag == "name" ? std::span<const uint8_t>(name)
                                          : tag == "cmap" ? std::span<const uint8_t>(cmap)
                                                          : table(tag);
    tables.push_back({tag, data});
  }
  return WriteSfntFile(directory.Version, std::move(tables));
}

}  // namespace qv::pdf
