// The export text helpers.
#include "reports/export/common/text_functions.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace qv::report {

using core::String;

String FormatPDFNumber(int decimals, long double value) {
  if (decimals < 0) decimals = 0;
  if (decimals > 20) decimals = 20;
  if (!std::isfinite(static_cast<double>(value))) value = 0;
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*Lf", decimals, value);
  std::string text(buffer);
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return core::U16(text);
}

String FormatPDFPair(int decimals, long double a, long double b) {
  return FormatPDFNumber(decimals, a) + u" " + FormatPDFNumber(decimals, b);
}

String FormatPDFPoint(const ExportPointF& point, int decimals) {
  return FormatPDFPair(decimals, point.X, point.Y);
}

void Rotation2D::Init(long double radian, const ExportPointF& center, int precision) {
  center_ = center;
  Sinus = std::sin(radian);
  Cosinus = std::cos(radian);
  C1 = center.X - center.X * Cosinus + center.Y * Sinus;
  C2 = center.Y - center.X * Sinus - center.Y * Cosinus;
  matrix_ = FormatPDFNumber(4, Cosinus) + u" " + FormatPDFNumber(4, Sinus) + u" " +
            FormatPDFNumber(4, -Sinus) + u" " + FormatPDFNumber(4, Cosinus) + u" " +
            FormatPDFNumber(precision, C1) + u" " + FormatPDFNumber(precision, C2);
}

ExportPointF Rotation2D::Turn(const ExportPointF& p) const {
  const long double dx = p.X - center_.X, dy = p.Y - center_.Y;
  return {center_.X + dx * Cosinus + dy * Sinus, center_.Y - dx * Sinus + dy * Cosinus};
}

String Rotation2D::Turn2Str(const ExportPointF& point) const {
  return FormatPDFPoint(Turn(point), 3);
}

String EscapeXMLText(core::StringView text) {
  String out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    switch (c) {
      case u'&':
        out += u"&amp;";
        break;
      case u'<':
        out += u"&lt;";
        break;
      case u'>':
        out += u"&gt;";
        break;
      case u'"':
        out += u"&quot;";
        break;
      case u'\'':
        out += u"&apos;";
        break;
      case u'\r':
        break;
      case u' ':
        if (i + 1 < text.size() && text[i + 1] == u' ') {
          out += u" &#160;";
          ++i;
        } else {
          out += u' ';
        }
        break;
      default:
        if (c < 32)
          out += u"&#" + core::IntToStr(c) + u";";
        else
          out += c;
    }
  }
  return out;
}

bool HasHTMLTags(core::StringView text) {
  static const char16_t* const kTags[] = {u"B", u"I", u"U", u"SUB", u"SUP", u"STRIKE", u"NOWRAP"};
  size_t at = text.find(u'<');
  while (at != core::StringView::npos) {
    const size_t end = text.find(u'>', at + 1);
    if (end == core::StringView::npos) return false;
    String content(text.substr(at + 1, end - at - 1));
    for (char16_t& c : content)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    for (const char16_t* tag : kTags)
      if (content == tag) return true;
    if (content.rfind(u"FONT COLOR", 0) == 0) return true;
    at = text.find(u'<', at + 1);
  }
  return false;
}

namespace {

bool AnyIn(core::StringView text, std::initializer_list<std::pair<char16_t, char16_t>> ranges) {
  for (char16_t c : text)
    for (const auto& [low, high] : ranges)
      if (c >= low && c <= high) return true;
  return false;
}

}  // namespace

bool HasCJKCharacters(core::StringView text) {
  return AnyIn(
      text,
      {{0x3040, 0x309F}, {0x30A0, 0x30FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0x25A0, 0x25FF}});
}

bool HasPrivateUseCharacters(core::StringView text) {
  return AnyIn(text, {{0xE000, 0xEFFF}});
}

bool HasDevanagariCharacters(core::StringView text) {
  return AnyIn(text, {{0x0900, 0x097F}});
}

String BackslashToSlash(core::StringView text) {
  String out(text);
  for (char16_t& c : out)
    if (c == u'\\') c = u'/';
  return out;
}

}  // namespace qv::report
