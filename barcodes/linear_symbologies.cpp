// The rules of the one-dimensional symbologies other than the Code 128 family: 2 of 5,
// ITF-14, Code 11, Code 39, Code 93, MSI, POSTNET, Codabar, EAN, UPC and their add-ons,
// Plessey, pharmacode, the Deutsche Post codes and the mapping of USPS Intelligent Mail
// bars. Element patterns are those of the published symbology standards.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "barcodes/intelligent_mail.h"
#include "barcodes/linear_encoder.h"

namespace qv::barcode::symbology {

namespace {

// Narrow/wide patterns of the digits in the 2 of 5 family (1 = wide).
constexpr std::array<std::string_view, 10> kTwoOfFive = {
    "00110", "10001", "01001", "11000", "00101", "10100", "01100", "00011", "10010", "01010"};

// EAN/UPC element widths per digit, as module characters: set A (odd parity, space
// first), set B (even parity, space first), set C (right-hand, bar first).
constexpr std::array<std::string_view, 10> kEanA = {"2605", "1615", "1516", "0805", "0526",
                                                    "0625", "0508", "0706", "0607", "2506"};
// Set B is set C read backwards: digit 0 is "7150" there and "0517" here.
constexpr std::array<std::string_view, 10> kEanB = {"0517", "0616", "1606", "0535", "1705",
                                                    "0715", "3505", "1525", "2515", "1507"};
// Set C is set A with bars and spaces exchanged, digit by digit: "2605" becomes "7150". The four
// widths of a digit add up to 7 modules at ratio 2.0.
constexpr std::array<std::string_view, 10> kEanC = {"7150", "6160", "6061", "5350", "5071",
                                                    "5170", "5053", "5251", "5152", "7051"};
// Parity of EAN-13 digits 2-7 by the first digit ('A' odd, 'B' even).
constexpr std::array<std::string_view, 10> kEan13Parity = {"AAAAAA", "AABABB", "AABBAB", "AABBBA",
                                                           "ABAABB", "ABBAAB", "ABBBAA", "ABABAB",
                                                           "ABABBA", "ABBABA"};
// UPC-E number system 0 parity by check digit ('E' even, 'O' odd); its last five are the
// 5-digit add-on's rows.
constexpr std::array<std::string_view, 10> kUpcEParity = {"EEEOOO", "EEOEOO", "EEOOEO", "EEOOOE",
                                                          "EOEEOO", "EOOEEO", "EOOOEE", "EOEOEO",
                                                          "EOEOOE", "EOOEOE"};

// Code 11: five elements bar first (1 = wide); index 10 is "-".
constexpr std::array<std::string_view, 11> kCode11 = {"00001", "10001", "01001", "11000",
                                                      "00101", "10100", "01100", "00011",
                                                      "10010", "10000", "00100"};

// Code 39: the characters by value and their nine elements bar first (1 = wide).
constexpr std::string_view kCode39Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
// One row more than kCode39Chars has characters: row 43 is the start and stop pattern, which text
// cannot reach.
constexpr std::array<std::string_view, 44> kCode39 = {
    "000110100", "100100001", "001100001", "101100000", "000110001", "100110000", "001110000",
    "000100101", "100100100", "001100100", "100001001", "001001001", "101001000", "000011001",
    "100011000", "001011000", "000001101", "100001100", "001001100", "000011100", "100000011",
    "001000011", "101000010", "000010011", "100010010", "001010010", "000000111", "100000110",
    "001000110", "000010110", "110000001", "011000001", "111000000", "010010001", "110010000",
    "011010000", "010000101", "110000100", "011000100", "010101000", "010100010", "010001010",
    "000101010", "010010100" /* start/stop */};

// Code 93: the characters by value (the shifts ($), (%), (/), (+) written "[", "]", "{",
// "}") and their width digits.
constexpr std::string_view kCode93Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%[]{}";
// Rows follow kCode93Chars, and the check characters index the table directly by value. The six
// widths of a row add up to 9 modules.
constexpr std::array<std::string_view, 47> kCode93 = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114",
    "131211", "141111", "211113", "211212", "211311", "221112", "221211", "231111",
    "112113", "112212", "112311", "122112", "132111", "111123", "111222", "111321",
    "121122", "131121", "212112", "212211", "211122", "211221", "221121", "222111",
    "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",
    "112131", "113121", "211131", "121221", "312111", "311121", "122211"};

// Codabar: seven elements bar first (1 = wide).
constexpr std::string_view kCodabarChars = "0123456789-$:/.+ABCD";
// The last four rows are the letters A to D, which Codabar() uses as start and stop characters.
constexpr std::array<std::string_view, 20> kCodabar = {
    "0000011", "0000110", "0001001", "1100000", "0010010", "1000010", "0100001",
    "0100100", "0110000", "1001000", "0001100", "0011000", "1000101", "1010001",
    "1010100", "0010101", "0011010", "0101001", "0001011", "0001110"};

// POSTNET: five elements per digit, 1 = full bar.
constexpr std::array<std::string_view, 10> kPostNet = {"11000", "00011", "00101", "00110", "01001",
                                                       "01010", "01100", "10001", "10010", "10100"};

[[noreturn]] void Raise(std::string_view message) {
  throw BarcodeException(message);
}

// Compares directly, so the result depends neither on the locale nor on the sign of bytes above
// 127.
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The numeric symbologies have patterns for digits only.
void RequireDigits(std::string_view text) {
  // Must run before a pattern table is indexed with c - '0', as the tables have ten rows and no
  // bounds check. An empty text passes.
  for (char c : text)
    if (!IsDigit(c))
      throw BarcodeException(std::string("Invalid character \"") + c +
                             "\": only digits are allowed");
}

// With the flag, a short text is filled to n - 1 places and gets a trailing "0" that holds the
// check digit's place; without it, zeros go in front only. For n = 12, "12345678901" becomes
// "123456789010". For n = 5 without the flag, "42" becomes "00042".
std::string Padded(const std::string& text, size_t n, bool addChecksumWhenEmpty) {
  if (addChecksumWhenEmpty && text.size() < n)
    return std::string(n - text.size() - 1, '0') + text + "0";
  if (text.size() >= n) return text;
  return std::string(n - text.size(), '0') + text;
}

// The data with its check digit (unchanged without a check method).
std::string WithCheck(const std::string& data, CheckSumMethod method) {
  // With csmNone the result stays one digit shorter, which the length tests in Ean8 and Ean13 then
  // reject.
  if (method == CheckSumMethod::csmNone) return data;
  return data + Modulo10(data);
}

// A narrow/wide pattern as bars and spaces alternately, bar first.
void AppendNarrowWide(std::string_view pattern, std::string& out, bool barFirst = true) {
  // Bars become '5' or '6' and spaces '0' or '1': "00110" gives "50615". A pattern of odd length
  // ends on a bar, so the caller adds the space before the next character.
  bool bar = barFirst;
  for (char e : pattern) {
    out += bar ? (e == '1' ? '6' : '5') : (e == '1' ? '1' : '0');
    bar = !bar;
  }
}

// The first digit of a pair sits in the bars and the second in the spaces between them: "12" gives
// "6051505061". The text must be digits of an even count, since a last digit without a partner
// gets no modules.
void InterleavedCore(std::string_view text, std::string& out) {
  out += "5050";
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const std::string_view bars = kTwoOfFive[text[i] - '0'];
    const std::string_view spaces = kTwoOfFive[text[i + 1] - '0'];
    for (size_t k = 0; k < 5; ++k) {
      out += bars[k] == '1' ? '6' : '5';
      out += spaces[k] == '1' ? '1' : '0';
    }
  }
  out += "605";
}

