#pragma once

#include "automation/parsers/NeighbourRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A made-up network for tests and benchmarks: devices of several platforms and the links between them, and the
// answers each device would give to its version and neighbour commands, written in that platform's format.
namespace velmora::lab {

struct LabDevice
{
    QString hostname;
    Platform platform = Platform::Unknown;
    QString ipv4; // management address; empty when the device advertises none
    QString ipv6;
};

struct LabLink
{
    int a = 0; // device indexes
    int b = 0;
    QString aInterface; // names in each device's own long form
    QString bInterface;
    QString aBundle; // the bundle each end is a member of, if any
    QString bBundle;
};

struct LabTopology
{
    QList<LabDevice> devices;
    QList<LabLink> links;

    int indexOf(const QString &hostname) const;
};

// Reads a description with one item per line ("#" starts a comment):
//   device <hostname> <platform> <ipv4 or -> [ipv6=<address>]
//   link <hostname> <interface> <hostname> <interface> [bundle=<bundle at a>/<bundle at b>]
// Platforms are named as platformKey() names them. False with a message naming the line on a mistake.
bool readTopology(const QString &text, LabTopology *topology, QString *error);

// A mixed network of the given size: every platform in turn, a tree of links plus some cross links and bundles
// of two parallel links, some devices without a management address and some with IPv6 only. The same seed
// gives the same network.
LabTopology mixedTopology(int devices, quint32 seed);

// One command and the device's answer to it (LF line ends).
struct LabAnswer
{
    QString command;
    QByteArray text;
};

// Every answer of one device: the version answer ("show hostname" too on EOS), "sh cdp neigh detail" /
// "show cdp neighbors detail" on the Cisco platforms (listing only Cisco neighbours), the platform's LLDP
// neighbour command, and on Junos "show lldp neighbors interface X" for each of its links.
QList<LabAnswer> deviceAnswers(const LabTopology &topology, int device);

// The neighbours of one device as its answer to the protocol's command lists them: one record per link end,
// with the interface names as given in the topology and only the fields that platform's answer carries
// (the Junos table has no addresses, AOS-CX gives one address, CDP lists Cisco neighbours only).
NeighbourRecords expectedNeighbours(const LabTopology &topology, int device, bool cdp);

} // namespace velmora::lab
