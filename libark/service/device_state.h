#ifndef LIBARK_SERVICE_DEVICE_STATE_H
#define LIBARK_SERVICE_DEVICE_STATE_H

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "libark.h"

// What the library keeps of a device beside its C record: the cancel flag and the problem of
// the last read of each kind. Any thread may ask or cancel while another reads.
class DeviceState {
public:
    // The state of device, created on first use; kept alive by the returned pointer even if
    // the device is freed meanwhile.
    static std::shared_ptr<DeviceState> Of(const BackupDevice* device);
    // Drops the state of a device that is being freed.
    static void Forget(const BackupDevice* device);

    void Cancel() { cancelled_.store(true); }
    void Resume() { cancelled_.store(false); }
    const std::atomic<bool>& CancelFlag() const { return cancelled_; }

    // The problem of the last read of a kind object; empty when it read completely.
    void SetProblem(const void* kind, const std::string& problem);
    std::string Problem(const void* kind) const;

private:
    std::atomic<bool> cancelled_{false};
    mutable std::mutex mutex_;
    std::map<const void*, std::string> problems_;
};

#endif
