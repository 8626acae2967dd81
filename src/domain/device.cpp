#include "domain/device.h"

Device::Device() : isEncrypted(0), backup(nullptr), lists(), views() {}
