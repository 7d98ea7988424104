// CFF DICT operators, the DICT parser and the CFF programs.
#include "pdf/fonts/cff_program.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

#include "pdf/fonts/code_point_mapping.h"
#include "pdf/fonts/font_program_facade.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/utils.h"

namespace qv::pdf {

namespace {

const char16_t kCffProgramInvalid[] = u"The document format is not recognized as valid PDF.";

using Form = CompactFontFormatOperandForm;
// Two-byte operators carry the escape byte 12 in the high byte, so Esc(7) is 0x0C07 and cannot
// collide with the one-byte code 7. Write emits the two halves again.
constexpr uint16_t Esc(uint16_t b) {
  return static_cast<uint16_t>(0x0C00 | b);
}

// The DICT operators this reader knows; any other code is skipped with its operands.
constexpr CompactFontFormatOperatorSpec kCffOperators[] = {
    {0, u"version", Form::String},
    {1, u"Notice", Form::String},
    {2, u"FullName", Form::String},
    {3, u"FamilyName", Form::String},
    {4, u"Weight", Form::String},
    {5, u"FontBBox", Form::Box},
    {6, u"BlueValues", Form::DeltaZones},
    {7, u"OtherBlues", Form::DeltaZones},
    {8, u"FamilyBlues", Form::DeltaZones},
    {9, u"FamilyOtherBlues", Form::DeltaZones},
    {10, u"StdHW", Form::Real},
    {11, u"StdVW", Form::Real},
    {13, u"UniqueID", Form::Integer},
    {14, u"XUID", Form::IntegerArray},
    {15, u"charset", Form::Offset},
    {16, u"Encoding", Form::Offset},
    {17, u"CharStrings", Form::Offset},
    {18, u"Private", Form::SizeAndOffset},
    {19, u"Subrs", Form::Offset},
    {20, u"defaultWidthX", Form::Real},
    {21, u"nominalWidthX", Form::Real},
    {Esc(0), u"Copyright", Form::String},
    {Esc(1), u"isFixedPitch", Form::Boolean},
    {Esc(2), u"ItalicAngle", Form::Real},
    {Esc(3), u"UnderlinePosition", Form::Real},
    {Esc(4), u"UnderlineThickness", Form::Real},
    {Esc(5), u"PaintType", Form::Integer},
    {Esc(6), u"CharstringType", Form::Integer},
    {Esc(7), u"FontMatrix", Form::Matrix},
    {Esc(8), u"StrokeWidth", Form::Real},
    {Esc(9), u"BlueScale", Form::Real},
    {Esc(10), u"BlueShift", Form::Real},
    {Esc(11), u"BlueFuzz", Form::Integer},
    {Esc(12), u"StemSnapH", Form::DeltaArray},
    {Esc(13), u"StemSnapV", Form::DeltaArray},
    {Esc(14), u"ForceBold", Form::Boolean},
    {Esc(15), u"ForceBoldThreshold", Form::Real},
    {Esc(17), u"LanguageGroup", Form::Integer},
    {Esc(18), u"ExpansionFactor", Form::Real},
    {Esc(21), u"PostScript", Form::String},
    {Esc(22), u"BaseFontName", Form::String},
    {Esc(23), u"BaseFontBlend", Form::DeltaArray},
    {Esc(30), u"ROS", Form::ROS},
    {Esc(31), u"CIDFontVersion", Form::Real},
    {Esc(34), u"CIDCount", Form::Integer},
    {Esc(35), u"UIDBase", Form::Integer},
    {Esc(36), u"FDArray", Form::Offset},
    {Esc(37), u"FDSelect", Form::Offset},
    {Esc(38), u"FontName", Form::String},
};

// A real taken as an integer: truncated and clamped to 32 bits.
int32_t CffClampToInt(double value) {
  // NaN fails both comparisons below and would reach the cast, whose result is undefined for it.
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// --- Operand encoding ------------------------------------------------------------------

int32_t CffIntegerSize(int64_t v) {
  // The ranges must match the branches of CffWriteInteger, because GetSize adds up these numbers
  // for the bytes Write emits. Values outside 32 bits count 5, as the writer clamps them into the
  // five-byte form.
  if (v >= -107 && v <= 107) return 1;
  if (v >= 108 && v <= 1131) return 2;
  if (v >= -1131 && v <= -108) return 2;
  if (v >= -32768 && v <= 32767) return 3;
  return 5;
}

// Picks the shortest form that holds the value. 1000 takes two bytes: 1000 - 108 = 892, which is 3
// * 256 + 124, so 250 and 124 go out. -1000 has the same 892 counted from 251 and gives 254 and
// 124. ParseOperators undoes each form.
void CffWriteInteger(PDFCustomStream& stream, int64_t value) {
  const auto v = static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
  if (v >= -107 && v <= 107) {
    stream.WriteByte(static_cast<uint8_t>(v + 139));
  } else if (v >= 108 && v <= 1131) {
    stream.WriteByte(static_cast<uint8_t>((v - 108) / 256 + 247));
    stream.WriteByte(static_cast<uint8_t>((v - 108) % 256));
  } else if (v >= -1131 && v <= -108) {
    stream.WriteByte(static_cast<uint8_t>((-v - 108) / 256 + 251));
    stream.WriteByte(static_cast<uint8_t>((-v - 108) % 256));
  } else if (v >= -32768 && v <= 32767) {
    stream.WriteByte(28);
    stream.WriteShort(static_cast<int16_t>(v));
  } else {
    stream.WriteByte(29);
    stream.WriteInt(v);
  }
}

// Spells the number as decimal text and maps each character to a nibble. -0.25 becomes 14, 0, 10,
// 2, 5, 15, which CffWriteReal packs as E0 A2 5F. Infinity and NaN leave no digits, and
// CffReadReal returns 0 for such a real.
std::vector<uint8_t> CffRealNibbles(double x) {
  const std::string text = CompactFontFormatRealText(x);
  std::vector<uint8_t> nibbles;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      nibbles.push_back(static_cast<uint8_t>(c - '0'));
    } else if (c == '.') {
      nibbles.push_back(10);
    } else if (c == 'E') {
      nibbles.push_back(11);
    } else if (c == '-') {
      // A minus at the start is the sign. A later one can only follow the E, so the 11 just pushed
      // is replaced by the single nibble for both: 1E-05 gives 1, 12, 0, 5.
      if (nibbles.empty())
        nibbles.push_back(14);
      else
        nibbles.back() = 12;  // "E-"
    }
    // "+" of an exponent is left out.
  }
  // 15 ends the number. A second one fills the last byte when the count is odd, since CffWriteReal
  // takes the nibbles in pairs.
  nibbles.push_back(15);
  if (nibbles.size() % 2) nibbles.push_back(15);
  return nibbles;
}

// The bound keeps out values that the integer path would clamp; 3000000000 is therefore written as
// a real.
bool CffIsWhole(double x) {
  return std::isfinite(x) && x == std::trunc(x) && std::fabs(x) < 2147483647.0;
}

int32_t CffRealSize(double x) {
  if (CffIsWhole(x)) return CffIntegerSize(static_cast<int64_t>(x));
  return 1 + static_cast<int32_t>(CffRealNibbles(x).size() / 2);
}

// Whole values go out as integers, which changes nothing for the reader because ParseOperators
// keeps its operands as doubles. CffRealSize makes the same choice, and both must change together.
void CffWriteReal(PDFCustomStream& stream, double x) {
  if (CffIsWhole(x)) return CffWriteInteger(stream, static_cast<int64_t>(x));
  const std::vector<uint8_t> nibbles = CffRealNibbles(x);
  stream.WriteByte(30);
  for (size_t i = 0; i < nibbles.size(); i += 2)
    stream.WriteByte(static_cast<uint8_t>(nibbles[i] << 4 | nibbles[i + 1]));
}

// The operands of an operator as the writer encodes them: integers or reals.
struct CffOperand {
  bool IsReal;
  double Value;
};

// The inverse of CompactFontFormatDictIndexOperator::Read. GetSize and Write both take their
// operands from here, so the counted size and the written bytes rest on the same list.
std::vector<CffOperand> CffOperands(const CompactFontFormatDictIndexOperator& op,
                                    const CompactFontFormatStringIndex* strings) {
  std::vector<CffOperand> operands;
  auto integer = [&](double v) { operands.push_back({false, v}); };
  auto real = [&](double v) { operands.push_back({true, v}); };
  auto sid = [&](const core::String& text) {
    // Text is stored as an id from the string index, so an operator with text cannot be measured
    // or written without one.
    if (!strings) PDFUtils::RaiseException(kCffProgramInvalid);
    integer(strings->GetSID(text));
  };
  switch (op.Spec().Form) {
    case Form::String:
      sid(op.Text);
      break;
    case Form::Integer:
    case Form::Boolean:
      integer(op.Integer);
      break;
    case Form::Real:
      real(op.Real);
      break;
    case Form::DeltaZones: {
      // Each edge is stored as the distance from the edge before it. Zones -15..0 and 450..460
      // become -15, 15, 450, 10.
      double previousTop = 0;
      for (const auto& zone : op.Zones) {
        real(zone.Bottom - previousTop);
        real(zone.Top - zone.Bottom);
        previousTop = zone.Top;
      }
      break;
    }
    case Form::DeltaArray: {
      // Values are stored as differences: 80, 90, 120 becomes 80, 10, 30.
      double previous = 0;
      for (double v : op.Array) {
        real(v - previous);
        previous = v;
      }
      break;
    }
    case Form::IntegerArray:
      for (int32_t v : op.Integers) integer(v);
      break;
    case Form::Box:
      real(op.Box.Left), real(op.Box.Bottom), real(op.Box.Right), real(op.Box.Top);
      break;
    case Form::Matrix:
      for (float v : op.Matrix) real(v);
      break;
    case Form::Offset:
      integer(static_cast<double>(op.Offset));
      break;
    case Form::SizeAndOffset:
      integer(static_cast<double>(op.Size)), integer(static_cast<double>(op.Offset));
      break;
    case Form::ROS:
      sid(op.Registry), sid(op.Ordering), real(op.Real);
      break;
  }
  return operands;
}

// --- Reading numbers ----------------------------------------------------------------------

double CffReadReal(std::span<const uint8_t> data, int64_t& position) {
  // Collects the nibbles as text up to the end nibble and converts that text: bytes 0A 5F give
  // 0.5. `position` is the parser's own read position, so on return it stands after the last byte
  // of the number, even when the end nibble was the high half.
  std::string text;
  for (;;) {
    // Past the end of the data the byte reads as two end nibbles, so a truncated real returns what
    // it has.
    const uint8_t byte =
        position < static_cast<int64_t>(data.size()) ? data[static_cast<size_t>(position)] : 0xFF;
    ++position;
    for (const uint8_t nibble :
         {static_cast<uint8_t>(byte >> 4), static_cast<uint8_t>(byte & 15)}) {
      if (nibble <= 9)
        text.push_back(static_cast<char>('0' + nibble));
      else if (nibble == 10)
        text.push_back('.');
      else if (nibble == 11)
        text.push_back('E');
      else if (nibble == 12)
        text += "E-";
      else if (nibble == 13)
        PDFUtils::RaiseException(kCffProgramInvalid);
      else if (nibble == 14)
        text.push_back('-');
      else {
        // An empty real, or one that ends early ("1.", "-"), is what its digits give (0
        // without any), as readers take it: producers write them in private dictionaries.
        const double value = std::strtod(text.c_str(), nullptr);
        // An exponent too large for a double makes strtod return infinity, which becomes 0 here.
        return std::isfinite(value) ? value : 0;
      }
    }
    if (position > static_cast<int64_t>(data.size())) PDFUtils::Abort();
  }
}

// --- Executing operators ------------------------------------------------------------------

struct CffContext {
  // One stream serves nested reads at different offsets. CffParsePrivate and the Subrs case put
  // the position back, while the other cases that read set it first.
  FontFileStream& Stream;
  const CompactFontFormatStringIndex& Strings;
};

std::unique_ptr<Type1FontCompactFontPrivateData> CffParsePrivate(CffContext& context, int64_t size,
                                                                 int64_t offset);

// Copies one parsed operator into the private data. Operators that are known but have no case here
// are ignored, and a null context leaves the subroutines unread.
void CffExecutePrivate(const CompactFontFormatDictIndexOperator& op,
                       Type1FontCompactFontPrivateData& data, CffContext* context,
                       int64_t privateOffset) {
  switch (op.Code()) {
    case 6:
      data.BlueValues = op.Zones;
      break;
    case 7:
      data.OtherBlues = op.Zones;
      break;
    case 8:
      data.FamilyBlues = op.Zones;
      break;
    case 9:
      data.FamilyOtherBlues = op.Zones;
      break;
    case 10:
      data.StdHW = op.Real;
      break;
    case 11:
      data.StdVW = op.Real;
      break;
    case 19:
      // The subroutines' offset counts from the start of the Private DICT.
      if (context) {
        const int64_t saved = context->Stream.ReadPosition();
        // With the Private DICT at 2000 and an operand of 120 the index starts at 2120.
        context->Stream.SetReadPosition(privateOffset + op.Offset);
        CompactFontFormatBinaryIndex subrs(context->Stream);
        data.Subrs = std::move(subrs.Data());
        context->Stream.SetReadPosition(saved);
      }
      break;
    case 20:
      data.DefaultWidthX = op.Real;
      break;
    case 21:
      data.NominalWidthX = op.Real;
      break;
    case Esc(9):
      data.BlueScale = op.Real;
      break;
    case Esc(10):
      data.BlueShift = op.Real;
      break;
    case Esc(11):
      data.BlueFuzz = op.Integer;
      break;
    case Esc(12):
      data.StemSnapH = op.Array;
      break;
    case Esc(13):
      data.StemSnapV = op.Array;
      break;
    case Esc(14):
      data.ForceBold = op.Integer == 1;
      break;
    case Esc(15):
      data.ForceBoldThreshold = op.Real;
      break;
    case Esc(17):
      data.LanguageGroup = op.Integer;
      break;
    case Esc(18):
      data.ExpansionFactor = op.Real;
      break;
    default:
      break;
  }
}

// Reads `size` bytes at `offset`, counted from the start of the stream, applies the operators in
// them and returns the stream to where the caller left it. The offset is passed on because the
// subroutines are located relative to it.
std::unique_ptr<Type1FontCompactFontPrivateData> CffParsePrivate(CffContext& context, int64_t size,
                                                                 int64_t offset) {
  auto data = std::make_unique<Type1FontCompactFontPrivateData>();
  const int64_t saved = context.Stream.ReadPosition();
  context.Stream.SetReadPosition(offset);
  const auto bytes = context.Stream.ReadBytes(size);
  const std::vector<uint8_t> copy(bytes.begin(), bytes.end());
  // No string index is given, so an operator of string form among these bytes makes Read raise.
  CompactFontFormatDictIndexParser parser(copy, nullptr);
  for (const auto& op : parser.ParseOperators()) CffExecutePrivate(op, *data, &context, offset);
  context.Stream.SetReadPosition(saved);
  return data;
}

// Applies one operator of an FDArray dictionary. Each glyph group can have its own private data,
// from which GlyphWidth takes the subroutines and default widths.
void CffExecuteFontDictionary(const CompactFontFormatDictIndexOperator& op,
                              Type1FontCIDGlyphGroupData& fd, CffContext& context) {
  switch (op.Code()) {
    case 13:
      fd.UniqueID = op.Integer;
      break;
    case 18:
      fd.PrivateData = CffParsePrivate(context, op.Size, op.Offset);
      break;
    case Esc(3):
      fd.UnderlinePosition = op.Real;
      break;
    case Esc(4):
      fd.UnderlineThickness = op.Real;
      break;
    case Esc(6):
      fd.FontType = static_cast<uint8_t>(op.Integer);
      break;
    case Esc(7):
      fd.FontMatrix = op.Matrix;
      break;
    case Esc(34):
      fd.CIDCount = op.Integer;
      break;
    case Esc(38):
      fd.CIDFontName = op.Text;
      break;
    default:
      break;
  }
}

// Applies one Top DICT operator to the program. Parse chooses the order of the calls, so that
// CharStrings comes ahead of the charset and FDSelect. Descriptive values land in the font
// information, the rest in the program itself.
void CffExecuteProgram(const CompactFontFormatDictIndexOperator& op,
                       Type1FontCompactFontProgram& program, CffContext& context) {
  Type1FontInfo& info = *program.FontInfo();
  // Null for a plain program; the operators handled only for CID programs are then ignored in the
  // default branch.
  auto* cid = dynamic_cast<Type1FontCompactCIDFontProgram*>(&program);
  FontFileStream& stream = context.Stream;
  switch (op.Code()) {
    case 0:
      info.Version = op.Text;
      break;
    case 1:
      info.Notice = op.Text;
      break;
    case 2:
      info.FullName = op.Text;
      break;
    case 3:
      info.FamilyName = op.Text;
      break;
    case 4:
      info.Weight = op.Text;
      break;
    case 5:
      program.SetFontBBox(op.Box);
      break;
    case 13:
      program.SetUniqueID(op.Integer);
      break;
    case 14:
      program.SetXUID(op.Integers);
      break;
    case 15:
      // 0 to 2 name predefined charsets and are not positions; a larger value is where the font's
      // own table starts.
      if (op.Offset >= 0 && op.Offset <= 2) {
        program.SetCharset(std::make_unique<Type1FontPredefinedCharset>(
            static_cast<Type1FontPredefinedCharsetID>(op.Offset)));
      } else {
        stream.SetReadPosition(op.Offset);
        // Glyph 0 is left out of the count, as the charset table of a CFF font does not list
        // .notdef.
        program.SetCharset(Type1FontCustomCharset::Parse(stream, program.GlyphCount() - 1));
      }
      break;
    case 16:
      if (op.Offset == 0 || op.Offset == 1) {
        program.SetEncoding(std::make_unique<Type1FontPredefinedEncoding>(
            static_cast<Type1FontPredefinedEncodingID>(op.Offset)));
      } else {
        stream.SetReadPosition(op.Offset);
        program.SetEncoding(Type1FontEncoding::Parse(stream));
      }
      break;
    case 17: {
      stream.SetReadPosition(op.Offset);
      CompactFontFormatBinaryIndex charStrings(stream);
      program.SetCharStrings(std::move(charStrings.Data()));
      program.SetHasCharStrings(true);
      break;
    }
    case 18:
      program.SetPrivateData(CffParsePrivate(context, op.Size, op.Offset));
      break;
    case Esc(0):
      info.Copyright = op.Text;
      break;
    case Esc(1):
      info.IsFixedPitch = op.Integer == 1;
      break;
    case Esc(2):
      info.ItalicAngle = op.Real;
      break;
    case Esc(3):
      info.UnderlinePosition = op.Real;
      break;
    case Esc(4):
      info.UnderlineThickness = op.Real;
      break;
    case Esc(5):
      program.SetPaintType(static_cast<uint8_t>(op.Integer));
      break;
    case Esc(6):
      program.SetFontType(static_cast<uint8_t>(op.Integer));
      break;
    case Esc(7):
      info.FontMatrix = op.Matrix;
      break;
    case Esc(8):
      program.SetStrokeWidth(op.Real);
      break;
    case Esc(21):
      program.SetPostScript(op.Text);
      break;
    case Esc(22):
      info.BaseFontName = op.Text;
      break;
    case Esc(23):
      program.SetBaseFontBlend(op.Array);
      break;
    case Esc(38):
      program.SetCIDFontName(op.Text);
      break;
    default:
      if (!cid) break;
      switch (op.Code()) {
        case Esc(30):
          cid->Registry = op.Registry;
          cid->Ordering = op.Ordering;
          cid->Supplement = op.Real;
          break;
        case Esc(31):
          cid->CIDFontVersion = op.Real;
          break;
        case Esc(34):
          cid->CIDCount = op.Integer;
          break;
        case Esc(35):
          cid->UIDBase = op.Integer;
          break;
        case Esc(36): {
          stream.SetReadPosition(op.Offset);
          const auto objects = CompactFontFormatReadIndex(stream);
          std::vector<std::unique_ptr<Type1FontCIDGlyphGroupData>> list;
          for (const auto& object : objects) {
            auto fd = std::make_unique<Type1FontCIDGlyphGroupData>();
            const std::vector<uint8_t> bytes(object.begin(), object.end());
            // Catching inside the loop confines an abort to one dictionary, and the groups after
            // it are still read.
            try {
              CompactFontFormatDictIndexParser parser(bytes, &context.Strings);
              for (const auto& fdOp : parser.ParseOperators())
                CffExecuteFontDictionary(fdOp, *fd, context);
            } catch (const PDFAbortException&) {
              // A damaged dictionary keeps what was set.
            }
            // The group is added even when its dictionary was damaged, so that positions in the
            // list still match the indexes FDSelect gives to the glyphs.
            list.push_back(std::move(fd));
          }
          cid->GlyphGroupData = std::move(list);
          cid->HasGlyphGroupData = true;
          break;
        }
        case Esc(37):
          stream.SetReadPosition(op.Offset);
          cid->GlyphGroupSelector =
              Type1FontCIDGlyphGroupSelector::Parse(stream, program.GlyphCount());
          break;
        default:
          break;
      }
  }
}

// The tolerance is relative above 1 and a fixed 0.0001 below. For matrix entries this means that
// 0.001 and 0.00105 are equal while 0.001 and 0.0005 are not.
bool CffMatrixValueEqual(float a, float b) {
  const float smaller = std::min(std::fabs(a), std::fabs(b));
  return std::fabs(a - b) <= std::max(0.0001f * smaller, 0.0001f);
}

}  // namespace

