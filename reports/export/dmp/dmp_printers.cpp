// The printer definitions: the built-in models and "printers.xml".
#include "reports/export/dmp/dmp_printers.h"

#include <optional>

#include "core/exception.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/storage/xml_items.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/services/paths.h"

namespace qv::report {

// Turns an XML list of printer models into tables of raw command bytes. Text enters through one
// parser, whether built-in or from a folder's file: each child of the root becomes a definition,
// its attributes looked up by the names below and decoded to bytes. The position in this array is
// the command index, so its order must match DMPCommandIndex. The shared list is filled on first
// use, built-ins first, so that an existing file can replace them.
const std::array<const char16_t*, kDMPCommandCount> kDMPCommandNames = {
    u"Name",         u"Reset",         u"FormFeed",       u"Landscape",   u"Portrait",
    u"BoldOn",       u"BoldOff",       u"ItalicOn",       u"ItalicOff",   u"UnderlineOn",
    u"UnderlineOff", u"SuperscriptOn", u"SuperscriptOff", u"SubscriptOn", u"SubscriptOff",
    u"CondensedOn",  u"CondensedOff",  u"WideOn",         u"WideOff",     u"cpi12On",
    u"cpi12Off",     u"cpi15On",       u"cpi15Off"};

namespace {

// Gives 0 to 15 for a digit of either case and -1 for anything else, which the caller must test
// before combining two digits.
int32_t DMPHexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

[[noreturn]] void DMPBadCode(StringView part) {
  throw core::ConvertException(u"'" + String(part) + u"' is not a valid control code");
}

}  // namespace

std::string DMPControlCodes(StringView text) {
  std::string out;
  if (!text.empty() && text[0] == u'#') {
    size_t start = 1;
    // The bound is <= so that an empty part after a last "#" is still visited and refused: "#27#"
    // gives 27, then start 4 equals the size and the empty digits raise.
    while (start <= text.size()) {
      size_t end = text.find(u'#', start);
      if (end == StringView::npos) end = text.size();
      const String digits(text.substr(start, end - start));
      int32_t code = 0;
      if (!core::TryStrToInt(digits, code) || code < 0 || code > 255) DMPBadCode(digits);
      out += static_cast<char>(code);
      start = end + 1;
    }
    return out;
  }
  // Comparing i + 1 leaves out an unpaired last digit and keeps empty text from wrapping the
  // unsigned size. "1B2D0" gives 1 * 16 + 11 = 27, then 2D, and stops at i = 4.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const int32_t high = DMPHexValue(text[i]), low = DMPHexValue(text[i + 1]);
    if (high < 0 || low < 0) DMPBadCode(text.substr(i, 2));
    out += static_cast<char>(high * 16 + low);
  }
  return out;
}

// The definition lives on the heap, so the reference survives later additions, but not Clear or a
// new read.
DMPrinter& DMPrinters::Add() {
  items_.push_back(std::make_unique<DMPrinter>());
  return *items_.back();
}

// Null for an index outside the list.
DMPrinter* DMPrinters::GetItem(int32_t index) {
  return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)].get() : nullptr;
}

const DMPrinter* DMPrinters::GetItem(int32_t index) const {
  return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)].get() : nullptr;
}

