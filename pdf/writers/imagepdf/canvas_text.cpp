// Text operators, font selection, text runs and measuring of the page canvas, and its
// ellipses and rounded rectangles.
#include <algorithm>
#include <cmath>

#include "pdf/writers/imagepdf/canvas.h"
#include "pdf/writers/imagepdf/document.h"
#include "pdf/writers/imagepdf/errors.h"
#include "pdf/writers/imagepdf/fonts.h"
#include "platform/fonts/font_face.h"
#include "platform/fonts/text_runs.h"
#include "platform/text/code_pages.h"

namespace qv::pdf {

namespace {

// Control-point factor of a quarter ellipse as four cubic curves.
constexpr double kImagePdfArcK = 0.5522848;

// Folds only the ASCII letters; bytes from 0x80 up have to match exactly, whatever the code page.
bool ImagePdfEqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 32);
    if (y >= 'a' && y <= 'z') y = char(y - 32);
    if (x != y) return false;
  }
  return true;
}

bool ImagePdfStartsNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && ImagePdfEqualNoCase(s.substr(0, prefix.size()), prefix);
}

// Scripts shaped as they are written: no contextual forms, left to right.
bool ImagePdfSimpleScript(uint32_t script) {
  // The values are four-letter script tags packed with the first letter in the highest byte. A
  // script missing from this list sends the whole text to the shaping path in
  // AddUnicodeTextShaped.
  switch (script) {
    case 0:
    case 0x4C61746E:  // Latn
    case 0x4379726C:  // Cyrl
    case 0x4772656B:  // Grek
    case 0x48616E69:  // Hani
    case 0x48697261:  // Hira
    case 0x4B616E61:  // Kana
    case 0x48616E67:  // Hang
    case 0x5A797979:  // Zyyy
    case 0x5A696E68:  // Zinh
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---- text state ----

void PdfCanvas::SetCharSpace(float charSpace) {
  // The page remembers the last value written, which is how repeats are skipped. It is updated
  // before the operator is written, so a value it rejects throws without leaving anything in the
  // stream. SetWordSpace and SetLeading work the same way.
  PdfPage& page = Page();
  if (page.CharSpace == charSpace) return;
  page.SetCharSpace(charSpace);
  Numbers({charSpace});
  Op("Tc");
}

void PdfCanvas::SetWordSpace(float wordSpace) {
  PdfPage& page = Page();
  if (page.WordSpace == wordSpace) return;
  page.SetWordSpace(wordSpace);
  Numbers({wordSpace});
  Op("Tw");
}

void PdfCanvas::SetLeading(float leading) {
  PdfPage& page = Page();
  if (page.Leading == leading) return;
  page.SetLeading(leading);
  Numbers({leading});
  Op("TL");
}

void PdfCanvas::SetHorizontalScaling(float hScaling) {
  PdfPage& page = Page();
  // The page stores a limited value while the stream gets the given one, so a scaling outside the
  // page's range never matches the stored value and is written on every call.
  if (page.HorizontalScaling == hScaling) return;
  page.SetHorizontalScaling(hScaling);
  if (contents_) contents_->Writer().Add(double(hScaling));
  Op(" Tz");
}

// Writes the operator only. The page's record of the current font and its resources are kept by
// SetPDFFont, which is the method to use when later text is to be measured or shown in that font.
void PdfCanvas::SetFontAndSize(std::string_view shortName, float size) {
  if (!contents_) return;
  contents_->Writer().Add('/').AddEscapeName(shortName).Add(' ');
  Numbers({size});
  Op("Tf");
}

// The enumerator's position is the PDF operand, 0 for fill up to 7 for clipping, so the order of
// the enum matters.
void PdfCanvas::SetTextRenderingMode(PdfTextRenderingMode mode) {
  if (contents_) contents_->Writer().Add(int32_t(mode));
  Op(" Tr");
}

void PdfCanvas::SetTextRise(uint16_t rise) {
  if (contents_) contents_->Writer().Add(int32_t{rise});
  Op(" Ts");
}

void PdfCanvas::BeginText() {
  Op("BT");
}
void PdfCanvas::EndText() {
  Op("ET");
}
// The offset is relative to the start of the current line. Right after BeginText that is the
// origin, so the first call in a text object acts as an absolute position.
void PdfCanvas::MoveTextPoint(double tx, double ty) {
  Numbers({tx, ty});
  Op("Td");
}
void PdfCanvas::SetTextMatrix(double a, double b, double c, double d, double x, double y) {
  Numbers({a, b, c, d, x, y});
  Op("Tm");
}
// Moves down by the leading last written with SetLeading.
void PdfCanvas::MoveToNextLine() {
  Op("T*");
}

// ---- fonts ----

void PdfCanvas::SetPDFFont(PdfFont* font, float size) {
  if (!font) return;
  PdfPage& page = Page();
  if (page.Font == font && page.FontSize == size) return;
  // The size goes first because the page checks its range: a rejected size throws before the
  // resources, the stream or the current font are touched.
  page.SetFontSize(size);
  if (pageFontList_ && !pageFontList_->ValueByName(font->ShortCut()))
    pageFontList_->AddItem(font->ShortCut(), font->DataPtr());
  SetFontAndSize(font->ShortCut(), size);
  page.Font = font;
}

// Returns the document's font for this family, style and character set, creating it on first use.
// The index counts from 0 and must be a valid position in the document's family table; SetFont and
// FallbackFont turn a failed search away before they get here.
PdfFontTrueType* PdfCanvas::TrueTypeFontOf(int32_t index, PdfFontStyles style, int32_t charSet) {
  PdfDocument& doc = Doc();
  // Fonts store the family index plus one, since 0 marks a font that is not from the table.
  // Companion fonts with two-byte codes are passed over, so the result is the single-byte font.
  for (const auto& f : doc.FontList())
    if (auto* tt = dynamic_cast<PdfFontTrueType*>(f.get()))
      if (!tt->Unicode() && tt->TrueTypeFontsIndex() == index + 1 && tt->Style() == style &&
          tt->LogFont().CharSet == uint8_t(charSet))
        return tt;
  PdfLogFont lf;
  lf.Height = -1000;
  lf.Weight = (style & uint8_t(PdfFontStyle::pfsBold)) ? 700 : 400;
  lf.Italic = style & uint8_t(PdfFontStyle::pfsItalic);
  lf.Underline = style & uint8_t(PdfFontStyle::pfsUnderline);
  lf.StrikeOut = style & uint8_t(PdfFontStyle::pfsStrikeOut);
  lf.CharSet = uint8_t(charSet);
  lf.FaceName = doc.TrueTypeFonts()[size_t(index)];
  // The document takes ownership, so the returned pointer must not be deleted by callers.
  return static_cast<PdfFontTrueType*>(
      doc.AddFont(std::make_unique<PdfFontTrueType>(doc, index, style, lf, nullptr)));
}

// Looks for a standard font first if the document allows it, then for the installed family, then
// for a substitute. A forced index skips all of these searches, and the font is then returned
// without being selected.
PdfFont* PdfCanvas::SetFont(std::string_view name, float size, PdfFontStyles style, int32_t charSet,
                            int32_t forceTTF, bool isFixedWidth) {
  PdfDocument& doc = Doc();
  int32_t index = forceTTF;
  if (forceTTF < 0) {
    if (doc.CharSet() == 0 && doc.StandardFontsReplace()) {
      for (int f = 0; f < 3; ++f) {
        const PdfStandardFontFamily& family = kPdfStandardFonts[f];
        if (!ImagePdfEqualNoCase(name, family.Names[0]) &&
            !ImagePdfEqualNoCase(name, family.Names[1]))
          continue;
        // Style position within the family: 0 regular, 1 bold, 2 italic, 3 bold italic. Underline
        // and strikeout have no standard font of their own and do not count.
        const int s = ((style & uint8_t(PdfFontStyle::pfsBold)) ? 1 : 0) +
                      ((style & uint8_t(PdfFontStyle::pfsItalic)) ? 2 : 0);
        const std::string base = family.BaseFonts[s];
        PdfFont* font = nullptr;
        // A standard font is recognised by family index 0 and its base name, so repeated requests
        // share one font object.
        for (const auto& existing : doc.FontList())
          if (existing->TrueTypeFontsIndex() == 0 && existing->Name() == base)
            font = existing.get();
        // Family 0 with bold italic takes table 8 + 3 = 11, and family 1 in regular style takes
        // table 4. A family without widths passes -1.
        if (!font) {
          // The metrics tables run Courier, Helvetica, Times, four styles each.
          const int32_t table = family.HasWidths ? (f == 0 ? 8 : 4) + s : -1;
          font = doc.AddFont(std::make_unique<PdfFontType1>(doc.Xref(), base, table));
        }
        SetPDFFont(font, size);
        return font;
      }
    }
    index = doc.GetTrueTypeFontIndex(name);
    if (index < 0) {
      // The last missing name and its substitute are remembered, so runs of text in the same
      // missing font skip the search. The comparison is case-sensitive, and a failed search is
      // remembered too, as a negative index.
      if (!previousRasterFontName_.empty() && previousRasterFontName_ == name) {
        index = previousRasterFontIndex_;
      } else {
        // The fixed-width hint outranks the name, so a missing fixed-width family becomes Courier
        // New even if its name starts with "TIMES".
        if (isFixedWidth)
          index = doc.GetTrueTypeFontIndex("Courier New");
        else if (ImagePdfStartsNoCase(name, "TIMES"))
          index = doc.GetTrueTypeFontIndex("Times New Roman");
        else if (ImagePdfStartsNoCase(name, "HELVETICA"))
          index = doc.GetTrueTypeFontIndex("Arial");
        else if (ImagePdfStartsNoCase(name, "COURIER"))
          index = doc.GetTrueTypeFontIndex("Courier New");
        // When no hint applies, or the hinted family is not installed either, the document's
        // fallback family is tried and Arial comes last.
        if (index < 0) index = doc.FontFallBackIndex();
        if (index < 0) index = doc.GetTrueTypeFontIndex("Arial");
        previousRasterFontName_ = std::string(name);
        previousRasterFontIndex_ = index;
      }
      if (index < 0) return nullptr;
    }
  }
  if (charSet < 0) charSet = doc.CharSet();
  PdfFontTrueType* font = TrueTypeFontOf(index, style, charSet);
  if (forceTTF < 0) SetPDFFont(font, size);
  return font;
}

// Reuses a single-byte font whose logical font has the same style. Otherwise the logical font is
// reduced to style flags and a name for the other overload, with weights from 600 up counting as
// bold.
PdfFont* PdfCanvas::SetFont(const PdfLogFont& logFont, float size) {
  PdfDocument& doc = Doc();
  for (const auto& f : doc.FontList())
    if (auto* tt = dynamic_cast<PdfFontTrueType*>(f.get()))
      if (!tt->Unicode() && tt->LogFont().SameStyle(logFont)) {
        SetPDFFont(tt, size);
        return tt;
      }
  PdfFontStyles style = 0;
  if (logFont.Weight > 599) style |= uint8_t(PdfFontStyle::pfsBold);
  if (logFont.Italic) style |= uint8_t(PdfFontStyle::pfsItalic);
  if (logFont.Underline) style |= uint8_t(PdfFontStyle::pfsUnderline);
  if (logFont.StrikeOut) style |= uint8_t(PdfFontStyle::pfsStrikeOut);
  return SetFont(logFont.FaceName, size, style, logFont.CharSet, -1,
                 (logFont.PitchAndFamily & 1) == 0);
}

// ---- showing text ----

void PdfCanvas::AddEscapeText(std::string_view text, PdfFont* font) {
  bool noBreakSpace = false;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // The font is told of the original byte, 0xA0 included, before the replacement below.
    if (font) font->AddUsedWinAnsiChar(u);
    noBreakSpace = noBreakSpace || u == 0xA0;
  }
  // The no-break space is shown as a space.
  std::string shown;
  // The copy is made only when needed. It is declared outside this block because text becomes a
  // view of it and is still read by the writer afterwards.
  if (noBreakSpace) {
    shown.assign(text);
    std::replace(shown.begin(), shown.end(), char(0xA0), ' ');
    text = shown;
  }
  contents_->Writer().AddLiteral(text);
}

// Chooses between three encodings: plain bytes in a literal string, UTF-16 for a TrueType font in
// another code page, and hexadecimal bytes for other fonts. ASCII text takes the literal form
// whatever the character set.
void PdfCanvas::ShowText(std::string_view text, bool nextLine) {
  if (!contents_) return;
  PdfPage& page = Page();
  PdfDocument& doc = Doc();
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  auto* tt = dynamic_cast<PdfFontTrueType*>(page.Font);
  if (doc.CharSet() == 0 || ascii) {
    // A companion font reads two-byte codes, so its single-byte partner must be selected before a
    // literal string is shown.
    if (tt && tt->Unicode()) SetPDFFont(tt->WinAnsiFont(), page.FontSize);
    contents_->Writer().Add('(');
    AddEscapeText(text, page.Font);
    contents_->Writer().Add(')');
    Op(nextLine ? " '" : " Tj");
  } else if (tt) {
    // Bytes beyond ASCII mean something only in the document's code page, so they are decoded and
    // shown by the UTF-16 overload, which picks the font for each character.
    platform::text::CodePageDecoder decoder;
    core::String utf16;
    decoder.Decode(int32_t(doc.CodePage()),
                   {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, utf16);
    ShowText(core::StringView(utf16), nextLine);
  } else {
    contents_->Writer().Add('<').AddHex(text).Add('>');
    Op(nextLine ? " '" : " Tj");
  }
}

void PdfCanvas::ShowText(core::StringView text, bool nextLine) {
  if (!contents_) return;
  AddUnicodeHexText(text, nextLine);
}

void PdfCanvas::AddUnicodeHexText(core::StringView text, bool nextLine) {
  // The shaped attempt reports false before it has written anything, so the plain runs can start
  // from an untouched stream.
  if (Doc().UseUniscribe() && dynamic_cast<PdfFontTrueType*>(Page().Font) &&
      AddUnicodeTextShaped(text, nextLine))
    return;
  AddUnicodeTextRuns(text, nextLine);
}

// Gives null when fallback is off, when no fallback family exists, or when the font already is
// that family, as looking there again would find nothing new. The fallback keeps the style and
// character set of the original.
PdfFontTrueType* PdfCanvas::FallbackFont(const PdfFontTrueType& font) {
  PdfDocument& doc = Doc();
  if (!doc.UseFontFallBack()) return nullptr;
  const int32_t index = doc.FontFallBackIndex();
  if (index < 0 || index + 1 == font.TrueTypeFontsIndex()) return nullptr;
  return TrueTypeFontOf(index, font.Style(), font.LogFont().CharSet);
}

// Cuts the text into runs that one font can show: characters of Windows-1252 as literal strings in
// the single-byte font, the rest as glyph codes in a companion font. Each pass of the outer loop
// consumes at least one character. A font that is not TrueType gets literal strings only.
void PdfCanvas::AddUnicodeTextRuns(core::StringView text, bool nextLine) {
  PdfPage& page = Page();
  PdfWrite& w = contents_->Writer();
  const float size = page.FontSize;
  auto* current = dynamic_cast<PdfFontTrueType*>(page.Font);
  PdfFontTrueType* winAnsi = current ? current->WinAnsiFont() : nullptr;
  if (winAnsi && !winAnsi->UnicodeFontIfMade() && winAnsi->LogFont().CharSet == 2)
    winAnsi->UnicodeFont();  // a symbol font's characters all go through its companion
  const bool symbol = winAnsi && winAnsi->IsSymbolFont();
  bool first = true;
  // Only the first run may move to the next line. "A" followed by a Cyrillic letter with nextLine
  // set is shown with ' for the "A" and with Tj for the glyph, which keeps both on one line.
  auto show = [&] {
    Op(first && nextLine ? " '" : " Tj");
    first = false;
  };
  PdfFontTrueType* openRun = nullptr;  // the companion whose glyph run is open
  core::String glyphRun;               // its glyphs, written when it closes
  // Writes the collected glyphs and ends the run; it does nothing when no run is open, so it can
  // be called freely.
  auto closeGlyphRun = [&] {
    if (!openRun) return;
    w.Add('<').AddHexText(glyphRun).Add('>');
    glyphRun.clear();
    show();
    openRun = nullptr;
  };
  size_t i = 0;
  while (i < text.size()) {
    const int32_t code = UnicodeToWindows1252(text[i]);
    // A code below 1 means that the character has no place in Windows-1252. Symbol fonts never
    // take this branch, even for characters that have one.
    if (!winAnsi || (!symbol && code >= 1)) {
      // An earlier glyph run may have left a companion font selected.
      if (winAnsi && page.Font != winAnsi) SetPDFFont(winAnsi, size);
      std::string codes;
      for (; i < text.size(); ++i) {
        int32_t c = UnicodeToWindows1252(text[i]);
        if (c < 1) {
          // With a TrueType font the run stops here and the glyph branch takes over. Without one
          // there is nothing else to try, so the character becomes a question mark.
          if (winAnsi) break;
          c = '?';
        }
        codes.push_back(char(c));
      }
      w.Add('(');
      AddEscapeText(codes, page.Font);
      w.Add(')');
      show();
      continue;
    }
    for (; i < text.size(); ++i) {
      const char16_t c = text[i];
      if (!symbol && UnicodeToWindows1252(c) >= 1) break;
      PdfFontTrueType* target = winAnsi;
      // Looking the character up also records it as used by the font. Glyph 0 means that the font
      // has no shape for it.
      uint16_t glyph = winAnsi->UsedWide(winAnsi->FindOrAddUsedWideChar(c)).Glyph;
      if (glyph == 0) {
        PdfFontTrueType* fallback = FallbackFont(*winAnsi);
        // The exception is raised only when there is no fallback font at all. If the fallback
        // exists but lacks the character too, glyph 0 of the original font is shown.
        if (!fallback && Doc().PDFA() != PdfALevel::pdfaNone)
          throw PdfInvalidOperation(
              "PDFA expects font fallback to be enabled, and the required font is not "
              "available on this system");
        if (fallback) {
          const uint16_t g = fallback->UsedWide(fallback->FindOrAddUsedWideChar(c)).Glyph;
          if (g != 0) {
            target = fallback;
            glyph = g;
          }
        }
      }
      PdfFontTrueType* companion = target->UnicodeFont();
      // The open run must be written before the font changes, because its codes belong to the font
      // that was selected when it began.
      if (openRun != companion) {
        closeGlyphRun();
        SetPDFFont(companion, size);
        openRun = companion;
      }
      glyphRun.push_back(char16_t(glyph));
      // With a symbol font each character closes its own run, so it gets a show operator of its
      // own.
      if (symbol) {
        ++i;
        break;
      }
    }
    closeGlyphRun();
  }
}

// Handles text that needs contextual forms or right-to-left order. It returns false, with nothing
// written, when the current font has no face or each run is left to right in a simple script;
// after that point it always returns true.
bool PdfCanvas::AddUnicodeTextShaped(core::StringView text, bool nextLine) {
  auto* font = dynamic_cast<PdfFontTrueType*>(Page().Font);
  if (!font || !font->Face()) return false;
  const std::vector<platform::fonts::TextRun> runs =
      platform::fonts::ItemizeText(text, rightToLeftText_);
  const bool complex = std::any_of(runs.begin(), runs.end(), [](const auto& r) {
    return r.RightToLeft() || !ImagePdfSimpleScript(r.Script);
  });
  if (!complex) return false;
  // The line is advanced once here, so each run that follows can use a plain Tj.
  if (nextLine) MoveToNextLine();
  PdfFontTrueType* winAnsi = font->WinAnsiFont();
  PdfWrite& w = contents_->Writer();
  // Runs are taken in display order, but each one still addresses its characters by their position
  // in the original text.
  for (const platform::fonts::TextRun& run : platform::fonts::ReorderRuns(runs)) {
    const core::StringView part = text.substr(size_t(run.Start), size_t(run.Length));
    const std::vector<platform::fonts::PlacedGlyph> glyphs =
        winAnsi->Face()->ShapeRun(part, run.RightToLeft(), run.Script, 1000);
    // A run that yields no glyphs falls back to the unshaped form. It passes false because the
    // move to the next line has been made already.
    if (glyphs.empty()) {
      AddUnicodeTextRuns(part, false);
      continue;
    }
    // Selected again for each run, since an unshaped run before this one may have changed the
    // font.
    SetPDFFont(winAnsi->UnicodeFont(), Page().FontSize);
    core::String used;
    for (const platform::fonts::PlacedGlyph& g : glyphs) {
      // Glyphs without an advance are left out unless they are marks that sit on another glyph.
      if (g.Advance == 0 && !g.Diacritic) continue;
      // The cluster is a position within this run. It gives the font a source character for the
      // glyph, or 0 when it lies outside the run.
      const char16_t source = g.Cluster < part.size() ? part[g.Cluster] : char16_t(0);
      used.push_back(char16_t(winAnsi->FindUsedGlyph(g.Glyph, source)));
    }
    w.Add('<').AddHexText(used).Add('>');
    Op(" Tj");
  }
  return true;
}

void PdfCanvas::ShowGlyph(std::span<const uint16_t> glyphs) {
  if (!contents_) return;
  auto* font = dynamic_cast<PdfFontTrueType*>(Page().Font);
  if (!font) return;
  PdfFontTrueType* winAnsi = font->WinAnsiFont();
  SetPDFFont(winAnsi->UnicodeFont(), Page().FontSize);
  core::String used;
  used.reserve(glyphs.size());
  // There is no text to take source characters from, so the face is asked which character belongs
  // to each glyph.
  for (uint16_t g : glyphs)
    used.push_back(char16_t(winAnsi->FindUsedGlyph(g, winAnsi->Face()->CharacterOfGlyph(g))));
  contents_->Writer().Add('<').AddHexText(used).Add('>');
  Op(" Tj");
}

// Needs a selected font, since none is set here. BeginText resets the text position, which makes x
// and y page coordinates under the current matrix.
void PdfCanvas::TextOut(double x, double y, std::string_view text) {
  BeginText();
  MoveTextPoint(x, y);
  ShowText(text);
  EndText();
}

void PdfCanvas::TextOutW(double x, double y, core::StringView text) {
  BeginText();
  MoveTextPoint(x, y);
  ShowText(text);
  EndText();
}

// ---- measuring and layout ----

double PdfCanvas::TextWidth(std::string_view text) {
  PdfPage& page = Page();
  if (!page.Font) return 0;
  double total = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Widths are in thousandths of the font size: 500 at 12 points is 6 points, and a horizontal
    // scaling of 50 makes it 3. The spacing is added after scaling. GetAnsiCharWidth takes the
    // position counted from 1.
    double w = page.Font->GetAnsiCharWidth(text, i + 1) * page.FontSize / 1000.0;
    if (page.HorizontalScaling != 0 && page.HorizontalScaling != 100)
      w = w * page.HorizontalScaling / 100.0;
    if (w > 0) w += page.CharSpace;
    // A space at the very end gets no word spacing here; MultilineTextRect adds it when it joins
    // words.
    if (text[i] == ' ' && i + 1 < text.size() && page.WordSpace > 0) w += page.WordSpace;
    total += w;
  }
  // Spacing stands between characters, so the amount added after the last one is taken off again.
  return total - page.CharSpace;
}

// Adds up widths like TextWidth, but stops at the first character that would pass the limit. With
// characters of 6 points and a width of 20 the result is 3. Without a font the whole length is
// returned.
size_t PdfCanvas::MeasureText(std::string_view text, double width) {
  PdfPage& page = Page();
  if (!page.Font) return text.size();
  double total = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    double w = page.Font->GetAnsiCharWidth(text, i + 1) * page.FontSize / 1000.0;
    if (page.HorizontalScaling != 0 && page.HorizontalScaling != 100)
      w = w * page.HorizontalScaling / 100.0;
    if (w > 0) w += page.CharSpace;
    if (text[i] == ' ' && page.WordSpace > 0) w += page.WordSpace;
    if (total + w > width) return i;
    total += w;
  }
  return text.size();
}