// Gives at most seven significant digits, so 0.0123456789 becomes 0.01234568.
std::string CompactFontFormatRealText(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.7G", value);
  std::string text(buffer);
  // A locale with a decimal comma puts one in the text. CffRealNibbles passes over characters it
  // does not know, so without this 0,5 would be written as 05.
  for (char& c : text)
    if (c == ',') c = '.';
  return text;
}

// The pointer leads into a static table and stays valid, so an operator can keep it. Null means an
// unknown code: the parser skips it, Make raises.
const CompactFontFormatOperatorSpec* CompactFontFormatFindOperator(uint16_t code) {
  for (const auto& spec : kCffOperators)
    if (spec.Code == code) return &spec;
  return nullptr;
}

CompactFontFormatDictIndexOperator CompactFontFormatDictIndexOperator::Make(uint16_t code) {
  const CompactFontFormatOperatorSpec* spec = CompactFontFormatFindOperator(code);
  if (!spec) PDFUtils::RaiseException(kCffProgramInvalid);
  return CompactFontFormatDictIndexOperator(*spec);
}

// Turns the collected operands into the fields for the operator's form. The forms differ in
// strictness: integers, booleans and offsets demand exactly one operand and raise otherwise, and a
// real takes the first or 0. A box, matrix or ROS with a wrong count leaves its fields as
// constructed, as does a size pair with fewer than two.
CompactFontFormatDictIndexOperator CompactFontFormatDictIndexOperator::Read(
    const CompactFontFormatOperatorSpec& spec, std::span<const double> operands,
    const CompactFontFormatStringIndex* strings) {
  CompactFontFormatDictIndexOperator op(spec);
  auto exactlyOne = [&] {
    if (operands.size() != 1) PDFUtils::RaiseException(kCffProgramInvalid);
    return operands[0];
  };
  switch (spec.Form) {
    case Form::String:
      if (!strings) PDFUtils::RaiseException(kCffProgramInvalid);
      op.Text = strings->GetString(operands);
      break;
    case Form::Integer:
      op.Integer = CffClampToInt(exactlyOne());
      break;
    case Form::Boolean:
      op.Integer = CffClampToInt(exactlyOne()) == 1 ? 1 : 0;
      break;
    case Form::Real:
      op.Real = operands.empty() ? 0 : operands[0];
      break;
    case Form::DeltaZones: {
      // `top` carries the running sum from zone to zone: -15, 15, 450, 10 gives -15..0 and
      // 450..460. A last operand without a partner is dropped.
      double top = 0;
      for (size_t j = 0; j + 1 < operands.size(); j += 2) {
        Type1FontGlyphZone zone;
        zone.Bottom = top + operands[j];
        zone.Top = zone.Bottom + operands[j + 1];
        top = zone.Top;
        op.Zones.push_back(zone);
      }
      break;
    }
    case Form::DeltaArray: {
      double sum = 0;
      for (double v : operands) op.Array.push_back(sum += v);
      break;
    }
    case Form::IntegerArray:
      for (double v : operands) op.Integers.push_back(CffClampToInt(v));
      break;
    case Form::Box:
      if (operands.size() == 4) {
        op.Box.Left = static_cast<float>(operands[0]);
        op.Box.Bottom = static_cast<float>(operands[1]);
        op.Box.Right = static_cast<float>(operands[2]);
        op.Box.Top = static_cast<float>(operands[3]);
      }
      break;
    case Form::Matrix:
      if (operands.size() == 6)
        for (size_t i = 0; i < 6; ++i) op.Matrix[i] = static_cast<float>(operands[i]);
      break;
    case Form::Offset:
      op.Offset = CffClampToInt(exactlyOne());
      break;
    case Form::SizeAndOffset:
      if (operands.size() >= 2) {
        // Counted from the end, so stray operands in front are ignored.
        op.Size = CffClampToInt(operands[operands.size() - 2]);
        op.Offset = CffClampToInt(operands[operands.size() - 1]);
      }
      break;
    case Form::ROS:
      if (operands.size() == 3 && strings) {
        op.Registry = strings->GetString(operands.subspan(0, 1));
        op.Ordering = strings->GetString(operands.subspan(1, 1));
        op.Real = operands[2];
      }
      break;
  }
  return op;
}

