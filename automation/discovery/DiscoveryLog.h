#pragma once

#include "automation/discovery/DiscoveryResult.h"

#include <QByteArray>
#include <QString>

namespace velmora::discovery {

// The device list of a walk as CSV: address, host name, platform, version, account, state, neighbours found;
// one row per device in the order found, a header first, CR LF line ends.
QByteArray discoveryCsv(const DiscoveryResult &result);
bool writeDiscoveryCsv(const QString &path, const DiscoveryResult &result, QString *error = nullptr);

// The platform's name for people ("Cisco IOS", "Juniper Junos", ...); empty when unknown.
QString platformTitle(Platform platform);

} // namespace velmora::discovery