// Adds up plain glyph widths; character spacing, word spacing and horizontal scaling are not
// applied.
double PdfCanvas::UnicodeTextWidth(core::StringView text) {
  PdfPage& page = Page();
  if (!page.Font) return 0;
  double sum = 0;
  if (auto* tt = dynamic_cast<PdfFontTrueType*>(page.Font)) {
    PdfFontTrueType* fallback = nullptr;
    bool fallbackLooked = false;
    for (char16_t c : text) {
      int32_t w = tt->GetWideCharWidth(c);
      if (w == 0) {
        // The fallback font is looked up once, at the first character without a width, because the
        // lookup walks the font list and may add a font to the document.
        if (!fallbackLooked) {
          fallback = FallbackFont(*tt->WinAnsiFont());
          fallbackLooked = true;
        }
        if (fallback) w = fallback->GetWideCharWidth(c);
        // A character without a width in either font counts as 600 thousandths.
        if (w == 0) w = 600;
      }
      sum += w;
    }
  } else {
    std::string ansi;
    for (char16_t c : text) {
      const int32_t code = UnicodeToWindows1252(c);
      // The same question mark that the text runs show, so the measured and the shown text agree.
      ansi.push_back(code < 1 ? '?' : char(code));
    }
    for (size_t i = 0; i < ansi.size(); ++i) sum += page.Font->GetAnsiCharWidth(ansi, i + 1);
  }
  return sum * page.FontSize / 1000.0;
}