// Counts the bytes Write emits. An integer operator with an escaped code and the value 0 takes 2 +
// 1 = 3.
int32_t CompactFontFormatDictIndexOperator::GetSize(
    const CompactFontFormatStringIndex* strings) const {
  int32_t size = spec_->IsEscaped() ? 2 : 1;
  for (const CffOperand& operand : CffOperands(*this, strings))
    size += operand.IsReal ? CffRealSize(operand.Value)
                           : CffIntegerSize(static_cast<int64_t>(operand.Value));
  return size;
}

// Operands go before the operator, because the parser collects numbers until an operator code
// tells it what they mean.
void CompactFontFormatDictIndexOperator::Write(PDFCustomStream& stream,
                                               const CompactFontFormatStringIndex* strings) const {
  for (const CffOperand& operand : CffOperands(*this, strings)) {
    if (operand.IsReal)
      CffWriteReal(stream, operand.Value);
    else
      CffWriteInteger(stream, static_cast<int64_t>(operand.Value));
  }
  if (spec_->IsEscaped()) stream.WriteByte(12);
  stream.WriteByte(static_cast<uint8_t>(spec_->Code & 0xFF));
}

// Numbers pile up in `operands` until an operator byte arrives and consumes them. The position is
// not reset, so a second call on the same parser returns an empty list.
CompactFontFormatDictIndexOperatorList CompactFontFormatDictIndexParser::ParseOperators() {
  CompactFontFormatDictIndexOperatorList list;
  std::vector<double> operands;
  const auto size = static_cast<int64_t>(data_.size());
  auto next = [&]() -> uint8_t {
    // Bytes missing at the end read as 0.
    const uint8_t b = currentPosition_ < size ? data_[static_cast<size_t>(currentPosition_)] : 0;
    ++currentPosition_;
    return b;
  };
  while (currentPosition_ < size) {
    const uint8_t b0 = next();
    if (b0 == 28) {
      // The two declarators are evaluated in order, so b1 is the high byte. The cast below
      // restores the sign: FF 38 gives -200.
      const uint8_t b1 = next(), b2 = next();
      operands.push_back(static_cast<int16_t>(b1 << 8 | b2));
    } else if (b0 == 29) {
      // Unsigned, so that shifting into the top bit is well defined; the cast afterwards restores
      // the sign.
      uint32_t v = 0;
      for (int i = 0; i < 4; ++i) v = v << 8 | next();
      operands.push_back(static_cast<int32_t>(v));
    } else if (b0 == 30) {
      operands.push_back(CffReadReal(data_, currentPosition_));
    } else if (b0 >= 32 && b0 <= 246) {
      operands.push_back(b0 - 139);
    } else if (b0 >= 247 && b0 <= 250) {
      // Undoes the two-byte form of CffWriteInteger: 250 and 124 give 3 * 256 + 124 + 108 = 1000.
      operands.push_back((b0 - 247) * 256 + next() + 108);
    } else if (b0 >= 251 && b0 <= 254) {
      operands.push_back(-(b0 - 251) * 256 - next() - 108);
    } else if (b0 == 31 || b0 == 255) {
      // skipped
    } else {
      uint16_t code = b0;
      bool known = true;
      // An escape byte at the very end has no second byte and is treated like an unknown operator.
      if (b0 == 12) {
        if (currentPosition_ < size)
          code = Esc(next());
        else
          known = false;
      }
      const CompactFontFormatOperatorSpec* spec =
          known ? CompactFontFormatFindOperator(code) : nullptr;
      if (spec) list.push_back(CompactFontFormatDictIndexOperator::Read(*spec, operands, strings_));
      // Cleared after unknown operators too, or their operands would be taken for the next
      // operator's.
      operands.clear();
    }
    // A DICT holds few operands; a run of thousands is no DICT data.
    if (operands.size() > 65536) PDFUtils::Abort();
  }
  return list;
}

