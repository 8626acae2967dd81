#include "domain/device.h"

Device::Device() : isEncrypted(0), backup(nullptr), analyzed(false), views() {}

Device::~Device() = default;