void Interleaved(std::string& text, const EncodeSettings& s, std::string& out) {
  RequireDigits(text);
  // The check digit is added to an odd number of digits, which also makes the count even: "123"
  // becomes "1236". An even text is taken as complete, so encoding the rewritten text again
  // changes nothing.
  if (s.Checksum && text.size() % 2 == 1) text = WithCheck(text, s.Method);
  // Still odd when Checksum is off or the method is csmNone; a leading zero completes the first
  // pair.
  if (text.size() % 2 == 1) text.insert(text.begin(), '0');
  InterleavedCore(text, out);
}

// Takes the 14 digits as given and neither computes nor compares the last one.
void Itf14(const std::string& text, std::string& out) {
  if (text.size() != 14) Raise("The length should be 14");
  if (text[0] < '1' || text[0] > '8') Raise("The first character must be 1-8");
  for (char c : text)
    if (!IsDigit(c)) Raise("Only numbers are required");
  // Five of the widest spaces form the blank zone on either side, 20 modules at module 1 and ratio
  // 2.0. They are part of the string, so Width() counts them.
  out += "33333";
  InterleavedCore(text, out);
  out += "33333";
}

void Industrial(const std::string& text, std::string& out) {
  RequireDigits(text);
  out += "55055050";
  for (char c : text)
    for (char e : kTwoOfFive[c - '0']) out += e == '1' ? "60" : "50";
  out += "55050550";
}

