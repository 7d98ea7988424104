// The printer definitions of the dot-matrix export: for each printer model the escape
// sequences that reset it, feed a form, turn the page and switch each character style on
// and off. The four built-in models are read first; a "printers.xml" in the program's
// folder replaces them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/strings.h"

namespace qv::report {

using core::String;
using core::StringView;

// The entries of a definition: 0 the display name, 1 to 22 the commands.
enum class DMPCommandIndex : uint8_t {
  Name,
  Reset,
  FormFeed,
  Landscape,
  Portrait,
  BoldOn,
  BoldOff,
  ItalicOn,
  ItalicOff,
  UnderlineOn,
  UnderlineOff,
  SuperscriptOn,
  SuperscriptOff,
  SubscriptOn,
  SubscriptOff,
  CondensedOn,
  CondensedOff,
  WideOn,
  WideOff,
  cpi12On,
  cpi12Off,
  cpi15On,
  cpi15Off
};
inline constexpr int32_t kDMPCommandCount = 23;

// The attribute names of the entries in a definition file, in index order.
extern const std::array<const char16_t*, kDMPCommandCount> kDMPCommandNames;

class DMPrinter {
 public:
  // The display name as written in the file.
  String Name() const { return core::U16(commands_[0]); }
  // A command's bytes (the name's UTF-8 for entry 0).
  const std::string& Command(DMPCommandIndex index) const {
    return commands_[static_cast<size_t>(index)];
  }
  const std::string& Commands(int32_t index) const { return commands_[static_cast<size_t>(index)]; }
  void SetCommand(int32_t index, std::string bytes) {
    commands_[static_cast<size_t>(index)] = std::move(bytes);
  }
  void Assign(const DMPrinter& source) { commands_ = source.commands_; }

 private:
  std::array<std::string, kDMPCommandCount> commands_;
};

// The bytes of a control-code text: "#27#83#01" is a list of decimal codes, each after a
// "#"; anything else runs of two hexadecimal digits ("1B2D01"), a lone last digit
// ignored. Raises core::ConvertException for a part that is no number or a code above 255.
std::string DMPControlCodes(StringView text);

class DMPrinters {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  DMPrinter& Add();
  DMPrinter* GetItem(int32_t index);
  const DMPrinter* GetItem(int32_t index) const;
  void Clear() { items_.clear(); }
  // The built-in definitions.
  void ReadDefaultPrinters();
  // "printers.xml" of the folder (the program's when empty), when it exists, replacing
  // every definition. A fault in it shows "Error in file printers.xml"; what was read
  // before the fault stays.
  void ReadExtPrinters(const String& folder = String());
  // Replaces the definitions with those of the document: one per child of its root, in
  // order; raises core::Exception at the first fault, the definitions read until then kept.
  void ReadPrinters(std::string_view xml);

 private:
  std::vector<std::unique_ptr<DMPrinter>> items_;
};

// The definitions of this run, read once on first use (built-ins, then the file).
DMPrinters& DMPrinterList();

// The built-in definitions in their file form.
const char* DMPDefaultPrintersXML();

}  // namespace qv::report
