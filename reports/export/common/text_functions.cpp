// The export text helpers.
#include "reports/export/common/text_functions.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "pdf/writers/common/page_canvas.h"
#include "platform/fonts/text_runs.h"

namespace qv::report {

using core::String;

// Formats numbers and points for PDF output, builds a rotation with its matrix, escapes and
// inspects text, and looks up ternary raster operations. Points go through pairs to single
// numbers, and Rotation2D uses the same path for its matrix and its turned points. The character
// range tests share AnyIn, and both raster queries rest on one table indexed by the high word of
// the code. Rotation2D needs Init before its matrix has content; the free functions keep nothing
// between calls.
String FormatPDFNumber(int decimals, long double value) {
  std::string text;
  pdf::AppendPDFNumber(text, value, decimals, pdf::PDFNumberStyle::Trimmed);
  return core::U16(text);
}

// The count of decimals comes first here but last in FormatPDFPoint. Swapped arguments still
// compile, since int and long double convert to each other.
String FormatPDFPair(int decimals, long double a, long double b) {
  return FormatPDFNumber(decimals, a) + u" " + FormatPDFNumber(decimals, b);
}

String FormatPDFPoint(const ExportPointF& point, int decimals) {
  return FormatPDFPair(decimals, point.X, point.Y);
}

// Sets the centre, sine, cosine, offsets and matrix text together. A new angle or centre needs
// another Init; changing the public fields alone leaves Matrix() at its old text.
void Rotation2D::Init(long double radian, const ExportPointF& center, int precision) {
  center_ = center;
  Sinus = std::sin(radian);
  Cosinus = std::cos(radian);
  // The offsets make the centre the fixed point of x' = x*cos - y*sin + C1 and y' = x*sin + y*cos
  // + C2. A quarter turn about (10, 20) has sine 1 and cosine 0, so C1 = 10 - 0 + 20 = 30 and C2 =
  // 20 - 10 - 0 = 10, and the centre maps to (-20 + 30, 10 + 10), itself.
  C1 = center.X - center.X * Cosinus + center.Y * Sinus;
  C2 = center.Y - center.X * Sinus - center.Y * Cosinus;
  // The precision applies to the offsets only; the four factors have 4 decimals. Rounding a factor
  // can shift a coordinate of 1000 by up to 0.00005 * 1000 = 0.05 units.
  matrix_ = FormatPDFNumber(4, Cosinus) + u" " + FormatPDFNumber(4, Sinus) + u" " +
            FormatPDFNumber(4, -Sinus) + u" " + FormatPDFNumber(4, Cosinus) + u" " +
            FormatPDFNumber(precision, C1) + u" " + FormatPDFNumber(precision, C2);
}

// Turns the opposite way to the matrix, so a turned point drawn under Matrix() lands where it
// started, up to rounding. With a quarter turn about (10, 20), the point (11, 20) becomes (10,
// 19), and the matrix takes that to (-19 + 30, 10 + 10) = (11, 20). Changing a sign here or in
// Init alone breaks this pairing.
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
      // A CR LF pair leaves only its LF, which the default branch writes as &#10;.
      case u'\r':
        break;
      case u' ':
        if (i + 1 < text.size() && text[i + 1] == u' ') {
          // The second blank is consumed here, so pairs are counted from the left: three blanks
          // give a plain one, &#160; and a plain one.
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
    // If no closing bracket follows this opening one, none follows a later one either, so the
    // search can end.
    if (end == core::StringView::npos) return false;
    String content(text.substr(at + 1, end - at - 1));
    for (char16_t& c : content)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    // The whole content has to match, so </b> and <b > don't count. FONT COLOR only has to be the
    // start, which leaves room for its value.
    for (const char16_t* tag : kTags)
      if (content == tag) return true;
    if (content.rfind(u"FONT COLOR", 0) == 0) return true;
    // Goes on just after the last opening bracket, not after the closing one: in "<<b>" the first
    // content is "<B" and matches nothing, the second is "B" and matches.
    at = text.find(u'<', at + 1);
  }
  return false;
}

namespace {

// Both bounds belong to a range. The text is tested by UTF-16 unit, so a character beyond U+FFFF
// appears as two surrogates, which none of the ranges passed below contain. Empty text gives
// false.
bool AnyIn(core::StringView text, std::initializer_list<std::pair<char16_t, char16_t>> ranges) {
  for (char16_t c : text)
    for (const auto& [low, high] : ranges)
      if (c >= low && c <= high) return true;
  return false;
}

}  // namespace

// The last range holds geometric shapes, so a text with no ideograph or kana but a U+25A0 square
// also answers true.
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