Type1FontCIDGlyphGroupData::Type1FontCIDGlyphGroupData() = default;
Type1FontCIDGlyphGroupData::~Type1FontCIDGlyphGroupData() = default;

// --- Programs ---------------------------------------------------------------------------

Type1FontCompactFontProgram::Type1FontCompactFontProgram(
    uint8_t majorVersion, const PDFBytesList& globalSubrs,
    std::unique_ptr<CompactFontFormatStringIndex> strings, core::String fontName,
    uint8_t minorVersion)
    : globalSubrs_(globalSubrs),
      majorVersion_(majorVersion),
      minorVersion_(minorVersion),
      stringIndex_(strings ? std::move(strings)
                           : std::make_unique<CompactFontFormatStringIndex>()) {
  fontName_ = std::move(fontName);
  fontInfo_ = std::make_unique<Type1FontInfo>();
  // The Top DICT's matrix goes to the font information, whose CFF default is this one.
  fontInfo_->FontMatrix = DefaultFontMatrix;
  fontMatrix_ = DefaultFontMatrix;
  // This charset and the encoding below stay in force when the Top DICT has no operator for them.
  charset_ = std::make_unique<Type1FontPredefinedCharset>(Type1FontPredefinedCharsetID::pcISOAdobe);
  encoding_ = std::make_unique<Type1FontPredefinedEncoding>(
      Type1FontPredefinedEncodingID::peStandardEncoding);
}

