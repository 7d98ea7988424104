// What the reports applications need before a report opens: the engine, the prepared
// pages, the report objects, the database components, the script classes and the
// preview window. The qvoffice entry and the tests call it once.
#pragma once

namespace qv::apps::reports {

void RegisterReportHost();

}  // namespace qv::apps::reports
