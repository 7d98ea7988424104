/*
 * Keeps a picked character, its font and the block shown. Whether the character comes from the
 * grid, a typed code, the recent list or the opening value, it passes through Pick, which refuses
 * what cannot be inserted and moves to the block of what it takes. Accept hands character and font
 * back and records the pair in a recent list that all dialogs share.
 */
#include "apps/docs/dialogs/symbol_dialog.h"

#include <algorithm>

namespace qv::apps::docs {

namespace {

// Blocks of the Unicode standard's Basic Multilingual Plane that hold symbols and letters
// users insert; surrogates and private use left out.
const std::vector<UnicodeBlock> kBlocks = {
    {u"Basic Latin", 0x0020, 0x007E},
    {u"Latin-1 Supplement", 0x00A0, 0x00FF},
    {u"Latin Extended-A", 0x0100, 0x017F},
    {u"Latin Extended-B", 0x0180, 0x024F},
    {u"IPA Extensions", 0x0250, 0x02AF},
    {u"Spacing Modifier Letters", 0x02B0, 0x02FF},
    {u"Combining Diacritical Marks", 0x0300, 0x036F},
    {u"Greek and Coptic", 0x0370, 0x03FF},
    {u"Cyrillic", 0x0400, 0x04FF},
    {u"Hebrew", 0x0590, 0x05FF},
    {u"Arabic", 0x0600, 0x06FF},
    {u"General Punctuation", 0x2000, 0x206F},
    {u"Superscripts and Subscripts", 0x2070, 0x209F},
    {u"Currency Symbols", 0x20A0, 0x20CF},
    {u"Letterlike Symbols", 0x2100, 0x214F},
    {u"Number Forms", 0x2150, 0x218F},
    {u"Arrows", 0x2190, 0x21FF},
    {u"Mathematical Operators", 0x2200, 0x22FF},
    {u"Miscellaneous Technical", 0x2300, 0x23FF},
    {u"Enclosed Alphanumerics", 0x2460, 0x24FF},
    {u"Box Drawing", 0x2500, 0x257F},
    {u"Block Elements", 0x2580, 0x259F},
    {u"Geometric Shapes", 0x25A0, 0x25FF},
    {u"Miscellaneous Symbols", 0x2600, 0x26FF},
    {u"Dingbats", 0x2700, 0x27BF},
    {u"Alphabetic Presentation Forms", 0xFB00, 0xFB4F},
};

// A function static, so the list outlasts each dialog and is created at the first call.
std::vector<wp::SymbolProperties>& RecentList() {
  static std::vector<wp::SymbolProperties> recent;
  return recent;
}

// A character the document can hold as a symbol: no control, surrogate or non-character.
bool Insertable(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  if (c == 0xFFFE || c == 0xFFFF || (c >= 0xFDD0 && c <= 0xFDEF)) return false;
  // A symbol is held in one UTF-16 unit. Refusing code points above U+FFFF also keeps the callers'
  // casts to char16_t lossless.
  return c <= 0xFFFF;
}

}  // namespace

SymbolDialog::SymbolDialog(const wp::SymbolProperties& shown) : fontName_(shown.FontName) {
  if (shown.UnicodeChar != 0) Pick(shown.UnicodeChar);
}

const std::vector<UnicodeBlock>& SymbolDialog::Blocks() {
  return kBlocks;
}
const std::vector<wp::SymbolProperties>& SymbolDialog::Recent() {
  return RecentList();
}
void SymbolDialog::ClearRecent() {
  RecentList().clear();
}

void SymbolDialog::SetFontName(const String& name) {
  const size_t first = name.find_first_not_of(u' ');
  const size_t last = name.find_last_not_of(u' ');
  // A name of spaces alone becomes empty. In "  Arial " first is 2 and last is 6, so five
  // characters are kept.
  fontName_ = first == String::npos ? String() : name.substr(first, last - first + 1);
}

void SymbolDialog::SetBlockIndex(int index) {
  // An index of -1 becomes 0 and one past the end becomes the last block, so BlockCharacters can
  // index without a check.
  block_ = std::clamp(index, 0, int(kBlocks.size()) - 1);
}

std::vector<char16_t> SymbolDialog::BlockCharacters() const {
  std::vector<char16_t> characters;
  const UnicodeBlock& b = kBlocks[size_t(block_)];
  for (char32_t c = b.First; c <= b.Last; ++c)
    if (Insertable(c)) characters.push_back(char16_t(c));
  return characters;
}

void SymbolDialog::Pick(char16_t character) {
  if (!Insertable(character)) return;
  character_ = character;
  // A character outside the listed blocks, such as U+1E00, is still picked but leaves the block as
  // it was.
  for (size_t i = 0; i < kBlocks.size(); ++i)
    if (character >= kBlocks[i].First && character <= kBlocks[i].Last) block_ = int(i);
}

String SymbolDialog::CodeText() const {
  if (character_ == 0) return {};
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  String text(4, u'0');
  // Fills from the right, four bits to a digit: for U+00A9, i = 0 writes 9 at index 3 and i = 1
  // writes A at index 2.
  for (int i = 0; i < 4; ++i) text[size_t(3 - i)] = kHex[(character_ >> (4 * i)) & 0xF];
  return text;
}

bool SymbolDialog::SetCodeText(const String& text, String& message) {
  String digits = text;
  if (digits.size() > 2 && (digits.compare(0, 2, u"U+") == 0 || digits.compare(0, 2, u"u+") == 0))
    digits.erase(0, 2);
  uint32_t code = 0;
  // At most six digits keep the code within 24 bits, so the sum below cannot overflow. "U+00E9"
  // and "e9" both give 0xE9.
  bool ok = !digits.empty() && digits.size() <= 6;
  for (char16_t d : digits) {
    if (!ok) break;
    uint32_t v;
    if (d >= u'0' && d <= u'9')
      v = d - u'0';
    else if (d >= u'a' && d <= u'f')
      v = d - u'a' + 10;
    else if (d >= u'A' && d <= u'F')
      v = d - u'A' + 10;
    else {
      ok = false;
      break;
    }
    code = code * 16 + v;
  }
  if (!ok || !Insertable(code)) {
    message = kBadCharacterCode;
    return false;
  }
  Pick(char16_t(code));
  return true;
}

void SymbolDialog::PickRecent(size_t index) {
  if (index >= RecentList().size()) return;
  const wp::SymbolProperties recent = RecentList()[index];
  fontName_ = recent.FontName;
  Pick(recent.UnicodeChar);
}

bool SymbolDialog::Accept(wp::SymbolProperties& value, String& message) {
  if (character_ == 0) {
    message = kPickSymbol;
    return false;
  }
  value.UnicodeChar = character_;
  value.FontName = fontName_;
  std::vector<wp::SymbolProperties>& recent = RecentList();
  // Removing the equal entry first makes a repeated symbol move to the front instead of appearing
  // twice. The same character in another font is a separate entry.
  recent.erase(std::remove_if(recent.begin(), recent.end(),
                              [&](const wp::SymbolProperties& s) {
                                return s.UnicodeChar == value.UnicodeChar &&
                                       s.FontName == value.FontName;
                              }),
               recent.end());
  recent.insert(recent.begin(), value);
  // The oldest symbol drops off the end when a seventeenth comes in.
  if (recent.size() > kRecentLength) recent.resize(kRecentLength);
  return true;
}

}  // namespace qv::apps::docs