Type1FontCompactFontProgram::~Type1FontCompactFontProgram() = default;
Type1FontCompactCIDFontProgram::~Type1FontCompactCIDFontProgram() = default;

// Reads header, names, Top DICT, strings and global subroutines in file order. Each index starts
// where the one before ended, so these constructions cannot be reordered. The other tables are
// found through offsets in the DICTs.
Ref<Type1FontCompactFontProgram> Type1FontCompactFontProgram::Parse(std::span<const uint8_t> data) {
  FontFileStream stream(std::vector<uint8_t>(data.begin(), data.end()));
  const uint8_t major = stream.ReadByte();
  // Data that ends inside the header yields 255 and 0 here instead of being read past its end.
  const uint8_t minor = stream.AtEnd() ? 255 : stream.ReadByte();
  const uint8_t headerSize = stream.AtEnd() ? 0 : stream.ReadByte();
  // The header states its own length, so extra bytes in it are skipped.
  stream.SetReadPosition(headerSize);
  CompactFontFormatNameIndex names(stream);
  // A program holds one font, so an empty name list or a set of several fonts is rejected.
  if (names.Strings().size() != 1) PDFUtils::RaiseException(kCffProgramInvalid);
  CompactFontFormatTopDictIndex topDict(stream);
  auto strings = std::make_unique<CompactFontFormatStringIndex>(stream);
  const CompactFontFormatBinaryIndex globalSubrs(stream);
  // Taken before the pointer is moved into the program. The index itself stays at its address, so
  // the parser and the context can go on using it while the program lives.
  const CompactFontFormatStringIndex& stringsRef = *strings;

  CompactFontFormatDictIndexParser parser(topDict.ObjectData(), &stringsRef);
  const CompactFontFormatDictIndexOperatorList operators = parser.ParseOperators();
  // A CID font is recognised by ROS as its first operator; ROS later in the DICT does not count.
  const bool cid = !operators.empty() && operators.front().Code() == Esc(30);
  Ref<Type1FontCompactFontProgram> program;
  if (cid)
    program = Ref<Type1FontCompactFontProgram>(new Type1FontCompactCIDFontProgram(
        major, globalSubrs.Data(), std::move(strings), names.Strings()[0], minor));
  else
    program = MakeRef<Type1FontCompactFontProgram>(major, globalSubrs.Data(), std::move(strings),
                                                   names.Strings()[0], minor);
  CffContext context{stream, stringsRef};
  // A DICT may name the charset ahead of CharStrings, so the operators are not simply executed in
  // file order. This pass takes all but the two that depend on the glyph count.
  for (const auto& op : operators)
    if (op.Code() != 15 && op.Code() != Esc(37)) CffExecuteProgram(op, *program, context);
  // The charset and the FDSelect need the number of glyphs.
  for (const auto& op : operators)
    if (op.Code() == 15) CffExecuteProgram(op, *program, context);
  for (const auto& op : operators)
    if (op.Code() == Esc(37)) CffExecuteProgram(op, *program, context);
  return program;
}

