// Conversions of XML element text to values: booleans and XML Schema date-times.
#pragma once

#include "core/strings.h"

namespace qv::platform::storage {

// A non-zero integer, or "true" in any letter case; anything else is false. Blanks
// around the text are ignored.
bool XmlTextToBoolean(core::StringView text);

// An XML Schema date-time: "YYYY-MM-DD", optionally "T" and "hh:mm:ss" with an optional
// decimal fraction of the second, optionally "Z" or an offset "+hh", "+hh:mm", "-hh:mm"
// (which is subtracted: 10:00+02:00 gives 08:00), as days since 1899-12-30. Blanks
// around the text are ignored; 24:00:00 is the end of the day. Throws
// core::ConvertException: "Unexpected token was found ("<character>" in "<text>")" for a
// text of another form ("#0" standing for the end of the text), or
// "'<text>' is not a valid date and time" when the numbers form no date or time.
double XmlTextToDateTime(core::StringView text);

// The "_xHHHH_" escapes of ECMA-376 (ST_Xstring) and of XML names: a character written as
// "_x", four hexadecimal digits and "_".
struct XmlConvert {
  // Every well-formed escape becomes its character (a lone surrogate included).
  static core::String DecodeEscapes(core::StringView text);
  // Characters below U+0020 other than tab, CR and LF, U+FFFE, U+FFFF and lone surrogates
  // become escapes, and an underscore that starts an escape-shaped sequence is escaped
  // itself; `allControls` escapes tab, CR and LF too.
  static core::String EncodeEscapes(core::StringView text, bool allControls = false);
  // Whether EncodeEscapes would change the text.
  static bool NeedsEscapes(core::StringView text, bool allControls = false);
  // The text as an XML name: a character that may not stand at its place (a name start
  // character first, name characters after it; colons are kept) becomes an escape, each
  // half of a pair on its own when the pair is no name character, and an underscore that
  // starts an escape-shaped sequence is escaped itself, so DecodeEscapes gives the text back.
  static core::String EncodeName(core::StringView text);
};

}  // namespace qv::platform::storage
