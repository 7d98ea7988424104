// The charts manager's list.
#include "olap/slice/charts_manager.h"

#include <algorithm>

namespace qv::olap {

void ChartsManager::Remove(IChart* chart) {
  charts_.erase(std::remove(charts_.begin(), charts_.end(), chart), charts_.end());
}

}  // namespace qv::olap