// Builds a table of glyph indexes for the 256 codes. With the embedded encoding it starts from the
// program's own table and lets Differences override it; any other encoding is resolved name by
// name. Without an encoding the codes stay on glyph 0.
Ref<PDFCodePointMapping> Type1FontCompactFontProgram::GetSimpleMapping(
    const PDFSimpleFontEncoding* encoding) {
  CFFCodeToGIDMapping table{};
  const CFFSIDToGIDMapping* mapping = charset_ ? &charset_->SIDToGIDMapping() : nullptr;
  // Goes from a name through its id in the string index to the glyph in the charset. Id 0 counts
  // as not found. On failure `gid` is left untouched, so callers test the result before reading
  // it.
  auto gidOf = [&](core::StringView name, uint16_t& gid) {
    if (!mapping) return false;
    const uint16_t sid = stringIndex_->TryGetSID(name);
    if (sid == 0) return false;
    const auto it = mapping->find(sid);
    if (it == mapping->end()) return false;
    gid = it->second;
    return true;
  };
  uint16_t gid;
  if (encoding && encoding->ShouldUseEmbeddedFontEncoding()) {
    if (encoding_ && charset_)
      table = encoding_->GetCodeToGIDMapping(charset_.get(), *stringIndex_);
    // A name the font lacks leaves the glyph of the built-in encoding in place; codes outside the
    // table are passed over.
    for (const auto& [code, name] : encoding->Differences())
      if (code >= 0 && code < 256 && gidOf(name, gid)) table[static_cast<size_t>(code)] = gid;
  } else if (encoding) {
    for (int32_t code = 0; code < 256; ++code) {
      const core::String name = encoding->GetGlyphName(code);
      if (name != u".notdef" && gidOf(name, gid)) table[static_cast<size_t>(code)] = gid;
    }
  }
  return Ref<PDFCodePointMapping>(
      new PDFSimpleFontCodePointMapping(std::vector<uint16_t>(table.begin(), table.end()),
                                        PDFFontProgramFacade::GetUnicodeMapping(encoding)));
}