void Matrix(const std::string& text, std::string& out) {
  RequireDigits(text);
  out += "705050";
  for (char c : text) {
    AppendNarrowWide(kTwoOfFive[c - '0'], out);
    // A digit has five elements and ends on a bar, so this narrow space separates it from the next
    // one.
    out += '0';
  }
  out += "70505";
}

// Expects a character that Code11 has already accepted, a digit or "-".
int Code11Value(char c) {
  return c == '-' ? 10 : c - '0';
}

void Code11(const std::string& text, bool checksum, std::string& out) {
  for (char c : text)
    if (!IsDigit(c) && c != '-') Raise("only \"0-9\" and \"-\" characters are possible");
  out += "506150";
  auto put = [&out](int value) {
    AppendNarrowWide(kCode11[static_cast<size_t>(value)], out);
    out += '0';
  };
  for (char c : text) put(Code11Value(c));
  if (checksum) {
    int64_t sum = 0;
    const size_t n = text.size();
    // Weights rise from 1 at the rightmost character: "12" gives 2 * 1 + 1 * 2 = 4.
    for (size_t i = 0; i < n; ++i)
      sum += static_cast<int64_t>(i + 1) * Code11Value(text[n - 1 - i]);
    const int64_t c = sum % 11;
    put(std::to_string(c)[0] - '0');
    if (n > 8) {
      // Starts from the first check value, which counts with weight 1 as the new rightmost
      // character; the data therefore begin at weight 2.
      int64_t k = c;
      for (size_t i = 0; i < n; ++i)
        k += static_cast<int64_t>(i + 2) * Code11Value(text[n - 1 - i]);
      put(std::to_string(k % 9)[0] - '0');
    }
  }
  out += "50615";
}

void Code39(const std::string& text, bool checksum, std::string& out) {
  auto put = [&out](size_t value) {
    AppendNarrowWide(kCode39[value], out);
    out += '0';
  };
  // The start pattern goes through `put` and gets its separating space; the same pattern at the
  // end is appended without one.
  put(43);
  size_t sum = 0;
  for (char c : text) {
    const size_t value = kCode39Chars.find(c);
    if (value == std::string_view::npos) continue;  // no pattern: skipped
    sum += value;
    put(value);
  }
  // The sum covers the characters that were drawn, not the skipped ones. "A1" gives 10 + 1 = 11,
  // the character "B".
  if (checksum) put(sum % 43);
  AppendNarrowWide(kCode39[43], out);
}

