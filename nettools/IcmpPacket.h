#pragma once

#include "nettools/EchoResult.h"

#include <QByteArray>

#include <optional>

// Building and reading ICMPv4 echo messages; plain functions over bytes.
namespace velmora::icmp {

constexpr int HeaderSize = 8;
constexpr int PayloadSize = 32;

enum Type : int {
    TypeEchoReply = 0,
    TypeDestinationUnreachable = 3,
    TypeSourceQuench = 4,
    TypeRedirect = 5,
    TypeEchoRequest = 8,
    TypeTimeExceeded = 11,
    TypeParameterProblem = 12,
};

// An incoming message that belongs to one of our echo requests: its type and the identifier and sequence of
// the request it answers (for error messages, those of the request quoted inside).
struct EchoMatch
{
    int type = 0;
    int code = 0;
    quint16 identifier = 0;
    quint16 sequence = 0;
};

quint16 checksum(const QByteArray &bytes);

// An echo request with the 32-byte payload and a valid checksum.
QByteArray echoRequest(quint16 identifier, quint16 sequence);

// Reads an ICMP message (without IP header). Nothing for our own requests and for messages that quote no
// echo request.
std::optional<EchoMatch> readIcmpMessage(const QByteArray &message);

// Reads an IPv4 packet as a raw socket delivers it (IP header first).
std::optional<EchoMatch> readIpPacket(const QByteArray &packet, quint32 *sourceAddress = nullptr);

ReplyKind replyKind(int type);

} // namespace velmora::icmp