void PdfCanvas::TextRect(const PdfRect& rect, std::string_view text, PdfAlignment alignment,
                         bool clipping) {
  double offset = 0;
  // Right alignment rounds the text width and centring rounds the offset. In a rectangle 100 wide,
  // text of 40.4 starts at 60 when right-aligned and at 30 when centred.
  if (alignment == PdfAlignment::paRightJustify)
    offset = rect.Right - rect.Left - std::nearbyint(TextWidth(text));
  else if (alignment == PdfAlignment::paCenter)
    offset = std::nearbyint((rect.Right - rect.Left - TextWidth(text)) / 2);
  // The clip path is built before BeginText because path operators are not allowed inside a text
  // object. The matching restore follows EndText.
  if (clipping) {
    GSave();
    MoveTo(rect.Left, rect.Top);
    LineTo(rect.Left, rect.Bottom);
    LineTo(rect.Right, rect.Bottom);
    LineTo(rect.Right, rect.Top);
    Closepath();
    Clip();
    NewPath();
  }
  BeginText();
  // The baseline lies 0.85 of the font size below the top: 691.5 for a top of 700 and a size of
  // 10.
  MoveTextPoint(rect.Left + offset, rect.Top - 0.85 * Page().FontSize);
  ShowText(text);
  EndText();
  if (clipping) GRestore();
}

