// The optional content configuration and the visibility of groups, membership
// dictionaries and visibility expressions.
#include "pdf/model/optional_content.h"

#include <vector>

#include "pdf/objects/dictionary.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/objects.h"

namespace qv::pdf {

namespace optional_content_detail {

// Expressions nest at most this deep; deeper ones (or cycles) count as visible.
constexpr int32_t kMaxExpressionDepth = 32;

// Null passes through, so the result of a lookup for a missing key can be handed in untested.
PDFBase* ResolveOptional(PDFCustomRepository& repository, PDFBase* value) {
  return value ? repository.ResolveReference(value) : nullptr;
}

// The object number a group is known by: a reference's, or an indirect dictionary's.
int32_t GroupNumber(PDFBase* value) {
  // Zero means no number. GroupNumbers drops it, so it never enters a hidden set and
  // GroupVisible(0) is true.
  if (!value) return 0;
  if (value->ObjectType() == PDFBaseType::IndirectReference) return value->Number();
  return value->ObjectType() == PDFBaseType::Dictionary ? value->Number() : 0;
}

// The group numbers of an array of references (or one reference).
std::vector<int32_t> GroupNumbers(PDFCustomRepository& repository, PDFBase* value) {
  std::vector<int32_t> numbers;
  // The value is resolved only to learn whether it is an array. A single group is numbered from
  // the unresolved value, since the reference itself carries the number. Duplicates are kept.
  PDFBase* resolved = ResolveOptional(repository, value);
  if (resolved && resolved->ObjectType() == PDFBaseType::Array) {
    auto* array = static_cast<PDFArray*>(resolved);
    for (int32_t i = 0; i < array->Count(); ++i)
      if (const int32_t number = GroupNumber(array->Elements(i))) numbers.push_back(number);
  } else if (const int32_t number = GroupNumber(value)) {
    numbers.push_back(number);
  }
  return numbers;
}

// Anything that is not a name, null included, gives a default String, so callers compare the
// result directly without testing the kind first.
core::String NameOf(PDFCustomRepository& repository, PDFBase* value) {
  PDFBase* resolved = ResolveOptional(repository, value);
  return resolved && resolved->ObjectType() == PDFBaseType::Name
             ? static_cast<PDFName*>(resolved)->Value()
             : core::String();
}

// Gives null for a missing value as well as for one of another kind. Callers chain lookups on that
// and test once per level.
PDFDictionary* DictionaryOf(PDFCustomRepository& repository, PDFBase* value) {
  PDFBase* resolved = ResolveOptional(repository, value);
  return resolved && resolved->ObjectType() == PDFBaseType::Dictionary
             ? static_cast<PDFDictionary*>(resolved)
             : nullptr;
}

}  // namespace optional_content_detail

namespace ocd = optional_content_detail;

std::shared_ptr<const PDFOptionalContent> PDFOptionalContent::Read(PDFCustomRepository& repository,
                                                                   const PDFDictionary* catalog) {
  if (!catalog) return nullptr;
  PDFDictionary* properties = ocd::DictionaryOf(repository, catalog->GetValue(u"OCProperties"));
  if (!properties) return nullptr;
  auto content = std::make_shared<PDFOptionalContent>();
  PDFDictionary* configuration = ocd::DictionaryOf(repository, properties->GetValue(u"D"));
  // Properties without a usable "D" still give an object. Both its sets are empty, so each group
  // shows.
  if (!configuration) return content;
  const std::vector<int32_t> groups = ocd::GroupNumbers(repository, properties->GetValue(u"OCGs"));
  std::unordered_set<int32_t> hidden;
  // The order decides: the base state first, then "ON", then "OFF", so a group listed in both ends
  // up hidden. With groups 5, 6 and 7, "BaseState" OFF and "ON" [6], the set is {5, 7}; with "OFF"
  // [6] as well it is {5, 6, 7}. A base state other than OFF starts with nothing hidden.
  if (ocd::NameOf(repository, configuration->GetValue(u"BaseState")) == u"OFF")
    hidden.insert(groups.begin(), groups.end());
  for (const int32_t number : ocd::GroupNumbers(repository, configuration->GetValue(u"ON")))
    hidden.erase(number);
  for (const int32_t number : ocd::GroupNumbers(repository, configuration->GetValue(u"OFF")))
    hidden.insert(number);
  // Screen and print start out equal and part only through the usage applications below, so both
  // must be set before that loop changes them.
  content->hiddenOnScreen_ = hidden;
  content->hiddenInPrint_ = hidden;
  // Usage applications: for the view and print events, a listed group's state comes
  // from its usage dictionary ("View" "ViewState", "Print" "PrintState").
  PDFBase* applications = ocd::ResolveOptional(repository, configuration->GetValue(u"AS"));
  if (applications && applications->ObjectType() == PDFBaseType::Array) {
    auto* list = static_cast<PDFArray*>(applications);
    // Applications run in array order, so a later one overrides an earlier one for the same event
    // and group.
    for (int32_t a = 0; a < list->Count(); ++a) {
      PDFDictionary* application = ocd::DictionaryOf(repository, list->Elements(a));
      if (!application) continue;
      const core::String event = ocd::NameOf(repository, application->GetValue(u"Event"));
      const bool view = event == u"View", print = event == u"Print";
      if (!view && !print) continue;
      const core::String category = view ? u"View" : u"Print";
      // An application counts only when its "Category" names the category of its own event, as an
      // array or as a single name. A View event that lists just "Zoom" changes nothing.
      bool applies = false;
      PDFBase* categories = ocd::ResolveOptional(repository, application->GetValue(u"Category"));
      if (categories && categories->ObjectType() == PDFBaseType::Array) {
        auto* names = static_cast<PDFArray*>(categories);
        for (int32_t c = 0; c < names->Count(); ++c)
          applies = applies || ocd::NameOf(repository, names->Elements(c)) == category;
      } else {
        applies = ocd::NameOf(repository, categories) == category;
      }
      if (!applies) continue;
      // A reference, so the edits below land in the member set of this event alone. A group hidden
      // by "OFF" whose "PrintState" is ON stays hidden on screen but prints.
      std::unordered_set<int32_t>& target =
          view ? content->hiddenOnScreen_ : content->hiddenInPrint_;
      for (const int32_t number : ocd::GroupNumbers(repository, application->GetValue(u"OCGs"))) {
        PDFDictionary* group = repository.GetDictionary(number);
        PDFDictionary* usage =
            group ? ocd::DictionaryOf(repository, group->GetValue(u"Usage")) : nullptr;
        PDFDictionary* kind =
            usage ? ocd::DictionaryOf(repository, usage->GetValue(category)) : nullptr;
        // Without a usage entry for the event the group keeps the state it got from the base state
        // and the two lists.
        if (!kind) continue;
        const core::String state =
            ocd::NameOf(repository, kind->GetValue(view ? u"ViewState" : u"PrintState"));
        // A state that is neither ON nor OFF leaves the set as it is.
        if (state == u"ON")
          target.erase(number);
        else if (state == u"OFF")
          target.insert(number);
      }
    }
  }
  return content;
}

// The sets hold hidden groups only, so a number that was never listed counts as visible.
bool PDFOptionalContent::GroupVisible(int32_t number, bool printing) const {
  return !(printing ? hiddenInPrint_ : hiddenOnScreen_).contains(number);
}

bool PDFOptionalContent::IsVisible(PDFCustomRepository& repository, PDFBase* value,
                                   bool printing) const {
  return Evaluate(repository, value, printing, 0);
}

bool PDFOptionalContent::Evaluate(PDFCustomRepository& repository, PDFBase* value, bool printing,
                                  int32_t depth) const {
  // Depths 0 to 32 are evaluated and 33 gives true, which ends a cycle of expressions. Beneath a
  // "Not" that true is inverted like any other result.
  if (!value || depth > ocd::kMaxExpressionDepth) return true;
  PDFBase* resolved = ocd::ResolveOptional(repository, value);
  if (!resolved) return true;
  if (resolved->ObjectType() == PDFBaseType::Array) {
    // A visibility expression: /And, /Or or /Not and its operands.
    auto* expression = static_cast<PDFArray*>(resolved);
    // An operator without an operand decides nothing, so the content shows.
    if (expression->Count() < 2) return true;
    const core::String op = ocd::NameOf(repository, expression->Elements(0));
    // Only the first operand of "Not" is read; further ones are ignored.
    if (op == u"Not") return !Evaluate(repository, expression->Elements(1), printing, depth + 1);
    const bool all = op == u"And";
    if (!all && op != u"Or") return true;
    // Both operators stop at the first operand that settles the result: a hidden one for "And", a
    // visible one for "Or". If none does, "And" is true and "Or" is false, which is just the value
    // of all.
    for (int32_t i = 1; i < expression->Count(); ++i) {
      const bool visible = Evaluate(repository, expression->Elements(i), printing, depth + 1);
      if (all && !visible) return false;
      if (!all && visible) return true;
    }
    return all;
  }
  if (resolved->ObjectType() != PDFBaseType::Dictionary) return true;
  auto* dictionary = static_cast<PDFDictionary*>(resolved);
  const core::String type = ocd::NameOf(repository, dictionary->GetValue(u"Type"));
  // The number is taken from value, not resolved, because a group is known by its reference. A
  // dictionary of any type but "OCMD" is treated as a group.
  if (type != u"OCMD") return GroupVisible(ocd::GroupNumber(value), printing);
  // An expression takes precedence: once "VE" is present, "OCGs" and "P" are not looked at.
  if (PDFBase* expression = dictionary->GetValue(u"VE"))
    return Evaluate(repository, expression, printing, depth + 1);
  const std::vector<int32_t> groups = ocd::GroupNumbers(repository, dictionary->GetValue(u"OCGs"));
  // Without this an empty list would fall to the last policy, where 0 > 0 would hide the content.
  if (groups.empty()) return true;
  // With one group on and one off, on is 1 of 2: "AllOn" is false, "AnyOff" true, "AllOff" false,
  // and the fallback, at least one on, true. A group listed twice counts twice on both sides of
  // the comparison, which changes none of the four answers.
  size_t on = 0;
  for (const int32_t number : groups) on += GroupVisible(number, printing) ? 1 : 0;
  const core::String policy = ocd::NameOf(repository, dictionary->GetValue(u"P"));
  if (policy == u"AllOn") return on == groups.size();
  if (policy == u"AnyOff") return on < groups.size();
  if (policy == u"AllOff") return on == 0;
  return on > 0;
}

}  // namespace qv::pdf
