// The word processor's font tables: the first byte picks whole font files (opened as a face,
// every layout table read, characters listed, text shaped) or the bytes of one table
// (head, hhea, OS/2, post, cmap) given to its reader.
#include <array>
#include <vector>

#include "platform/fonts/font_face.h"
#include "platform/fonts/font_tables.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fonts = qv::platform::fonts;
  if (size == 0 || size > qv::fuzz::kMaxInputSize) return 0;
  const std::span<const uint8_t> bytes(data + 1, size - 1);
  fonts::HeadTable head;
  fonts::HheaTable hhea;
  fonts::Os2Table os2;
  fonts::PostTable post;
  switch (data[0] % 6) {
    case 0: {
      const auto face =
          fonts::FontFace::FromBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), 0);
      if (!face) return 0;
      (void)fonts::ReadHeadTable(face->GetTable(fonts::kHeadTag), head);
      (void)fonts::ReadHheaTable(face->GetTable(fonts::kHheaTag), hhea);
      (void)fonts::ReadOs2Table(face->GetTable(fonts::kOs2Tag), os2);
      (void)fonts::ReadPostTable(face->GetTable(fonts::kPostTag), post);
      (void)face->HasTable(fonts::kVdmxTag);
      (void)face->CharacterRanges();
      (void)face->CharacterAdvance(U'A', 50);
      const char16_t text[] = u"office AVATAR fi \u05D0\u05D1 \u0627\u0644 \U0001F600";
      std::array<int32_t, std::size(text)> advances{};
      std::array<uint16_t, std::size(text)> glyphs{};
      (void)face->Shape(text, 50, advances, glyphs);
      break;
    }
    case 1:
      (void)fonts::ReadHeadTable(bytes, head);
      break;
    case 2:
      (void)fonts::ReadHheaTable(bytes, hhea);
      break;
    case 3:
      (void)fonts::ReadOs2Table(bytes, os2);
      break;
    case 4:
      (void)fonts::ReadPostTable(bytes, post);
      break;
    default:
      (void)fonts::ReadCmapRanges(bytes);
      break;
  }
  return 0;
}