std::string PdfCanvas::GetNextWord(std::string_view text, size_t& index) const {
  // Index 0 is treated like 1. For "ab cd" the first call returns "ab " and sets the index to 4,
  // and the second returns "cd" and sets it to 6. An index past the end is left as it is and gives
  // an empty word.
  const size_t start = index == 0 ? 0 : index - 1;
  size_t end = start;
  while (end < text.size()) {
    const char c = text[end++];
    if (c == ' ') break;
    if (c == '\n' && end >= 2 && text[end - 2] == '\r') break;
  }
  index = end + 1;
  return std::string(text.substr(std::min(start, text.size()), end - std::min(start, end)));
}

// Collects words into a line and writes the line when the next word no longer fits or a line break
// was read. The rectangle is a copy, and its top follows the current line down.
void PdfCanvas::MultilineTextRect(PdfRect rect, std::string_view text, bool wordWrap) {
  PdfPage& page = Page();
  const float size = page.FontSize;
  // Cuts a line to the width of the rectangle. A single word that is too wide is therefore
  // shortened, not carried over. An empty line writes nothing, yet the caller still moves down,
  // which keeps blank lines.
  auto showCut = [&](const std::string& line) {
    if (line.empty()) return;
    ShowText(std::string_view(line).substr(0, MeasureText(line, rect.Right - rect.Left)));
  };
  BeginText();
  MoveTextPoint(rect.Left, rect.Top - 0.85 * size);
  size_t index = 1;
  std::string line = GetNextWord(text, index);
  double x = rect.Left + TextWidth(line);
  // TextWidth leaves out the word spacing of a trailing space, but another word will follow this
  // one, so it counts here.
  if (!line.empty() && line.back() == ' ') x += page.WordSpace;
  while (index <= text.size()) {
    bool forced = false;
    // GetNextWord keeps the break at the end of the word. It is removed before the line is shown
    // and forces a new line even without word wrap.
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) {
      line.resize(line.size() - 2);
      forced = true;
    }
    const std::string word = GetNextWord(text, index);
    const double width = TextWidth(word);
    if ((wordWrap && x + width > rect.Right) || forced) {
      showCut(line);
      line.clear();
      MoveToNextLine();
      rect.Top -= page.Leading;
      // Stops when no full line is left. With a top of 30, bottom 0, size 10 and leading 12, the
      // top goes to 18 and then 6, so two lines are shown. The line is already empty here, so the
      // call after the loop adds nothing.
      if (rect.Top < rect.Bottom + size) break;
      x = rect.Left;
    }
    x += width;
    if (!word.empty() && word.back() == ' ') x += page.WordSpace;
    line += word;
  }
  showCut(line);
  EndText();
}

