// TObject for scripts: a plain construction, freeing an object and its class name.
#include "reports/script/library/base_classes.h"

#include "platform/components/object.h"
#include "reports/script/messages.h"
#include "reports/script/script.h"

namespace qv::script::library {

namespace base_classes {

class BaseClassesModule : public RTTIModule {
 public:
  explicit BaseClassesModule(Script& script) : RTTIModule(script) {
    ClassVariable* object = script.AddClass(u"TObject", u"");
    if (!object) return;
    object->AddConstructor(
        u"constructor Create",
        CallMethodEvent([](HostObject*, const String&, const String&, std::vector<Variant>&) {
          return ValueOfObject(new platform::components::Object);
        }));
    object->AddMethod(u"procedure Free", CallMethodEvent([](HostObject* instance, const String&,
                                                            const String&, std::vector<Variant>&) {
                        delete instance;
                        return Variant(0);
                      }));
    object->AddMethod(u"function ClassName: String",
                      CallMethodEvent([](HostObject* instance, const String& className,
                                         const String&, std::vector<Variant>&) {
                        return Variant(instance ? instance->ClassName() : className);
                      }));
  }
};

}  // namespace base_classes

void RegisterBaseClasses() {
  static const char key = 0;
  AddRTTIModule(&key,
                [](Script& s) { return std::make_unique<base_classes::BaseClassesModule>(s); });
}

}  // namespace qv::script::library