// The full-ASCII pair of a character below 128; `shift` holds the four shift characters
// ("$%/+" for Code 39, "[]{}" for Code 93).
std::string FullAscii(const std::string& text, std::string_view shift) {
  // Characters that exist in the basic set pass unchanged; others become a shift character and a
  // letter. For Code 39, "a" becomes "+A", "!" becomes "/A" and ";" becomes "%F". The result is at
  // most twice as long as the text.
  std::string result;
  result.reserve(text.size() * 2);
  for (char ch : text) {
    // The unsigned step matters: with a signed char, bytes from 128 up would be negative and fall
    // into the control character branch.
    const int c = static_cast<unsigned char>(ch);
    auto pair = [&](int shiftIndex, int letter) {
      result += shift[static_cast<size_t>(shiftIndex)];
      result += static_cast<char>(letter);
    };
    // There is no pair for these bytes, so they drop out without an error.
    if (c >= 128) continue;
    // The branches rely on their order, because most test just an upper limit. Blank, digits and
    // capitals are taken out first, which leaves 33 to 47 for the "<= 47" branch.
    if (c == 0)
      pair(1, 'U');
    else if (c <= 26)
      pair(0, 'A' + c - 1);
    else if (c <= 31)
      pair(1, 'A' + c - 27);
    else if (c == 32 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))
      result += ch;
    else if (c <= 47)
      pair(2, 'A' + c - 33);
    else if (c == 58)
      pair(2, 'Z');
    else if (c <= 63)
      pair(1, 'F' + c - 59);
    else if (c == 64)
      pair(1, 'V');
    else if (c <= 95)
      pair(1, 'K' + c - 91);
    else if (c == 96)
      pair(1, 'W');
    else if (c <= 122)
      pair(3, 'A' + c - 97);
    else
      pair(1, 'P' + c - 123);
  }
  return result;
}

void Code93(const std::string& text, std::string& out) {
  // Holds table values from 0 to 46, not printable characters. The text is checked completely
  // before the first module is written.
  std::string values;
  values.reserve(text.size());
  for (char c : text) {
    const size_t value = kCode93Chars.find(c);
    if (value == std::string_view::npos || c == '\0')
      throw BarcodeException("TrpBarcode:Code93 bad Data <" + text + ">");
    values += static_cast<char>(value);
  }
  AppendWidths("111141", out);
  for (char v : values) AppendWidths(kCode93[static_cast<size_t>(v)], out);
  const size_t n = values.size();
  size_t c = 0, k = 0;
  // Counted from the right, the weights for c run 1 to 20 and start over; those for k run 2 to 15,
  // then 1, and start over.
  for (size_t i = 0; i < n; ++i) {
    const size_t v = static_cast<size_t>(values[n - 1 - i]);
    c += (i % 20 + 1) * v;
    k += ((i + 1) % 15 + 1) * v;
  }
  c %= 47;
  // c itself counts with weight 1 in k, so it has to be reduced first. For "A" (value 10) c is 10
  // and k is 20 + 10 = 30, the characters "A" and "U".
  k = (k + c) % 47;
  AppendWidths(kCode93[c], out);
  AppendWidths(kCode93[k], out);
  // Seven elements, so the symbol ends on a bar.
  AppendWidths("1111411", out);
}

void Msi(const std::string& text, bool checksum, std::string& out) {
  RequireDigits(text);
  auto put = [&out](int digit) {
    // The four bits go out from the highest to the lowest: a one is a wide bar with a narrow
    // space, a zero a narrow bar with a wide space.
    for (int bit = 3; bit >= 0; --bit) out += (digit >> bit) & 1 ? "60" : "51";
  };
  out += "60";
  for (char c : text) put(c - '0');
  if (checksum) {
    int s1 = 0;
    std::string n;  // the digits at the even positions, as a number
    for (size_t i = 0; i < text.size(); ++i) {
      if (i % 2 == 0)
        s1 += text[i] - '0';
      else
        n += text[i];
    }
    // The decimal digits of 2N, doubled digit by digit so that long texts have a check.
    int s2 = 0, carry = 0;
    // Runs from the last digit so that carries move left, summing the result's digits on the way.
    // For n = "27" the double is 54: 14 leaves 4 and carries 1, then 4 + 1 = 5, which gives 9.
    for (auto it = n.rbegin(); it != n.rend(); ++it) {
      const int d = (*it - '0') * 2 + carry;
      s2 += d % 10;
      carry = d / 10;
    }
    s2 += carry;
    const int c = (s1 + s2) % 10;
    // Completes the sum to a multiple of ten. For "1234" s1 is 1 + 3 = 4 and 24 doubled is 48 with
    // digit sum 12; 16 leaves 6, so the check digit is 4.
    put(c == 0 ? 0 : 10 - c);
  }
  out += "515";
}

void PostNet(const std::string& text, std::string& out) {
  RequireDigits(text);
  // A full bar frames the digits at both ends. The digits are drawn as given, with no check digit
  // added.
  out += "51";
  for (char c : text)
    for (char e : kPostNet[static_cast<size_t>(c - '0')]) out += e == '1' ? "51" : "A1";
  out += '5';
}