Ref<PDFCodePointMapping> Type1FontCompactCIDFontProgram::GetCompositeMapping(
    const std::vector<uint16_t>& cidToGidMap) {
  std::unique_ptr<PDFSmallIntegerDictionary> mapping;
  if (charset_) {
    mapping = std::make_unique<PDFSmallIntegerDictionary>();
    // The casts make large ids negative: 40000 is stored as -25536, and a lookup has to use the
    // same cast.
    for (const auto& [cid, gid] : charset_->SIDToGIDMapping())
      mapping->emplace(static_cast<int16_t>(cid), static_cast<int16_t>(gid));
  }
  return Ref<PDFCodePointMapping>(
      new PDFCompositeFontCodePointMapping(cidToGidMap, std::move(mapping)));
}

namespace {

// Walks a Type 2 charstring (and the subroutines it calls) up to its first operator that
// clears the stack: an operand beyond what that operator takes is the width. Sets `width`
// when the charstring gives one; false when the walk fails.
bool CffCharStringWidth(std::span<const uint8_t> code, const PDFBytesList& localSubrs,
                        const PDFBytesList& globalSubrs, std::vector<double>& stack,
                        std::optional<double>& width, int depth, bool& done) {
  // Subroutine numbers are stored shifted, so that the short operand forms reach more of them:
  // with fewer than 1240 subroutines the operand -100 means number 7.
  const auto bias = [](size_t count) { return count < 1240 ? 107 : count < 33900 ? 1131 : 32768; };
  for (size_t i = 0; i < code.size() && !done;) {
    const uint8_t b = code[i];
    if (b >= 32 || b == 28) {
      double value = 0;
      if (b == 28) {
        if (i + 2 >= code.size()) return false;
        value = static_cast<int16_t>(code[i + 1] << 8 | code[i + 2]);
        i += 3;
      } else if (b <= 246) {
        value = b - 139;
        ++i;
      } else if (b <= 250) {
        if (i + 1 >= code.size()) return false;
        value = (b - 247) * 256 + code[i + 1] + 108;
        i += 2;
      } else if (b <= 254) {
        if (i + 1 >= code.size()) return false;
        value = -(b - 251) * 256 - code[i + 1] - 108;
        i += 2;
      } else {
        if (i + 4 >= code.size()) return false;
        // A 32-bit fixed-point number with 16 fraction bits: 00 01 80 00 is 98304 / 65536 = 1.5.
        value = static_cast<int32_t>(uint32_t{code[i + 1]} << 24 | uint32_t{code[i + 2]} << 16 |
                                     uint32_t{code[i + 3]} << 8 | code[i + 4]) /
                65536.0;
        i += 5;
      }
      if (stack.size() >= 48) return false;
      stack.push_back(value);
      continue;
    }
    ++i;
    // Non-zero when the stack holds an operand more than the operator needs, which is the width.
    size_t takes = 0;
    switch (b) {
      case 10:    // callsubr
      case 29: {  // callgsubr
        // The depth limit stops subroutines that call each other in a circle.
        if (stack.empty() || depth > 10) return false;
        const PDFBytesList& subrs = b == 10 ? localSubrs : globalSubrs;
        const auto index = static_cast<int64_t>(stack.back()) + bias(subrs.size());
        stack.pop_back();
        if (index < 0 || index >= static_cast<int64_t>(subrs.size())) return false;
        // The stack is shared with the subroutine, so operands pushed before the call count for an
        // operator inside it, and `done` set there ends this loop too.
        if (!CffCharStringWidth(subrs[static_cast<size_t>(index)], localSubrs, globalSubrs, stack,
                                width, depth + 1, done))
          return false;
        continue;
      }
      case 11:  // return
        return true;
      case 1:   // hstem
      case 3:   // vstem
      case 18:  // hstemhm
      case 23:  // vstemhm
      case 19:  // hintmask
      case 20:  // cntrmask
        // Stem hints come in pairs, so an odd count means a width in front. The masks are treated
        // alike, since they can follow stem operands that have no operator of their own.
        takes = stack.size() % 2;
        break;
      case 21:  // rmoveto
        takes = stack.size() > 2;
        break;
      case 4:   // vmoveto
      case 22:  // hmoveto
        takes = stack.size() > 1;
        break;
      case 14:  // endchar
        // endchar takes none or four operands, so one or five include a width.
        takes = stack.size() == 1 || stack.size() == 5;
        break;
      default:
        return false;
    }
    // The width was pushed first and so lies at the bottom of the stack.
    if (takes && !stack.empty()) width = stack.front();
    done = true;
  }
  // Code that ends without a stack-clearing operator also arrives here, with `done` still false,
  // which GlyphWidth treats as a failure.
  return true;
}

}  // namespace

