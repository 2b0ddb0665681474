/*
 * Runs DeviceWalk against a fake plink in a temporary program folder and checks its signals: one
 * deviceFinished per device carrying that device's answers, then one finished. The walk helper
 * collects answers by job key, so a walk with four sessions can be compared with one that has a
 * single session. highestCount reads and deletes the ext/counts file the fake leaves behind.
 */
#include "automation/DeviceWalk.h"
#include "tests/devices/FakeDevices.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace {

QList<DeviceJob> jobs(int count)
{
    QList<DeviceJob> list;
    for (int i = 1; i <= count; ++i)
        list.append({100 + i, u"127.0.0.%1"_qs.arg(i)});
    return list;
}

// Returns the largest number among the file's lines, or 0 when the file cannot be opened; deleting
// it lets the next walk start a fresh count.
int highestCount(const QString &programDir)
{
    QFile file(QDir(programDir).filePath(u"ext/counts"_qs));
    int highest = 0;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : file.readAll().split('\n'))
            highest = qMax(highest, line.trimmed().toInt());
        file.remove();
    }
    return highest;
}

} // namespace

class DeviceWalkTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void parallelEqualsOneByOne();
    void stopKeepsFinishedDevices();
    void emptyWalkFinishes();
    void refusedDeviceAskedOnce();

private:
    // Returns each key's answer lines, or an empty map when start() refuses or finished misses its
    // 60 s wait.
    QMap<int, QStringList> walk(int sessions, int count);
    QTemporaryDir m_dir;
    RunnerConfig m_config;
};

void DeviceWalkTest::initTestCase()
{
    QVERIFY(test::writeFakePlink(m_dir.path(), "0.2"));
    m_config.programDir = m_dir.path();
    m_config.clientBudgetMs = 20000;
}

QMap<int, QStringList> DeviceWalkTest::walk(int sessions, int count)
{
    DeviceWalk walk(m_config);
    walk.setSessions(sessions);
    QMap<int, QStringList> results;
    connect(&walk, &DeviceWalk::deviceFinished, this, [&](int key, const QList<RemoteAnswer> &answers) {
        QStringList lines;
        for (const RemoteAnswer &a : answers)
            lines += a.lines;
        results.insert(key, lines);
    });
    QSignalSpy finished(&walk, &DeviceWalk::finished);
    QSignalSpy progress(&walk, &DeviceWalk::deviceFinished);
    if (!walk.start(jobs(count), {u"sh int status"_qs, u"sh mac address-table"_qs}, u"admin"_qs, u"pw"_qs))
        return {};
    if (!finished.wait(60000))
        return {};
    // QCOMPARE and QVERIFY return on failure, which compiles only in a void function, hence the
    // lambda; a failure is still recorded.
    [&] {
        QCOMPARE(finished.size(), 1);
        // The first argument is false for a walk that ran to its end; stopKeepsFinishedDevices
        // sees true after stop().
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(progress.size(), count);
        QCOMPARE(walk.finishedCount(), count);
        QVERIFY(!walk.isRunning());
    }();
    return results;
}

void DeviceWalkTest::parallelEqualsOneByOne()
{
    const QMap<int, QStringList> together = walk(4, 9);
    // Read after each walk, before the next walk adds to the same file.
    const int highestTogether = highestCount(m_dir.path());
    const QMap<int, QStringList> oneByOne = walk(1, 9);
    const int highestAlone = highestCount(m_dir.path());
    QCOMPARE(together.size(), 9);
    QCOMPARE(together, oneByOne);
    // Each device's answers come in command order.
    QCOMPARE(together.value(103), (QStringList{u"127.0.0.3|sh int status"_qs, u"127.0.0.3|sh mac address-table"_qs}));
    QCOMPARE(highestAlone, 1);
    // Four sessions over nine devices need not all overlap, so only a range from two to four is
    // required.
    QVERIFY(highestTogether <= 4);
    QVERIFY(highestTogether >= 2);
}

