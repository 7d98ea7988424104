// The OLE object: an embedded document kept as the bytes it was stored with. There is no
// OLE server here: the bytes read from a template, a prepared page or a blob field are
// written back unchanged, and the object draws the OLE symbol in every size mode.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/components/persistent.h"
#include "reports/model/views/view.h"

namespace qv::report {

enum class OleSizeMode : uint8_t { fsmClip, fsmScale, fsmAutoSize };

// What scripts reach as the object's container. Creating an object from a file needs an
// OLE server, which there is none of: it raises "not supported".
class OleContainer : public platform::components::Persistent {
 public:
  String ClassName() const override { return u"TOleContainer"; }
  void CreateObjectFromFile(const String& fileName, bool iconic);
};

class OleView : public StyledView {
 public:
  explicit OleView(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;

  OleSizeMode SizeMode = OleSizeMode::fsmClip;
  bool Stretched = false;
  long double Zoom = 1;
  // The stored object's bytes; empty for none.
  const std::vector<uint8_t>& OleData() const { return ole_; }
  void SetOleData(std::vector<uint8_t> bytes) { ole_ = std::move(bytes); }
  bool IsEMFExportable() const override { return false; }
  report::OleContainer& OleContainer() { return container_; }

  // A data field's blob becomes the object.
  void GetData() override;
  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;
  // "OLE": written only when there is an object.
  void DefineProperties(platform::components::Filer& filer) override;

 private:
  std::vector<uint8_t> ole_;
  report::OleContainer container_;
};

// Registers the OLE object for templates and the palette.
void RegisterOleObject();

}  // namespace qv::report
