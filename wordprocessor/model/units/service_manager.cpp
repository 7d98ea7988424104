// The per-document service registry.
#include "wordprocessor/model/units/service_manager.h"

namespace qv::wp {

// Keeps one map from interface type to an entry that holds a service and, while creation is
// deferred, its creator. Every registration ends in AddEntry, which leaves an existing entry alone
// and raises the change event only when one was added; removal raises it only when one was erased.
// A lookup that meets a creator runs it and stores the result in the entry without raising the
// event.
bool ServiceManager::ServiceExists(ServiceType serviceType) const {
  return services_.count(serviceType) != 0;
}

std::vector<ServiceType> ServiceManager::Services() const {
  std::vector<ServiceType> types;
  types.reserve(services_.size());
  for (const auto& entry : services_) types.push_back(entry.first);
  return types;
}

std::shared_ptr<void> ServiceManager::GetService(ServiceType serviceType) {
  const auto it = services_.find(serviceType);
  if (it == services_.end()) return nullptr;
  if (!it->second.Creator) return it->second.Service;
  // The creator may touch the registry, so hold it and look the entry up again.
  const auto creator = it->second.Creator;
  std::shared_ptr<void> created = creator->CreateService(*this, serviceType);
  if (!created) return nullptr;
  const auto again = services_.find(serviceType);
  // If the creator removed the entry or registered another one meanwhile, that change stands; the
  // caller still receives the new service, but it is not stored.
  if (again != services_.end() && again->second.Creator == creator) {
    again->second.Service = created;
    // Without a creator the next lookup returns the stored service directly, so a successful
    // creation runs once per entry.
    again->second.Creator.reset();
  }
  return created;
}

void ServiceManager::AddEntry(ServiceType serviceType, Entry entry) {
  if (!services_.try_emplace(serviceType, std::move(entry)).second) return;
  RaiseServiceListChanged();
}

void ServiceManager::AddService(ServiceType serviceType, std::shared_ptr<void> serviceInstance) {
  AddEntry(serviceType, Entry{std::move(serviceInstance), nullptr});
}

void ServiceManager::AddService(ServiceType serviceType, std::shared_ptr<void> serviceInstance,
                                bool /*promote*/) {
  AddService(serviceType, std::move(serviceInstance));
}

void ServiceManager::AddService(ServiceType serviceType,
                                std::shared_ptr<IServiceCreatorCallback> callback) {
  // The duplicate check comes before GetInstance, so a callback for a type already registered is
  // never asked for its interface.
  if (!callback || ServiceExists(serviceType)) return;
  std::shared_ptr<void> instance = callback->GetInstance();
  AddEntry(serviceType, Entry{std::move(instance), std::move(callback)});
}

void ServiceManager::AddService(ServiceType serviceType,
                                std::shared_ptr<IServiceCreatorCallback> callback,
                                bool /*promote*/) {
  AddService(serviceType, std::move(callback));
}

void ServiceManager::RemoveService(ServiceType serviceType) {
  if (services_.erase(serviceType) == 0) return;
  RaiseServiceListChanged();
}

void ServiceManager::RemoveService(ServiceType serviceType, bool /*promote*/) {
  RemoveService(serviceType);
}

void ServiceManager::RaiseServiceListChanged() {
  if (!ServiceListChanged.Empty()) ServiceListChanged.Invoke(this);
}

}  // namespace qv::wp
