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

// Network namespaces made by a test, so that real ICMP never leaves the machine; the test's main thread enters
// one of them, and all of them are removed again at the end.
class NetnsTestbed
{
public:
    // Names get the test's process id, so parallel test programs never share a namespace.
    explicit NetnsTestbed(const QStringList &roles)
    {
        const QString tag = QString::number(QCoreApplication::applicationPid());
        for (const QString &role : roles)
            m_names.append(QStringLiteral("vnt-") + role + u'-' + tag);
    }
    ~NetnsTestbed()
    {
        if (m_home >= 0) {
            ::setns(m_home, CLONE_NEWNET);
            ::close(m_home);
        }
        for (const QString &ns : std::as_const(m_names))
            QProcess::execute(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("del"), ns});
    }

    // Makes every namespace with its loopback up; false (with whyNot()) when not possible here.
    bool create()
    {
        if (::geteuid() != 0) {
            m_why = QStringLiteral("network namespaces need root");
            return false;
        }
        for (const QString &ns : std::as_const(m_names)) {
            if (QProcess::execute(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("add"), ns}) != 0 ||
                !ip(ns, QStringLiteral("link set lo up"))) {
                m_why = QStringLiteral("could not set up the test network namespaces (needs root and iproute2)");
                return false;
            }
        }
        return true;
    }
    QString name(int index) const { return m_names.at(index); }
    QString whyNot() const { return m_why; }

    // One "ip" command in a namespace; "%N" in the text stands for the name of namespace N.
    bool ip(const QString &ns, QString command)
    {
        for (int i = 0; i < m_names.size(); ++i)
            command.replace(QStringLiteral("%") + QString::number(i), m_names.at(i));
        QStringList arguments{QStringLiteral("-n"), ns};
        arguments += command.split(u' ');
        return QProcess::execute(QStringLiteral("ip"), arguments) == 0;
    }
    bool sysctl(const QString &ns, const QString &setting)
    {
        return QProcess::execute(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("exec"), ns,
                                                        QStringLiteral("sysctl"), QStringLiteral("-qw"), setting}) == 0;
    }
    // The calling thread moves into the namespace until the testbed ends.
    bool enter(const QString &ns)
    {
        m_home = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        const QByteArray path = QByteArrayLiteral("/run/netns/") + ns.toLocal8Bit();
        const int target = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        const bool entered = m_home >= 0 && target >= 0 && ::setns(target, CLONE_NEWNET) == 0;
        if (target >= 0)
            ::close(target);
        return entered;
    }

private:
    QStringList m_names;
    QString m_why;
    int m_home = -1;
};

// Three namespaces:
//   prober (10.201.1.1, answers no echo requests itself, unprivileged ping allowed for every group,
//           10.201.8.0/24 refused by its own stack)
//   -- router (10.201.1.2 / 10.201.2.1, forwards, 10.201.9.0/24 unreachable)
//   -- host (10.201.2.2, answers).
// The test's main thread enters the prober namespace.
class NetnsLab
{
public:
    static constexpr const char *RouterNear = "10.201.1.2";
    static constexpr const char *Host = "10.201.2.2";
    static constexpr const char *Unreachable = "10.201.9.5";
    static constexpr const char *LocallyRefused = "10.201.8.5";

    NetnsLab() : m_bed({QStringLiteral("p"), QStringLiteral("r"), QStringLiteral("h")}) { m_ok = build(); }

    bool isReady() const { return m_ok; }
    QString whyNot() const
    {
        return m_bed.whyNot().isEmpty() ? QStringLiteral("could not build the test network") : m_bed.whyNot();
    }
    // A sysctl inside the prober namespace, such as its ping_group_range.
    bool proberSysctl(const QString &setting) { return m_bed.sysctl(m_bed.name(0), setting); }

private:
    bool build()
    {
        if (!m_bed.create())
            return false;
        const QString prober = m_bed.name(0), router = m_bed.name(1), host = m_bed.name(2);
        const bool linked = m_bed.ip(prober, QStringLiteral("link add pr0 type veth peer name rp0 netns %1")) &&
                            m_bed.ip(router, QStringLiteral("link add rh0 type veth peer name hr0 netns %2")) &&
                            m_bed.ip(prober, QStringLiteral("addr add 10.201.1.1/24 dev pr0")) &&
                            m_bed.ip(prober, QStringLiteral("link set pr0 up")) &&
                            m_bed.ip(prober, QStringLiteral("route add default via 10.201.1.2")) &&
                            m_bed.ip(prober, QStringLiteral("route add unreachable 10.201.8.0/24")) &&
                            m_bed.ip(router, QStringLiteral("addr add 10.201.1.2/24 dev rp0")) &&
                            m_bed.ip(router, QStringLiteral("addr add 10.201.2.1/24 dev rh0")) &&
                            m_bed.ip(router, QStringLiteral("link set rp0 up")) &&
                            m_bed.ip(router, QStringLiteral("link set rh0 up")) &&
                            m_bed.ip(router, QStringLiteral("route add unreachable 10.201.9.0/24")) &&
                            m_bed.ip(host, QStringLiteral("addr add 10.201.2.2/24 dev hr0")) &&
                            m_bed.ip(host, QStringLiteral("link set hr0 up")) &&
                            m_bed.ip(host, QStringLiteral("route add default via 10.201.2.1"));
        return linked && m_bed.sysctl(router, QStringLiteral("net.ipv4.ip_forward=1")) &&
               m_bed.sysctl(prober, QStringLiteral("net.ipv4.icmp_echo_ignore_all=1")) &&
               m_bed.sysctl(prober, QStringLiteral("net.ipv4.ping_group_range=0 2147483647")) && m_bed.enter(prober);
    }

