// The GS1 application identifier table and the bracketed element string conversion.
#include "barcodes/gs1_element_strings.h"

#include <array>

namespace qv::barcode {

namespace {

// Turns bracketed element strings into a flat string with "&1;" markers, after checking each
// identifier and data length against a constant table. The conversion walks the text from left to
// right and asks MatchAI for the row of each bracketed identifier. The row's FNC1 flag then
// decides how the data ends: after a fixed count of characters, or at the next bracket that holds
// a listed identifier. Data characters are copied as they stand, and one failed check discards the
// whole result.
constexpr AICodesData Fixed(std::string_view ai, int size) {
  return {ai, static_cast<int>(ai.size()), size, size, false};
}
// The flag is set even where both limits agree, as for "402" with 17 and 17, so such a field still
// gets a separator when another follows.
constexpr AICodesData Variable(std::string_view ai, int min, int max) {
  return {ai, static_cast<int>(ai.size()), min, max, true};
}

// Order matters, since the search stops at its first match: "90" has to stand before "9X", and
// "710" to "713" before "71X".
constexpr std::array<AICodesData, 89> kApplicationIdentifiers = {
    Fixed("00", 18),          Fixed("01", 14),          Fixed("02", 14),
    Variable("10", 1, 20),    Fixed("11", 6),           Fixed("12", 6),
    Fixed("13", 6),           Fixed("15", 6),           Fixed("16", 6),
    Fixed("17", 6),           Fixed("20", 2),           Variable("21", 1, 20),
    Variable("22", 1, 20),    Variable("240", 1, 30),   Variable("241", 1, 30),
    Variable("242", 1, 6),    Variable("243", 1, 20),   Variable("250", 1, 30),
    Variable("251", 1, 30),   Variable("253", 13, 30),  Variable("254", 1, 20),
    Variable("255", 13, 25),  Variable("30", 1, 8),     Fixed("31XX", 6),
    Fixed("32XX", 6),         Fixed("33XX", 6),         Fixed("34XX", 6),
    Fixed("35XX", 6),         Fixed("36XX", 6),         Variable("37", 1, 8),
    Variable("390X", 1, 15),  Variable("391X", 3, 18),  Variable("392X", 1, 15),
    Variable("393X", 3, 18),  Variable("394X", 4, 4),   Variable("400", 1, 30),
    Variable("401", 1, 30),   Variable("402", 17, 17),  Variable("403", 1, 30),
    Fixed("41X", 13),         Variable("420", 1, 20),   Variable("421", 3, 12),
    Variable("422", 3, 3),    Variable("423", 3, 15),   Variable("424", 3, 3),
    Variable("425", 3, 15),   Variable("426", 3, 3),    Variable("7001", 13, 13),
    Variable("7002", 1, 30),  Variable("7003", 10, 10), Variable("7004", 1, 4),
    Variable("7005", 1, 12),  Variable("7006", 6, 6),   Variable("7007", 6, 12),
    Variable("7008", 1, 3),   Variable("7009", 1, 10),  Variable("7010", 1, 2),
    Variable("7020", 1, 20),  Variable("7021", 1, 20),  Variable("7022", 1, 20),
    Variable("7023", 1, 30),  Variable("703X", 3, 30),  Variable("710", 1, 20),
    Variable("711", 1, 20),   Variable("712", 1, 20),   Variable("713", 1, 20),
    Variable("71X", 1, 20),   Variable("8001", 14, 14), Variable("8002", 1, 20),
    Variable("8003", 14, 30), Variable("8004", 1, 30),  Variable("8005", 6, 6),
    Variable("8006", 18, 18), Variable("8007", 1, 34),  Variable("8008", 8, 12),
    Variable("8010", 1, 30),  Variable("8011", 1, 12),  Variable("8012", 1, 20),
    Variable("8013", 1, 30),  Variable("8017", 18, 18), Variable("8018", 18, 18),
    Variable("8019", 1, 10),  Variable("8020", 1, 25),  Variable("8110", 1, 70),
    Variable("8111", 4, 4),   Variable("8112", 1, 70),  Variable("8200", 1, 70),
    Variable("90", 1, 30),    Variable("9X", 1, 90),
};
// A std::array with too few initializers fills up with empty entries without an error, so a lost
// row would leave entry 88 blank and fail here.
static_assert(kApplicationIdentifiers[88].AI == "9X", "the table has 89 entries");

// The first entry whose AI matches the text at `at`, followed by ")"; null otherwise.
const AICodesData* MatchAI(std::string_view text, size_t at) {
  for (const AICodesData& entry : kApplicationIdentifiers) {
    const size_t size = static_cast<size_t>(entry.AISize);
    if (at + size > text.size()) continue;
    bool match = true;
    for (size_t i = 0; i < size && match; ++i)
      match = entry.AI[i] == 'X' || entry.AI[i] == text[at + i];
    if (!match) continue;
    if (at + size < text.size() && text[at + size] == ')') return &entry;
    return nullptr;  // the first match decides
  }
  return nullptr;
}

}  // namespace

std::span<const AICodesData> GS1ApplicationIdentifiers() {
  return kApplicationIdentifiers;
}

std::string ConvertGS1ElementStrings(std::string_view text) {
  if (text.size() <= 2) return {};
  std::string result = "&1;";
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] != '(') return {};
    const AICodesData* ai = MatchAI(text, at + 1);
    if (!ai) return {};
    const size_t aiStart = at + 1;
    // The extra 1 steps over the closing bracket, which MatchAI has already found there.
    const size_t dataStart = aiStart + static_cast<size_t>(ai->AISize) + 1;
    size_t dataEnd = dataStart;
    if (!ai->FNC1) {
      // Brackets within the count are taken as data. With "(11)2401(10)A" the six characters are
      // "2401(1", and the next round fails because it starts at "0".
      dataEnd = dataStart + static_cast<size_t>(ai->DataMaxSize);
      if (dataEnd > text.size()) return {};
    } else {
      // A bracket without a listed identifier belongs to the data, so "(10)A(B)" has the data
      // "A(B)".
      while (dataEnd < text.size() && !(text[dataEnd] == '(' && MatchAI(text, dataEnd + 1)))
        ++dataEnd;
      const size_t length = dataEnd - dataStart;
      if (length < static_cast<size_t>(ai->DataMinSize) ||
          length > static_cast<size_t>(ai->DataMaxSize))
        return {};
    }
    result.append(text.substr(aiStart, static_cast<size_t>(ai->AISize)));
    result.append(text.substr(dataStart, dataEnd - dataStart));
    at = dataEnd;
    // "(10)AB(17)250101" gives "&1;10AB&1;17250101"; in the reverse order no inner marker is
    // added, because "17" has a fixed length.
    if (ai->FNC1 && at < text.size()) result += "&1;";
  }
  return result;
}

}  // namespace qv::barcode