void DeviceWalkTest::stopKeepsFinishedDevices()
{
    DeviceWalk walk(m_config);
    walk.setSessions(2);
    QSignalSpy finished(&walk, &DeviceWalk::finished);
    QSignalSpy progress(&walk, &DeviceWalk::deviceFinished);
    // Stops the walk inside the first deviceFinished, while the second session may still hold a
    // device that must be dropped.
    const auto stopper = connect(&walk, &DeviceWalk::deviceFinished, &walk, [&walk] { walk.stop(); });
    QVERIFY(walk.start(jobs(10), {u"sh inv"_qs}, u"admin"_qs, u"pw"_qs));
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(progress.size(), 1);
    // Nothing of the dropped devices arrives later, and the walk can run again.
    QTest::qWait(400);
    QCOMPARE(progress.size(), 1);
    disconnect(stopper);
    QVERIFY(walk.start(jobs(2), {u"sh inv"_qs}, u"admin"_qs, u"pw"_qs));
    QVERIFY(finished.wait(20000));
    // The spy keeps counting across runs: 1 from the stopped walk plus 2 from this one.
    QCOMPARE(progress.size(), 3);
    // Called only to delete the counts file these walks left.
    highestCount(m_dir.path());
}

void DeviceWalkTest::emptyWalkFinishes()
{
    DeviceWalk walk(m_config);
    QSignalSpy finished(&walk, &DeviceWalk::finished);
    QVERIFY(walk.start({}, {u"sh inv"_qs}, u"a"_qs, u"b"_qs));
    // finished must come later from the event loop: a signal emitted inside start() would already
    // sit in the spy, and wait() would then time out.
    QVERIFY(walk.isRunning());
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.first().first().toBool(), false);
}

void DeviceWalkTest::refusedDeviceAskedOnce()
{
    // A device that refuses the login refuses every command: the walk asks it once and reports the refusal for
    // each command, while a device that answers gets all its commands.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(u"ext"_qs));
    QFile script(QDir(dir.path()).filePath(u"ext/plink"_qs));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n"
                 "for a in \"$@\"; do prev2=\"$prev\"; prev=\"$a\"; done\n"
                 "echo \"$prev2\" >> \"$(dirname \"$0\")/calls\"\n"
                 "if [ \"$prev2\" = 127.0.0.1 ]; then\n"
                 "  echo 'FATAL ERROR: Configured password was not accepted' >&2; exit 1\n"
                 "fi\n"
                 "echo \"$prev\"\n");
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    RunnerConfig config = m_config;
    // Only programDir differs, so this walk runs the script above instead of the fake from
    // initTestCase.
    config.programDir = dir.path();
    DeviceWalk walk(config);
    QSignalSpy finished(&walk, &DeviceWalk::finished);
    QMap<int, QList<RemoteAnswer>> answers;
    connect(&walk, &DeviceWalk::deviceFinished, &walk,
            [&](int key, const QList<RemoteAnswer> &list) { answers.insert(key, list); });
    QVERIFY(walk.start(jobs(2), {u"sh int status"_qs, u"sh mac address-table"_qs}, u"admin"_qs, u"pw"_qs));
    QVERIFY(finished.wait(20000));
    QCOMPARE(answers.value(101).size(), 2);
    for (const RemoteAnswer &answer : answers.value(101))
        QCOMPARE(answer.refusal, RemoteRefusal::PasswordRefused);
    QCOMPARE(answers.value(102).value(1).lines, QStringList{u"sh mac address-table"_qs});
    QFile calls(QDir(dir.path()).filePath(u"ext/calls"_qs));
    QVERIFY(calls.open(QIODevice::ReadOnly));
    QCOMPARE(calls.readAll().count("127.0.0.1\n"), 1);
}

QTEST_GUILESS_MAIN(DeviceWalkTest)
#include "tst_devicewalk.moc"
