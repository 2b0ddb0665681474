#pragma once

#include "automation/parsers/NeighbourRecord.h"

#include <QString>
#include <QStringList>

namespace velmora {

// What a device's version answer tells: its platform and, where the answer carries it, its host name.
struct DeviceVersion
{
    Platform platform = Platform::Unknown;
    QString hostname;

    bool operator==(const DeviceVersion &) const = default;
};

// The command that gives the version answer: "show version", or "show system" on HPE ProCurve and AOS-CX.
QString versionCommand(Platform platform);

// Reads "show version" (IOS, IOS-XE, NX-OS, IOS-XR, EOS, Junos) or "show system" (ProCurve, AOS-CX). EOS and
// newer IOS-XR print no host name; the host name is then empty and comes from the prompt or "show hostname".
DeviceVersion readDeviceVersion(const QStringList &lines);

// The host name in a CLI prompt line: "sw1#", "sw1>", "sw1(config)#", "RP/0/RP0/CPU0:r1#", "user@r1>", with or
// without an echoed command after it; empty when the line is no prompt.
QString hostnameFromPrompt(const QString &line);

// The host name in an answer to "show hostname" ("Hostname: x" with an "FQDN:" line on EOS, or the bare name).
QString hostnameFromShowHostname(const QStringList &lines);

} // namespace velmora
