#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace velmora::test {

// Three network namespaces made by the test, so that real ICMP never leaves the machine:
//   prober (10.201.1.1, answers no echo requests itself, unprivileged ping allowed for every group)
//   -- router (10.201.1.2 / 10.201.2.1, forwards, 10.201.9.0/24 unreachable)
//   -- host (10.201.2.2, answers).
// The test's main thread enters the prober namespace; everything is removed again at the end.
class NetnsLab
{
public:
    static constexpr const char *RouterNear = "10.201.1.2";
    static constexpr const char *Host = "10.201.2.2";
    static constexpr const char *Unreachable = "10.201.9.5";

    NetnsLab()
    {
        const QString tag = QString::number(QCoreApplication::applicationPid());
        m_prober = QStringLiteral("vnt-p-") + tag;
        m_router = QStringLiteral("vnt-r-") + tag;
        m_host = QStringLiteral("vnt-h-") + tag;
        m_ok = build();
        if (!m_ok && m_why.isEmpty())
            m_why = QStringLiteral("could not set up the test network namespaces (needs root and iproute2)");
    }

    ~NetnsLab()
    {
        if (m_home >= 0) {
            ::setns(m_home, CLONE_NEWNET);
            ::close(m_home);
        }
        for (const QString &ns : {m_prober, m_router, m_host})
            QProcess::execute(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("del"), ns});
    }

    bool isReady() const { return m_ok; }
    QString whyNot() const { return m_why; }

private:
    bool ip(const QString &ns, const QString &command)
    {
        QStringList arguments{QStringLiteral("-n"), ns};
        arguments += command.split(u' ');
        return QProcess::execute(QStringLiteral("ip"), arguments) == 0;
    }

    bool sysctl(const QString &ns, const QString &setting)
    {
        return QProcess::execute(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("exec"), ns,
                                                        QStringLiteral("sysctl"), QStringLiteral("-qw"), setting}) == 0;
    }

    bool build()
    {
        if (::geteuid() != 0) {
            m_why = QStringLiteral("network namespaces need root");
            return false;
        }
        for (const QString &ns : {m_prober, m_router, m_host}) {
            if (QProcess::execute(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("add"), ns}) != 0)
                return false;
            if (!ip(ns, QStringLiteral("link set lo up")))
                return false;
        }
        const bool linked = ip(m_prober, QStringLiteral("link add pr0 type veth peer name rp0 netns ") + m_router) &&
                            ip(m_router, QStringLiteral("link add rh0 type veth peer name hr0 netns ") + m_host) &&
                            ip(m_prober, QStringLiteral("addr add 10.201.1.1/24 dev pr0")) &&
                            ip(m_prober, QStringLiteral("link set pr0 up")) &&
                            ip(m_prober, QStringLiteral("route add default via 10.201.1.2")) &&
                            ip(m_router, QStringLiteral("addr add 10.201.1.2/24 dev rp0")) &&
                            ip(m_router, QStringLiteral("addr add 10.201.2.1/24 dev rh0")) &&
                            ip(m_router, QStringLiteral("link set rp0 up")) &&
                            ip(m_router, QStringLiteral("link set rh0 up")) &&
                            ip(m_router, QStringLiteral("route add unreachable 10.201.9.0/24")) &&
                            ip(m_host, QStringLiteral("addr add 10.201.2.2/24 dev hr0")) &&
                            ip(m_host, QStringLiteral("link set hr0 up")) &&
                            ip(m_host, QStringLiteral("route add default via 10.201.2.1"));
        const bool tuned = linked && sysctl(m_router, QStringLiteral("net.ipv4.ip_forward=1")) &&
                           sysctl(m_prober, QStringLiteral("net.ipv4.icmp_echo_ignore_all=1")) &&
                           sysctl(m_prober, QStringLiteral("net.ipv4.ping_group_range=0 2147483647"));
        if (!tuned)
            return false;
        m_home = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        const QByteArray path = QByteArrayLiteral("/run/netns/") + m_prober.toLocal8Bit();
        const int target = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        const bool entered = m_home >= 0 && target >= 0 && ::setns(target, CLONE_NEWNET) == 0;
        if (target >= 0)
            ::close(target);
        return entered;
    }

    QString m_prober, m_router, m_host, m_why;
    int m_home = -1;
    bool m_ok = false;
};

} // namespace velmora::test