// ---- shapes ----

void PdfCanvas::Ellipse(double x, double y, double width, double height) {
  // Each quarter starts and ends on the box's edge midpoints, with control points k times the
  // radius away: 27.6 for a width of 100. The path begins at the left and passes the y edge first.
  // Painting is left to the caller.
  const double rx = width / 2, ry = height / 2, cx = x + rx, cy = y + ry, k = kImagePdfArcK;
  MoveTo(x, cy);
  CurveToC(x, cy - ry * k, cx - rx * k, y, cx, y);
  CurveToC(cx + rx * k, y, x + width, cy - ry * k, x + width, cy);
  CurveToC(x + width, cy + ry * k, cx + rx * k, y + height, cx, y + height);
  CurveToC(cx - rx * k, y + height, x, cy + ry * k, x, cy);
}

void PdfCanvas::RoundRect(double x1, double y1, double x2, double y2, double cx, double cy) {
  // The arguments cx and cy are full corner diameters, so 20 gives a radius of 10. The path
  // expects x1 below x2 and y1 below y2, and begins on the y1 edge just after the first corner.
  // Painting is left to the caller.
  const double rx = cx / 2, ry = cy / 2, k = kImagePdfArcK;
  MoveTo(x1 + rx, y1);
  LineTo(x2 - rx, y1);
  CurveToC(x2 - rx + rx * k, y1, x2, y1 + ry - ry * k, x2, y1 + ry);
  LineTo(x2, y2 - ry);
  CurveToC(x2, y2 - ry + ry * k, x2 - rx + rx * k, y2, x2 - rx, y2);
  LineTo(x1 + rx, y2);
  CurveToC(x1 + rx - rx * k, y2, x1, y2 - ry + ry * k, x1, y2 - ry);
  LineTo(x1, y1 + ry);
  CurveToC(x1, y1 + ry - ry * k, x1 + rx - rx * k, y1, x1 + rx, y1);
  Closepath();
}

