// The table through which the shell knows the applications: for each application code,
// how to make its application record and its connector. The program's entry fills it,
// so the shell never includes an application's own code.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "shell/base_connector.h"

namespace qv::shell {

struct ApplicationFactory {
  std::function<std::unique_ptr<BaseApplicationInfo>()> CreateApplicationInfo;
  // A connector with its window, ready to be configured and shown.
  std::function<std::unique_ptr<BaseConnector>()> CreateConnector;
};

class ConnectorFactories {
 public:
  void Register(int32_t code, ApplicationFactory factory) { table_[code] = std::move(factory); }
  // Null for a code nobody registered.
  const ApplicationFactory* Find(int32_t code) const {
    auto it = table_.find(code);
    return it == table_.end() ? nullptr : &it->second;
  }

 private:
  std::map<int32_t, ApplicationFactory> table_;
};

}  // namespace qv::shell