void Codabar(const std::string& text, std::string& out) {
  // Works on a copy, so the escapes stay in the stored text; DisplayText removes them for
  // printing.
  std::string data = text;
  char start = 'A', stop = 'B';
  auto escape = [](std::string_view s) {
    return s.size() == 3 && s[0] == '&' && s[2] == ';' && s[1] >= 'A' && s[1] <= 'D';
  };
  // The leading escape is erased before the end is examined, so a text of just "&C;" sets the
  // start character and leaves the stop at its default.
  if (data.size() >= 3 && escape(std::string_view(data).substr(0, 3))) {
    start = data[1];
    data.erase(0, 3);
  }
  if (data.size() >= 3 && escape(std::string_view(data).substr(data.size() - 3))) {
    // The letter stands before the closing semicolon. It has to be read before the escape is
    // erased.
    stop = data[data.size() - 2];
    data.erase(data.size() - 3);
  }
  auto put = [&out](char c) {
    const size_t value = kCodabarChars.find(c);
    if (value == std::string_view::npos || c == '\0')
      throw BarcodeException(std::string("Invalid character \"") + c + "\" for Codabar");
    AppendNarrowWide(kCodabar[value], out);
  };
  put(start);
  out += '0';
  for (char c : data) {
    put(c);
    out += '0';
  }
  // No space follows the stop character, so the string ends on a bar.
  put(stop);
}

// The character must be a digit, which the callers ensure with RequireDigits.
void EanDigit(const std::array<std::string_view, 10>& set, char digit, std::string& out) {
  out += set[static_cast<size_t>(digit - '0')];
}

// The text is not rewritten; DrawTexts rebuilds the printed digits itself.
void Ean8(const std::string& text, const EncodeSettings& s, std::string& out) {
  RequireDigits(text);
  std::string data;
  if (s.Checksum) {
    data = Padded(text, 7, s.AddChecksumWhenEmpty);
    data = WithCheck(data.substr(data.size() - 7), s.Method);
  } else {
    data = Padded(text, 8, s.AddChecksumWhenEmpty);
  }
  if (data.size() != 8) Raise("Invalid Text len (EAN8)");
  out += "505";
  // Left digits begin with a space after the guard "505" and right digits with a bar after
  // "05050", so bars and spaces alternate throughout. Two guards of 3, eight digits of 7 and a
  // centre of 5 make 67 modules.
  for (size_t i = 0; i < 4; ++i) EanDigit(kEanA, data[i], out);
  out += "05050";
  for (size_t i = 4; i < 8; ++i) EanDigit(kEanC, data[i], out);
  out += "505";
}

void Ean13(std::string& text, const EncodeSettings& s, std::string& out) {
  RequireDigits(text);
  // A 13th digit is dropped and computed anew, which keeps repeated encoding of the rewritten text
  // stable.
  if (s.Checksum && text.size() > 12) text.resize(12);
  if (text.size() != 13) {
    text = Padded(text, 13, s.AddChecksumWhenEmpty);
    // Skips the place that padding to 13 put in front of 12 digits: "123456789012" becomes
    // "0123456789012", then the 12 digits again, and with the check digit "1234567890128".
    if (s.Checksum) text = WithCheck(text.substr(1, 12), s.Method);
  }
  if (text.size() != 13) Raise("Invalid Text len (EAN13)");
  // The first digit gets no pattern of its own. It is carried by the choice of set A or B for the
  // next six: a leading 1 selects "AABABB".
  const std::string_view parity = kEan13Parity[static_cast<size_t>(text[0] - '0')];
  out += "505";
  for (size_t i = 1; i < 7; ++i) EanDigit(parity[i - 1] == 'A' ? kEanA : kEanB, text[i], out);
  out += "05050";
  for (size_t i = 7; i < 13; ++i) EanDigit(kEanC, text[i], out);
  out += "505";
}

