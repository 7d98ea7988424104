// The wildcard matcher: pieces matched by dynamic programming over text positions.
#include "spreadsheet/values/mask_match.h"

#include "platform/text/case_mapping.h"

namespace qv::sheet {

// Matches a wildcard pattern by cutting it into pieces, each a literal with the wildcard that ends
// it, and finding where the pieces fit one after another in the text. SplitMask makes the pieces,
// and MaskSearch fills one row of results per piece, from the last piece back to the first, so
// that each row needs only the row of the piece after it. Pieces reach their neighbours through
// Owner, which must point at the vector that holds them now. Positions are 1-based throughout,
// with 0 for no match.
int32_t MaskToken::Length() const {
  return static_cast<int32_t>(Token.size()) + (WildChar == u'?' ? 1 : 0);
}

// Null for the last piece and for a piece without an owner. The pointer leads into the owner's
// storage, so it lasts only until that vector grows or goes away.
const MaskToken* MaskToken::NextToken() const {
  if (!Owner || static_cast<size_t>(Num) + 1 >= Owner->size()) return nullptr;
  return &(*Owner)[static_cast<size_t>(Num) + 1];
}

// In "A?B*C" the piece "B*" is pinned, as it follows a "?", while "C" may float behind the "*".
// The first piece is never pinned.
bool MaskToken::IsPinned() const {
  return Num >= 1 && Owner && (*Owner)[static_cast<size_t>(Num) - 1].WildChar != u'*';
}

namespace mask_match_detail {

// "~" directly before a wildcard character goes (a whole run of them), then a run of
// double quotes becomes one.
String CleanLiteral(const String& literal) {
  // A "*" or "?" inside a literal is an escaped one, since SplitMask cuts at the others. So 5~*2
  // becomes 5*2, while a "~" before any other character stays.
  String pass1;
  for (const char16_t c : literal) {
    if (c == u'*')
      while (!pass1.empty() && pass1.back() == u'~') pass1.pop_back();
    pass1.push_back(c);
  }
  String pass2;
  for (const char16_t c : pass1) {
    if (c == u'?')
      while (!pass2.empty() && pass2.back() == u'~') pass2.pop_back();
    pass2.push_back(c);
  }
  String pass3;
  for (const char16_t c : pass2)
    if (!(c == u'"' && !pass3.empty() && pass3.back() == u'"')) pass3.push_back(c);
  return pass3;
}

}  // namespace mask_match_detail

std::vector<MaskToken> SplitMask(StringView pattern) {
  std::vector<MaskToken> pieces;
  String literal;
  bool endsWithWildcard = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char16_t c = pattern[i];
    const bool wildcard = (c == u'*' || c == u'?') && (i == 0 || pattern[i - 1] != u'~');
    endsWithWildcard = wildcard;
    if (!wildcard) {
      literal.push_back(c);
      continue;
    }
    MaskToken piece;
    piece.Num = static_cast<int32_t>(pieces.size());
    piece.Token = mask_match_detail::CleanLiteral(literal);
    piece.WildChar = c;
    pieces.push_back(std::move(piece));
    literal.clear();
  }
  // "A*" is one piece, and "A*B" is two, the last without a wildcard. An empty pattern gives a
  // single empty piece.
  if (!endsWithWildcard) {
    MaskToken piece;
    piece.Num = static_cast<int32_t>(pieces.size());
    piece.Token = mask_match_detail::CleanLiteral(literal);
    pieces.push_back(std::move(piece));
  }
  for (MaskToken& piece : pieces) piece.Owner = &pieces;
  return pieces;
}

int32_t MaskSearch(StringView pattern, StringView text, int32_t start, bool search,
                   MaskMatchMode mode) {
  const int32_t n = static_cast<int32_t>(text.size());
  // An empty text has no valid start, so nothing matches it, not even "*".
  if (start < 1 || start > n || pattern.empty()) return 0;
  // With both sides in upper case the comparison is plain equality. Since n counts the original
  // text, the conversion has to keep the length for positions to agree.
  const String upperPattern = platform::text::ToUpperBuffer(pattern);
  const String upperText = platform::text::ToUpperBuffer(text);
  std::vector<MaskToken> pieces = SplitMask(upperPattern);
  // The pieces may have moved to another vector on return from SplitMask, and IsPinned reads its
  // neighbour through Owner.
  for (MaskToken& piece : pieces) piece.Owner = &pieces;
  if (!search && pieces.size() == 1 && pieces[0].WildChar == 0)
    return pieces[0].Token == upperText ? 1 : 0;

  // ok[r]: the piece placed at position r matches, with every later piece after it.
  // first[r]: the first position >= r where the piece matches (0 for none); a piece that
  // is not pinned tries each position from its start on, so this is its match from r.
  const int32_t size = n + 3;
  // Rows are used from 1 to n + 1, the place just behind the text, and first is also read one
  // further, at n + 2, which stays 0 and so ends the chain.
  std::vector<char> okNext(static_cast<size_t>(size), 0), ok(static_cast<size_t>(size), 0);
  std::vector<int32_t> firstNext(static_cast<size_t>(size), 0), first(static_cast<size_t>(size), 0);
  const bool whole = mode == MaskMatchMode::WholeText;
  for (int32_t i = static_cast<int32_t>(pieces.size()) - 1; i >= 0; --i) {
    const MaskToken& piece = pieces[static_cast<size_t>(i)];
    const bool hasNext = i + 1 < static_cast<int32_t>(pieces.size());
    const bool nextPinned = hasNext && pieces[static_cast<size_t>(i) + 1].IsPinned();
    const int32_t length = piece.Length();
    const StringView literal = piece.Token;
    // Downwards, because first[r] falls back on first[r + 1]. At n + 1 only a piece of length zero
    // fits.
    for (int32_t r = n + 1; r >= start; --r) {
      bool good = r + length - 1 <= n &&
                  (literal.empty() || StringView(upperText).substr(static_cast<size_t>(r - 1),
                                                                   literal.size()) == literal);
      if (good && hasNext) {
        const int32_t at = r + length;
        // A pinned piece must match exactly at the next position, a floating one anywhere from
        // there on.
        good = at <= n + 1 && (nextPinned ? okNext[static_cast<size_t>(at)] != 0
                                          : firstNext[static_cast<size_t>(at)] != 0);
      } else if (good && whole && piece.WildChar != u'*') {
        // "A*B" on "AXBB": B counts only at 4, where the text ends, so first at 2 is 4 and the
        // "A*" piece matches at 1.
        good = r + length - 1 == n;
      }
      ok[static_cast<size_t>(r)] = good ? 1 : 0;
      first[static_cast<size_t>(r)] = good ? r : first[static_cast<size_t>(r) + 1];
    }
    okNext.swap(ok);
    firstNext.swap(first);
    std::fill(ok.begin(), ok.end(), 0);
    std::fill(first.begin(), first.end(), 0);
  }
  // After the last swap these rows belong to the first piece, which for a whole match must stand
  // exactly at start.
  if (whole) return okNext[static_cast<size_t>(start)] ? start : 0;
  return firstNext[static_cast<size_t>(start)];
}

int32_t MaskMatch(const core::Variant& pattern, const core::Variant& text, int32_t start,
                  bool search, MaskMatchMode mode) {
  if (pattern.Type() != core::VariantType::String || text.Type() != core::VariantType::String)
    return 0;
  return MaskSearch(pattern.AsString(), text.AsString(), start, search, mode);
}

}  // namespace qv::sheet
