#include "device_state.h"

#include <unordered_map>

namespace {

std::mutex g_statesMutex;

std::unordered_map<const BackupDevice*, std::shared_ptr<DeviceState>>& States() {
    static std::unordered_map<const BackupDevice*, std::shared_ptr<DeviceState>> states;
    return states;
}

}  // namespace

std::shared_ptr<DeviceState> DeviceState::Of(const BackupDevice* device) {
    std::lock_guard<std::mutex> lock(g_statesMutex);
    std::shared_ptr<DeviceState>& state = States()[device];
    if (!state) state = std::make_shared<DeviceState>();
    return state;
}

void DeviceState::Forget(const BackupDevice* device) {
    std::lock_guard<std::mutex> lock(g_statesMutex);
    States().erase(device);
}

void DeviceState::SetProblem(const void* kind, const std::string& problem) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (problem.empty()) {
        problems_.erase(kind);
    } else {
        problems_[kind] = problem;
    }
}

std::string DeviceState::Problem(const void* kind) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = problems_.find(kind);
    return found != problems_.end() ? found->second : std::string();
}