void UpcA(std::string& text, const EncodeSettings& s, std::string& out) {
  RequireDigits(text);
  text = Padded(text, 12, s.AddChecksumWhenEmpty);
  // The check digit takes the twelfth place. With the flag set, "12345678901" is padded to
  // "123456789010" and ends as "123456789012".
  if (s.Checksum) text = WithCheck(text.substr(0, 11), s.Method);
  out += "505";
  for (size_t i = 0; i < 6; ++i) EanDigit(kEanA, text[i], out);
  out += "05050";
  // The second limit covers csmNone, where the text has just 11 digits after the line above.
  for (size_t i = 6; i < 12 && i < text.size(); ++i) EanDigit(kEanC, text[i], out);
  out += "505";
}

void UpcE(std::string& text, const EncodeSettings& s, bool numberSystem1, std::string& out) {
  RequireDigits(text);
  text = Padded(text, 7, s.AddChecksumWhenEmpty);
  // Computed even when Checksum is off, because the parity row depends on it. In that case the
  // seventh digit of the text is printed as it stands.
  const char check = Modulo10(std::string_view(text).substr(0, 6));
  if (s.Checksum) text = text.substr(0, 6) + check;
  const std::string_view parity = kUpcEParity[static_cast<size_t>(check - '0')];
  out += "505";
  for (size_t i = 0; i < 6; ++i) {
    // Number system 1 exchanges the two sets. For check digit 0, "EEEOOO" means B B B A A A in
    // system 0 and A A A B B B in system 1.
    const bool odd = (parity[i] == 'O') != numberSystem1;
    EanDigit(odd ? kEanA : kEanB, text[i], out);
  }
  out += "050505";
}

void Supp2(std::string& text, const EncodeSettings& s, std::string& out) {
  RequireDigits(text);
  text = Padded(text, 2, s.AddChecksumWhenEmpty);
  // The remainder by 4 chooses the sets: 53 leaves 1, so the first digit is drawn from A and the
  // second from B.
  const int value = (text[0] - '0') * 10 + (text[1] - '0');
  static constexpr std::array<std::string_view, 4> kParity = {"AA", "AB", "BA", "BB"};
  const std::string_view parity = kParity[static_cast<size_t>(value % 4)];
  const char d1 = text[0], d2 = text[1];
  // Affects the printed text and not the bars: "53" becomes "534", since 9 * 5 + 3 * 3 = 54.
  // Encoding again reads just the first two digits, so the result stays the same.
  if (s.Checksum)
    text = std::string{d1, d2, static_cast<char>('0' + (9 * (d1 - '0') + 3 * (d2 - '0')) % 10)};
  out += "506";
  EanDigit(parity[0] == 'A' ? kEanA : kEanB, d1, out);
  out += "05";
  EanDigit(parity[1] == 'A' ? kEanA : kEanB, d2, out);
}

void Supp5(std::string& text, const EncodeSettings& s, std::string& out) {
  RequireDigits(text);
  text = Padded(text, 5, s.AddChecksumWhenEmpty);
  // Taken before the text gets its check digit, and limited to five so that a text already
  // extended encodes the same way.
  const std::string digits = text.substr(0, 5);
  // For "52495" this is 3 * 14 + 9 * 11 = 141, so the check is 1. The bars carry it only through
  // the parity row.
  const int check = (3 * (digits[0] - '0' + digits[2] - '0' + digits[4] - '0') +
                     9 * (digits[1] - '0' + digits[3] - '0')) %
                    10;
  if (s.Checksum) text = digits + static_cast<char>('0' + check);
  // The row for 1 is "EEOEOO"; without its first letter "EOEOO" remains, and the digits come from
  // B A B A A.
  const std::string_view parity = kUpcEParity[static_cast<size_t>(check)].substr(1);
  out += "506";
  for (size_t i = 0; i < 5; ++i) {
    if (i > 0) out += "05";
    EanDigit(parity[i] == 'O' ? kEanA : kEanB, digits[i], out);
  }
}

