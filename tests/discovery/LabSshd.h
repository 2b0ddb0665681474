#pragma once

#include "automation/lab/NeighbourLab.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace velmora::test {

// A whole lab network on loopback: one real OpenSSH server listening on every address of a network namespace
// of the test's own (where every address is loopback), answering each command with what is recorded for the
// address the client connected to. Each 127.x address stands for one device. It logs in TestSshd's test user.
class LabSshd
{
public:
    LabSshd();
    ~LabSshd();

    // Moves this process into a network namespace of its own with loopback up; false where that is not allowed.
    static bool enterOwnNetwork();

    // Addresses whose logins all fail, and whose device never answers; set before start().
    void setRefusingLogins(const QStringList &addresses) { m_refusing = addresses; }
    // The port to listen on; 0 (the default) takes a free one. In a namespace of its own the SSH port 22 is free.
    void setPort(int port) { m_port = port; }
    bool start(QString *whyNot);
    void stop();
    int port() const { return m_port; }
    QString puttyDir() const;

    void serve(const QString &address, const QString &command, const QByteArray &answer, int delayMs = 0);
    // Every device of the lab that has an IPv4 address answers what the lab says it would.
    void serveLab(const lab::LabTopology &topology, int delayMs = 0, const QStringList &except = {});
    // The device at this address lets us in and then never says anything.
    void setSilent(const QString &address);

    // How many times the device at this address answered this command.
    int commandsRun(const QString &address, const QString &command) const;
    // The addresses that any client connected to, as the server logged them.
    QStringList contactedAddresses();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_sshd;
    QByteArray m_log;
    QStringList m_refusing;
    int m_port = 0;
    QByteArray m_savedPuttyDir;
    bool m_hadPuttyDir = false;
};

} // namespace velmora::test
