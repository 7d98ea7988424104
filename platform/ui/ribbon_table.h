// A host's ribbon as one table: each row puts a control into a group of a tab, a command's
// button large or small (three to a column) or another control as it stands. A button's row
// names the host's action, which the builder binds to it, and the command's name in the
// hosts' table of commands (command_icons.h), from which the button takes its icon and the
// action its shortcut; the row may also give the action's caption, hint and handler. The
// Docs ribbon keeps a table of its own (apps/docs/docs_ribbon.h) for the editor's commands,
// galleries and context tabs.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "core/strings.h"

namespace qv::platform::ui {

class Action;
class Button;
class Ribbon;
class RibbonTab;
class Widget;

enum class RibbonItem : uint8_t {
  Large,    // a large button: its 32-pixel picture above its caption
  Small,    // a small button: its picture beside its caption, three to a column
  Picture,  // a small button showing only its picture (the caption in its tooltip)
  Control,  // another control (a panel, a box), placed as it is
};

// A row, written as {tab, group, item, control, action, command name, caption, hint,
// handler, new column}; the fields after the control may be left out.
struct RibbonRow {
  RibbonRow(const char16_t* tab, const char16_t* group, RibbonItem item, Widget* control,
            Action* command = nullptr, const char16_t* commandName = nullptr,
            const char16_t* caption = nullptr, const char16_t* hint = nullptr,
            std::function<void()> run = {}, bool newColumn = false)
      : Tab(tab),
        Group(group),
        Item(item),
        Control(control),
        Command(command),
        CommandName(commandName),
        Caption(caption),
        Hint(hint),
        Run(std::move(run)),
        NewColumn(newColumn) {}

  const char16_t* Tab;
  const char16_t* Group;
  RibbonItem Item;
  // The row's button (a Button for the button items), not owned.
  Widget* Control;
  // The action the button shows; null for a button of its own (or a control).
  Action* Command;
  // The command's name in the hosts' table of commands ("Save"); null: none.
  const char16_t* CommandName;
  // The action's caption and hint; null keeps them as they are.
  const char16_t* Caption;
  const char16_t* Hint;
  // The action's handler; empty keeps the one it has.
  std::function<void()> Run;
  // A small button that starts a new column though the last one is not full.
  bool NewColumn;
};

// Builds the rows into `ribbon`: a tab for each caption in the order they first appear, a
// group for each of a tab's group captions likewise, and the rows in their order within
// their group. Returns the tabs made, in order.
std::vector<RibbonTab*> BuildRibbon(Ribbon& ribbon, std::span<const RibbonRow> rows);

}  // namespace qv::platform::ui
