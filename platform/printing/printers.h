// The printers of the system (CUPS destinations) and the printer the program prints to.
#pragma once

#include <functional>
#include <vector>

#include "core/strings.h"

namespace qv::platform::printing {

using core::String;
using core::StringView;

// The names of the printers, the system's default one first. Read anew on each call.
std::vector<String> Printers();
// The index of the printer of that name (exact), or -1.
int32_t PrinterIndex(StringView name);
// The printer the program prints to: the system's default until one is chosen; empty
// when the system has no printer.
String CurrentPrinter();
// Chooses a printer of the list; false (nothing changed) for a name not in it.
bool SetCurrentPrinter(StringView name);

// The default resolution of the system's default printer in dots per inch (horizontal
// and vertical); false when there is no default printer or it names none.
bool DefaultPrinterResolution(int32_t& x, int32_t& y);

// Replaces the enumeration of the system's printers (tests, or hosts with their own list);
// an empty function restores CUPS. Returns the previous one.
using PrinterSource = std::function<std::vector<String>()>;
PrinterSource SetPrinterSource(PrinterSource source);

}  // namespace qv::platform::printing