// Returns -1 for a glyph that does not exist or whose charstring cannot be walked.
double Type1FontCompactFontProgram::GlyphWidth(int32_t glyph) const {
  if (glyph < 0 || static_cast<size_t>(glyph) >= charStrings_.size()) return -1;
  // In a CID program the private data depends on the glyph, otherwise there is one for the font.
  // Null counts as no local subroutines and default widths of 0.
  const Type1FontCompactFontPrivateData* data = nullptr;
  if (const auto* cid = dynamic_cast<const Type1FontCompactCIDFontProgram*>(this))
    data = cid->GlyphPrivateData(glyph);
  else
    data = dynamic_cast<const Type1FontCompactFontPrivateData*>(PrivateData());
  static const PDFBytesList kNoSubrs;
  std::vector<double> stack;
  std::optional<double> width;
  bool done = false;
  if (!CffCharStringWidth(charStrings_[static_cast<size_t>(glyph)], data ? data->Subrs : kNoSubrs,
                          globalSubrs_, stack, width, 0, done) ||
      !done)
    return -1;
  if (!width) return data ? data->DefaultWidthX : 0;
  // The charstring stores the difference from the nominal width: -44 with a nominal width of 600
  // gives 556.
  return *width + (data ? data->NominalWidthX : 0);
}

const Type1FontCompactFontPrivateData* Type1FontCompactCIDFontProgram::GlyphPrivateData(
    int32_t glyph) const {
  // Without a selector the glyphs belong to group 0.
  size_t group = 0;
  if (GlyphGroupSelector) {
    const std::vector<uint8_t> indexes = GlyphGroupSelector->GlyphGroupIndexes();
    if (glyph < 0 || static_cast<size_t>(glyph) >= indexes.size()) return nullptr;
    group = indexes[static_cast<size_t>(glyph)];
  }
  // A group outside the list or without private data gives null, which GlyphWidth accepts.
  return group < GlyphGroupData.size() && GlyphGroupData[group]
             ? GlyphGroupData[group]->PrivateData.get()
             : nullptr;
}

// Brings each group's matrix in line with the program's and reports whether one had to change.
// Matrices within the tolerance of CffMatrixValueEqual keep their own values.
bool Type1FontCompactCIDFontProgram::Validate() {
  bool changed = false;
  for (auto& fd : GlyphGroupData) {
    bool same = true;
    for (size_t i = 0; i < 6; ++i)
      same = same && CffMatrixValueEqual(fd->FontMatrix[i], fontMatrix_[i]);
    if (!same) {
      fd->FontMatrix = fontMatrix_;
      changed = true;
    }
  }
  return changed;
}

}  // namespace qv::pdf
