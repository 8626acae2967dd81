#include "domain/device.h"

Device::Device() : isEncrypted(0), unlocked(false), backup(nullptr), analyzed(false), views() {}

Device::~Device() = default;