void IntelligentMail(const std::string& text, std::string& out) {
  const std::string bars = OneCode::Instance().Bars(text);
  if (bars.empty())
    Raise(
        "USPS Intelligent Mail needs 20, 25, 29 or 31 digits (blanks, dashes and points "
        "aside) with a second digit of 0-4");
  // A leading space and one after each bar give 131 elements for 65 bars, or 393 modules at the
  // module width of 3 that SetTyp chooses.
  out += '0';
  for (char bar : bars) {
    // The bar letters and the module letters are different alphabets: the bar "F" is a full bar
    // and becomes the module '5', while the module 'F' is a tracker.
    switch (bar) {
      case 'A':
        out += "G0";
        break;
      case 'D':
        out += "H0";
        break;
      case 'F':
        out += "50";
        break;
      default:
        out += "F0";
        break;
    }
  }
}

void Plessey(const std::string& text, bool checksum, std::string& out) {
  static constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string bits;
  bits.reserve(text.size() * 4 + 8);
  for (char c : text) {
    const size_t value = kHex.find(c);
    if (value == std::string_view::npos || c == '\0') Raise("Only 0-9 and A-F.");
    // The lowest bit comes first, and the elements are the values 0 and 1 rather than the
    // characters '0' and '1'.
    for (int bit = 0; bit < 4; ++bit) bits += static_cast<char>((value >> bit) & 1);
  }
  out += "71715371";
  for (char b : bits) out += b ? "71" : "53";
  if (checksum) {
    static constexpr std::array<char, 9> kPoly = {1, 1, 1, 1, 0, 1, 0, 0, 1};
    // Eight zero bits make room for the remainder. They also keep work[i + k] inside the string,
    // as k reaches 8 at the last data bit.
    std::string work = bits + std::string(8, '\0');
    // Polynomial division over bits: where a one is left, the nine coefficients are XORed in,
    // which clears that bit. For "1" the data bits are 1000 and the remainder is 11101100.
    for (size_t i = 0; i < bits.size(); ++i)
      if (work[i])
        for (size_t k = 0; k < kPoly.size(); ++k) work[i + k] ^= kPoly[k];
    for (size_t i = bits.size(); i < work.size(); ++i) out += work[i] ? "71" : "53";
  }
  out += "85";
  out += "35351717";
}

void Pharmacode(const std::string& text, std::string& out) {
  constexpr std::string_view kMessage = "Only integer value from 1 to 131 070 is allowed.";
  // Six digits at most, so the value below cannot overflow before its range is tested.
  if (text.empty() || text.size() > 6) Raise(kMessage);
  int32_t value = 0;
  for (char c : text) {
    if (!IsDigit(c)) Raise(kMessage);
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > 131070) Raise(kMessage);
  // Adding 1 turns the value into binary with a leading one that only marks the length; the bits
  // after it become the bars. For 5 the code is 6, binary 110, whose remaining bits 1 and 0 give
  // "715".
  const uint32_t code = static_cast<uint32_t>(value) + 1;
  // The search ends because the code is at least 2, and for the same reason one bar or more
  // follows. The largest value, 131070, gives 16 bars.
  int top = 31;
  while (!((code >> top) & 1)) --top;
  for (int bit = top - 1; bit >= 0; --bit) {
    out += (code >> bit) & 1 ? '7' : '5';
    if (bit > 0) out += '1';
  }
}

// Inserts at a 1-based position of the growing text; past the end appends.
void InsertAt(std::string& text, char c, size_t position) {
  text.insert(std::min(position - 1, text.size()), 1, c);
}

void DeutschePost(std::string& text, const EncodeSettings& s, bool leitcode, std::string& out) {
  std::string digits;
  // Removes the separators an earlier encoding wrote into the text, so encoding it again starts
  // from the same digits.
  for (char c : text)
    if (c != '.' && c != ' ') digits += c;
  RequireDigits(digits);
  const CheckSumMethod method = leitcode ? CheckSumMethod::csmModulo10 : s.Method;
  // One digit short of the full length gets its check digit: 13 become 14, or 11 become 12. Both
  // results are even, as InterleavedCore needs.
  if (s.Checksum && digits.size() == (leitcode ? 13u : 11u)) digits = WithCheck(digits, method);
  InterleavedCore(digits, out);
  // The bars were made from the bare digits; from here on only the printed text is shaped.
  text = digits;
  if (leitcode) {
    // Positions count the separators already inserted, so the order matters: "12345678901234"
    // becomes "12345. 678. 901. 23 4".
    for (auto [c, at] :
         {std::pair{'.', 6}, {' ', 7}, {'.', 11}, {' ', 12}, {'.', 16}, {' ', 17}, {' ', 20}})
      InsertAt(text, c, static_cast<size_t>(at));
  } else {
    // Twelve digits "123456789012" become "12.345 678.901 2". The last blank sets off the check
    // digit and is left out when the method is csmNone.
    InsertAt(text, '.', 3);
    InsertAt(text, ' ', 7);
    InsertAt(text, '.', 11);
    if (method == CheckSumMethod::csmModulo10) InsertAt(text, ' ', 15);
  }
}

}  // namespace