    NetnsTestbed m_bed;
    bool m_ok = false;
};

// Two routers on the prober's segment, where the first one redirects:
//   prober (10.202.1.10, default route via the first router, redirects not taken, unprivileged ping allowed)
//   == segment 10.202.1.0/24 (a bridge in the first router) ==
//   first router (10.202.1.1, forwards, reaches 10.202.2.0/24 via the second router on the same segment)
//   second router (10.202.1.2 / 10.202.2.1, forwards) -- host (10.202.2.2, answers).
// The first router forwards the prober's packets for the host and also sends it an ICMP redirect; the prober
// keeps its route, so every test step meets a redirect again.
class RedirectLab
{
public:
    static constexpr const char *FirstRouter = "10.202.1.1";
    static constexpr const char *SecondRouter = "10.202.1.2";
    static constexpr const char *Host = "10.202.2.2";

    RedirectLab() : m_bed({QStringLiteral("rp"), QStringLiteral("ra"), QStringLiteral("rb"), QStringLiteral("rh")})
    {
        m_ok = build();
    }

    bool isReady() const { return m_ok; }
    QString whyNot() const
    {
        return m_bed.whyNot().isEmpty() ? QStringLiteral("could not build the test network") : m_bed.whyNot();
    }

private:
    bool build()
    {
        if (!m_bed.create())
            return false;
        const QString prober = m_bed.name(0), first = m_bed.name(1), second = m_bed.name(2), host = m_bed.name(3);
        const QStringList firstRouter{
            QStringLiteral("link add br0 type bridge"),
            QStringLiteral("link add pa0 type veth peer name ap0 netns %0"),
            QStringLiteral("link add ba0 type veth peer name ab0 netns %2"),
            QStringLiteral("link set pa0 master br0"),
            QStringLiteral("link set ba0 master br0"),
            QStringLiteral("addr add 10.202.1.1/24 dev br0"),
            QStringLiteral("link set br0 up"),
            QStringLiteral("link set pa0 up"),
            QStringLiteral("link set ba0 up"),
            QStringLiteral("route add 10.202.2.0/24 via 10.202.1.2"),
        };
        for (const QString &command : firstRouter) {
            if (!m_bed.ip(first, command))
                return false;
        }
        const bool linked = m_bed.ip(prober, QStringLiteral("addr add 10.202.1.10/24 dev ap0")) &&
                            m_bed.ip(prober, QStringLiteral("link set ap0 up")) &&
                            m_bed.ip(prober, QStringLiteral("route add default via 10.202.1.1")) &&
                            m_bed.ip(second, QStringLiteral("link add bh0 type veth peer name hb0 netns %3")) &&
                            m_bed.ip(second, QStringLiteral("addr add 10.202.1.2/24 dev ab0")) &&
                            m_bed.ip(second, QStringLiteral("addr add 10.202.2.1/24 dev bh0")) &&
                            m_bed.ip(second, QStringLiteral("link set ab0 up")) &&
                            m_bed.ip(second, QStringLiteral("link set bh0 up")) &&
                            m_bed.ip(host, QStringLiteral("addr add 10.202.2.2/24 dev hb0")) &&
                            m_bed.ip(host, QStringLiteral("link set hb0 up")) &&
                            m_bed.ip(host, QStringLiteral("route add default via 10.202.2.1"));
        return linked && m_bed.sysctl(first, QStringLiteral("net.ipv4.ip_forward=1")) &&
               m_bed.sysctl(first, QStringLiteral("net.ipv4.conf.all.send_redirects=1")) &&
               m_bed.sysctl(first, QStringLiteral("net.ipv4.conf.br0.send_redirects=1")) &&
               m_bed.sysctl(second, QStringLiteral("net.ipv4.ip_forward=1")) &&
               m_bed.sysctl(prober, QStringLiteral("net.ipv4.conf.all.accept_redirects=0")) &&
               m_bed.sysctl(prober, QStringLiteral("net.ipv4.conf.ap0.accept_redirects=0")) &&
               m_bed.sysctl(prober, QStringLiteral("net.ipv4.icmp_echo_ignore_all=1")) &&
               m_bed.sysctl(prober, QStringLiteral("net.ipv4.ping_group_range=0 2147483647")) && m_bed.enter(prober);
    }

    NetnsTestbed m_bed;
    bool m_ok = false;
};

} // namespace velmora::test