void DMPrinters::ReadPrinters(std::string_view xml) {
  // The old definitions go before parsing, so a failed read does not bring them back.
  Clear();
  platform::storage::XMLDocument doc;
  // A document that breaks off still gives the printers before the fault.
  std::optional<String> fault;
  try {
    doc.LoadFromStream(std::make_unique<core::MemoryStream>(xml.data(), xml.size()), false);
  } catch (const core::Exception& e) {
    fault = e.Message();
  }
  platform::storage::XMLItem& root = doc.Root();
  for (int32_t i = 0; i < root.Count(); ++i) {
    const platform::storage::XMLItem& item = *root[i];
    // Made aside and added whole: a fault leaves the definitions read before it.
    auto printer = std::make_unique<DMPrinter>();
    const String inherit = core::Trim(item.GetProp(u"Inherit"));
    if (!inherit.empty()) {
      int32_t from = 0;
      // Only an earlier definition can be inherited.
      if (!core::TryStrToInt(inherit, from) || from < 0 || from >= Count())
        throw core::Exception(u"Printer " + core::IntToStr(i) + u" inherits the unknown printer " +
                              inherit);
      printer->Assign(*GetItem(from));
    }
    // The name is stored as text, not decoded as control codes, hence the loop below starting at
    // 1.
    if (item.PropExists(u"Name")) printer->SetCommand(0, core::U8(item.GetProp(u"Name")));
    for (int32_t c = 1; c < kDMPCommandCount; ++c) {
      const StringView name = kDMPCommandNames[static_cast<size_t>(c)];
      // Presence is tested rather than content: a missing attribute keeps the inherited bytes,
      // while an empty one clears them, as Reset="" does for the fourth built-in.
      if (item.PropExists(name)) printer->SetCommand(c, DMPControlCodes(item.GetProp(name)));
    }
    items_.push_back(std::move(printer));
  }
  // Raised only after the readable items are stored. A fault found inside the loop leaves earlier
  // and takes its place.
  if (fault) throw core::Exception(*fault);
}

// Order matters here, since Inherit refers to earlier positions.
const char* DMPDefaultPrintersXML() {
  return R"(<?xml version="1.0" encoding="utf-8"?>
<printers>
<printer id="0" Name="None" FormFeed="0C"/>
<printer id="1" Name="Epson Generic" Inherit="0" Reset="1B40" BoldOn="1B45" BoldOff="1B46" ItalicOn="1B34" ItalicOff="1B35" UnderlineOn="1B2D01" UnderlineOff="1B2D00" SuperscriptOn="#27#83#01" SuperscriptOff="#27#84" SubscriptOn="#27#83#00" SubscriptOff="#27#84" CondensedOn="0F" CondensedOff="12" WideOn="1B5701" WideOff="1B5700" cpi12On="1B4D" cpi12Off="1B50" cpi15On="1B67" cpi15Off="1B50" Landscape="" Portrait=""/>
<printer id="2" Name="HP Generic" Inherit="0" Reset="1B45" Portrait="1B266C304F" Landscape="1B266C314F" BoldOn="1B28733342" BoldOff="1B28733042" ItalicOn="1B28733153" ItalicOff="1B28733053" UnderlineOn="1B26643144" UnderlineOff="1B266440" SuperscriptOn="#27#38#97#45#46#53#82" SuperscriptOff="#27#38#97#43#46#53#82" SubscriptOn="#27#38#97#43#46#53#82" SubscriptOff="#27#38#97#45#46#53#82" CondensedOn="1B2873313648" CondensedOff="1B2873313048" WideOn="1B28733548" WideOff="1B2873313048" cpi12On="1B266B313048" cpi12Off="1B266B313248" cpi15On="" cpi15Off=""/>
<printer id="3" Name="IBM Generic" Inherit="1" Reset="" cpi12On="1B3A" cpi12Off="12" cpi15On="1B67" cpi15Off="12"/>
</printers>
)";
}

void DMPrinters::ReadDefaultPrinters() {
  ReadPrinters(DMPDefaultPrintersXML());
}

void DMPrinters::ReadExtPrinters(const String& folder) {
  const String dir =
      folder.empty() ? platform::ui::ProgramFolder() : core::IncludeTrailingPathDelimiter(folder);
  const String file = dir + u"printers.xml";
  // Without a file the current definitions stay untouched.
  if (!core::FileExists(file)) return;
  try {
    const std::vector<uint8_t> bytes = core::ReadFileBytes(file);
    ReadPrinters(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const core::Exception&) {
    platform::ui::ShowMessage(u"Error in file printers.xml");
  }
}

DMPrinters& DMPrinterList() {
  static DMPrinters printers = [] {
    DMPrinters list;
    list.ReadDefaultPrinters();
    list.ReadExtPrinters();
    return list;
  }();
  return printers;
}

}  // namespace qv::report