// ---- marked content ----

void PdfCanvas::BeginMarkedContent(PdfDictionary* group) {
  // EndMarkedContent tests the same condition, so the document's setting must not change between
  // the two calls or the operators would no longer pair up.
  if (!contents_ || !doc_ || !doc_->UseOptionalContent()) return;
  PdfWrite& w = contents_->Writer();
  if (!group) {
    Op("/OC BMC");
    return;
  }
  // The name comes from the group's object number, such as "oc12" for object 12, so groups do not
  // collide and a group used twice on a page shares one entry.
  const std::string name = "oc" + std::to_string(group->Number());
  if (PdfDictionary* res = Page().PdfDictionaryByName("Resources")) {
    PdfDictionary* props = res->PdfDictionaryByName("Properties");
    if (!props) {
      auto created = MakeRef<PdfDictionary>(&doc_->Xref());
      // The resources hold their own reference, which keeps props valid after the local one is
      // gone.
      res->AddItem("Properties", created);
      props = created.get();
    }
    if (!props->ValueByName(name)) props->AddItem(name, MakeRef<PDFReference>(group->Number(), 0));
  }
  w.Add(std::string_view("/OC /")).Add(std::string_view(name));
  Op(" BDC");
}

void PdfCanvas::EndMarkedContent() {
  if (!contents_ || !doc_ || !doc_->UseOptionalContent()) return;
  Op("EMC");
}

}  // namespace qv::pdf
