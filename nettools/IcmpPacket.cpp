/*
 * Builds ICMPv4 echo requests and reads received echo replies and ICMP errors, all over byte
 * arrays with big-endian fields. readIpPacket() strips the IPv4 header that a raw socket delivers
 * and passes the rest to readIcmpMessage(). For an error message, readIcmpMessage() finds the echo
 * request quoted inside it and returns that request's identifier and sequence.
 */
#include "nettools/IcmpPacket.h"

namespace velmora::icmp {

namespace {

quint8 byteAt(const QByteArray &bytes, int index)
{
    return static_cast<quint8>(bytes.at(index));
}

quint16 word16(const QByteArray &bytes, int index)
{
    return static_cast<quint16>(byteAt(bytes, index) << 8 | byteAt(bytes, index + 1));
}

void putWord16(QByteArray &bytes, int index, quint16 value)
{
    bytes[index] = static_cast<char>(value >> 8);
    bytes[index + 1] = static_cast<char>(value & 0xff);
}

// Length of the IPv4 header at the start of bytes, 0 when it is not a plausible IPv4 header.
int ipHeaderLength(const QByteArray &bytes)
{
    // The high nibble of the first byte must be version 4, and 20 bytes is the smallest IPv4
    // header.
    if (bytes.size() < 20 || (byteAt(bytes, 0) >> 4) != 4)
        return 0;
    // The low nibble counts 32-bit words: 0x45 gives 5 × 4 = 20 bytes.
    const int length = (byteAt(bytes, 0) & 0x0f) * 4;
    return length >= 20 && length <= bytes.size() ? length : 0;
}

bool isErrorType(int type)
{
    return type == TypeDestinationUnreachable || type == TypeSourceQuench || type == TypeRedirect ||
           type == TypeTimeExceeded || type == TypeParameterProblem;
}

} // namespace

quint16 checksum(const QByteArray &bytes)
{
    quint32 sum = 0;
    int i = 0;
    // This is the one's-complement sum of 16-bit words; an odd final byte counts as the high byte
    // of a word padded with zero.
    for (; i + 1 < bytes.size(); i += 2)
        sum += word16(bytes, i);
    if (i < bytes.size())
        sum += static_cast<quint32>(byteAt(bytes, i)) << 8;
    // Carries are folded back into the low 16 bits: 0x1fffe becomes 0xfffe + 1 = 0xffff.
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return static_cast<quint16>(~sum & 0xffff);
}

QByteArray echoRequest(quint16 identifier, quint16 sequence)
{
    // The array starts zero-filled, so the code is 0 and the checksum field is zero while the sum
    // is computed.
    QByteArray message(HeaderSize + PayloadSize, '\0');
    message[0] = static_cast<char>(TypeEchoRequest);
    putWord16(message, 4, identifier);
    putWord16(message, 6, sequence);
    for (int i = 0; i < PayloadSize; ++i)
        message[HeaderSize + i] = static_cast<char>('a' + i % 23);
    putWord16(message, 2, checksum(message));
    return message;
}

std::optional<EchoMatch> readIcmpMessage(const QByteArray &message)
{
    if (message.size() < HeaderSize)
        return std::nullopt;
    const int type = byteAt(message, 0);
    const int code = byteAt(message, 1);
    if (type == TypeEchoReply)
        return EchoMatch{type, code, word16(message, 4), word16(message, 6)};
    if (!isErrorType(type))
        return std::nullopt;
    // An error quotes the IP header and the first 8 bytes of the packet that caused it.
    const QByteArray quoted = message.mid(HeaderSize);
    const int quotedHeader = ipHeaderLength(quoted);
    // Byte 9 of the quoted IP header is its protocol, where 1 is ICMP, and the 8 ICMP header bytes
    // must follow that header.
    if (quotedHeader == 0 || byteAt(quoted, 9) != 1 || quoted.size() < quotedHeader + HeaderSize)
        return std::nullopt;
    // An error is kept only when the packet it quotes was an echo request.
    if (byteAt(quoted, quotedHeader) != TypeEchoRequest)
        return std::nullopt;
    return EchoMatch{type, code, word16(quoted, quotedHeader + 4), word16(quoted, quotedHeader + 6)};
}

std::optional<EchoMatch> readIpPacket(const QByteArray &packet, quint32 *sourceAddress)
{
    const int header = ipHeaderLength(packet);
    if (header == 0 || byteAt(packet, 9) != 1)
        return std::nullopt;
    // Bytes 12 to 15 are the source address, assembled in host order.
    if (sourceAddress)
        *sourceAddress = static_cast<quint32>(word16(packet, 12)) << 16 | word16(packet, 14);
    return readIcmpMessage(packet.mid(header));
}

ReplyKind replyKind(int type)
{
    switch (type) {
    case TypeEchoReply:
        return ReplyKind::EchoReply;
    case TypeTimeExceeded:
        return ReplyKind::TimeExceeded;
    case TypeDestinationUnreachable:
        return ReplyKind::DestinationUnreachable;
    // Source quench, redirect, parameter problem and any unknown type all map to Other.
    default:
        return ReplyKind::Other;
    }
}

} // namespace velmora::icmp
