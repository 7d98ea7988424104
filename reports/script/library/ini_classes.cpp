// The ini-file bindings: the read and write members with their defaults, the string-list
// sections ("Items0" ... and "Count"), the values of a section, and whole files through
// streams.
#include "reports/script/library/ini_classes.h"

#include <unordered_map>

#include "core/strings.h"
#include "platform/components/string_list.h"
#include "platform/text/date_format.h"
#include "platform/text/date_time_text.h"
#include "platform/text/locale_format.h"
#include "reports/foundation/variant_rules.h"
#include "reports/script/library/base_classes.h"
#include "reports/script/library/binding_tables.h"
#include "reports/script/script.h"

namespace qv::script::library {

namespace fd = report::foundation;
namespace pc = platform::components;
namespace pt = platform::text;

// An IniFile is opened for each kind at once, so ini_ is not null afterwards and ForReading can
// return it directly for the memory kind.
IniFileObject::IniFileObject(const core::String& fileName, Kind kind)
    : fileName_(fileName), kind_(kind), ini_(std::make_unique<core::IniFile>(fileName)) {}

core::String IniFileObject::ClassName() const {
  switch (kind_) {
    case Kind::File:
      return u"TIniFile";
    case Kind::Memory:
      return u"TMemIniFile";
    default:
      return u"TCustomIniFile";
  }
}

// A file-backed object opens its file again on each call, so reads see what others have written
// since. The memory kind keeps its IniFile, because that holds changes that are nowhere else. For
// the file kinds a reference from an earlier call is dead after the next one, so callers take it
// once and use it within one statement or routine.
const core::IniFile& IniFileObject::ForReading() {
  if (kind_ != Kind::Memory) ini_ = std::make_unique<core::IniFile>(fileName_);
  return *ini_;
}

// Goes through ForReading so that a change to a file is made on its present content and not on an
// old copy. The const_cast is valid because ini_ holds an IniFile that is not const.
core::IniFile& IniFileObject::ForChange() {
  return const_cast<core::IniFile&>(ForReading());
}

// Writes the change back for the file kinds; a memory ini keeps it to itself. It must follow
// ForChange with no ForReading in between, because that would replace ini_ and drop the edit
// before it is written.
void IniFileObject::Changed() {
  if (kind_ != Kind::Memory) ini_->UpdateFile();
}

namespace ini_classes {

IniFileObject& Ini(HostObject* self) {
  return Self<IniFileObject>(self);
}
// The callers decide what a missing list means: WriteTStrings and ReadTStrings raise an error,
// while the others return and do nothing.
pc::StringList* ListArg(const CallArgs& a, int32_t index) {
  return ObjectArg<pc::StringList>(a, index);
}
// The text under the key, or nothing when the key is absent.
bool ReadText(const CallArgs& a, String& text) {
  // One reference serves the test and the read, so both look at the same state of the file. The
  // separate test keeps an empty value apart from an absent key: "Name=" answers true with an
  // empty text, and ReadString then returns that text and not the default.
  const core::IniFile& ini = Ini(a.Self).ForReading();
  if (!ini.ValueExists(a.Text(0), a.Text(1))) return false;
  text = ini.ReadString(a.Text(0), a.Text(1), u"");
  return true;
}
void Write(const CallArgs& a, const String& value) {
  // The arguments are fetched before Change begins, so an error in converting them comes up before
  // the ini is opened for writing.
  const String section = a.Text(0), key = a.Text(1);
  Ini(a.Self).Change([&](core::IniFile& ini) { ini.WriteString(section, key, value); });
}

Variant IniCreate(const CallArgs& a) {
  // One routine constructs all three classes and chooses the kind by the class name of the call,
  // without regard to case. Any name but the two known ones gives Custom, which reads and writes
  // its file as File does but is refused by the two stream routines.
  const IniFileObject::Kind kind =
      core::AsciiEqualsIgnoreCase(a.ClassName, u"TMemIniFile") ? IniFileObject::Kind::Memory
      : core::AsciiEqualsIgnoreCase(a.ClassName, u"TIniFile")  ? IniFileObject::Kind::File
                                                               : IniFileObject::Kind::Custom;
  return ValueOfObject(AdoptScriptObject(new IniFileObject(a.Text(0), kind)));
}
Variant ReadInteger(const CallArgs& a) {
  String text;
  int64_t v = 0;
  // Spaces around the number are allowed, so " 42 " reads as 42. An absent key and a text such as
  // "4x" both lead to the default, which is handed back as the script passed it.
  if (ReadText(a, text) && core::TryStrToInt64(core::Trim(text), v)) return IntegerValue(v);
  return a.Arg(2);
}
Variant WriteInteger(const CallArgs& a) {
  Write(a, core::IntToStr(a.Int64(2)));
  return Variant(0);
}
Variant ReadBool(const CallArgs& a) {
  String text;
  int64_t v = 0;
  // Any number other than 0 is true, so "1" and "-5" both are. A word such as "true" is not a
  // number and gives the default.
  if (ReadText(a, text) && core::TryStrToInt64(core::Trim(text), v)) return Variant(v != 0);
  return Variant(a.Bool(2));
}
Variant WriteBool(const CallArgs& a) {
  Write(a, a.Bool(2) ? u"1" : u"0");
  return Variant(0);
}
// Which selects the kind of value: 0 a date, 1 a date with time, 2 a time. WriteWhen uses the same
// numbers, so a pair of rows in the method table must carry the same one.
template <int Which>
Variant ReadWhen(const CallArgs& a) {
  String text;
  double d = 0;
  const pt::DateFormatSettings ds = pt::UserDateFormatSettings();
  // The text is read by the current user's date settings. A value written under other settings may
  // not parse, and the call then answers the default as it does for an absent key.
  if (ReadText(a, text)) {
    const bool ok = Which == 0   ? pt::TryReadDate(text, ds, ds.DateSeparator, d)
                    : Which == 1 ? pt::TryReadDateTime(text, ds, pt::UserDecimalSeparator(), d)
                                 : pt::TryReadTime(text, ds, pt::UserDecimalSeparator(), d);
    if (ok) return Variant::FromDate(d);
  }
  return Variant::FromDate(a.Float(2));
}
template <int Which>
Variant WriteWhen(const CallArgs& a) {
  // The three formats belong to the three readers of ReadWhen; changing one without the other
  // would make written values unreadable and so return defaults.
  Write(a, pt::FormatDateTime(Which == 0 ? u"ddddd" : Which == 1 ? u"c" : u"tt", a.Float(2)));
  return Variant(0);
}
Variant ReadFloat(const CallArgs& a) {
  String text;
  double d = 0;
  // The user's decimal separator is used here and in WriteFloat, so the two agree. With a comma as
  // separator, 1.5 is stored as "1,5".
  if (ReadText(a, text) && core::TryStrToFloat(core::Trim(text), d, pt::UserDecimalSeparator()))
    return Variant(d);
  return Variant(a.Float(2));
}
Variant WriteFloat(const CallArgs& a) {
  Write(a, core::FloatToStr(a.Float(2), pt::UserDecimalSeparator()));
  return Variant(0);
}
// Binary values are written as two hexadecimal digits a byte; reading appends the bytes to
// the stream and answers their count (0 for an absent or malformed value).
Variant ReadBinaryStream(const CallArgs& a) {
  core::Stream* stream = StreamOfValue(a.Arg(2));
  String text;
  // A missing stream, an absent key and an odd number of digits all answer 0 before anything is
  // decoded.
  if (!stream || !ReadText(a, text) || text.size() % 2) return Variant(0);
  std::vector<uint8_t> bytes(text.size() / 2);
  // Accepts both cases of the letters, although WriteBinaryStream writes capitals. -1 marks a
  // character that is not a hexadecimal digit.
  auto hex = [](char16_t c) -> int {
    return c >= u'0' && c <= u'9'   ? c - u'0'
           : c >= u'A' && c <= u'F' ? c - u'A' + 10
           : c >= u'a' && c <= u'f' ? c - u'a' + 10
                                    : -1;
  };
  // All bytes are decoded before the stream is written, so a bad digit near the end leaves the
  // stream untouched and not half filled.
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int hi = hex(text[2 * i]), lo = hex(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return Variant(0);
    // The first digit is the high half: "4F" gives 4 * 16 + 15 = 79.
    bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  stream->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  return IntegerValue(static_cast<int64_t>(bytes.size()));
}
Variant WriteBinaryStream(const CallArgs& a) {
  core::Stream* stream = StreamOfValue(a.Arg(2));
  // A missing stream is an error here, whereas ReadBinaryStream answers 0 for it.
  if (!stream) RaiseScriptError(msg::kInvalidObject);
  const std::vector<uint8_t> bytes = stream->ReadToEnd();
  static const char16_t kDigits[] = u"0123456789ABCDEF";
  String text;
  text.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    // The high half goes first, as the reader expects: 79 becomes "4F". No bytes give an empty
    // value, which reads back as a count of 0.
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  Write(a, text);
  return Variant(0);
}
Variant SectionExists(const CallArgs& a) {
  return Variant(Ini(a.Self).ForReading().SectionExists(a.Text(0)));
}
Variant ValueExists(const CallArgs& a) {
  return Variant(Ini(a.Self).ForReading().ValueExists(a.Text(0), a.Text(1)));
}
// Each line under "Items" + its index, then the count under "Count"; the section is erased
// first unless IsClear is false. Written in one pass, so long lists stay linear.
Variant WriteTStrings(const CallArgs& a) {
  pc::StringList* list = ListArg(a, 1);
  if (!list) RaiseScriptError(msg::kInvalidObject);
  const String section = a.Text(0);
  // An argument that is null counts as True, the declared default, and is tested first so that a
  // null is not converted to Boolean.
  const bool clear = a.Arg(2).IsNull() || a.Bool(2);
  std::vector<std::pair<String, String>> values;
  values.reserve(static_cast<size_t>(list->Count()) + 1);
  // A list of "a" and "b" becomes Items0=a, Items1=b and Count=2; the extra place reserved above
  // is for Count.
  for (int32_t i = 0; i < list->Count(); ++i)
    values.emplace_back(u"Items" + core::IntToStr(i), list->Get(i));
  values.emplace_back(u"Count", core::IntToStr(list->Count()));
  // Erasing and writing share one Change, so they are made on the same content. When the section
  // is kept, items of a longer earlier list can remain in it, but ReadTStrings stops at the new
  // count and does not pick them up.
  Ini(a.Self).Change([&](core::IniFile& ini) {
    if (clear) ini.EraseSection(section);
    ini.WriteStrings(section, values);
  });
  return Variant(0);
}
// The declared text result is not produced: the call answers 0.
Variant ReadTStrings(const CallArgs& a) {
  pc::StringList* list = ListArg(a, 1);
  if (!list) RaiseScriptError(msg::kInvalidObject);
  // The section is read once into a map, so each item is found directly and a long list does not
  // search the section again for each line. emplace keeps the entry already there, which makes the
  // first of several equal keys win.
  std::unordered_map<String, String> values;  // lower-case key: its first value
  for (auto& [key, value] : Ini(a.Self).ForReading().ReadSectionPairs(a.Text(0)))
    values.emplace(core::AsciiLower(key), std::move(value));
  // Keys must be asked for in lower case, as they are stored. An absent one gives an empty text,
  // so a gap in the numbering becomes an empty line.
  auto find = [&values](const String& key) {
    auto it = values.find(key);
    return it == values.end() ? String() : it->second;
  };
  int64_t count = 0;
  // A missing or unreadable count means no lines, and so does a negative one, as the loop below
  // then does not run.
  if (!core::TryStrToInt64(core::Trim(find(u"count")), count)) count = 0;
  // A count from the file is outside input: one beyond what a script may hold is refused
  // rather than filled with empty lines.
  if (count > GetScriptLimits().MaxArrayElements)
    RaiseScriptError(msg::kArrayTooLarge, {core::IntToStr(count)});
  // The list is cleared after the count has been accepted, so a refused count leaves the caller's
  // lines as they were.
  if (a.Arg(2).IsNull() || a.Bool(2)) list->Clear();
  list->BeginUpdate();
  // With Count=3 and just Items0=a and Items2=c, the list receives "a", an empty line and "c".
  for (int64_t i = 0; i < count; ++i) list->Add(find(u"items" + core::IntToStr(i)));
  list->EndUpdate();
  return Variant(0);
}
Variant WriteString(const CallArgs& a) {
  Write(a, a.Text(2));
  return Variant(0);
}
Variant ReadString(const CallArgs& a) {
  String text;
  // The default is converted to text only when the key is absent.
  return ReadText(a, text) ? Variant(text) : Variant(a.Text(2));
}
// Adds to the list without clearing it; that is left to the callers. ReadSectionValues already has
// an update open around this call, so the pairs of BeginUpdate and EndUpdate nest here.
void SectionLines(IniFileObject& ini, const String& section, pc::StringList& into) {
  into.BeginUpdate();
  for (const auto& [key, value] : ini.ForReading().ReadSectionPairs(section))
    into.Add(key + u"=" + value);
  into.EndUpdate();
}
Variant ReadSectionValuesEx(const CallArgs& a) {
  pc::StringList* list = ListArg(a, 1);
  if (!list) return Variant(0);
  // The lines are gathered in a list of their own first, because ValueFromIndex cuts the name off
  // a finished line: "Color=red" puts "red" into the caller's list. The caller's list is not
  // cleared until the section has been read.
  pc::StringList lines;
  SectionLines(Ini(a.Self), a.Text(0), lines);
  list->BeginUpdate();
  list->Clear();
  for (int32_t i = 0; i < lines.Count(); ++i) list->Add(lines.ValueFromIndex(i));
  list->EndUpdate();
  return Variant(0);
}
Variant DeleteKey(const CallArgs& a) {
  // Both texts are copied into locals first, and the routine given to Change refers to those.
  const String section = a.Text(0), key = a.Text(1);
  Ini(a.Self).Change([&](core::IniFile& ini) { ini.DeleteKey(section, key); });
  return Variant(0);
}
Variant ReadSection(const CallArgs& a) {
  pc::StringList* list = ListArg(a, 1);
  if (!list) return Variant(0);
  // The list is emptied before the keys are added, so lines from an earlier call do not remain.
  list->BeginUpdate();
  list->Clear();
  for (const String& key : Ini(a.Self).ForReading().ReadSection(a.Text(0))) list->Add(key);
  list->EndUpdate();
  return Variant(0);
}
Variant ReadSections(const CallArgs& a) {
  // The list is argument 0 here, as this call names no section.
  pc::StringList* list = ListArg(a, 0);
  if (!list) return Variant(0);
  list->BeginUpdate();
  list->Clear();
  for (const String& s : Ini(a.Self).ForReading().ReadSections()) list->Add(s);
  list->EndUpdate();
  return Variant(0);
}
Variant ReadSectionValues(const CallArgs& a) {
  pc::StringList* list = ListArg(a, 1);
  if (!list) return Variant(0);
  list->BeginUpdate();
  list->Clear();
  SectionLines(Ini(a.Self), a.Text(0), *list);
  list->EndUpdate();
  return Variant(0);
}
Variant EraseSection(const CallArgs& a) {
  const String section = a.Text(0);
  Ini(a.Self).Change([&](core::IniFile& ini) { ini.EraseSection(section); });
  return Variant(0);
}
Variant MemClear(const CallArgs& a) {
  // Replaces the whole content with an empty text, so the sections go along with their keys. The
  // row for it stands in the table of TMemIniFile alone.
  Ini(a.Self).Change([](core::IniFile& ini) { ini.SetText(u""); });
  return Variant(0);
}
Variant GetStrings(const CallArgs& a) {
  // The script's list receives the whole ini as text, replacing its lines; a missing list is
  // ignored.
  if (pc::StringList* list = ListArg(a, 0)) list->SetText(Ini(a.Self).ForReading().ToText());
  return Variant(0);
}
Variant SetStrings(const CallArgs& a) {
  pc::StringList* list = ListArg(a, 0);
  if (!list) return Variant(0);
  // The text is taken out of the list before Change starts. It replaces the content as a whole and
  // is not merged with the existing sections.
  const String text = list->Text();
  Ini(a.Self).Change([&](core::IniFile& ini) { ini.SetText(text); });
  return Variant(0);
}
// Nothing for a missing object or stream or an ini of another class; the lines of the
// file (of a TIniFile) or of the content (of a TMemIniFile) go to the stream as the string
// lists write them.
Variant SaveIniFileToStream(const CallArgs& a) {
  // A plain dynamic_cast is used in place of Ini so that an object of another class ends in the
  // quiet return below.
  auto* ini = dynamic_cast<IniFileObject*>(a.Self);
  core::Stream* stream = StreamOfValue(a.Arg(0));
  if (!ini || !stream || ini->GetKind() == IniFileObject::Kind::Custom) return Variant(0);
  pc::StringList lines;
  lines.SetText(ini->ForReading().ToText());
  SaveStrings(lines, *stream);
  return Variant(0);
}
// The counterpart of SaveIniFileToStream, with the same conditions for doing nothing. The stream's
// content replaces the whole ini, and for a TIniFile that means the file itself.
Variant LoadIniFileFromStream(const CallArgs& a) {
  auto* ini = dynamic_cast<IniFileObject*>(a.Self);
  core::Stream* stream = StreamOfValue(a.Arg(0));
  if (!ini || !stream || ini->GetKind() == IniFileObject::Kind::Custom) return Variant(0);
  pc::StringList lines;
  // The stream is read completely before Change, so an exception while reading leaves the ini as
  // it was.
  LoadStrings(lines, *stream);
  const String text = lines.Text();
  ini->Change([&](core::IniFile& f) { f.SetText(text); });
  return Variant(0);
}
Variant FileName(HostObject* self) {
  return Variant(Ini(self).FileName());
}

// The rows of the base class. ReadString, WriteString and the section routines are not among them;
// the two derived tables take those from QV_INI_COMMON_METHODS.
const MethodRow kCustomIniMethods[] = {
    {u"constructor Create(const FileName: String)", IniCreate},
    {u"function ReadInteger(const Section, Ident: String; Default: LongInt): LongInt", ReadInteger},
    {u"procedure WriteInteger(const Section, Ident: String; Value: LongInt)", WriteInteger},
    {u"function ReadBool(const Section, Ident: String; Default: Boolean): Boolean", ReadBool},
    {u"procedure WriteBool(const Section, Ident: String; Value: Boolean)", WriteBool},
    {u"function ReadDate(const Section, Name: String; Default: TDateTime): TDateTime", ReadWhen<0>},
    {u"procedure WriteDate(const Section, Name: String; Value: TDateTime)", WriteWhen<0>},
    {u"function ReadDateTime(const Section, Name: String; Default: TDateTime): TDateTime",
     ReadWhen<1>},
    {u"procedure WriteDateTime(const Section, Name: String; Value: TDateTime)", WriteWhen<1>},
    {u"function ReadFloat(const Section, Name: String; Default: Double): Double", ReadFloat},
    {u"procedure WriteFloat(const Section, Name: String; Value: Double)", WriteFloat},
    {u"function ReadTime(const Section, Name: String; Default: TDateTime): TDateTime", ReadWhen<2>},
    {u"procedure WriteTime(const Section, Name: String; Value: TDateTime);", WriteWhen<2>},
    {u"function ReadBinaryStream(const Section, Name: String; Value: TStream): Integer",
     ReadBinaryStream},
    {u"procedure WriteBinaryStream(const Section, Name: String; Value: TStream)",
     WriteBinaryStream},
    {u"function SectionExists(const Section: String): Boolean", SectionExists},
    {u"function ValueExists(const Section, Ident: String): Boolean", ValueExists},
    {u"procedure WriteTStrings(const Section :String; Value :TStrings; IsClear :Boolean = True)",
     WriteTStrings},
    {u"function ReadTStrings(const Section :String; Value :TStrings; IsClear :Boolean = True): "
     u"String;",
     ReadTStrings},
};
const PropertyRow kCustomIniProperties[] = {{u"FileName", u"String", FileName, nullptr}};

// Rows that TMemIniFile and TIniFile both list. The last one ends without a comma, so the tables
// put one after the macro's name. A row added at the end has to keep that form.
#define QV_INI_COMMON_METHODS                                                               \
  {u"procedure WriteString(const Section, Ident, Value: String)", WriteString},             \
      {u"function ReadString(const Section, Ident, Default: String): String;", ReadString}, \
      {u"procedure ReadSectionValuesEx(const Section: String; Strings: TStrings)",          \
       ReadSectionValuesEx},                                                                \
      {u"procedure DeleteKey(const Section, Ident: String)", DeleteKey},                    \
      {u"procedure ReadSection(const Section: String; Strings: TStrings)", ReadSection},    \
      {u"procedure ReadSections(Strings: TStrings)", ReadSections},                         \
      {u"procedure ReadSectionValues(const Section: String; Strings: TStrings)",            \
       ReadSectionValues},                                                                  \
  {                                                                                         \
    u"procedure EraseSection(const Section: String)", EraseSection                          \
  }

// Holds the rows that work on the content as a whole, Clear, GetStrings and SetStrings, which the
// table of TIniFile does not have.
const MethodRow kMemIniMethods[] = {
    {u"constructor Create(const FileName: String)", IniCreate},
    QV_INI_COMMON_METHODS,
    {u"procedure Clear", MemClear},
    {u"procedure GetStrings(List: TStrings)", GetStrings},
    {u"procedure SetStrings(List: TStrings)", SetStrings},
    {u"procedure SaveIniFileToStream(oStream: TStream)", SaveIniFileToStream},
    {u"procedure LoadIniFileFromStream(oStream: TStream)", LoadIniFileFromStream},
};
// There is no constructor row here: Create is declared by TCustomIniFile, and IniCreate recognises
// TIniFile by the class name of the call.
const MethodRow kIniMethods[] = {
    QV_INI_COMMON_METHODS,
    {u"procedure SaveIniFileToStream(oStream: TStream)", SaveIniFileToStream},
    {u"procedure LoadIniFileFromStream(oStream: TStream)", LoadIniFileFromStream},
};
#undef QV_INI_COMMON_METHODS

// None of the three has a class table, hence the null entries; their objects are made by IniCreate
// and their members come from these rows alone.
const ClassRow kIniClasses[] = {
    {u"TCustomIniFile", u"TObject", nullptr, kCustomIniMethods, kCustomIniProperties},
    {u"TMemIniFile", u"TCustomIniFile", nullptr, kMemIniMethods},
    {u"TIniFile", u"TCustomIniFile", nullptr, kIniMethods},
};

class IniModule : public RTTIModule {
 public:
  explicit IniModule(Script& script) : RTTIModule(script) { AddClassRows(script, kIniClasses); }
};

}  // namespace ini_classes

void RegisterIniClasses() {
  // Serves as the module's identity through its address, which stays the same however often the
  // function is called.
  static const char key = 0;
  AddRTTIModule(&key, [](Script& s) { return std::make_unique<ini_classes::IniModule>(s); });
}

}  // namespace qv::script::library