// A character that is not a digit counts as 0 but still takes its turn in the weights. The outer
// remainder turns a difference of 10 into 0, so an empty text gives '0'.
char Modulo10(std::string_view digits) {
  int sum = 0;
  bool three = true;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    const int d = IsDigit(*it) ? *it - '0' : 0;
    sum += three ? 3 * d : d;
    three = !three;
  }
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// Shifts a width digit into the range for bars or spaces: "1211" becomes "5150". Each call begins
// with a bar, so a pattern followed by another must have an even number of elements.
void AppendWidths(std::string_view widths, std::string& out) {
  bool bar = true;
  for (char w : widths) {
    out += static_cast<char>((bar ? '5' : '0') + (w - '1'));
    bar = !bar;
  }
}

// Appends to `out` without clearing it, and may leave a partial symbol there when a rule throws.
// Encoders that take the text as a mutable reference store the digits to be printed in it.
void Encode(BarcodeType type, std::string& text, const EncodeSettings& s, std::string& out) {
  using T = BarcodeType;
  switch (type) {
    case T::bcCode_2_5_interleaved:
      Interleaved(text, s, out);
      break;
    case T::bcCode_2_5_industrial:
      Industrial(text, out);
      break;
    case T::bcCode_2_5_matrix:
      Matrix(text, out);
      break;
    case T::bcCode_ITF_14:
      Itf14(text, out);
      break;
    case T::bcCode11:
      Code11(text, s.Checksum, out);
      break;
    case T::bcCode39:
      Code39(text, s.Checksum, out);
      break;
    case T::bcCode39Extended:
      // The expanded pairs live in a temporary, so the stored and printed text keeps the
      // characters as entered.
      Code39(FullAscii(text, "$%/+"), s.Checksum, out);
      break;
    case T::bcCode93:
      Code93(text, out);
      break;
    case T::bcCode93Extended:
      Code93(FullAscii(text, "[]{}"), out);
      break;
    case T::bcCodeMSI:
      Msi(text, s.Checksum, out);
      break;
    case T::bcCodePostNet:
      PostNet(text, out);
      break;
    case T::bcCodeCodabar:
      Codabar(text, out);
      break;
    case T::bcCodeEAN8:
      Ean8(text, s, out);
      break;
    case T::bcCodeEAN13:
      Ean13(text, s, out);
      break;
    case T::bcCodeUPC_A:
      UpcA(text, s, out);
      break;
    case T::bcCodeUPC_E0:
      UpcE(text, s, false, out);
      break;
    case T::bcCodeUPC_E1:
      UpcE(text, s, true, out);
      break;
    case T::bcCodeUPC_Supp2:
      Supp2(text, s, out);
      break;
    case T::bcCodeUPC_Supp5:
      Supp5(text, s, out);
      break;
    case T::bcCodeUSPSIntelligentMail:
      IntelligentMail(text, out);
      break;
    case T::bcCodePlessey:
      Plessey(text, s.Checksum, out);
      break;
    case T::bcPharmacode:
      Pharmacode(text, out);
      break;
    case T::bcDeutsche_Post_Identcode:
      DeutschePost(text, s, false, out);
      break;
    case T::bcDeutsche_Post_Leitcode:
      DeutschePost(text, s, true, out);
      break;
    // The Code 128 family has no case of its own and lands here, as would a new enumerator added
    // without one.
    default:
      EncodeCode128(type, text, s, out);
      break;
  }
}

}  // namespace qv::barcode::symbology
