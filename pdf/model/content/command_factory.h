// The operator factory: operator strings to the command classes that read them.
#pragma once

#include <mutex>
#include <utility>
#include <vector>

#include "core/strings.h"
#include "pdf/objects/referenced_object.h"

namespace qv::pdf {

class PDFCommandOperandStack;
class PDFCustomCommand;
class PDFResources;

// Builds a command from the operands (popping those it takes) and the resources in force.
using PDFCommandCreator = PDFCustomCommand* (*)(PDFCommandOperandStack& operands,
                                                PDFResources* resources);

// One per process, filled with the standard operators on first use. Names compare
// exactly ("TJ" and "Tj" differ); the first class registered under a name keeps it.
// Registration happens before content is parsed, so lookups take no lock.
class PDFCommandFactory {
 public:
  static PDFCommandFactory& Instance();

  void RegisterCommand(core::StringView name, PDFCommandCreator creator);
  template <class Command>
  void RegisterCommand() {
    RegisterCommand(Command::kOperator, &CreateCommandOf<Command>);
  }
  void UnregisterCommand(core::StringView name);
  bool IsKnownCommand(core::StringView name) const { return Find(name) != nullptr; }
  // A new command of the name's class, or null for an empty or unknown name.
  Ref<PDFCustomCommand> CreateCommand(core::StringView name, PDFCommandOperandStack& operands,
                                      PDFResources* resources) const;

 private:
  PDFCommandFactory() = default;
  PDFCommandCreator Find(core::StringView name) const;
  template <class Command>
  static PDFCustomCommand* CreateCommandOf(PDFCommandOperandStack& operands,
                                           PDFResources* resources) {
    return new Command(operands, resources);
  }
  void RegisterStandardCommands();

  // Sorted by name, for a binary search.
  std::vector<std::pair<core::String, PDFCommandCreator>> creators_;
};

}  // namespace qv::pdf
