// The ten applications of the suite, as the shell's table of connector factories knows
// them.
#pragma once

namespace qv::shell {
class ConnectorFactories;
}

namespace qv::apps {

// Registers the record and connector factory of every application under its code (the
// report viewer and designer share one connector, made in the matching mode).
void RegisterApplications(shell::ConnectorFactories& factories);

}  // namespace qv::apps
