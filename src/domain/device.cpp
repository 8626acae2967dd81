#include "domain/device.h"

Device::Device() : isEncrypted(0), unlocked(false), backup(nullptr), lists(), views() {}
