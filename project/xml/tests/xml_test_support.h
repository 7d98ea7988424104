// Helpers of the project document tests: the embedded fixtures, saving and loading
// through the data model's stream calls, and a model that uses every part of the format.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/stream.h"
#include "project/model/data_model.h"

namespace qv::prj::test {

// The fixture files of project/xml/tests/fixtures by file name.
std::span<const std::uint8_t> FindXmlFixture(std::string_view name);

inline std::string FixtureText(std::string_view name) {
  const std::span<const std::uint8_t> bytes = FindXmlFixture(name);
  return std::string(bytes.begin(), bytes.end());
}

inline std::unique_ptr<GanttControlDataModel> NewDocumentModel() {
  return CreateObject<GanttControlDataModel>();
}

inline std::string SaveText(GanttControlDataModel& model) {
  core::MemoryStream stream;
  model.SaveToStream(stream);
  return std::string(stream.Data().begin(), stream.Data().end());
}

inline void LoadText(GanttControlDataModel& model, std::string_view text) {
  core::MemoryStream stream(text.data(), text.size());
  model.LoadFromStream(stream);
}

// A document around `body`, the children of "Project".
inline std::string Document(std::string_view body) {
  return std::string(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<Project xmlns=\"http://schemas.microsoft.com/project\">") +
         std::string(body) + "</Project>";
}

// A project holding calendars with exceptions and work weeks, an outline, links of every
// type and lag unit, baselines, custom fields with lookup tables, outline codes, WBS
// masks, resources with rates and availability, assignments, timephased data and
// project baselines.
std::unique_ptr<GanttControlDataModel> RichModel();

}  // namespace qv::prj::test
