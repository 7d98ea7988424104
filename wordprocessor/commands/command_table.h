// The table from command id to command class that the inner control keeps: a flat array of
// class records by the id's ordinal, at most one per id, a later registration replacing an
// earlier one; and the step that fills it with the engine's commands in their batches.
#pragma once

#include <array>
#include <memory>

#include "wordprocessor/commands/command.h"

namespace qv::wp {

// A command class as the table holds it: its id, a factory over the control and its
// class-level texts and image.
struct RichTextCommandClass {
  RichTextCommandId Id = RichTextCommandId::None;
  std::unique_ptr<RichTextCommand> (*Create)(IRichTextControl* control) = nullptr;
  core::String (*GetMenuCaption)() = nullptr;
  core::String (*GetDescription)() = nullptr;
  core::String (*GetImageName)() = nullptr;
};

// The record of a concrete command class (one per class, alive for the program).
template <typename T>
const RichTextCommandClass& CommandClassOf() {
  static const RichTextCommandClass record{
      T::Id(),
      [](IRichTextControl* control) -> std::unique_ptr<RichTextCommand> {
        return std::make_unique<T>(control);
      },
      &T::GetMenuCaption, &T::GetDescription, &T::GetImageName};
  return record;
}

class CommandTable {
 public:
  // Adds the class under its id, replacing the entry there.
  void RegisterCommand(const RichTextCommandClass& commandClass);
  template <typename T>
  void RegisterCommand() {
    RegisterCommand(CommandClassOf<T>());
  }
  // Removes the entry under the class's id, whatever class it holds.
  void UnregisterCommand(const RichTextCommandClass& commandClass);
  template <typename T>
  void UnregisterCommand() {
    UnregisterCommand(CommandClassOf<T>());
  }
  // The class registered for the id; null when there is none.
  const RichTextCommandClass* Lookup(RichTextCommandId id) const;
  // A new command of the registered class over the control (the caller owns it); null when
  // the id has no entry.
  std::unique_ptr<RichTextCommand> CreateCommand(RichTextCommandId id,
                                                 IRichTextControl* control) const;
  int32_t Count() const;

 private:
  std::array<const RichTextCommandClass*, kRichTextCommandIdCount> classes_{};
};

// The inner control's populate step: the engine's commands in their batches (selection,
// clipboard and delete; character and paragraph formatting; tables; fields, contents,
// hyperlinks and bookmarks; floating objects; the rest).
void PopulateCommandTable(CommandTable& table);

}  // namespace qv::wp