String RecordedTextInReadingOrder(core::StringView text, uint32_t options, bool& rightToLeft) {
  constexpr uint32_t kRightToLeft = 128, kDisplayOrder = 0x1000;
  // Set before any return, so the caller can rely on it even when the text comes back unchanged.
  rightToLeft = (options & kRightToLeft) != 0;
  if (!rightToLeft || (options & kDisplayOrder) == 0) return String(text);
  String reading;
  std::vector<int32_t> order;
  platform::fonts::ShowRightToLeftRun(text, reading, order);
  return reading;
}

// An entry's position has to equal the high word of its Code, because the lookup indexes with it;
// a moved entry would no longer be found. Forms are read left to right on a stack: DSPDxax is ((P
// x D) a S) x D. With P = F0, S = CC and D = AA the steps give 5A, 48 and E2, the entry's own
// position.
const std::array<TernaryRasterOperation, 256>& TernaryRasterOperations() {
  static constexpr std::array<TernaryRasterOperation, 256> kOperations{{
      {0x00000042, "0"},        {0x00010289, "DPSoon"},     {0x00020C89, "DPSona"},
      {0x000300AA, "PSon"},     {0x00040C88, "SDPona"},     {0x000500A9, "DPon"},
      {0x00060865, "PDSxnon"},  {0x000702C5, "PDSaon"},     {0x00080F08, "SDPnaa"},
      {0x00090245, "PDSxon"},   {0x000A0329, "DPna"},       {0x000B0B2A, "PSDnaon"},
      {0x000C0324, "SPna"},     {0x000D0B25, "PDSnaon"},    {0x000E08A5, "PDSonon"},
      {0x000F0001, "Pn"},       {0x00100C85, "PDSona"},     {0x001100A6, "DSon"},
      {0x00120868, "SDPxnon"},  {0x001302C8, "SDPaon"},     {0x00140869, "DPSxnon"},
      {0x001502C9, "DPSaon"},   {0x00165CCA, "PSDPSanaxx"}, {0x00171D54, "SSPxDSxaxn"},
      {0x00180D59, "SPxPDxa"},  {0x00191CC8, "SDPSanaxn"},  {0x001A06C5, "PDSPaox"},
      {0x001B0768, "SDPSxaxn"}, {0x001C06CA, "PSDPaox"},    {0x001D0766, "DSPDxaxn"},
      {0x001E01A5, "PDSox"},    {0x001F0385, "PDSoan"},     {0x00200F09, "DPSnaa"},
      {0x00210248, "SDPxon"},   {0x00220326, "DSna"},       {0x00230B24, "SPDnaon"},
      {0x00240D55, "SPxDSxa"},  {0x00251CC5, "PDSPanaxn"},  {0x002606C8, "SDPSaox"},
      {0x00271868, "SDPSxnox"}, {0x00280369, "DPSxa"},      {0x002916CA, "PSDPSaoxxn"},
      {0x002A0CC9, "DPSana"},   {0x002B1D58, "SSPxPDxaxn"}, {0x002C0784, "SPDSoax"},
      {0x002D060A, "PSDnox"},   {0x002E064A, "PSDPxox"},    {0x002F0E2A, "PSDnoan"},
      {0x0030032A, "PSna"},     {0x00310B28, "SDPnaon"},    {0x00320688, "SDPSoox"},
      {0x00330008, "Sn"},       {0x003406C4, "SPDSaox"},    {0x00351864, "SPDSxnox"},
      {0x003601A8, "SDPox"},    {0x00370388, "SDPoan"},     {0x0038078A, "PSDPoax"},
      {0x00390604, "SPDnox"},   {0x003A0644, "SPDSxox"},    {0x003B0E24, "SPDnoan"},
      {0x003C004A, "PSx"},      {0x003D18A4, "SPDSonox"},   {0x003E1B24, "SPDSnaox"},
      {0x003F00EA, "PSan"},     {0x00400F0A, "PSDnaa"},     {0x00410249, "DPSxon"},
      {0x00420D5D, "SDxPDxa"},  {0x00431CC4, "SPDSanaxn"},  {0x00440328, "SDna"},
      {0x00450B29, "DPSnaon"},  {0x004606C6, "DSPDaox"},    {0x0047076A, "PSDPxaxn"},
      {0x00480368, "SDPxa"},    {0x004916C5, "PDSPDaoxxn"}, {0x004A0789, "DPSDoax"},
      {0x004B0605, "PDSnox"},   {0x004C0CC8, "SDPana"},     {0x004D1954, "SSPxDSxoxn"},
      {0x004E0645, "PDSPxox"},  {0x004F0E25, "PDSnoan"},    {0x00500325, "PDna"},
      {0x00510B26, "DSPnaon"},  {0x005206C9, "DPSDaox"},    {0x00530764, "SPDSxaxn"},
      {0x005408A9, "DPSonon"},  {0x00550009, "Dn"},         {0x005601A9, "DPSox"},
      {0x00570389, "DPSoan"},   {0x00580785, "PDSPoax"},    {0x00590609, "DPSnox"},
      {0x005A0049, "DPx"},      {0x005B18A9, "DPSDonox"},   {0x005C0649, "DPSDxox"},
      {0x005D0E29, "DPSnoan"},  {0x005E1B29, "DPSDnaox"},   {0x005F00E9, "DPan"},
      {0x00600365, "PDSxa"},    {0x006116C6, "DSPDSaoxxn"}, {0x00620786, "DSPDoax"},
      {0x00630608, "SDPnox"},   {0x00640788, "SDPSoax"},    {0x00650606, "DSPnox"},
      {0x00660046, "DSx"},      {0x006718A8, "SDPSonox"},   {0x006858A6, "DSPDSonoxxn"},
      {0x00690145, "PDSxxn"},   {0x006A01E9, "DPSax"},      {0x006B178A, "PSDPSoaxxn"},
      {0x006C01E8, "SDPax"},    {0x006D1785, "PDSPDoaxxn"}, {0x006E1E28, "SDPSnoax"},
      {0x006F0C65, "PDSxnan"},  {0x00700CC5, "PDSana"},     {0x00711D5C, "SSDxPDxaxn"},
      {0x00720648, "SDPSxox"},  {0x00730E28, "SDPnoan"},    {0x00740646, "DSPDxox"},
      {0x00750E26, "DSPnoan"},  {0x00761B28, "SDPSnaox"},   {0x007700E6, "DSan"},
      {0x007801E5, "PDSax"},    {0x00791786, "DSPDSoaxxn"}, {0x007A1E29, "DPSDnoax"},
      {0x007B0C68, "SDPxnan"},  {0x007C1E24, "SPDSnoax"},   {0x007D0C69, "DPSxnan"},
      {0x007E0955, "SPxDSxo"},  {0x007F03C9, "DPSaan"},     {0x008003E9, "DPSaa"},
      {0x00810975, "SPxDSxon"}, {0x00820C49, "DPSxna"},     {0x00831E04, "SPDSnoaxn"},
      {0x00840C48, "SDPxna"},   {0x00851E05, "PDSPnoaxn"},  {0x008617A6, "DSPDSoaxx"},
      {0x008701C5, "PDSaxn"},   {0x008800C6, "DSa"},        {0x00891B08, "SDPSnaoxn"},
      {0x008A0E06, "DSPnoa"},   {0x008B0666, "DSPDxoxn"},   {0x008C0E08, "SDPnoa"},
      {0x008D0668, "SDPSxoxn"}, {0x008E1D7C, "SSDxPDxax"},  {0x008F0CE5, "PDSanan"},
      {0x00900C45, "PDSxna"},   {0x00911E08, "SDPSnoaxn"},  {0x009217A9, "DPSDPoaxx"},
      {0x009301C4, "SPDaxn"},   {0x009417AA, "PSDPSoaxx"},  {0x009501C9, "DPSaxn"},
      {0x00960169, "DPSxx"},    {0x0097588A, "PSDPSonoxx"}, {0x00981888, "SDPSonoxn"},
      {0x00990066, "DSxn"},     {0x009A0709, "DPSnax"},     {0x009B07A8, "SDPSoaxn"},
      {0x009C0704, "SPDnax"},   {0x009D07A6, "DSPDoaxn"},   {0x009E16E6, "DSPDSaoxx"},
      {0x009F0345, "PDSxan"},   {0x00A000C9, "DPa"},        {0x00A11B05, "PDSPnaoxn"},
      {0x00A20E09, "DPSnoa"},   {0x00A30669, "DPSDxoxn"},   {0x00A41885, "PDSPonoxn"},
      {0x00A50065, "PDxn"},     {0x00A60706, "DSPnax"},     {0x00A707A5, "PDSPoaxn"},
      {0x00A803A9, "DPSoa"},    {0x00A90189, "DPSoxn"},     {0x00AA0029, "D"},
      {0x00AB0889, "DPSono"},   {0x00AC0744, "SPDSxax"},    {0x00AD06E9, "DPSDaoxn"},
      {0x00AE0B06, "DSPnao"},   {0x00AF0229, "DPno"},       {0x00B00E05, "PDSnoa"},
      {0x00B10665, "PDSPxoxn"}, {0x00B21974, "SSPxDSxox"},  {0x00B30CE8, "SDPanan"},
      {0x00B4070A, "PSDnax"},   {0x00B507A9, "DPSDoaxn"},   {0x00B616E9, "DPSDPaoxx"},
      {0x00B70348, "SDPxan"},   {0x00B8074A, "PSDPxax"},    {0x00B906E6, "DSPDaoxn"},
      {0x00BA0B09, "DPSnao"},   {0x00BB0226, "DSno"},       {0x00BC1CE4, "SPDSanax"},
      {0x00BD0D7D, "SDxPDxan"}, {0x00BE0269, "DPSxo"},      {0x00BF08C9, "DPSano"},
      {0x00C000CA, "PSa"},      {0x00C11B04, "SPDSnaoxn"},  {0x00C21884, "SPDSonoxn"},
      {0x00C3006A, "PSxn"},     {0x00C40E04, "SPDnoa"},     {0x00C50664, "SPDSxoxn"},
      {0x00C60708, "SDPnax"},   {0x00C707AA, "PSDPoaxn"},   {0x00C803A8, "SDPoa"},
      {0x00C90184, "SPDoxn"},   {0x00CA0749, "DPSDxax"},    {0x00CB06E4, "SPDSaoxn"},
      {0x00CC0020, "S"},        {0x00CD0888, "SDPono"},     {0x00CE0B08, "SDPnao"},
      {0x00CF0224, "SPno"},     {0x00D00E0A, "PSDnoa"},     {0x00D1066A, "PSDPxoxn"},
      {0x00D20705, "PDSnax"},   {0x00D307A4, "SPDSoaxn"},   {0x00D41D78, "SSPxPDxax"},
      {0x00D50CE9, "DPSanan"},  {0x00D616EA, "PSDPSaoxx"},  {0x00D70349, "DPSxan"},
      {0x00D80745, "PDSPxax"},  {0x00D906E8, "SDPSaoxn"},   {0x00DA1CE9, "DPSDanax"},
      {0x00DB0D75, "SPxDSxan"}, {0x00DC0B04, "SPDnao"},     {0x00DD0228, "SDno"},
      {0x00DE0268, "SDPxo"},    {0x00DF08C8, "SDPano"},     {0x00E003A5, "PDSoa"},
      {0x00E10185, "PDSoxn"},   {0x00E20746, "DSPDxax"},    {0x00E306EA, "PSDPaoxn"},
      {0x00E40748, "SDPSxax"},  {0x00E506E5, "PDSPaoxn"},   {0x00E61CE8, "SDPSanax"},
      {0x00E70D79, "SPxPDxan"}, {0x00E81D74, "SSPxDSxax"},  {0x00E95CE6, "DSPDSanaxxn"},
      {0x00EA02E9, "DPSao"},    {0x00EB0849, "DPSxno"},     {0x00EC02E8, "SDPao"},
      {0x00ED0848, "SDPxno"},   {0x00EE0086, "DSo"},        {0x00EF0A08, "SDPnoo"},
      {0x00F00021, "P"},        {0x00F10885, "PDSono"},     {0x00F20B05, "PDSnao"},
      {0x00F3022A, "PSno"},     {0x00F40B0A, "PSDnao"},     {0x00F50225, "PDno"},
      {0x00F60265, "PDSxo"},    {0x00F708C5, "PDSano"},     {0x00F802E5, "PDSao"},
      {0x00F90845, "PDSxno"},   {0x00FA0089, "DPo"},        {0x00FB0A09, "DPSnoo"},
      {0x00FC008A, "PSo"},      {0x00FD0A0A, "PSDnoo"},     {0x00FE02A9, "DPSoo"},
      {0x00FF0062, "1"},
  }};
  return kOperations;
}

std::string_view TernaryRasterOperationForm(uint32_t code) {
  const uint32_t index = code >> 16;
  // Guards the array access: a code with a bit set in its top byte gives an index above 255.
  if (index > 255) return {};
  const TernaryRasterOperation& operation = TernaryRasterOperations()[index];
  // The high word alone isn't enough: 0x00CC0020 gives S, while 0x00CC0021 reaches the same entry
  // and gives an empty view. The view points to a string literal, so it stays valid.
  return operation.Code == code ? std::string_view(operation.Form) : std::string_view();
}

// Looks for the capital letters only, so the lower-case operators don't count. 0x00F00021 has the
// form P and needs just the pattern. The forms 0 and 1 name no operand and give the same result as
// an unknown code.
RopOperands RopUsesOperands(uint32_t code) {
  const std::string_view form = TernaryRasterOperationForm(code);
  RopOperands operands;
  operands.Destination = form.find('D') != std::string_view::npos;
  operands.Pattern = form.find('P') != std::string_view::npos;
  operands.Source = form.find('S') != std::string_view::npos;
  return operands;
}

}  // namespace qv::report
