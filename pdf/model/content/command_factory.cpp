// The operator factory.
#include "pdf/model/content/command_factory.h"

#include <algorithm>

#include "pdf/model/content/object_operators.h"
#include "pdf/model/content/path_operators.h"
#include "pdf/model/content/state_operators.h"
#include "pdf/model/content/text_operators.h"
#include "pdf/objects/shared_types.h"

namespace qv::pdf {

// Keeps operator names and creator functions in a vector sorted by name, and builds commands
// through it. The first call of Instance makes the factory and fills it with the standard
// commands; the header's template pairs a class's kOperator with a function that news that class.
// Registering, removing and finding share one binary search and one comparison, so each change
// must leave the vector sorted. No lock guards it, so changes must not overlap lookups on other
// threads.
PDFCommandFactory& PDFCommandFactory::Instance() {
  // A local static is initialised once even when threads race here: the others wait until the
  // lambda returns, so none gets a half-filled factory.
  static PDFCommandFactory* factory = [] {
    // Not deleted, so the factory stays usable while other static objects are destroyed at exit.
    auto* created = new PDFCommandFactory();
    created->RegisterStandardCommands();
    return created;
  }();
  return *factory;
}

// The order of these lines has no effect on lookups, as each insertion finds its sorted place; it
// matters only if two classes give the same operator, where the earlier line wins. A class added
// here needs a kOperator and a constructor taking the operand stack and the resources.
void PDFCommandFactory::RegisterStandardCommands() {
  RegisterCommand<PDFBeginTextCommand>();
  RegisterCommand<PDFEndTextCommand>();
  RegisterCommand<PDFSetColorSpaceForStrokingOperationsCommand>();
  RegisterCommand<PDFSetColorSpaceForNonStrokingOperationsCommand>();
  RegisterCommand<PDFSetColorAdvancedForStrokingOperationsCommand>();
  RegisterCommand<PDFSetColorAdvancedForNonStrokingOperationsCommand>();
  RegisterCommand<PDFSetColorForNonStrokingOperationsCommand>();
  RegisterCommand<PDFSetColorForStrokingOperationsCommand>();
  RegisterCommand<PDFSetRGBColorSpaceForStrokingOperationsCommand>();
  RegisterCommand<PDFSetRGBColorSpaceForNonStrokingOperationsCommand>();
  RegisterCommand<PDFSetGrayColorSpaceForNonStrokingOperationsCommand>();
  RegisterCommand<PDFSetGrayColorSpaceForStrokingOperationsCommand>();
  RegisterCommand<PDFSetCMYKColorSpaceForStrokingOperationsCommand>();
  RegisterCommand<PDFSetCMYKColorSpaceForNonStrokingOperationsCommand>();
  RegisterCommand<PDFSetTextFontCommand>();
  RegisterCommand<PDFSetTextHorizontalScalingCommand>();
  RegisterCommand<PDFSetTextLeadingCommand>();
  RegisterCommand<PDFSetTextMatrixCommand>();
  RegisterCommand<PDFSetTextRenderingModeCommand>();
  RegisterCommand<PDFSetTextRiseCommand>();
  RegisterCommand<PDFShowTextCommand>();
  RegisterCommand<PDFShowTextOnNextLine>();
  RegisterCommand<PDFShowTextWithGlyphPositioningCommand>();
  RegisterCommand<PDFPaintXObjectCommand>();
  RegisterCommand<PDFSetCharacterSpacingCommand>();
  RegisterCommand<PDFSetWordSpacingCommand>();
  RegisterCommand<PDFAppendLineSegmentCommand>();
  RegisterCommand<PDFSetLineCapStyleCommand>();
  RegisterCommand<PDFSetLineStyleCommand>();
  RegisterCommand<PDFSetLineWidthCommand>();
  RegisterCommand<PDFSetLineJoinStyleCommand>();
  RegisterCommand<PDFSetFlatnessToleranceCommand>();
  RegisterCommand<PDFSetMiterLimitCommand>();
  RegisterCommand<PDFSetRenderingIntentCommand>();
  RegisterCommand<PDFStartTextLineCommand>();
  RegisterCommand<PDFStartTextLineWithOffsetsCommand>();
  RegisterCommand<PDFStartTextLineWithOffsetsAndLeadingCommand>();
  RegisterCommand<PDFRestoreGraphicsStateCommand>();
  RegisterCommand<PDFSaveGraphicsStateCommand>();
  RegisterCommand<PDFModifyTransformationMatrixCommand>();
  RegisterCommand<PDFEndPathWithoutFillingAndStrokingCommand>();
  RegisterCommand<PDFCloseAndStrokePathCommand>();
  RegisterCommand<PDFCloseFillAndStrokePathUsingEvenOddRuleCommand>();
  RegisterCommand<PDFCloseFillAndStrokePathUsingNonzeroWindingNumberRuleCommand>();
  RegisterCommand<PDFFillAndStrokePathUsingEvenOddRuleCommand>();
  RegisterCommand<PDFFillAndStrokePathUsingNonzeroWindingNumberRuleCommand>();
  RegisterCommand<PDFFillPathUsingEvenOddRuleCommand>();
  RegisterCommand<PDFFillPathUsingNonzeroWindingNumberRuleCommand>();
  RegisterCommand<PDFFillPathObsoleteCommand>();
  RegisterCommand<PDFStrokePathCommand>();
  RegisterCommand<PDFBeginPathCommand>();
  RegisterCommand<PDFClosePathCommand>();
  RegisterCommand<PDFAppendRectangleCommand>();
  RegisterCommand<PDFAppendBezierCurveCommand>();
  RegisterCommand<PDFAppendBezierCurveWithNextControlPointCommand>();
  RegisterCommand<PDFAppendBezierCurveWithPreviousControlPointCommand>();
  RegisterCommand<PDFModifyClippingPathUsingNonzeroWindingNumberRuleCommand>();
  RegisterCommand<PDFModifyClippingPathUsingEvenOddRuleCommand>();
  RegisterCommand<PDFSetGraphicsStateParametersCommand>();
  RegisterCommand<PDFPaintShadingPatternCommand>();
  RegisterCommand<PDFSetCharWidthCommand>();
  RegisterCommand<PDFSetCacheDeviceCommand>();
  RegisterCommand<PDFShowTextOnNextLineWithSpacingCommand>();
}

namespace command_factory_detail {

// Sets an entry against a bare name, so that lower_bound can search without building a pair.
bool NameLess(const std::pair<core::String, PDFCommandCreator>& entry, core::StringView name) {
  return core::StringView(entry.first) < name;
}

}  // namespace command_factory_detail

void PDFCommandFactory::RegisterCommand(core::StringView name, PDFCommandCreator creator) {
  if (name.empty()) return;
  // Finds the entry of that name or, when absent, the place that keeps the order: with "BT" and
  // "ET" held, "CS" lands on "ET" and goes in before it.
  const auto it =
      std::lower_bound(creators_.begin(), creators_.end(), name, command_factory_detail::NameLess);
  // The end is tested before the entry is read, as an empty table gives end. A second registration
  // is dropped silently; to replace a class, unregister its name first.
  if (it != creators_.end() && it->first == name) return;
  creators_.emplace(it, core::String(name), creator);
}

void PDFCommandFactory::UnregisterCommand(core::StringView name) {
  const auto it =
      std::lower_bound(creators_.begin(), creators_.end(), name, command_factory_detail::NameLess);
  if (it != creators_.end() && it->first == name) creators_.erase(it);
}

PDFCommandCreator PDFCommandFactory::Find(core::StringView name) const {
  if (name.empty()) return nullptr;
  const auto it =
      std::lower_bound(creators_.begin(), creators_.end(), name, command_factory_detail::NameLess);
  // The search stops at the first name not less than the one wanted, which may be a different
  // operator, so equality is still checked.
  return it != creators_.end() && it->first == name ? it->second : nullptr;
}

Ref<PDFCustomCommand> PDFCommandFactory::CreateCommand(core::StringView name,
                                                       PDFCommandOperandStack& operands,
                                                       PDFResources* resources) const {
  const PDFCommandCreator creator = Find(name);
  // An unknown name leaves the operand stack untouched, so the caller still has the operands.
  if (!creator) return nullptr;
  return Ref<PDFCustomCommand>(creator(operands, resources));
}

}  // namespace qv::pdf
